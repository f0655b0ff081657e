/*
 * Checks the liquefaction report by running it on small hand-built projects and comparing its
 * output with lines written out in full. Some tests run writeLiquefactionReport into a temporary
 * directory and read back the CP932 chapter and drawing files. Others call the line builders of
 * the judgement chart, the FL depth chart and the soil column directly and compare the lines in
 * memory. The projects start from ground(), which the case builders extend and single tests then
 * alter, so changing a shared builder shifts the expected numbers of several tests. Drawing lines
 * go through lineMatches, which tolerates half-way coordinates, while has() compares exactly.
 */
#include "main/reports/liquefaction_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace reports {
namespace {

using project::ProjectData;
namespace fs = std::filesystem;

// Reads a written report file back as UTF-8 lines without their line ends. The conversion comes
// before the split, so callers can compare with the Japanese literals in this source directly.
std::vector<std::string> linesOf(const fs::path& file) {
    auto bytes = common::readFileBytes(file);
    // A file that cannot be read gives an empty list. expectLines then reports a size mismatch,
    // and the FLIP test checks for emptiness before it indexes the first line.
    if (!bytes) return {};
    std::vector<std::string> lines;
    std::string text = common::cp932ToUtf8(*bytes);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        // The CR LF pair is cut off and a blank line stays as an empty string, so an index into
        // the result equals the line's position in the file, counted from 0.
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Splits at each single space and keeps the empty pieces between neighbouring spaces. "  10.0"
// gives "", "" and "10.0", so a difference in the number of blanks changes the token count and
// lineMatches still notices it.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ' ') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The piece after the last space is pushed even when it is empty: "1550 1925 " gives three
    // tokens, the last one empty. A missing trailing blank therefore counts as a difference.
    out.push_back(cur);
    return out;
}

// A hand-written drawing line may give a coordinate that lies half-way as "1562.5": either
// neighbour is accepted there; every other character must match.
bool lineMatches(const std::string& actual, const std::string& expected) {
    // The exact comparison comes first, so table rows such as "04  3.5", which end in .5 without
    // being coordinates, pass here and do not reach the half-way rule below.
    if (actual == expected) return true;
    const auto a = tokens(actual), e = tokens(expected);
    if (a.size() != e.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == e[i]) continue;
        // The tolerance applies just to an expected token that ends in ".5"; a difference in
        // another token fails the line. The length test must stand first, because for a
        // one-character token size() - 2 would wrap round and substr would throw.
        if (e[i].size() < 3 || e[i].substr(e[i].size() - 2) != ".5") return false;
        // stoi stops at the decimal point, so "1562.5" gives 1562 and the two accepted values are
        // 1562 and 1563.
        const int low = std::stoi(e[i]);
        char lo[16], hi[16];
        // Whole coordinates in the drawings have four digits with leading zeros. The expected
        // "952.5" therefore accepts "0952" or "0953", but not "952".
        std::snprintf(lo, sizeof lo, "%04d", low);
        std::snprintf(hi, sizeof hi, "%04d", low + 1);
        if (a[i] != lo && a[i] != hi) return false;
    }
    return true;
}

// Compares everything in `actual` from index `from` to the end with `expected`, so surplus lines
// at the end fail too. The ASSERT macros return from this helper alone; the calling test goes on
// after a size mismatch.
void expectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
                 size_t from = 0) {
    // Must come before the subtraction below, which is unsigned. It also catches a caller that
    // computes `from` as lines.size() - tail.size() with too few lines: the result wraps to a huge
    // value and fails here instead of indexing out of range.
    ASSERT_GE(actual.size(), from);
    ASSERT_EQ(actual.size() - from, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(lineMatches(actual[from + i], expected[i]))
            << "line " << from + i << ": \"" << actual[from + i] << "\" expected \"" << expected[i]
            << "\"";
    }
}

// Whether `block` stands, line by line, somewhere in `lines`.
bool containsBlock(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
    // The bound is written as a sum because lines.size() - block.size() would wrap for a block
    // longer than the text. Such a block gives false without a comparison, and an empty block is
    // found at once.
    for (size_t at = 0; at + block.size() <= lines.size(); ++at) {
        bool all = true;
        // The `&& all` ends the inner loop at the first line that differs, and the search then
        // moves on one line. The block has to be contiguous, which is what ties unnumbered values
        // to the point they belong to.
        for (size_t i = 0; i < block.size() && all; ++i) all = lineMatches(lines[at + i], block[i]);
        if (all) return true;
    }
    return false;
}

// Exact search for one whole line, leading and trailing blanks included. The half-way tolerance of
// lineMatches does not apply here, so use containsBlock for lines that may hold a rounded
// coordinate.
bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The shear-stress pictures that the judgement saved for these points.
void savePictures(const fs::path& dir, std::initializer_list<int> points, bool flip = false) {
    // The point numbers count from 1, as in the report, while sptRecords counts from 0. Two bytes
    // of content are enough for these tests, which look at the names and the existence of files
    // and not at the pictures themselves.
    for (int k : points) std::ofstream(dir / stressPictureName(k, flip)) << "BM";
}

// Ground surface 3.0, a boundary 10 m down, base top at -20.
ProjectData ground() {
    // The first value of a layer is the elevation of its top and the other two are the weights
    // that the soil column prints in air and in water. Depths are measured from the 3.0 surface:
    // the boundary at -7.0 lies 10 m down, the base top at -20.0 lies 23 m down and the
    // groundwater at 1.0 lies 2 m down.
    ProjectData data;
    data.projectTitle = "無題";
    data.calcDate = {24, 5, 7, 0};
    data.calcTime = {14, 3, 9, 0};
    auto& s = data.working;
    s.counts.layerCount = 3;
    s.layers[0] = {3.0, 18.0, 9.0};
    s.layers[1] = {-7.0, 19.0, 10.0};
    s.layers[2] = {-20.0, 20.0, 11.0};
    s.site.groundWaterElevation = 1.0;
    // A bound of -1 means that there is none; the FL tables print it as "---". The whole array is
    // filled, so a test sets just the records it uses.
    for (auto& r : s.sptRecords) r.chartBounds = {-1.0, -1.0, -1.0, -1.0};
    return data;
}

