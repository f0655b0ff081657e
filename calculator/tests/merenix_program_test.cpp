// Runs the built Merenix on small fixtures, started in a folder of its own as the main program
// starts it in the program folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, as gtest builds a new fixture object per test. A
// test writes its inputs, calls run() and then looks at the exit code, m_console and the files
// left in the folder.
class MerenixProgram : public testing::Test {
protected:
    void SetUp() override { m_dir = m_temp.path(); }
    void TearDown() override {
        // After a failure the folder is asked to stay, so that the inputs and results can be
        // looked at.
        if (HasFailure()) m_temp.keep();
    }

    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps the CR LF of the fixtures as written, and the temporary stream closes
        // the file at the end of the statement, before run() can start the program.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        // A file that cannot be read yields a marker text, so the comparison in the test fails
        // with a readable message.
        return common::readFileBytes(m_dir / name).value_or("<missing>");
    }
    bool exists(const std::string& name) { return fs::exists(m_dir / name); }
    std::vector<std::string> lines(const std::string& name) {
        // The result files are in code page 932; converting them lets their Japanese labels be
        // compared with the UTF-8 literals below.
        return common::splitLines(common::cp932ToUtf8(read(name)));
    }
    int run() {
        // The cd happens in the shell that std::system starts, so the working directory of the
        // test process stays as it is. The single quotes keep blanks in either path together, and
        // 2>&1 puts both output streams into m_console.
        const std::string cmd = "cd '" + m_dir.string() + "' && '" +
                                (fs::path(SORVENDA_PROGRAM_DIR) / "Merenix").string() +
                                "' > console.txt 2>&1";
        const int status = std::system(cmd.c_str());
        m_console = read("console.txt");
        // The shell creates console.txt in the same folder, so it has to go before results() lists
        // what the run has written.
        fs::remove(m_dir / "console.txt");
        return WEXITSTATUS(status);
    }
    // Every result file written by the run (inputs left out).
    std::vector<std::string> results() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) {
            const std::string n = e.path().filename().string();
            // Inputs are recognised by their exact spelling. A directory counts as a result like a
            // file does, which the test with a blocked sek_kh.dat relies on.
            if (n != merenix::kSettingsFile && n != "wave_ans" && n != merenix::kSmacWaveFile)
                names.push_back(n);
        }
        // Directory order is unspecified; sorting lets the tests compare with a fixed list, which
        // they must give in byte order.
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir m_temp{"merenix"};
    fs::path m_dir;
    std::string m_console;
};

// A white record that any helper can rebuild: integers from -180 to 220.
std::string noiseWave(int n = 1000) {
    std::ostringstream s;
    // The first line carries the sample count and the time step; the program rejects a file whose
    // first line does not start with a count.
    s << " " << n << "           .01 \r\n";
    unsigned long long x = 12345;
    for (int i = 0; i < n; ++i) {
        // A linear congruential generator modulo 2^31 with a fixed seed gives the same record on
        // each run. The first step gives x = 1406932606; shifted by 16 bits that is 21468, modulo
        // 401 it is 215, and less 180 the first sample is 35. The reference values further down
        // hold for this sequence alone, so a change here invalidates them.
        x = (x * 1103515245ULL + 12345ULL) % 2147483648ULL;
        s << " " << static_cast<long long>((x >> 16) % 401) - 180 << " \r\n";
    }
    return s.str();
}

std::string ksq(std::initializer_list<const char*> items) {
    std::string s;
    for (const char* i : items) s += std::string(i) + "\r\n";
    return s;
}

// strtod stops at the first character that does not belong to the number, so this reads the first
// column of a CSV row or the value in front of a label.
double leading(const std::string& line) { return std::strtod(line.c_str(), nullptr); }

TEST_F(MerenixProgram, SpectrumOnlyWritesThreeFiles) {
    write(merenix::kSettingsFile, ksq({"0.01", "-1"}));
    write("wave_ans", noiseWave());
    ASSERT_EQ(run(), 0) << m_console;
    EXPECT_EQ(results(), (std::vector<std::string>{merenix::kFourierCsv, merenix::kWaveCsv,
                                                   merenix::kSpectrumCsv}));
    const auto fu = lines(merenix::kFourierCsv);
    ASSERT_EQ(fu.size(), 1024u);
    // The first line holds the number of rows that follow, 1023 for a transform length of 1024,
    // and so takes the place of row 0.
    EXPECT_EQ(fu[0], "1023");
    for (size_t i = 1; i < fu.size(); ++i)
        ASSERT_TRUE(fu[i].ends_with(",0.0000000000000000")) << fu[i];
}

