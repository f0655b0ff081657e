/*
 * Checks the pages and chapter lines written for the calculation conditions, the input wave and
 * the ground, in normal and in FLIP mode. Apart from the locale test, each test starts from
 * sample(), calls a writer on a temporary directory and compares the files or the failure message.
 * The sections share one chapter file, KTW00010.PDT, or KTW00F10.PDT in FLIP mode:
 * writeConditionReport supplies its head lines, and the input-wave and ground writers append to
 * it, so the conditions have to be written first for a chapter with a head.
 */
#include "main/reports/condition_report.h"

#include <gtest/gtest.h>

#include <clocale>

#include "common/cp932.h"
#include "main/reports/report_files.h"
#include "tests/support/temp_dir.h"

namespace reports {
namespace {

// Reads a file back as UTF-8 lines and also expects it to end in CR LF, which the splitting below
// relies on. That check does not stop the test. A file that cannot be read returns an empty vector
// without failing, so the caller's comparison has to notice it.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    auto bytes = common::readFileBytes(file);
    if (!bytes) return {};
    EXPECT_TRUE(bytes->size() >= 2 && bytes->substr(bytes->size() - 2) == "\r\n");
    std::vector<std::string> lines;
    std::string text = common::cp932ToUtf8(*bytes);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Gives values that are easy to tell apart in the output. The line break in the job name is there
// on purpose: the page has one line per item, so it must come out as a blank, 岸壁 改良. The date and
// time print in four columns each, and their last elements do not appear in the chapter head.
project::ProjectData sample() {
    project::ProjectData data;
    data.projectTitle = "無題";
    data.calcDate = {24, 5, 7, 0};
    data.calcTime = {14, 3, 9, 0};
    data.options.jobName = "岸壁\n改良";
    data.options.outputAtElevation = true;
    data.options.outputElevation = -12.5;
    data.working.site.groundWaterElevation = 1.2;
    data.working.site.surcharge = 10;
    data.working.site.baseDamping = 0.02;
    return data;
}

TEST(ConditionReport, ConditionsPageAndChapterHead) {
    testsupport::TempDir dir;
    auto data = sample();
    ASSERT_TRUE(writeConditionReport(data, {}, dir.path()));
    const std::string pad27 = std::string(27, ' ');
    // The second line is not the number of lines after it: here "6" stands before seven items, so
    // it cannot be derived from the size of the page.
    EXPECT_EQ(linesOf(dir / "KEISAN.PFM"),
              (std::vector<std::string>{
                  "WAVE_IN.PFM", "6", label("業務名称") + "岸壁 改良",
                  label("解析方法") + "等価線形化法（SHAKE互換）",
                  label("出力する加速度波形") + "任意位置(-12.500m)の加速度波形を求める",
                  label("出力する加速度波形のタイプ") + "E+F（観測波）",
                  label("地下水位標高") + "1.200(m)", label("上載荷重") + "10.000(kN/m$U2$Z)",
                  label("基盤の減衰定数") + "0.020"}));
    EXPECT_EQ(linesOf(dir / "KTW00010.PDT"),
              (std::vector<std::string>{"計算条件", "  24   5   7  14   3   9        無題",
                                        "$N0 -----等価線形解析-----", "$0  V2_GYO01.PFM",
                                        "$M0 計算条件", "$0  V2_GYO01.PFM", "$M1 計算条件",
                                        "$0  V2_GYO01.PFM", "$0  KEISAN.PFM", "$0  V2_GYO01.PFM"}));

    // The user's job title is printed as typed; the program's own unit keeps its superscript.
    data.options.jobName = "$U2$Z は上付き2になるか";
    // Writes into the same directory again. The page must still have nine lines, which shows that
    // it is replaced and not appended to.
    ASSERT_TRUE(writeConditionReport(data, {}, dir.path()));
    auto marked = linesOf(dir / "KEISAN.PFM");
    ASSERT_EQ(marked.size(), 9u);
    // A typed "$" comes out as the full-width "＄", so the job title cannot be taken for the
    // superscript mark-up that the unit of the surcharge uses.
    EXPECT_EQ(marked[2], label("業務名称") + "＄U2＄Z は上付き2になるか");
    EXPECT_EQ(marked[7], label("上載荷重") + "10.000(kN/m$U2$Z)");

    // Reversed from the surface: no wave-type line; method 1 adds the frequency, count "7".
    data.options.analysisMethod = 1;
    // With no output elevation set, the reversed run names the base as the place of the output
    // wave. The dropped wave-type line and the added frequency line cancel out, so the page keeps
    // nine lines.
    data.options.outputAtElevation = false;
    ASSERT_TRUE(writeConditionReport(data, {.reverseFromSurface = true}, dir.path()));
    auto page = linesOf(dir / "KEISAN.PFM");
    ASSERT_EQ(page.size(), 9u);
    EXPECT_EQ(page[1], "7");
    EXPECT_EQ(page[4], label("出力する加速度波形") + "基盤面の加速度波形を求める");
    EXPECT_EQ(page[5], label("弾性限周波数") + "6.000(Hz)");
}

// FLIP mode has its own page and chapter names, with an F in each. The program name comes from the
// widgets and the data file name from the project; the surcharge and base damping items are left
// out.
TEST(ConditionReport, FlipModeNamesAndPage) {
    testsupport::TempDir dir;
    auto data = sample();
    data.switches.flipSw = true;
    data.flipData.flipDataFile = "deck.dat";
    ASSERT_TRUE(writeConditionReport(data, {.flipProgram = "flip.exe"}, dir.path()));
    auto page = linesOf(dir / "KEISAN_F.PFM");
    EXPECT_EQ(page, (std::vector<std::string>{"WAVE_IN.PFM", "4", label("業務名称") + "岸壁 改良",
                                              label("解析方法") + "FLIP解析（flip.exe）",
                                              label("解析データファイル名") + "deck.dat",
                                              label("地下水位標高") + "1.200(m)"}));
    auto chapter = linesOf(dir / "KTW00F10.PDT");
    ASSERT_GE(chapter.size(), 3u);
    EXPECT_EQ(chapter[0], "(FLIP解析) 計算条件");
    EXPECT_EQ(chapter[2], "$N0 ----FLIP非線形解析----");
}

// Covers scaling to a given maximum together with the SMAC filter. The target 12.5 is printed in
// the text of the last item, and the filter adds its own line and the drawing WAVE_B2.PZK to the
// chapter.
TEST(ConditionReport, InputWaveSectionWithFilter) {
    testsupport::TempDir dir;
    auto data = sample();
    data.working.inputWave.title = "L2";
    data.working.inputWave.peak = 250.4;
    data.working.inputWave.scaleToMax = true;
    data.working.inputWave.targetMax = 12.5;
    data.working.counts.inputWaveCount = 4096;
    ASSERT_TRUE(writeInputWaveReport(data, {.smacFilter = true}, dir.path()));
    auto page = linesOf(dir / "WAVE_IN.PFM");
    ASSERT_EQ(page.size(), 9u);
    EXPECT_EQ(page[1], "8");
    EXPECT_EQ(page[5], label("データ数") + "4096(個)");
    EXPECT_EQ(page[7], label("入力波のタイプ") + "開放基盤波（2E）");
    EXPECT_EQ(page[8], label("補間用最大値") + "12.5(gal)を最大とする波形に変換します");
    // Appending to a missing chapter creates it without the head lines.
    EXPECT_EQ(
        linesOf(dir / "KTW00010.PDT"),
        (std::vector<std::string>{
            "$M1 基盤に入力する加速度波形", "$0  V2_GYO01.PFM", "$0  WAVE_IN.PFM",
            "$0  V2_GYO01.PFM",
            "00  SMAC-B2相当フィルタ        入力地震波をSMAC-B2相当波に変換します",
            "$0                  WAVE_B2.PZK", "$0                  WAVE_IN.PZK", "$R  21",
            "$M1 加速度応答スペクトル", "$0  V2_GYO01.PFM", "$0                  OT_SPE1.PZK"}));
}

TEST(ConditionReport, GroundSectionRowsCurvesAndLiquefaction) {
    testsupport::TempDir dir;
    auto data = sample();
    data.working.counts.layerCount = 3;
    // Three rows with different roles: material 5 has a user curve, 13 has none, and the last row
    // is the base.
    data.working.layers[0] = {.topElevation = 2, .materialNo = 5, .k0 = 0};
    data.working.layers[1] = {.topElevation = -3, .vs = 8.5, .materialNo = 13, .k0 = 0.6};
    data.working.layers[2] = {.topElevation = -20, .materialNo = 3};
    for (int i = 0; i < project::kUserCurves; ++i)
        data.materialCurves[i].name = "C" + std::to_string(i);
    // Material 5 leads to curve 2, an offset of 3. One point is enough for one DOSOU31 block, and
    // a strain of 0.000001 shows that six decimals are printed.
    data.materialCurves[2].pointCount = 1;
    data.materialCurves[2].strain[0] = 0.000001;
    data.options.judgeLiquefaction = true;
    data.working.counts.judgedSptCount = 2;
    data.working.sptRecords[1].depth = 14.5;
    ASSERT_TRUE(writeGroundReport(data, dir.path()));
    auto lines = linesOf(dir / "KTW00010.PDT");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "$R  19");
    EXPECT_EQ(lines[3], "$0  DOSOU10.PFM");
    EXPECT_EQ(lines[4], "$0  DOSOU11.PFM");
    EXPECT_EQ(lines[10], "05  5 ");
    EXPECT_EQ(lines[14], "09  0.500 ");  // K0 0 of a layer row reads 0.5
    EXPECT_EQ(lines[16 + 5], "04  8.500 ");
    // Offset 29 is already the base's code 00, not its page line. Material and K0 are left empty
    // there, so the default 0.5 for a K0 of zero does not apply to the base.
    EXPECT_EQ(lines[29 + 5], "05  ");  // base row
    EXPECT_EQ(lines[29 + 9], "09  ");
    // Only curve 2 (material 5) is listed: 13 names no curve and the base marks none.
    std::vector<std::string> tail(lines.end() - 15, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "$0  V2_GYO01.PFM", "$H  DOSOU30H.PFM", "$0  DOSOU30.PFM", "01  5:C2",
                        "$0  DOSOU31.PFM", "01  1 ", "02  0.000001 ", "03  0.000 ", "04  0.000 ",
                        "$H  ", "$0  V2_GYO01.PFM", "$R   21 ", "$M1 液状化条件",
                        "$0  V2_GYO01.PFM", "$0                  EKIJYO30.PZK"}));
}

