/*
 * Checks tarvix_f at two levels: its functions called in memory on hand-built record files, and
 * the built program run through the shell in a temporary folder. The in-memory tests mostly
 * compare the whole WAVE_ANS text, so field widths and line ends count as well as values.
 * Generated samples encode their layer and point, so a wrong column shows in the number itself.
 * The last fixture runs Dravolt first, and its tests hold the extracted columns against what the
 * engine wrote.
 */
#include "engines/extract/extract.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "engines/extract/exchange/extract_files.h"
#include "engines/response/exchange/files.h"
#include "tests/support/temp_dir.h"

namespace tarvix {
namespace {

namespace fs = std::filesystem;

// Every history value tells where it came from: layer*100 + point + sample/4 (+0.5 for the
// second history of a point), all exact in binary and in five decimals.
float historyValue(int layer, int point, int sample, int set) {
    // Layer 3, point 1, sample 2 of the first history is 301.5. Sample 0 of the second history
    // gives the same number, so the place in the column matters too.
    return static_cast<float>(layer * 100 + point) + 0.25f * static_cast<float>(sample) +
           0.5f * static_cast<float>(set);
}

// A record file as the engine writes it: NS, per layer its header and positions, the shape
// record, then per point a peak and a history (`histories` pairs per point).
std::string recordFile(const std::vector<int>& counts, int ndata, float dt, int histories) {
    // Each end() closes one record, and extractHistories opens them in this same order.
    dravolt::RecordWriter w;
    w.put(static_cast<std::int32_t>(counts.size())).end();
    for (size_t i = 0; i < counts.size(); ++i) {
        // The 5.0 stands where the reader expects the layer thickness, which it leaves unread.
        w.put(std::int32_t{counts[i]}).put(5.0f).end();
        // A layer without points has a header but no positions record, and the reader skips by the
        // same rule.
        if (counts[i] > 0) w.put(std::vector<float>(counts[i], 1.0f)).end();
    }
    w.put(std::int32_t{ndata}).put(dt).end();
    for (size_t i = 0; i < counts.size(); ++i)
        for (int j = 1; j <= counts[i]; ++j)
            for (int set = 0; set < histories; ++set) {
                std::vector<float> h(ndata);
                for (int t = 0; t < ndata; ++t)
                    h[t] = historyValue(static_cast<int>(i) + 1, j, t, set);
                // No expected text holds 999, so a peak taken for a sample would show.
                w.put(999.0f).end();
                w.put(h).end();
            }
    return std::string(w.bytes());
}

Selection selectionOf(const std::string& text) {
    dravolt::FreeFormatReader reader(text, tarvix::kSelectionFile);
    return readSelection(reader);
}

// Takes the same path as runExtraction but without files, so exceptions reach the test. The
// selection comes first because its kind decides the record file's name and the number of
// histories per point.
std::string extractText(const std::string& mdat, const std::string& records) {
    Selection s = selectionOf(mdat);
    dravolt::RecordReader reader(records, s.recordFileName());
    return formatWaveAns(s, extractHistories(s, reader));
}

TEST(ExtractSelection, KindLetterCountAndPairs) {
    Selection s = selectionOf("E   rest ignored\r\n2 9\r\n 3 , 1\r\n\r\n4,\r\n 2 7 7\r\n");
    EXPECT_EQ(s.kind, 'E');
    EXPECT_EQ(s.pairs, (std::vector<std::pair<int, int>>{{3, 1}, {4, 2}}));
    struct Case {
        char kind;
        const char* file;
        bool two;
    };
    for (Case c : {Case{'A', dravolt::kAccelFile, false},
                   {'E', dravolt::kAcce2File, false},
                   {'S', dravolt::kStrasFile, true},
                   {'a', dravolt::kStrasFile, false},
                   {'e', dravolt::kStrasFile, false},
                   {' ', dravolt::kStrasFile, false}}) {
        Selection k;
        k.kind = c.kind;
        EXPECT_EQ(k.recordFileName(), c.file) << c.kind;
        EXPECT_EQ(k.twoHistories(), c.two) << c.kind;
    }
    // An empty first line gives the blank kind, and a count of 0 asks for no pairs.
    EXPECT_EQ(selectionOf("\r\n0\r\n\r\n").kind, ' ');
}

TEST(ExtractSelection, RefusesWhatTheTablesCannotHold) {
    // One step past each end: counts 99 and -1, layers 0 and 99, points 0 and 99.
    for (const char* text :
         {"A\n99\n", "A\n-1\n", "A\n1\n0,1\n", "A\n1\n99,1\n", "A\n1\n1,0\n", "A\n1\n1,99\n"})
        EXPECT_THROW(selectionOf(text), RefusedInput) << text;
    // Nothing at all, no count, a count that is no number, one pair where two are promised, and a
    // fraction for a layer.
    for (const char* text : {"", "A\n", "A\nx\n", "A\n2\n1,1\n", "A\n1\n1.5,1\n"})
        EXPECT_THROW(selectionOf(text), dravolt::ReadError) << text;
}

TEST(ExtractHistories, OnePointOfALayerWithTwo) {
    // Layer 2 has no points and so no positions record. The wanted history lies behind that of
    // layer 1, which has to be read past.
    std::string text = extractText("E\r\n1\r\n 3 , 1 \r\n", recordFile({1, 0, 2}, 3, 0.01f, 1));
    EXPECT_EQ(text,
              "       3     0.01000\r\n"
              "   301.00000\r\n"
              "   301.25000\r\n"
              "   301.50000\r\n");
}

TEST(ExtractHistories, StressFileGivesStrainInPercentThenStress) {
    // Three points come before layer 2 point 2, each with two histories, so six peak and history
    // pairs are passed first.
    std::string text = extractText("S\r\n1\r\n2,2\r\n", recordFile({2, 3}, 2, 0.02f, 2));
    // strain 202.0 -> 20200 %, stress 202.5
    EXPECT_EQ(text,
              "       2     0.02000\r\n"
              " 20200.00000   202.50000\r\n"
              " 20225.00000   202.75000\r\n");
}

TEST(ExtractHistories, LowerCaseLetterReadsStrasWithOneHistoryAPoint) {
    // The letter "a" leads to STRAS but is not "S": one history is read per point, and 102 stays
    // 102 instead of becoming a percentage.
    std::string text = extractText("a\r\n1\r\n1,2\r\n", recordFile({2}, 1, 0.01f, 1));
    EXPECT_EQ(text, "       1     0.01000\r\n   102.00000\r\n");
}

TEST(ExtractHistories, SixtySelectionsTakeTwoLinesAStep) {
    std::string mdat = "A\r\n60\r\n";
    for (int k = 1; k <= 60; ++k) mdat += "1," + std::to_string(k) + "\r\n";
    std::string text = extractText(mdat, recordFile({60}, 2, 0.01f, 1));
    std::vector<std::string> lines = common::splitLines(text);
    // The shape line and two time steps of two lines each make 5.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].size(), 50u * 12);
    EXPECT_EQ(lines[2].size(), 10u * 12);
    // The 51st value opens the second line of the step: layer 1, point 51.
    EXPECT_EQ(lines[2].substr(0, 12), "   151.00000");
    // The tenth field starts at 9 * 12 = 108 and holds point 60 at sample 1, which is 160 + 0.25.
    EXPECT_EQ(lines[4].substr(108, 12), "   160.25000");
}

// Later selections of the same point take it; points the file lacks give zeros.
TEST(ExtractHistories, RepeatedAndMissingPairs) {
    // The second selection of (2, 1) overwrites the first in the index table, so column 1 keeps
    // its zeros and column 2 gets 201. Layer 1 has only two points and the file only two layers,
    // so the last two columns stay zero as well.
    std::string text =
        extractText("A\r\n4\r\n2,1\r\n2,1\r\n1,3\r\n5,1\r\n", recordFile({2, 1}, 1, 0.5f, 1));
    EXPECT_EQ(text,
              "       1     0.50000\r\n"
              "     0.00000   201.00000     0.00000     0.00000\r\n");
}

TEST(ExtractHistories, ValuesTooWideForTheFieldBecomeAsterisks) {
    // Built by hand, as recordFile can only store historyValue's numbers.
    dravolt::RecordWriter w;
    w.put(std::int32_t{1}).end();
    w.put(std::int32_t{1}).put(1.0f).end();
    w.put(0.0f).end();
    w.put(std::int32_t{4}).put(0.01f).end();
    w.put(0.0f).end();
    // 1000000.00000 and -100000.00000 need 13 characters and do not fit F12.5. The other two fill
    // all 12; the float nearest to 999999.9 is 999999.875, hence the digits expected below.
    w.put(std::vector<float>{1000000.0f, -100000.0f, 999999.9f, -99999.5f}).end();
    std::string text = extractText("A\r\n1\r\n1,1\r\n", std::string(w.bytes()));
    EXPECT_EQ(text,
              "       4     0.01000\r\n"
              "************\r\n"
              "************\r\n"
              "999999.87500\r\n"
              "-99999.50000\r\n");
}

TEST(ExtractHistories, BrokenOrOversizedFiles) {
    const std::string mdat = "A\r\n1\r\n1,1\r\n";
    std::string good = recordFile({1, 1}, 4, 0.01f, 1);
    // Cuts into the last record, so the file ends before that record does.
    EXPECT_THROW(extractText(mdat, good.substr(0, good.size() - 5)), dravolt::ReadError);
    // Point records a sample short of the shape record.
    dravolt::RecordWriter w;
    w.put(std::int32_t{1}).end();
    w.put(std::int32_t{1}).put(1.0f).end();
    w.put(0.0f).end();
    w.put(std::int32_t{4}).put(0.01f).end();
    w.put(0.0f).end();
    // The record itself is whole, but the shape record promises 4 samples and this one holds 3.
    w.put(std::vector<float>(3, 1.0f)).end();
    EXPECT_THROW(extractText(mdat, std::string(w.bytes())), dravolt::ReadError);
    // One over each limit in turn: 99 layers, 99 points in a layer, 32769 samples. Each must be a
    // RefusedInput, as the exit code depends on the type.
    EXPECT_THROW(extractText(mdat, recordFile(std::vector<int>(99, 0), 4, 0.01f, 1)), RefusedInput);
    EXPECT_THROW(extractText(mdat, recordFile({99}, 1, 0.01f, 1)), RefusedInput);
    EXPECT_THROW(extractText(mdat, recordFile({1}, 32769, 0.01f, 1)), RefusedInput);
}

TEST(ExtractHistories, RefusesAShapeOrHistoryTheEngineNeverWrites) {
    const std::string mdat = "A\r\n1\r\n1,1\r\n";
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int ndata;
        float dt;
        float sample;
    } cases[] = {{"no samples", 0, 0.01f, 1.0f},     {"negative count", -3, 0.01f, 1.0f},
                 {"negative step", 2, -0.01f, 1.0f}, {"zero step", 2, 0.0f, 1.0f},
                 {"infinite step", 2, inf, 1.0f},    {"NaN step", 2, nan, 1.0f},
                 {"NaN sample", 2, 0.01f, nan},      {"infinite sample", 2, 0.01f, -inf}};
    // Each case spoils one item of a file that is otherwise in order. A NaN step fails the `dt >
    // 0` test, while an infinite one passes it and is caught only by isfinite.
    for (const Case& c : cases) {
        dravolt::RecordWriter w;
        w.put(std::int32_t{1}).end();
        w.put(std::int32_t{1}).put(1.0f).end();
        w.put(0.0f).end();
        w.put(std::int32_t{c.ndata}).put(c.dt).end();
        w.put(0.0f).end();
        // std::max keeps the count of -3 from becoming a huge vector length. The extraction
        // refuses that file at its shape record and never gets to this one.
        w.put(std::vector<float>(std::max(c.ndata, 0), c.sample)).end();
        EXPECT_THROW(extractText(mdat, std::string(w.bytes())), RefusedInput) << c.what;
    }
}

// The engine writes only the shape record when the file's points were not asked for.
TEST(ExtractHistories, FileWithoutPointRecordsIsAReadError) {
    dravolt::RecordWriter w;
    // An integer and a float make a record of 8 bytes, by which extractHistories knows this file.
    // Without that test 4096 would be taken for a layer count and refused as too large, which the
    // first catch below reports.
    w.put(std::int32_t{4096}).put(0.01f).end();
    try {
        extractText("A\r\n1\r\n1,1\r\n", std::string(w.bytes()));
        ADD_FAILURE();
    } catch (const RefusedInput&) {
        ADD_FAILURE() << "reported as too large";
    } catch (const dravolt::ReadError& e) {
        // The message has to name the record file that kind "A" stands for.
        EXPECT_NE(std::string(e.what()).find(dravolt::kAccelFile), std::string::npos) << e.what();
    }
}

// The real program started in a folder of its own, as the main program starts it in the program
// folder.
class ExtractProgram : public testing::Test {
protected:
    void SetUp() override { m_dir = m_temp.path(); }

