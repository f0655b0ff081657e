#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/cp932.h"
#include "common/staging_journal.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using common::StagedFile;

std::vector<std::string> stagedCopies(const fs::path& dir) {
    std::vector<std::string> staged;
    for (const auto& entry : fs::directory_iterator(dir))
        if (StagedFile::isStagedName(entry.path().filename().string()))
            staged.push_back(entry.path().filename().string());
    return staged;
}

// The mark of this machine in the names of its staged copies, learnt from a stage made and
// dropped: ".~<mark>-<process id>-<number>.tmp".
std::string machineMark(const fs::path& dir) {
    StagedFile probe;
    EXPECT_TRUE(probe.open(dir / "probe"));
    const std::string name = probe.stagedPath().filename().string();
    const std::string tail = "-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(name.starts_with(".~") && name.find(tail) != std::string::npos) << name;
    return name.substr(2, name.find(tail) - 2);
}

// The names the next stages of this process would take in `dir`: learnt from a stage made and
// dropped, whose name is the machine's mark, the process id and a number counted up.
std::vector<std::string> nextStagedNames(const fs::path& dir, int count) {
    StagedFile probe;
    EXPECT_TRUE(probe.open(dir / "probe"));
    const std::string name = probe.stagedPath().filename().string();
    probe.discard();
    const std::string head = ".~" + machineMark(dir) + "-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(name.starts_with(head)) << name;
    const unsigned long taken = std::stoul(name.substr(head.size()));
    std::vector<std::string> names;
    // The probe of machineMark() took one more.
    for (int k = 2; k <= count + 1; ++k) names.push_back(head + std::to_string(taken + k) + ".tmp");
    return names;
}

