/*
 * Works the wave editor dialog through its buttons, found by object name, and judges it by its
 * messages, the files in the program folder and the shared project data. Two component waves are
 * read and then combined at an angle the editor finds, or turned by the angle typed in the box;
 * alternatively a single wave is read and filtered by the calculator. Either way the result lands
 * in the project's combined wave, from which the report, figures and saved files follow. Reading
 * another wave discards the result, so the tests must keep the order read, compute, save.
 */
#include "main/waves/ui/wave_editor_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "common/cp932.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/waves/editor/wave_editor_files.h"
#include "main/waves/editor/wave_editor_filter.h"
#include "main/waves/ui/tests/page_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/typing.h"

namespace {

namespace fs = std::filesystem;
using platform::WorkerRequest;
using platform::WorkerResult;

// Owns everything the dialog works on. The services struct points at the sibling members, and the
// dialog is built last, once those pointers are filled in. The project title is set before that,
// because the report repeats it.
struct EditorFixture {
    explicit EditorFixture(const std::string& name)
        : temp("wave_editor_" + name), dir(temp.path()) {
        wavetest::app();
        fs::create_directories(dir / "WAVE_DATA");
        services.data = &data;
        services.prompter = &prompter;
        services.settings = &settings;
        services.dialogs = &dialogs;
        services.runner = &runner;
        services.programDir = dir;
        data.projectTitle = "岸壁";
        dialog = std::make_unique<waves::WaveEditorDialog>(services);
    }
    ~EditorFixture() { dialog.reset(); }
    // A simple-format wave file in WAVE_DATA: n samples of f(i) at dt.
    template <class F>
    QString wave(const std::string& name, long long n, double dt, F f) {
        // The header states n and dt, then come n sample lines; n = 0 leaves the header alone. The
        // text must keep nearly full precision, since the rotation test compares to 1e-9.
        std::string s = std::to_string(n) + "," + common::formatGeneral(dt) + "\r\n";
        for (long long i = 0; i < n; ++i) s += common::formatGeneral(f(i)) + "\r\n";
        auto path = dir / "WAVE_DATA" / name;
        std::ofstream(path, std::ios::binary) << s;
        return QString::fromStdString(path.string());
    }
    // The button's slots run before click() returns, so a test can check files and messages
    // straight afterwards. Qt ignores a click on a disabled button.
    void click(const char* name) {
        auto* b = dialog->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    void read(const char* button, const QString& file) {
        // The answer has to be queued first, because the dialog asks for the file during the
        // click.
        dialogs.queue(file);
        click(button);
    }
    QString label(const char* name) { return dialog->findChild<QLabel*>(name)->text(); }
    // Turns the file's CP932 text into UTF-8 so it compares with the literals here. A missing file
    // gives an empty list, which the size checks then report.
    std::vector<std::string> lines(const std::string& name) {
        auto bytes = common::readFileBytes(dir / name);
        return bytes ? common::splitLines(common::cp932ToUtf8(*bytes)) : std::vector<std::string>{};
    }
    bool has(const std::string& name) { return fs::exists(dir / name); }
    // The dialog already exists at this point, so the swap reaches it only if it looks the runner
    // up in services when it starts the calculator. Call this before the click that filters.
    void useRealCalculator() {
        fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / "Merenix", dir / "Merenix");
        realRunner = std::make_unique<platform::QtWorkerRunner>(dir);
        services.runner = realRunner.get();
    }

