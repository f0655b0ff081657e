#include "main/waves/smac_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "common/cp932.h"
#include "common/listline.h"
#include "engines/response/exchange/files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Keeps its own copy of the temporary path, so a test may delete and recreate the folder and go on
// using m_dir.
class SmacFilterTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = m_temp.path(); }

    // Both files are well formed and hold three samples, the length used in the failure cases, so
    // a step that read them by mistake would appear to succeed.
    void putStaleResults() {
        std::ofstream(m_dir / dravolt::kWaveFile) << "3,0.01,9\r\n1\r\n2\r\n3\r\n";
        std::ofstream(m_dir / merenix::kSmacOut) << "0,1,0\r\n0,2,0\r\n0,3,0\r\n";
    }
    // A missing file gives an empty string, so comparing it with expected text fails the test
    // without a separate existence check.
    std::string file(const char* name) { return common::readFileBytes(m_dir / name).value_or(""); }

    testsupport::TempDir m_temp{"waves_smac"};
    fs::path m_dir;
};

// A stand-in calculator: halves the samples of wave_in into SMAC_OUT.
std::optional<int> halvingCalculator(const fs::path& dir) {
    auto lines =
        common::splitLines(common::readFileBytes(dir / merenix::kSmacWaveFile).value_or(""));
    std::string out;
    for (size_t i = 1; i < lines.size(); ++i)
        out += "0.5," + common::formatGeneral(common::leadingNumber(lines[i]) * 0.5) + ",0\r\n";
    out += "9,9,9\r\n";  // padding rows beyond the record are not read
    std::ofstream(dir / merenix::kSmacOut, std::ios::binary) << out;
    return 0;
}

TEST_F(SmacFilterTest, FilteredRecordBecomesEngineWaveWithItsOwnPeak) {
    std::vector<double> acc{10, -150, 20, -25};
    waves::FilterInput in{0.01, acc, true, 300, -150};
    auto outcome = waves::runSmacFilter(m_dir, in, [&] { return halvingCalculator(m_dir); });
    ASSERT_TRUE(outcome.ok) << outcome.detail;
    // The calculator was given the wave scaled to the target with its sign.
    EXPECT_EQ(file(merenix::kSmacWaveFile),
              " 4             .01 \r\n20.00000000\r\n-300.00000000\r\n40.00000000\r\n"
              "-50.00000000\r\n");
    EXPECT_EQ(file(merenix::kSettingsFile), "0.01\r\n99\r\n");
    EXPECT_EQ(file(dravolt::kWaveFile),
              "4,0.01,1.5\r\n10.0000000000\r\n-150.0000000000\r\n20.0000000000\r\n"
              "-25.0000000000\r\n");
    EXPECT_DOUBLE_EQ(outcome.filteredPeak, -150);
}

TEST_F(SmacFilterTest, PeakAtLastNegativeSample) {
    std::vector<double> acc{1, -2, 3, -25};
    waves::FilterInput in{0.02, acc, false, 0, -25};
    auto outcome = waves::runSmacFilter(m_dir, in, [&] { return halvingCalculator(m_dir); });
    ASSERT_TRUE(outcome.ok);
    // The largest sample is the last and negative: -25 is halved to -12.5, and the header gets
    // 12.5 * 0.01 = 0.125 without the sign. A search that skipped the last sample or ignored
    // negative ones would give another number.
    EXPECT_EQ(common::splitLines(file(dravolt::kWaveFile))[0], "4,0.02,0.125");
}

