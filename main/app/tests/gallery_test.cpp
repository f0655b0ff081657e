// Screenshot gallery: the pages and dialogs at ordinary values and at the edges that real
// projects bring (a 6000 gal peak, records of 600 s and an hour, 100 SPT points, a linear
// spectrum maximum of 1e9), rendered offscreen into build/tests/gallery/*.png to be looked at.
// Each picture is also checked where a program can check it: every text drawn inside its
// picture, the minus signs of negative labels there, no two notes of a plot on each other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/listline.h"
#include "common/numfmt.h"
#include "main/app/tests/app_fixture.h"
#include "main/dialogs/response_list_dialog.h"
#include "main/graphs/tests/fixtures/result_fixtures.h"
#include "main/graphs/ui/output_wave_page.h"
#include "main/graphs/ui/spectrum_panel.h"
#include "main/liquefaction/ui/charts_panel.h"
#include "main/liquefaction/ui/stress_history_picture.h"
#include "main/platform/edit_grid.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/picture_box.h"
#include "main/platform/picture_canvas.h"
#include "main/platform/project_page.h"
#include "main/platform/qt_translation.h"
#include "main/platform/settings_store.h"
#include "main/platform/text_fit.h"
#include "main/waves/ui/flip_input_wave_dialog.h"
#include "main/waves/ui/input_wave_page.h"
#include "main/waves/ui/wave_editor_dialog.h"
#include "tests/support/application.h"
#include "tests/support/fake_worker_runner.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace gallery {
namespace {

namespace fs = std::filesystem;

QString galleryPath(const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + "/gallery";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// The type and Qt's own texts the program sets at start-up, so that the pictures show what a
// user sees.
void programLook() {
    testsupport::ensureApplication();
    static const bool once = [] {
        QApplication::setFont(platform::japaneseUiFont(9.0));
        platform::installQtJapanese(*QCoreApplication::instance());
        return true;
    }();
    (void)once;
}

void shoot(QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(galleryPath(name))) << name.toStdString();
}

// A record like an earthquake: a burst that grows and dies away over `seconds`, its largest
// sample `peak` (negative: the largest is a trough).
std::vector<double> quake(double peak, double seconds, double dt) {
    const auto n = static_cast<size_t>(std::llround(seconds / dt));
    std::vector<double> a(n + 1, 0.0);
    double largest = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * dt;
        const double envelope = (t / (0.2 * seconds)) * std::exp(1 - t / (0.2 * seconds));
        a[i] = envelope * (std::sin(2 * M_PI * 1.3 * t) + 0.4 * std::sin(2 * M_PI * 4.1 * t));
        largest = std::max(largest, std::fabs(a[i]));
    }
    size_t at = 0;
    for (size_t i = 0; i < n; ++i)
        if (std::fabs(a[i]) > std::fabs(a[at])) at = i;
    const double factor = std::fabs(peak) / largest * ((a[at] < 0) == (peak < 0) ? 1 : -1);
    for (double& x : a) x *= factor;
    return a;
}

void setWave(project::WaveRecord& w, const std::vector<double>& acc, double dt,
             const std::string& title) {
    w.acc = acc;
    w.dt = dt;
    w.title = title;
    size_t at = 0;
    for (size_t i = 0; i + 1 < acc.size(); ++i)
        if (std::fabs(acc[i]) > std::fabs(acc[at])) at = i;
    w.peak = acc[at];
    w.peakTime = static_cast<double>(at + 1) * dt;
}

// ---- checks on what a picture printed ----

std::string where(const platform::PictureCanvas::PrintedText& t, const std::string& picture) {
    const QRectF r = t.rect;
    return picture + ": \"" + t.text.toStdString() + "\" at (" + std::to_string(r.left()) + ", " +
           std::to_string(r.top()) + ") size " + std::to_string(r.width()) + " x " +
           std::to_string(r.height());
}

// The box of a text's letters: the blanks that right-align a label are transparent and may lie
// beyond the picture's edge or over another picture, as the labels' places put them.
QRectF letters(const platform::PictureCanvas::PrintedText& t) {
    qsizetype blanks = 0;
    while (blanks < t.text.size() && t.text[blanks] == ' ') ++blanks;
    if (blanks == 0 || blanks == t.text.size()) return t.rect;
    const QFontMetricsF m(platform::japaneseMonospaceFont(9));
    QRectF r = t.rect;
    r.setLeft(r.left() +
              r.width() * m.horizontalAdvance(t.text.left(blanks)) / m.horizontalAdvance(t.text));
    return r;
}

// Every text whole inside the picture (half a pixel of rounding allowed).
void expectInside(const platform::PictureCanvas& c, const std::string& picture) {
    const QRectF area = QRectF(0, 0, c.innerWidth(), c.innerHeight()).adjusted(-0.5, -0.5, 1, 1);
    for (const auto& t : c.printedTexts())
        EXPECT_TRUE(area.contains(letters(t)))
            << where(t, picture) << " outside " << c.innerWidth() << " x " << c.innerHeight();
}

