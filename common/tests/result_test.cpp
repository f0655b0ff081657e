/*
 * Checks the type that carries a value or an error, its form without a value, and the text an
 * error shows. half() supplies both outcomes: 8 gives 4, and 7 fails with a file and line.
 */
#include "common/result.h"

#include <gtest/gtest.h>

namespace {

common::Result<int> half(int v) {
    if (v % 2) return common::fail("odd", "numbers.txt", 3);
    return v / 2;
}

TEST(Result, CarriesTheValueOrTheError) {
    auto good = half(8);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 4);
    auto bad = half(7);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "odd");
    EXPECT_EQ(bad.error().line, 3);
}

TEST(Result, TextNamesTheFileAndLineButNotTheDetail) {
    common::Error e{"読めません。", "wave.txt", 12, "not a number"};
    EXPECT_EQ(e.text(), "読めません。\nwave.txt (12行目)");
    EXPECT_EQ(common::fail("x").text(), "x");
    EXPECT_EQ(common::inFile(common::fail("x"), "a.dat", 5).text(), "x\na.dat (5行目)");
    // inFile() fills in a line only where the error has none: the 2 set first wins over the 5.
    EXPECT_EQ(common::inFile(common::fail("x", "", 2), "a.dat", 5).line, 2);
}

TEST(Result, VoidStatus) {
    // A status made without an error stands for success.
    common::Status ok;
    EXPECT_TRUE(ok.ok());
    common::Status bad = common::fail("no");
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "no");
}

TEST(Result, AnAlreadyReportedFailureHasNothingToShow) {
    const common::Error told = common::alreadyReported("deck not written", "FLIP_CAL.dat");
    // The flag, not the empty message, marks a failure the user has already been told of.
    EXPECT_TRUE(told.reported);
    EXPECT_EQ(told.message, "");
    EXPECT_EQ(told.detail, "deck not written");
    EXPECT_EQ(told.file, "FLIP_CAL.dat");
    EXPECT_FALSE(common::fail("").reported);  // an empty message is no such failure
}

}  // namespace