    testsupport::TempDir temp;
    fs::path dir;
    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::MemorySettingsStore settings;
    platform::ScriptedFileDialogs dialogs;
    platform::FakeWorkerRunner runner;
    // Kept as a member so that the pointer in services stays valid until the dialog has gone.
    std::unique_ptr<platform::QtWorkerRunner> realRunner;
    platform::PageServices services;
    std::unique_ptr<waves::WaveEditorDialog> dialog;
};

// How a full disk is told under the file it did not take.
constexpr const char* kNotTakenOnFullDisk = " を書き込めません。\nディスクの空き容量が足りません。";

// Why a file cannot be written where a folder of its name stands.
std::string folderInPlaceCause(const fs::path& file) {
    // Takes the wording from the shared function, so its user checks how causes are arranged in a
    // message; the test of the unwritable file spells the words out.
    return common::writeFailureCause(file, std::make_error_code(std::errc::is_a_directory));
}

// Two fading waves that differ in size, frequency and decay, so swapped components would show: at
// sample 0 the first is 0 and the second 220.
double nsSample(long long i) { return 150 * std::sin(0.07 * i) * std::exp(-0.002 * i); }
double ewSample(long long i) { return 220 * std::cos(0.05 * i) * std::exp(-0.003 * i); }

void saveScreenshot(QWidget& w, const char* name) {
    const fs::path dir = fs::path(SORVENDA_PROGRAM_DIR).parent_path() / "screenshots";
    fs::create_directories(dir);
    w.grab().save(QString::fromStdString((dir / (std::string(name) + ".png")).string()));
}

TEST(WaveEditorDialog, CombinationWritesFilesGraphsAndFigures) {
    EditorFixture f("combine");
    f.read("cmd_ns", f.wave("ns.txt", 1500, 0.01, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 1200, 0.01, ewSample));
    EXPECT_EQ(f.label("lbl_title"), "NS成分：ns.txt    EW成分：ew.txt");
    EXPECT_EQ(f.settings.get("Recent Files", "RecentFile6"),
              QString::fromStdString((f.dir / "WAVE_DATA" / "ew.txt").string()));
    // Mode 3 means both components are held; reading a single wave gives mode 1.
    EXPECT_EQ(f.dialog->waveMode(), 3);
    f.click("cmd_nsew");
    EXPECT_TRUE(f.prompter.asked().empty());
    EXPECT_EQ(f.lines("角度補正.csv").size(), 1501u);
    auto maxima = f.lines("補正最大値.csv");
    // The maximum has the last of the 74 lines, index 73.
    ASSERT_EQ(maxima.size(), 74u);
    EXPECT_EQ(maxima[73].rfind("最大値, ", 0), 0u);
    auto report = f.lines("WAVE_EDIT.PDR");
    ASSERT_EQ(report.size(), 21u);
    EXPECT_EQ(report[1], "   0   0   0   0   0   0        岸壁");
    EXPECT_EQ(report[10], "0    NS成分波：ns.txt");
    EXPECT_EQ(report[13], "0    EW成分波：ew.txt");
    // The combination picks the angle itself, so the test takes it from the project data and
    // checks that the report prints the same one.
    const std::string angle = f.data.combinedWave.title;
    EXPECT_EQ(report[16], "0    N軸角度補正： " + angle + " 度");
    EXPECT_EQ(f.lines("WAVE_360.PZK").size(), 92u);
    // The array has one element more than the 1500 samples of the longer component; the save
    // further down writes 1500 values and leaves the extra one out.
    EXPECT_EQ(f.data.combinedWave.acc.size(), 1501u);
    EXPECT_EQ(f.label("Label1"), "角度補正波");
    for (const char* bmp : {"補正前の波形1.BMP", "補正前の波形2.BMP", "補正後の波形.BMP"})
        EXPECT_TRUE(f.has(bmp)) << bmp;
    // The picture without a number belongs to filtering, which has one input wave; a combination
    // draws its two inputs as numbered pictures.
    EXPECT_FALSE(f.has("補正前の波形.BMP"));
    saveScreenshot(*f.dialog, "wave_editor_combination");
    for (auto [bmp, png] :
         {std::pair{"補正前の波形1.BMP", "figure_ns"}, std::pair{"補正前の波形2.BMP", "figure_ew"},
          std::pair{"補正後の波形.BMP", "figure_corrected"}}) {
        // A null image means Qt could not decode the file, so this proves more than that the file
        // exists. Saving the PNG relies on the screenshots folder that saveScreenshot has just
        // made.
        QImage figure(QString::fromStdString((f.dir / bmp).string()));
        EXPECT_FALSE(figure.isNull()) << bmp;
        figure.save(QString::fromStdString((fs::path(SORVENDA_PROGRAM_DIR).parent_path() /
                                            "screenshots" / (std::string(png) + ".png"))
                                               .string()));
    }

    // Save As of the combined wave: its own length.
    const QString out = QString::fromStdString((f.dir / "combined.txt").string());
    f.dialogs.queue(out);
    f.click("Command5");
    auto saved = f.lines("combined.txt");
    // The count, the time step and 1500 samples make 1502 lines.
    ASSERT_EQ(saved.size(), 1502u);
    EXPECT_EQ(saved[0], " 1500 ");
    EXPECT_EQ(saved[1], " .01 ");

    // "閉じる" removes the report data, the other files stay.
    f.click("CancelButton");
    EXPECT_FALSE(f.has("WAVE_EDIT.PDR"));
    EXPECT_TRUE(f.has("WAVE_360.PZK"));
}

// The report of a combination through the report-viewer stand-in, as the user prints it.
TEST(WaveEditorDialog, CombinationReportPrintsThroughTheViewer) {
    EditorFixture f("print");
    // Must be set before the viewer starts, since a child process gets the environment as it is at
    // that moment.
    setenv("SORVENDA_PDF_ONLY", "1", 1);  // no viewer window on the test machine
    fs::create_symlink(fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex2", f.dir / "Pallodex2");
    platform::QtWorkerRunner runner(f.dir);
    f.services.runner = &runner;
    f.read("cmd_ns", f.wave("ns.txt", 1500, 0.01, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 1200, 0.01, ewSample));
    f.click("cmd_nsew");
    f.click("Command6");
    EXPECT_TRUE(f.prompter.asked().empty());
    EXPECT_TRUE(f.has("WAVE_EDIT.PDR"));
    const fs::path pdf = f.dir / "地震波形の編集.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    // A size limit that an empty or barely begun PDF would miss.
    EXPECT_GT(fs::file_size(pdf), 1000u);
    const fs::path shots = fs::path(SORVENDA_PROGRAM_DIR).parent_path() / "screenshots";
    fs::create_directories(shots);
    // Makes pictures for people to look at. The exit status is dropped, so a machine without
    // pdftoppm still passes.
    const std::string command = "pdftoppm -r 60 -png '" + pdf.string() + "' '" +
                                (shots / "wave_editor_report").string() + "' 2>/dev/null";
    (void)std::system(command.c_str());
    EXPECT_TRUE(f.dialog->findChild<QWidget*>("Frame2")->isEnabled());
}

TEST(WaveEditorDialog, RotationUsesTheBoxText) {
    EditorFixture f("rotate");
    f.read("cmd_ns", f.wave("ns.txt", 400, 0.02, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 400, 0.02, ewSample));
    f.dialog->findChild<QLineEdit*>("txt_rad")->setText("30");
    f.click("Command1");
    EXPECT_TRUE(f.prompter.asked().empty());
    // The expected value is cos 30° of the first component plus sin 30° of the second. At sample
    // 17 that is about 0.866 × 134.6 + 0.5 × 138.0 = 185.6, with both parts large enough for a
    // wrong sign or a swap to show.
    const double c = std::cos(30 * 3.14159265358979 / 180),
                 s = std::sin(30 * 3.14159265358979 / 180);
    EXPECT_NEAR(f.data.combinedWave.acc[17], c * nsSample(17) + s * ewSample(17), 1e-9);
    EXPECT_EQ(f.data.combinedWave.title, "30");
    auto report = f.lines("WAVE_EDIT.PDR");
    ASSERT_EQ(report.size(), 21u);
    EXPECT_EQ(report[16], "0    N軸角度補正：30度");
    // The angle is given here, so the table that a combination writes is not made.
    EXPECT_FALSE(f.has("角度補正.csv"));
}

// A rotation asked while the angle box holds a typo names it and turns nothing: the box goes
// back to the angle it held, and the combined wave and its report stay as they were.
TEST(WaveEditorDialog, ARotationStopsAtATypoInTheAngleBox) {
    EditorFixture f("rotate_typo");
    f.read("cmd_ns", f.wave("ns.txt", 400, 0.02, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 400, 0.02, ewSample));
    auto* box = f.dialog->findChild<QLineEdit*>("txt_rad");
    box->setText("30");
    f.click("Command1");
    // Copies of the wave and the report taken before the second click, to show afterwards that
    // neither was touched.
    const std::vector<double> turned = f.data.combinedWave.acc;
    const std::string report = testsupport::readBytes(f.dir / "WAVE_EDIT.PDR");
    box->selectAll();
    box->insert("45度");  // typed: the box has not been left
    f.prompter.clear();
    // A click from code does not move the focus, so the box gets no focus-out event; the command
    // itself has to check the text.
    f.click("Command1");
    EXPECT_EQ(f.prompter.texts(),
              std::vector<QString>{QStringLiteral(
                  "「N軸回転角」の「45度」は数値ではありません。入力を取り消しました。")});
    EXPECT_EQ(box->text(), "30");
    EXPECT_EQ(f.data.combinedWave.acc, turned);
    EXPECT_EQ(f.data.combinedWave.title, "30");
    EXPECT_EQ(testsupport::readBytes(f.dir / "WAVE_EDIT.PDR"), report);
}

// The angle box shows whole degrees when it is left; a typo left there is named and the box
// goes back to the angle it held, never to the number the typo begins with.
TEST(WaveEditorDialog, AngleBoxShowsWholeDegreesWhenLeft) {
    EditorFixture f("angle_box");
    auto* box = f.dialog->findChild<QLineEdit*>("txt_rad");
    // The cases share one box and build on each other, as a refused text brings back the last
    // accepted angle: "abc" returns to the 37 left by 37.4, and "1,5" and "30度" return to 120.
    // Halves round away from zero, so -12.5 gives -13, and full-width digits count as numbers.
    const struct {
        const char* typed;
        const char* shown;
        bool named;
    } cases[] = {{"37.6", "38", false},   {"37.4", "37", false},    {"abc", "37", true},
                 {"-12.5", "-13", false}, {"１２０", "120", false}, {"1,5", "120", true},
                 {"30度", "120", true}};
    for (const auto& c : cases) {
        f.prompter.clear();
        box->setText(QString::fromUtf8(c.typed));
        // Sent straight to the box, so the dialog need not be shown or active.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->text(), c.shown) << c.typed;
        EXPECT_EQ(f.prompter.texts().size(), c.named ? 1u : 0u) << c.typed;
    }
    // The prompter is emptied in each round, so what is left is the message of the last case.
    EXPECT_EQ(
        f.prompter.texts().front(),
        QStringLiteral("「N軸回転角」の「30度」は数値ではありません。入力を取り消しました。"));
}

// Return in the angle box with a typo names it and presses nothing: the dialog's default button
// ("波形読込") opens no file dialog. Escape and the close box with a typo close the editor as a
// table's cell would: the typo goes back unsaid, and no message names the box once it has gone.
TEST(WaveEditorDialog, ReturnWithATypoPressesNothingAndClosingTakesItBackUnsaid) {
    EditorFixture f("angle_keys");
    // The dialog has to be shown and active, because Qt reports a focus widget only for the active
    // window.
    f.dialog->show();
    QApplication::setActiveWindow(f.dialog.get());
    auto* box = f.dialog->findChild<QLineEdit*>("txt_rad");
    testsupport::typeIntoBox(*box, "45度");
    testsupport::pressKey(*box, Qt::Key_Return);
    EXPECT_EQ(f.prompter.texts(),
              std::vector<QString>{QStringLiteral(
                  "「N軸回転角」の「45度」は数値ではありません。入力を取り消しました。")});
    EXPECT_TRUE(f.dialogs.requests().empty());
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_EQ(box->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), box);
    // Closing hides the dialog without destroying it, so the same one is shown again for the
    // second way out. The box is back at 0 after the first round, ready for the same check.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        f.dialog->show();
        QApplication::setActiveWindow(f.dialog.get());
        f.prompter.clear();
        testsupport::typeIntoBox(*box, "45度");
        ASSERT_EQ(QApplication::focusWidget(), box);
        if (escape)
            testsupport::pressKey(*box, Qt::Key_Escape);
        else
            f.dialog->close();
        // Lets events still waiting in the queue run, so that a message arriving late would be
        // caught.
        QApplication::processEvents();
        EXPECT_FALSE(f.dialog->isVisible());
        EXPECT_TRUE(f.prompter.texts().empty());
        EXPECT_EQ(box->text(), "0");
    }
}

