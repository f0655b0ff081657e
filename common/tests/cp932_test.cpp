#include "common/cp932.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(Cp932, RoundTripsCharactersThatPlainShiftJisLoses) {
    const std::string text = "ﾌｫｰﾏｯﾄ～Ⅰ①－地盤";
    std::string sjis = common::utf8ToCp932(text);
    EXPECT_EQ(sjis.substr(0, 2), "\xcc\xab");  // half-width katakana are single bytes
    EXPECT_EQ(common::cp932ToUtf8(sjis), text);
}

TEST(Cp932, LinesAreWrittenWithCrLfAndReadWhateverTheLineEnd) {
    fs::path dir = fs::temp_directory_path() / "cp932_test";
    fs::create_directories(dir);
    fs::path f = dir / "a.txt";
    ASSERT_TRUE(common::writeCp932Lines(f, {"無題", "", "x"}));
    EXPECT_EQ(*common::readFileBytes(f), common::utf8ToCp932("無題") + "\r\n\r\nx\r\n");
    EXPECT_EQ(*common::readCp932Lines(f), (std::vector<std::string>{"無題", "", "x"}));
    EXPECT_EQ(common::splitLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
    fs::remove_all(dir);
}

TEST(Cp932, FailedAtomicWriteKeepsTheOldFile) {
    fs::path dir = fs::temp_directory_path() / "cp932_atomic";
    fs::create_directories(dir);
    fs::path f = dir / "keep.txt";
    ASSERT_TRUE(common::writeFileAtomic(f, "old"));
    // A directory in place of the temporary file makes the write fail.
    fs::create_directories(dir / "keep.txt.tmp~");
    EXPECT_FALSE(common::writeFileAtomic(f, "new"));
    EXPECT_EQ(*common::readFileBytes(f), "old");
    EXPECT_FALSE(common::readFileBytes(dir / "missing").has_value());
    fs::remove_all(dir);
}

TEST(Cp932, AtomicWriteKeepsLinksAndPermissionsAndRefusesReadOnlyFiles) {
    fs::path dir = fs::temp_directory_path() / "cp932_links";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(common::writeFileAtomic(dir / "real.txt", "a"));
    fs::permissions(dir / "real.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real.txt", dir / "link.txt");
    ASSERT_TRUE(common::writeFileAtomic(dir / "link.txt", "b"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(*common::readFileBytes(dir / "real.txt"), "b");
    EXPECT_EQ(fs::status(dir / "real.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir / "real.txt", fs::perms::owner_read);
    EXPECT_FALSE(common::writeFileAtomic(dir / "real.txt", "c"));
    EXPECT_EQ(*common::readFileBytes(dir / "real.txt"), "b");
    fs::remove_all(dir);
}

}  // namespace
