// The stand-in program as the navigator runs it: through a batch file of the FLIP work folder,
// on a deck and a wave file there. Result files are read back with small readers that cut the
// columns the main program cuts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/listline.h"
#include "main/flip/exchange/flip_files.h"
#include "standins/flip/column_deck.h"
#include "standins/flip/flip_run.h"
#include "standins/flip/shear_column.h"
#include "standins/flip/tests/deck_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_dir.h"

namespace flipstandin {
namespace {

namespace fs = std::filesystem;
using testing::DeckColumn;

const fs::path kInstalled = fs::path(SORVENDA_PROGRAM_DIR) / "FLIP解析";

double col(const std::string& line, size_t a, size_t b) {
    return common::leadingNumber(columns(line, a, b));
}

std::vector<double> wave(int n, double dt) {
    std::vector<double> w(n);
    for (int i = 0; i < n; ++i)
        w[i] = std::sin(2 * std::numbers::pi * 2.0 * i * dt) * std::exp(-0.5 * i * dt) +
               0.3 * std::sin(2 * std::numbers::pi * 7.0 * i * dt);
    return w;
}

struct TextBlock {
    int count = 0, type = 0, point = 0;
    std::string title;
    std::vector<std::pair<double, double>> rows;
};

// ff.24: header (count 1-5, type 17-21, point 34-38), title, rows of two numbers.
std::vector<TextBlock> readTextHistory(const std::vector<std::string>& lines) {
    std::vector<TextBlock> blocks;
    for (size_t i = 0; i < lines.size();) {
        TextBlock b;
        b.count = static_cast<int>(col(lines[i], 1, 5));
        b.type = static_cast<int>(col(lines[i], 17, 21));
        b.point = static_cast<int>(col(lines[i], 34, 38));
        b.title = lines.at(i + 1);
        for (int r = 0; r < b.count; ++r) {
            common::ListReader items(lines.at(i + 2 + r));
            const double t = items.real().value();
            b.rows.emplace_back(t, items.real().value());
        }
        i += 2 + b.count;
        blocks.push_back(b);
    }
    return blocks;
}

struct BinaryBlock {
    int count = 0, type = 0, point = 0;
    std::string title;
    std::vector<size_t> recordPairs;  // pairs in each data record
    std::vector<std::pair<double, double>> rows;
};

// ff.21: records framed by their length; a header of 60 bytes, then n div 64 + 1 data records.
std::vector<BinaryBlock> readBinaryHistory(const std::string& bytes) {
    size_t pos = 0;
    auto record = [&]() {
        std::int32_t before = 0, after = 0;
        std::memcpy(&before, bytes.data() + pos, 4);
        EXPECT_LE(pos + 8 + before, bytes.size());
        std::string data = bytes.substr(pos + 4, before);
        std::memcpy(&after, bytes.data() + pos + 4 + before, 4);
        EXPECT_EQ(before, after);
        pos += 8 + before;
        return data;
    };
    std::vector<BinaryBlock> blocks;
    while (pos < bytes.size()) {
        const std::string h = record();
        EXPECT_EQ(h.size(), 60u);
        BinaryBlock b;
        std::memcpy(&b.count, h.data() + 4, 4);
        std::memcpy(&b.type, h.data() + 16, 4);
        std::memcpy(&b.point, h.data() + 20, 4);
        b.title = h.substr(24, 36);
        for (int r = 0; r <= b.count / 64; ++r) {
            const std::string d = record();
            b.recordPairs.push_back(d.size() / 16);
            for (size_t p = 0; p + 16 <= d.size(); p += 16) {
                double t = 0, v = 0;
                std::memcpy(&t, d.data() + p, 8);
                std::memcpy(&v, d.data() + p + 8, 8);
                b.rows.emplace_back(t, v);
            }
        }
        blocks.push_back(b);
    }
    return blocks;
}

// ff.32 ... ff.35: count in columns 1-5 of line 1, then that many rows.
std::vector<std::string> countedRows(const std::vector<std::string>& lines) {
    const int count = static_cast<int>(col(lines.at(0), 1, 5));
    EXPECT_GE(static_cast<int>(lines.size()), count + 1);
    return {lines.begin() + 1, lines.begin() + 1 + count};
}

class FlipStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = m_temp / "FLIP解析";
        fs::create_directories(m_dir);
        for (const char* f : {"flip_standin.exe", "ff_cal_32bit.bat", "ff_cal_64bit.bat"})
            fs::copy_file(kInstalled / f, m_dir / f);
    }
    void TearDown() override {
        if (HasFailure()) m_temp.keep();
    }
    void write(const std::string& name, const std::string& bytes) {
        testsupport::writeBytes(m_dir / name, bytes);
    }
    bool exists(const std::string& name) { return fs::exists(m_dir / name); }
    std::string read(const std::string& name) { return testsupport::readBytes(m_dir / name); }
    std::vector<std::string> lines(const std::string& name) {
        return common::splitLines(read(name));
    }
    // As the navigator starts it: the batch file with the program's name, from elsewhere.
    int run(const char* batch = "ff_cal_64bit.bat") {
        const std::string cmd = "cd / && '" + (m_dir / batch).string() + "' flip_standin.exe > '" +
                                (m_temp / "console.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        m_console = testsupport::readBytes(m_temp / "console.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void writeInputs(const DeckColumn& deck, const std::vector<double>& samples) {
        write("FLIP_CAL.dat", testing::deckText(deck));
        write("WAVEFILE.txt", deck.longForm ? testing::longFormWave(samples)
                                            : testing::shortFormWave(samples, deck.dt, 123.0));
    }

    testsupport::TempDir m_temp{"flip_standin_test"};
    fs::path m_dir;
    std::string m_console;
};

TEST_F(FlipStandIn, IsInstalledInTheFlipWorkFolderWithItsBatchFiles) {
    for (const char* f : {"flip_standin.exe", "ff_cal_32bit.bat", "ff_cal_64bit.bat"}) {
        struct stat st {};
        ASSERT_EQ(::stat((kInstalled / f).c_str(), &st), 0) << f;
        EXPECT_TRUE(st.st_mode & S_IXUSR) << f;
    }
}

TEST_F(FlipStandIn, LongFormWritesTheTimeHistoryAndMaximaOfTheColumn) {
    DeckColumn deck;
    deck.outputNode = 8;  // on the right-hand side: the second level from the top
    const std::vector<double> samples = wave(deck.count, deck.dt);
    writeInputs(deck, samples);
    ASSERT_EQ(run(), 0) << m_console;
    EXPECT_NE(m_console.find("FLIP stand-in (linear shear column)"), std::string::npos);
    EXPECT_FALSE(exists("ff.21"));

    // ff.24: one block of type 1, one row a sample from t = 0, the output node's acceleration.
    const auto blocks = readTextHistory(lines("ff.24"));
    ASSERT_EQ(blocks.size(), 1u);
    const TextBlock& b = blocks[0];
    EXPECT_EQ(b.count, deck.count);
    EXPECT_EQ(b.type, 1);
    EXPECT_EQ(b.point, 8);
    EXPECT_EQ(b.title, "FLIP stand-in (linear shear column) ");
    EXPECT_EQ(lines("ff.24")[0], "  200, TYPE NO.=    1, POINT NO.=    8");

    // The same column computed here: the file holds this response, to its five digits.
    ColumnModel model;
    model.rows = {
        {1.8, 40000, 1}, {1.8, 40000, 1}, {2.0, 90000, 2}, {2.0, 90000, 2}, {2.0, 90000, 2}};
    model.baseDensity = deck.baseDensity;
    model.baseVs = deck.baseVs;
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    std::vector<double> scaled;  // the file holds s / |peak| to five decimals
    for (double s : samples) scaled.push_back(std::round(s / peak * 1e5) / 1e5 * deck.accMax);
    const ColumnResponse r = simulateColumn(model, scaled, deck.dt, 1, false);
    for (int i = 0; i < deck.count; ++i) {
        EXPECT_NEAR(b.rows[i].first, i * deck.dt, 1e-4 * std::max(1.0, i * deck.dt));
        EXPECT_NEAR(b.rows[i].second, r.outputAcc[i], 1e-4 * std::fabs(r.outputAcc[i]) + 1e-12);
    }
    EXPECT_EQ(b.rows[0].second, 0.0);

    // ff.34: every node, both sides of a level alike; the first half are the levels.
    const auto acc = countedRows(lines("ff.34"));
    const int levels = testing::levelCount(deck);
    ASSERT_EQ(static_cast<int>(acc.size()), 2 * levels);
    for (int k = 0; k < levels; ++k) {
        EXPECT_EQ(col(acc[k], 1, 5), k + 1);
        EXPECT_NEAR(col(acc[k], 6, 15), r.maxAbsAcc[k], 1e-3 * r.maxAbsAcc[k]);
        EXPECT_EQ(acc[k].substr(5, 10), acc[k + levels].substr(5, 10));
    }
    // ff.32 and ff.33: measured from the base level, which therefore reads 0.
    for (const char* f : {"ff.32", "ff.33"}) {
        const auto rows = countedRows(lines(f));
        ASSERT_EQ(static_cast<int>(rows.size()), 2 * levels) << f;
        EXPECT_GT(col(rows[0], 6, 15), 0.0) << f;
        EXPECT_EQ(col(rows[levels - 1], 6, 15), 0.0) << f;
    }
    EXPECT_NEAR(col(countedRows(lines("ff.32"))[0], 6, 15), r.maxRelDisp[0],
                1e-3 * r.maxRelDisp[0]);
    // ff.35: one row an element, the shear strain in columns 26-35.
    const auto strain = countedRows(lines("ff.35"));
    ASSERT_EQ(strain.size(), 5u);
    for (size_t j = 0; j < 5; ++j)
        EXPECT_NEAR(col(strain[j], 26, 35), r.maxStrain[j], 1e-3 * r.maxStrain[j]);
    // ff.36 without an STRS card: no history, the maxima block first.
    const auto stress = lines("ff.36");
    EXPECT_EQ(stress[0].find(", STRESS & FORCE"), std::string::npos);
    EXPECT_NE(stress[0].find("ABS.MAX STRESS & FORCE"), std::string::npos);
    EXPECT_EQ(col(stress[0], 1, 5), 5);
    EXPECT_NEAR(col(stress[5], 36, 45), r.maxStress[4], 1e-3 * r.maxStress[4]);
}

TEST_F(FlipStandIn, StrsCardAddsOneStressBlockEveryStep) {
    DeckColumn deck;
    deck.count = 130;
    deck.stressCard = true;
    writeInputs(deck, wave(deck.count, deck.dt));
    ASSERT_EQ(run(), 0) << m_console;
    const auto l = lines("ff.36");
    size_t i = 0;
    int blocks = 0;
    double peak = 0;
    while (l.at(i).find(", STRESS & FORCE") != std::string::npos) {
        const int c = static_cast<int>(col(l[i], 1, 5));
        ASSERT_EQ(c, 5);
        peak = std::max(peak, std::fabs(col(l[i + 5], 36, 45)));
        i += 1 + c;
        ++blocks;
    }
    EXPECT_EQ(blocks, deck.count);
    ASSERT_NE(l[i].find("ABS.MAX STRESS & FORCE"), std::string::npos);
    EXPECT_NEAR(col(l[i + 5], 36, 45), peak, 1e-3 * peak);
    EXPECT_EQ(l.size(), i + 6);
}

TEST_F(FlipStandIn, ShortFormWritesRecordsAndRescalesToAccMax) {
    DeckColumn deck;
    deck.count = 128;  // a multiple of 64
    const std::vector<double> samples = wave(deck.count, deck.dt);
    writeInputs(deck, samples);
    ASSERT_EQ(run("ff_cal_32bit.bat"), 0) << m_console;
    const auto longForm = readTextHistory(lines("ff.24"));
    fs::remove(m_dir / "ff.24");

    deck.longForm = false;
    writeInputs(deck, samples);  // line 1 gives n and dt; samples x 123 in the file
    ASSERT_EQ(run("ff_cal_32bit.bat"), 0) << m_console;
    EXPECT_FALSE(exists("ff.24"));
    const auto blocks = readBinaryHistory(read("ff.21"));
    ASSERT_EQ(blocks.size(), 1u);
    const BinaryBlock& b = blocks[0];
    EXPECT_EQ(b.count, 128);
    EXPECT_EQ(b.type, 1);
    EXPECT_EQ(b.point, 1);
    EXPECT_EQ(b.title, "FLIP stand-in (linear shear column) ");
    EXPECT_EQ(b.recordPairs, (std::vector<size_t>{64, 64, 0}));
    ASSERT_EQ(b.rows.size(), 128u);
    // Rescaled to the ACCMAX peak, the wave gives the response of the long form (whose
    // samples carry five decimals of the peak, its rows five digits).
    double peak = 0;
    for (const auto& row : longForm[0].rows) peak = std::max(peak, std::fabs(row.second));
    for (size_t i = 0; i < 128; ++i) {
        EXPECT_DOUBLE_EQ(b.rows[i].first, i * deck.dt);
        EXPECT_NEAR(b.rows[i].second, longForm[0].rows[i].second, 1e-4 * peak);
    }

    writeInputs(deck, wave(100, deck.dt));
    ASSERT_EQ(run(), 0) << m_console;
    EXPECT_EQ(readBinaryHistory(read("ff.21"))[0].recordPairs, (std::vector<size_t>{64, 36}));
}

TEST_F(FlipStandIn, LogHoldsTheNodeBlockThatTheResultImportReads) {
    DeckColumn deck;
    deck.top = 2.5;
    writeInputs(deck, wave(deck.count, deck.dt));
    ASSERT_EQ(run(), 0) << m_console;
    const auto l = lines("ff.10");
    size_t i = 0;
    while (i < l.size() && l[i].substr(0, 4) != "COOR") ++i;
    ASSERT_LT(i, l.size());
    std::vector<std::array<double, 3>> nodes;
    for (++i; i < l.size() && columns(l[i], 1, 5) != "     "; ++i)
        nodes.push_back({col(l[i], 1, 5), col(l[i], 11, 20), col(l[i], 21, 30)});
    ASSERT_LT(i, l.size());
    ASSERT_EQ(nodes.size(), 12u);
    EXPECT_EQ(nodes[0], (std::array<double, 3>{1, 0, 2.5}));
    EXPECT_EQ(nodes[11], (std::array<double, 3>{12, 1, -5.5}));
    EXPECT_NE(read("ff.10").find("FLIP stand-in (linear shear column)"), std::string::npos);
    EXPECT_NE(read("ff.10").find("NORMAL END"), std::string::npos);
}

struct BadInput {
    const char* name;
    std::string deck;
    std::string wave;
    const char* reason;
};

TEST_F(FlipStandIn, BadInputIsRefusedWithItsReasonInTheLog) {
    DeckColumn good;
    const std::string deck = testing::deckText(good);
    const std::string waveText = testing::longFormWave(wave(good.count, good.dt));
    DeckColumn noCard = good;
    noCard.withWaveCard = false;
    DeckColumn shortForm = good;
    shortForm.longForm = false;
    DeckColumn outside = good;
    outside.outputNode = 99;
    DeckColumn zeroModulus = good;
    zeroModulus.layers[1].gma = 0;
    std::string nanWave = waveText;
    nanWave.replace(nanWave.find("\r\n") + 2, 8, "     nan");
    std::string hugeWave = waveText;
    hugeWave.replace(0, 8, "  1e999 ");
    const std::string shortText = testing::shortFormWave(wave(good.count, good.dt), 0.01, 100.0);
    std::string shortMissing = shortText.substr(0, shortText.size() - 16);
    const std::vector<BadInput> cases = {
        {"missing wave card", testing::deckText(noCard), waveText,
         "FLIP_CAL.dat：「#---ACCMAX」カード（入力地震波の条件）がありません。"},
        {"long form one sample short", deck, waveText.substr(waveText.find("\r\n") + 2),
         "WAVEFILE.txt（200行目）：データが 199 個あり、「#---ACCMAX」カードのデータ数 200 と"},
        {"short form one sample short", testing::deckText(shortForm), shortMissing,
         "データが 199 個あり、1 行目のデータ数 200 と合いません。"},
        {"short form all zero", testing::deckText(shortForm),
         testing::shortFormWave(std::vector<double>(good.count, 0.0), 0.01, 1.0),
         "データがすべて 0 です"},
        {"not a number", deck, nanWave, "「nan」は有限の数値ではありません。"},
        {"overflow", deck, hugeWave, "「1e999」は有限の数値ではありません。"},
        {"output node not in the deck", testing::deckText(outside), waveText,
         "出力節点 99 が節点にありません。"},
        {"zero modulus", testing::deckText(zeroModulus), waveText,
         "Gma は正の値でなければなりません。"},
        {"no deck", "", waveText, "FLIP_CAL.dat を読み込めません。"},
        {"no wave", deck, "", "WAVEFILE.txt を読み込めません。"},
    };
    for (const BadInput& c : cases) {
        for (const char* f : {"FLIP_CAL.dat", "WAVEFILE.txt", "ff.10", "ff.24", "ff.34"})
            fs::remove(m_dir / f);
        if (!c.deck.empty()) write("FLIP_CAL.dat", c.deck);
        if (!c.wave.empty()) write("WAVEFILE.txt", c.wave);
        EXPECT_NE(run(), 0) << c.name;
        EXPECT_NE(m_console.find(c.reason), std::string::npos) << c.name << ": " << m_console;
        // The reason as the navigator reads it from the log for its message.
        const std::string reason = flip::runFailureReason(m_temp.path());
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_FALSE(exists("ff.24")) << c.name;
        EXPECT_FALSE(exists("ff.34")) << c.name;
    }
}

// A result file the disk does not take (full): the run ends with its own exit code, leaves
// none of its results, and its log tells the navigator the file and the cause in the user's
// language.
TEST_F(FlipStandIn, AResultFileTheDiskDoesNotTakeIsNamedWithTheCause) {
    DeckColumn deck;
    writeInputs(deck, wave(deck.count, deck.dt));
    std::string failing;
    const testsupport::FullDisk disk(
        [&failing](const std::string& name) { return name == failing; });
    for (const char* file : {"ff.24", "ff.34", "ff.36"}) {
        SCOPED_TRACE(file);
        failing = file;
        std::ostringstream console, errors;
        EXPECT_EQ(runFlipStandIn(m_dir, console, errors), kExitWriteFailed);
        const std::string reason =
            failing + " を書き込めません。\nディスクの空き容量が足りません。";
        EXPECT_EQ(flip::runFailureReason(m_temp.path()), reason);
        EXPECT_NE(errors.str().find(reason), std::string::npos) << errors.str();
        for (const char* result : {"ff.24", "ff.32", "ff.33", "ff.34", "ff.35", "ff.36"})
            EXPECT_FALSE(exists(result)) << result;
    }
}

}  // namespace
}  // namespace flipstandin

