#include "main/platform/single_instance.h"

#include <gtest/gtest.h>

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

TEST(SingleInstance, TheMessageTexts) {
    EXPECT_STREQ(kAlreadyRunningTitle, "ロードエラー");
    EXPECT_STREQ(kAlreadyRunningText, "このアプリケーションは既に起動しています。");
}

}  // namespace
}  // namespace platform
