/*
 * Feeds wave texts and small files to the wave reader and checks the samples, peak and refusals
 * that come back. Text goes straight through parseWaveText() for the rules on count, time step,
 * samples and header columns, while the on-disk tests go through readWaveFile() for what depends
 * on the file itself. A refusal carries a message for the user, a detail, a line number and, from
 * disk, a file name. The helpers build texts whose peak, step and count are known beforehand, so
 * the expected values can be worked out by hand.
 */
#include "main/waves/wave_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace {

using waves::parseWaveText;
using waves::WaveFormat;

// Held as std::string so the expected messages can be put together with + from headline, line
// break and reason.
const std::string kUnreadable = waves::kWaveUnreadableMessage;
const std::string kTooLong = waves::kWaveTooLongMessage;

// 30 samples: index 10 holds -250 and index 20 holds +250, the rest small.
std::string samplesText(const char* sep) {
    // No separator follows the last sample; the caller adds the line end or further values itself.
    // Outside the two peaks a sample is its index plus a half, so index 0 gives 0.5 and index 29
    // gives 29.5, which shows at once whether a reader skipped or doubled an item.
    std::string s;
    for (int i = 0; i < 30; ++i) {
        if (i) s += sep;
        s += i == 10 ? "-250.0" : i == 20 ? "250" : std::to_string(i) + ".5";
    }
    return s;
}

TEST(SimpleWaveFile, LayoutOfItemsDoesNotMatter) {
    // The same 30 samples with blanks, line ends, commas and mixtures of them between the items,
    // with leading blanks, and with the step written as 2E-2. All four must give the same wave, so
    // the checks below need no expected values per layout.
    const std::string layouts[] = {
        "30 0.02 " + samplesText(" ") + "\r\n", "30,0.02\r\n" + samplesText("\r\n") + "\r\n",
        "  30 ,  0.02\n" + samplesText(",") + "\n",
        "30\r\n2E-2\r\n" + samplesText(" , ") + "\r\n99 98 97\r\n",  // extra values ignored
    };
    for (const auto& text : layouts) {
        auto r = parseWaveText(text, WaveFormat::Simple, true);
        ASSERT_TRUE(r.ok()) << text << r.error().detail;
        ASSERT_EQ(r->acc.size(), 30u);
        EXPECT_DOUBLE_EQ(r->dt, 0.02);
        EXPECT_DOUBLE_EQ(r->acc[0], 0.5);
        EXPECT_DOUBLE_EQ(r->acc[29], 29.5);
        // Equal magnitudes: the earlier sample is the peak, its time (index + 1) x dt.
        EXPECT_DOUBLE_EQ(r->peak, -250.0);
        // The peak at index 10 falls at 11 x 0.02 = 0.22 s: time counts from one step, not from
        // zero.
        EXPECT_DOUBLE_EQ(r->peakTime, 11 * 0.02);
    }
}

TEST(SimpleWaveFile, LengthLimitAppliesOnlyWhenAsked) {
    // Builds a well-formed wave of n equal samples, so its length is the one thing that can get it
    // refused.
    auto make = [](int n) {
        std::string s = std::to_string(n) + " 0.01\r\n";
        for (int i = 0; i < n; ++i) s += "1.25\r\n";
        return s;
    };
    // The limit is inclusive: 32768 samples are read and 32769 are refused. The third argument of
    // parseWaveText() switches the limit on.
    EXPECT_TRUE(parseWaveText(make(32768), WaveFormat::Simple, true).ok());
    auto refused = parseWaveText(make(32769), WaveFormat::Simple, true);
    ASSERT_FALSE(refused);
    // The whole message is compared, because the count the file asked for is part of what the user
    // reads.
    EXPECT_EQ(refused.error().message,
              "32768件以上の波形ﾌｧｲﾙは読み込み出来ません。\nデータ数 32769");
    // The same 32769 samples pass with the limit off, which shows that the refusal above came from
    // the length alone.
    auto flip = parseWaveText(make(32769), WaveFormat::Simple, false);
    ASSERT_TRUE(flip.ok());
    EXPECT_EQ(flip->acc.size(), 32769u);
}