TEST(WaveEditorDialog, UnwritableFileIsNamedAndTheEditorGoesOn) {
    EditorFixture f("unwritable");
    // The inner folder keeps the outer one from being empty, so it can't be cleared away by a
    // plain remove either.
    fs::create_directories(f.dir / "角度補正.csv" / "x");  // a folder where the file belongs
    f.read("cmd_ns", f.wave("ns.txt", 300, 0.01, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 300, 0.01, ewSample));
    f.click("cmd_nsew");
    EXPECT_EQ(f.prompter.texts(),
              std::vector<QString>{QStringLiteral(
                  "角度補正.csv を書き込めません。\n同じ名前のフォルダがあります。")});
    // The files that come after the blocked one are still written in full.
    EXPECT_EQ(f.lines("補正最大値.csv").size(), 74u);
    EXPECT_EQ(f.lines("WAVE_EDIT.PDR").size(), 21u);
}

// A disk that does not take a file (full): the message names the file and, on the next line,
// why, as the other saves do; the editor goes on with its other files.
TEST(WaveEditorDialog, AFileTheDiskDoesNotTakeIsNamedWithTheCause) {
    EditorFixture f("full_disk");
    f.read("cmd_ns", f.wave("ns.txt", 300, 0.01, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 300, 0.01, ewSample));
    for (const std::string failing : {"角度補正.csv", "補正最大値.csv", "WAVE_EDIT.PDR",
                                      "WAVE_360.PZK", "補正前の波形1.BMP", "補正後の波形.BMP"}) {
        SCOPED_TRACE(failing);
        f.prompter.clear();
        // Lives for one round, so exactly one file fails each time while the rest are written
        // normally.
        const testsupport::FullDisk disk({failing});
        f.click("cmd_nsew");
        EXPECT_EQ(f.prompter.texts(),
                  std::vector<QString>{QString::fromStdString(failing + kNotTakenOnFullDisk)});
    }
    // A Save As names the file as the user chose it.
    const fs::path saved = f.dir / "saved.txt";
    f.prompter.clear();
    f.dialogs.queue(QString::fromStdString(saved.string()));
    {
        const testsupport::FullDisk disk({"saved.txt"});
        f.click("Command5");
    }
    EXPECT_EQ(f.prompter.texts(),
              std::vector<QString>{QString::fromStdString(saved.string() + kNotTakenOnFullDisk)});
    // A save that failed must not leave a partial file behind.
    EXPECT_FALSE(fs::exists(saved));
}