// No two texts on each other (touching is allowed, and a pixel's overlap: the notes of a time
// history stand at fixed fractions of its height, 11.85 pixels apart, 11 on whole pixels, in a
// type 12 pixels high).
void expectApart(const platform::PictureCanvas& c, const std::string& picture) {
    const auto& texts = c.printedTexts();
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF both = letters(texts[i]).intersected(letters(texts[j]));
            EXPECT_FALSE(both.width() > 1 && both.height() > 1)
                << where(texts[i], picture) << " overlaps " << where(texts[j], picture);
        }
}

// The labels of an amplitude strip: negative ones among them, each with its minus sign
// inside the strip and dark pixels where the sign is drawn.
void expectMinusSigns(const platform::PictureCanvas& c, const std::string& picture) {
    int negatives = 0;
    for (const auto& t : c.printedTexts()) {
        const QString s = t.text.trimmed();
        if (!s.startsWith('-')) continue;
        ++negatives;
        const QRectF r = letters(t);
        EXPECT_GE(r.left(), 0) << where(t, picture);
        // The sign's column: the first character of the letters.
        const int x0 = static_cast<int>(std::max(0.0, r.left()));
        const int x1 = static_cast<int>(r.left() + r.width() / s.size() * 0.9);
        bool dark = false;
        for (int x = x0; x <= x1 && x < c.innerWidth(); ++x)
            for (int y = std::max(0, static_cast<int>(t.rect.top()));
                 y < std::min(c.innerHeight(), static_cast<int>(t.rect.bottom())); ++y)
                if (c.pixel(x, y).lightness() < 128) dark = true;
        EXPECT_TRUE(dark) << "no minus drawn: " << where(t, picture);
    }
    EXPECT_GT(negatives, 0) << picture << ": no negative label";
}

void expectReadable(const platform::PictureCanvas& c, const std::string& picture) {
    expectInside(c, picture);
    expectApart(c, picture);
}

struct Services {
    Services() {
        programLook();
        services.data = &data;
        services.prompter = &prompter;
        services.settings = &settings;
        services.dialogs = &dialogs;
        services.runner = &runner;
        services.programDir = dir.path();
    }
    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::MemorySettingsStore settings;
    platform::ScriptedFileDialogs dialogs;
    platform::FakeWorkerRunner runner;
    testsupport::TempDir dir{"gallery"};
    platform::PageServices services;
};

// ---- page 4: the output wave and the spectra ----

struct OutputCase {
    const char* name;
    double peak;     // 0: the fixture's wave as it is
    double seconds;  // 0: its own length
};

void PrintTo(const OutputCase& k, std::ostream* os) { *os << k.name; }

class OutputWaveGallery : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputWaveGallery, Page4) {
    const OutputCase& k = GetParam();
    Services s;
    fixtures::loadAll(s.data);
    project::OutputWaveRecord& w = s.data.working.outputWave;
    if (k.peak != 0) {
        const double dt = 0.02;
        const std::vector<double> a = quake(k.peak, k.seconds, dt);
        w.count = static_cast<int>(a.size()) - 1;
        w.dt = dt;
        w.acc = a;
        w.accFiltered = a;
        for (double& x : w.accFiltered) x *= 0.6;
        size_t at = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i]) > std::fabs(a[at])) at = i;
        w.peak = a[at];
        w.peakTime = static_cast<double>(at + 1) * dt;
        w.peakFiltered = 0.6 * a[at];
    }
    s.data.switches.filterSw = true;  // the filtered wave over the other, with its own note
    graphs::OutputWavePage page(s.services);
    page.resize(1100, 760);
    page.showData(s.data);
    page.redrawOutputWave();
    shoot(page, QStringLiteral("page4_wave_%1.png").arg(k.name));
    const graphs::OutputWaveGraphBoxes& b = page.outputWaveBoxes();
    expectReadable(*b.plot, "page 4 plot");
    expectReadable(*b.accAxis, "page 4 amplitude strip");
    expectMinusSigns(*b.accAxis, "page 4 amplitude strip");
    expectReadable(*b.timeAxis, "page 4 time strip");
}

INSTANTIATE_TEST_SUITE_P(Gallery, OutputWaveGallery,
                         ::testing::Values(OutputCase{"ordinary", 0, 0},
                                           OutputCase{"peak6000", -6000, 120},
                                           OutputCase{"record600s", 1300, 620},
                                           OutputCase{"record3600s", -1234.567, 3590}),
                         [](const auto& p) { return std::string(p.param.name); });