// A link where the staged copy of a save would go, to a file outside the save: the save writes
// a copy of its own, the file the link names stays as it was, and the saved file is a file.
TEST(StagedFile, AStagedCopyNeverGoesThroughALinkInItsWay) {
    testsupport::TempDir temp("staged_links");
    testsupport::TempDir outside("staged_links_outside");
    const fs::path precious = outside / "precious2.txt";
    const struct {
        const char* what;
        std::vector<std::string> links;  // names in the folder that link to `precious`
    } cases[] = {
        {"the staged name of earlier versions", {"sym.zqt.tmp~"}},
        {"the names this program takes next", nextStagedNames(temp.path(), 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeBytes(precious, "precious");
        testsupport::writeBytes(temp / "sym.zqt", "old project");
        for (const auto& name : c.links) fs::create_symlink(precious, temp / name);
        // A link to a file that is not there yet is not made through either.
        fs::create_symlink(outside / "made.txt", temp / (c.links.front() + ".dangling"));
        std::error_code why;
        EXPECT_TRUE(common::writeFileAtomic(temp / "sym.zqt", "new project", why)) << why.message();
        EXPECT_EQ(testsupport::readBytes(precious), "precious");
        EXPECT_FALSE(fs::exists(outside / "made.txt"));
        EXPECT_FALSE(fs::is_symlink(temp / "sym.zqt"));
        EXPECT_EQ(testsupport::readBytes(temp / "sym.zqt"), "new project");
        for (const auto& name : c.links) {
            EXPECT_TRUE(fs::is_symlink(temp / name)) << name;
            fs::remove(temp / name);
        }
        fs::remove(temp / (c.links.front() + ".dangling"));
    }
}

// Two programs writing one file at once each write their own copy: both commits go through and
// the file is whole, as the last one left it.
TEST(StagedFile, TwoWritersOfOneFileAtOnceBothFinish) {
    testsupport::TempDir temp("staged_two");
    const fs::path file = temp / "帳票.pdf";
    StagedFile first, second;
    ASSERT_TRUE(first.open(file));
    ASSERT_TRUE(first.append("first, "));
    ASSERT_TRUE(second.stage(file, "second whole"));
    ASSERT_TRUE(first.append("whole"));
    ASSERT_TRUE(first.finish());
    EXPECT_NE(first.stagedPath(), second.stagedPath());
    EXPECT_TRUE(first.commit());
    EXPECT_EQ(testsupport::readBytes(file), "first, whole");
    EXPECT_TRUE(second.commit());
    EXPECT_EQ(testsupport::readBytes(file), "second whole");
    EXPECT_TRUE(stagedCopies(temp.path()).empty());
}

// A name as long as the folder allows (255 bytes) is saved and saved again: the staged copy's
// name does not grow with it.
TEST(StagedFile, AFileNameOfTheLongestLengthIsSaved) {
    testsupport::TempDir temp("staged_long");
    std::string japanese;
    for (int k = 0; k < 83; ++k) japanese += "あ";  // 249 bytes
    for (const std::string& name :
         {std::string(251, 'n'), std::string(247, 'n') + ".zqt", japanese + "ab.zqt"}) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        ASSERT_LE(name.size(), 255u);
        std::error_code why;
        EXPECT_TRUE(common::writeFileAtomic(temp / name, "first", why)) << why.message();
        EXPECT_TRUE(common::writeFileAtomic(temp / name, "second", why)) << why.message();
        EXPECT_EQ(testsupport::readBytes(temp / name), "second");
    }
    EXPECT_TRUE(stagedCopies(temp.path()).empty());
}

// What a program of this machine that was killed between stage and commit left goes with the
// next stage in that folder; a copy of a program that runs, a copy of another machine (a folder
// two machines share: its process ids say nothing here), a link of that name and other files
// stay.
TEST(StagedFile, ACopyLeftByAProgramThatEndedGoesWithTheNextStageInItsFolder) {
    testsupport::TempDir temp("staged_leftover");
    const std::string ended = std::to_string(testsupport::endedProcessId());
    const std::string self = std::to_string(::getpid());
    const std::string mark = machineMark(temp.path());
    std::string otherMark = mark;
    otherMark[0] = otherMark[0] == '0' ? '1' : '0';
    const std::vector<std::string> gone = {
        ".~" + ended + "-0.tmp",  // of a version that named no machine
        ".~" + mark + "-" + ended + "-0.tmp",
    };
    const std::vector<std::string> kept = {
        ".~" + self + "-999999.tmp",
        ".~" + mark + "-" + self + "-999999.tmp",
        ".~" + otherMark + "-" + ended + "-0.tmp",
        ".~" + otherMark + "-" + self + "-0.tmp",
        "kept.txt",
        "a.zqt.tmp~",
    };
    const std::string link = ".~" + mark + "-" + ended + "-1.tmp";
    for (const auto& name : gone) testsupport::writeBytes(temp / name, "half a project");
    for (const auto& name : kept) testsupport::writeBytes(temp / name, "kept");
    fs::create_symlink("kept.txt", temp / link);
    ASSERT_TRUE(common::writeFileAtomic(temp / "a.zqt", "project"));
    for (const auto& name : gone) EXPECT_FALSE(fs::exists(temp / name)) << name;
    for (const auto& name : kept) EXPECT_EQ(testsupport::readBytes(temp / name), "kept") << name;
    EXPECT_TRUE(fs::is_symlink(temp / link));
    for (const auto& name : kept)
        EXPECT_EQ(StagedFile::isStagedName(name), name.starts_with(".~")) << name;
    for (const char* other : {".~12-x.tmp", ".~-1.tmp", ".~0-1.tmp", ".~12-.tmp", "~12-1.tmp",
                              ".~0123456-12-1.tmp", ".~0123456G-12-1.tmp", ".~01234567-12-.tmp",
                              ".~01234567--1.tmp", ".~01234567-12-1-2.tmp"})
        EXPECT_FALSE(StagedFile::isStagedName(other)) << other;
}

// A staged copy that another program removed before its rename (one on a machine that shares
// the folder) fails the save as such, not as a folder that is gone; the file stays as it was.
TEST(StagedFile, ACopyRemovedBeforeItsRenameIsToldAsSuch) {
    testsupport::TempDir temp("staged_vanished");
    const fs::path file = temp / "a.zqt";
    testsupport::writeBytes(file, "old");
    StagedFile staged;
    ASSERT_TRUE(staged.stage(file, "new"));
    fs::remove(staged.stagedPath());
    EXPECT_FALSE(staged.commit());
    EXPECT_EQ(staged.error(), common::stagedCopyVanished());
    EXPECT_EQ(common::writeFailureCause(file, staged.error()),
              "保存途中の一時ファイルが置き換えの前に消えました（ほかのプログラムが削除した"
              "可能性があります）。保存し直してください。");
    EXPECT_EQ(testsupport::readBytes(file), "old");
}

// Only its owner may read a staged copy while it is written; the file then has the permissions
// of the file it replaced, or for a new file those new files get (the mask of the process).
TEST(StagedFile, ACopyIsTheOwnersOnlyUntilItHasTheReplacedFilesPermissions) {
    testsupport::TempDir temp("staged_private");
    const auto mode = [](const fs::path& path) {
        struct stat s {};
        EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
        return s.st_mode & 07777;
    };
    const mode_t mask = ::umask(022);
    ::umask(mask);
    testsupport::writeBytes(temp / "private.zqt", "old");
    ::chmod((temp / "private.zqt").c_str(), 0640);
    const struct {
        const char* name;
        mode_t after;
    } cases[] = {{"private.zqt", 0640}, {"new.zqt", static_cast<mode_t>(0666 & ~mask)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StagedFile file;
        ASSERT_TRUE(file.open(temp / c.name));
        EXPECT_EQ(mode(file.stagedPath()), 0600u);
        ASSERT_TRUE(file.append("a project of its owner"));
        EXPECT_EQ(mode(file.stagedPath()), 0600u);
        ASSERT_TRUE(file.finish());
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(mode(temp / c.name), c.after);
    }
}

struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

Owner ownerOf(const fs::path& path) {
    struct stat s {};
    EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
    return {s.st_uid, s.st_gid, static_cast<mode_t>(s.st_mode & 07777)};
}

void expectOwner(const fs::path& path, const Owner& expected) {
    const Owner owner = ownerOf(path);
    EXPECT_EQ(owner.uid, expected.uid) << path;
    EXPECT_EQ(owner.gid, expected.gid) << path;
    EXPECT_EQ(owner.mode, expected.mode) << path;
}

// Every name in the folder but `kept`.
std::vector<std::string> othersIn(const fs::path& dir, const std::string& kept) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != kept) others.push_back(entry.path().filename().string());
    return others;
}