// On a full disk each correction tells once, naming every file it could not write; a file
// kept back by another cause is named with its own.
TEST(WaveEditorDialog, EveryFileNotWrittenIsNamedInOneMessage) {
    EditorFixture f("full_disk_all");
    f.read("cmd_ns", f.wave("ns.txt", 300, 0.01, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 300, 0.01, ewSample));
    {
        // Refuses each file name, so both commands meet a failure at all their files. The waves
        // were read beforehand because writing them needs the disk too.
        const testsupport::FullDisk disk([](const std::string&) { return true; });
        f.click("cmd_nsew");
        f.click("Command1");
    }
    // A figure that cannot be written stops the figures there.
    EXPECT_EQ(f.prompter.texts(),
              (std::vector<QString>{
                  QString::fromStdString("角度補正.csv、補正最大値.csv、補正前の波形1.BMP、"
                                         "WAVE_EDIT.PDR、WAVE_360.PZK" +
                                         std::string(kNotTakenOnFullDisk)),
                  QString::fromStdString("補正前の波形1.BMP、WAVE_EDIT.PDR" +
                                         std::string(kNotTakenOnFullDisk))}));

    fs::create_directories(f.dir / "角度補正.csv" / "x");  // a folder where the file belongs
    f.prompter.clear();
    {
        // Spares the one file that has a folder in its place, so its failure comes from the folder
        // and not from the disk. The message then has two groups: that file with its cause, and
        // the other four sharing the disk's.
        const testsupport::FullDisk disk(
            [](const std::string& name) { return name != "角度補正.csv"; });
        f.click("cmd_nsew");
    }
    EXPECT_EQ(f.prompter.texts(),
              std::vector<QString>{QString::fromStdString(
                  "角度補正.csv を書き込めません。\n" + folderInPlaceCause(f.dir / "角度補正.csv") +
                  "\n補正最大値.csv、補正前の波形1.BMP、WAVE_EDIT.PDR、WAVE_360.PZK" +
                  kNotTakenOnFullDisk)});
}