// No acceleration label under the axis title picture or a range box that the panel lays over
// the label box: a covered label reads as another number, or not at all. The label of the
// axis maximum stands on the top edge, under the maximum's range box, which shows that value.
void expectUncovered(const graphs::SpectrumGraphPanel& panel, const std::string& picture) {
    const auto* labels = dynamic_cast<const platform::PictureBox*>(panel.boxes().yAxis);
    ASSERT_NE(labels, nullptr);
    std::vector<QWidget*> covers{panel.titleBox()};
    for (int i = 0; i < 4; ++i)
        if (!panel.rangeBox(i)->isHidden()) covers.push_back(panel.rangeBox(i));
    const double max = panel.range().yMax;
    for (const QWidget* cover : covers) {
        const QRectF over = QRectF(cover->geometry()).translated(-labels->pos());
        for (const auto& t : labels->printedTexts()) {
            if (QLocale::c().toDouble(t.text.trimmed()) == max) continue;
            const QRectF both = letters(t).intersected(over);
            EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                << where(t, picture) << " under " << cover->objectName().toStdString();
        }
    }
}

// A text box shows its whole text: what its type needs fits in the room it gives its text.
void expectWholeText(const QLineEdit* box, const std::string& picture) {
    const double needed = QFontMetricsF(box->font()).horizontalAdvance(box->text());
    EXPECT_LE(needed, platform::textRoom(box)) << picture << ": " << box->objectName().toStdString()
                                               << " \"" << box->text().toStdString() << "\" cut";
}

// The labels of the acceleration axis go on beside the axis title picture, each in a type that
// can be read and each telling the value of the grid line it stands at.
void expectLabelsTellTheirLines(const graphs::SpectrumGraphPanel& panel,
                                const std::string& picture) {
    const platform::PictureCanvas& labels = *panel.boxes().yAxis;
    const QRect title = panel.titleBox()->geometry().translated(
        -dynamic_cast<const platform::PictureBox*>(&labels)->pos());
    int beside = 0;
    for (const auto& t : labels.printedTexts()) {
        bool ok = false;
        const double value = QLocale::c().toDouble(t.text.trimmed(), &ok);
        ASSERT_TRUE(ok) << where(t, picture);
        // Not smaller than a type of 6 points (8 pixels) allows.
        EXPECT_GE(t.rect.height(), 7.5) << where(t, picture);
        // The text's top a little above its line, unless it was moved in from an edge.
        const double line = labels.toPixelY(value);
        EXPECT_LT(std::abs(t.rect.center().y() - line), t.rect.height()) << where(t, picture);
        if (t.rect.bottom() > title.top() && t.rect.top() < title.bottom()) ++beside;
    }
    EXPECT_GE(beside, 3) << picture << ": no labels beside the axis title";
}

// The linear labels stand at x = 0, right-aligned in ten columns, each 1 % of the axis above
// its line; the label of the maximum on the top edge, under its range box. Up to the maxima of
// real spectra they stay clear of the axis title picture; beyond (a typed maximum of 10000 and
// more, five digits and more) the labels at their places run under it, and only the drawing's
// ending and the labels' values are checked.
TEST(SpectrumGallery, LinearMaximumOfAThousandMillion) {
    Services s;
    fixtures::loadAll(s.data);
    graphs::OutputWavePage page(s.services);
    page.resize(1100, 760);
    page.showData(s.data);
    for (const char* max : {"1000", "5000", "10000", "100000", "10000000", "1000000000"}) {
        page.tabs()->setCurrentIndex(1);
        for (auto* check : page.findChildren<QCheckBox*>())
            if (check->text() == QStringLiteral("対数グラフにて表示")) check->setChecked(false);
        const double top = QString::fromLatin1(max).toDouble();
        for (graphs::SpectrumGraphPanel* panel : {page.outputSpectrum(), page.fourierSpectrum()}) {
            panel->rangeBox(3)->setText(QString::fromLatin1(max));
            panel->rescale();
            const std::string picture = std::string("linear labels up to ") + max;
            const platform::PictureCanvas& labels = *panel->boxes().yAxis;
            const QRectF area =
                QRectF(0, 0, labels.innerWidth(), labels.innerHeight()).adjusted(-0.5, -0.5, 1, 1);
            for (const auto& t : labels.printedTexts()) {
                QRectF r = letters(t);
                // The maximum's label on the top edge: 1 % of the axis above its line.
                if (QLocale::c().toDouble(t.text.trimmed()) == top) r.moveTop(0);
                EXPECT_TRUE(area.contains(r)) << where(t, picture);
            }
            expectApart(labels, picture);
            if (top < 10000) expectUncovered(*panel, picture);
            expectLabelsTellTheirLines(*panel, picture);
            expectWholeText(panel->rangeBox(3), picture);
        }
        shoot(page, QStringLiteral("page4_spectrum_linear_%1.png").arg(max));
        page.tabs()->setCurrentIndex(2);
        shoot(page, QStringLiteral("page4_fourier_linear_%1.png").arg(max));
    }
}

// ---- scaled desktops ----

// The scale of a desktop is fixed when the application starts: the checks run in a child run of
// this program started with the scale set.
double requestedScale() {
    const char* v = std::getenv("SORVENDA_GALLERY_SCALE");
    return v ? QByteArray(v).toDouble() : 0;
}

