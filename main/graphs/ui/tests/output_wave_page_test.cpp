// Page 4 on the fixture results; screenshots of its tabs and of page 3's spectrum tab go to
// build/tests/screenshots.
#include "main/graphs/ui/output_wave_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "main/dialogs/pier_spectrum_view.h"
#include "main/graphs/report_pictures.h"
#include "main/graphs/tests/fixtures/result_fixtures.h"
#include "main/platform/settings_store.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class OutputWavePageTest : public testsupport::WidgetTest {
protected:
    OutputWavePageTest() {
        fixtures::loadAll(data);
        services.data = &data;
        services.prompter = &prompter;
        services.settings = &settings;
        services.programDir = dir.path();
        page = std::make_unique<graphs::OutputWavePage>(services);
        page->resize(1100, 760);
    }
    bool exists(const std::string& name) const { return fs::exists(dir / fs::u8path(name)); }
    void screenshot(QWidget& w, const QString& name) {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        w.grab().save(folder + "/" + name);
    }

    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::MemorySettingsStore settings;
    testsupport::TempDir dir{"output_page"};
    platform::PageServices services;
    std::unique_ptr<graphs::OutputWavePage> page;
};

TEST_F(OutputWavePageTest, EnteringThePageHidesThePierTab) {
    page->tabs()->setTabVisible(3, true);
    page->showData(data);
    EXPECT_FALSE(page->tabs()->isTabVisible(3));
}

// The pier's spectral acceleration stands at x = 4, y = log10(Sa) - 0.01 x H of the label box,
// right-aligned in 7 with 0 to 3 decimals by size, whatever the tab (never shown) has beside the
// box. Only the picture made from the box shows the label, with the title picture copied over
// the box's pixels 0 to 23 across and 92 to 260 down (345 x 2520 twips at (120, 1500), the box
// at (120, 120)): digits that would stand under it start at its right edge. The saved pictures
// go to build/tests/screenshots for a look.
TEST_F(OutputWavePageTest, PierAccelerationLabelStandsWhereItIsPrinted) {
    struct Case {
        double sa;
        const char* text;
    };
    for (const Case& c : {Case{55.4, "   55.4"}, Case{5.25, "   5.25"}, Case{345.6, "    346"},
                          Case{0.5, "  0.500"}}) {
        data.working.conditions.pierSa = c.sa;
        ASSERT_TRUE(page->rescalePierSpectrum());
        const platform::PictureCanvas& box = *page->pierSpectrum()->pictureSource().yAxis;
        const auto& texts = box.printedTexts();
        ASSERT_FALSE(texts.empty());
        const auto& label = texts.back();
        EXPECT_EQ(label.text, QString::fromLatin1(c.text));
        const double h = box.scaleHeight();
        EXPECT_NEAR(label.rect.top(), box.toPixelY(std::log10(c.sa) - 0.01 * h), 0.5) << c.sa;
        const QRectF title(0, 92, 23, 168);
        const double blanks =
            static_cast<double>(QString::fromLatin1(c.text).indexOf(QRegularExpression("[^ ]"))) *
            label.rect.width() / 7;
        const QRectF digits(std::round(box.toPixelX(4)) + blanks, label.rect.top(),
                            label.rect.width() - blanks, label.rect.height());
        if (digits.intersects(title))
            EXPECT_DOUBLE_EQ(label.rect.left() + blanks, title.right()) << c.sa;
        else
            EXPECT_NEAR(label.rect.left(), box.toPixelX(4), 0.5) << c.sa;
        QImage composed;
        ASSERT_TRUE(page->savePierPicture(&composed).ok());
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        composed.save(folder + QStringLiteral("/pier_picture_sa_%1.png").arg(c.sa));
    }
}