TEST(ConditionReport, FlipGroundFromGridCells) {
    testsupport::TempDir dir;
    auto data = sample();
    data.switches.flipSw = true;
    data.working.counts.layerCount = 2;
    ConditionWidgets widgets;
    // Row 0 and column 0 of the grid are skipped. The columns do not follow the order of the
    // codes: column 4 ("1.8") goes to code 02, column 2 (" 100") to 03 and column 3 to 04. The
    // text "x" reads as 0 and prints 0.0, while the empty cells of the last row leave their codes
    // bare.
    widgets.flipGrid = {{},
                        {"", "1.5", " 100", "1.5E+04", "1.8", "x", "35", "150"},
                        {"", "-10", "", "", "2", "", "", "300"}};
    // This writer returns a message and not a status; an empty one means success.
    ASSERT_TRUE(writeFlipGroundReport(data, 0, widgets, dir.path()).empty());
    auto lines = linesOf(dir / "KTW00F10.PDT");
    EXPECT_EQ(lines, (std::vector<std::string>{"$M1 地盤条件",
                                               "$0  V2_GYO01.PFM",
                                               "$0  DOSOU50.PFM",
                                               "$0  DOSOU51.PFM",
                                               "00  1 ",
                                               "01  1.500 ",
                                               "02  1.80 ",
                                               "03  100.000 ",
                                               "04  1.5000E+04 ",
                                               "05  0.0 ",
                                               "06  35.00 ",
                                               "07  150.000 ",
                                               "$0  DOSOU51.PFM",
                                               "00  2 ",
                                               "01  -10.000 ",
                                               "02  2.00 ",
                                               "03  ",
                                               "04  ",
                                               "05  ",
                                               "06  ",
                                               "07  300.000 ",
                                               "$0  V2_GYO01.PFM"}));
}