// Point 1 counts as region III (II) with a starred FL, point 2 is excluded and point 3 lies
// on the top of the base.
ProjectData chapterCase() {
    // The values of point 1 differ from one another as far as possible, so a row that prints the
    // wrong field shows up in the expected text. Tests for FLIP, for the switched-off correction
    // and for failures start from the same project.
    ProjectData data = ground();
    data.options.waveformCorrection = true;
    auto& s = data.working;
    s.counts.judgedSptCount = 3;
    // A value other than zero brings the sentence with -0.500(kN/m$U2$Z) into the chapter, just
    // before the table of equivalent N values.
    s.site.extraOverburden = -0.5;
    auto& p1 = s.sptRecords[0];
    p1.depth = 2.5;
    p1.n = 10;
    p1.overburdenForN = 40;
    p1.n65 = 12;
    p1.fc = 20;
    p1.ip = 15;
    p1.correctionCoef = 0.5;
    // Branch 4 prints as "再補正" in row 10 of the first table. Point 2 leaves the branch at its
    // default and prints "細粒分補正".
    p1.correctionBranch = 4;
    // Kept different from equivN below to tell the two apart: the first table shows 24.250 in row
    // 08, while the FL tables show 24.000 in row 04.
    p1.reCorrectedN = 24.25;
    p1.equivN = 24;
    p1.tauMax = 30;
    p1.equivAcc = 250;
    p1.overburdenAtPoint = 45;
    p1.fl = 0.8;
    // Class 2 together with chartFlag 1 gives the text "Ⅲ(Ⅱ)" in the prediction tables. The
    // corrected class, also 2, gets the same text in its own table.
    p1.resultClass = 2;
    p1.chartFlag = 1;
    // Index 0 is the bound printed in row 05 of the plain FL table, 26.500, and index 2 the one in
    // the same row of the corrected table, 25.000. The two entries of -1 leave row 03 as "---" in
    // both.
    p1.chartBounds = {26.5, -1.0, 25.0, -1.0};
    p1.dr = 0.3;
    p1.d1 = 0.2;
    // Printed as it is in the correction table and as a count of halves with the time history: 3.5
    // becomes "=7/2=3.5".
    p1.nef = 3.5;
    p1.cAlpha = 0.9;
    p1.correctedEquivAcc = 220;
    p1.flCorrected = 0.9;
    p1.correctedClass = 2;
    // Row 02 beside the time history shows this value and row 03 shows 0.6 times it, -7.500. The
    // sign is kept in both.
    p1.sptExtraC = -12.5;
    p1.waveShape = 1;
    auto& p2 = s.sptRecords[1];
    p2.depth = 5;
    p2.n = 4;
    // An excluded point keeps its rows in the tables, with "判定対象外" as the result. It gets neither
    // a time history nor a symbol in the charts.
    p2.excluded = true;
    p2.resultClass = -1;
    p2.correctedClass = -1;
    p2.equivN = -99.0;
    auto& p3 = s.sptRecords[2];
    // 3.0 - (-20.0) = 23, exactly the top of the base. A point at that depth is already left out
    // of the tables, yet its time history is still printed.
    p3.depth = 23;
    return data;
}

// Compares the complete chapter, so a section that is added, dropped or moved fails here even when
// its own lines are right. The other chapter tests look at single lines or blocks and rely on this
// one for the order.
TEST(LiquefactionReport, ChapterWithWaveformCorrection) {
    testsupport::TempDir dir;
    ProjectData data = chapterCase();
    // Pictures exist for points 1 and 3 and not for the excluded point 2, which matches the two
    // drawings that the last section refers to.
    savePictures(dir.path(), {1, 3});
    ASSERT_TRUE(writeLiquefactionReport(data, 0, dir.path()));
    // Rows stand in the order in which the report prints them, which is not numeric: the
    // prediction tables go 07, 08, 06 and the correction table 06, 08, 07. Point 2 shows how
    // missing values look: -99.000 for its equivalent N, an empty row 08 for FL in the prediction
    // tables and "---" for FL in the safety factor tables. Point 3 has rows in the time history
    // section alone, since it lies on the base.
    const std::vector<std::string> expected = {
        "液状化判定",
        "  24   5   7  14   3   9        無題",
        "$M0 液状化の予測･判定",
        "$0  V2_GYO01.PFM",
        "$M1 等価N値の算出と補正",
        "$0  V2_GYO01.PFM",
        "$0  V2_GYO01.PFM",
        "00  等価Ｎ値を算定する有効上載圧に-0.500(kN/m$U2$Z)を加算します。",
        "$H  EKIJYO00.PFM",
        "$0  EKIJYO00.PFM",
        "$0  EKIJYO01.PFM",
        "00  1",
        "01  2.500",
        "02  10.0",
        "03  40.000",
        "04  12.000",
        "05  20.000",
        "06  15.000",
        "07  0.500",
        "08  24.250",
        "10  再補正",
        "$0  EKIJYO01.PFM",
        "00  2",
        "01  5.000",
        "02  4.0",
        "03  0.000",
        "04  0.000",
        "05  0.000",
        "06  0.000",
        "07  0.000",
        "08  -99.000",
        "10  細粒分補正",
        "$H  ",
        "$0  EKIJYO05.PFM",
        "$0  V2_GYO01.PFM",
        "$M1 等価加速度の算出と液状化の予測",
        "$0  V2_GYO01.PFM",
        "$H  EKIJYO12.PFM",
        "$0  EKIJYO12.PFM",
        "$0  EKIJYO13.PFM",
        "00  1",
        "01  2.500",
        "02  0.000",
        "03  0.000",
        "04  30.000",
        "05  250.000",
        "07  45.000",
        "08  0.800",
        "06  Ⅲ(Ⅱ)",
        "$0  EKIJYO13.PFM",
        "00  2",
        "01  5.000",
        "02  0.000",
        "03  0.000",
        "04  0.000",
        "05  0.000",
        "07  0.000",
        "08  ",
        "06  判定対象外",
        "$H  ",
        "$0  EKIJYO15.PFM",
        "$0  V2_GYO01.PFM",
        "$R  6",
        "$M1 地震動波形補正による液状化の予測",
        "$0  V2_GYO01.PFM",
        "$H  EKIJYO16.PFM",
        "$0  EKIJYO16.PFM",
        "$0  EKIJYO17.PFM",
        "00  1",
        "01  2.500",
        "02  0.300",
        "03  0.200",
        "04  3.5",
        "05  0.900",
        "06  220.000",
        "08  0.900",
        "07  Ⅲ(Ⅱ)",
        "$0  EKIJYO17.PFM",
        "00  2",
        "01  5.000",
        "02  0.000",
        "03  0.000",
        "04  0.0",
        "05  0.000",
        "06  0.000",
        "08  ",
        "07  判定対象外",
        "$H  ",
        "$0  EKIJYO15.PFM",
        "$0  V2_GYO01.PFM",
        "$M1 液状化の予測･判定図",
        "$1  V2_GYO01.PFM",
        "$0                  EKIJYO20.PZK",
        "$0  V2_GYO01.PFM",
        "$0  EKIJYO20.PFM",
        "$0  EKIJYO25.PFM",
        "$0  V2_GYO01.PFM",
        "$M1 液状化安全率の算出",
        "$1  V2_GYO01.PFM",
        "$H  EKIJYO30.PFM",
        "$0  EKIJYO30.PFM",
        "$0  EKIJYO31.PFM",
        "00  1",
        "01  2.500",
        "02  250.000",
        "03  ---",
        "04  24.000",
        "05  26.500",
        "06  *0.800",
        "$0  EKIJYO31.PFM",
        "00  2",
        "01  5.000",
        "02  0.000",
        "03  ---",
        "04  -99.000",
        "05  ---",
        "06  ---",
        "$H  ",
        "$0  EKIJYO32.PFM",
        "$0  EKIJYO33.PFM",
        "$0  V2_GYO01.PFM",
        "$R  6",
        "$M1 地震動波形補正による液状化安全率の算出",
        "$0  V2_GYO01.PFM",
        "$H  EKIJYO30.PFM",
        "$0  EKIJYO30.PFM",
        "$0  EKIJYO31.PFM",
        "00  1",
        "01  2.500",
        "02  220.000",
        "03  ---",
        "04  24.000",
        "05  25.000",
        "06  *0.900",
        "$0  EKIJYO31.PFM",
        "00  2",
        "01  5.000",
        "02  0.000",
        "03  ---",
        "04  -99.000",
        "05  ---",
        "06  ---",
        "$H  ",
        "$0  V2_GYO01.PFM",
        "$R  36",
        "$M1 液状化安全率の深度分布図",
        "$0  V2_GYO01.PFM",
        "$0                  EKIJYO40.PZK",
        "$0  V2_GYO01.PFM",
        "$M1 せん断応力時刻歴",
        "$0  V2_GYO01.PFM",
        "$0  WAVE_STR.PFM    STR001S.PZK",
        "00  No.1",
        "01  2.500m",
        "02  -12.500",
        "03  -7.500",
        "04  =7/2=3.5",
        "06  衝撃型",
        "$0  WAVE_STR.PFM    STR003S.PZK",
        "00  No.3",
        "01  23.000m",
        "02  0.000",
        "03  0.000",
        "04  =0/2=0.0",
        "06  振動型"};
    expectLines(linesOf(dir / "KTW00020.PDT"), expected);

    // CP932 with CR LF after every line.
    std::string joined;
    for (const auto& l : expected) joined += l + "\r\n";
    // Stricter than the comparison above: the bytes must be equal, so this also covers the
    // encoding, the line ends and the absence of anything after the last line.
    EXPECT_EQ(common::readFileBytes(dir / "KTW00020.PDT"), common::utf8ToCp932(joined));

    // The drawing of a time history is four lines: its own file name, a size, the placement of a
    // bitmap and the name of that bitmap. The point number has three digits in both names.
    expectLines(linesOf(dir / "STR001S.PZK"),
                {"STR001S.PZK", "46,13", "B    0    0 3000 2000 1 0", "せん断応力時刻歴001S.BMP"});
    EXPECT_FALSE(fs::exists(dir / "STR002S.PZK"));
    EXPECT_TRUE(fs::exists(dir / "STR003S.PZK"));
    // The soil column EKIJYO30.PZK is written although no line of the expected chapter refers to
    // it, so its existence has to be checked here.
    for (const char* f : {"EKIJYO20.PZK", "EKIJYO40.PZK", "EKIJYO30.PZK"}) {
        EXPECT_TRUE(fs::exists(dir / f)) << f;
    }
}

