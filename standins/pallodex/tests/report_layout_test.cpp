/*
 * Tests the report viewer from two sides. The PallodexRun tests start the built programs in a
 * temporary folder and judge them by exit code, console text and the PDF left behind. The
 * PallodexTemplates tests call layoutReport in this process, so they can damage a copy of the
 * templates, make a disk step fail or swap the device the PDF is written to. The failure cases
 * share one pattern: a marker text stands in for the previous PDF, the layout must fail, and the
 * marker must still be there with no staged copy beside it.
 */
#include "standins/pallodex/report_layout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <fstream>
#include <regex>

#include "common/cp932.h"
#include "main/reports/exchange/report_names.h"
#include "standins/pallodex/pdf_pictures.h"
#include "standins/pallodex/template_check.h"
#include "tests/support/application.h"
#include "tests/support/temp_dir.h"

namespace pallodex {
namespace {

namespace fs = std::filesystem;

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the calling
// test runs on and fails later for want of the file.
void writeReportFile(const fs::path& file, const std::vector<std::string>& lines) {
    ASSERT_TRUE(common::writeCp932Lines(file, lines));
}

// The staged copies of PDFs in a folder.
int stagedCopies(const fs::path& dir) {
    int staged = 0;
    // isStagedName yields a bool, so each match adds 1.
    for (const auto& entry : fs::directory_iterator(dir))
        staged += common::StagedFile::isStagedName(entry.path().filename().string());
    return staged;
}

TEST(PallodexParts, FieldsColoursAndColumns) {
    // A run of blanks counts as one separator, so the column padding yields no empty fields.
    EXPECT_EQ(splitFields("A  800  750  650 3 0x888888"),
              (std::vector<std::string>{"A", "800", "750", "650", "3", "0x888888"}));
    // The digits are read as blue, green, red and returned as red, green, blue: 0xa37600 has blue
    // a3, green 76 and red 00, which gives 0x0076A3.
    EXPECT_EQ(rgbOfColour("0xFF0000"), 0x0000FFu);  // blue
    EXPECT_EQ(rgbOfColour("0xa37600"), 0x0076A3u);
    // Text that is no number gives black instead of an error.
    EXPECT_EQ(rgbOfColour("red"), 0u);
    int len = 0;
    // In UTF-8 the half-width ｱ and the full-width 全 take 3 bytes each, so the characters start at
    // offsets 0, 3 and 6. Byte length says nothing about width: both have 3 bytes, but one fills 1
    // column and the other 2.
    std::string text = "ｱ全a";
    EXPECT_EQ(characterColumns(text, 0, &len), 1);
    EXPECT_EQ(characterColumns(text, 3, &len), 2);
    EXPECT_EQ(characterColumns(text, 6, &len), 1);
}

// Drives the built programs as separate processes. GoogleTest makes a new fixture for each test,
// so every test starts with its own m_dir and writes the chapters it needs there before calling
// run().
class PallodexRun : public testsupport::GuiTest {
protected:
    // Runs the stand-in in the folder; returns its exit code.
    int run(const QString& program, const QStringList& args) {
        QProcess process;
        // The chapters are passed by bare name or not at all, so the working directory is what
        // leads the program to them.
        process.setWorkingDirectory(QString::fromStdString(m_dir.path().string()));
        process.start(QStringLiteral(SORVENDA_PROGRAM_DIR "/") + program, args);
        EXPECT_TRUE(process.waitForFinished(60000));
        // The programs write their console text in CP932; it is turned into UTF-8 so that a failed
        // check prints readable Japanese.
        m_stderr = QString::fromStdString(
            common::cp932ToUtf8(process.readAllStandardError().toStdString()));
        m_stdout = QString::fromStdString(
            common::cp932ToUtf8(process.readAllStandardOutput().toStdString()));
        // A crash gives -1, which cannot be mistaken for the 0 or 1 the tests expect.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // Gives an empty string when the tool is not installed or does not end within 60 seconds.
    // Callers take empty as "cannot check" and skip their checks, so the tests also pass on a
    // machine without the PDF tools.
    std::string toolOutput(const QString& tool, const QStringList& args) {
        QProcess process;
        process.start(tool, args);
        if (!process.waitForFinished(60000)) return {};
        return process.readAllStandardOutput().toStdString();
    }
    testsupport::TempDir m_dir;
    QString m_stderr;
    QString m_stdout;
};

TEST_F(PallodexRun, LaysOutChaptersIntoAPdfWithEmbeddedFonts) {
    writeReportFile(
        m_dir / "KTW00010.PDT",
        {"計算条件", "  24   5   7  14   3   9        岸壁", "$N0 -----等価線形解析-----",
         "$M0 計算条件", "$M1 計算条件", "$0  KEISAN.PFM", "$R  19", "$H  DOSOU30H.PFM",
         "$0  DOSOU31.PFM", "01  1 ", "02  0.000001 ", "$H  ", "$0                  MISSING.PZK",
         "$0  ../KEISAN.PFM", "???", "$0                  CALSTR_S.PZK"});
    // The second line gives a count of 2, and three lines follow, so the last one lies beyond the
    // count.
    writeReportFile(m_dir / "KEISAN.PFM", {"WAVE_IN.PFM", "2", "業務名称                   岸壁",
                                           "上載荷重                   10.000(kN/m$U2$Z)",
                                           "extra line beyond the count"});
    // The D record with 03 is followed by three coordinate pairs.
    writeReportFile(
        m_dir / "CALSTR_S.PZK",
        {"CALSTR_S.PZK", "46,10", "L 0300 0100 3300 0100 0 3", "K 0100 0900 0100 0100 90 3",
         "深度 (m)", "D 03 0 2 0x000000 1 0xFF0000 1", "100 100", "200 100", "150 200",
         "A  800  500  300 3 0x888888", "Z bad", "B 0 0 100 100 1 0", "none.BMP"});
    writeReportFile(
        m_dir / "KTW00040.PDT",
        {"照査用設計震度", "   0   0   0   0   0   0        無題", "$M0 照査用設計震度"});
    // The text after << is evaluated only once the check has failed, after run() has returned, so
    // m_stderr holds this run's output.
    ASSERT_EQ(run("Pallodex2007", {"/PDTOPEN", "/PDFONLY"}), 0) << m_stderr.toStdString();
    const fs::path pdf = m_dir / "帳票.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    std::string fonts = toolOutput("pdffonts", {QString::fromStdString(pdf.string())});
    if (!fonts.empty()) {
        // Every font line says "yes" in its "emb" column.
        EXPECT_NE(fonts.find("NotoSansMonoCJK"), std::string::npos) << fonts;
        // In the pdffonts table the word after the encoding Identity-H is the "emb" column. The
        // first search rules out a font that is not embedded; the second makes sure there is such
        // a line at all, since the first would also pass on a table without one.
        EXPECT_FALSE(std::regex_search(fonts, std::regex(R"(Identity-H\s+no\s)"))) << fonts;
        EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(Identity-H\s+yes\s)"))) << fonts;
    }
    std::string info = toolOutput("pdfinfo", {QString::fromStdString(pdf.string())});
    if (!info.empty()) {
        // Two chapters are expected to give two pages. The line end right after the 2 keeps a
        // count such as 20 from matching.
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+2\n)"))) << info;
    }
}

// Two viewers started at once in one folder each write their own staged copy of the PDF: both
// finish, and the PDF is whole (the one that was put in place last).
TEST_F(PallodexRun, TwoViewersStartedAtOnceBothFinish) {
    std::vector<std::string> chapter = {"計算条件", "  24   5   7  14   3   9        岸壁",
                                        "$M0 計算条件"};
    // Forty repeats make each run longer, which makes it likelier that the two viewers really
    // overlap.
    for (int page = 0; page < 40; ++page)
        chapter.insert(chapter.end(),
                       {"$H  DOSOU10.PFM", "$0  DOSOU11.PFM", "01  1 ", "$H  ", "$0  KH_1.PFM",
                        "01  0.209", "$0                  FILTER.PZK"});
    writeReportFile(m_dir / "KTW00010.PDT", chapter);
    testsupport::writeBytes(m_dir / "帳票.pdf", "previous report");
    // run() waits for its process to end, so it cannot be used here: both viewers must be started
    // before either is waited for.
    QProcess viewers[2];
    for (QProcess& viewer : viewers) {
        viewer.setWorkingDirectory(QString::fromStdString(m_dir.path().string()));
        viewer.start(QStringLiteral(SORVENDA_PROGRAM_DIR "/Pallodex2007"),
                     {"/PDTOPEN", "/PDFONLY"});
    }
    for (QProcess& viewer : viewers) {
        ASSERT_TRUE(viewer.waitForFinished(120000));
        EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(viewer.exitCode(), 0)
            << common::cp932ToUtf8(viewer.readAllStandardOutput().toStdString());
    }
    // Which viewer finishes last is left open, so the test asks only for a whole PDF and not for
    // one viewer's copy. "previous report" is no whole PDF, so this also shows that it was
    // replaced.
    EXPECT_TRUE(wholePdf(testsupport::readBytes(m_dir / "帳票.pdf")));
    EXPECT_EQ(stagedCopies(m_dir.path()), 0);
}

TEST_F(PallodexRun, WaveEditorChapterAndExitCodes) {
    // The folder is still empty for these first three runs, so they have to come before
    // WAVE_EDIT.PDT is written.
    EXPECT_EQ(run("Pallodex2", {"/PDTOPEN=WAVE_EDIT.PDT", "/PDFONLY"}), 1);
    EXPECT_EQ(run("Pallodex2007", {"/PDTOPEN", "/PDFONLY"}), 1);  // no chapter at all
    EXPECT_EQ(run("Pallodex2", {"/PDTOPEN=../x.PDT", "/PDFONLY"}), 1);
    writeReportFile(m_dir / "WAVE_EDIT.PDT",
                    {"地震波形の編集", "   0   0   0   0   0   0        無題", "$0  V2_GYO01.PFM",
                     "0   地震波形の編集", "0    SMAC-B2相当フィルター",
                     "$0                  WAVE_B2W.PZK", "$0                  WAVE_PRN0.PZK"});
    // The temporary stream closes the file at the end of this statement, before the viewer starts.
    // With only 3 bytes in the old file, a size above 1000 proves that it was replaced. This PDF
    // is named after the chapter's title line, not 帳票.pdf.
    std::ofstream(m_dir / "地震波形の編集.pdf") << "old";
    ASSERT_EQ(run("Pallodex2", {"/PDTOPEN=WAVE_EDIT.PDT", "/PDFONLY"}), 0)
        << m_stderr.toStdString();
    EXPECT_GT(fs::file_size(m_dir / "地震波形の編集.pdf"), 1000u);
}

// A chapter that uses a table head, a page and a drawing of the viewer's own templates.
void writeTemplateChapter(const fs::path& dir) {
    // Names four templates, DOSOU10.PFM, DOSOU11.PFM, KH_1.PFM and FILTER.PZK, and none of them is
    // put beside the chapter, so they have to come from the template folder. The tests below rely
    // on exactly these four.
    writeReportFile(dir / "KTW00010.PDT",
                    {"計算条件", "  24   5   7  14   3   9        岸壁", "$M0 計算条件",
                     "$H  DOSOU10.PFM", "$0  DOSOU11.PFM", "01  1 ", "$H  ", "$0  KH_1.PFM",
                     "01  0.209", "$0                  FILTER.PZK"});
}

// Runs the layout in this process against two folders: m_program with the chapter and the PDF, and
// m_templates with a copy of the built templates that a test may damage freely. m_request starts
// out valid, so a test changes one thing and can put down the failure to it.
class PallodexTemplates : public testsupport::GuiTest {
protected:
    PallodexTemplates() {
        fs::copy(fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex", m_templates.path());
        writeTemplateChapter(m_program.path());
        // Stands in for the PDF of an earlier run; expectPreviousKept() compares against this
        // exact text.
        testsupport::writeBytes(m_program / "帳票.pdf", "previous report");
        m_request.programDir = m_program.path();
        m_request.templateDir = m_templates.path();
        m_request.chapters = {"KTW00010.PDT"};
        m_request.output = m_program / "帳票.pdf";
        m_request.footer = QStringLiteral("test");
    }
    // The two things that must hold after a failed layout: the old PDF is untouched byte for byte,
    // and no staged copy is left beside it.
    void expectPreviousKept() {
        EXPECT_EQ(testsupport::readBytes(m_program / "帳票.pdf"), "previous report");
        EXPECT_EQ(stagedCopies(m_program.path()), 0);
    }
    testsupport::TempDir m_program;
    testsupport::TempDir m_templates;
    LayoutRequest m_request;
};

TEST_F(PallodexTemplates, TheTemplatesAsMadeRead) {
    // The names are expected in the order in which the chapter uses them.
    EXPECT_EQ(neededTemplates(m_program.path(), {"KTW00010.PDT"}),
              (std::vector<std::string>{"DOSOU10.PFM", "DOSOU11.PFM", "KH_1.PFM", "FILTER.PZK"}));
    // Goes through every file of the template folder, not just the four the chapter needs; an
    // empty fault means that the file is good.
    for (const auto& entry : fs::directory_iterator(m_templates.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(isOwnTemplate(name)) << name;
        EXPECT_EQ(templateFault(m_templates.path(), name), "") << name;
    }
    // A drawing the system writes into the program folder is the system's, not a template.
    writeReportFile(m_program / "FILTER.PZK", {"FILTER.PZK", "46,2"});
    // FILTER.PZK now lies in the program folder, so three of the four names remain.
    EXPECT_EQ(neededTemplates(m_program.path(), {"KTW00010.PDT"}).size(), 3u);
}

// Damages one template at a time and expects the message to name both the file and the kind of
// damage. Each case is undone before the next, so exactly one template is bad in each layout.
TEST_F(PallodexTemplates, DamagedTemplatesAreNamedAndNoPdfIsMade) {
    const std::string head = testsupport::readBytes(m_templates / "DOSOU10.PFM");
    const std::string page = testsupport::readBytes(m_templates / "KH_1.PFM");
    const std::string drawing = testsupport::readBytes(m_templates / "FILTER.PZK");
    std::string noise(drawing.size(), '\0');
    // Since 151 is odd, any 256 bytes in a row take every value once. The first three are 7, 158
    // and 53; 158 (0x9E) opens a two-byte CP932 character that 53 (0x35) cannot complete, so the
    // text is unreadable from the start. The length stays that of the real drawing.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 151 + 7) % 256);
    // Start of the last line. Searching from size - 3 skips the line end that closes the file: for
    // "a\r\nb\r\n", 6 bytes long, the search starts at 3, finds the break at 1 and gives 3, so
    // substr(0, 3) keeps "a\r\n". The file must end with a line break and have at least two lines.
    // The result is a cut exactly between lines, where no half line gives it away.
    const size_t lastLine = head.rfind("\r\n", head.size() - 3) + 2;
    struct Case {
        std::string name;
        std::string bytes;  // empty: the file removed
        std::string fault;
    } cases[] = {
        {"DOSOU10.PFM", "", "ありません"},
        {"KH_1.PFM", page.substr(0, page.size() / 2), "途中で切れています"},
        {"DOSOU10.PFM", head.substr(0, lastLine), "途中で切れています"},
        {"FILTER.PZK", noise, "文字として読めません（壊れています）"},
        {"DOSOU10.PFM", std::string(head.size(), 'x'), "行の区切りが壊れています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.fault);
        const fs::path file = m_templates / c.name;
        // Kept so that the template can be put back at the end of the loop, also after a removal.
        const std::string kept = testsupport::readBytes(file);
        if (c.bytes.empty())
            fs::remove(file);
        else
            testsupport::writeBytes(file, c.bytes);
        const LayoutResult result = layoutReport(m_request);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failure, LayoutFailure::Templates);
        // The file and its fault must stand together, as in "DOSOU10.PFM: ありません"; the summary
        // needs only the file name.
        const QString named = QString::fromStdString(c.name + ": " + c.fault);
        EXPECT_TRUE(result.error.contains(named)) << result.error.toStdString();
        EXPECT_TRUE(result.summary.contains(QString::fromStdString(c.name)));
        EXPECT_TRUE(
            result.error.contains(QStringLiteral("以前の 帳票.pdf はそのまま残してあります")));
        expectPreviousKept();
        testsupport::writeBytes(file, kept);
    }
    // The same request works once the templates are back, so the failures above came from the
    // damage alone.
    ASSERT_TRUE(layoutReport(m_request).ok);
    EXPECT_GT(fs::file_size(m_program / "帳票.pdf"), 1000u);
    EXPECT_EQ(stagedCopies(m_program.path()), 0);
}

TEST_F(PallodexTemplates, AReadOnlyOrUnwritablePdfIsNotReplaced) {
    // On POSIX a rename may replace a read-only file when the folder is writable, so the file
    // system alone would not stop the replacement.
    fs::permissions(m_program / "帳票.pdf",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    LayoutResult result = layoutReport(m_request);
    EXPECT_EQ(result.failure, LayoutFailure::Output);
    EXPECT_TRUE(result.error.contains(QStringLiteral("読み取り専用")))
        << result.error.toStdString();
    expectPreviousKept();
    // Writable again, so that the next failure can come only from the disk fault.
    fs::permissions(m_program / "帳票.pdf", fs::perms::owner_write, fs::perm_options::add);

    // A staged copy that cannot be made: the PDF is named with what to do.
    common::StagedFile::diskFault = [](common::StagedFile::Step step, const fs::path&) {
        // Only the making of the staged copy fails; an empty error_code lets the other steps go
        // ahead.
        return step == common::StagedFile::Step::Make
                   ? std::make_error_code(std::errc::no_space_on_device)
                   : std::error_code();
    };
    result = layoutReport(m_request);
    // The hook is static and would outlive this test, so it is cleared before the result is
    // checked.
    common::StagedFile::diskFault = nullptr;
    EXPECT_EQ(result.failure, LayoutFailure::Output);
    EXPECT_TRUE(result.error.contains(QStringLiteral("閉じてから"))) << result.error.toStdString();
    EXPECT_EQ(testsupport::readBytes(m_program / "帳票.pdf"), "previous report");
}

// A device for the PDF that takes `room` bytes into the file and then fails as a full disk
// does: saying it wrote less (`admits`), or saying it wrote it all.
class ShortDevice : public QIODevice {
public:
    ShortDevice(const fs::path& file, qint64 room, bool admits)
        : m_file(QString::fromStdString(file.string())), m_room(room), m_admits(admits) {
        m_file.open(QIODevice::WriteOnly);
        // QIODevice refuses writes until its own open() has set the mode; opening m_file does not
        // do that.
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 writeData(const char* data, qint64 length) override {
        // With room for 4096 bytes and writes of 3000 each, the first is taken whole, the second
        // only for 1096 and the third not at all. A device that admits it returns 3000, 1096 and
        // -1; the other returns 3000 each time.
        const qint64 taken = std::min(length, m_room);
        m_room -= taken;
        m_file.write(data, taken);
        // Puts the bytes into the file at once, so that a check of the file sees what was really
        // taken.
        m_file.flush();
        if (!m_admits) return length;
        // -1 reports an error to QIODevice; a write of length 0 is no error and returns 0.
        return taken == 0 && length > 0 ? -1 : taken;
    }
    // QIODevice leaves readData pure virtual, so a write-only device has to define it too.
    qint64 readData(char*, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_room;
    bool m_admits;
};

// Three ways of losing part of the PDF must all end the same: failure Output, one summary text,
// the previous PDF kept. In the third case the device reports success for every write, so the loss
// can be found only by looking at the file itself. The 4096 bytes must stay below the size of this
// chapter's PDF, or nothing would be cut.
TEST_F(PallodexTemplates, APdfThatDoesNotReachTheDiskWholeKeepsThePrevious) {
    using Open = std::function<std::unique_ptr<QIODevice>(const fs::path&)>;
    struct Case {
        const char* what;
        Open open;
    } cases[] = {
        {"a full disk",
         [](const fs::path&) {
             // Linux's /dev/full can be opened but fails each write with "no space left". QFile
             // buffers, so the error may show only at a flush or on closing.
             auto full = std::make_unique<QFile>(QStringLiteral("/dev/full"));
             full->open(QIODevice::WriteOnly);
             return full;
         }},
        {"a short write",
         [](const fs::path& file) { return std::make_unique<ShortDevice>(file, 4096, true); }},
        {"a write cut short unannounced",
         [](const fs::path& file) { return std::make_unique<ShortDevice>(file, 4096, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Systems without this device skip the case.
        if (std::string(c.what) == "a full disk" && !fs::exists("/dev/full")) continue;
        m_request.openPending = c.open;
        const LayoutResult result = layoutReport(m_request);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failure, LayoutFailure::Output);
        EXPECT_EQ(result.summary, QStringLiteral("帳票.pdf を書き込めません。"));
        EXPECT_TRUE(
            result.error.contains(QStringLiteral("以前の 帳票.pdf はそのまま残してあります")))
            << result.error.toStdString();
        expectPreviousKept();
        size_t files = 0;
        // Counts every entry, so a leftover under a name that stagedCopies() does not know is
        // caught too.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_program.path())) ++files;
        EXPECT_EQ(files, 2u);  // the chapter and the previous PDF
    }
    // An empty function takes the replaced device away, and the same request must now succeed.
    m_request.openPending = {};
    ASSERT_TRUE(layoutReport(m_request).ok);
    const std::string pdf = testsupport::readBytes(m_program / "帳票.pdf");
    EXPECT_TRUE(wholePdf(pdf));
    // Shows that wholePdf can also say no: the last 8 bytes take the closing %%EOF marker with
    // them, and half a file lacks its whole end.
    EXPECT_FALSE(wholePdf(pdf.substr(0, pdf.size() - 8)));
    EXPECT_FALSE(wholePdf(pdf.substr(0, pdf.size() / 2)));
}

// A link where earlier versions staged the PDF, to a file outside the folder: the viewer writes
// a copy of its own, and the file the link names stays as it was.
TEST_F(PallodexTemplates, TheStagedPdfNeverGoesThroughALink) {
    testsupport::TempDir outside("pallodex_outside");
    testsupport::writeBytes(outside / "precious2.txt", "precious");
    // Opening this name for writing would follow the link and overwrite the file outside the
    // folder.
    fs::create_symlink(outside / "precious2.txt", m_program / "帳票.pdf.tmp~");
    ASSERT_TRUE(layoutReport(m_request).ok);
    EXPECT_TRUE(testsupport::readBytes(outside / "precious2.txt") == "precious");
    // Moving the link itself into place would leave the PDF as a link, so the result must be a
    // real file.
    EXPECT_FALSE(fs::is_symlink(m_program / "帳票.pdf"));
    EXPECT_TRUE(wholePdf(testsupport::readBytes(m_program / "帳票.pdf")));
    EXPECT_EQ(stagedCopies(m_program.path()), 0);
}

class PallodexFonts : public testsupport::GuiTest {};

// The text holds U+0378 twice, but the result names it once. The Japanese, half-width and
// superscript characters must not be reported, and U+E000 is passed over although no font may draw
// it.
TEST_F(PallodexFonts, CharactersNoFontDrawsAreFound) {
    const QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    // U+0378 is no character at all; U+E000 a user-defined one, which no font is expected to
    // have.
    EXPECT_EQ(undrawableCharacters(QStringLiteral("帳票 ｱ全a²\u0378\uE000\u0378"), font),
              QStringLiteral("\u0378"));
}

// The viewer as the print command starts it: a folder without templates ends with the code
// that says so and a console line naming the folder.
TEST_F(PallodexRun, WithoutItsTemplateFolderTheViewerFails) {
    testsupport::TempDir program;
    // Only the program is copied, so no Pallodex folder lies beside it. The chapter is in m_dir,
    // the working directory, which shows that the templates are looked for next to the program.
    fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex2007", program / "Pallodex2007");
    writeTemplateChapter(m_dir.path());
    testsupport::writeBytes(m_dir / "帳票.pdf", "previous report");
    // run() starts the programs from the build folder, so this copy has to be started by hand.
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(m_dir.path().string()));
    process.start(QString::fromStdString((program / "Pallodex2007").string()),
                  {"/PDTOPEN", "/PDFONLY"});
    ASSERT_TRUE(process.waitForFinished(60000));
    // Taken from the report code's own header, so viewer and caller are held to the same number.
    EXPECT_EQ(process.exitCode(), reports::kViewerTemplatesFaulty);
    const std::string out = common::cp932ToUtf8(process.readAllStandardOutput().toStdString());
    EXPECT_NE(out.find("帳票のひな形フォルダ " + (program / "Pallodex").string() + " がありません"),
              std::string::npos)
        << out;
    EXPECT_EQ(testsupport::readBytes(m_dir / "帳票.pdf"), "previous report");
}

}  // namespace
}  // namespace pallodex