TEST(WaveEditorDialog, MessagesOfReadsAndChecks) {
    EditorFixture f("messages");
    // Nothing read: both commands end quietly.
    f.click("cmd_nsew");
    f.click("Command1");
    EXPECT_TRUE(f.prompter.asked().empty());

    // With one component read, both commands must ask for the other. The read after them brings a
    // step of 0.02 against 0.01, which the combination refuses.
    f.read("cmd_ew", f.wave("ew.txt", 300, 0.01, ewSample));
    f.click("cmd_nsew");
    f.click("Command1");
    f.read("cmd_ns", f.wave("ns.txt", 300, 0.02, nsSample));
    f.click("cmd_nsew");
    // Refused reads empty the component, its time step and its file label.
    f.read("cmd_ns", f.wave("big.txt", 32769, 0.01, [](long long) { return 1.0; }));
    EXPECT_EQ(f.data.working.counts.nsWaveCount, 0);
    EXPECT_EQ(f.data.nsWave.dt, 0);
    EXPECT_EQ(f.label("wave1"), "Label6");
    f.read("cmd_ns", f.wave("fine.txt", 300, 0.0005, nsSample));
    EXPECT_EQ(f.data.working.counts.nsWaveCount, 0);
    // The file is written as bad.txt but asked for as missing.txt, so the read meets a name that
    // does not exist.
    f.read("cmd_ns",
           f.wave("bad.txt", 3, 0.01, [](long long) { return 1.0; }).replace("bad", "missing"));
    f.read("cmd_ew", f.wave("ew2.txt", 300, 0.01, ewSample));
    f.read("cmd_ns", f.wave("ns2.txt", 300, 0.01, nsSample));
    f.click("cmd_nsew");
    // A count of 0 is refused like an unreadable file and empties the component, so the rotation
    // after it complains about the second component.
    f.read("cmd_ew", f.wave("ew3.txt", 0, 0.01, ewSample));
    f.click("Command1");

    // In order: two for the absent first component, one for unequal steps, one for 32769 samples,
    // three for unreadable files (step 0.0005, missing name, count 0) and one for the emptied
    // second component.
    std::vector<QString> expected = {
        "NS成分の波形が準備てきていません。", "NS成分の波形が準備できていません。",
        "2成分の波形間隔が異なります。",      "32768件以上の波形ﾌｧｲﾙは読み込み出来ません。",
        "波形ﾌｧｲﾙが読み込み出来ません。",     "波形ﾌｧｲﾙが読み込み出来ません。",
        "波形ﾌｧｲﾙが読み込み出来ません。",     "EW成分の波形が準備できていません。",
    };
    EXPECT_EQ(f.prompter.texts(), expected);
    for (const auto& p : f.prompter.asked()) {
        EXPECT_EQ(p.icon, platform::Icon::Warning);
        EXPECT_EQ(p.title, "Sorvenda");
    }
    // A file refused for its count or step was read all the same: it is the last wave file.
    EXPECT_TRUE(f.settings.get("Recent Files", "RecentFile6").endsWith("ew3.txt"));
}