// FLIP mode changes the names of the chapter and of the drawings, puts a prefix in front of the
// title and reads its own switch for the waveform correction.
TEST(LiquefactionReport, FlipModeNamesAndWaveformSwitch) {
    testsupport::TempDir dir;
    ProjectData data = chapterCase();
    data.switches.flipSw = true;
    // The two switches are set against each other. The time history drawings checked below appear
    // because flipWaveformCorrection is on, although the ordinary switch is off.
    data.options.waveformCorrection = false;
    data.options.flipWaveformCorrection = true;
    // The pictures need their FLIP names too; the drawing STR001F.PZK refers to a bitmap ending in
    // 001F.
    savePictures(dir.path(), {1, 3}, true);
    ASSERT_TRUE(writeLiquefactionReport(data, 0, dir.path()));
    const auto lines = linesOf(dir / "KTW00F20.PDT");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "(FLIP解析) 液状化判定");
    EXPECT_TRUE(has(lines, "$0                  EKIJYO2F.PZK"));
    EXPECT_TRUE(has(lines, "$0                  EKIJYO4F.PZK"));
    EXPECT_TRUE(has(lines, "$0  WAVE_STR.PFM    STR001F.PZK"));
    EXPECT_EQ(linesOf(dir / "STR001F.PZK")[0], "STR001F.PZK");
    EXPECT_EQ(linesOf(dir / "STR001F.PZK")[3], "せん断応力時刻歴001F.BMP");
    // The charts and the soil column keep the ordinary name in their first line even when the file
    // itself has the FLIP name. The time history drawings differ: STR001F.PZK carries its FLIP
    // name inside as well.
    EXPECT_EQ(linesOf(dir / "EKIJYO2F.PZK")[0], "EKIJYO20.PZK");
    EXPECT_EQ(linesOf(dir / "EKIJYO4F.PZK")[0], "EKIJYO40.PZK");
    EXPECT_EQ(linesOf(dir / "EKIJYO3F.PZK")[0], "EKIJYO30.PZK");
    EXPECT_FALSE(fs::exists(dir / "KTW00020.PDT"));
}

TEST(LiquefactionReport, WaveformOffLeavesOutTheCorrectedSections) {
    testsupport::TempDir dir;
    ProjectData data = chapterCase();
    data.options.waveformCorrection = false;
    // No pictures are saved beforehand. With the correction off, the report succeeds without them
    // because the time history section is left out.
    ASSERT_TRUE(writeLiquefactionReport(data, 0, dir.path()));
    const auto lines = linesOf(dir / "KTW00020.PDT");
    EXPECT_FALSE(has(lines, "$M1 地震動波形補正による液状化の予測"));
    EXPECT_FALSE(has(lines, "$M1 地震動波形補正による液状化安全率の算出"));
    EXPECT_FALSE(has(lines, "$M1 せん断応力時刻歴"));
    // The chapter ends with the FL depth chart. Looking at the last line also catches leftovers of
    // the time history section that the title checks above would miss.
    EXPECT_EQ(lines.back(), "$0                  EKIJYO40.PZK");
    EXPECT_FALSE(fs::exists(dir / "STR001S.PZK"));
}

// A record shorter than one second leaves the points without pictures; a point whose Dr cannot
// be computed has no values of the correction.
TEST(LiquefactionReport, PointsWithoutPictureOrDr) {
    testsupport::TempDir dir;
    ProjectData data = chapterCase();
    // 80 steps of 0.01 make 0.8 s, under the limit of one second. No pictures are saved in this
    // test, and the report still succeeds, with a sentence in place of each drawing.
    data.working.outputWave.count = 80;
    data.working.outputWave.dt = 0.01;
    auto& p1 = data.working.sptRecords[0];
    p1.n = -1;  // no Dr
    ASSERT_TRUE(writeLiquefactionReport(data, 0, dir.path()));
    const auto lines = linesOf(dir / "KTW00020.PDT");
    // Rows 02, 03 and 05 are empty even though chapterCase filled dr, d1 and cAlpha: without Dr
    // the stored values are not printed. Rows 04 and 06, the 3.5 and the 220.000, do not depend on
    // it and stay.
    EXPECT_TRUE(containsBlock(lines, {"$0  EKIJYO17.PFM", "00  1", "01  2.500", "02  ", "03  ",
                                      "04  3.5", "05  ", "06  220.000"}));
    // Without a picture the WAVE_STR.PFM line ends after the form name. The values of the point
    // are printed as usual and the explaining sentence follows them.
    EXPECT_TRUE(containsBlock(
        lines, {"$0  WAVE_STR.PFM", "00  No.1", "01  2.500m", "02  -12.500", "03  -7.500",
                "04  =7/2=3.5", "06  衝撃型", "$0  V2_GYO01.PFM",
                "00      （地表面の加速度波形が 1 秒に満たないため、時刻歴の図はありません）"}));
    // "STR0" is the beginning of the drawing names, such as STR001S.PZK. The form name
    // WAVE_STR.PFM has a dot after STR and does not match, so it may remain in the chapter.
    for (const auto& line : lines) EXPECT_EQ(line.find("STR0"), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(dir / "STR001S.PZK"));
    EXPECT_FALSE(fs::exists(dir / "STR003S.PZK"));
}