// A file this user may not replace is refused naming it, whatever TMPDIR is: another user's that
// this one may not write, in a folder everyone may write to, and another user's that anyone may
// write, in a folder where each user replaces only their own files (as in /tmp). The save dialog
// asks the same question before it asks about replacing the file. The file stays as it was,
// and its owner's.
TEST(StagedFile, AFileOfAnotherUserIsRefusedAndStays) {
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can become another user";
    const struct {
        const char* what;
        mode_t folder, file;
        const char* cause;
    } cases[] = {
        {"may not write", 0777, 0644,
         "ファイル「root.zqt」は置き換えが許可されていません（変更できないファイルです）。"},
        {"sticky folder", 01777, 0666,
         "ファイル「root.zqt」はほかのユーザーのファイルで、保存先のフォルダではファイルを置き換え"
         "られるのはその持ち主だけです。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir temp("staged_other_user", testsupport::TempDir::Reach::AllUsers);
        const fs::path file = temp / "root.zqt";
        testsupport::writeBytes(file, "root's project");
        ASSERT_EQ(::chmod(file.c_str(), c.file), 0);
        ASSERT_EQ(::chmod(temp.path().c_str(), c.folder), 0);
        const int saved = testsupport::runAsNobody([&] {
            const std::error_code refused = common::replaceRefusal(file);
            std::error_code why;
            const bool written = common::writeFileAtomic(file, "another user's", why);
            if (written || !refused || why != refused) return 1;
            return common::writeFailureCause(file, why) == c.cause ? 0 : 2;
        });
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(testsupport::readBytes(file), "root's project");
        expectOwner(file, {0, 0, c.file});
        EXPECT_TRUE(othersIn(temp.path(), "root.zqt").empty());
    }
}

// A save keeps the owner, group and permissions of the file it replaces: root saving another
// user's project of a shared group, and a user saving another user's file that everyone may
// write (also one that this user may write but not read, nor its owner), or a file of theirs in
// a group they are not in (the copy cannot take that owner or group: the new bytes are written
// into the file itself, after they are whole in a copy beside it), also through a link to it.
TEST(StagedFile, ASaveKeepsTheOwnerGroupAndPermissionsOfTheFileItReplaces) {
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can become another user";
    const testsupport::OtherUser nobody = testsupport::nobody();
    constexpr gid_t kSharedGroup = 50;  // neither root's group nor nobody's
    const struct {
        const char* what;
        bool byNobody;
        Owner owner;
        bool throughLink;
    } cases[] = {
        {"root over a shared project", false, {nobody.uid, kSharedGroup, 0640}, false},
        {"another user's file everyone writes", true, {0, 0, 0666}, false},
        {"another user's file others may write and read", true, {0, 0, 0266}, false},
        {"another user's file no one may read", true, {0, 0, 0222}, false},
        {"own file of a group not one's own", true, {nobody.uid, kSharedGroup, 0664}, false},
        {"through a link", true, {0, 0, 0666}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir temp("staged_owner", testsupport::TempDir::Reach::AllUsers);
        const fs::path file = temp / "site.zqt";
        testsupport::writeBytes(file, "the old project, longer than the new one");
        ASSERT_EQ(::chown(file.c_str(), c.owner.uid, c.owner.gid), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.owner.mode), 0);
        const fs::path saved = c.throughLink ? temp / "link.zqt" : file;
        if (c.throughLink) fs::create_symlink("site.zqt", saved);
        const auto save = [&] {
            std::error_code why;
            return common::writeFileAtomic(saved, "new project", why) ? 0 : 1;
        };
        EXPECT_EQ(c.byNobody ? testsupport::runAsNobody(save) : save(), 0);
        EXPECT_EQ(testsupport::readBytes(file), "new project");
        expectOwner(file, c.owner);
        EXPECT_EQ(fs::is_symlink(saved), c.throughLink);
        EXPECT_EQ(othersIn(temp.path(), "site.zqt").size(), c.throughLink ? 1u : 0u);
    }
}

// A save through a link to another user's file that this user may write, in a folder this user
// may not write: no copy can be made beside the file, so the save is refused, for that folder,
// which the cause names (the link's own folder takes files). Everything stays as it was.
TEST(StagedFile, ASaveThroughALinkIntoAFolderThisUserMayNotWriteNamesThatFolder) {
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can become another user";
    testsupport::TempDir temp("staged_link_folder", testsupport::TempDir::Reach::AllUsers);
    const fs::path locked = temp / "locked";
    fs::create_directory(locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    const fs::path file = locked / "root.zqt";
    testsupport::writeBytes(file, "root's project");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    const fs::path link = temp / "link.zqt";
    fs::create_symlink("locked/root.zqt", link);
    const std::string cause = "リンク先のフォルダ「" + fs::canonical(locked).string() +
                              "」に書き込む権限がありません（読み取り専用）。";
    const int saved = testsupport::runAsNobody([&] {
        std::error_code why;
        if (common::writeFileAtomic(link, "another user's", why)) return 1;
        return common::writeFailureCause(link, why) == cause ? 0 : 2;
    });
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(testsupport::readBytes(file), "root's project");
    expectOwner(file, {0, 0, 0666});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(othersIn(locked, "root.zqt").empty());
}

// The files the programs make anew on every run are replaced whoever made the last ones (a
// program folder two users share): another user's work file goes where the folder lets this
// user write, while a save of the user's own refuses it.
TEST(StagedFile, AWorkFileOfAnotherUserIsReplacedWhereTheFolderLetsThisUserWrite) {
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can become another user";
    testsupport::TempDir temp("staged_work", testsupport::TempDir::Reach::AllUsers);
    for (const char* name : {"WAVE", "ZQT_JKN.EDT"}) {
        testsupport::writeBytes(temp / name, "root's run");
        ASSERT_EQ(::chmod((temp / name).c_str(), 0644), 0);
    }
    const int run = testsupport::runAsNobody([&] {
        std::error_code why;
        const bool saved = common::writeFileAtomic(temp / "ZQT_JKN.EDT", "a save", why);
        const bool work = static_cast<bool>(common::writeWorkFile(temp.path(), "WAVE", "nobody's"));
        const bool staged =
            common::writeFileAtomic(temp / "ZQT_JKN.EDT", "nobody's", why, common::FileRole::Work);
        return !saved && work && staged ? 0 : 1;
    });
    EXPECT_EQ(run, 0);
    const testsupport::OtherUser nobody = testsupport::nobody();
    for (const char* name : {"WAVE", "ZQT_JKN.EDT"}) {
        EXPECT_EQ(testsupport::readBytes(temp / name), "nobody's") << name;
        expectOwner(temp / name, {nobody.uid, nobody.gid, 0644});
    }
}

// The disk's faults of a test, gone at its end whatever way it ends.
struct DiskFault {
    explicit DiskFault(std::error_code (*fault)(StagedFile::Step, const fs::path&)) {
        StagedFile::diskFault = fault;
    }
    ~DiskFault() { StagedFile::diskFault = nullptr; }
    DiskFault(const DiskFault&) = delete;
    DiskFault& operator=(const DiskFault&) = delete;
};

// A copy that cannot take the file's owner.
std::error_code foreignOwner(StagedFile::Step step, const fs::path&) {
    return step == StagedFile::Step::Own ? std::make_error_code(std::errc::operation_not_permitted)
                                         : std::error_code();
}

// A date long past, given to a file so that any change of its date shows, whatever the clock's
// tick.
constexpr timespec kPastDate{1000000000, 0};

void datePast(const fs::path& file) {
    const timespec dates[2] = {kPastDate, kPastDate};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), dates, 0), 0) << file;
}

