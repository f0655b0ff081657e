#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/staging_journal.h"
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

// A file this user may not write (another user's, in a folder everyone may write to) is refused
// like a read-only one, naming the file; it stays as it was, and its owner's.
TEST(StagedFile, AFileOfAnotherUserIsRefusedAndStays) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user, which only root can become";
    testsupport::TempDir temp("staged_other_user");
    const fs::path file = temp / "root.zqt";
    testsupport::writeBytes(file, "root's project");
    ::chmod(file.c_str(), 0644);
    ::chmod(temp.path().c_str(), 0777);
    constexpr uid_t kNobody = 65534;
    EXPECT_EXIT(
        {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(2);
            std::error_code why;
            const bool written = common::writeFileAtomic(file, "another user's", why);
            const bool named = common::writeFailureCause(file, why) ==
                               "ファイル「root.zqt」は置き換えが許可されていません（変更できない"
                               "ファイルです）。";
            std::_Exit(!written && named ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testsupport::readBytes(file), "root's project");
    struct stat s {};
    ASSERT_EQ(::stat(file.c_str(), &s), 0);
    EXPECT_EQ(s.st_uid, 0u);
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

}  // namespace
