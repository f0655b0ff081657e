// FLIP's results into the FLIP data set: the surface wave of ff.24 into WAVE_ANS and the output
// wave, the maxima and stress histories of ff.32 to ff.36, ff.10's node block.
#include "main/flip/results/flip_results.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace flip {
namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

// A row of FLIP's fixed columns: a five-wide number, then ten-wide fields.
std::string row(int no, const std::vector<double>& fields) {
    // Field k ends at column 5 + 10k: the first is in 6-15, the third in 26-35, the fourth in
    // 36-45. Hence the leading zeros in strain and stress rows. Values need to fit ten characters
    // with four decimals, or the later columns shift.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5d", no);
    std::string line = buf;
    for (double v : fields) {
        std::snprintf(buf, sizeof buf, "%10.4f", v);
        line += buf;
    }
    return line;
}

// The count goes to columns 1-5, where the readers take it; `rest` carries the marker text of a
// block header.
std::string count(int c, const std::string& rest = "") {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5d", c);
    return buf + rest;
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

class FlipResultsTest : public ::testing::Test {
protected:
    // The import functions do not create the work folder, so it has to exist before a test puts
    // files there.
    FlipResultsTest() { fs::create_directories(folder()); }
    fs::path dir() const { return m_dir.path(); }
    fs::path folder() const { return m_dir.path() / "FLIP解析"; }
    void put(const std::string& name, const std::vector<std::string>& lines) const {
        writeBytes(folder() / name, crlf(lines));
    }

    // Result files of a column of two output points and three elements.
    void putResults() const {
        // A count of 4 means two points, so only rows 1 and 2 are read; the 9s in the second half
        // would show up if the halving were wrong.
        put("ff.34", {count(4), row(1, {-0.5}), row(2, {0.25}), row(3, {9}), row(4, {9})});
        put("ff.35",
            {count(3), row(1, {0, 0, -0.001}), row(2, {0, 0, 0.002}), row(3, {0, 0, 0.003})});
        // Two history steps of two elements, the first under the misspelt marker that is also
        // accepted, then the maxima of three elements. The maxima header ends the history loop,
        // and the maxima are found by a second pass from the top of the file.
        put("ff.36", {count(2, ", STRESS & FOECE"), row(1, {0, 0, 0, -1.5}), row(2, {0, 0, 0, 2}),
                      count(2, ", STRESS & FORCE"), row(1, {0, 0, 0, 3}), row(2, {0, 0, 0, -4}),
                      count(3, " ABS.MAX STRESS & FORCE"), row(1, {0, 0, 0, -3}),
                      row(2, {0, 0, 0, 4}), row(3, {0, 0, 0, 7})});
        put("ff.32", {count(2), row(1, {-0.01}), row(2, {0.02})});
        put("ff.33", {count(2), row(1, {0.3}), row(2, {-0.4})});
        // The line of five blanks closes the node block, so ELEM is never parsed as a node.
        put("ff.10", {"TITLE", "COOR", row(1, {0, 0}), row(2, {0, -5}), "     ", "ELEM"});
    }

private:
    testsupport::TempDir m_dir{"flip_results"};
};

// The type must land in columns 17-21: five for the count, eleven for the label, then five digits.
// `n` is only the declared count and may differ from the number of rows, which the failure cases
// use.
std::string ff24Block(int n, int type, const std::vector<std::string>& rows) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5d, TYPE NO.=%5d, POINT NO.=    1", n, type);
    std::vector<std::string> lines{buf, "TITLE"};
    lines.insert(lines.end(), rows.begin(), rows.end());
    return crlf(lines);
}

