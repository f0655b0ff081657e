#include "common/cp932.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "common/cp932_builtin.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The staged copies in a folder.
int stagedCopies(const fs::path& dir) {
    int staged = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        staged += common::StagedFile::isStagedName(entry.path().filename().string());
    return staged;
}

TEST(Cp932, RoundTripsCharactersThatPlainShiftJisLoses) {
    const std::string text = "ﾌｫｰﾏｯﾄ～Ⅰ①－地盤";
    std::string sjis = common::utf8ToCp932(text);
    EXPECT_EQ(sjis.substr(0, 2), "\xcc\xab");  // half-width katakana are single bytes
    EXPECT_EQ(common::cp932ToUtf8(sjis), text);
}

// A character the code page lacks is lost as one '?', never as one per byte of its UTF-8 form
// ("Café" must not come back as "Caf??"); a code of two bytes that names no character reads as
// one '?' too, and the byte after it is not taken for a character of its own.
TEST(Cp932, ACharacterTheCodePageLacksBecomesOneMarkAndIsNamed) {
    const std::string text = "Café ½ 한글 😀 地盤";
    EXPECT_EQ(common::utf8ToCp932(text), "Caf? ? ?? ? " + common::utf8ToCp932("地盤"));
    EXPECT_EQ(common::utf8ToCp932Builtin(text), common::utf8ToCp932(text));
    EXPECT_EQ(common::cp932ToUtf8(std::string("a\x85\x40") + "b"), "a?b");
    EXPECT_EQ(common::cp932Unheld(text + "é?"),
              (std::vector<std::string>{"é", "½", "한", "글", "😀"}));
    EXPECT_EQ(common::cp932Held(text), "Caf    地盤");
    // What the code page holds stays whole: half-width katakana, "～", "Ⅰ", "①", a '?'.
    for (const std::string held : {"ﾌｫｰﾏｯﾄ～Ⅰ①", "?", ""}) {
        EXPECT_TRUE(common::cp932Unheld(held).empty()) << held;
        EXPECT_EQ(common::cp932Held(held), held);
    }
}

TEST(Cp932, LinesAreWrittenWithCrLfAndReadWhateverTheLineEnd) {
    testsupport::TempDir temp("cp932_test");
    const fs::path dir = temp.path();
    fs::path f = dir / "a.txt";
    ASSERT_TRUE(common::writeCp932Lines(f, {"無題", "", "x"}));
    EXPECT_EQ(*common::readFileBytes(f), common::utf8ToCp932("無題") + "\r\n\r\nx\r\n");
    EXPECT_EQ(*common::readCp932Lines(f), (std::vector<std::string>{"無題", "", "x"}));
    EXPECT_EQ(common::splitLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Cp932, FailedAtomicWriteKeepsTheOldFile) {
    testsupport::TempDir temp("cp932_atomic");
    const fs::path dir = temp.path();
    fs::path f = dir / "keep.txt";
    ASSERT_TRUE(common::writeFileAtomic(f, "old"));
    // A disk that refuses the staged copy makes the write fail.
    common::StagedFile::diskFault = [](common::StagedFile::Step, const fs::path&) {
        return std::make_error_code(std::errc::no_space_on_device);
    };
    EXPECT_FALSE(common::writeFileAtomic(f, "new"));
    common::StagedFile::diskFault = nullptr;
    EXPECT_EQ(*common::readFileBytes(f), "old");
    EXPECT_EQ(stagedCopies(dir), 0);
    EXPECT_FALSE(common::readFileBytes(dir / "missing").has_value());
}

// Each reason a write fails for is told in the user's words, for what to do differs; none in
// the system's English.
TEST(Cp932, AFailedWriteIsToldByItsCause) {
    testsupport::TempDir temp("cp932_cause");
    const fs::path file = temp.path() / "a.zqt";
    const struct {
        int why;
        const char* cause;
    } cases[] = {
        {ENOSPC, "ディスクの空き容量が足りません。"},
        {EDQUOT, "ディスクの空き容量が足りません。"},
        {EROFS, "保存先のドライブが読み取り専用です。"},
        {EACCES, "保存先のフォルダに書き込む権限がありません（読み取り専用）。"},
        {ENOENT, "保存先のフォルダがありません。"},
        {ENAMETOOLONG, "ファイル名が長すぎます。短い名前にしてください。"},
        {EISDIR, "同じ名前のフォルダがあります。"},
        {EEXIST, "同じ名前のファイルがすでにあります。"},
        {ELOOP, "保存先の名前のリンクが多すぎるか、循環しています。"},
        {EMFILE,
         "開いているファイルが多すぎます。ほかのプログラムを閉じてから保存し直してください。"},
        {EIO, "ディスクの読み書きでエラーが発生しました（装置の異常）。"},
        {ETXTBSY, "ファイルが実行中のプログラムとして使われています。"},
        {EFBIG, "ファイルが大きすぎて保存先に書き込めません。"},
        {EXDEV, "保存先のファイルが別のドライブにあるため置き換えられません。"},
        {EBUSY, "ファイルまたはフォルダがほかで使用中です。"},
        {ENOMEM, "メモリが足りません。"},
        {EINVAL, "ファイル名に保存先で使えない文字が含まれています。"},
        {ESTALE,
         "ネットワーク上の保存先との接続が切れました。接続を確かめてから保存し直してください。"},
        {EAGAIN, "保存先が一時的に使えません。しばらくしてから保存し直してください。"},
        // One the system gives no text of its own for here: its number, in Japanese.
        {EDOM, "書き込み中にエラーが発生しました（エラー番号 33）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const std::error_code why : {std::error_code(c.why, std::generic_category()),
                                          std::error_code(c.why, std::system_category())})
            EXPECT_EQ(common::writeFailureCause(file, why), c.cause);
    }
    // Every number a write may give is told in Japanese, never with the system's text.
    for (int why = 1; why < 134; ++why) {
        const std::string cause =
            common::writeFailureCause(file, std::error_code(why, std::generic_category()));
        EXPECT_EQ(cause.find(std::generic_category().message(why)), std::string::npos) << cause;
        EXPECT_NE(cause.find("。"), std::string::npos) << cause;
    }
    // A file refused in a folder that takes files is named as the one refused.
    testsupport::writeBytes(file, "x");
    for (const auto why : {std::errc::permission_denied, std::errc::operation_not_permitted})
        EXPECT_EQ(common::writeFailureCause(file, std::make_error_code(why)),
                  "ファイル「a.zqt」は置き換えが許可されていません（変更できないファイルです）。");
    // A folder that is gone is told as such, whatever the system said.
    EXPECT_EQ(common::writeFailureCause(temp.path() / "gone" / "a.zqt",
                                        std::make_error_code(std::errc::io_error)),
              "保存先のフォルダがありません。");
}

