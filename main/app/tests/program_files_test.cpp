// Files of the program folder: version, FLIP program setting, updater information, and the
// files that the build puts there.
#include "main/app/program_files.h"

#include <QProcess>

#include "main/app/tests/app_fixture.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

class ProgramFilesTest : public AppFixture {};

TEST_F(ProgramFilesTest, VersionIsTheFirstItem) {
    EXPECT_EQ(readVersionText(dir()), "1.0.0");
    writeBytes(path("SYSVER.DAT"), "\"2.10a\",\"x\"\r\n");
    EXPECT_EQ(readVersionText(dir()), "2.10a");
    fs::remove(path("SYSVER.DAT"));
    EXPECT_FALSE(readVersionText(dir()));
}

TEST_F(ProgramFilesTest, FlipWorkFolderNeedsTheFolder) {
    fs::remove_all(path("FLIP解析"));
    EXPECT_FALSE(prepareFlipWorkFolder(dir()));
    fs::create_directory(path("FLIP解析"));
    auto setting = prepareFlipWorkFolder(dir());
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->programName, "未設定");
    EXPECT_FALSE(setting->is64Bit);
}

TEST_F(ProgramFilesTest, RevisionHistoryIsTheSeventhLine) {
    writeBytes(path("Renovo.inf"), "\r\n\r\n\r\nx\r\n\r\n\r\nhistory.pdf\r\nmore\r\n");
    EXPECT_EQ(readRevisionHistoryEntry(dir()), "history.pdf");
    writeBytes(path("Renovo.inf"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    EXPECT_FALSE(readRevisionHistoryEntry(dir()));
    writeBytes(path("Renovo.inf"), "1\n2\n3\n4\n5\n6\n\x8d\x58\x90\x56.pdf");
    EXPECT_EQ(readRevisionHistoryEntry(dir()), "更新.pdf");
}

TEST(ProgramFolderTest, BuiltFolderHoldsVersionUpdaterInfoAndManual) {
    fs::path program = SORVENDA_SOURCE_DIR "/assets/program";
    EXPECT_EQ(readVersionText(program), "1.0.0");
    auto history = readRevisionHistoryEntry(program);
    ASSERT_TRUE(history);
    for (const std::string& name : {std::string("操作説明.pdf"), *history}) {
        std::string pdf = readBytes(program / name);
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << name;
    }
}

TEST(RenovoTest, QuietCheckEndsWithZero) {
    QProcess renovo;
    renovo.setProcessEnvironment([] {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }());
    renovo.start(SORVENDA_PROGRAM_DIR "/Renovo", {});
    ASSERT_TRUE(renovo.waitForFinished(20000));
    EXPECT_EQ(renovo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(renovo.exitCode(), 0);
}

}  // namespace
}  // namespace app::testing