TEST_F(MerenixProgram, WaveFilterWritesSmacOutFromWaveIn) {
    write(merenix::kSettingsFile, ksq({"0.01", "99"}));
    write(merenix::kSmacWaveFile, noiseWave());
    // A decoy: if it were read, the record would have one sample of 12345, and both the row count
    // and the first value below would differ.
    write("wave_ans", "1 0.01\r\n12345\r\n");  // must not be read
    ASSERT_EQ(run(), 0) << m_console;
    EXPECT_EQ(results(),
              (std::vector<std::string>{merenix::kSmacOut, merenix::kFourierCsv, merenix::kWaveCsv,
                                        merenix::kSpectrumCsv, merenix::kFilteredSpectrumCsv}));
    const auto wave = lines(merenix::kWaveCsv);
    const auto out = lines(merenix::kSmacOut);
    ASSERT_EQ(out.size(), 1024u);
    // The 35 is the first sample of noiseWave, so the wave table shows the record before the
    // filter.
    EXPECT_EQ(wave[0], "0.0000000000000000,35.0000000000000000,0.0000000000000000");
    // A low-pass filter keeps the level of a slow record: the mean stays.
    double inSum = 0, outSum = 0;
    for (size_t i = 0; i < 1024; ++i) {
        inSum += std::strtod(wave[i].c_str() + wave[i].find(',') + 1, nullptr);
        outSum += std::strtod(out[i].c_str() + out[i].find(',') + 1, nullptr);
    }
    EXPECT_NEAR(outSum, inSum, 1e-6);
}

TEST_F(MerenixProgram, ThousandSamplesGiveFilesOfTheTransformLength) {
    write(merenix::kSettingsFile, ksq({"0.01", "1", "10", "0.5", "0.3", "10", "1"}));
    write("wave_ans", noiseWave());
    ASSERT_EQ(run(), 0) << m_console;
    EXPECT_EQ(results(),
              (std::vector<std::string>{merenix::kFourierCsv, merenix::kFilteredWaveCsv,
                                        merenix::kKhFile, merenix::kWaveCsv, merenix::kSpectrumCsv,
                                        merenix::kFilteredSpectrumCsv}));
    for (const char* name : {merenix::kWaveCsv, merenix::kSpectrumCsv,
                             merenix::kFilteredSpectrumCsv, merenix::kFilteredWaveCsv}) {
        const auto rows = lines(name);
        ASSERT_EQ(rows.size(), 1024u) << name;
        // Rows are 1 / (N x time step) apart, with the padded N: 1024 x 0.01 = 10.24, not the 10
        // of the 1000 samples.
        EXPECT_DOUBLE_EQ(leading(rows[1]), 1 / 10.24) << name;
        EXPECT_DOUBLE_EQ(leading(rows[1023]), 1023 / 10.24) << name;
    }
    const auto fu = lines(merenix::kFourierCsv);
    ASSERT_EQ(fu.size(), 1024u);
    EXPECT_EQ(fu[0], "1023");
    EXPECT_DOUBLE_EQ(leading(fu[1]), 1 / 10.24);
    EXPECT_TRUE(read(merenix::kFilteredWaveCsv).find("\r\n") != std::string::npos);
}

// Reference values from an independent direct-sum evaluation of the same record.
struct CodeCase {
    int code;
    std::vector<const char*> settings;  // after time step and code
    // Compared as printed text, so the three decimals count as well.
    const char* kh;
    std::map<std::string, double> values;  // by label
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << "code " << c.code; }

// The program fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class MerenixCodes : public MerenixProgram, public testing::WithParamInterface<CodeCase> {};

TEST_P(MerenixCodes, SeismicCoefficientMatchesTheReference) {
    const CodeCase& c = GetParam();
    std::string text = ksq({"0.01"}) + std::to_string(c.code) + "\r\n";
    for (const char* s : c.settings) text += std::string(s) + "\r\n";
    write(merenix::kSettingsFile, text);
    write("wave_ans", noiseWave());
    ASSERT_EQ(run(), 0) << m_console;

    const auto kh = lines(merenix::kKhFile);
    // Code 4 has one line more than the other structures, for its second seismic coefficient, and
    // the breakwater one less.
    const size_t expectedLines = c.code == 0 ? 7 : c.code == 4 ? 9 : 8;
    ASSERT_EQ(kh.size(), expectedLines);
    EXPECT_EQ(kh[0], std::string(c.kh) + "               設計震度");
    for (const auto& [label, value] : c.values) {
        // Named again for the lambda: clang 14 does not capture structured bindings.
        const auto it = std::find_if(kh.begin(), kh.end(), [&suffix = label](const std::string& l) {
            return l.ends_with(suffix);
        });
        ASSERT_NE(it, kh.end()) << label;
        // The tolerance is relative above 1 and absolute below it: 1721.439323 may be off by about
        // 3.4E-5, a ratio such as 0.6335677441 by 2E-8.
        EXPECT_NEAR(leading(*it), value, 2e-8 * std::max(1.0, std::fabs(value))) << label;
    }
}