// The causes of real writes that the system tells in English: a name longer than the folder
// allows (84 Japanese characters and ".zqt", 256 bytes) and a folder in the file's place.
TEST(Cp932, AWriteThatCannotBeMadeIsToldItsCauseInJapanese) {
    testsupport::TempDir temp("cp932_real_causes");
    std::string longName;
    for (int k = 0; k < 84; ++k) longName += "あ";
    longName += ".zqt";
    ASSERT_EQ(longName.size(), 256u);
    fs::create_directory(temp.path() / "WAVEFILE.txt");
    const struct {
        fs::path file;
        const char* cause;
    } cases[] = {
        {temp.path() / longName, "ファイル名が長すぎます。短い名前にしてください。"},
        {temp.path() / "WAVEFILE.txt", "同じ名前のフォルダがあります。"},
    };
    for (const auto& c : cases) {
        std::error_code why;
        EXPECT_FALSE(common::writeFileAtomic(c.file, "data", why));
        EXPECT_EQ(common::writeFailureCause(c.file, why), c.cause);
    }
    EXPECT_TRUE(fs::is_directory(temp.path() / "WAVEFILE.txt"));
    EXPECT_EQ(stagedCopies(temp.path()), 0);
}

TEST(Cp932, AtomicWriteKeepsLinksAndPermissionsAndRefusesReadOnlyFiles) {
    testsupport::TempDir temp("cp932_links");
    const fs::path dir = temp.path();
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
}

TEST(Cp932, StagedFilesTakeTheirContentsAtCommitAndAnUncommittedOneLeavesNoTrace) {
    testsupport::TempDir temp("cp932_staged");
    const fs::path dir = temp.path();
    ASSERT_TRUE(common::writeFileAtomic(dir / "a.txt", "old a"));
    ASSERT_TRUE(common::writeFileAtomic(dir / "b.txt", "old b"));
    {
        common::StagedFile a, b;
        ASSERT_TRUE(a.stage(dir / "a.txt", "new a"));
        ASSERT_TRUE(b.stage(dir / "b.txt", "new b"));
        EXPECT_EQ(*common::readFileBytes(dir / "a.txt"), "old a");
        ASSERT_TRUE(a.commit());
        EXPECT_FALSE(a.commit());
        EXPECT_EQ(*common::readFileBytes(dir / "a.txt"), "new a");
        EXPECT_EQ(*common::readFileBytes(dir / "b.txt"), "old b");
    }
    EXPECT_EQ(*common::readFileBytes(dir / "b.txt"), "old b");
    EXPECT_EQ(stagedCopies(dir), 0);
}