TEST_F(SmacFilterTest, FailuresLeaveNoStaleResultBehind) {
    std::vector<double> acc{1, 2, 3};
    std::vector<double> none;
    // writesResult is separate from exitCode, so that a complete result with a bad exit code is
    // also tried; it must still be a failure.
    struct Case {
        const char* name;
        waves::FilterInput input;
        std::optional<int> exitCode;
        bool writesResult;
        bool calculatorRuns;
    } cases[] = {
        {"abnormal end", {0.01, acc, false, 0, 3}, 1, true, true},
        {"cannot start", {0.01, acc, false, 0, 3}, std::nullopt, false, true},
        {"no result", {0.01, acc, false, 0, 3}, 0, false, true},
        {"step too small", {0.00005, acc, false, 0, 3}, 0, true, false},
        {"no samples", {0.01, none, false, 0, 0}, 0, true, false},
        {"zero peak scaled", {0.01, acc, true, 300, 0}, 0, true, false},
    };
    for (const auto& c : cases) {
        // Planted again for each case, since the run before has removed them.
        putStaleResults();
        bool ran = false;
        auto outcome = waves::runSmacFilter(m_dir, c.input, [&]() -> std::optional<int> {
            ran = true;
            if (c.writesResult) halvingCalculator(m_dir);
            return c.exitCode;
        });
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_FALSE(outcome.detail.empty()) << c.name;
        EXPECT_EQ(ran, c.calculatorRuns) << c.name;
        EXPECT_FALSE(fs::exists(m_dir / dravolt::kWaveFile)) << c.name;
        // When the calculator runs it may write a new SMAC_OUT, so its absence is checked just for
        // the cases refused before the start.
        if (!c.calculatorRuns) {
            EXPECT_FALSE(fs::exists(m_dir / merenix::kSmacOut)) << c.name;
        }
    }
}

// A wave the step refuses still leaves the calculator's two files as far as they were
// written: both in full for a time step that is too small, wave_in's count line alone when
// the wave has no samples or cannot be scaled.
TEST_F(SmacFilterTest, RefusedWaveStillWritesTheCalculatorFiles) {
    std::vector<double> acc{1, -2, 3};
    std::vector<double> none;
    struct Case {
        const char* name;
        waves::FilterInput input;
        std::string waveIn;
    } cases[] = {
        {"step too small",
         {0.00005, acc, false, 0, 3},
         merenix::smacWaveText(acc.size(), acc, 0.00005)},
        {"no samples", {0.01, none, false, 0, 0}, " 0             .01 \r\n"},
        {"zero peak scaled", {0.01, acc, true, 300, 0}, " 3             .01 \r\n"},
    };
    for (const auto& c : cases) {
        // The folder is emptied for each case, so the files found afterwards come from this run
        // and not from the one before.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // The runner would report success, so the failure has to come from the step's own checks.
        auto outcome = waves::runSmacFilter(m_dir, c.input, [] { return std::optional<int>(0); });
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_EQ(file(merenix::kSettingsFile), merenix::smacSettingsText(c.input.dt)) << c.name;
        EXPECT_EQ(file(merenix::kSmacWaveFile), c.waveIn) << c.name;
    }
}

TEST_F(SmacFilterTest, ShortResultIsAFailure) {
    std::vector<double> acc{1, 2, 3};
    auto outcome = waves::runSmacFilter(m_dir, {0.01, acc, false, 0, 3}, [&] {
        // Two rows for a wave of three samples, with exit code 0: the row count alone has to
        // reveal the failure.
        std::ofstream(m_dir / "smac_out") << "0,1,0\r\n0,2,0\r\n";
        return std::optional<int>(0);
    });
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(fs::exists(m_dir / dravolt::kWaveFile));
}

// The filter-only correction computed directly: a gain of 1 / (1 - x^2 + 2ix), x = f / 7.14,
// on the lines 0 .. N/2 of the record padded to the next power of two above its length, the
// upper half the conjugate mirror of the lower.
std::vector<double> expectedSmac(const std::vector<double>& x, double dt) {
    // The length ends strictly above the record's: 1000 samples give 1024, but 8 give 16, not 8.
    size_t n = 1;
    while (n <= x.size()) n *= 2;
    std::vector<std::complex<double>> spectrum(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> s;
        for (size_t j = 0; j < x.size(); ++j)
            s += x[j] * std::polar(1.0, -2 * std::numbers::pi * double(k * j % n) / double(n));
        // The division by n is done here, so the inverse sum below needs no factor.
        spectrum[k] = s / double(n);
    }
    for (size_t l = 0; l <= n / 2; ++l) {
        // Line l stands for l / (n * dt) Hz; with n = 1024 and dt = 0.01 the lines are 0.09765625
        // Hz apart.
        double r = (double(l) / (double(n) * dt)) / 7.14;
        // The divisor has magnitude 1 + r^2. At 1 Hz r is 0.14 and about 98 of 100 remains; at 20
        // Hz r is 2.8 and 50 falls to about 5.6.
        spectrum[l] /= std::complex<double>(1 - r * r, 2 * r);
    }
    for (size_t m = n / 2 + 1; m < n; ++m) spectrum[m] = std::conj(spectrum[n - m]);
    std::vector<double> out(x.size());
    for (size_t j = 0; j < x.size(); ++j) {
        std::complex<double> s;
        for (size_t k = 0; k < n; ++k)
            s +=
                spectrum[k] * std::polar(1.0, 2 * std::numbers::pi * double(k * j % n) / double(n));
        // The gain makes line n/2 complex, and having no mirror partner it can leave an imaginary
        // part in the sum, which is dropped.
        out[j] = s.real();
    }
    return out;
}

