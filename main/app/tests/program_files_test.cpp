// Files of the program folder: version, FLIP program setting, updater information, and the
// files that the build puts there.
#include "main/app/program_files.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "main/analysis/run_input_checks.h"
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

// The text a copy or a search of a PDF of the program folder gives, without its blanks and
// line breaks (a table cell or a sentence may be broken anywhere); empty without pdftotext.
QString pdfTextWithoutBlanks(const fs::path& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    if (!p.waitForFinished(60000)) return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The manual and the revision history copy as they read: no Kangxi radical for an ideograph,
// no ligature for two letters of a file name.
TEST(ProgramFolderTest, TheManualsCopyAsTheyRead) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const fs::path program = SORVENDA_SOURCE_DIR "/assets/program";
    for (const char* name : {"操作説明.pdf", "更新履歴.pdf"}) {
        SCOPED_TRACE(name);
        const QString text = pdfTextWithoutBlanks(program / fs::u8path(name));
        ASSERT_FALSE(text.isEmpty());
        QString misread;
        for (const QChar c : text) {
            const bool radical = c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF;
            const bool ligature = c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06;
            if (radical || ligature) misread += c;
        }
        EXPECT_TRUE(misread.isEmpty()) << misread.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("入力"))) << name;
    }
    const QString manual = pdfTextWithoutBlanks(program / fs::u8path("操作説明.pdf"));
    EXPECT_TRUE(manual.contains(QStringLiteral("ff_cal_32bit.bat/ff_cal_64bit.bat")));
    EXPECT_TRUE(manual.contains(QStringLiteral("flip_standin.exe")));
}

// The manual's table of the ranges checked before a run gives each row the range the check
// takes: a range changed in the check without the manual regenerated fails here.
TEST(ProgramFolderTest, TheManualNamesTheRangesTheRunTakes) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    using analysis::RunValue;
    struct Row {
        const char* label;  // as the manual's table captions the row
        std::vector<RunValue> values;
    };
    const Row rows[] = {
        {"最大値(gal)（「変換する」のとき）", {RunValue::TargetMax}},
        {"層上限標高(m)、地下水位の標高(m)", {RunValue::TopElevation, RunValue::GroundWater}},
        {"単位体積重量湿潤・飽和(kN/m3)", {RunValue::UnitWeight}},
        {"単位体積重量水中(kN/m3)", {RunValue::SubmergedUnitWeight}},
        {"せん断波速度Vs(m/sec)", {RunValue::Vs}},
        {"弾性限界周波数(Hz)（ひずみ補間付き等価線形化法）", {RunValue::ElasticLimitFrequency}},
        {"レーリー減衰α・β、層分割厚(m)、N値の深度(m)",
         {RunValue::RayleighAlpha, RunValue::RayleighBeta, RunValue::SublayerThickness,
          RunValue::SptDepth}},
        {"減衰定数（基盤、線形の材料）", {RunValue::BaseDamping, RunValue::LinearDamping}},
        {"許容される変形量Da(cm)", {RunValue::AllowableDeformation}},
    };
    const QString manual = pdfTextWithoutBlanks(fs::path(SORVENDA_SOURCE_DIR "/assets/program") /
                                                fs::u8path("操作説明.pdf"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        for (RunValue v : row.values) {
            QString range = QString::fromStdString(analysis::rangeText(analysis::rangeOf(v)));
            range.remove(QRegularExpression(QStringLiteral("\\s")));
            EXPECT_TRUE(manual.contains(QString::fromUtf8(row.label) + range))
                << analysis::rangeOf(v).name << ": " << range.toStdString();
        }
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
