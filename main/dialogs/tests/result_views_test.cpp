// The Fourier view of the FLIP chain and the pier spectrum view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "main/dialogs/flip_view_loop.h"
#include "main/dialogs/fourier_view.h"
#include "main/dialogs/pier_spectrum_view.h"
#include "main/dialogs/response_list_dialog.h"
#include "main/graphs/report_pictures.h"
#include "main/graphs/tests/fixtures/result_fixtures.h"
#include "main/platform/edit_grid.h"
#include "main/platform/settings_store.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/support/typing.h"

namespace {

namespace fs = std::filesystem;

class ResultViews : public testsupport::WidgetTest {
protected:
    ResultViews() {
        fixtures::loadAll(data);
        data.flip.fourierSpectrum = data.working.fourierSpectrum;
    }
    bool exists(const char* name) const { return fs::exists(dir / fs::u8path(name)); }
    QString screenshots() {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        return folder;
    }
    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    testsupport::TempDir dir{"result_views"};
};

TEST_F(ResultViews, FourierViewFilteredOnlyInTheProcessedDisplay) {
    data.switches.filterSw = true;
    {
        dialogs::FourierView v(data, dir.path(), prompter, dialogs::ChainDisplay::Result);
        EXPECT_EQ(v.windowTitle(), "加速度フーリエスペクトル");
        EXPECT_FALSE(v.filteredState());
        EXPECT_FALSE(v.legend()->isVisibleTo(&v));
        EXPECT_TRUE(v.button("Command4")->isVisibleTo(&v));
        v.button("OKButton")->click();
    }
    // The picture name follows FILTER_SW alone.
    EXPECT_TRUE(exists("加速度フーリエスペクトル2F.BMP"));
    dialogs::FourierView v(data, dir.path(), prompter, dialogs::ChainDisplay::Processed);
    EXPECT_TRUE(v.filteredState());
    EXPECT_TRUE(v.legend()->isVisibleTo(&v));
    EXPECT_FALSE(v.button("Command4")->isVisibleTo(&v));
    v.show();
    QCoreApplication::processEvents();
    v.grab().save(screenshots() + "/dialog10.png");
}

TEST_F(ResultViews, FourierViewSavesOnEveryWayOutAndSaysWhichViewIsNext) {
    struct Case {
        const char* button;  // nullptr: the close box
        dialogs::ChainExit exit;
    };
    for (Case c :
         {Case{"Command1", dialogs::ChainExit::ToWave},
          Case{"Command4", dialogs::ChainExit::ToList}, Case{"OKButton", dialogs::ChainExit::Close},
          Case{nullptr, dialogs::ChainExit::Close}}) {
        fs::remove(dir / fs::u8path("加速度フーリエスペクトル1F.BMP"));
        dialogs::FourierView v(data, dir.path(), prompter, dialogs::ChainDisplay::Result);
        if (c.button)
            v.button(c.button)->click();
        else {
            v.show();
            v.close();
        }
        EXPECT_TRUE(exists("加速度フーリエスペクトル1F.BMP")) << (c.button ? c.button : "close");
        EXPECT_EQ(v.exit(), c.exit) << (c.button ? c.button : "close");
    }
}

TEST_F(ResultViews, FourierViewRangeFailureShowsItsMessage) {
    dialogs::FourierView v(data, dir.path(), prompter, dialogs::ChainDisplay::Result);
    v.panel()->rangeBox(0)->setText("0");  // no value above 0: nothing happens
    EXPECT_TRUE(prompter.asked().empty());
    v.panel()->rangeBox(0)->setText("10");  // equal ends
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, "ﾌｰﾘｴｽﾍﾟｸﾄﾙ図の描画に失敗しました。");
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Information);
    v.logSwitch()->setChecked(false);  // still refused, once more
    EXPECT_EQ(prompter.asked().size(), 2u);
    v.panel()->rangeBox(0)->setText("0.1");
    EXPECT_FALSE(v.panel()->rangeBox(2)->isVisibleTo(&v));
    // A text left in a range box that is no number is named; the box goes back.
    prompter.clear();
    v.panel()->rangeBox(1)->selectAll();
    v.panel()->rangeBox(1)->insert("1,000");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(v.panel()->rangeBox(1), &out);
    EXPECT_EQ(v.panel()->rangeBox(1)->text(), "10");
    EXPECT_EQ(prompter.texts(),
              std::vector<QString>{QStringLiteral(
                  "「振動数の最大値」の「1,000」は数値ではありません。入力を取り消しました。")});
}

