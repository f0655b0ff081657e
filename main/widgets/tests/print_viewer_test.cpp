// The print commands with the real process runner and the report-viewer stand-in.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <fstream>

#include "common/cp932.h"
#include "main/platform/worker_runner.h"
#include "main/project/model.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"
#include "main/widgets/print_command.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace widgets {
namespace {

namespace fs = std::filesystem;

class PrintViewerTest : public testsupport::WidgetTest {
protected:
    PrintViewerTest() : m_runner(m_dir.path()) {
        // The viewer must not open a window on the test machine.
        setenv("SORVENDA_PDF_ONLY", "1", 1);
        project::resetConditionValues(m_data, project::RoundingDefaults{});
        for (const char* program : {"Pallodex2007", "Pallodex2"}) {
            fs::create_symlink(fs::path(SORVENDA_PROGRAM_DIR) / program, m_dir / program);
        }
    }
    PrintServices services() {
        return {m_prompter, m_runner, m_dir.path(), [this](bool on) { m_enabled.push_back(on); }};
    }
    // Puts a shell script in the viewer's place that sets up its surroundings with `setup`,
    // then runs it and, where given, `after` it.
    void wrapViewer(const char* program, const std::string& setup, const std::string& after = {}) {
        const fs::path script = m_dir / program;
        fs::remove(script);
        std::ofstream(script) << "#!/bin/sh\n"
                              << setup << "\n"
                              << (after.empty() ? "exec '" : "'")
                              << (fs::path(SORVENDA_PROGRAM_DIR) / program).string() << "' \"$@\"\n"
                              << after << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    void calculated() { ASSERT_TRUE(project::writeConditionFile(m_data, "CAL", 1, m_dir.path())); }
    void store() { ASSERT_TRUE(project::writeConditionFile(m_data, "EDT", 1, m_dir.path())); }
    // The main print command, with the pages stored.
    void printMain() {
        printReport(services(), false, [this] {
            store();
            return true;
        });
    }
    // A chapter of the main report and the wave editor's report, each with a drawing.
    void writeReports() {
        ASSERT_TRUE(common::writeCp932Lines(m_dir / "KTW00010.PDT",
                                            {"計算条件", "  24   5   7  14   3   9        無題",
                                             "$M0 計算条件", "$0                  WAVE_IN.PZK"}));
        ASSERT_TRUE(common::writeCp932Lines(
            m_dir / kWaveReportStored, {"地震波形の編集", "   0   0   0   0   0   0        無題",
                                        "0   地震波形の編集", "$0                  WAVE_B2W.PZK"}));
    }

    testsupport::TempDir m_dir;
    project::ProjectData m_data;
    platform::ScriptedPrompter m_prompter;
    platform::QtWorkerRunner m_runner;
    std::vector<bool> m_enabled;
};

TEST_F(PrintViewerTest, MainPrintMakesTheReportPdf) {
    calculated();
    writeReports();
    printMain();
    EXPECT_TRUE(m_prompter.asked().empty());
    EXPECT_GT(fs::file_size(m_dir / "帳票.pdf"), 1000u);
    EXPECT_EQ(m_enabled, (std::vector<bool>{false, true}));
}

TEST_F(PrintViewerTest, ViewerEndingWithItsOwnFailureFreesTheWindow) {
    calculated();  // no chapter file at all: the viewer ends with 1
    printMain();
    EXPECT_TRUE(m_prompter.asked().empty());
    EXPECT_FALSE(fs::exists(m_dir / "帳票.pdf"));
    EXPECT_EQ(m_enabled, (std::vector<bool>{false, true}));
}

// The viewer refuses what it cannot do well, and the print command says so.
TEST_F(PrintViewerTest, AViewerWithoutTemplatesOrAReadOnlyPdfIsReported) {
    calculated();
    ASSERT_TRUE(common::writeCp932Lines(
        m_dir / "KTW00010.PDT", {"計算条件", "  24   5   7  14   3   9        無題", "$M0 計算条件",
                                 "$H  DOSOU10.PFM", "$H  "}));
    std::ofstream(m_dir / "帳票.pdf") << "previous";
    fs::permissions(m_dir / "帳票.pdf", fs::perms::owner_write, fs::perm_options::remove);
    printMain();
    ASSERT_EQ(m_prompter.texts().size(), 1u);
    EXPECT_TRUE(m_prompter.texts()[0].contains(QStringLiteral("帳票.pdf は読み取り専用")))
        << m_prompter.texts()[0].toStdString();

    // A viewer whose program folder lacks its templates: a copy, so that it looks beside itself.
    fs::permissions(m_dir / "帳票.pdf", fs::perms::owner_write, fs::perm_options::add);
    testsupport::TempDir program;
    fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex2007", program / "Pallodex2007");
    fs::remove(m_dir / "Pallodex2007");
    fs::create_symlink(program / "Pallodex2007", m_dir / "Pallodex2007");
    printMain();
    ASSERT_EQ(m_prompter.texts().size(), 2u);
    EXPECT_TRUE(m_prompter.texts()[1].contains(QStringLiteral("帳票のひな形フォルダ")))
        << m_prompter.texts()[1].toStdString();
    std::ifstream in(m_dir / "帳票.pdf");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "previous");
    EXPECT_EQ(m_enabled.back(), true);
}

// A disk that takes only the first kilobytes of the PDF (a limit on the size of the files the
// viewer writes stands in for a full one): the previous PDF stays, and the message says so.
TEST_F(PrintViewerTest, AFullDiskKeepsThePreviousPdfAndSaysSo) {
    calculated();
    writeReports();
    for (const char* program : {"Pallodex2007", "Pallodex2"}) {
        // A write past the limit fails as on a full disk, instead of ending the program.
        wrapViewer(program, "ulimit -f 16\ntrap '' XFSZ");
    }
    struct Case {
        bool wave;
        const char* pdf;
    } cases[] = {{false, "帳票.pdf"}, {true, "地震波形の編集.pdf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdf);
        const std::string previous = "%PDF-1.4 the previous report %%EOF";
        testsupport::writeBytes(m_dir / c.pdf, previous);
        m_prompter.clear();
        if (c.wave) {
            printWaveEditorReport(services());
        } else {
            printMain();
        }
        ASSERT_EQ(m_prompter.texts().size(), 1u);
        EXPECT_EQ(m_prompter.texts()[0],
                  QStringLiteral("帳票を作成できませんでした。\r\n%1 を書き込めません。\r\n"
                                 "以前の %1 はそのまま残っています。")
                      .arg(QString::fromUtf8(c.pdf)));
        EXPECT_EQ(testsupport::readBytes(m_dir / c.pdf), previous);
        for (const auto& entry : fs::directory_iterator(m_dir.path()))
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(m_enabled.back(), true);
}

// Without any font the report would be boxes without text: the viewer makes none and names the
// font it needs, and the previous PDF stays.
TEST_F(PrintViewerTest, WithoutAnyFontNoPdfIsMade) {
    calculated();
    writeReports();
    testsupport::TempDir fonts;
    std::ofstream(fonts / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
           "<fontconfig><cachedir>"
        << (fonts / "cache").string() << "</cachedir></fontconfig>\n";
    wrapViewer("Pallodex2007",
               "FONTCONFIG_FILE='" + (fonts / "fonts.conf").string() + "'\nexport FONTCONFIG_FILE");
    const std::string previous = "%PDF-1.4 the previous report %%EOF";
    testsupport::writeBytes(m_dir / "帳票.pdf", previous);
    printMain();
    ASSERT_EQ(m_prompter.texts().size(), 1u);
    EXPECT_EQ(m_prompter.texts()[0],
              QStringLiteral("帳票を作成できませんでした。\r\n帳票の文字を表示できるフォントが"
                             "ありません（Noto Sans Mono CJK JP が必要です）。\r\n"
                             "以前の 帳票.pdf はそのまま残っています。"));
    EXPECT_EQ(testsupport::readBytes(m_dir / "帳票.pdf"), previous);
}

// A viewer killed once its PDF is in place has made the report all the same.
TEST_F(PrintViewerTest, AViewerKilledAfterItsPdfIsInPlaceSaysTheNewOneStands) {
    calculated();
    writeReports();
    testsupport::writeBytes(m_dir / "帳票.pdf", "%PDF-1.4 the previous report %%EOF");
    wrapViewer("Pallodex2007", "", "kill -KILL $$");
    printMain();
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{QStringLiteral(
                                      "帳票ビューア Pallodex2007 が強制終了されました。\r\n"
                                      "新しい帳票が 帳票.pdf に作成されています。")});
    EXPECT_GT(fs::file_size(m_dir / "帳票.pdf"), 1000u);
}

TEST_F(PrintViewerTest, WaveEditorPrintRestoresItsReport) {
    writeReports();
    printWaveEditorReport(services());
    EXPECT_TRUE(fs::exists(m_dir / kWaveReportStored));
    EXPECT_FALSE(fs::exists(m_dir / kWaveReportPrinted));
    EXPECT_GT(fs::file_size(m_dir / "地震波形の編集.pdf"), 1000u);
}

TEST_F(PrintViewerTest, MissingViewerIsNamed) {
    fs::remove(m_dir / "Pallodex2007");
    calculated();
    printMain();
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{viewerMissingText("Pallodex2007")});
    EXPECT_EQ(m_enabled, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace widgets