// Every device pixel of the picture boxes painted by the boxes themselves (none keeps what was
// on the screen before, here a ground of a colour no picture uses), and at 200 % the graph text
// drawn at the screen's resolution rather than doubled from a picture at one pixel a pixel.
TEST(ScaledGallery, OutputWavePageAtTheScreensResolution) {
    const double scale = requestedScale();
    if (scale == 0) GTEST_SKIP() << "run by ScaledGallery.ScaledDesktops";
    Services s;
    fixtures::loadAll(s.data);
    graphs::OutputWavePage page(s.services);
    page.resize(1100, 760);
    page.showData(s.data);
    page.redrawOutputWave();
    page.show();
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(page.devicePixelRatioF(), scale);
    const QColor ground(1, 254, 3);
    for (int tab : {0, 1, 2}) {
        page.tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        QImage shot(page.size() * scale, QImage::Format_RGB32);
        shot.setDevicePixelRatio(scale);
        shot.fill(ground);
        page.render(&shot);
        const QString name =
            QStringLiteral("scaled%1_page4_tab%2.png").arg(qRound(scale * 100)).arg(tab);
        shot.save(galleryPath(name));
        for (auto* box : page.findChildren<platform::PictureBox*>()) {
            if (!box->isVisibleTo(&page)) continue;
            EXPECT_DOUBLE_EQ(box->screenImage().devicePixelRatio(), scale)
                << box->objectName().toStdString();
            const QRect place(box->mapTo(&page, QPoint(0, 0)) * scale, box->size() * scale);
            int stale = 0;
            for (int y = place.top(); y <= place.bottom() && y < shot.height(); ++y)
                for (int x = place.left(); x <= place.right() && x < shot.width(); ++x)
                    if (shot.pixelColor(x, y) == ground) ++stale;
            EXPECT_EQ(stale, 0) << name.toStdString() << ": " << box->objectName().toStdString();
        }
        if (tab != 1 || scale != 2) continue;
        // The acceleration labels: the edges of their letters fall on single device pixels.
        auto* labels = dynamic_cast<platform::PictureBox*>(page.outputSpectrum()->boxes().yAxis);
        ASSERT_NE(labels, nullptr);
        const QPoint origin = labels->mapTo(&page, QPoint(0, 0));
        int fine = 0;
        for (const auto& t : labels->printedTexts()) {
            const QRect r = t.rect.toAlignedRect().translated(origin);
            for (int y = 2 * r.top(); y + 1 < 2 * r.bottom(); y += 2)
                for (int x = 2 * r.left(); x + 1 < 2 * r.right(); x += 2) {
                    const QRgb c = shot.pixel(x, y);
                    if (shot.pixel(x + 1, y) != c || shot.pixel(x, y + 1) != c ||
                        shot.pixel(x + 1, y + 1) != c)
                        ++fine;
                }
        }
        EXPECT_GT(fine, 50) << "labels doubled from a picture at one pixel a pixel";
    }
}

TEST(ScaledGallery, ScaledDesktops) {
    if (requestedScale() != 0) GTEST_SKIP() << "the child run";
    programLook();
    for (const char* scale : {"1.25", "2"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert("SORVENDA_GALLERY_SCALE", scale);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=ScaledGallery.OutputWavePageAtTheScreensResolution"});
        ASSERT_TRUE(child.waitForFinished(180000)) << scale;
        const std::string out = child.readAll().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << scale << " %:\n" << out;
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << scale << ":\n" << out;
        EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << scale << ":\n" << out;
    }
}

// ---- page 3: the input wave ----

// A port-laboratory file whose header gives a negative peak: the box for the maximum shows it
// with its sign, as the file gives it (the target is its magnitude). The record keeps its full
// swing to the end, so the curve passes behind the notes, which keep their own ground.
TEST(InputWaveGallery, NegativeHeaderPeakShowsWithItsSign) {
    Services s;
    std::vector<double> a(3001);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = -182.7 * std::sin(2 * M_PI * 0.9 * static_cast<double>(i) * 0.02 + M_PI / 2);
    std::string text = "TEST WAVE" + std::string(37, ' ') + "  -182.700" + std::string(13, ' ') +
                       "  0.02   " + std::to_string(a.size() - 1) + "\r\n";
    for (size_t i = 0; i + 1 < a.size(); ++i)
        text += common::formatPattern(a[i], "0.000") + ((i + 1) % 8 == 0 ? "\r\n" : " ");
    fs::create_directories(s.dir.path() / "WAVE_DATA");
    const fs::path file = s.dir.path() / "WAVE_DATA" / "lab.txt";
    std::ofstream(file, std::ios::binary) << text << "\r\n";
    waves::InputWavePage page(s.services);
    page.resize(1100, 760);
    page.showData(s.data);
    s.dialogs.queue(QString::fromStdString(file.string()));
    ASSERT_TRUE(page.readWave(waves::WaveFormat::PortLab));
    shoot(page, "page3_input_wave_negative_header_peak.png");
    auto* box = page.findChild<QLineEdit*>("txt_gm3(0)");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("-182.700"));
    expectWholeText(box, "page 3 maximum box");
}