// Closed from its title bar with a typo in a range box, the view stays as "閉じる" leaves it:
// the typo is named and no picture is saved from it (the graph, redrawn while "12m" was typed,
// shows 12 Hz where the axis reads the 10 the box holds). Mended, the close saves the picture
// of the range held, as a view never typed in saves it.
TEST_F(ResultViews, FourierViewClosedWithATypoStaysAndSavesNothingOfIt) {
    const fs::path picture = dir / fs::u8path("加速度フーリエスペクトル1F.BMP");
    {
        dialogs::FourierView untouched(data, dir.path(), prompter, dialogs::ChainDisplay::Result);
        untouched.show();
        ASSERT_TRUE(untouched.close());
    }
    const std::string plain = testsupport::readBytes(picture);
    ASSERT_FALSE(plain.empty());
    fs::remove(picture);
    dialogs::FourierView v(data, dir.path(), prompter, dialogs::ChainDisplay::Result);
    v.show();
    QApplication::setActiveWindow(&v);
    QLineEdit* box = v.panel()->rangeBox(1);
    testsupport::typeIntoBox(*box, "12m");  // reads as 12 (Hz), and the graph is redrawn
    box->insert("5");                       // "12m5" is no number
    prompter.clear();
    EXPECT_FALSE(v.close());
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(prompter.texts(),
              std::vector<QString>{QStringLiteral(
                  "「振動数の最大値」の「12m5」は数値ではありません。入力を取り消しました。")});
    EXPECT_FALSE(fs::exists(picture));
    EXPECT_EQ(box->text(), "10");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(v.close());
    EXPECT_EQ(testsupport::readBytes(picture), plain);
    EXPECT_EQ(prompter.texts().size(), 1u);
}

// The chain views have no default and no cancel button: Enter typed into a range box or the
// list, and Escape, leave the view open; only its buttons and its close box leave it.
TEST_F(ResultViews, EnterAndEscapeLeaveNoChainView) {
    platform::MemorySettingsStore settings;
    dialogs::FourierView fourier(data, dir.path(), prompter, dialogs::ChainDisplay::Result);
    dialogs::ResponseListDialog list(dialogs::ResponseListKind::Flip, data, settings);
    const std::pair<QDialog*, QWidget*> views[] = {{&fourier, fourier.panel()->rangeBox(3)},
                                                   {&list, list.grid()}};
    for (const auto& [view, box] : views) {
        view->show();
        QCoreApplication::processEvents();
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
            QCoreApplication::processEvents();
            EXPECT_TRUE(view->isVisible()) << view->objectName().toStdString() << " key " << key;
        }
        view->hide();
    }
    EXPECT_FALSE(exists("加速度フーリエスペクトル1F.BMP"));
}

TEST_F(ResultViews, PierViewCaptionAndPictureByTheFlipSwitch) {
    EXPECT_EQ(dialogs::pierViewCaption(0.2), "加速度応答ｽﾍﾟｸﾄﾙ 減衰定数=0.200");
    EXPECT_EQ(dialogs::pierViewCaption(0.05), "加速度応答ｽﾍﾟｸﾄﾙ 減衰定数=0.050");
    platform::PictureCanvas container;
    graphs::setUpSpectrumContainer(container);
    auto save = [&](QImage* composed) {
        container.box(0, 0, 3000, 3000, QColor(0, 0, 255), true);
        if (composed) *composed = container.image();
        return graphs::savePicture(container, dir.path(),
                                   graphs::pierPictureName(data.switches.flipSw));
    };
    data.switches.flipSw = true;
    std::unique_ptr<dialogs::PierSpectrumView> view(
        dialogs::makePierSpectrumView(data, dir.path(), save, &prompter, nullptr));
    EXPECT_TRUE(exists("加速度応答スペクトル3F.BMP"));
    EXPECT_FALSE(exists("加速度応答スペクトル3.BMP"));
    EXPECT_EQ(view->windowTitle(), "加速度応答ｽﾍﾟｸﾄﾙ 減衰定数=0.200");
    // The picture as saved, at the report's resolution, shown at the graph's size.
    EXPECT_EQ(view->image()->pixmap().size(), container.image().size() * 3);
    EXPECT_EQ(view->image()->size(), container.image().size());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(ResultViews, PierPictureThatCannotBeWrittenIsReportedAndShownFromMemory) {
    platform::PictureCanvas container;
    graphs::setUpSpectrumContainer(container);
    auto save = [&](QImage* composed) {
        if (composed) *composed = container.image();
        return graphs::savePicture(container, dir / "missing-folder", "x.BMP");
    };
    std::unique_ptr<dialogs::PierSpectrumView> view(
        dialogs::makePierSpectrumView(data, dir.path(), save, &prompter, nullptr));
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(view->image()->pixmap().size(), container.image().size());
}

}  // namespace

namespace {

// The loop with the real Fourier view and FLIP list: the wave double goes to the Fourier view,
// which goes to the list, which closes the chain.
TEST_F(ResultViews, FlipViewLoopWithTheRealViews) {
    platform::MemorySettingsStore settings;
    std::vector<QString> seen;
    int waveShows = 0;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (!seen.empty() && seen.back() == modal->objectName())) return;
        seen.push_back(modal->objectName());
        const char* button = modal->objectName() == "Dialog10" ? "Command4" : "OKButton";
        if (auto* b = modal->findChild<QPushButton*>(button)) b->click();
    });
    driver.start();
    dialogs::FlipViewServices services{data, dir.path(), prompter, settings, nullptr};
    dialogs::runFlipViewLoop(services, dialogs::ChainDisplay::Result, true, [&] {
        ++waveShows;
        return dialogs::ChainExit::ToFourier;
    });
    EXPECT_EQ(waveShows, 1);
    EXPECT_EQ(seen, (std::vector<QString>{"Dialog10", "Dialog14"}));
    EXPECT_TRUE(exists("加速度フーリエスペクトル1F.BMP"));
}

}  // namespace