    void write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps "\r\n" and record bytes as given. The stream is a temporary, so the
        // file is closed before the next statement can start a program.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) {
        // A missing file reads as a text that no expectation equals, so the comparison fails with
        // a readable message.
        return common::readFileBytes(m_dir / name).value_or("<missing>");
    }
    // Runs a program of the program folder in the folder.
    int run(const char* program = "tarvix_f", const char* console = "console.txt") {
        // The folder is changed first because tarvix_f works in its start folder. The console file
        // lands there too, with both output streams in it.
        const std::string command = "cd '" + m_dir.string() + "' && '" +
                                    (fs::path(SORVENDA_PROGRAM_DIR) / program).string() + "' > " +
                                    console + " 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code itself. A run that did not exit
        // normally gives -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testsupport::TempDir m_temp{"extract_test"};
    fs::path m_dir;
};

TEST_F(ExtractProgram, RewritesWaveAnsWhateverTheCaseOfTheNames) {
    write("MDAT_F.DAT", "A\r\n1\r\n 2 , 1 \r\n");
    write("accel", recordFile({1, 1}, 2, 0.01f, 1));
    write("wave_ans", "old surface wave\r\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(read("wave_ans"), "       2     0.01000\r\n   201.00000\r\n   201.25000\r\n");
    // The existing lower-case file was replaced, and no second one appeared beside it. This check
    // needs a file system that tells upper and lower case apart.
    EXPECT_FALSE(fs::exists(m_dir / tarvix::kWaveAnsFile));
    // A successful run prints nothing.
    EXPECT_EQ(read("console.txt"), "");
}

TEST_F(ExtractProgram, FailureLeavesWaveAnsAsItWas) {
    write(tarvix::kSelectionFile, "E\r\n1\r\n1,1\r\n");  // no ACCE2
    write(tarvix::kWaveAnsFile, "old surface wave\r\n");
    // An absent record file is a read error, code 1, and the message names it.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(read(tarvix::kWaveAnsFile), "old surface wave\r\n");
    EXPECT_NE(read("console.txt").find(dravolt::kAcce2File), std::string::npos);

    write(dravolt::kAcce2File, recordFile({1}, 2, 0.01f, 1));
    // Point 120 is over the limit of 98, so the selection itself is refused with code 2 before the
    // record file is opened.
    write(tarvix::kSelectionFile, "E\r\n1\r\n1,120\r\n");
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(read(tarvix::kWaveAnsFile), "old surface wave\r\n");

    // Now the selection is in order and the negative time step is refused while the record file is
    // read, still before WAVE_ANS is touched.
    write(dravolt::kAcce2File, recordFile({1}, 2, -0.01f, 1));
    write(tarvix::kSelectionFile, "E\r\n1\r\n1,1\r\n");
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(read(tarvix::kWaveAnsFile), "old surface wave\r\n");
}

TEST_F(ExtractProgram, MissingSelectionFileIsAnErrorAndCreatesNothing) {
    EXPECT_EQ(run(), 1);
    // Looking up names that are not there must not leave empty files behind.
    EXPECT_FALSE(fs::exists(m_dir / tarvix::kWaveAnsFile));
    EXPECT_FALSE(fs::exists(m_dir / tarvix::kSelectionFile));
}

// The engine's own record files: a three-layer column with output points in the first two
// layers, run through Dravolt and then tarvix_f.
class ExtractAfterEngine : public ExtractProgram {
protected:
    void SetUp() override {
        // Has to run first, as it sets the folder that write() uses.
        ExtractProgram::SetUp();
        write(dravolt::kInputFile,
              "SHAKE   6.0\r\n"
              "3,3,0,1,0,1,1,0,0.05\r\n"
              "0,0\r\n"
              "1.8,150,6,1,0\r\n"
              "1.9,250,8,2,0\r\n"
              "2.0,400,0,3,0\r\n"
              "0,0\r\n6\r\n"
              "0,0\r\n-1\r\n0.03\r\n"
              "0,0\r\n-1\r\n0.02\r\n"
              "1\r\n 0 \r\n"
              "2\r\n 1.5 , 4 \r\n"
              "0\r\n"
              "1\r\n 3 \r\n"
              "0\r\n"
              "0\r\n");
        std::string wave = "256,0.01,1.5\r\n";
        // A sine of 3 cycles per second that dies away: the amplitude falls from 100 to about 0.6
        // at the last sample, as exp(-2 * 2.55) is about 0.006.
        for (int j = 0; j < 256; ++j) {
            double t = 0.01 * j;
            wave +=
                std::to_string(100.0 * std::sin(2 * 3.14159265 * 3.0 * t) * std::exp(-2.0 * t)) +
                "\r\n";
        }
        write(dravolt::kWaveFile, wave);
        // In googletest a fatal failure in SetUp keeps the test body from running, so no test goes
        // on with record files that were never made.
        ASSERT_EQ(run("Dravolt", "engine.txt"), 0) << read("engine.txt");
        // The engine leaves its surface wave under the same name that tarvix_f writes, so it is
        // kept here before a test replaces it.
        m_surface = read(tarvix::kWaveAnsFile);
    }

    // The history of the k-th point record pair of a record file, as stored.
    std::vector<float> storedHistory(const std::string& file, int pair) {
        // Walks the records without extractHistories, so the tests compare against a separate
        // reading of the file.
        dravolt::RecordReader r = dravolt::RecordReader::fromFile(m_dir / file, file);
        r.beginRecord();
        int ns = r.getInt();
        for (int i = 0; i < ns; ++i) {
            r.beginRecord();
            if (r.getInt() > 0) r.beginRecord();
        }
        r.beginRecord();
        // Only the sample count is taken; the time step after it stays unread.
        std::vector<float> h(r.getInt());
        // `pair` counts from 0 over all peak and history pairs in the file. Each turn opens a peak
        // and then a history, so the loop ends with the wanted history open: for pair 2 that is
        // the sixth record.
        for (int k = 0; k <= pair; ++k) {
            r.beginRecord();
            r.beginRecord();
        }
        r.getReals(h);
        return h;
    }

    std::string m_surface;
};

// Row 0 is the shape line, so sample j stands in row j + 1. Fields are split at blanks, which
// works while no value fills its whole 12 characters.
std::vector<std::vector<double>> numbersOf(const std::string& text) {
    std::vector<std::vector<double>> rows;
    for (const std::string& line : common::splitLines(text)) {
        std::istringstream in(line);
        std::vector<double> row;
        for (double v; in >> v;) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ExtractAfterEngine, SurfacePointMatchesTheEngineSurfaceWave) {
    write(tarvix::kSelectionFile, "A\r\n1\r\n 1 , 1 \r\n");
    ASSERT_EQ(run(), 0) << read("console.txt");
    auto ours = numbersOf(read(tarvix::kWaveAnsFile));
    auto engine = numbersOf(m_surface);
    // 256 samples and the shape line.
    ASSERT_EQ(ours.size(), 257u);
    ASSERT_EQ(engine.size(), 257u);
    EXPECT_EQ(ours[0], (std::vector<double>{256, 0.01}));
    double peak = 0;
    for (size_t j = 1; j < engine.size(); ++j) peak = std::max(peak, std::fabs(engine[j][0]));
    // Two flat waves would agree as well; this makes sure there is motion to compare.
    ASSERT_GT(peak, 10.0);
    for (size_t j = 1; j < ours.size(); ++j) {
        ASSERT_EQ(ours[j].size(), 1u);
        EXPECT_NEAR(ours[j][0], engine[j][0], 1e-4 * peak) << "sample " << j;
    }
}

TEST_F(ExtractAfterEngine, ColumnsAreTheStoredHistories) {
    // Points in file order: layer 1 point 1, layer 2 points 1 and 2.
    write(tarvix::kSelectionFile, "E\r\n2\r\n2,2\r\n1,1\r\n");
    ASSERT_EQ(run(), 0) << read("console.txt");
    auto rows = numbersOf(read(tarvix::kWaveAnsFile));
    // The selection names layer 2 point 2 first although it is the third point in the file:
    // columns follow the selection's order, so column 0 is pair 2 and column 1 is pair 0.
    std::vector<float> second = storedHistory(dravolt::kAcce2File, 2),
                       first = storedHistory(dravolt::kAcce2File, 0);
    ASSERT_EQ(rows.size(), 257u);
    for (size_t j = 1; j < rows.size(); ++j) {
        ASSERT_EQ(rows[j].size(), 2u);
        // Half a unit of the fifth decimal, the most that rounding to F12.5 can change.
        EXPECT_NEAR(rows[j][0], second[j - 1], 5e-6);
        EXPECT_NEAR(rows[j][1], first[j - 1], 5e-6);
    }

    write(tarvix::kSelectionFile, "S\r\n1\r\n1,1\r\n");
    ASSERT_EQ(run(), 0) << read("console.txt");
    rows = numbersOf(read(tarvix::kWaveAnsFile));
    // STRAS holds two pairs per point, so pairs 0 and 1 are the strain and the stress of the first
    // point.
    std::vector<float> strain = storedHistory(dravolt::kStrasFile, 0),
                       stress = storedHistory(dravolt::kStrasFile, 1);
    for (size_t j = 1; j < rows.size(); ++j) {
        ASSERT_EQ(rows[j].size(), 2u);
        // Multiplied as floats, as formatWaveAns does it, so both sides round alike before the
        // text is made.
        EXPECT_NEAR(rows[j][0], strain[j - 1] * 100.0f, 5e-6);
        EXPECT_NEAR(rows[j][1], stress[j - 1], 5e-6);
    }
}

}  // namespace
}  // namespace tarvix