struct stat statOf(const fs::path& file) {
    struct stat s {};
    EXPECT_EQ(::stat(file.c_str(), &s), 0) << file;
    return s;
}

// The file is the one it was, of the size, room on the disk and date it had (`before`, of a file
// given datePast).
void expectUntouched(const fs::path& file, const struct stat& before) {
    const struct stat after = statOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino) << file;
    EXPECT_EQ(after.st_size, before.st_size) << file;
    EXPECT_EQ(after.st_blocks, before.st_blocks) << file;
    EXPECT_EQ(after.st_mtim.tv_sec, kPastDate.tv_sec) << file;
    EXPECT_EQ(after.st_mtim.tv_nsec, kPastDate.tv_nsec) << file;
}

// A file whose owner the copy cannot take gets the new bytes written into it, once they are
// whole in a copy beside it under a name no sweep of leftovers takes, and once the room for them
// in the file is sure. A disk without that room leaves the file as it was, its date included, and
// the copy goes; a write into the file that fails once it has changed leaves the copy and names
// it with the file's state; the room taken goes again with every failure, and a failure before
// the file changed (the copy removed by another program) leaves it as it was; a save killed in
// the middle of it leaves the copy too, readable by whoever may read the file and by its writer;
// a write that goes through leaves the file itself (written in place) and no copy.
TEST(StagedFile, AWriteIntoTheFileThatFailsLeavesTheNewContentsInACopyItNames) {
    testsupport::TempDir temp("staged_in_place");
    const fs::path file = temp / "kobe.zqt";
    const fs::path copy = temp / "kobe（新しい内容）.zqt";
    const std::string oldBytes = "the old project, longer than the new one";
    const auto oldProject = [&] {
        testsupport::writeBytes(file, oldBytes);
        ::chmod(file.c_str(), 0640);
    };
    // The copy cannot take the file's owner; the disk has no room for the bytes in the file.
    std::optional<DiskFault> fault(std::in_place, [](StagedFile::Step step, const fs::path& f) {
        return step == StagedFile::Step::Reserve
                   ? std::make_error_code(std::errc::no_space_on_device)
                   : foreignOwner(step, f);
    });
    oldProject();
    datePast(file);
    struct stat before = statOf(file);
    std::error_code why;
    EXPECT_FALSE(common::writeFileAtomic(file, "the new project", why));
    EXPECT_EQ(why, std::errc::no_space_on_device);
    EXPECT_EQ(common::keptCopy(why), std::nullopt);
    EXPECT_EQ(common::writeFailureCause(file, why), "ディスクの空き容量が足りません。");
    EXPECT_EQ(testsupport::readBytes(file), oldBytes);
    expectUntouched(file, before);
    EXPECT_TRUE(othersIn(temp.path(), "kobe.zqt").empty());

    // The room was there, and the disk failed once the first bytes had gone into the file.
    fault.emplace([](StagedFile::Step step, const fs::path& f) {
        return step == StagedFile::Step::Write ? std::make_error_code(std::errc::io_error)
                                               : foreignOwner(step, f);
    });
    EXPECT_FALSE(common::writeFileAtomic(file, "the new project", why));
    ASSERT_EQ(common::keptCopy(why), copy);
    EXPECT_EQ(why, std::errc::io_error);
    EXPECT_EQ(common::writeFailureCause(file, why),
              "ディスクの読み書きでエラーが発生しました（装置の異常）。ファイル「kobe.zqt」は書き"
              "換えの途中で止まったため、元の内容も新しい内容もそろっていません。保存する内容は「" +
                  copy.string() + "」に残してあります。");
    EXPECT_EQ(testsupport::readBytes(copy), "the new project");
    EXPECT_NE(testsupport::readBytes(file), oldBytes);
    EXPECT_NE(testsupport::readBytes(file), "the new project");
    // A second failure keeps the first copy and names its own.
    EXPECT_FALSE(common::writeFileAtomic(file, "the newer project", why));
    EXPECT_EQ(common::keptCopy(why), temp / "kobe（新しい内容 2）.zqt");
    EXPECT_EQ(testsupport::readBytes(copy), "the new project");
    fs::remove(temp / "kobe（新しい内容 2）.zqt");
    // Contents of many pieces: the room taken for all of them goes with the failure after the
    // first, and the file holds no more than what went into it.
    const std::string large(std::size_t{1} << 20, 'n');
    oldProject();
    fs::remove(copy);
    EXPECT_FALSE(common::writeFileAtomic(file, large, why));
    EXPECT_EQ(common::keptCopy(why), copy);
    EXPECT_LT(static_cast<std::uint64_t>(statOf(file).st_blocks) * 512, large.size());

    // The room was taken, and the copy was gone before the first byte went into the file: the file
    // stands as it was, the room goes again and the date it had comes back.
    fault.emplace([](StagedFile::Step step, const fs::path& f) {
        if (step == StagedFile::Step::Reserve)
            fs::remove(f.parent_path() / "kobe（新しい内容）.zqt");
        return foreignOwner(step, f);
    });
    oldProject();
    fs::remove(copy);
    datePast(file);
    before = statOf(file);
    EXPECT_FALSE(common::writeFileAtomic(file, large, why));
    EXPECT_EQ(why, common::stagedCopyVanished());
    EXPECT_EQ(testsupport::readBytes(file), oldBytes);
    expectUntouched(file, before);
    EXPECT_TRUE(othersIn(temp.path(), "kobe.zqt").empty());

    // Killed while the bytes go into the file: the copy has the file's permissions, and its writer
    // may read it also where the file's owner may not read the file.
    fault.reset();
    const struct { mode_t file, copy; } modes[] = {{0640, 0640}, {0260, 0660}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode.file);
        oldProject();
        ::chmod(file.c_str(), mode.file);
        fs::remove(copy);
        EXPECT_EXIT(
            {
                StagedFile::diskFault = [](StagedFile::Step step, const fs::path& f) {
                    if (step == StagedFile::Step::Write) std::raise(SIGKILL);
                    return foreignOwner(step, f);
                };
                common::writeFileAtomic(file, "the new project");
            },
            ::testing::KilledBySignal(SIGKILL), "");
        StagedFile::removeLeftovers(temp.path());
        EXPECT_EQ(testsupport::readBytes(copy), "the new project");
        EXPECT_EQ(statOf(copy).st_mode & 07777, mode.copy);
    }

    // Written through: the file itself takes the bytes, its permissions stay, no copy is left.
    fault.emplace(foreignOwner);
    oldProject();
    fs::remove(copy);
    before = statOf(file);
    EXPECT_TRUE(common::writeFileAtomic(file, "the new project", why)) << why.message();
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(testsupport::readBytes(file), "the new project");
    EXPECT_TRUE(othersIn(temp.path(), "kobe.zqt").empty());
}