namespace flipstandin {
namespace {

// The sample deck of the program folder's "data" with the sample wave of "WAVE_DATA": the
// deck's wave card agrees with the wave (count, time step, peak), and the pair runs.
TEST_F(FlipStandIn, SampleDeckRunsWithTheSampleWave) {
    const fs::path assets = fs::path(SORVENDA_SOURCE_DIR) / "assets" / "program";
    const std::string deck = testsupport::readBytes(assets / "data" / "FLIP_SAMPLE.dat");
    const std::string waveFile = testsupport::readBytes(assets / "WAVE_DATA" / "FLIP_SAMPLE.txt");
    common::ListReader items(waveFile);
    const long long n = items.integer().value();
    const double dt = items.real().value();
    std::vector<double> samples;
    while (auto v = items.real()) samples.push_back(*v);
    ASSERT_EQ(static_cast<long long>(samples.size()), n);
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));

    auto parsed = readColumnDeck(common::splitLines(deck));
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_TRUE(parsed->wave.longForm);
    EXPECT_EQ(parsed->wave.count, n);
    EXPECT_EQ(parsed->wave.dt, dt);
    EXPECT_EQ(parsed->wave.accMax * 100, peak);  // the input-wave dialog compares exactly
    EXPECT_EQ(parsed->outputNode, 1);
    EXPECT_EQ(parsed->rows.size(), 14u);

    write("FLIP_CAL.dat", deck);
    write("WAVEFILE.txt", testing::longFormWave(samples));
    ASSERT_EQ(run(), 0) << m_console;
    const auto blocks = readTextHistory(lines("ff.24"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].count, n);
    double surface = 0;
    for (const auto& row : blocks[0].rows) surface = std::max(surface, std::fabs(row.second));
    EXPECT_GT(surface, 1.0);  // amplified from 2.5 m/s2, not a copy of the input
    EXPECT_NE(surface, 2.5);
}

}  // namespace
}  // namespace flipstandin