TEST(WaveEditorDialog, SaveWithoutResultWritesNothing) {
    EditorFixture f("save_none");
    f.click("Command4");
    ASSERT_EQ(f.prompter.asked().size(), 1u);
    EXPECT_EQ(f.prompter.asked()[0].icon, platform::Icon::Information);
    // The check for a result comes before the file dialog, so the user is not asked for a name in
    // vain.
    EXPECT_TRUE(f.dialogs.requests().empty());
    // A result no longer belongs to the waves once another wave is read.
    f.read("cmd_ns", f.wave("ns.txt", 300, 0.01, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 300, 0.01, ewSample));
    f.click("cmd_nsew");
    f.read("cmd_ew", f.wave("ew2.txt", 300, 0.01, ewSample));
    f.click("Command5");
    EXPECT_EQ(f.prompter.asked().size(), 2u);
    EXPECT_EQ(f.dialogs.requests().size(), 3u);  // the three open dialogs only
}

TEST(WaveEditorDialog, EachSaveButtonSavesItsOwnFramesCount) {
    EditorFixture f("save_lengths");
    f.read("cmd_ns", f.wave("ns.txt", 1200, 0.01, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 1500, 0.01, ewSample));
    f.click("cmd_nsew");
    // Both buttons save from the combined wave but with different lengths: Command4 stops at the
    // first component's 1200 samples, Command5 goes on to the longer 1500. The second save
    // replaces the first file, so the line count belongs to the latest click.
    for (auto [button, count] : {std::pair{"Command4", 1200u}, std::pair{"Command5", 1500u}}) {
        f.dialogs.queue(QString::fromStdString((f.dir / "saved.txt").string()));
        f.click(button);
        auto saved = f.lines("saved.txt");
        ASSERT_EQ(saved.size(), count + 2) << button;
        EXPECT_EQ(saved[0], " " + std::to_string(count) + " ") << button;
        EXPECT_EQ(saved.back(),
                  common::formatPattern(f.data.combinedWave.acc[count - 1], "#######0.00000000"))
            << button;
    }
}