// ---- the FLIP input-wave dialog (the graph of page 3) ----

struct WaveCase {
    const char* name;
    double peak;
    double seconds;
    double dt;
    bool scaled;
};

void PrintTo(const WaveCase& k, std::ostream* os) { *os << k.name; }

class FlipWaveGallery : public ::testing::TestWithParam<WaveCase> {};

TEST_P(FlipWaveGallery, Dialog) {
    const WaveCase& k = GetParam();
    Services s;
    project::DataSet& set = s.data.flip;
    setWave(set.inputWave, quake(k.peak, k.seconds, k.dt), k.dt, "FLIP入力波");
    set.counts.inputWaveCount = static_cast<int>(set.inputWave.acc.size()) - 1;
    set.inputWave.scaleToMax = k.scaled;
    set.inputWave.targetMax = std::fabs(k.peak) * 1.1;
    waves::FlipInputWaveDialog dialog(s.services, true);
    shoot(dialog, QStringLiteral("flip_wave_%1.png").arg(k.name));
    const graphs::InputWaveGraphBoxes& b = dialog.boxes();
    expectReadable(*b.plot, "FLIP wave plot");
    expectReadable(*b.accAxis, "FLIP wave amplitude strip");
    expectMinusSigns(*b.accAxis, "FLIP wave amplitude strip");
    expectReadable(*b.timeAxis, "FLIP wave time strip");
}

