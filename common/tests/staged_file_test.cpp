#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/cp932.h"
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

// The names the next stages of this process would take in `dir`: learnt from a stage made and
// dropped, whose name is the process id and a number counted up.
std::vector<std::string> nextStagedNames(const fs::path& dir, int count) {
    StagedFile probe;
    EXPECT_TRUE(probe.open(dir / "probe"));
    const std::string name = probe.stagedPath().filename().string();
    probe.discard();
    const std::string head = ".~" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(name.starts_with(head)) << name;
    const unsigned long taken = std::stoul(name.substr(head.size()));
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) names.push_back(head + std::to_string(taken + k) + ".tmp");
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

// What a program that was killed between stage and commit left goes with the next stage in
// that folder; a copy of a program that runs, a link of that name and other files stay.
TEST(StagedFile, ACopyLeftByAProgramThatEndedGoesWithTheNextStageInItsFolder) {
    testsupport::TempDir temp("staged_leftover");
    const std::string ended = std::to_string(testsupport::endedProcessId());
    const std::string left = ".~" + ended + "-0.tmp";
    const std::string link = ".~" + ended + "-1.tmp";
    const std::string running = ".~" + std::to_string(::getpid()) + "-999999.tmp";
    testsupport::writeBytes(temp / left, "half a project");
    testsupport::writeBytes(temp / running, "being written");
    testsupport::writeBytes(temp / "kept.txt", "kept");
    testsupport::writeBytes(temp / "a.zqt.tmp~", "not of this form");
    fs::create_symlink("kept.txt", temp / link);
    ASSERT_TRUE(common::writeFileAtomic(temp / "a.zqt", "project"));
    EXPECT_FALSE(fs::exists(temp / left));
    EXPECT_TRUE(fs::exists(temp / running));
    EXPECT_TRUE(fs::is_symlink(temp / link));
    EXPECT_EQ(testsupport::readBytes(temp / "kept.txt"), "kept");
    EXPECT_TRUE(fs::exists(temp / "a.zqt.tmp~"));
    for (const char* other : {".~12-x.tmp", ".~-1.tmp", ".~0-1.tmp", ".~12-.tmp", "~12-1.tmp"})
        EXPECT_FALSE(StagedFile::isStagedName(other)) << other;
}

}  // namespace
