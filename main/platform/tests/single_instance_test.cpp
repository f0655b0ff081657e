#include "main/platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>

namespace platform {
namespace {

TEST(SingleInstance, ASecondInstanceIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    auto first = std::make_unique<SingleInstance>("Quorvane", dir.path());
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire());  // asking again keeps the lock

    SingleInstance second("Quorvane", dir.path());
    EXPECT_FALSE(second.acquire());
    SingleInstance otherProgram("Other", dir.path());
    EXPECT_TRUE(otherProgram.acquire());

    first.reset();
    EXPECT_TRUE(second.acquire());
}

// A copy that crashed leaves its lock files behind; the next start must not be refused.
TEST(SingleInstance, ALockLeftByAnEndedProcessIsTakenOver) {
    QTemporaryDir dir, program;
    const std::filesystem::path programDir = program.path().toStdString();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* crashed = new SingleInstance("Quorvane", dir.path(), programDir);  // never released
        _exit(crashed->acquire() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    SingleInstance next("Quorvane", dir.path(), programDir);
    ASSERT_TRUE(QFileInfo::exists(next.lockPath()));
    ASSERT_TRUE(std::filesystem::exists(next.folderLockPath()));
    EXPECT_TRUE(next.acquire());
}

// The program folder is what two copies would share: a second copy there is refused whatever
// its user's lock says (another runtime folder, another user).
TEST(SingleInstance, ASecondCopyInTheSameProgramFolderIsRefused) {
    QTemporaryDir program, firstUser, secondUser, otherProgram;
    const std::filesystem::path programDir = program.path().toStdString();
    auto first = std::make_unique<SingleInstance>("Quorvane", firstUser.path(), programDir);
    ASSERT_TRUE(first->acquire());
    EXPECT_EQ(first->folderLockPath(), programDir / "Quorvane.lock");

    SingleInstance second("Quorvane", secondUser.path(), programDir);
    EXPECT_FALSE(second.acquire());
    {
        // The refused copy holds nothing: its user's lock is free.
        SingleInstance sameUserElsewhere("Quorvane", secondUser.path(),
                                         std::filesystem::path(otherProgram.path().toStdString()));
        EXPECT_TRUE(sameUserElsewhere.acquire());
    }

    if (getuid() == 0) {
        // Another user, with a runtime folder of its own.
        for (auto* d : {&program, &secondUser})
            QFile::setPermissions(d->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            SingleInstance other("Quorvane", secondUser.path(), programDir);
            _exit(other.acquire() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }

    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstance, TheMessageTexts) {
    EXPECT_STREQ(kAlreadyRunningTitle, "ロードエラー");
    EXPECT_STREQ(kAlreadyRunningText, "このアプリケーションは既に起動しています。");
}

}  // namespace
}  // namespace platform
