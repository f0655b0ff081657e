#include "main/platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTemporaryDir>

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

// A copy that crashed leaves its lock file behind; the next start must not be refused.
TEST(SingleInstance, ALockLeftByAnEndedProcessIsTakenOver) {
    QTemporaryDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* crashed = new SingleInstance("Quorvane", dir.path());  // never released
        _exit(crashed->acquire() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    SingleInstance next("Quorvane", dir.path());
    ASSERT_TRUE(QFileInfo::exists(next.lockPath()));
    EXPECT_TRUE(next.acquire());
}

TEST(SingleInstance, TheMessageTexts) {
    EXPECT_STREQ(kAlreadyRunningTitle, "ロードエラー");
    EXPECT_STREQ(kAlreadyRunningText, "このアプリケーションは既に起動しています。");
}

}  // namespace
}  // namespace platform