// Entering page 4 lays the seismic-coefficient frame out for the structure and the standard
// and fills it from the data.
TEST_F(OutputWavePageTest, EnteringThePageLaysOutTheCoefficientFrame) {
    struct Case {
        std::int16_t standard, type;
        bool calculate;
        bool threeBoxes, pierFrame;
        const char* caption;
        int axisFrameTwips;
        const char* shot;
    };
    const Case cases[] = {
        {0, project::kGravityQuayWall, true, false, false, "フィルター処理後の設計震度", 615,
         "page4_kh_frame_type1.png"},
        {0, project::kDeepMixing, true, true, false, "フィルター処理後の設計震度", 615,
         "page4_kh_frame_type4.png"},
        {0, project::kOpenTypePier, true, false, true, "フィルター処理後の設計震度", 615,
         "page4_kh_frame_type6.png"},
        {1, project::kGravityQuayWall, true, false, false, "設計震度", 1335,
         "page4_kh_frame_fishing.png"},
        {0, project::kDeepMixing, false, true, false, "フィルター処理後の設計震度", 615,
         "page4_kh_frame_type4_off.png"},
    };
    page->show();
    auto& c = data.working.conditions;
    c.designKh = 0.1234;
    c.bodyKh = 0.25;
    c.improvedBodyKh = 1.5;
    data.options.roundingDigits = 3;
    for (const Case& k : cases) {
        data.options.designStandard = k.standard;
        data.options.calculateKh = k.calculate;
        c.structureType = k.type;
        page->tabs()->setCurrentIndex(0);
        page->showData(data);
        QCoreApplication::processEvents();
        const std::string what = k.shot;
        EXPECT_EQ(page->coefficientFrame()->title(), QString::fromUtf8(k.caption)) << what;
        EXPECT_EQ(page->coefficientBox(1)->isVisible(), k.threeBoxes) << what;
        EXPECT_EQ(page->coefficientBox(2)->isVisible(), k.threeBoxes) << what;
        EXPECT_EQ(page->coefficientLabel(3)->isVisible(), k.threeBoxes) << what;   // 土圧計算
        EXPECT_EQ(page->coefficientLabel(1)->isVisible(), !k.threeBoxes) << what;  // 照査用
        EXPECT_TRUE(page->coefficientBox(0)->isVisible()) << what;
        // The values, whether shown or not, and whether the frame is live or not.
        EXPECT_EQ(page->coefficientBox(0)->text(), "0.123") << what;
        EXPECT_EQ(page->coefficientBox(1)->text(), "0.250") << what;
        EXPECT_EQ(page->coefficientBox(2)->text(), "1.500") << what;
        EXPECT_EQ(page->coefficientFrame()->isEnabled(), k.calculate) << what;
        EXPECT_EQ(page->coefficientBox(0)->isEnabled(), k.calculate) << what;
        EXPECT_EQ(page->axisMaxFrame()->height(),
                  std::max(platform::twipsToPixels(k.axisFrameTwips),
                           page->axisMaxFrame()->minimumSizeHint().height()))
            << what;
        // Its check box keeps its room.
        EXPECT_GE(page->fixedMaximumSwitch()->height(),
                  page->fixedMaximumSwitch()->minimumSizeHint().height())
            << what;
        EXPECT_EQ(!page->pierFrame()->isHidden(), k.pierFrame) << what;
        screenshot(*page, QString::fromUtf8(k.shot));
        if (k.pierFrame) {
            page->tabs()->setCurrentIndex(1);
            QCoreApplication::processEvents();
            EXPECT_TRUE(page->pierViewButton()->isVisible());
            screenshot(*page, "page4_kh_frame_type6_spectrum_tab.png");
        }
    }
}

TEST_F(OutputWavePageTest, FixedMaximumRedrawsOnlyBelowAThousand) {
    page->redrawOutputWave();
    const double natural = page->outputWaveBoxes().plot->scaleTop();
    page->fixedMaximumBox()->setText("1500");
    const QImage before = page->outputWaveBoxes().plot->image();
    page->fixedMaximumSwitch()->setChecked(true);
    EXPECT_EQ(page->outputWaveBoxes().plot->image(), before);  // no redraw on the click
    EXPECT_EQ(page->outputWaveBoxes().plot->scaleTop(), natural);
    page->redrawOutputWave();  // the next drawing uses A = 1500
    EXPECT_EQ(page->outputWaveBoxes().plot->scaleTop(), std::floor(1500 * 1.06666666));
    page->fixedMaximumBox()->setText("300");  // its Change handler redraws
    EXPECT_EQ(page->outputWaveBoxes().plot->scaleTop(), 319);
}

TEST_F(OutputWavePageTest, FixedMaximumBoxIsRewrittenWhenLeft) {
    page->fixedMaximumBox()->setText("300.7");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(page->fixedMaximumBox(), &out);
    EXPECT_EQ(page->fixedMaximumBox()->text(), "301");
    // The spectrum range boxes keep what was typed.
    page->outputSpectrum()->rangeBox(1)->setText("10.50");
    QCoreApplication::sendEvent(page->outputSpectrum()->rangeBox(1), &out);
    EXPECT_EQ(page->outputSpectrum()->rangeBox(1)->text(), "10.50");
}