// A failed write into the file whose copy cannot be removed after it (its folder was made
// read-only meanwhile) names the copy left beside the file, which stands as it was.
TEST(StagedFile, ACopyThatCannotBeRemovedAfterAFailureIsNamed) {
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can become another user";
    const testsupport::OtherUser nobody = testsupport::nobody();
    testsupport::TempDir temp("staged_copy_left", testsupport::TempDir::Reach::AllUsers);
    const fs::path folder = temp / "nobody";
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), nobody.uid, nobody.gid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const fs::path file = folder / "kobe.zqt";
    const fs::path copy = folder / "kobe（新しい内容）.zqt";
    testsupport::writeBytes(file, "root's project");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    DiskFault fault([](StagedFile::Step step, const fs::path& f) {
        if (step != StagedFile::Step::Reserve) return std::error_code();
        ::chmod(f.parent_path().c_str(), 0555);
        return std::make_error_code(std::errc::no_space_on_device);
    });
    const std::string cause = "ディスクの空き容量が足りません。保存する内容は「" + copy.string() +
                              "」に残っています（削除できませんでした）。";
    const int saved = testsupport::runAsNobody([&] {
        std::error_code why;
        if (common::writeFileAtomic(file, "nobody's project", why)) return 1;
        if (why != std::errc::no_space_on_device || common::keptCopy(why)) return 2;
        return common::writeFailureCause(file, why) == cause ? 0 : 3;
    });
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(testsupport::readBytes(file), "root's project");
    EXPECT_EQ(testsupport::readBytes(copy), "nobody's project");
    ::chmod(folder.c_str(), 0755);
}

