#include "main/waves/wave_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace {

using waves::parseWaveText;
using waves::WaveFormat;
using waves::WaveReadError;

// 30 samples: index 10 holds -250 and index 20 holds +250, the rest small.
std::string samplesText(const char* sep) {
    std::string s;
    for (int i = 0; i < 30; ++i) {
        if (i) s += sep;
        s += i == 10 ? "-250.0" : i == 20 ? "250" : std::to_string(i) + ".5";
    }
    return s;
}

TEST(SimpleWaveFile, LayoutOfItemsDoesNotMatter) {
    const std::string layouts[] = {
        "30 0.02 " + samplesText(" ") + "\r\n", "30,0.02\r\n" + samplesText("\r\n") + "\r\n",
        "  30 ,  0.02\n" + samplesText(",") + "\n",
        "30\r\n2E-2\r\n" + samplesText(" , ") + "\r\n99 98 97\r\n",  // extra values ignored
    };
    for (const auto& text : layouts) {
        auto r = parseWaveText(text, WaveFormat::Simple, true);
        ASSERT_TRUE(r.ok()) << text << r.detail;
        ASSERT_EQ(r.wave.acc.size(), 30u);
        EXPECT_DOUBLE_EQ(r.wave.dt, 0.02);
        EXPECT_DOUBLE_EQ(r.wave.acc[0], 0.5);
        EXPECT_DOUBLE_EQ(r.wave.acc[29], 29.5);
        // Equal magnitudes: the earlier sample is the peak, its time (index + 1) x dt.
        EXPECT_DOUBLE_EQ(r.wave.peak, -250.0);
        EXPECT_DOUBLE_EQ(r.wave.peakTime, 11 * 0.02);
    }
}

TEST(SimpleWaveFile, LengthLimitAppliesOnlyWhenAsked) {
    auto make = [](int n) {
        std::string s = std::to_string(n) + " 0.01\r\n";
        for (int i = 0; i < n; ++i) s += "1.25\r\n";
        return s;
    };
    EXPECT_TRUE(parseWaveText(make(32768), WaveFormat::Simple, true).ok());
    auto refused = parseWaveText(make(32769), WaveFormat::Simple, true);
    EXPECT_EQ(refused.error, WaveReadError::TooManySamples);
    EXPECT_EQ(waves::waveReadMessage(refused.error), "32768件以上の波形ﾌｧｲﾙは読み込み出来ません。");
    auto flip = parseWaveText(make(32769), WaveFormat::Simple, false);
    ASSERT_TRUE(flip.ok());
    EXPECT_EQ(flip.wave.acc.size(), 32769u);
}

TEST(SimpleWaveFile, BadFilesAreRefusedWithAReason) {
    struct Case {
        const char* text;
        WaveReadError error;
    } cases[] = {
        {"", WaveReadError::BadContent},
        {"3 0.01 1.0 2.0", WaveReadError::BadContent},      // fewer samples than n
        {"3 0.01 1.0 abc 3.0", WaveReadError::BadContent},  // text where a number belongs
        {"3 0.01 1.0 12a 3.0", WaveReadError::BadContent},  // not a whole number
        {"three 0.01 1.0 2.0 3.0", WaveReadError::BadContent},
        {"3 0 1.0 2.0 3.0", WaveReadError::BadStepOrCount},       // time step 0
        {"3 0.0009 1.0 2.0 3.0", WaveReadError::BadStepOrCount},  // below 0.001
        {"0 0.01", WaveReadError::BadStepOrCount},
        {"-5 0.01 1 2 3", WaveReadError::BadStepOrCount},
        {"1e30 0.01 1", WaveReadError::BadContent},
        {"3 0.01 1.0 nan 3.0", WaveReadError::BadContent},
    };
    for (const auto& c : cases) {
        auto r = parseWaveText(c.text, WaveFormat::Simple, true);
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_FALSE(r.detail.empty()) << c.text;
        EXPECT_EQ(waves::waveReadMessage(r.error), "波形ﾌｧｲﾙが読み込み出来ません。");
    }
    // The limiting time step itself is a wave.
    EXPECT_TRUE(parseWaveText("1 0.001 5", WaveFormat::Simple, true).ok());
}