TEST(Cp932, FileStagedInPiecesTakesThemAtCommitAndAnUnfinishedOneLeavesNoTrace) {
    testsupport::TempDir temp("cp932_pieces");
    const fs::path dir = temp.path();
    ASSERT_TRUE(common::writeFileAtomic(dir / "a.txt", "old a"));
    ASSERT_TRUE(common::writeFileAtomic(dir / "b.txt", "old b"));
    {
        common::StagedFile a, b;
        ASSERT_TRUE(a.open(dir / "a.txt"));
        ASSERT_TRUE(a.append("new "));
        ASSERT_TRUE(a.append("a"));
        EXPECT_FALSE(a.commit());  // not finished
        ASSERT_TRUE(a.finish());
        EXPECT_EQ(*common::readFileBytes(dir / "a.txt"), "old a");
        ASSERT_TRUE(a.commit());
        EXPECT_EQ(*common::readFileBytes(dir / "a.txt"), "new a");
        ASSERT_TRUE(b.open(dir / "b.txt"));
        ASSERT_TRUE(b.append("half"));
    }
    EXPECT_EQ(*common::readFileBytes(dir / "b.txt"), "old b");
    EXPECT_EQ(stagedCopies(dir), 0);
    // A folder is no file to read.
    EXPECT_FALSE(common::readFileBytes(dir).has_value());
}

// A file of megabytes goes to the disk piece by piece as it is appended: what is appended after
// that still lands behind it, and the file takes all of it at commit.
TEST(Cp932, FileSentToTheDiskWhileItIsWrittenKeepsEveryPiece) {
    testsupport::TempDir temp("cp932_writeback");
    const fs::path file = temp.path() / "large.csv";
    ASSERT_TRUE(common::writeFileAtomic(file, "old"));
    std::string expected;
    common::StagedFile staged;
    ASSERT_TRUE(staged.open(file));
    for (int piece = 0; piece < 40; ++piece) {
        // Pieces of uneven lengths, across the megabytes at which the disk is started.
        const std::string text(70001 + 977 * piece, static_cast<char>('a' + piece % 26));
        ASSERT_TRUE(staged.append(text));
        expected += text;
        if (piece == 7) staged.startWriteback();
    }
    staged.startWriteback();
    ASSERT_TRUE(staged.append("tail"));
    expected += "tail";
    EXPECT_EQ(*common::readFileBytes(file), "old");
    ASSERT_TRUE(staged.finish());
    ASSERT_TRUE(staged.commit());
    EXPECT_EQ(*common::readFileBytes(file), expected);
}

std::string utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

TEST(Cp932, TheBuiltinConverterConvertsEveryCharacterAsTheSystemsDoes) {
    int differ = 0;
    for (std::uint32_t cp = 0; cp <= 0xFFFF && differ < 5; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        // Between two letters, so that a character the converter drops shows.
        const std::string text = "a" + utf8(cp) + "b";
        const std::string expected = common::utf8ToCp932(text);
        if (common::utf8ToCp932Builtin(text) != expected) {
            ADD_FAILURE() << "U+" << std::hex << cp;
            ++differ;
        }
    }
    for (const std::string& text :
         {std::string("入力層がNSを超えています"), std::string("ﾌｫｰﾏｯﾄ～Ⅰ①－地盤¥"),
          utf8(0x1F600) + "x",                                  // beyond the table
          std::string("\x80\xC3(\xE3\x81\xF0\x9F\x98"),         // broken and cut-off sequences
          std::string("\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"),  // overlong, surrogate, too large
          std::string()})
        EXPECT_EQ(common::utf8ToCp932Builtin(text), common::utf8ToCp932(text));
}

#ifdef __linux__
// The files this process holds that were replaced or removed under the name given.
int heldDeleted(const fs::path& file) {
    int held = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (!ec && target == fs::path(file.string() + " (deleted)")) ++held;
    }
    return held;
}

TEST(Cp932, TheFileACommitReplacesGoesAtReleaseOrAtTheEnd) {
    testsupport::TempDir temp("cp932_release");
    const fs::path file = fs::canonical(temp.path()) / "a.txt";
    ASSERT_TRUE(common::writeFileAtomic(file, "old"));
    EXPECT_EQ(heldDeleted(file), 0);
    {
        common::StagedFile a;
        ASSERT_TRUE(a.stage(file, "new"));
        ASSERT_TRUE(a.commit());
        EXPECT_EQ(*common::readFileBytes(file), "new");
        EXPECT_EQ(heldDeleted(file), 1);
        a.release();
        EXPECT_EQ(heldDeleted(file), 0);
        ASSERT_TRUE(a.stage(file, "newer"));
        ASSERT_TRUE(a.commit());
        EXPECT_EQ(heldDeleted(file), 1);
    }
    EXPECT_EQ(heldDeleted(file), 0);
    EXPECT_EQ(*common::readFileBytes(file), "newer");
}
#endif

}  // namespace