TEST_F(FlipResultsTest, TypeOneBlockAfterOthersBecomesTheSurfaceWave) {
    // FLIP's rows may start at 0 or at the first step: the step is their difference.
    for (double t0 : {0.0, 0.01}) {
        // The blocks of type 3 and 2 must be skipped by their own counts, a title and n rows each.
        // The rows of the third mix blanks, a comma and an exponent, all of which the list reader
        // has to take.
        writeBytes(folder() / "ff.24",
                   ff24Block(2, 3, {" 0.0 1.0", " 0.01 2.0"}) + ff24Block(1, 2, {" 0.0 5.0"}) +
                       ff24Block(3, 1,
                                 {" " + std::to_string(t0) + " 9.0",
                                  " " + std::to_string(t0 + 0.01) + ",0.5",
                                  " " + std::to_string(t0 + 0.02) + "  -1.25E+00"}));
        writeBytes(dir() / "wave_ans", "stale");  // another spelling of the same file
        project::ProjectData d;
        // Leftovers of an earlier run, set so that the resets checked below have something to
        // clear.
        d.flip.outputWave.accFiltered = {1, 2, 3};
        d.flip.fourierSpectrum.count = 5;
        d.switches.filterSw = true;
        ASSERT_TRUE(importFlipResultWave(dir(), d)) << t0;
        // Three rows give two samples, because the first only supplies the starting time. The
        // values are multiplied by 100: 0.5 becomes 50 and -1.25 becomes -125.
        EXPECT_EQ(readBytes(dir() / "WAVE_ANS"), " 2             .01 \r\n 50 \r\n-125 \r\n") << t0;
        EXPECT_DOUBLE_EQ(d.flip.inputWave.resultDt, 0.01);
        const auto& w = d.flip.outputWave;
        EXPECT_EQ(w.count, 2);
        EXPECT_DOUBLE_EQ(w.dt, 0.01);
        // The stored vector has one zero after the two counted samples.
        EXPECT_EQ(w.acc, (std::vector<double>{50, -125, 0}));
        EXPECT_DOUBLE_EQ(w.peak, -125);
        // The second sample lies two steps of 0.01 from the start, and the peak keeps its sign.
        EXPECT_DOUBLE_EQ(w.peakTime, 0.02);
        EXPECT_EQ(w.accFiltered, std::vector<double>(1, 0.0));
        EXPECT_EQ(d.flip.fourierSpectrum, project::SpectrumRecord{});
        EXPECT_FALSE(d.switches.filterSw);
        EXPECT_FALSE(fs::exists(dir() / "wave_ans"));
    }
}

TEST_F(FlipResultsTest, FailedWaveImportChangesNeitherWaveAnsNorTheData) {
    struct Case {
        const char* what;
        std::string ff24;
        std::string inMessage;
    };
    // Each case stops at a different check. The block of 32770 needs only one row, since the count
    // is refused before any row is read; the equal and falling times give a step that is not
    // positive.
    const Case cases[] = {
        {"no type-1 block", ff24Block(2, 3, {" 0 1", " 0.01 2"}), ""},
        {"header is the last line", crlf({"    2, TYPE NO.=    1"}), ""},
        {"one row", ff24Block(1, 1, {" 0 1"}), ""},
        {"equal times", ff24Block(2, 1, {" 0.01 1", " 0.01 2"}), ""},
        {"falling times", ff24Block(2, 1, {" 0.02 1", " 0.01 2"}), ""},
        {"fewer rows than its count", ff24Block(3, 1, {" 0 1", " 0.01 2"}), ""},
        {"row that is no number", ff24Block(2, 1, {" 0 1", " 0.01 x"}), ""},
        {"count above the wave's limit", ff24Block(32770, 1, {" 0 1"}), "32770（上限 32769）"},
    };
    writeBytes(dir() / "WAVE_ANS", "previous");
    project::ProjectData d;
    d.flip.outputWave.count = 7;
    d.flip.outputWave.peak = 3;
    d.switches.filterSw = true;
    // One data object goes through all the cases, so a change made by any failure would show in
    // the comparison with this copy.
    const project::ProjectData before = d;
    for (const auto& c : cases) {
        writeBytes(folder() / "ff.24", c.ff24);
        auto status = importFlipResultWave(dir(), d);
        ASSERT_FALSE(status) << c.what;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix;
        // the limit text may follow the fixed message.
        EXPECT_EQ(status.error().message.rfind(kWaveImportError, 0), 0u) << c.what;
        EXPECT_NE(status.error().message.find(c.inMessage), std::string::npos) << c.what;
        EXPECT_EQ(readBytes(dir() / "WAVE_ANS"), "previous") << c.what;
        EXPECT_EQ(d, before) << c.what;
    }
    fs::remove(folder() / "ff.24");
    EXPECT_FALSE(importFlipResultWave(dir(), d));
}