const char* kB = "フィルターの係数b";
const char* kPeak = "フィルター処理後の加速度最大値(絶対値)";
const char* kRss = "フィルター処理後の加速度時刻歴の二乗和平方根";
const char* kP = "低減率";
const char* kReduced = "低減係数で更に補正した地表面最大加速度";

// Code 1 shows the chain: p = 0.36 x ln(606.7314677 / 46.64754709) - 0.29 = 0.63357, and 1.78 x
// 0.63357 x 46.64755 / 980 + 0.04 = 0.0937 prints as 0.094. Some inputs reach a limit of b or rule
// one out. Code 6 sits on its lower limit, 0.35 x 6 - 0.47 = 1.63, while the 2.04 of code 7 lies
// above 0.04 x 30 + 0.44 = 1.64 and so needs the wider limit 0.08 x 30 + 0.44 = 2.84.
INSTANTIATE_TEST_SUITE_P(
    Merenix, MerenixCodes,
    testing::Values(
        CodeCase{0,
                 {"0", "30", "1"},
                 "0.046",
                 {{"最大変形量", 50.15184}, {"設計震度の算定に用いる加速度", 45.31832779}}},
        CodeCase{1,
                 {"10", "0.5", "0.3", "10", "1"},
                 "0.094",
                 {{kB, 0.64}, {kPeak, 46.64754709}, {kRss, 606.7314677}, {kP, 0.6335677441}}},
        CodeCase{2,
                 {"12", "0.6", "0.3", "15", "1"},
                 "0.093",
                 {{kB, 0.9}, {kPeak, 59.94276109}, {kRss, 824.7706701}, {kP, 0.7176003364}}},
        CodeCase{3,
                 {"12", "0.6", "0.3", "15", "1"},
                 "0.102",
                 {{kB, 1.1}, {kPeak, 73.26337467}, {kRss, 1008.053041}, {kP, 0.7127317265}}},
        CodeCase{4,
                 {"8", "0.7", "0.5", "10", "0.64"},
                 "0.052",
                 {{"設計震度(改良工)", 0.034},
                  {kB, 0.76},
                  {kPeak, 55.39396217},
                  {kReduced, 22.46132969}}},
        CodeCase{5,
                 {"10", "0.5", "0.3", "10", "1", "2.0 -0.5 0.5 -0.1 99 5.0",
                  "0.4,-0.3,1.5,-0.6,0.05", "0.05 0.1 0.05 0.9 0.3"},
                 "0.162",
                 {{kB, 1.295833333}, {kPeak, 104.0280738}, {kP, 0.700618851}}},
        CodeCase{6,
                 {"6", "0.5", "0.3", "20", "1", "1", "550"},
                 "0.123",
                 {{kB, 1.63}, {kPeak, 151.9969695}, {kRss, 1721.439323}, {kP, 0.5265516264}}},
        CodeCase{7,
                 {"30", "0.5", "0.3", "10", "1"},
                 "0.211",
                 {{kB, 2.04}, {kPeak, 148.6890563}, {kReduced, 94.20459}}},
        CodeCase{9,
                 {"12", "0.6", "0.3", "15", "1"},
                 "0.101",
                 {{kB, 1.01}, {kPeak, 67.26909856}, {kP, 0.7176003364}}},
        CodeCase{11,
                 {"6", "0.4", "0.3", "10", "1"},
                 "0.100",
                 {{kB, 0.662}, {kPeak, 54.66927105}, {kRss, 658.3227786}}}),
    [](const testing::TestParamInfo<CodeCase>& i) {
        // gtest accepts letters, digits and underscores in a parameter name, and the names must
        // differ, so each code may stand in the table once.
        return "Code" + std::to_string(i.param.code);
    });