TEST(SimpleWaveFile, BadFilesAreRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;  // part of the reason under the headline
    } cases[] = {
        {"", "データ数が読めません"},
        {"3 0.01 1.0 2.0", "加速度値が 2 個しかありません"},  // fewer samples than n
        {"3 0.01 1.0 abc 3.0", "数値でない値 \"abc\""},       // text where a number belongs
        {"3 0.01 1.0 12a 3.0", "数値でない値 \"12a\""},       // not a whole number
        {"three 0.01 1.0 2.0 3.0", "データ数が読めません"},
        {"3 0 1.0 2.0 3.0", "時間間隔が 0.001 秒未満です"},       // time step 0
        {"3 0.0009 1.0 2.0 3.0", "時間間隔が 0.001 秒未満です"},  // below 0.001
        {"0 0.01", "データ数が 0 以下です"},
        {"-5 0.01 1 2 3", "データ数が 0 以下です"},
        {"1e30 0.01 1", "データ数が大きすぎます"},
        {"3 0.01 1.0 nan 3.0", "数値でない値 \"nan\""},
        {"3 1e308 1.0 2.0 3.0", "行 1: 時間間隔が大きすぎます"},       // peak time infinite
        {"3\r\n1e39\r\n1.0 2.0 3.0", "行 2: 時間間隔が大きすぎます"},  // beyond single precision
        // Samples the response engine could not read back from its wave file.
        {"3 0.01 1.0 1e300 3.0", "行 1: 加速度値 \"1e300\" が大きすぎます"},
        {"3\r\n0.01\r\n1.0\r\n2.0\r\n-1E39", "行 5: 加速度値 \"-1E39\" が大きすぎます"},
    };
    // The length limit is on here, but none of these counts is refused by it: 1e30 gets a reason
    // of its own under the general headline.
    for (const auto& c : cases) {
        auto r = parseWaveText(c.text, WaveFormat::Simple, true);
        ASSERT_FALSE(r) << c.text;
        EXPECT_TRUE(r.error().message.starts_with("波形ﾌｧｲﾙが読み込み出来ません。\n")) << c.text;
        EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << c.text;
        EXPECT_FALSE(r.error().detail.empty()) << c.text;
    }
    // The limiting time steps themselves are waves.
    EXPECT_TRUE(parseWaveText("1 0.001 5", WaveFormat::Simple, true).ok());
    // 1e38 still fits single precision, whose largest value is about 3.4e38, and with one sample
    // the peak time is 1e38 as well. The 1e39 of the refused case does not fit.
    EXPECT_TRUE(parseWaveText("1 1e38 5", WaveFormat::Simple, true).ok());
    EXPECT_TRUE(parseWaveText("2 0.01 1e38 -1e38", WaveFormat::Simple, false).ok());
    // The line is also given as a number, not just inside the message text; the step stands on the
    // second line.
    EXPECT_EQ(parseWaveText("3\r\n1e39\r\n1 2 3", WaveFormat::Simple, true).error().line, 2);
}

// A refusal counts as one of step or count when the rest of the file could be read. In the last
// case the step 0.0005 is too small, but one sample stands where three were announced, so the
// missing samples decide and the answer is false. InputWavePage::readWave() relies on this to
// choose whether a refused file is remembered.
TEST(SimpleWaveFile, StepOrCountRefusalIsToldApart) {
    const std::pair<const char*, bool> cases[] = {
        {"3,0.0005\r\n1\r\n2\r\n3\r\n", true},
        {"0,0.01\r\n", true},
        {"3,0.01\r\n1\r\nx\r\n3\r\n", false},
        {"3,0.0005\r\n1\r\n", false},
    };
    for (auto [text, refusal] : cases) {
        auto r = waves::parseWaveText(text, waves::WaveFormat::Simple, true);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(waves::isStepOrCountRefusal(r.error()), refusal) << text;
    }
}

// Without a nonzero sample there is no peak, and its time is 0 rather than the 0.01 s of the first
// sample. The -0 must not count as a peak either.
TEST(SimpleWaveFile, AllZeroWaveHasNoPeak) {
    auto r = parseWaveText("3 0.01 0 0 -0", WaveFormat::Simple, true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->peak, 0.0);
    EXPECT_EQ(r->peakTime, 0.0);
}