void killHere(const fs::path&) { std::raise(SIGKILL); }

// A program killed between the stage and the rename of a file in a folder of the user's own
// leaves its staged copy there; the next start of the program removes it, and only then starts
// its list anew.
TEST(StagingJournal, TheNextStartRemovesWhatAKilledSaveLeftWhereverItSaved) {
    testsupport::TempDir settings("journal_settings");
    testsupport::TempDir waves("journal_waves");
    const fs::path journal = settings / "staging.lst";
    {
        common::StagingJournal run(journal);
        EXPECT_EQ(run.start(), 0);
        EXPECT_EXIT(
            {
                StagedFile::beforeRename = killHere;
                common::writeFileAtomic(waves / "kobe_ns.txt", "a wave");
            },
            ::testing::KilledBySignal(SIGKILL), "");
    }
    EXPECT_EQ(stagedCopies(waves.path()).size(), 1u);
    EXPECT_FALSE(fs::exists(waves / "kobe_ns.txt"));

    common::StagingJournal next(journal);
    EXPECT_EQ(next.start(), 1);
    EXPECT_TRUE(stagedCopies(waves.path()).empty());
    common::StagingJournal after(journal);
    EXPECT_EQ(after.start(), 0);

    // A link at the list's name is not followed: what it names stays as it was.
    testsupport::writeBytes(settings / "precious.txt", "kept");
    fs::create_symlink("precious.txt", settings / "linked.lst");
    common::StagingJournal linked(settings / "linked.lst");
    linked.start();
    common::writeFileAtomic(waves / "other.txt", "a wave");
    EXPECT_EQ(testsupport::readBytes(settings / "precious.txt"), "kept");
}