// Changes the number format of the whole process for the length of the test.
TEST(ConditionReport, FlipGridCellReadsAsATypedNumberWhateverTheLocale) {
    // Qt takes LC_NUMERIC from the environment; a decimal comma must not cut the cells.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // Tries two spellings of the locale name. Where neither is installed the locale stays as it
    // was, and the cases still run.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "de_DE.utf8");
    const struct {
        const char* cell;
        // Leading blanks are skipped and trailing text is dropped, so " 2.5 m" gives 2.5. A second
        // number after a blank makes the cell 0, as do hexadecimal, "inf" and "nan", which strtod
        // would accept.
        double value;
    } cases[] = {{"1.5", 1.5}, {"1.5E+04", 15000}, {" 2.5 m", 2.5}, {"1 2.5", 0},
                 {"0x1A", 0},  {"inf", 0},         {"nan", 0},      {"abc", 0},
                 {"", 0},      {"-10.25", -10.25}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(flipCellValue(c.cell), c.value) << c.cell;
    // The checks above are EXPECT and not ASSERT, so a failing case cannot leave the test before
    // the locale is put back.
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(ConditionReport, UnwritableValueTakesTheFailureExit) {
    testsupport::TempDir dir;
    auto data = sample();
    // Infinity cannot be printed as a number on the page, so the writer must end with its own
    // message.
    data.working.site.surcharge = std::numeric_limits<double>::infinity();
    auto status = writeConditionReport(data, {}, dir.path());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, kConditionFailed);
    // Put back first, so that the failure of the ground writer comes from the 200 layers alone.
    data.working.site.surcharge = 0;
    data.working.counts.layerCount = 200;
    EXPECT_EQ(writeGroundReport(data, dir.path()).error().message, kGroundFailed);
}

}  // namespace
}  // namespace reports