TEST(SimpleWaveFile, AllZeroWaveHasNoPeak) {
    auto r = parseWaveText("3 0.01 0 0 -0", WaveFormat::Simple, true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.wave.peak, 0.0);
    EXPECT_EQ(r.wave.peakTime, 0.0);
}

// Header columns: 1-46 title, 47-56 peak, 57-69 free, 70-75 time step, 76- count. The
// title holds double-byte characters, which count one column each.
std::string labHeader(const std::string& peak10, const std::string& dt6, const std::string& count) {
    std::string title = "港湾施設研究室　模擬波形";  // 12 characters
    title += std::string(46 - 12, ' ');
    return common::utf8ToCp932(title + peak10 + " NS-COMPONENT" + dt6 + count);
}

TEST(PortLabWaveFile, HeaderColumnsAndSamples) {
    std::string header = labHeader("  -312.456", "  0.01", "   1 2");  // "1 2" is 12
    std::string text = header + "\r\n";
    for (int i = 0; i < 12; ++i)
        text += (i % 4 ? " " : "") + std::to_string(i * 10 - 55) + (i % 4 == 3 ? "\r\n" : "");
    auto r = parseWaveText(text, WaveFormat::PortLab, true);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_DOUBLE_EQ(r.wave.headerPeak, -312.456);
    EXPECT_DOUBLE_EQ(r.wave.dt, 0.01);
    ASSERT_EQ(r.wave.acc.size(), 12u);
    EXPECT_DOUBLE_EQ(r.wave.acc[0], -55);
    EXPECT_DOUBLE_EQ(r.wave.acc[11], 55);
    EXPECT_DOUBLE_EQ(r.wave.peak, -55);  // first of the two of magnitude 55
    EXPECT_DOUBLE_EQ(r.wave.peakTime, 0.01);
}

TEST(PortLabWaveFile, BlankPeakAndBadHeaders) {
    auto blankPeak = parseWaveText(labHeader(std::string(10, ' '), " 0.005", "2") + "\n1 -2\n",
                                   WaveFormat::PortLab, true);
    ASSERT_TRUE(blankPeak.ok()) << blankPeak.detail;
    EXPECT_EQ(blankPeak.wave.headerPeak, 0.0);
    EXPECT_DOUBLE_EQ(blankPeak.wave.peak, -2);

    struct Case {
        std::string text;
        WaveReadError error;
    } cases[] = {
        {"SHORT HEADER\r\n1 2 3\r\n", WaveReadError::BadStepOrCount},
        {labHeader("  100.0   ", "  abc ", "3") + "\r\n1 2 3\r\n", WaveReadError::BadStepOrCount},
        {labHeader("  100.0   ", "  0.01", "3") + "\r\n1 x 3\r\n", WaveReadError::BadContent},
        {labHeader("  100.0   ", "  0.01", "4") + "\r\n1 2 3\r\n", WaveReadError::BadContent},
        {labHeader("  100.0   ", "  0.01", " 40000") + "\r\n1 2 3\r\n",
         WaveReadError::TooManySamples},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseWaveText(c.text, WaveFormat::PortLab, true).error, c.error) << c.text;
}

TEST(WaveFileOnDisk, MissingFileAndDetailNameTheFile) {
    testsupport::TempDir temp("waves_file_test");
    const auto dir = temp.path();
    auto missing = waves::readWaveFile(dir / "none.dat", WaveFormat::Simple, true);
    EXPECT_EQ(missing.error, WaveReadError::CannotOpen);
    { std::ofstream(dir / "bad.dat", std::ios::binary) << "2 0.01\r\n1.0\r\nzz\r\n"; }
    auto bad = waves::readWaveFile(dir / "bad.dat", WaveFormat::Simple, true);
    EXPECT_EQ(bad.error, WaveReadError::BadContent);
    EXPECT_NE(bad.detail.find("bad.dat"), std::string::npos);
    EXPECT_NE(bad.detail.find("行 3"), std::string::npos) << bad.detail;
}

}  // namespace