// The end of a pipe that a process half-way through a save writes to when it gets there.
int halfWaySignal = -1;

// Two processes of the program that share one list (one settings folder) keep each other's
// entries: a start while another process runs, half-way through a save, leaves that process's
// copy and its entry; once that process is killed, the next start removes the copy.
TEST(StagingJournal, ProcessesThatShareTheListKeepEachOthersEntries) {
    testsupport::TempDir settings("journal_shared");
    testsupport::TempDir waves("journal_shared_waves");
    const fs::path list = settings / "staging.lst";
    int halfWay[2];
    ASSERT_EQ(::pipe(halfWay), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(halfWay[0]);
        halfWaySignal = halfWay[1];
        common::StagingJournal journal(list);
        journal.start();
        StagedFile::beforeRename = [](const fs::path&) {
            (void)!::write(halfWaySignal, "!", 1);
            for (;;) ::pause();
        };
        common::writeFileAtomic(waves / "kobe_ns.txt", "a wave");
        std::_Exit(1);
    }
    ::close(halfWay[1]);
    char got = 0;
    EXPECT_EQ(::read(halfWay[0], &got, 1), 1);
    ::close(halfWay[0]);
    {
        testsupport::TempDir mine("journal_shared_mine");
        common::StagingJournal journal(list);
        EXPECT_EQ(journal.start(), 0);
        common::writeFileAtomic(mine / "mine.txt", "my wave");
    }
    EXPECT_EQ(stagedCopies(waves.path()).size(), 1u);
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);

    common::StagingJournal next(list);
    EXPECT_EQ(next.start(), 1);
    EXPECT_TRUE(stagedCopies(waves.path()).empty());
}