TEST_F(FlipResultsTest, ResultFilesFillTheTablesAfterClearingThem) {
    putResults();
    project::ProjectData d;
    // Indexes 50 and 150 lie beyond the rows of the new files, so only the clearing at the start
    // can bring them to zero.
    d.flipData.flipMaxAcc[50] = 9;
    d.flipData.flipMaxVel[150] = 9;
    d.flipData.flipStressHistory.assign(5, std::vector<double>(9, 1.0));
    ASSERT_TRUE(readFlipResults(dir(), d));
    const auto& f = d.flipData;
    EXPECT_EQ(f.flipPointCount, 2);
    // Magnitudes times 100: -0.5 gives 50, and the strain -0.001 gives 0.1. The stress maxima
    // below take the magnitude only, so -3 gives 3.
    EXPECT_DOUBLE_EQ(f.flipMaxAcc[0], 50);
    EXPECT_DOUBLE_EQ(f.flipMaxAcc[1], 25);
    EXPECT_DOUBLE_EQ(f.flipMaxAcc[2], 0);  // the second half of ff.34 is not read
    EXPECT_DOUBLE_EQ(f.flipMaxAcc[50], 0);
    EXPECT_DOUBLE_EQ(f.flipMaxStrain[0], 0.1);
    EXPECT_DOUBLE_EQ(f.flipMaxStrain[2], 0.3);
    // The file lists elements within a step, the table holds steps within an element: the first
    // steps' values -1.5 and 2 end up in different rows.
    EXPECT_EQ(f.flipStressHistory,
              (std::vector<std::vector<double>>{{-1.5, 3}, {2, -4}}));  // [element][step]
    EXPECT_DOUBLE_EQ(f.flipMaxStress[0], 3);
    EXPECT_DOUBLE_EQ(f.flipMaxStress[2], 7);
    EXPECT_DOUBLE_EQ(f.flipMaxRelDisp[0], 1);
    EXPECT_DOUBLE_EQ(f.flipMaxRelDisp[1], 2);
    EXPECT_DOUBLE_EQ(f.flipMaxVel[1], 40);
    EXPECT_DOUBLE_EQ(f.flipMaxVel[150], 0);
}

TEST_F(FlipResultsTest, ColumnsCountADoubleByteCharacterAsOne) {
    putResults();
    // Columns 6-25: five double-byte characters and fifteen blanks; the strain is in 26-35.
    const std::string label = common::utf8ToCp932("要素ひずみ") + std::string(15, ' ');
    // The label is 20 characters but 25 bytes. Cut by bytes, columns 26-35 would hold blanks and
    // the leading 0 of the number, giving 0 instead of 0.42.
    put("ff.35", {count(1), "    1" + label + "    0.0042"});
    project::ProjectData d;
    ASSERT_TRUE(readFlipResults(dir(), d));
    EXPECT_DOUBLE_EQ(d.flipData.flipMaxStrain[0], 0.42);
}

TEST_F(FlipResultsTest, Ff34OfFortyRowsGivesTwentyPoints) {
    putResults();
    std::vector<std::string> lines{count(40)};
    // Rows 21 to 40 hold 99, which must not reach the table. Row 20 is 0.20 and becomes 20.
    for (int i = 0; i < 40; ++i) lines.push_back(row(i + 1, {i < 20 ? 0.01 * (i + 1) : 99.0}));
    put("ff.34", lines);
    project::ProjectData d;
    ASSERT_TRUE(readFlipResults(dir(), d));
    EXPECT_EQ(d.flipData.flipPointCount, 20);
    EXPECT_DOUBLE_EQ(d.flipData.flipMaxAcc[19], 20);
    EXPECT_DOUBLE_EQ(d.flipData.flipMaxAcc[20], 0);
}