INSTANTIATE_TEST_SUITE_P(Gallery, FlipWaveGallery,
                         ::testing::Values(WaveCase{"ordinary", 312.5, 40, 0.01, false},
                                           WaveCase{"scaled", -1234.567, 60, 0.01, true},
                                           WaveCase{"peak6000", -6000, 120, 0.01, false},
                                           WaveCase{"record600s", 800, 620, 0.02, false},
                                           WaveCase{"record3600s", 800, 3590, 0.05, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the wave editor ----

class WaveEditorGallery : public ::testing::TestWithParam<WaveCase> {};

QString waveFile(const fs::path& dir, const std::string& name, const std::vector<double>& a,
                 double dt) {
    std::string s = std::to_string(a.size() - 1) + "," + common::formatGeneral(dt) + "\r\n";
    for (size_t i = 0; i + 1 < a.size(); ++i) s += common::formatGeneral(a[i]) + "\r\n";
    fs::create_directories(dir / "WAVE_DATA");
    const fs::path path = dir / "WAVE_DATA" / name;
    std::ofstream(path, std::ios::binary) << s;
    return QString::fromStdString(path.string());
}

TEST_P(WaveEditorGallery, Dialog) {
    const WaveCase& k = GetParam();
    Services s;
    s.data.projectTitle = "岸壁";
    waves::WaveEditorDialog dialog(s.services);
    std::vector<double> ns = quake(k.peak, k.seconds, k.dt);
    std::vector<double> ew = quake(-0.7 * k.peak, k.seconds, k.dt);
    if (k.scaled) {  // one wave for the filter
        s.dialogs.queue(waveFile(s.dir.path(), "single.txt", ns, k.dt));
        dialog.readSingleWave();
    } else {
        s.dialogs.queue(waveFile(s.dir.path(), "ns.txt", ns, k.dt));
        dialog.readComponent(waves::editor::Component::Ns);
        s.dialogs.queue(waveFile(s.dir.path(), "ew.txt", ew, k.dt));
        dialog.readComponent(waves::editor::Component::Ew);
        dialog.combine();
    }
    shoot(dialog, QStringLiteral("wave_editor_%1.png").arg(k.name));
    for (const auto* g : {&dialog.inputGraph(), &dialog.correctedGraph()}) {
        const std::string which = g == &dialog.inputGraph() ? "input" : "corrected";
        if (g->plot->printedTexts().empty()) continue;  // not drawn in this case
        expectReadable(*g->plot, "wave editor " + which + " plot");
        expectReadable(*g->accAxis, "wave editor " + which + " amplitude strip");
        expectMinusSigns(*g->accAxis, "wave editor " + which + " amplitude strip");
        expectReadable(*g->timeAxis, "wave editor " + which + " time strip");
        // The top of the axis carries its label.
        double highest = -1e300;
        for (const auto& t : g->accAxis->printedTexts())
            highest = std::max(highest, common::leadingNumber(t.text.toStdString()));
        EXPECT_GE(highest, std::fabs(k.peak)) << which << ": top of the axis unlabelled";
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, WaveEditorGallery,
                         ::testing::Values(WaveCase{"ordinary", 312.5, 40, 0.01, false},
                                           WaveCase{"peak1234", -1234.567, 60, 0.01, false},
                                           WaveCase{"peak6000", -6000, 120, 0.01, false},
                                           WaveCase{"record600s", 800, 620, 0.02, false},
                                           WaveCase{"single3000s", -1300, 3000, 0.1, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Every caption of a header whole: the ink of its text keeps off the top and bottom rows of
// the header, where a line cut by the section's edge would end. A zoomed picture goes to the
// gallery.
void expectHeaderWhole(QHeaderView* header, const QString& picture) {
    const QImage image = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.scaled(image.size() * 3).save(galleryPath(picture));
    for (int c = 0; c < header->count(); ++c) {
        const int left = header->sectionViewportPosition(c) + 3;
        const int right = left + header->sectionSize(c) - 6;
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
                if (QColor(image.pixel(x, y)).lightness() < 110) {
                    if (first < 0) first = y;
                    last = y;
                }
        const std::string text =
            header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
        if (first < 0) continue;
        EXPECT_GE(first, 2) << picture.toStdString() << ": \"" << text << "\" cut at the top";
        EXPECT_LE(last, image.height() - 3)
            << picture.toStdString() << ": \"" << text << "\" cut at the bottom";
    }
}

// ---- the pages of the main window and the result dialogs ----

class PagesGallery : public app::testing::AppFixture {};

// A label shows its whole text in one line: what the font needs fits in its width.
void expectWholeText(const QLabel* label) {
    ASSERT_NE(label, nullptr);
    const QString text = label->text();
    const int needed = label->fontMetrics().horizontalAdvance(text);
    EXPECT_LE(needed, label->contentsRect().width())
        << label->objectName().toStdString() << " \"" << text.toStdString() << "\" cut";
}

TEST_F(PagesGallery, BasicConditionsWithThePeriodsFromTheGround) {
    programLook();
    app::MainWindow& w = openWindow();
    w.resize(1100, 720);
    project::ProjectData& d = w.data();
    d.working.conditions.structureType = project::kSheetPileVerticalAnchor;
    d.working.counts.tbLayerCount = 2;
    d.working.tbLayers[0] = {5, 150};
    d.working.tbLayers[1] = {7, 200};
    d.working.counts.tuLayerCount = 1;
    d.working.tuLayers[0] = {12.5, 180};
    d.options.calculateKh = true;
    w.showPages();
    w.selectPage(0);
    w.show();
    for (auto* tabs : w.findChildren<QTabWidget*>())
        if (tabs->count() > 1 && tabs->tabText(1) == QStringLiteral("フィルター条件"))
            tabs->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(galleryPath("page0_periods_boxes.png")));
    auto* fromGround = w.findChild<QCheckBox*>("chk_gm1(2)");
    ASSERT_NE(fromGround, nullptr);
    fromGround->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(galleryPath("page0_periods_from_ground.png")));
    // What the screen shows of each period label right after the click is what the label
    // draws when painted whole: no piece of the symbol-only caption left beside the value.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage();
    int seen = 0;
    for (const char* name :
         {"lbl_sonota(17)", "lbl_sonota(18)", "lbl_sonota(27)", "lbl_sonota(26)", "lbl_sonota(91)",
          "lbl_sonota(92)", "lbl_sonota(98)", "lbl_sonota(99)"}) {
        auto* label = w.findChild<QLabel*>(name);
        if (!label || !label->isVisible()) continue;
        ++seen;
        expectWholeText(label);
        const QRect place(label->mapTo(&w, QPoint(0, 0)), label->size());
        const QImage shown = screen.copy(place).convertToFormat(QImage::Format_RGB32);
        QImage whole(label->size(), QImage::Format_RGB32);
        whole.fill(label->palette().color(QPalette::Window));
        label->render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
        shown.save(galleryPath(QStringLiteral("page0_%1_screen.png").arg(name)));
        // The ink of the text, whatever the ground behind it: a pixel counts where one picture
        // has ink and the other plain ground, not where the smoothed edge of a letter lies a
        // shade lighter on the frame's ground than on the window's.
        auto ink = [](QRgb c) { return QColor(c).lightness() < 96; };
        auto ground = [](QRgb c) { return QColor(c).lightness() > 160; };
        int differ = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
                if ((ink(a) && ground(b)) || (ground(a) && ink(b))) ++differ;
            }
        EXPECT_LT(differ, 4) << name << ": the screen keeps part of the earlier caption";
    }
    EXPECT_GT(seen, 0);
}

// A six-layer quay with the water table at the surface and a surcharge.
void sixLayerQuay(project::DataSet& set) {
    const double tops[] = {3.0, 0.0, -6.0, -12.5, -18.0, -24.0, -30.0};
    const double vs[] = {120, 150, 180, 220, 260, 300, 400};
    for (int i = 0; i < 7; ++i) {
        project::LayerRecord& l = set.layers[static_cast<size_t>(i)];
        l.topElevation = tops[i];
        l.vs = vs[i];
        l.unitWeight = 18;
        l.sublayerThickness = i < 6 ? 1.0 : 0;
    }
    set.counts.layerCount = 7;
    set.site.groundWaterElevation = 3.0;
    set.site.surcharge = 10;
}

// On a 1024 x 768 screen, less a title bar and a task bar, every page of the window fits and
// stands on the screen; what a page holds beyond the window is reached by scrolling.
TEST_F(PagesGallery, EveryPageFitsA1024By768Screen) {
    programLook();
    app::MainWindow& w = openWindow();
    sixLayerQuay(w.data().working);
    w.showPages();
    const QRect screen(0, 0, 1024, 768);
    for (int page = 0; page < app::kPageCount; ++page) {
        w.selectPage(page);
        w.show();
        w.fitToScreen(screen);
        QApplication::processEvents();
        const std::string name = "page " + std::to_string(page);
        EXPECT_TRUE(w.grab().save(galleryPath(QStringLiteral("screen1024_page%1.png").arg(page))));
        // The window can be made that small, and is.
        EXPECT_LE(w.minimumSizeHint().height(), 700) << name;
        EXPECT_LE(w.width(), 1024) << name;
        EXPECT_LE(w.height(), 700) << name;
        EXPECT_TRUE(screen.contains(w.frameGeometry())) << name;
        // Every control outside the scrolling page area lies inside the window, and so does
        // the page area; the page area spans what its page holds.
        if (page == 0) {
            // The water table at the surface: its elevation and the surcharge both readable.
            auto* column = w.findChild<platform::PictureBox*>("Pic1");
            ASSERT_NE(column, nullptr);
            expectReadable(*column, "soil column");
        }
        QScrollArea* area = w.pageArea();
        const QRect inside = w.rect();
        for (QWidget* c : w.findChildren<QWidget*>()) {
            if (!c->isVisibleTo(&w) || c->isWindow() || area->isAncestorOf(c)) continue;
            const QRect place(c->mapTo(&w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(inside.contains(place))
                << name << ": " << c->metaObject()->className() << " "
                << c->objectName().toStdString() << " off the window";
        }
        QWidget* holder = area->widget();
        EXPECT_GE(area->viewport()->width() + area->horizontalScrollBar()->maximum(),
                  holder->minimumSizeHint().width())
            << name;
        EXPECT_GE(area->viewport()->height() + area->verticalScrollBar()->maximum(),
                  holder->minimumSizeHint().height())
            << name;
    }
}

TEST_F(PagesGallery, LiquefactionPageWithAHundredSptPoints) {
    programLook();
    app::MainWindow& w = openWindow();
    w.resize(1100, 720);
    project::ProjectData& d = w.data();
    d.options.judgeLiquefaction = true;
    for (int count : {12, 49, 100}) {
        d.working.counts.sptCount = static_cast<std::int16_t>(count);
        for (int k = 0; k < count; ++k) {
            project::SptRecord& p = d.working.sptRecords[static_cast<size_t>(k)];
            p.depth = 1.0 + 0.5 * k;
            p.n = 3 + k % 20;
            p.fc = 10.0 + k % 7;
            p.ip = k % 3 == 0 ? 12.5 : 0;
        }
        w.showPages();
        w.selectPage(2);
        w.show();
        QApplication::processEvents();
        auto* grid = w.findChild<platform::EditGrid*>("Aflg_ND");
        ASSERT_NE(grid, nullptr);
        // The last points and the row for the next one; a few points show from the top.
        if (count > 20) grid->scrollToBottom();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(galleryPath(QStringLiteral("page2_spt_%1.png").arg(count))));
        // A row for the next point while the tables hold one more.
        EXPECT_GT(grid->rows(), count + 1) << count << " points";
        // The header of two lines shows both.
        expectHeaderWhole(grid->horizontalHeader(),
                          QStringLiteral("page2_spt_%1_header_zoom.png").arg(count));
    }
}

// The labels of the time strip end before the unit "(秒)" that the panel prints beside it.
void expectClearOfTheUnit(const liquefaction::StressHistoryPicture& p, const std::string& name) {
    const QPointF strip(platform::px(840), platform::px(3960));
    for (const auto& unit : p.panel.printedTexts()) {
        if (unit.text != QStringLiteral("(秒)")) continue;
        for (const auto& t : p.timeAxis.printedTexts())
            EXPECT_LE(t.rect.translated(strip).right() + 1, unit.rect.left())
                << where(t, name) << " runs into \"(秒)\"";
        return;
    }
    ADD_FAILURE() << name << ": no unit printed";
}

TEST(DialogsGallery, ResponseListAndShearStressPicture) {
    programLook();
    project::ProjectData data;
    fixtures::loadAll(data);
    platform::MemorySettingsStore settings;
    dialogs::ResponseListDialog list(dialogs::ResponseListKind::OneDimensional, data, settings);
    shoot(list, "response_list.png");
    expectHeaderWhole(list.grid()->horizontalHeader(), "response_list_header_zoom.png");
    // The profiles' axis caption: the unit under the two characters of 標高, not over them.
    auto* elevation = list.findChild<QLabel*>("Label(4)");
    auto* unit = list.findChild<QLabel*>("Label(5)");
    ASSERT_TRUE(elevation && unit);
    list.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
    shoot(list, "response_list_profiles.png");
    EXPECT_GE(unit->geometry().top(), elevation->geometry().top() + elevation->sizeHint().height());

    // The strips' labels stand at fixed places by their ticks, every tick labelled: they keep
    // apart up to a peak of some 240 kN/m2 (a label every 25 kN/m2, 11.6 pixels apart, in a type
    // 12 high) and a record of some 360 s (one every 10 s, 18.5 pixels apart, three digits 18
    // wide: from some 280 s on they touch).
    for (double peak : {35.0, 240.0}) {
        liquefaction::StressHistoryPicture picture;
        std::vector<double> history = quake(peak, 40, 0.01);
        ASSERT_TRUE(liquefaction::drawStressHistory(picture, history, 0.01, true));
        picture.panel.image().save(
            galleryPath(QStringLiteral("stress_history_%1.png").arg(static_cast<int>(peak))));
        expectReadable(picture.stressAxis, "stress strip");
        expectMinusSigns(picture.stressAxis, "stress strip");
        expectReadable(picture.timeAxis, "stress time strip");
        expectClearOfTheUnit(picture, "stress picture");
    }
    liquefaction::StressHistoryPicture longRecord;
    ASSERT_TRUE(liquefaction::drawStressHistory(longRecord, quake(-40, 360, 0.1), 0.1, false));
    longRecord.panel.image().save(galleryPath("stress_history_360s.png"));
    expectReadable(longRecord.timeAxis, "stress time strip of 360 s");
    expectClearOfTheUnit(longRecord, "stress picture of 360 s");
    // Beyond that the labels run into each other; the pictures are kept for a look.
    liquefaction::StressHistoryPicture beyond;
    ASSERT_TRUE(liquefaction::drawStressHistory(beyond, quake(3000, 40, 0.01), 0.01, true));
    beyond.panel.image().save(galleryPath("stress_history_3000.png"));
    ASSERT_TRUE(liquefaction::drawStressHistory(beyond, quake(-40, 3000, 0.1), 0.1, false));
    beyond.panel.image().save(galleryPath("stress_history_3000s.png"));
}

TEST(DialogsGallery, LegendOfTheCorrectionOverlay) {
    programLook();
    project::ProjectData data;
    liquefaction::ChartsPanel panel(0, 9600, 6480);
    panel.resize(760, 470);
    panel.draw({&data.working, 0, true, true});
    shoot(panel, "liquefaction_charts_legend.png");
    const QImage legend = panel.findChild<QWidget*>("Legend")->grab().toImage();
    legend.save(galleryPath("liquefaction_legend_zoom.png"));
    for (const char* name : {"lbl_sonota(113)", "lbl_sonota(83)"}) {
        auto* caption = panel.findChild<QLabel*>(name);
        ASSERT_NE(caption, nullptr);
        // Every character of the caption above the first circle of its column.
        const double glyph =
            QFontMetricsF(caption->font()).tightBoundingRect(QStringLiteral("補")).height();
        EXPECT_LE(3 * glyph, caption->height()) << name;
        for (auto* dot : panel.findChildren<QLabel*>()) {
            if (!dot->objectName().startsWith("Shape1")) continue;
            if (dot->geometry().left() != caption->geometry().left()) continue;
            EXPECT_LE(caption->geometry().bottom(), dot->geometry().top()) << name;
        }
    }
}

TEST(DialogsGallery, FileDialogNamesTheTypesInJapanese) {
    programLook();
    testsupport::TempDir dir("gallery_files");
    for (const char* name : {"wave.txt", "result.csv", "WAVE"})
        std::ofstream(dir.path() / name) << "1\r\n";
    std::unique_ptr<QFileDialog> dialog(platform::makeFileDialog(
        nullptr, platform::FileDialogKind::Save, QStringLiteral("名前を付けて保存"),
        QString::fromStdString(dir.path().string()), QStringLiteral("波形ﾌｧｲﾙ (*.txt)|*.txt"), {}));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    dialog->selectNameFilter(QStringLiteral("波形ﾌｧｲﾙ (*.txt)"));
    dialog->show();
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 200 && list->model()->rowCount(list->rootIndex()) == 0; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    QApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(galleryPath("file_dialog_save_wave.png")));
    const QAbstractItemModel* m = list->model();
    ASSERT_GT(m->rowCount(list->rootIndex()), 0);
    for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
        const QString name = m->index(r, 0, list->rootIndex()).data().toString();
        const QString type = m->index(r, 2, list->rootIndex()).data().toString();
        EXPECT_FALSE(type.contains(QStringLiteral("document"))) << type.toStdString();
        if (name == QStringLiteral("wave.txt")) {
            EXPECT_EQ(type, QStringLiteral("波形ﾌｧｲﾙ"));
        }
    }
}

}  // namespace
}  // namespace gallery