// With no judged point the report counts as successful and leaves the directory empty: no chapter
// with empty tables, and no charts that hold just their frames.
TEST(LiquefactionReport, NoJudgedPointWritesNothing) {
    testsupport::TempDir dir;
    ProjectData data = chapterCase();
    data.working.counts.judgedSptCount = 0;
    ASSERT_TRUE(writeLiquefactionReport(data, 0, dir.path()));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A failed run must not leave drawings of an earlier run, which would otherwise pass for its own
// results. Old drawings are placed first, and the run is then made to fail.
TEST(LiquefactionReport, FailureRemovesTheDrawingsOfAnEarlierRun) {
    testsupport::TempDir dir;
    for (const char* f : {"EKIJYO20.PZK", "EKIJYO40.PZK", "EKIJYO30.PZK", "STR007S.PZK"}) {
        std::ofstream(dir / f) << "old";
    }
    // Has the same point number as the file above but the FLIP ending. This run is not in FLIP
    // mode, so the file belongs to the other analysis and has to survive.
    std::ofstream(dir / "STR007F.PZK") << "FLIP's own";
    ProjectData data = chapterCase();
    data.working.counts.layerCount = 0;  // nothing to measure the depths against
    const auto status = writeLiquefactionReport(data, 0, dir.path());
    ASSERT_FALSE(status);
    // The caller gets the one general message whatever the cause; the test of the print setting
    // expects the same constant.
    EXPECT_EQ(status.error().message, kLiquefactionFailed);
    for (const char* f : {"EKIJYO20.PZK", "EKIJYO40.PZK", "EKIJYO30.PZK", "STR007S.PZK"}) {
        EXPECT_FALSE(fs::exists(dir / f)) << f;
    }
    EXPECT_TRUE(fs::exists(dir / "STR007F.PZK"));
}

// Class 0 means that the point lies in none of the regions, and the text is then chosen from N and
// the acceleration. The three cases pin the limits: N must exceed 30 and the acceleration must
// stay below 600 for "Ⅳ". 31 with 599.9 qualifies, 31 with 600 does not, and neither does 30 with
// 100.
TEST(LiquefactionReport, PredictionOfPointsOutsideTheRegions) {
    struct Case {
        double n, acc;
        const char* text;
    };
    for (const Case& c : {Case{31, 599.9, "06  Ⅳ"}, Case{31, 600, "06  適用範囲外"},
                          Case{30, 100, "06  適用範囲外"}}) {
        // A fresh directory for each case, so the chapter read below cannot be the one written by
        // the case before.
        testsupport::TempDir dir;
        ProjectData data = ground();
        auto& p = data.working.sptRecords[0];
        data.working.counts.judgedSptCount = 1;
        p.depth = 4;
        p.equivN = c.n;
        p.equivAcc = c.acc;
        p.resultClass = 0;
        ASSERT_TRUE(writeLiquefactionReport(data, 0, dir.path()));
        EXPECT_TRUE(has(linesOf(dir / "KTW00020.PDT"), c.text)) << c.n << " " << c.acc;
    }
}

// The setting is converted first, and a value that cannot be used makes the report itself fail.
// The same project succeeds further down with " 0.5 ", which shows that the setting alone causes
// the failure.
TEST(LiquefactionReport, SettingThatIsNoNumberTakesTheFailureExit) {
    testsupport::TempDir dir;
    ProjectData data = ground();
    data.working.counts.judgedSptCount = 1;
    data.working.sptRecords[0].depth = 4;
    // Three ways to be unusable: text that is no number, a number beyond the range of a double,
    // and a number that parses but is larger than a signed 16-bit integer can hold.
    for (const char* setting : {"abc", "1e400", "40000"}) {
        const auto status = writeLiquefactionReport(data, printSettingNumber(setting), dir.path());
        ASSERT_FALSE(status) << setting;
        EXPECT_EQ(status.error().message, kLiquefactionFailed);
        EXPECT_FALSE(std::filesystem::exists(dir / "KTW00020.PDT"));
    }
    // A number is taken to the nearest integer, halves to even: 0.5 overlays, 0.6 does not.
    ASSERT_TRUE(writeLiquefactionReport(data, printSettingNumber(" 0.5 "), dir.path()));
    // The report stores the converted setting in the project it is given, so `data` is changed by
    // the call. 0 draws the points before and after correction over each other, and 1 leaves the
    // uncorrected ones out.
    EXPECT_EQ(data.options.liqChartPrintOption, 0);
    ASSERT_TRUE(writeLiquefactionReport(data, printSettingNumber("0.6"), dir.path()));
    EXPECT_EQ(data.options.liqChartPrintOption, 1);
}

// What the print settings dialog shows.
TEST(LiquefactionReport, SettingThatIsNoNumberCountsAsOverlay) {
    // The dialog reads the same kind of text more leniently than the report: "abc" and an empty
    // text count as 0 here, where writeLiquefactionReport fails on "abc".
    EXPECT_EQ(ekiPdfFlagValue("1"), 1);
    EXPECT_EQ(ekiPdfFlagValue("2"), 2);
    EXPECT_EQ(ekiPdfFlagValue("abc"), 0);
    EXPECT_EQ(ekiPdfFlagValue(""), 0);
}

// ---- judgement chart -------------------------------------------------------------------------

const std::vector<std::string> kCircle1550 = {
    "1550 1925 ",   "1562.5 1922 ", "1572 1912.5 ", "1575 1900 ",      "1572 1887.5 ",
    "1562.5 1878 ", "1550 1875 ",   "1537.5 1878 ", "1528 1887.5 ",    "1525 1900 ",
    "1528 1912.5 ", "1537.5 1922 ", "1550 1925 ",   "A 1550 1900 25 3"};

// `body` is taken by value, so putting the header in front leaves a shared constant such as
// kCircle1550 unchanged.
std::vector<std::string> withHeader(const std::string& header, std::vector<std::string> body) {
    body.insert(body.begin(), header);
    return body;
}

// Of the three points only the last gets a symbol: the first has an equivalent N of 0 and the
// second is excluded. The label beside the symbol is still "3", which shows that skipped points
// keep their numbers.
ProjectData chartCase() {
    ProjectData data = ground();
    data.options.waveformCorrection = false;
    auto& s = data.working;
    s.counts.judgedSptCount = 3;
    // Puts the whole record back to its defaults, including the chart bounds of -1 that ground()
    // wrote into it.
    s.sptRecords[0] = {};
    s.sptRecords[0].depth = 1;
    s.sptRecords[0].equivN = 0;
    s.sptRecords[0].resultClass = 1;
    s.sptRecords[1].depth = 2;
    s.sptRecords[1].excluded = true;
    s.sptRecords[1].resultClass = -1;
    s.sptRecords[1].correctedClass = -1;
    s.sptRecords[1].equivN = 10;
    auto& p = s.sptRecords[2];
    p.depth = 3;
    p.equivN = 12;
    p.equivAcc = 250;
    p.resultClass = 2;
    return data;
}

TEST(JudgementChart, FixedPartAndPlainPoint) {
    ProjectData data = chartCase();
    std::vector<std::string> lines;
    judgementChartLines(data, lines);
    // The fixed part of the chart, with frame, axes and region names, is 64 lines, indexes 0 to
    // 63. The tests below start their comparison of the points at 64, so a line added to the fixed
    // part moves that offset in all of them.
    ASSERT_GE(lines.size(), 64u);
    EXPECT_EQ(lines[0], "EKIJYO20.PZK");
    EXPECT_EQ(lines[1], "46,34");
    EXPECT_EQ(lines[2], "L 0300 0100 3300 0100 0 3");
    EXPECT_EQ(lines[17], "等 価 Ｎ 値");
    EXPECT_EQ(lines[63], "Ⅰ");
    // The symbol is a circle of radius 25 round (1550, 1900), given as 13 corners 30 degrees apart
    // with the last equal to the first. 25 times the sine of 30 degrees is 12.5, exactly half-way
    // between two whole coordinates, which is why lineMatches accepts either neighbour.
    auto expected = withHeader("D 13 0 0 0x000000 1 0x00FFFF 1", kCircle1550);
    // The number stands 30 to the right of the centre and 30 below it: 1550 + 30 and 1900 + 30.
    expected.push_back("K 1580 1930 0070 0070 00 3");
    expected.push_back("3");
    expectLines(lines, expected, 64);

    // With the flag set, the same class 2 changes both its fill colour and its label, "3" becoming
    // "3(Ⅲ)". The position does not change.
    data.working.sptRecords[2].chartFlag = 1;
    lines.clear();
    judgementChartLines(data, lines);
    EXPECT_EQ(lines[64], "D 13 0 0 0x000000 1 0xFFFF00 1");
    EXPECT_EQ(lines.back(), "3(Ⅲ)");
}

TEST(JudgementChart, PointsBeyondTheFrame) {
    struct Case {
        double n, acc;
        int cls;
        std::string header, centre, label;
    };
    // x is 300 + 5 times the acceleration and y is 3100 - 100 times N, so 250 and 12 give (1550,
    // 1900). The frame ends at 3300 on the right, for 600, and at 100 at the top, for 30. Points
    // beyond it are drawn just outside: 700 would give 3800 and is drawn at 3325, and N 35 would
    // give -400 and is drawn at 50.
    for (const Case& c : {
             Case{35, 250, 4, "D 13 0 0 0x000000 1 0xFF0000 1", "A 1550 0050 25 3",
                  "K 1580 0080 0070 0070 00 3"},
             Case{12, 700, 0, "D 13 0 0 0x000000 1 0x000000 1", "A 3325 1900 25 3",
                  "K 3355 1930 0070 0070 00 3"},
             Case{35, 700, 0, "D 13 0 0 0x000000 1 0xFF0000 1", "A 3325 0050 25 3",
                  "K 3355 0080 0070 0070 00 3"},
             // On a region boundary inside the frame: the colour of the points beyond it.
             Case{7, 100, 0, "D 13 0 0 0x000000 1 0x000000 1", "A 0800 2400 25 3",
                  "K 0830 2430 0070 0070 00 3"},
         }) {
        ProjectData data = chartCase();
        auto& p = data.working.sptRecords[2];
        p.equivN = c.n;
        p.equivAcc = c.acc;
        p.resultClass = static_cast<std::int16_t>(c.cls);
        std::vector<std::string> lines;
        judgementChartLines(data, lines);
        // One point takes 17 lines: the header, 13 corners, the outline, the label position and
        // the label text.
        ASSERT_EQ(lines.size(), 64u + 17u) << c.n << " " << c.acc;
        EXPECT_EQ(lines[64], c.header);
        // 64 is the header and 65 to 77 are the corners, so the outline with the true centre is at
        // 78 and the label position at 79.
        EXPECT_EQ(lines[78], c.centre);
        EXPECT_EQ(lines[79], c.label);
    }
}

// With the correction on, the point appears twice: a triangle for the uncorrected acceleration of
// 250 and a circle for the corrected 220. N is the same for both, so the two symbols lie at the
// same height.
TEST(JudgementChart, CorrectedPointsWithAndWithoutTheOverlay) {
    ProjectData data = chartCase();
    data.options.waveformCorrection = true;
    auto& p = data.working.sptRecords[2];
    p.correctedEquivAcc = 220;
    p.correctedClass = 2;
    std::vector<std::string> lines;
    judgementChartLines(data, lines);
    // The centre is (1550, 1900), as for the plain circle. The tip lies 30 above it, the base 15
    // below it, and the lower corners 26 to either side. The triangle carries no number; that
    // stands beside the circle.
    const std::vector<std::string> triangle = {"D 04 0 0 0x000000 1 0x00a0ab 1",
                                               "1550 1870 ",
                                               "1524 1915 ",
                                               "1576 1915 ",
                                               "1550 1870 ",
                                               "L 1550 1870 1524 1915  0 3",
                                               "L 1524 1915 1576 1915  0 3",
                                               "L 1576 1915 1550 1870  0 3"};
    // 300 + 5 * 220 = 1400 for the centre. The number moves to the left of the symbol, to 1400 -
    // 200, whereas without the correction it stands 30 to the right.
    std::vector<std::string> circle = {"D 13 0 0 0x000000 1 0x00FFFF 1",
                                       "1400 1925 ",
                                       "1412.5 1922 ",
                                       "1422 1912.5 ",
                                       "1425 1900 ",
                                       "1422 1887.5 ",
                                       "1412.5 1878 ",
                                       "1400 1875 ",
                                       "1387.5 1878 ",
                                       "1378 1887.5 ",
                                       "1375 1900 ",
                                       "1378 1912.5 ",
                                       "1387.5 1922 ",
                                       "1400 1925 ",
                                       "A 1400 1900 25 3",
                                       "K 1200 1930 0070 0070 00 3",
                                       "3"};
    // Triangles come before circles, so where the two overlap the corrected point lies on top. The
    // legend follows after the points.
    std::vector<std::string> expected = triangle;
    expected.insert(expected.end(), circle.begin(), circle.end());
    // The legend shows the circle as "補正後" and the triangle as "補正前", in colours of its own that
    // differ from those of the points above. It comes to 27 lines, a number that the next test
    // relies on.
    const std::vector<std::string> legend = {"D 13 0 0 0x000000 1 0xFF0000 1",
                                             "3500 0325 ",
                                             "3512.5 0322 ",
                                             "3522 0312.5 ",
                                             "3525 0300 ",
                                             "3522 0287.5 ",
                                             "3512.5 0278 ",
                                             "3500 0275 ",
                                             "3487.5 0278 ",
                                             "3478 0287.5 ",
                                             "3475 0300 ",
                                             "3478 0312.5 ",
                                             "3487.5 0322 ",
                                             "3500 0325 ",
                                             "A 3500 0300 25 3",
                                             "K 3600 0350 0100 0100 00 3",
                                             "補正後",
                                             "D 04 0 0 0x000000 1 0xED9564 1",
                                             "3500 0170 ",
                                             "3474 0215 ",
                                             "3526 0215 ",
                                             "3500 0170 ",
                                             "L 3500 0170 3474 0215  0 3",
                                             "L 3474 0215 3526 0215  0 3",
                                             "L 3526 0215 3500 0170  0 3",
                                             "K 3600 0250 0100 0100 00 3",
                                             "補正前"};
    expected.insert(expected.end(), legend.begin(), legend.end());
    expectLines(lines, expected, 64);

    // Option 1 drops the triangles and the legend together and leaves just the corrected circle.
    // The comparison runs to the end of the list, so a remaining legend would fail.
    data.options.liqChartPrintOption = 1;
    lines.clear();
    judgementChartLines(data, lines);
    expectLines(lines, circle, 64);
}

TEST(JudgementChart, PointsBelowTheBaseTopEndBothPasses) {
    ProjectData data = chartCase();
    data.options.waveformCorrection = true;
    // Both classes are valid, so the depth set below is the one reason for the point to be missing
    // from either pass.
    data.working.sptRecords[2].correctedClass = 2;
    data.working.sptRecords[2].depth = 23;  // on the top of the base
    std::vector<std::string> lines;
    judgementChartLines(data, lines);
    EXPECT_EQ(lines.size(), 64u + 27u);  // the legend only
    EXPECT_EQ(lines[64], "D 13 0 0 0x000000 1 0xFF0000 1");
}

// ---- FL depth chart ------------------------------------------------------------------------

ProjectData flCase() {
    // Two judged points that can be joined by a line, followed by an excluded one. Their classes
    // differ, which gives the two circles different fill colours.
    ProjectData data = ground();
    data.options.waveformCorrection = false;
    auto& s = data.working;
    s.counts.judgedSptCount = 3;
    auto& a = s.sptRecords[0];
    a.depth = 3.0;
    a.fl = 0.8;
    a.resultClass = 1;
    auto& b = s.sptRecords[1];
    b.depth = 6.0;
    b.fl = 1.2;
    b.resultClass = 3;
    auto& c = s.sptRecords[2];
    // The excluded point is not drawn, but it is the deepest and still decides the depth of the
    // chart: 12.3 m is more than 10 m, so the axis goes down to 20 m.
    c.depth = 12.3;
    c.excluded = true;
    c.resultClass = -1;
    c.fl = -1;
    return data;
}

TEST(FlChart, DepthTwentyWithLineAndCircles) {
    ProjectData data = flCase();
    std::vector<std::string> lines;
    flChartLines(data, lines);
    // x is 300 + 800 times FL and y is 100 + 150 times the depth, as 3000 units stand for 20 m. FL
    // 0.8 at 3 m gives (940, 550) and FL 1.2 at 6 m gives (1260, 1000). The joining line is drawn
    // before the circles, so they cover its ends, and no line runs on to the excluded third point.
    const std::vector<std::string> expected = {"EKIJYO40.PZK",
                                               "46,34",
                                               "L 0300 0100 0300 3100 0 3",
                                               "L 1900 0100 1900 3100 0 3",
                                               "L 0300 0100 1900 0100 0 3",
                                               "L 0300 3100 1900 3100 0 3",
                                               "L 0700 0100 0700 3100 1 1",
                                               "L 1100 0100 1100 3100 1 1",
                                               "L 1500 0100 1500 3100 1 1",
                                               "K 1000 3400 0100 0100 00 3",
                                               "FL値",
                                               "K 0275 3250 0100 0100 00 3",
                                               "0",
                                               "K 0650 3250 0100 0100 00 3",
                                               "0.5",
                                               "K 1075 3250 0100 0100 00 3",
                                               "1",
                                               "K 1450 3250 0100 0100 00 3",
                                               "1.5",
                                               "K 1875 3250 0100 0100 00 3",
                                               "2",
                                               "K 0100 1700 0100 0100 90 3",
                                               "深度 (m)",
                                               "L 0300 0850 1900 0850 1 1",
                                               "L 0300 1600 1900 1600 1 1",
                                               "L 0300 2350 1900 2350 1 1",
                                               "K 0150 0150 0100 0100 00 3",
                                               " 0",
                                               "K 0150 0900 0100 0100 00 3",
                                               " 5",
                                               "K 0150 1650 0100 0100 00 3",
                                               "10",
                                               "K 0150 2400 0100 0100 00 3",
                                               "15",
                                               "K 0150 3150 0100 0100 00 3",
                                               "20",
                                               "L 0940 0550 1260 1000  0 1 0xFF0000",
                                               "D 13 0 0 0x000000 1 0x0000FF 1",
                                               "0940 0575 ",
                                               "952.5 0572 ",
                                               "0962 562.5 ",
                                               "0965 0550 ",
                                               "0962 537.5 ",
                                               "952.5 0528 ",
                                               "0940 0525 ",
                                               "927.5 0528 ",
                                               "0918 537.5 ",
                                               "0915 0550 ",
                                               "0918 562.5 ",
                                               "927.5 0572 ",
                                               "0940 0575 ",
                                               "A 0940 0550 25 3",
                                               "D 13 0 0 0x000000 1 0xFFFF00 1",
                                               "1260 1025 ",
                                               "1272.5 1022 ",
                                               "1282 1012.5 ",
                                               "1285 1000 ",
                                               "1282 987.5 ",
                                               "1272.5 0978 ",
                                               "1260 0975 ",
                                               "1247.5 0978 ",
                                               "1238 987.5 ",
                                               "1235 1000 ",
                                               "1238 1012.5 ",
                                               "1247.5 1022 ",
                                               "1260 1025 ",
                                               "A 1260 1000 25 3"};
    expectLines(lines, expected);
}

TEST(FlChart, OverlayDrawsTrianglesBeforeCirclesAndTheLegend) {
    ProjectData data = flCase();
    data.options.waveformCorrection = true;
    data.working.sptRecords[0].flCorrected = 0.8;
    data.working.sptRecords[0].correctedClass = 1;
    std::vector<std::string> lines;
    flChartLines(data, lines);
    // The same line is 0xFF0000 in the chart without correction. When both results are shown, the
    // uncorrected one changes to 0x0000FF, and the two legend lines checked below use these
    // colours.
    EXPECT_TRUE(has(lines, "L 0940 0550 1260 1000  0 1 0x0000FF"));
    // The triangle has the same shape as in the judgement chart: round (940, 550) the tip is at
    // 520, the base at 565 and the corners at 914 and 966.
    EXPECT_TRUE(containsBlock(lines, {"D 04 0 0 0x000000 1 0x0e0b9e 1", "0940 0520 ", "0914 0565 ",
                                      "0966 0565 ", "0940 0520 ", "L 0940 0520 0914 0565  0 3",
                                      "L 0914 0565 0966 0565  0 3", "L 0966 0565 0940 0520  0 3"}));
    // The legend comes last and ends with a label position and its text, hence the last line but
    // one.
    EXPECT_EQ(lines[lines.size() - 2], "K 2400 0250 0100 0100 00 3");
    // The legend writes these coordinates without leading zeros, unlike the rest of the drawing.
    // has() compares exactly, so "0300" would not be found.
    EXPECT_TRUE(has(lines, "L 2100 300 2300 300 0 1 0xFF0000"));
    EXPECT_TRUE(has(lines, "L 2100 200 2300 200 0 1 0x0000FF"));
}

// The axis is 10 m deep up to and including a last depth of 10.0, also for 0 and for a negative
// depth, and 20 m deep for 10.5. Grid lines stand every 5 m inside the frame: with 300 units to a
// metre the 10 m axis has one, at 1600, and with 150 to a metre the 20 m axis has three.
TEST(FlChart, ChartDepth) {
    struct Case {
        double last;
        std::vector<std::string> grid;
    };
    for (const Case& c :
         {Case{10.0, {"L 0300 1600 1900 1600 1 1"}}, Case{0.0, {"L 0300 1600 1900 1600 1 1"}},
          Case{-1.0, {"L 0300 1600 1900 1600 1 1"}},
          Case{10.5,
               {"L 0300 0850 1900 0850 1 1", "L 0300 1600 1900 1600 1 1",
                "L 0300 2350 1900 2350 1 1"}}}) {
        ProjectData data = ground();
        data.working.counts.judgedSptCount = 1;
        data.working.sptRecords[0].depth = c.last;
        std::vector<std::string> lines;
        flChartLines(data, lines);
        std::vector<std::string> grid;
        // The first 23 lines are the frame, the FL axis and the depth title. The horizontal grid
        // lines follow directly, and the first depth label, a "K" line, ends the loop. rfind with
        // position 0 tests whether the line starts with "L ".
        for (size_t i = 23; i < lines.size() && lines[i].rfind("L ", 0) == 0; ++i) {
            grid.push_back(lines[i]);
        }
        EXPECT_EQ(grid, c.grid) << c.last;
    }
}

// ---- soil column ---------------------------------------------------------------------------

const std::vector<std::string> kSoilHeader = {"EKIJYO30.PZK",
                                              "46, 8 ",
                                              "Q 0000 0000 0400 0300 0 1",
                                              "Q 0400 0000 0800 0300 0 1",
                                              "Q 0800 0000 1200 0300 0 1",
                                              "Q 1200 0000 1600 0300 0 1",
                                              "Q 1600 0000 1800 0300 0 1",
                                              "Q 1800 0000 2200 0300 0 1",
                                              "Q 2200 0000 2400 0300 0 1",
                                              "Q 2400 0000 2800 0300 0 1",
                                              "Q 2800 0000 3200 0300 0 1",
                                              "K 0000 0120 70 70 0 1",
                                              "  地下水位",
                                              "K 0400 0120 70 70 0 1",
                                              "  地盤標高",
                                              "K 0800 0120 70 70 0 1",
                                              "  空中重量",
                                              "K 1200 0120 70 70 0 1",
                                              "  水中重量",
                                              "K 1600 0120 70 70 0 1",
                                              "  No",
                                              "K 1800 0120 70 70 0 1",
                                              "    深度",
                                              "K 2200 0120 70 70 0 1",
                                              "  N値",
                                              "K 2400 0120 70 70 0 1",
                                              "   細粒分",
                                              "K 2400 0200 70 70 0 1",
                                              " 含有率(%)",
                                              "K 2800 0120 70 70 0 1",
                                              "  塑性指数",
                                              "K 0000 0200 70 70 0 1",
                                              "    (m)",
                                              "K 0400 0200 70 70 0 1",
                                              "    (m)",
                                              "K 0800 0200 70 70 0 1",
                                              "  (kN/m3)",
                                              "K 1200 0200 70 70 0 1",
                                              "  (kN/m3)",
                                              "K 1800 0200 70 70 0 1",
                                              "    (m)",
                                              "K 2800 0200 70 70 0 1",
                                              "     IP"};

// One point at 2.5 m, above the boundary at 10 m, so the column shows the surface layer alone and
// ends at the point.
ProjectData soilCase() {
    ProjectData data = ground();
    data.working.counts.judgedSptCount = 1;
    auto& p = data.working.sptRecords[0];
    p.depth = 2.5;
    p.n = 10;
    p.fc = 20;
    return data;
}

TEST(SoilColumn, OnePointAboveTheFirstBoundary) {
    ProjectData data = soilCase();
    std::vector<std::string> lines;
    soilColumnLines(data, lines);
    std::vector<std::string> expected = kSoilHeader;
    // y is 300 + 100 times the depth, so the row ends at 550. The five cells of the point come
    // first, then the layer, then the groundwater. The column stops at the point, whose elevation
    // 3.0 - 2.5 = 0.500 stands in parentheses with a note below. The water lies 2 m down, at 500,
    // where its box ends and its symbol is drawn; a second box fills the rest down to 550.
    const std::vector<std::string> rest = {"Q 1600 0300 1800 0550 0 1",
                                           "K 1600 0550 70 70 0 1",
                                           "   1",
                                           "Q 1800 0300 2200 0550 0 1",
                                           "K 1800 0550 70 70 0 1",
                                           "     2.500",
                                           "Q 2200 0300 2400 0550 0 1",
                                           "K 2160 0550 70 70 0 1",
                                           "  10.0",
                                           "Q 2400 0300 2800 0550 0 1",
                                           "K 2400 0550 70 70 0 1",
                                           "    20.000",
                                           "Q 2800 0300 3200 0550 0 1",
                                           "K 2800 0550 70 70 0 1",
                                           "     0.000",
                                           "K 0400 0300 70 70 0 1",
                                           "     3.000",
                                           "Q 0400 0300 0800 0550 0 1",
                                           "K 0400 0550 70 70 0 1",
                                           " (   0.500)",
                                           "K 0400 0630 70 70 0 1",
                                           "※()内の標高は最終深度2.500mの地盤標高を示す。",
                                           "Q 0800 0300 1200 0550 0 1",
                                           "K 0800 0550 70 70 0 1",
                                           "    18.000",
                                           "Q 1200 0300 1600 0550 0 1",
                                           "K 1200 0550 70 70 0 1",
                                           "     9.000",
                                           "Q 0000 0300 0400 0500 0 1",
                                           "K 0000 0500 70 70 0 1",
                                           "     1.000",
                                           "L 0060 0500 0030 0470 0 1",
                                           "L 0060 0500 0090 0470 0 1",
                                           "L 0030 0470 0090 0470 0 1",
                                           "L 0030 0510 0090 0510 0 1",
                                           "L 0040 0520 0080 0520 0 1",
                                           "L 0050 0530 0070 0530 0 1",
                                           "Q 0000 0500 0400 0550 0 1"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    expectLines(lines, expected);
}

TEST(SoilColumn, BoundaryAtTheLastDepthTakesTheParenthesisedElevation) {
    ProjectData data = soilCase();
    // 3.0 - 10.0 = -7.0, so the end of the column and the boundary fall on the same line.
    data.working.sptRecords[0].depth = 10.0;  // the boundary at -7.0
    std::vector<std::string> lines;
    soilColumnLines(data, lines);
    EXPECT_TRUE(containsBlock(
        lines, {"Q 0400 0300 0800 1300 0 1", "K 0400 1300 70 70 0 1", " (  -7.000)",
                "K 0400 1380 70 70 0 1", "※()内の標高は最終深度10.000mの地盤標高を示す。"}));
    // The elevation of the shared line is printed once, in parentheses. The plain form that an
    // ordinary boundary gets must not be written as well.
    EXPECT_FALSE(has(lines, "    -7.000"));
}

TEST(SoilColumn, SurfaceLayerOnlyWithOwnSptSurfaceAndWaterAtTheSurface) {
    ProjectData data = soilCase();
    auto& s = data.working;
    // With a single layer there is no lower boundary to measure to. The column then has a dashed
    // line below the surface and no elevation for the last depth.
    s.counts.layerCount = 1;
    s.sptRecords[0].depth = 15.3;
    s.site.sptOwnSurface = 1;
    // Brings in the note that gives the ground level used for the equivalent N, here 2.000m. The
    // column itself still starts at the 3.000 of the surface layer.
    s.site.sptGroundElevation = 2.0;
    // Equal to the surface elevation, so the water depth is 0. One box then runs from 300 to 1830,
    // the elevation stands in parentheses, and the symbol is left out.
    s.site.groundWaterElevation = 3.0;
    std::vector<std::string> lines;
    soilColumnLines(data, lines);
    EXPECT_EQ(lines[1], "46, 21 ");
    const std::vector<std::string> tail = {"K 0400 0300 70 70 0 1",
                                           "     3.000",
                                           "L 0400 0400 0800 0400 1 1",
                                           "K 0400 1980 70 70 0 1",
                                           "※等価N値を算定する際の地盤高 =   2.000m",
                                           "Q 0000 0300 0400 1830 0 1",
                                           "K 0000 0400 70 70 0 1",
                                           " (  3.000)"};
    // Compares the end of the drawing alone; the header and the cells of the point are covered by
    // the test with one point above.
    expectLines(lines, tail, lines.size() - tail.size());
    // 1910 is 80 below the end of the column at 1830, where the note on the elevation of the last
    // depth would stand. It has to be absent here.
    EXPECT_FALSE(has(lines, "K 0400 1910 70 70 0 1"));
}

TEST(SoilColumn, PointNumbersOfThreeDigitsAreWrittenWhole) {
    ProjectData data = soilCase();
    auto& s = data.working;
    s.counts.judgedSptCount = 101;
    // Points 0.1 m apart put number 101 at 10.1 m. Its row runs from 1300 to 1310, just 10 units
    // high, and its number has one digit more than the usual two places.
    for (int i = 0; i < 101; ++i) s.sptRecords[i].depth = 0.1 * (i + 1);
    std::vector<std::string> lines;
    soilColumnLines(data, lines);
    EXPECT_TRUE(has(lines, "  100"));
    EXPECT_TRUE(has(lines, "  101"));
    // The last point's row is 0.1 m high, at its depth; the size follows its depth.
    EXPECT_EQ(lines[1], "46, 16 ");
    EXPECT_TRUE(
        containsBlock(lines, {"Q 1600 1300 1800 1310 0 1", "K 1600 1310 70 70 0 1", "  101"}));
}

TEST(SoilColumn, RowsLowerThanALineKeepTheirDepths) {
    // A boundary 0.4 m down and points 0.3 m and 0.45 m apart: every line at its depth's own
    // place, the size from the last depth alone.
    ProjectData data = soilCase();
    auto& s = data.working;
    s.counts.layerCount = 4;
    // 3.0 - 2.6 = 0.4, so the boundary lies between the first two points, at 0.3 m and 0.75 m.
    // Layer lines and point rows are therefore placed independently of each other.
    s.layers[1] = {2.6, 19.0, 10.0};
    s.layers[2] = {-7.0, 20.0, 11.0};
    s.layers[3] = {-20.0, 21.0, 12.0};
    s.counts.judgedSptCount = 3;
    const double depth[] = {0.3, 0.75, 10.5}, n[] = {4, 6, 20}, fc[] = {12, 15, 8};
    for (int i = 0; i < 3; ++i) {
        s.sptRecords[i].depth = depth[i];
        s.sptRecords[i].n = n[i];
        s.sptRecords[i].fc = fc[i];
    }
    std::vector<std::string> lines;
    soilColumnLines(data, lines);
    // With y = 300 + 100 times the depth the points end at 330, 375 and 1350 and the boundaries at
    // 340 and 1300. The first row is 30 units high and the second 45, and neither pushes the
    // following ones down. The last layer ends at the last point, with 3.0 - 10.5 = -7.500 in
    // parentheses.
    std::vector<std::string> expected = kSoilHeader;
    // The same size as for the 101 points that end at 10.1 m: neither the number of rows nor their
    // height enters into it.
    expected[1] = "46, 16 ";
    // clang-format off
    const std::vector<std::string> rest = {
        // The points.
        "Q 1600 0300 1800 0330 0 1", "K 1600 0330 70 70 0 1", "   1",
        "Q 1800 0300 2200 0330 0 1", "K 1800 0330 70 70 0 1", "     0.300",
        "Q 2200 0300 2400 0330 0 1", "K 2160 0330 70 70 0 1", "   4.0",
        "Q 2400 0300 2800 0330 0 1", "K 2400 0330 70 70 0 1", "    12.000",
        "Q 2800 0300 3200 0330 0 1", "K 2800 0330 70 70 0 1", "     0.000",
        "Q 1600 0330 1800 0375 0 1", "K 1600 0375 70 70 0 1", "   2",
        "Q 1800 0330 2200 0375 0 1", "K 1800 0375 70 70 0 1", "     0.750",
        "Q 2200 0330 2400 0375 0 1", "K 2160 0375 70 70 0 1", "   6.0",
        "Q 2400 0330 2800 0375 0 1", "K 2400 0375 70 70 0 1", "    15.000",
        "Q 2800 0330 3200 0375 0 1", "K 2800 0375 70 70 0 1", "     0.000",
        "Q 1600 0375 1800 1350 0 1", "K 1600 1350 70 70 0 1", "   3",
        "Q 1800 0375 2200 1350 0 1", "K 1800 1350 70 70 0 1", "    10.500",
        "Q 2200 0375 2400 1350 0 1", "K 2160 1350 70 70 0 1", "  20.0",
        "Q 2400 0375 2800 1350 0 1", "K 2400 1350 70 70 0 1", "     8.000",
        "Q 2800 0375 3200 1350 0 1", "K 2800 1350 70 70 0 1", "     0.000",
        // The layers down to the last point.
        "K 0400 0300 70 70 0 1", "     3.000",
        "Q 0400 0300 0800 0340 0 1", "K 0400 0340 70 70 0 1", "     2.600",
        "Q 0800 0300 1200 0340 0 1", "K 0800 0340 70 70 0 1", "    18.000",
        "Q 1200 0300 1600 0340 0 1", "K 1200 0340 70 70 0 1", "     9.000",
        "Q 0400 0340 0800 1300 0 1", "K 0400 1300 70 70 0 1", "    -7.000",
        "Q 0800 0340 1200 1300 0 1", "K 0800 1300 70 70 0 1", "    19.000",
        "Q 1200 0340 1600 1300 0 1", "K 1200 1300 70 70 0 1", "    10.000",
        "Q 0400 1300 0800 1350 0 1", "K 0400 1350 70 70 0 1", " (  -7.500)",
        "K 0400 1430 70 70 0 1", "※()内の標高は最終深度10.500mの地盤標高を示す。",
        "Q 0800 1300 1200 1350 0 1", "K 0800 1350 70 70 0 1", "    20.000",
        "Q 1200 1300 1600 1350 0 1", "K 1200 1350 70 70 0 1", "    11.000",
        // The groundwater 2 m down.
        "Q 0000 0300 0400 0500 0 1", "K 0000 0500 70 70 0 1", "     1.000",
        "L 0060 0500 0030 0470 0 1", "L 0060 0500 0090 0470 0 1", "L 0030 0470 0090 0470 0 1",
        "L 0030 0510 0090 0510 0 1", "L 0040 0520 0080 0520 0 1", "L 0050 0530 0070 0530 0 1",
        "Q 0000 0500 0400 1350 0 1"};
    // clang-format on
    expected.insert(expected.end(), rest.begin(), rest.end());
    expectLines(lines, expected);
}

}  // namespace
}  // namespace reports