TEST_F(FlipResultsTest, Ff36WithoutAHistoryMarkerStillGivesItsMaxima) {
    putResults();
    // The first line is no history header, so the histories end empty without an error, while the
    // maxima reader goes on past it to its own marker.
    put("ff.36", {"STRESS OUTPUT", count(1, " ABS.MAX STRESS & FORCE"), row(1, {0, 0, 0, -6})});
    project::ProjectData d;
    ASSERT_TRUE(readFlipResults(dir(), d));
    EXPECT_TRUE(d.flipData.flipStressHistory.empty());
    EXPECT_DOUBLE_EQ(d.flipData.flipMaxStress[0], 6);
}

// Every field holds the same 0.01, so `width` only has to reach the column the table reads: three
// fields for ff.35, one for ff.32 and ff.33.
std::vector<std::string> tableOf(int rows, int width = 1) {
    std::vector<std::string> lines{count(rows)};
    for (int i = 0; i < rows; ++i) lines.push_back(row(i + 1, std::vector<double>(width, 0.01)));
    return lines;
}

TEST_F(FlipResultsTest, TablesHoldTheirRowsAndRefuseOneMore) {
    struct Case {
        const char* file;
        std::vector<std::string> accepted, refused;
        const char* limitText;
    };
    std::vector<std::string> history101{count(101, ", STRESS & FORCE")},
        history102{count(102, ", STRESS & FORCE")};
    // The first 101 rows go to the accepted list and the last one to the refused list, which then
    // gets copies of the others placed after its header.
    for (int i = 0; i < 102; ++i)
        (i < 101 ? history101 : history102).push_back(row(i, {0, 0, 0, 1}));
    history102.insert(history102.begin() + 1, history101.begin() + 1, history101.end());
    // Added after the copy above, so the refused list has no maxima block; it fails in the
    // histories and needs none.
    history101.push_back(count(1, " ABS.MAX STRESS & FORCE"));
    history101.push_back(row(1, {0, 0, 0, 1}));
    const Case cases[] = {
        {"ff.32", tableOf(201), tableOf(202), "ff.32：行数 202（上限 201）"},
        {"ff.33", tableOf(201), tableOf(202), "ff.33：行数 202（上限 201）"},
        {"ff.35", tableOf(101, 3), tableOf(102, 3), "ff.35：行数 102（上限 101）"},
        {"ff.36", history101, history102, "ff.36：行数 102（上限 101）"},
    };
    for (const auto& c : cases) {
        // Restores every file, because the refused file of the previous case would otherwise still
        // fail the read that should succeed.
        putResults();
        put(c.file, c.accepted);
        project::ProjectData d;
        EXPECT_TRUE(readFlipResults(dir(), d)) << c.file;
        put(c.file, c.refused);
        auto status = readFlipResults(dir(), d);
        ASSERT_FALSE(status) << c.file;
        EXPECT_EQ(status.error().message, std::string(kResultsImportError) + "\n" + c.limitText);
    }
}

