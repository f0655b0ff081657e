/*
 * Checks that a material curve survives a write and a read unchanged, and that readCurveFile
 * returns an error for input it cannot use. On disk a curve is CP932 text: a quoted name, a point
 * count, then strain, G ratio and damping point by point. The tests put good and damaged files
 * into the fixture's temporary folder and compare the record, the exact bytes, or the error's
 * message and line.
 */
#include "main/input/curve_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace input {
namespace {

class CurveFileTest : public ::testing::Test {
protected:
    CurveFileTest() : dir(m_temp.path()) {}

    void writeText(const std::string& name, const std::string& utf8) {
        // A failed ASSERT leaves only this helper, so the calling test still runs on to its read.
        ASSERT_TRUE(common::writeFileAtomic(dir / name, common::utf8ToCp932(utf8)));
    }
    // One folder a test: ctest runs the tests side by side.
    testsupport::TempDir m_temp{"input_curve_file_test"};
    // Must stay declared below m_temp: members are built in declaration order, and dir takes its
    // path from m_temp.
    std::filesystem::path dir;
};

project::MaterialCurveRecord sandCurve() {
    project::MaterialCurveRecord c;
    // Mixes two-byte kanji with half-width kana, which take one byte each in CP932.
    c.name = "砂質土ｶﾞﾗ（改）";
    c.pointCount = 3;
    c.strain = {1e-6, 0.0001, 0.012};
    c.gRatio = {1, 0.785, 0.05};
    c.damping = {0.01, 0.0625, 0.25};
    return c;
}

TEST_F(CurveFileTest, WrittenAndReadBackIsIdentical) {
    const auto path = dir / "sand.csv";
    ASSERT_TRUE(writeCurveFile(path, sandCurve()));
    const auto bytes = common::readFileBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(
        common::cp932ToUtf8(*bytes),
        "\"砂質土ｶﾞﾗ（改）\"\r\n3\r\n1E-06,1,0.01\r\n0.0001,0.785,0.0625\r\n0.012,0.05,0.25\r\n");
    const auto read = readCurveFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, sandCurve().name);
    EXPECT_EQ(read->pointCount, 3);
    EXPECT_EQ(read->strain, sandCurve().strain);
    EXPECT_EQ(read->gRatio, sandCurve().gRatio);
    EXPECT_EQ(read->damping, sandCurve().damping);
    ASSERT_TRUE(writeCurveFile(dir / "again.csv", *read));
    EXPECT_EQ(common::readFileBytes(dir / "again.csv"), bytes);
}

// Nothing waits on a pipe or reads a folder; a UTF-8 mark is no part of the name, and UTF-16 is
// named.
TEST_F(CurveFileTest, OnlyARegularCp932FileIsRead) {
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.csv");
    // The length is given because the text holds NULs; without it the string would end after three
    // bytes.
    testsupport::writeBytes(dir / "utf16.csv", std::string("\xFF\xFE\"\0a\0\"\0", 8));
    for (const char* name : {"pipe.csv", "folder.csv", "utf16.csv"}) {
        const auto read = readCurveFile(dir / name);
        ASSERT_FALSE(read) << name;
        // rfind from position 0 matches only at the start, so the message must begin with the file
        // name.
        EXPECT_EQ(read.error().message.rfind(name, 0), 0u) << read.error().message;
    }
    testsupport::writeBytes(dir / "bom.csv", "\xEF\xBB\xBF\"a\"\r\n1\r\n1E-06,1,0.01\r\n");
    const auto read = readCurveFile(dir / "bom.csv");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "a");
}

TEST_F(CurveFileTest, ItemsMaySpreadOverLinesAndBlanks) {
    // Six items in reading order make two points: 0.0001, 0.9, 0.02 and 0.001, 0.5, 0.2; hence
    // damping[1] is 0.2.
    writeText("spread.csv", "\"粘土\"\r\n2\r\n0.0001 0.9\r\n0.02,0.001\r\n0.5\r\n0.2\r\n");
    const auto read = readCurveFile(dir / "spread.csv");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pointCount, 2);
    EXPECT_DOUBLE_EQ(read->damping[1], 0.2);
}

TEST_F(CurveFileTest, ShortOrDamagedFilesAreRefused) {
    struct Case {
        const char* name;
        const char* text;
        int line;  // where the reader stopped
    };
    const Case cases[] = {{"short.csv", "\"a\"\r\n3\r\n1E-06,1,0.01\r\n0.001,0.5,0.1\r\n", 5},
                          {"word.csv", "\"a\"\r\n2\r\n1E-06,1,0.01\r\n0.001,abc,0.1\r\n", 4},
                          {"count.csv", "\"a\"\r\n102\r\n", 2},
                          {"negative.csv", "\"a\"\r\n-1\r\n", 2},
                          {"huge.csv", "\"a\"\r\n1e20\r\n", 2},
                          {"empty.csv", "", 1}};
    for (const auto& c : cases) {
        writeText(c.name, c.text);
        auto read = readCurveFile(dir / c.name);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().line, c.line) << c.name;
    }
    EXPECT_FALSE(readCurveFile(dir / "missing.csv"));
}

}  // namespace
}  // namespace input
