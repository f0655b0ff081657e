/*
 * Checks that an opened file shows its whole contents, also after moves, and that an empty file
 * opens while a missing one does not.
 */
#include "common/mapped_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

// Large files are mapped, small ones read: either way the whole file.
TEST(MappedFile, TheWholeFileOrNothing) {
    testsupport::TempDir temp("mapped_file_test");
    for (const size_t size : {size_t{10}, size_t{300000}}) {
        const std::string text = "16383\r\n" + std::string(size, '7') + "\r\n";
        testsupport::writeBytes(temp / "fu_spc.csv", text);
        auto file = common::MappedFile::open(temp / "fu_spc.csv");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->text(), text);
        common::MappedFile moved = std::move(*file);
        EXPECT_EQ(moved.text(), text);
        // Assigns onto the object just moved from, which must still be able to take a file.
        file = std::move(moved);
        EXPECT_EQ(file->text(), text);
    }
    testsupport::writeBytes(temp / "empty", "");
    auto empty = common::MappedFile::open(temp / "empty");
    ASSERT_TRUE(empty);
    // mmap refuses a length of zero, so an empty file cannot simply be mapped.
    EXPECT_EQ(empty->text(), "");
    EXPECT_FALSE(common::MappedFile::open(temp / "missing"));
}

}  // namespace
