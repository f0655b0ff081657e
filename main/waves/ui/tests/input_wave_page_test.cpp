/*
 * Drives the input-wave page as a user would: a test queues answers for the file dialog or types
 * into the child widgets, then compares the working set, the widgets, the remembered file and the
 * recorded prompts. Most input files come from the two builders below, so the expected counts and
 * peaks can be worked out by hand. Widgets are looked up by object name, which makes those names
 * part of what the tests hold fixed. An answer has to be queued before the readWave call that uses
 * it; with none queued the dialog counts as cancelled.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>

#include "calculator/exchange/output_files.h"
#include "common/cp932.h"
#include "main/waves/ui/tests/page_fixture.h"

namespace {

using waves::WaveFormat;
using wavetest::PageFixture;

// Only the first line of the warning. The file's name is also in the text, so the test cuts at the
// first newline before comparing and looks for the name separately.
const QString kCannotRead = QStringLiteral("波形ﾌｧｲﾙが読み込み出来ません。");

std::string simpleFile(int n, double dt = 0.01) {
    std::string s = std::to_string(n) + "," + std::to_string(dt) + "\r\n";
    for (int i = 0; i < n; ++i) s += std::to_string((i % 7) - 3) + ".5\r\n";
    return s;
}

// Header columns: 1-46 free, 47-56 peak, 57-69 free, 70-75 time step, 76- count.
std::string labFile(const std::string& peak10, int n) {
    // The title is 7 characters but 9 bytes in CP932, and the padding is 46 - 7, so the header
    // columns are counted in characters, not bytes. The peak must be exactly 10 characters or the
    // time step and count behind it shift.
    std::string s = common::utf8ToCp932("港湾 TEST" + std::string(46 - 7, ' ')) + peak10 +
                    std::string(13, ' ') + "  0.02" + "   " + std::to_string(n) + "\r\n";
    // The samples stand on one line, separated by blanks. For n = 100 they run from -100.25 to
    // 98.25, well below the header peak of 312.456 used below, so a target taken from the samples
    // would be noticed.
    for (int i = 0; i < n; ++i) s += " " + std::to_string(i * 2 - n) + ".25";
    return s + "\r\n";
}

TEST(InputWavePage, ReadsSimpleFileAndRemembersIt) {
    PageFixture f("simple");
    // A filtered copy of an earlier wave, put there so that its removal by the read can be seen.
    f.putFilterResult("0,1,0\r\n");
    f.dialogs.queue(f.put("quake.dat", simpleFile(1500)));
    ASSERT_TRUE(f.page->readWave(WaveFormat::Simple));
    EXPECT_EQ(f.count(), 1500);
    // The sample array holds one element more than the count.
    EXPECT_EQ(f.wave().acc.size(), 1501u);
    EXPECT_DOUBLE_EQ(f.wave().dt, 0.01);
    EXPECT_DOUBLE_EQ(f.wave().peak, -3.5);  // first sample of magnitude 3.5
    // The peak is the first sample, and its time is one step rather than zero: sample times start
    // at dt.
    EXPECT_DOUBLE_EQ(f.wave().peakTime, 0.01);
    EXPECT_EQ(f.wave().title, "quake.dat");
    EXPECT_EQ(f.settings.get("Recent Files", "RecentFile6"),
              QString::fromStdString((f.dir / "WAVE_DATA" / "quake.dat").string()));
    EXPECT_FALSE(std::filesystem::exists(f.dir / merenix::kSmacOut));
    EXPECT_EQ(f.child<QLabel>("lbl_title")->text(), "quake.dat");
    // The dialog started in WAVE_DATA; the next one starts in the last file's folder.
    ASSERT_EQ(f.dialogs.requests().size(), 1u);
    EXPECT_TRUE(f.dialogs.requests()[0].initialDir.endsWith("WAVE_DATA"));
    EXPECT_EQ(f.dialogs.requests()[0].filter, "すべてのファイル (*.*)|*.*");
    // The queue is empty now, so this read is cancelled and the count checked below must stay at
    // 1500.
    EXPECT_FALSE(f.page->readWave(WaveFormat::Simple));  // cancelled
    // The trailing slash tells the remembered file's folder from the default WAVE_DATA folder of
    // the first request.
    EXPECT_TRUE(f.dialogs.requests()[1].initialDir.endsWith("WAVE_DATA/"));
    EXPECT_EQ(f.count(), 1500);
}

TEST(InputWavePage, PortLabHeaderSetsTargetTypeAndScaling) {
    PageFixture f("portlab");
    f.dialogs.queue(f.put("lab.txt", labFile("  -312.456", 100)));
    ASSERT_TRUE(f.page->readWave(WaveFormat::PortLab));
    EXPECT_EQ(f.count(), 100);
    EXPECT_DOUBLE_EQ(f.wave().dt, 0.02);
    EXPECT_EQ(f.child<QLineEdit>("txt_gm3(0)")->text(), "-312.456");  // as the header gives it
    // The box keeps the header's sign while the stored target is the magnitude.
    EXPECT_DOUBLE_EQ(f.wave().targetMax, 312.456);
    EXPECT_TRUE(f.wave().scaleToMax);
    EXPECT_TRUE(f.child<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(f.child<QRadioButton>("Opt_jk3(2)")->isChecked());
    EXPECT_TRUE(f.child<QLineEdit>("txt_gm3(0)")->isEnabled());
    EXPECT_EQ(f.child<QLabel>("lbl_title")->text(), "lab.txt");

    // A blank peak field does not fail the read: it counts as 0, and scaling is switched on all
    // the same.
    PageFixture g("portlab_blank");
    g.dialogs.queue(g.put("lab.txt", labFile(std::string(10, ' '), 3)));
    ASSERT_TRUE(g.page->readWave(WaveFormat::PortLab));
    EXPECT_EQ(g.child<QLineEdit>("txt_gm3(0)")->text(), "0.000");
    EXPECT_EQ(g.wave().targetMax, 0.0);
    EXPECT_TRUE(g.child<QCheckBox>("Check1")->isChecked());
}

TEST(InputWavePage, BadFileLeavesThePreviousWaveAndPage) {
    // A file read in full whose time step or count is then refused is the last wave file
    // ("RecentFile6") and SMAC_OUT is deleted; a file that does not read, or one too long,
    // leaves both.
    struct Case {
        const char* name;
        std::string bytes;
        QString message;
        bool remembered;
    } cases[] = {
        {"text.dat", "3,0.01\r\n1.0\r\nabc\r\n2.0\r\n", kCannotRead, false},
        {"short.dat", "3,0.01\r\n1.0\r\n2.0\r\n", kCannotRead, false},
        {"dt0.dat", "3,0\r\n1.0\r\n2.0\r\n3.0\r\n", kCannotRead, true},
        {"dt0009.dat", "3,0.0009\r\n1.0\r\n2.0\r\n3.0\r\n", kCannotRead, true},
        {"none.dat", "0,0.01\r\n", kCannotRead, true},
        {"long.dat", simpleFile(32769),
         QStringLiteral("32768件以上の波形ﾌｧｲﾙは読み込み出来ません。"), false},
    };
    // Each case gets a fresh page with a good wave already read, so there is something for the
    // failed read to leave alone.
    for (const auto& c : cases) {
        PageFixture f(std::string("bad_") + c.name);
        f.dialogs.queue(f.put("good.dat", simpleFile(500)));
        ASSERT_TRUE(f.page->readWave(WaveFormat::Simple));
        const project::WaveRecord before = f.wave();
        const QString recent = f.settings.get("Recent Files", "RecentFile6");
        // Has to come after the good read, which would delete this file itself and make the check
        // at the end meaningless.
        f.putFilterResult("0,1,0\r\n");
        f.dialogs.queue(f.put(c.name, c.bytes));
        EXPECT_FALSE(f.page->readWave(WaveFormat::Simple)) << c.name;
        // One prompt in all, so the good read before it asked nothing.
        ASSERT_EQ(f.prompter.asked().size(), 1u) << c.name;
        const auto& p = f.prompter.asked()[0];
        EXPECT_EQ(p.text.split('\n')[0], c.message) << c.name;
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(c.name))) << p.text.toStdString();
        EXPECT_EQ(p.icon, platform::Icon::Warning);
        EXPECT_EQ(p.title, "Sorvenda");
        EXPECT_EQ(f.count(), 500) << c.name;
        EXPECT_EQ(f.wave().acc, before.acc) << c.name;
        EXPECT_EQ(f.wave().title, "good.dat") << c.name;
        EXPECT_EQ(
            f.settings.get("Recent Files", "RecentFile6"),
            c.remembered ? QString::fromStdString((f.dir / "WAVE_DATA" / c.name).string()) : recent)
            << c.name;
        // The two effects go together: a refused time step or count removes the filtered copy, an
        // unreadable or overlong file leaves it.
        EXPECT_EQ(std::filesystem::exists(f.dir / merenix::kSmacOut), !c.remembered) << c.name;
        EXPECT_EQ(f.child<QLabel>("lbl_title")->text(), "good.dat");
    }
}

// The same 32769 samples that the case above refuses are taken once the FLIP switch is set.
TEST(InputWavePage, FlipSetTakesLongWaves) {
    PageFixture f("flip");
    f.data.switches.flipSw = true;
    f.dialogs.queue(f.put("long.dat", simpleFile(32769)));
    EXPECT_TRUE(f.page->readWave(WaveFormat::Simple));
    EXPECT_EQ(f.count(), 32769);
}

TEST(InputWavePage, ShowStoreAndTheTargetBox) {
    PageFixture f("show_store");
    f.data.working.inputWave.waveType = 0;
    f.data.working.inputWave.targetMax = 250;
    f.data.working.inputWave.scaleToMax = true;
    f.page->showData(f.data);
    EXPECT_TRUE(f.child<QRadioButton>("Opt_jk3(0)")->isChecked());
    auto* box = f.child<QLineEdit>("txt_gm3(0)");
    EXPECT_EQ(box->text(), "250.000");
    EXPECT_TRUE(f.child<QCheckBox>("Check1")->isChecked());

    // Typing alone updates the target through the change handler; storeData is not called until
    // later in this test.
    box->setText("2500");  // out of range: the target stays
    EXPECT_DOUBLE_EQ(f.wave().targetMax, 250);
    box->setText("-300");
    EXPECT_DOUBLE_EQ(f.wave().targetMax, 300);

    f.child<QRadioButton>("Opt_jk3(3)")->setChecked(true);
    box->setText("-300.000");
    // Zeroed behind the page's back, so the 300 expected below can only come from storeData
    // reading the box, again as a magnitude.
    f.data.working.inputWave.targetMax = 0;
    f.page->storeData(f.data);
    // Button 3 is stored as type 4, so the button's index is not the stored value.
    EXPECT_EQ(f.wave().waveType, 4);
    EXPECT_DOUBLE_EQ(f.wave().targetMax, 300);

    f.child<QCheckBox>("Check1")->setChecked(false);
    EXPECT_FALSE(f.wave().scaleToMax);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(f.child<QLabel>("lbl_sonota(2)")->isEnabled());
}

// Text that is not a number is named when the box is left, as the other number boxes name it,
// and the box goes back to what it held; a number (with blanks, a unit or in full width) is
// taken quietly.
TEST(InputWavePage, TheTargetBoxNamesTextThatIsNotANumber) {
    // The cases share one box and run in order, so a refused text goes back to the last accepted
    // number: "1，500" returns to 12.500, left there by "12．5" just before it. Reordering the rows
    // changes the expected texts.
    PageFixture f("target_text");
    f.data.working.inputWave.scaleToMax = true;
    f.data.working.inputWave.targetMax = 250;
    f.page->showData(f.data);
    auto* box = f.child<QLineEdit>("txt_gm3(0)");
    const QString kNamed =
        QStringLiteral("「最大値(gal)」の「%1」は数値ではありません。入力を取り消しました。");
    const struct {
        const char* typed;
        bool named;
        const char* shown;
    } cases[] = {{"abc", true, "250.000"},     {"1e400", true, "250.000"},
                 {"O.5", true, "250.000"},     {"1,000", true, "250.000"},
                 {"１２３", false, "123.000"}, {"12．5", false, "12.500"},
                 {"1，500", true, "12.500"},   {"300gal", false, "300.000"},
                 {"0", false, "0.000"},        {" 300 ", false, "300.000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case, so that the count of one below belongs to this text alone.
        f.prompter.clear();
        box->setText(QString::fromUtf8(c.typed));
        QFocusEvent out(QEvent::FocusOut);
        // Sent straight to the box, so the test needs no shown window or real focus; sendEvent
        // returns after the handler has run, so the results can be checked at once.
        QCoreApplication::sendEvent(box, &out);
        if (c.named) {
            ASSERT_EQ(f.prompter.texts().size(), 1u);
            EXPECT_EQ(f.prompter.texts()[0], kNamed.arg(QString::fromUtf8(c.typed)));
        } else {
            EXPECT_TRUE(f.prompter.texts().empty());
        }
        EXPECT_EQ(box->text(), c.shown);
    }
}

// The committed sample waves read in their formats and draw; with SORVENDA_SCREENSHOT_DIR set
// the page is saved as a picture for a look.
TEST(InputWavePage, SampleWavesReadAndDraw) {
    const std::filesystem::path samples =
        std::filesystem::path(SORVENDA_SOURCE_DIR) / "assets/program/WAVE_DATA";
    const std::pair<const char*, WaveFormat> files[] = {
        {"SAMPLE_SIMPLE.txt", WaveFormat::Simple}, {"SAMPLE_PORTLAB.txt", WaveFormat::PortLab}};
    for (const auto& [name, format] : files) {
        PageFixture f(std::string("sample_") + std::to_string(int(format)));
        f.dialogs.queue(QString::fromStdString((samples / name).string()));
        ASSERT_TRUE(f.page->readWave(format)) << name;
        EXPECT_GT(f.count(), 1000);
        f.page->resize(785, 469);
        const QImage& plot = f.page->graphBoxes().plot->image();
        // Counts purely black pixels as evidence that a curve was drawn; the exact picture is not
        // compared.
        int dark = 0;
        for (int y = 0; y < plot.height(); ++y)
            for (int x = 0; x < plot.width(); ++x)
                if (plot.pixelColor(x, y) == QColor(0, 0, 0)) ++dark;
        EXPECT_GT(dark, 2000) << name;
        if (const char* out = std::getenv("SORVENDA_SCREENSHOT_DIR"))
            f.page->grab().save(QString::fromStdString(
                (std::filesystem::path(out) / (std::string(name) + ".png")).string()));
    }
}

// A target the change handler does not take (2500 gal) reaches the data when the page is
// stored; the graph is drawn on its scale at once, not when the page is shown again.
TEST(InputWavePage, AStoredTargetRedrawsTheGraph) {
    const std::filesystem::path sample =
        std::filesystem::path(SORVENDA_SOURCE_DIR) / "assets/program/WAVE_DATA/SAMPLE_SIMPLE.txt";
    PageFixture f("stored_target");
    f.dialogs.queue(QString::fromStdString(sample.string()));
    ASSERT_TRUE(f.page->readWave(WaveFormat::Simple));
    f.page->resize(785, 469);
    f.child<QCheckBox>("Check1")->setChecked(true);
    auto* box = f.child<QLineEdit>("txt_gm3(0)");
    const char* out = std::getenv("SORVENDA_SCREENSHOT_DIR");
    // 250 is already taken while typing, 2500 only by storeData, and both must end in the same
    // state.
    for (double target : {250.0, 2500.0}) {
        box->setText(QString::number(target));
        f.page->storeData(f.data);
        EXPECT_DOUBLE_EQ(f.wave().targetMax, target);
        // The axis goes to the next hundred strictly above the target, then gets a margin, rounded
        // down: 250 gives 300 and a top of 319, while 2500, itself a multiple of 100, gives 2600
        // and 2773.
        const double top = (std::floor(target / 100) + 1) * 100;
        EXPECT_DOUBLE_EQ(f.page->graphBoxes().plot->scaleTop(), std::floor(top * 1.06666666));
        if (out)
            f.page->grab().save(
                QString::fromStdString((std::filesystem::path(out) /
                                        ("input_wave_" + std::to_string(int(target)) + "gal.png"))
                                           .string()));
    }
}

}  // namespace