// Stages on other threads go on while journals start and stop (each on the heap, as a program
// keeps it): a journal stops only once the listings under way in it are done, so that nothing
// reaches a journal that is gone, and a stage that comes once it stopped adds nothing to its
// list. The threads call the hook as each stage does, as fast as they can.
TEST(StagingJournal, AJournalStopsWhileOtherThreadsStage) {
    testsupport::TempDir settings("journal_threads");
    constexpr int kThreads = 4;
    std::atomic<bool> done{false};
    std::vector<std::thread> stagers;
    for (int t = 0; t < kThreads; ++t)
        stagers.emplace_back([&, t] {
            const fs::path folder = settings / ("stage" + std::to_string(t));
            for (int k = 0; !done; ++k)
                if (const auto hook = StagedFile::beforeStage.load())
                    hook(folder / std::to_string(k % 64));
        });
    std::vector<std::pair<fs::path, std::uintmax_t>> stopped;
    for (int round = 0; round < 1000; ++round) {
        const fs::path list = settings / ("list" + std::to_string(round));
        auto journal = std::make_unique<common::StagingJournal>(list);
        journal->start();
        journal.reset();
        stopped.emplace_back(list, fs::file_size(list));
    }
    done = true;
    for (std::thread& t : stagers) t.join();
    for (const auto& [list, size] : stopped) EXPECT_EQ(fs::file_size(list), size) << list;
}

}  // namespace
