/*
 * Checks how a file the user picks is read and written, mostly against real files in a temporary
 * folder made anew by each test that needs one. Reading gives either the bytes or an error whose
 * texts are compared word for word, so a changed message must be changed here too. The encoding
 * checks work on bytes in memory. The write checks look at what is left on disk when a write is
 * killed or refused.
 */
#include "common/user_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "common/cp932.h"
#include "common/mapped_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A named pipe nobody writes to: opening it for reading in the ordinary way waits for ever.
fs::path makeFifo(const fs::path& dir) {
    const fs::path fifo = dir / "pipe.txt";
    // An ASSERT macro cannot be used here, because it returns without a value and this function
    // returns a path.
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    return fifo;
}

TEST(UserFile, OnlyARegularFileIsOpenedAndNothingWaitsForAWriter) {
    testsupport::TempDir temp("user_file");
    // The folder carries a file's extension, so its name cannot give it away.
    fs::create_directory(temp / "folder.txt");
    const struct {
        fs::path path;
        const char* detail;
        const char* reason;
    } cases[] = {
        {makeFifo(temp.path()), "a named pipe",
         "pipe.txt はファイルではありません（名前付きパイプ）"},
        {temp / "folder.txt", "a folder", "folder.txt はフォルダです"},
        {"/dev/zero", "a device", "zero はファイルではありません（デバイス）"},
        {temp / "missing.txt", "missing", "missing.txt がありません"},
    };
    // All three readers must refuse each path. One that waited on the pipe, or read /dev/zero to
    // its end, would hang the test instead of failing it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto read = common::readUserFile(c.path);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().detail, c.detail);
        EXPECT_EQ(read.error().message, c.reason);
        EXPECT_EQ(read.error().file, c.path.string());
        EXPECT_FALSE(common::readFileBytes(c.path).has_value());
        EXPECT_FALSE(common::MappedFile::open(c.path).has_value());
    }
}

TEST(UserFile, AFileBeyondTheLimitIsRefusedNamingTheLimit) {
    testsupport::TempDir temp("user_file_size");
    testsupport::writeBytes(temp / "big.dat", std::string((3 << 20) + 1, '1'));
    const auto big = common::readUserFile(temp / "big.dat", std::uint64_t{2} << 20);
    ASSERT_FALSE(big.ok());
    // Sizes round up to whole megabytes: 3 MB and one byte is shown as 4 MB.
    EXPECT_EQ(big.error().message, "big.dat は大きすぎます（4 MB、上限 2 MB）");
    const auto fits = common::readUserFile(temp / "big.dat", std::uint64_t{4} << 20);
    ASSERT_TRUE(fits.ok());
    EXPECT_EQ(fits->size(), (3u << 20) + 1);
}

TEST(UserFile, EncodingsOtherThanCp932AreNamed) {
    // The literal is split because a hexadecimal escape takes in every hex digit after it, and the
    // 3 would become part of \xBF.
    EXPECT_EQ(common::withoutUtf8Mark("\xEF\xBB\xBF"
                                      "3\r\n"),
              "3\r\n");
    EXPECT_EQ(common::withoutUtf8Mark("3\r\n"), "3\r\n");
    const std::string sjis = common::utf8ToCp932("地盤 ｶﾞﾝﾍﾟｷ ～Ⅰ\r\n1.5\r\n");
    const struct {
        std::string bytes;
        const char* reason;  // after the file's name; empty for a CP932 text
    } cases[] = {
        {"\xFF\xFE"
         "3\0\r\0\n\0",
         " は UTF-16 で書かれています"},
        {"\xFE\xFF\0"
         "3\0\r\0\n",
         " は UTF-16 で書かれています"},
        {std::string("3\0\r\0\n\0", 6), " は UTF-16 で書かれています"},
        {"地盤 1.5\r\n", " は UTF-8 で書かれています"},
        {"\x80\xFD\r\n", " は Shift_JIS (CP932) でない文字コードで書かれています"},
        {sjis, ""},
        {"12 0.01\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string reason = common::foreignEncodingReason(c.bytes, "w.dat");
        if (*c.reason == '\0') {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_EQ(reason, std::string("w.dat") + c.reason +
                                  "。Shift_JIS (CP932) で保存し直してください");
        }
    }
    EXPECT_EQ(common::utf16Reason("地盤", "w.dat"), "");
    // The explicit length of 10 keeps the zero byte and the line end behind it. One stray zero
    // does not make a text UTF-16.
    EXPECT_EQ(common::utf16Reason(std::string("12 0.01\0\r\n", 10), "w.dat"), "");
    EXPECT_NE(common::utf16Reason("\xFF\xFE", "w.dat"), "");
}

// SIGKILL cannot be caught, so no destructor or cleanup runs after it.
void killHere(const fs::path&) { std::raise(SIGKILL); }

TEST(UserFileDeathTest, AKillBeforeTheRenameLeavesTheOldFileAndTheWholeStagedCopy) {
    testsupport::TempDir temp("staged_kill");
    const fs::path file = temp / "a.zqt";
    ASSERT_TRUE(common::writeFileAtomic(file, "old"));
    // The block runs in a child process, so the hook stays unset in this one, which then inspects
    // the files the child left.
    EXPECT_EXIT(
        {
            common::StagedFile::beforeRename = killHere;
            common::writeFileAtomic(file, "new and whole");
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(testsupport::readBytes(file), "old");
    std::vector<fs::path> staged;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        if (common::StagedFile::isStagedName(entry.path().filename().string()))
            staged.push_back(entry.path());
    // Exactly one also means that the first, completed write left no staged copy behind.
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(testsupport::readBytes(staged[0]), "new and whole");
}

TEST(UserFile, AFailedWriteSaysWhy) {
    testsupport::TempDir temp("staged_why");
    std::error_code why;
    EXPECT_FALSE(common::writeFileAtomic(temp / "none" / "a.zqt", "x", why));
    EXPECT_EQ(why, std::errc::no_such_file_or_directory);
    ASSERT_TRUE(common::writeFileAtomic(temp / "ro.zqt", "x", why));
    // Renaming onto a file needs write permission on its folder, not on the file, so the rename
    // alone would not report this refusal.
    fs::permissions(temp / "ro.zqt", fs::perms::owner_read);
    EXPECT_FALSE(common::writeFileAtomic(temp / "ro.zqt", "y", why));
    EXPECT_EQ(why, std::errc::permission_denied);
}

}  // namespace