// 最大値(gal) and a range box left with a text that is no number name it and go back to the
// value the graph is drawn with; 適用する off and on then draws the axis there again.
TEST_F(OutputWavePageTest, ABoxLeftWithATextThatIsNoNumberGoesBackToTheDrawnValue) {
    page->fixedMaximumBox()->setText("300");
    page->fixedMaximumSwitch()->setChecked(true);
    graphs::SpectrumGraphPanel* panel = page->outputSpectrum();
    ASSERT_TRUE(page->rescaleOutputSpectrum());
    const QImage spectrum = panel->boxes().plot->image();
    const struct {
        QLineEdit* box;
        QString caption;
        QString held;
    } boxes[] = {{page->fixedMaximumBox(), QStringLiteral("最大値(gal)"), "300"},
                 {panel->rangeBox(1), QStringLiteral("周期の最大値"), "10"}};
    for (const auto& b : boxes)
        for (const char* typo : {"1,000", "12-5", "abc", "1e999", "0x10", "2 O"}) {
            prompter.clear();
            b.box->selectAll();
            b.box->insert("2");  // read whole: drawn as typed
            const double typedTop = page->outputWaveBoxes().plot->scaleTop();
            const QImage typedSpectrum = panel->boxes().plot->image();
            b.box->selectAll();
            b.box->insert(QString::fromUtf8(typo));  // no number: nothing redrawn
            EXPECT_EQ(page->outputWaveBoxes().plot->scaleTop(), typedTop) << typo;
            EXPECT_EQ(panel->boxes().plot->image(), typedSpectrum) << typo;
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(b.box, &out);
            EXPECT_EQ(b.box->text(), b.held) << typo;
            EXPECT_EQ(prompter.texts(),
                      std::vector<QString>{QStringLiteral("「%1」の「%2」は数値ではありません。"
                                                          "入力を取り消しました。")
                                               .arg(b.caption, QString::fromUtf8(typo))})
                << typo;
            EXPECT_EQ(page->outputWaveBoxes().plot->scaleTop(), 319) << typo;
            EXPECT_EQ(panel->boxes().plot->image(), spectrum) << typo;
        }
    page->fixedMaximumSwitch()->setChecked(false);
    page->fixedMaximumSwitch()->setChecked(true);
    EXPECT_EQ(page->outputWaveBoxes().plot->scaleTop(), 319);
}

TEST_F(OutputWavePageTest, TitleFollowsTheOutputPoint) {
    page->redrawOutputWave();
    EXPECT_EQ(page->titleLabel()->text(), "地表面の応答加速度波形");
    data.options.outputAtElevation = 1;
    data.options.outputElevation = -12.5;
    page->redrawOutputWave();
    EXPECT_EQ(page->titleLabel()->text(), "任意標高の応答加速度波（-12.500m）");
}

TEST_F(OutputWavePageTest, RangeBoxesRedrawOnlyForUsableValues) {
    graphs::SpectrumGraphPanel* panel = page->outputSpectrum();
    ASSERT_TRUE(page->rescaleOutputSpectrum());
    const QImage before = panel->boxes().plot->image();
    panel->rangeBox(1)->setText("0");
    EXPECT_EQ(panel->boxes().plot->image(), before);
    panel->rangeBox(1)->setText("0.1");  // equal ends: refused, nothing redrawn, no message
    EXPECT_EQ(panel->boxes().plot->image(), before);
    EXPECT_TRUE(prompter.asked().empty());
    panel->rangeBox(1)->setText("10");
    auto* log = page->findChild<QCheckBox*>("Chk_gf2");
    ASSERT_NE(log, nullptr);
    log->setChecked(false);
    EXPECT_FALSE(panel->rangeBox(2)->isVisibleTo(panel));
    EXPECT_EQ(panel->boxes().plot->scaleTop(), 1000);
}

// The minimum box follows the log switch even when the new scale is refused: a minimum of 0
// that keeps the logarithmic axis from being drawn must stay in view to be mended.
TEST_F(OutputWavePageTest, MinimumBoxFollowsTheLogSwitchWhenTheScaleIsRefused) {
    graphs::SpectrumGraphPanel* panel = page->outputSpectrum();
    auto* log = page->findChild<QCheckBox*>("Chk_gf2");
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(page->rescaleOutputSpectrum());
    panel->rangeBox(2)->setText("0");  // no redraw for a value of 0
    log->setChecked(false);
    EXPECT_FALSE(panel->rangeBox(2)->isVisibleTo(panel));
    const QImage linear = panel->boxes().plot->image();
    log->setChecked(true);  // log10(0): refused
    EXPECT_TRUE(panel->rangeBox(2)->isVisibleTo(panel));
    EXPECT_EQ(panel->boxes().plot->image(), linear);
    EXPECT_TRUE(prompter.asked().empty());
    // A period range that cannot be scaled changes nothing, the minimum box included.
    panel->rangeBox(2)->setText("0.1");
    panel->rangeBox(0)->setText("10");  // equal ends
    log->setChecked(false);
    EXPECT_TRUE(panel->rangeBox(2)->isVisibleTo(panel));
}

