#include "standins/pallodex/report_layout.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <fstream>
#include <regex>

#include "common/cp932.h"
#include "tests/support/application.h"
#include "tests/support/temp_dir.h"

namespace pallodex {
namespace {

namespace fs = std::filesystem;

void writeReportFile(const fs::path& file, const std::vector<std::string>& lines) {
    ASSERT_TRUE(common::writeCp932Lines(file, lines));
}

TEST(PallodexParts, FieldsColoursAndColumns) {
    EXPECT_EQ(splitFields("A  800  750  650 3 0x888888"),
              (std::vector<std::string>{"A", "800", "750", "650", "3", "0x888888"}));
    EXPECT_EQ(rgbOfColour("0xFF0000"), 0x0000FFu);  // blue
    EXPECT_EQ(rgbOfColour("0xa37600"), 0x0076A3u);
    EXPECT_EQ(rgbOfColour("red"), 0u);
    int len = 0;
    std::string text = "ｱ全a";
    EXPECT_EQ(characterColumns(text, 0, &len), 1);
    EXPECT_EQ(characterColumns(text, 3, &len), 2);
    EXPECT_EQ(characterColumns(text, 6, &len), 1);
}

class PallodexRun : public testsupport::GuiTest {
protected:
    // Runs the stand-in in the folder; returns its exit code.
    int run(const QString& program, const QStringList& args) {
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(m_dir.path().string()));
        process.start(QStringLiteral(SORVENDA_PROGRAM_DIR "/") + program, args);
        EXPECT_TRUE(process.waitForFinished(60000));
        m_stderr = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    std::string toolOutput(const QString& tool, const QStringList& args) {
        QProcess process;
        process.start(tool, args);
        if (!process.waitForFinished(60000)) return {};
        return process.readAllStandardOutput().toStdString();
    }
    testsupport::TempDir m_dir;
    QString m_stderr;
};

TEST_F(PallodexRun, LaysOutChaptersIntoAPdfWithEmbeddedFonts) {
    writeReportFile(
        m_dir / "KTW00010.PDT",
        {"計算条件", "  24   5   7  14   3   9        岸壁", "$N0 -----等価線形解析-----",
         "$M0 計算条件", "$M1 計算条件", "$0  KEISAN.PFM", "$R  19", "$H  DOSOU30H.PFM",
         "$0  DOSOU31.PFM", "01  1 ", "02  0.000001 ", "$H  ", "$0                  MISSING.PZK",
         "$0  ../KEISAN.PFM", "???", "$0                  CALSTR_S.PZK"});
    writeReportFile(m_dir / "KEISAN.PFM", {"WAVE_IN.PFM", "2", "業務名称                   岸壁",
                                           "上載荷重                   10.000(kN/m$U2$Z)",
                                           "extra line beyond the count"});
    writeReportFile(
        m_dir / "CALSTR_S.PZK",
        {"CALSTR_S.PZK", "46,10", "L 0300 0100 3300 0100 0 3", "K 0100 0900 0100 0100 90 3",
         "深度 (m)", "D 03 0 2 0x000000 1 0xFF0000 1", "100 100", "200 100", "150 200",
         "A  800  500  300 3 0x888888", "Z bad", "B 0 0 100 100 1 0", "none.BMP"});
    writeReportFile(
        m_dir / "KTW00040.PDT",
        {"照査用設計震度", "   0   0   0   0   0   0        無題", "$M0 照査用設計震度"});
    ASSERT_EQ(run("Pallodex2007", {"/PDTOPEN", "/PDFONLY"}), 0) << m_stderr.toStdString();
    const fs::path pdf = m_dir / "帳票.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    std::string fonts = toolOutput("pdffonts", {QString::fromStdString(pdf.string())});
    if (!fonts.empty()) {
        // Every font line says "yes" in its "emb" column.
        EXPECT_NE(fonts.find("NotoSansMonoCJK"), std::string::npos) << fonts;
        EXPECT_FALSE(std::regex_search(fonts, std::regex(R"(Identity-H\s+no\s)"))) << fonts;
        EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(Identity-H\s+yes\s)"))) << fonts;
    }
    std::string info = toolOutput("pdfinfo", {QString::fromStdString(pdf.string())});
    if (!info.empty()) {
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+2\n)"))) << info;
    }
}

TEST_F(PallodexRun, WaveEditorChapterAndExitCodes) {
    EXPECT_EQ(run("Pallodex2", {"/PDTOPEN=WAVE_EDIT.PDT", "/PDFONLY"}), 1);
    EXPECT_EQ(run("Pallodex2007", {"/PDTOPEN", "/PDFONLY"}), 1);  // no chapter at all
    EXPECT_EQ(run("Pallodex2", {"/PDTOPEN=../x.PDT", "/PDFONLY"}), 1);
    writeReportFile(m_dir / "WAVE_EDIT.PDT",
                    {"地震波形の編集", "   0   0   0   0   0   0        無題", "$0  V2_GYO01.PFM",
                     "0   地震波形の編集", "0    SMAC-B2相当フィルター",
                     "$0                  WAVE_B2W.PZK", "$0                  WAVE_PRN0.PZK"});
    std::ofstream(m_dir / "地震波形の編集.pdf") << "old";
    ASSERT_EQ(run("Pallodex2", {"/PDTOPEN=WAVE_EDIT.PDT", "/PDFONLY"}), 0)
        << m_stderr.toStdString();
    EXPECT_GT(fs::file_size(m_dir / "地震波形の編集.pdf"), 1000u);
}

}  // namespace
}  // namespace pallodex