TEST_F(FlipResultsTest, ACountAboveTheTableKeepsTheRowsThatFit) {
    std::vector<std::string> history{count(1, ", STRESS & FORCE"), row(1, {0, 0, 0, 5}),
                                     count(102, ", STRESS & FORCE")};
    for (int i = 0; i < 102; ++i) history.push_back(row(i + 1, {0, 0, 0, 7}));
    // The count of 204 halves to 102 rows, one more than the table of 101 holds.
    std::vector<std::string> acc{count(204)};
    for (int i = 0; i < 204; ++i) acc.push_back(row(i + 1, {0.01}));
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"ff.34", acc}, {"ff.35", tableOf(102, 3)}, {"ff.36", history}, {"ff.33", tableOf(202)}};
    for (const auto& [file, lines] : cases) {
        putResults();
        put(file, lines);
        project::ProjectData d;
        ASSERT_FALSE(readFlipResults(dir(), d)) << file;
        const project::FlipData& fd = d.flipData;
        const std::string name = file;
        if (name == "ff.34") {
            // The point count is set before the rows are read, so it shows the file's 102 although
            // only 101 rows were stored.
            EXPECT_EQ(fd.flipPointCount, 102);
            EXPECT_DOUBLE_EQ(fd.flipMaxAcc[100], 1);
        } else if (name == "ff.35") {
            EXPECT_DOUBLE_EQ(fd.flipMaxStrain[100], 1);
        } else if (name == "ff.36") {
            // The first block, and the rows of the second that fit.
            ASSERT_EQ(fd.flipStressHistory.size(), 101u);
            // The refused second block still counts as a step. Elements that the one-row first
            // block did not give are filled with 0.
            ASSERT_EQ(fd.flipStressHistory[0].size(), 2u);
            EXPECT_DOUBLE_EQ(fd.flipStressHistory[0][0], 5);
            EXPECT_DOUBLE_EQ(fd.flipStressHistory[100][1], 7);
        } else {
            EXPECT_DOUBLE_EQ(fd.flipMaxVel[200], 1);
        }
    }
}

TEST_F(FlipResultsTest, HistoryStepsBeyondTheTableAreRefused) {
    putResults();
    std::string text;
    // One element a step, with the step number as its stress. The largest, 32769.0000, just fills
    // the ten-wide field.
    for (int s = 0; s < 32770; ++s)
        text += count(1, ", STRESS & FORCE\r\n") + row(1, {0, 0, 0, 1.0 * s}) + "\r\n";
    text += count(1, " ABS.MAX STRESS & FORCE\r\n") + row(1, {0, 0, 0, 1}) + "\r\n";
    writeBytes(folder() / "ff.36", text);
    project::ProjectData d;
    auto status = readFlipResults(dir(), d);
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().message.find("32770（上限 32769）"), std::string::npos);
    // The header of block 32770 triggers the refusal, and the 32769 steps read before it are
    // stored.
    ASSERT_EQ(d.flipData.flipStressHistory.size(), 1u);
    EXPECT_EQ(d.flipData.flipStressHistory[0].size(), 32769u);

    // One block fewer is every step the file holds.
    text = text.substr(text.find("\r\n", text.find("\r\n") + 2) + 2);
    writeBytes(folder() / "ff.36", text);
    ASSERT_TRUE(readFlipResults(dir(), d));
    ASSERT_EQ(d.flipData.flipStressHistory.size(), 1u);
    EXPECT_EQ(d.flipData.flipStressHistory[0].size(), 32769u);
    // The cut removed the two lines of step 0, so the values now start at 1 and index 32768 holds
    // 32769.
    EXPECT_DOUBLE_EQ(d.flipData.flipStressHistory[0][32768], 32769);
}

TEST_F(FlipResultsTest, FailuresNameTheFileAndKeepWhatWasReadBefore) {
    putResults();
    // The node block is read last, so its absence leaves all the result tables filled.
    fs::remove(folder() / "ff.10");
    project::ProjectData d;
    auto status = readFlipResults(dir(), d);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, kResultsImportError);
    EXPECT_EQ(status.error().file, "ff.10");
    EXPECT_DOUBLE_EQ(d.flipData.flipMaxVel[1], 40);  // every other table was filled

    putResults();
    // The strain file comes second, after the accelerations.
    put("ff.35", {count(3), row(1, {0, 0, 1})});  // shorter than its count
    status = readFlipResults(dir(), d);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().file, "ff.35");
    EXPECT_DOUBLE_EQ(d.flipData.flipMaxAcc[0], 50);
    // The same object held 40 here after the first read; the new call cleared it and failed before
    // reaching ff.33.
    EXPECT_DOUBLE_EQ(d.flipData.flipMaxVel[1], 0);

    putResults();
    // Without a COOR line the search runs to the end of the file, which is a failure even though
    // no node data is kept.
    put("ff.10", {"TITLE", "NO NODES"});
    EXPECT_FALSE(readFlipResults(dir(), d));
}

}  // namespace
}  // namespace flip