// Header columns: 1-46 title, 47-56 peak, 57-69 free, 70-75 time step, 76- count. The
// title holds double-byte characters, which count one column each.
std::string labHeader(const std::string& peak10, const std::string& dt6, const std::string& count) {
    // The padding is worked out from the 12 characters, not from title.size(), which counts UTF-8
    // bytes. Title 46, peak 10, the free text 13 and step 6 make 75 columns, so the count starts
    // in column 76.
    std::string title = "港湾施設研究室　模擬波形";  // 12 characters
    title += std::string(46 - 12, ' ');
    // In CP932 the 12 title characters take two bytes apiece, so the peak starts 12 bytes later
    // than its column number suggests. A reader that cut the header by bytes would miss the
    // fields.
    return common::utf8ToCp932(title + peak10 + " NS-COMPONENT" + dt6 + count);
}

TEST(PortLabWaveFile, HeaderColumnsAndSamples) {
    // The peak has to be exactly 10 characters and the step exactly 6, or the fields after them
    // shift.
    std::string header = labHeader("  -312.456", "  0.01", "   1 2");  // "1 2" is 12
    std::string text = header + "\r\n";
    // Writes the values -55, -45 and so on up to 55, four to a line: a blank goes before a value
    // unless it opens a line, and a line end follows the fourth.
    for (int i = 0; i < 12; ++i)
        text += (i % 4 ? " " : "") + std::to_string(i * 10 - 55) + (i % 4 == 3 ? "\r\n" : "");
    auto r = parseWaveText(text, WaveFormat::PortLab, true);
    ASSERT_TRUE(r.ok()) << r.error().detail;
    // The header's peak is reported apart from the peak found in the samples, here -312.456
    // against -55. Neither replaces the other.
    EXPECT_DOUBLE_EQ(r->headerPeak, -312.456);
    EXPECT_DOUBLE_EQ(r->dt, 0.01);
    ASSERT_EQ(r->acc.size(), 12u);
    EXPECT_DOUBLE_EQ(r->acc[0], -55);
    EXPECT_DOUBLE_EQ(r->acc[11], 55);
    EXPECT_DOUBLE_EQ(r->peak, -55);  // first of the two of magnitude 55
    EXPECT_DOUBLE_EQ(r->peakTime, 0.01);
}

TEST(PortLabWaveFile, BlankPeakAndBadHeaders) {
    // Ten blanks in the peak columns read as 0 and do not refuse the file; the peak of the samples
    // is still found.
    auto blankPeak = parseWaveText(labHeader(std::string(10, ' '), " 0.005", "2") + "\n1 -2\n",
                                   WaveFormat::PortLab, true);
    ASSERT_TRUE(blankPeak.ok()) << blankPeak.error().detail;
    EXPECT_EQ(blankPeak->headerPeak, 0.0);
    EXPECT_DOUBLE_EQ(blankPeak->peak, -2);

    struct Case {
        std::string text;
        std::string message;
        const char* reason;
        int line;
    } cases[] = {
        {"SHORT HEADER\r\n1 2 3\r\n", kUnreadable, "データ数が 0 以下です", 0},
        {labHeader("  100.0   ", "  abc ", "3") + "\r\n1 2 3\r\n", kUnreadable,
         "時間間隔が 0.001 秒未満です", 0},
        {labHeader("  100.0   ", "  0.01", "3") + "\r\n1 x 3\r\n", kUnreadable,
         "行 2: 数値でない値", 2},
        {labHeader("  100.0   ", "  0.01", "4") + "\r\n1 2 3\r\n", kUnreadable,
         "3 個しかありません", 0},
        {labHeader("  100.0   ", "  0.01", " 40000") + "\r\n1 2 3\r\n", kTooLong, "40000", 0},
        {labHeader("  100.0   ", "1.E+39", "3") + "\r\n1 2 3\r\n", kUnreadable,
         "行 1: 時間間隔が大きすぎます", 1},
        // The header's peak becomes the scaling target the engine's wave file carries.
        {labHeader("     1e308", "  0.01", "3") + "\r\n1 2 3\r\n", kUnreadable,
         "行 1: 最大加速度が大きすぎます", 1},
        {labHeader("  100.0   ", "  0.01", "3") + "\r\n1 2\r\n1e300\r\n", kUnreadable,
         "行 3: 加速度値 \"1e300\" が大きすぎます", 3},
    };
    for (const auto& c : cases) {
        auto r = parseWaveText(c.text, WaveFormat::PortLab, true);
        ASSERT_FALSE(r) << c.text;
        EXPECT_TRUE(r.error().message.starts_with(c.message + "\n")) << c.text;
        // On failure the message is printed instead of the text, since the text is in CP932.
        EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << r.error().message;
        EXPECT_EQ(r.error().line, c.line) << c.text;
    }
}