TEST(WaveEditorDialog, SaveFailureIsReportedAndCancelIsSilent) {
    EditorFixture f("save_failure");
    f.read("cmd_ns", f.wave("ns.txt", 300, 0.01, nsSample));
    f.read("cmd_ew", f.wave("ew.txt", 300, 0.01, ewSample));
    f.click("Command1");
    f.dialogs.queue(QString());  // cancelled
    f.click("Command5");
    EXPECT_TRUE(f.prompter.asked().empty());
    // The folder in this path does not exist, so the file can't be opened for writing.
    const QString bad = QString::fromStdString((f.dir / "no_such_folder" / "out.txt").string());
    f.dialogs.queue(bad);
    f.click("Command5");
    ASSERT_EQ(f.prompter.asked().size(), 1u);
    EXPECT_EQ(f.prompter.asked()[0].icon, platform::Icon::Warning);
    EXPECT_TRUE(f.prompter.asked()[0].text.contains(bad));
    const auto& request = f.dialogs.requests().back();
    EXPECT_EQ(request.kind, platform::ScriptedFileDialogs::Kind::Save);
    EXPECT_EQ(request.filter, "波形ﾌｧｲﾙ (*.txt)|*.txt");
}

// The calculator writes its result under the same name as the main filter's. The editor must
// therefore put an earlier result back after its own run, or leave no file if there was none; both
// starting states are tried.
TEST(WaveEditorDialog, FailingCalculatorKeepsTheMainFilterResult) {
    for (bool present : {false, true}) {
        EditorFixture f(present ? "fail_present" : "fail_absent");
        const std::string main = "0.01,5,0\r\n";
        if (present) std::ofstream(f.dir / merenix::kSmacOut, std::ios::binary) << main;
        f.read("Command2", f.wave("one.txt", 500, 0.01, nsSample));
        // Has to be read inside the runner's action, as the frames are enabled again by the time
        // the click returns.
        bool blocked = false;
        f.runner.setAction([&](const WorkerRequest&) {
            // The editor's commands are blocked while the calculator runs.
            blocked = !f.dialog->findChild<QWidget*>("Frame1")->isEnabled() &&
                      !f.dialog->findChild<QWidget*>("Frame2")->isEnabled() &&
                      !f.dialog->findChild<QWidget*>("CancelButton")->isEnabled();
            WorkerResult r;
            r.outcome = WorkerResult::Outcome::ExitCode;
            r.exitCode = 1;
            return r;
        });
        f.click("Command3");
        EXPECT_TRUE(blocked);
        EXPECT_TRUE(f.dialog->findChild<QWidget*>("Frame1")->isEnabled());
        EXPECT_EQ(f.prompter.texts(), std::vector<QString>{"SMAC相当フィルタの処理エラー。"});
        // Comparing optionals keeps a missing file apart from an empty one.
        EXPECT_EQ(common::readFileBytes(f.dir / merenix::kSmacOut),
                  present ? std::optional(main) : std::nullopt);
        EXPECT_FALSE(f.has(waves::editor::kEditorResultName));
    }
}