TEST_F(MerenixProgram, BreakwaterLinesCarryTheRecordPeaks) {
    write(merenix::kSettingsFile, ksq({"0.01", "0", "0", "30", "1"}));
    write("wave_ans", noiseWave());
    ASSERT_EQ(run(), 0) << m_console;
    const auto kh = lines(merenix::kKhFile);
    ASSERT_EQ(kh.size(), 7u);
    EXPECT_EQ(kh[1],
              "    220.00000000       -180.00000000        220.00000000    "
              "フィルター処理前の加速度の最大値、最小値、絶対値の最大値");
    // The asymmetry is 1 - 180 / 220 = 0.18182, so d = 30 / (0.87 x 0.18182 + 0.44) = 50.15184.
    // From it a = 0.0178 d - 0.0035 = 0.88920 and b = 0.0095 d + 0.8174 = 1.29384, both rounded to
    // five decimals.
    EXPECT_EQ(kh[3],
              "      0.88920000          1.29384000                        "
              "フィルターの係数ａ，ｂ");
}

TEST_F(MerenixProgram, InputFilesAreFoundWhateverTheirCaseAndOldResultsReplaced) {
    write("KSQ_DAT.KSQ", ksq({"0.01", "1", "10", "0.5", "0.3", "10", "1"}));
    write("Wave_Ans", noiseWave());
    write("SEK_KH.DAT", "old");
    ASSERT_EQ(run(), 0) << m_console;
    // The new result goes into the file that exists under the upper-case name. On a file system
    // that tells case apart, a second file in lower case would leave two results side by side.
    EXPECT_FALSE(exists(merenix::kKhFile));
    EXPECT_EQ(common::splitLines(read("SEK_KH.DAT")).size(), 8u);
}

// User coefficients can zero the filter or make the power of D infinite; only found after
// the filtered record is written, and sek_kh.dat must then not appear.
TEST_F(MerenixProgram, UndefinedCoefficientAfterTheFilterWritesNoSeismicCoefficient) {
    // In the first case the four terms of b and its limits are 0, so each line is multiplied by 0;
    // the last coefficient, 5, keeps the divisor of the roll-off above 0. In the second, D = 0 is
    // raised to the power -0.6, which is infinite. Both cases run in the same folder, the second
    // over the tables of the first.
    const std::pair<std::string, const char*> cases[] = {
        {ksq({"0.01", "5", "10", "0.5", "0.3", "10", "1", "0 0 0 0 0 5", "0.4 -0.3 1.5 -0.6 0.05",
              "0 0 0 0 0"}),
         "filtered record is 0 throughout"},
        {ksq({"0.01", "5", "10", "0.5", "0.3", "0", "1", "2 -0.5 0.5 -0.1 0 5",
              "0.4 -0.3 1.5 -0.6 0.05", "0.05 0.1 0.05 0.9 0.3"}),
         "not a finite number"},
    };
    for (const auto& [settings, says] : cases) {
        write(merenix::kSettingsFile, settings);
        write("wave_ans", noiseWave());
        EXPECT_EQ(run(), 3);
        EXPECT_NE(m_console.find(says), std::string::npos) << m_console;
        EXPECT_FALSE(exists(merenix::kKhFile));
        for (const auto& name : results()) {
            const std::string text = read(name);
            EXPECT_EQ(text.find("nan"), std::string::npos) << name;
            EXPECT_EQ(text.find("inf"), std::string::npos) << name;
        }
    }
}

// The tables are written while they are made: a spectrum that overflows is found only once its
// file has been started, and then neither that file nor its staged copy may stay behind, while
// the previous run's file of that name is kept.
TEST_F(MerenixProgram, TableThatOverflowsMidwayLeavesNoFileBehind) {
    write(merenix::kSettingsFile, ksq({"0.01", "-1"}));
    write(merenix::kSpectrumCsv, "previous run\r\n");
    std::string wave = " 3000 .01\r\n";
    // Each sample is finite, so the record passes the input check and wave.csv is complete, padded
    // from 3000 to 4096 rows. Two samples of 1.7E308 already add up to more than a double holds,
    // so the spectrum overflows.
    for (int i = 0; i < 3000; ++i) wave += i < 2000 ? " 1\r\n" : " 1.7e308\r\n";
    write("wave_ans", wave);
    EXPECT_EQ(run(), 3);
    EXPECT_NE(m_console.find("wave_f.csv would hold a value that is not a finite number"),
              std::string::npos)
        << m_console;
    // The full list also shows that no staged copy remains; wave_f.csv is in it as the file of the
    // previous run.
    EXPECT_EQ(results(), (std::vector<std::string>{merenix::kWaveCsv, merenix::kSpectrumCsv}));
    EXPECT_EQ(read(merenix::kSpectrumCsv), "previous run\r\n");
    EXPECT_EQ(lines(merenix::kWaveCsv).size(), 4096u);
}

