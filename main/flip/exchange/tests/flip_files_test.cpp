#include "main/flip/exchange/flip_files.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace flip {
namespace {

namespace fs = std::filesystem;

// The one guard the run and the program choice use: a plain file of the work folder, by a
// bare name that the batch file's command line takes as one argument.
TEST(FlipProgramGuard, OnlyAPlainFileOfTheWorkFolderIsAProgram) {
    testsupport::TempDir dir{"flip_program"};
    const fs::path work = workFolder(dir.path());
    fs::create_directories(work / "sub");
    testsupport::writeBytes(work / "ffprog.exe", "x");
    testsupport::writeBytes(dir / "outside.exe", "x");
    fs::create_symlink(dir / "outside.exe", work / "link.exe");
    fs::create_symlink(work / "ffprog.exe", work / "inside_link.exe");
    EXPECT_TRUE(isInstalledFlipProgram(dir.path(), "ffprog.exe"));
    for (const char* name :
         {"", ".", "..", "sub", "../outside.exe", "link.exe", "inside_link.exe", "missing.exe",
          "ffprog.exe;rm -rf x", "a\\b.exe", "a\nb", "say\"hi.exe", kProgramUnset})
        EXPECT_FALSE(isInstalledFlipProgram(dir.path(), name)) << name;
}

// The stand-in writes why it refused a run into its log; the navigator reads it back.
TEST(FlipRunLog, TheReasonOfTheLastErrorLineIsReadBack) {
    testsupport::TempDir dir{"flip_log"};
    fs::create_directories(workFolder(dir.path()));
    EXPECT_EQ(runFailureReason(dir.path()), "");  // no log
    testsupport::writeBytes(workFolder(dir.path()) / kNodeFile,
                            " FLIP stand-in\r\n\r\n" + runErrorLine("first") + "\r\n" +
                                runErrorLine("FLIP_CAL.dat, line 40: no base element") +
                                "\r\n ABNORMAL END\r\n");
    EXPECT_EQ(runFailureReason(dir.path()), "FLIP_CAL.dat, line 40: no base element");
    testsupport::writeBytes(workFolder(dir.path()) / kNodeFile, " NORMAL END\r\n");
    EXPECT_EQ(runFailureReason(dir.path()), "");
}

// A reason of two lines (a file and why it could not be written) comes back whole, in the
// user's language, and ends where the log goes on.
TEST(FlipRunLog, AReasonOfSeveralLinesIsReadBackWhole) {
    testsupport::TempDir dir{"flip_log_lines"};
    fs::create_directories(workFolder(dir.path()));
    const std::string reason = "ff.24 を書き込めません。\nディスクの空き容量が足りません。";
    testsupport::writeBytes(workFolder(dir.path()) / kNodeFile,
                            common::utf8ToCp932(" FLIP stand-in\r\n\r\n" + runErrorLine(reason) +
                                                "\r\n ABNORMAL END\r\n          \r\n"));
    EXPECT_EQ(runFailureReason(dir.path()), reason);
}

}  // namespace
}  // namespace flip