// The filtering's failure text stays the first line; a file that could not be written or read
// is named below it with why, whichever step of the filtering met it.
TEST(WaveEditorDialog, AFileTheFilteringCannotWriteOrReadIsNamedUnderItsFailureText) {
    struct Case {
        std::set<std::string> fullDisk;
        bool calculatorWrites;
        bool calculatorRuns;
        std::string below;
    };
    // A failure to write wave_in stops the step before the calculator starts. The other cases get
    // past it: the editor's copy of the result fails, then a picture and the report fail together
    // under one cause, and lastly the calculator claims success without leaving a file.
    const std::vector<Case> cases = {
        {{"wave_in"}, true, false, "wave_in" + std::string(kNotTakenOnFullDisk)},
        {{"SMAC_OUT2"}, true, true, "SMAC_OUT2" + std::string(kNotTakenOnFullDisk)},
        {{"補正前の波形.BMP", "WAVE_EDIT.PDR"},
         true,
         true,
         "補正前の波形.BMP、WAVE_EDIT.PDR" + std::string(kNotTakenOnFullDisk)},
        {{}, false, true, "SMAC_OUT を読み込めません。\nファイルがありません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        EditorFixture f("filter_files");
        f.read("Command2", f.wave("one.txt", 500, 0.01, nsSample));
        // Records whether the calculator was started at all, which the message alone would not
        // show.
        bool ran = false;
        f.runner.setAction([&](const WorkerRequest&) {
            ran = true;
            std::string rows;
            for (int i = 0; i < 500; ++i) rows += "0,1.5,0\r\n";
            if (c.calculatorWrites)
                std::ofstream(f.dir / merenix::kSmacOut, std::ios::binary) << rows;
            return WorkerResult{WorkerResult::Outcome::Finished, 0};
        });
        {
            const testsupport::FullDisk disk(c.fullDisk);
            f.click("Command3");
        }
        EXPECT_EQ(ran, c.calculatorRuns);
        EXPECT_EQ(f.prompter.texts(), std::vector<QString>{QString::fromStdString(
                                          "SMAC相当フィルタの処理エラー。\n" + c.below)});
    }
}

TEST(WaveEditorDialog, FilteringThroughTheRealCalculator) {
    for (bool present : {false, true}) {
        EditorFixture f(present ? "merenix_present" : "merenix_absent");
        f.useRealCalculator();
        const std::string main = "0.01,5,0\r\n";
        if (present) std::ofstream(f.dir / merenix::kSmacOut, std::ios::binary) << main;
        // A component is read first so that the next read has to switch from component mode to a
        // single wave, mode 1.
        f.read("cmd_ns", f.wave("ns.txt", 300, 0.01, nsSample));
        f.read("Command2", QString::fromStdString((fs::path(SORVENDA_SOURCE_DIR) /
                                                   "assets/program/WAVE_DATA/SAMPLE_SIMPLE.txt")
                                                      .string()));
        EXPECT_EQ(f.data.working.counts.ewWaveCount, 0);
        EXPECT_EQ(f.dialog->waveMode(), 1);
        f.click("Command3");
        ASSERT_TRUE(f.prompter.asked().empty()) << f.prompter.texts()[0].toStdString();
        EXPECT_EQ(common::readFileBytes(f.dir / merenix::kSmacOut),
                  present ? std::optional(main) : std::nullopt);
        // The saved copy of the main filter's result exists only if there was one to keep.
        EXPECT_EQ(f.has(waves::editor::kSavedResultName), present);

        // The calculator's own output on the same inputs, in a folder of its own.
        const fs::path other = f.dir / "again";
        fs::create_directories(other);
        // Copied after the editor's run, so the second run gets the very settings and wave the
        // editor wrote. Equal bytes then show that the editor kept the calculator's output
        // unchanged.
        for (const char* name : {"Merenix", merenix::kSettingsFile, merenix::kSmacWaveFile})
            fs::copy_file(f.dir / name, other / name);
        platform::QtWorkerRunner runner(other);
        ASSERT_TRUE(runner.run(QStringLiteral("Merenix")).finished());
        EXPECT_EQ(common::readFileBytes(f.dir / waves::editor::kEditorResultName),
                  common::readFileBytes(other / merenix::kSmacOut));

        // 4000 samples plus the extra element. The title is empty because filtering has no angle,
        // and the report has 18 lines against the combination's 21.
        EXPECT_EQ(f.data.combinedWave.acc.size(), 4001u);
        EXPECT_EQ(f.data.combinedWave.title, "");
        EXPECT_EQ(f.label("Label1"), "SMAC-B2相当波");
        EXPECT_EQ(f.lines("WAVE_EDIT.PDR").size(), 18u);
        EXPECT_TRUE(f.has("補正前の波形.BMP"));
        EXPECT_TRUE(f.has("補正後の波形.BMP"));
        if (present) saveScreenshot(*f.dialog, "wave_editor_filtering");

        const QString out = QString::fromStdString((f.dir / "filtered.txt").string());
        f.dialogs.queue(out);
        f.click("Command4");
        auto saved = f.lines("filtered.txt");
        // The count, the step and 4000 samples; the extra element is left out here too.
        ASSERT_EQ(saved.size(), 4002u);
        EXPECT_EQ(saved[0], " 4000 ");
        EXPECT_EQ(saved[1], " .01 ");
    }
}
}  // namespace