TEST(WaveFileOnDisk, MissingFileAndDetailNameTheFile) {
    testsupport::TempDir temp("waves_file_test");
    const auto dir = temp.path();
    auto missing = waves::readWaveFile(dir / "none.dat", WaveFormat::Simple, true);
    ASSERT_FALSE(missing);
    // The message names the file without its folder, so the test does not depend on where the
    // temporary folder lies.
    EXPECT_EQ(missing.error().message, kUnreadable + "\nnone.dat がありません");
    { std::ofstream(dir / "bad.dat", std::ios::binary) << "2 0.01\r\n1.0\r\nzz\r\n"; }
    auto bad = waves::readWaveFile(dir / "bad.dat", WaveFormat::Simple, true);
    ASSERT_FALSE(bad);
    // From disk the file name comes before the line number. The message is meant for the user; the
    // short English detail and the separate file and line fields carry the same finding for the
    // program.
    EXPECT_EQ(bad.error().message, kUnreadable + "\nbad.dat 行 3: 数値でない値 \"zz\"");
    EXPECT_EQ(bad.error().detail, "not a number");
    EXPECT_EQ(bad.error().file, "bad.dat");
    EXPECT_EQ(bad.error().line, 3);
}

// Neither format's reader waits on a pipe, reads a device or takes a folder, a file far beyond
// any real wave, or text in an encoding it cannot read; a UTF-8 mark before the count is no
// part of it.
TEST(WaveFileOnDisk, OnlyARegularCp932FileOfARealSizeIsRead) {
    testsupport::TempDir temp("waves_not_files");
    const auto dir = temp.path();
    // Nothing ever writes to this pipe, so a reader that simply opened it would block and hang the
    // test.
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.dat");
    { std::ofstream(dir / "huge.dat", std::ios::binary) << "2 0.01\r\n"; }
    // Stretches the file to 500 x 1048576 bytes without writing them. It begins with an ordinary
    // count and step, so its size is what has to refuse it.
    std::filesystem::resize_file(dir / "huge.dat", std::uintmax_t{500} << 20);
    {
        // The length 6 is given because the text holds zero bytes, at the first of which the
        // string would otherwise end. The literal is split so that the 2 is not taken as part of
        // the escape before it.
        std::ofstream(dir / "utf16.dat", std::ios::binary) << std::string(
            "\xFF\xFE"
            "2\0 \0",
            6);
    }
    // The reason follows the headline with the bare file name, so /dev/zero shows up as "zero".
    const struct {
        std::filesystem::path path;
        std::string reason;
    } cases[] = {
        {dir / "pipe.dat", "pipe.dat はファイルではありません（名前付きパイプ）"},
        {dir / "folder.dat", "folder.dat はフォルダです"},
        {"/dev/zero", "zero はファイルではありません（デバイス）"},
        {dir / "huge.dat", "huge.dat は大きすぎます（500 MB、上限 64 MB）"},
        {dir / "utf16.dat",
         "utf16.dat は UTF-16 で書かれています。Shift_JIS (CP932) で保存し直してください"},
    };
    // Both formats must refuse these files with the same words, which shows that the checks do not
    // depend on the layout expected.
    for (WaveFormat format : {WaveFormat::Simple, WaveFormat::PortLab}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.string());
            auto read = waves::readWaveFile(c.path, format, false);
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().message, kUnreadable + "\n" + c.reason);
        }
    }
    {
        // The literal is split after the mark because the 2 is a hexadecimal digit and would be
        // drawn into the escape.
        std::ofstream(dir / "bom.dat", std::ios::binary) << "\xEF\xBB\xBF"
                                                            "2 0.01\r\n1\r\n-3\r\n";
    }
    auto bom = waves::readWaveFile(dir / "bom.dat", WaveFormat::Simple, true);
    ASSERT_TRUE(bom) << bom.error().message;
    EXPECT_EQ(bom->acc, (std::vector<double>{1, -3}));
    { std::ofstream(dir / "utf8.dat", std::ios::binary) << "加速度\r\n2 0.01\r\n"; }
    // This file carries no mark; its UTF-8 has to be recognised from the bytes of the text itself.
    auto utf8 = waves::readWaveFile(dir / "utf8.dat", WaveFormat::Simple, true);
    ASSERT_FALSE(utf8);
    EXPECT_NE(utf8.error().message.find("utf8.dat は UTF-8 で書かれています"), std::string::npos);
}

}  // namespace