// A result that cannot be created ends the run at once; what was written before stays.
TEST_F(MerenixProgram, UncreatableResultEndsTheRunWithFailure) {
    write(merenix::kSettingsFile, ksq({"0.01", "1", "10", "0.5", "0.3", "10", "1"}));
    write("wave_ans", noiseWave(10));
    // A directory under the result's name cannot be replaced by a file, which forces the failure
    // without touching permissions, and so works for a privileged user as well.
    fs::create_directory(m_dir / merenix::kFilteredWaveCsv);
    EXPECT_NE(run(), 0);
    EXPECT_NE(m_console.find("cannot write"), std::string::npos) << m_console;
    // Ten samples are padded to 16 rows, so 16 lines mean that this table is complete.
    EXPECT_EQ(lines(merenix::kFilteredSpectrumCsv).size(), 16u);
    EXPECT_FALSE(exists(merenix::kKhFile));
}

// The tables are put in place together at the end of the run: one that cannot be, the last,
// still leaves every table before it complete, and no staged copy behind.
TEST_F(MerenixProgram, LastResultThatCannotBeWrittenLeavesTheTablesBeforeIt) {
    write(merenix::kSettingsFile, ksq({"0.01", "1", "10", "0.5", "0.3", "10", "1"}));
    write("wave_ans", noiseWave(10));
    fs::create_directory(m_dir / merenix::kKhFile);
    EXPECT_EQ(run(), 2);
    EXPECT_NE(m_console.find("cannot write"), std::string::npos) << m_console;
    EXPECT_NE(m_console.find(merenix::kKhFile), std::string::npos) << m_console;
    // sek_kh.dat appears in the list as the directory made above, not as a result.
    EXPECT_EQ(results(),
              (std::vector<std::string>{merenix::kFourierCsv, merenix::kFilteredWaveCsv,
                                        merenix::kKhFile, merenix::kWaveCsv, merenix::kSpectrumCsv,
                                        merenix::kFilteredSpectrumCsv}));
    for (const char* table : {merenix::kWaveCsv, merenix::kSpectrumCsv,
                              merenix::kFilteredSpectrumCsv, merenix::kFilteredWaveCsv})
        EXPECT_EQ(lines(table).size(), 16u) << table;
    EXPECT_EQ(lines(merenix::kFourierCsv).size(), 16u);
}

// One failing run: its inputs, the exit code and a part of the message. An empty settings or wave
// text means that the file is not written at all, and the settings text "empty" stands for a file
// of zero length. The field what also serves as the test name, so it is limited to letters, digits
// and underscores.
struct FailCase {
    const char* what;
    std::string settings;
    std::string wave;
    int exitCode;
    const char* says;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.what; }

class MerenixFailures : public MerenixProgram, public testing::WithParamInterface<FailCase> {};

// Undefined results end the run with a message and a failure code before any file that
// would carry "nan" or "inf" is written.
TEST_P(MerenixFailures, EndsWithMessageAndNoResultFile) {
    const FailCase& c = GetParam();
    if (!c.settings.empty()) write(merenix::kSettingsFile, c.settings == "empty" ? "" : c.settings);
    if (!c.wave.empty()) write("wave_ans", c.wave);
    EXPECT_EQ(run(), c.exitCode);
    EXPECT_TRUE(m_console.starts_with("Merenix: ")) << m_console;
    EXPECT_NE(m_console.find(c.says), std::string::npos) << m_console;
    // results() leaves the inputs out, so an empty list means that the run stopped before it wrote
    // its first table.
    EXPECT_EQ(results(), std::vector<std::string>{});
}

// With n = 0 just the header line remains, which makes the record empty but the file valid.
std::string zeroWave(int n) {
    std::string s = " " + std::to_string(n) + "  .01\r\n";
    for (int i = 0; i < n; ++i) s += " 0 \r\n";
    return s;
}

// Bytes of a damaged file: never a count in line 1.
std::string randomBytes(size_t n) {
    std::string s = "x";
    unsigned long long x = 987654321;
    while (s.size() < n) {
        // Unsigned arithmetic wraps modulo 2^64, and the top byte of the state is taken. The fixed
        // seed makes the bytes the same on each run; they may contain line ends and zero bytes,
        // which std::string and the binary write carry along.
        x = (x * 6364136223846793005ULL + 1442695040888963407ULL);
        s += static_cast<char>(x >> 56);
    }
    return s;
}