TEST_F(SmacFilterTest, RealCalculatorWritesTheEngineWave) {
    fs::path exe = fs::path(SORVENDA_PROGRAM_DIR) / "Merenix";
    ASSERT_TRUE(fs::exists(exe));
    // The calculator works in the folder of its own executable.
    fs::copy_file(exe, m_dir / "Merenix");
    putStaleResults();

    const double dt = 0.01;
    std::vector<double> acc(1000);
    // One sine lies well below 7.14 Hz and the other well above, so the record shows both the part
    // that passes and the part that is damped.
    for (size_t i = 0; i < acc.size(); ++i) {
        double t = double(i) * dt;
        acc[i] =
            100 * std::sin(2 * std::numbers::pi * t) + 50 * std::sin(2 * std::numbers::pi * 20 * t);
    }
    // Magnitudes are compared but the element itself is returned, so the peak keeps its sign as
    // FilterInput expects.
    auto peak = std::max_element(acc.begin(), acc.end(),
                                 [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    waves::FilterInput in{dt, acc, false, 0, *peak};
    auto outcome = waves::runSmacFilter(m_dir, in, [&]() -> std::optional<int> {
        std::string cmd = "cd '" + m_dir.string() + "' && ./Merenix > merenix.log 2>&1";
        int status = std::system(cmd.c_str());
        // A process that did not exit normally has no exit code, so it is reported like one that
        // could not be started.
        return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    });
    ASSERT_TRUE(outcome.ok) << outcome.detail;

    // The engine reads: n, dt and the peak in m/s2 as list items, then n samples.
    auto lines = common::splitLines(file(dravolt::kWaveFile));
    ASSERT_EQ(lines.size(), acc.size() + 1);
    common::ListReader head(lines[0]);
    EXPECT_EQ(head.integer(), 1000);
    EXPECT_EQ(head.real(), 0.01);
    // A peak that cannot be read becomes -1, which fails the comparison below because the true
    // value is never negative.
    double enginePeak = head.real().value_or(-1);
    EXPECT_TRUE(head.atEnd());
    EXPECT_NEAR(enginePeak, std::fabs(outcome.filteredPeak) * 0.01, 1e-12);

    // Exactly ten decimals and at least one digit before the point, with no exponent.
    std::regex sampleForm(R"(-?\d{1,}\.\d{10})");
    auto expected = expectedSmac(acc, dt);
    double largest = 0;
    for (size_t i = 0; i < acc.size(); ++i) {
        ASSERT_TRUE(std::regex_match(lines[i + 1], sampleForm)) << lines[i + 1];
        EXPECT_NEAR(common::leadingNumber(lines[i + 1]), expected[i], 1e-6) << i;
        largest = std::max(largest, std::fabs(expected[i]));
    }
    // A hundredth of the sample tolerance, as the peak is a hundredth of the largest sample.
    EXPECT_NEAR(enginePeak, largest * 0.01, 1e-8);
    // The 20 Hz part is damped to about a ninth, the 1 Hz part passes.
    EXPECT_GT(largest, 95);
    EXPECT_LT(largest, 110);
}

}  // namespace