TEST_F(OutputWavePageTest, PicturesTakeTheirNamesFromTheSwitches) {
    page->redrawOutputWave();
    ASSERT_TRUE(page->saveOutputWavePicture().ok());
    EXPECT_TRUE(exists("地表面加速度波形1.BMP"));
    // Saved at the report's resolution: three pixels for each of the panel's inner pixels.
    const QImage saved(
        QString::fromStdString((dir / fs::u8path("地表面加速度波形1.BMP")).string()));
    EXPECT_EQ(saved.size(), QSize(765, 309) * 3);
    EXPECT_EQ(saved.dotsPerMeterX(), 11339);
    // After a filter the calculation saves the Fourier picture without and with the filter.
    data.switches.filterSw = false;
    page->rescaleFourier();
    ASSERT_TRUE(page->saveFourierPicture().ok());
    data.switches.filterSw = true;
    page->rescaleFourier();
    ASSERT_TRUE(page->saveFourierPicture().ok());
    EXPECT_TRUE(exists("加速度フーリエスペクトル1.BMP"));
    EXPECT_TRUE(exists("加速度フーリエスペクトル2.BMP"));

    data.switches.flipSw = true;
    fs::remove(dir / fs::u8path("地表面加速度波形2.BMP"));
    ASSERT_TRUE(page->saveOutputWavePicture().ok());
    EXPECT_FALSE(exists("地表面加速度波形2.BMP"));
    page->rescalePierSpectrum();
    ASSERT_TRUE(page->savePierPicture().ok());
    EXPECT_TRUE(exists("加速度応答スペクトル3F.BMP"));
    EXPECT_FALSE(exists("加速度応答スペクトル3.BMP"));
}

TEST_F(OutputWavePageTest, ResponseSpectrumPicturesBothWrittenOutputFirst) {
    QWidget tab;
    page->setInputSpectrum(graphs::buildInputSpectrumTab(&tab, data));
    EXPECT_FALSE(page->inputSpectrum().computeButton->isEnabled());
    page->rescaleOutputSpectrum();
    ASSERT_TRUE(page->saveResponseSpectrumPictures().ok());
    EXPECT_TRUE(exists("加速度応答スペクトル2.BMP"));
    EXPECT_TRUE(exists("加速度応答スペクトル1.BMP"));
}

TEST_F(OutputWavePageTest, Screenshots) {
    data.switches.filterSw = true;
    page->redrawOutputWave();
    page->rescaleOutputSpectrum();
    page->rescaleFourier();
    page->rescalePierSpectrum();
    page->show();
    for (int i = 0; i < 3; ++i) {
        page->tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        screenshot(*page, QStringLiteral("page4_tab%1.png").arg(i));
    }
    page->tabs()->setTabVisible(3, true);
    page->tabs()->setCurrentIndex(3);
    QCoreApplication::processEvents();
    screenshot(*page, "page4_tab3_pier.png");

    QWidget tab;
    tab.resize(1000, 520);
    graphs::buildInputSpectrumTab(&tab, data);
    tab.show();
    QCoreApplication::processEvents();
    screenshot(tab, "page3_spectrum.png");

    std::unique_ptr<dialogs::PierSpectrumView> pier(dialogs::makePierSpectrumView(
        data, dir.path(), [this](QImage* composed) { return page->savePierPicture(composed); },
        &prompter, nullptr));
    pier->show();
    QCoreApplication::processEvents();
    screenshot(*pier, "dialog12.png");
    EXPECT_TRUE(prompter.asked().empty());

    // The saved pictures, for a look.
    ASSERT_TRUE(page->saveOutputWavePicture().ok());
    ASSERT_TRUE(page->saveFourierPicture().ok());
    ASSERT_TRUE(page->savePierPicture().ok());
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots/";
    for (const char* name :
         {"地表面加速度波形2.BMP", "加速度フーリエスペクトル2.BMP", "加速度応答スペクトル3.BMP"})
        QImage(QString::fromStdString((dir / fs::u8path(name)).string()))
            .save(folder + QString::fromUtf8(name) + ".png");
}

// The boxes show the stored coefficients in "##0.000": the project's rounding rule and
// decimals change only the chapter's printed line.
TEST_F(OutputWavePageTest, CoefficientBoxesShowTheStoredValues) {
    auto& c = data.working.conditions;
    c.structureType = project::kDeepMixing;
    data.options.designStandard = 0;
    data.options.calculateKh = true;
    c.designKh = 0.12474;
    c.bodyKh = 0.2351;
    c.improvedBodyKh = 0.65 * 0.2351;
    data.options.roundingDigits = 2;
    data.options.roundingRule = 0;  // 四捨五入
    page->showData(data);
    EXPECT_EQ(page->coefficientBox(0)->text(), "0.125");
    EXPECT_EQ(page->coefficientBox(1)->text(), "0.235");
    EXPECT_EQ(page->coefficientBox(2)->text(), "0.153");
    data.options.roundingDigits = 1;
    data.options.roundingRule = 3;  // 切り捨て
    page->showData(data);
    EXPECT_EQ(page->coefficientBox(0)->text(), "0.125");
}

}  // namespace
