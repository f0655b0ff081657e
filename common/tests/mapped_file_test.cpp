#include "common/mapped_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(MappedFile, TheWholeFileOrNothing) {
    testsupport::TempDir temp("mapped_file_test");
    const std::string text = "16383\r\n" + std::string(70000, '7') + "\r\n";
    testsupport::writeBytes(temp / "fu_spc.csv", text);
    testsupport::writeBytes(temp / "empty", "");
    auto file = common::MappedFile::open(temp / "fu_spc.csv");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->text(), text);
    common::MappedFile moved = std::move(*file);
    EXPECT_EQ(moved.text(), text);
    auto empty = common::MappedFile::open(temp / "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), "");
    EXPECT_FALSE(common::MappedFile::open(temp / "missing"));
}

}  // namespace