// In order: time step, code, wall height, the two periods, allowable deformation and reduction
// coefficient. The breakwater form below has the material flag and the target deformation after
// the code instead.
const std::string kQuay = ksq({"0.01", "1", "10", "0.5", "0.3", "10", "1"});
const std::string kBreakwater = ksq({"0.01", "0", "0", "30", "1"});

// Without a peak to divide by, the wave filter and the spectrum still have an answer.
TEST_F(MerenixProgram, FilterAndSpectrumRunsAcceptARecordOfZeros) {
    write(merenix::kSettingsFile, ksq({"0.01", "99"}));
    write(merenix::kSmacWaveFile, zeroWave(3));
    ASSERT_EQ(run(), 0) << m_console;
    const auto rows = lines(merenix::kSmacOut);
    // Three samples are padded to four rows.
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows)
        EXPECT_TRUE(row.ends_with(",0.0000000000000000,0.0000000000000000")) << row;
    write(merenix::kSettingsFile, ksq({"0.01", "-1"}));
    write("wave_ans", zeroWave(0));
    ASSERT_EQ(run(), 0) << m_console;
    // An empty record has transform length 1, so the count line reads 1 - 1 = 0 and no rows
    // follow.
    EXPECT_EQ(read(merenix::kFourierCsv), "0\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Merenix, MerenixFailures,
    testing::Values(
        FailCase{"ZeroRecordQuay", kQuay, zeroWave(100), 3, "WAVE_ANS is 0 throughout"},
        FailCase{"ZeroRecordBreakwater", kBreakwater, zeroWave(100), 3, "is 0 throughout"},
        FailCase{"TinyRecordBreakwater", kBreakwater, " 2 .01\r\n0.0004\r\n-0.0003\r\n", 3,
                 "rounds to 0.000 gal"},
        FailCase{"EmptyRecordQuay", kQuay, zeroWave(0), 3, "WAVE_ANS holds no samples"},
        FailCase{"EmptyRecordBreakwater", kBreakwater, zeroWave(0), 3, "holds no samples"},
        FailCase{"DeformationZero", ksq({"0.01", "2", "10", "0.5", "0.3", "0", "1"}), noiseWave(),
                 3, "allowable deformation"},
        FailCase{"TimeStepZero", ksq({"0", "-1"}), noiseWave(), 3, "time step"},
        FailCase{"InfiniteSample", kQuay, " 2 .01\r\n1\r\n1e999\r\n", 3, "sample 2"},
        FailCase{"EmptySettings", "empty", noiseWave(), 1, "holds no values"},
        FailCase{"TruncatedSettings", ksq({"0.01", "6", "6", "0.5", "0.3", "20", "1"}), noiseWave(),
                 1, "7 of the 9 values"},
        FailCase{"MissingSettings", "", noiseWave(), 1, "cannot open ksq_dat.ksq"},
        FailCase{"MissingWave", kQuay, "", 1, "cannot open WAVE_ANS"},
        FailCase{"JunkLines", kQuay, "abc\r\ndef\r\nghi\r\njkl\r\n", 1,
                 "WAVE_ANS: line 1 does not start with a sample count"},
        FailCase{"RandomBytes", kQuay, randomBytes(65536), 1, "does not start with a sample count"},
        FailCase{"CountWithFraction", kQuay, " 2.5 .01\r\n1\r\n2\r\n", 1,
                 "does not start with a sample count"},
        FailCase{"NegativeTimeStep", ksq({"-0.01", "1", "10", "0.5", "0.3", "10", "1"}),
                 noiseWave(), 3, "time step in ksq_dat.ksq is negative"},
        FailCase{"HugeTimeStep", ksq({"1e300", "1", "10", "0.5", "0.3", "10", "1"}), noiseWave(), 3,
                 "above 1E+38"},
        FailCase{"CountAboveTheLimit", kQuay, " 1048577 .01\r\n1\r\n", 1,
                 "more than 1048576 samples"},
        FailCase{"LinesAboveTheLimit", kQuay, zeroWave(1048577).replace(1, 7, "10     "), 1,
                 "more than 1048576 samples"}),
    [](const testing::TestParamInfo<FailCase>& i) { return std::string(i.param.what); });

}  // namespace
