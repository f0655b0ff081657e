/*
 * Checks that the print-option dialog, the settings key Eki_PdfFlag and the project's
 * liqChartPrintOption agree with one another. Opening the dialog reads the setting, selects a
 * radio button and writes the number into the project; only OKButton writes the selection back to
 * the settings. The first tests drive the dialog directly with an in-memory store. The last one
 * goes through BasicConditionsPage, whose two check boxes must be on before a print button can
 * open the dialog.
 */
#include "main/input/liquefaction_chart_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "main/input/basic_conditions_page.h"
#include "main/input/tests/page_fixture.h"
#include "main/input/tests/sample_model.h"
#include "main/platform/settings_store.h"
#include "tests/support/application.h"

namespace input {
namespace {

QRadioButton* option(QDialog& dialog, int i) {
    return dialog.findChild<QRadioButton*>(QString("Option1(%1)").arg(i));
}

// The fallback "absent" lets a test tell a key that was never written from a stored "0".
QString stored(const platform::SettingsStore& settings) {
    return settings.get("Settings", "Eki_PdfFlag", "absent");
}

TEST(LiquefactionChartDialog, OpensOnTheStoredChoiceAndCloseStoresIt) {
    testsupport::ensureApplication();
    struct Case {
        const char* setting;  // nullptr: nothing stored yet
        int selected;
        int option;
    };
    // The project gets the setting rounded to a whole number, while the selection only asks
    // whether that number is 0. So "2" selects button 1 but puts 2 in the project, and "-0.6"
    // becomes -1 and also selects button 1. "0.5" goes to 0, and a text such as "abc" counts as 0.
    for (const Case& c :
         {Case{nullptr, 0, 0}, Case{"0", 0, 0}, Case{"1", 1, 1}, Case{"2", 1, 2}, Case{"abc", 0, 0},
          Case{"0.5", 0, 0}, Case{"0.6", 1, 1}, Case{"-0.6", 1, -1}}) {
        platform::MemorySettingsStore settings;
        if (c.setting) settings.save("Settings", "Eki_PdfFlag", c.setting);
        project::ProjectData data;
        // 7 is none of the expected options, so the check before the click passes only if opening
        // the dialog has replaced it.
        data.options.liqChartPrintOption = 7;
        LiquefactionChartDialog dialog(data, settings);
        EXPECT_EQ(dialog.windowTitle(), "液状化判定図の印刷設定");
        EXPECT_TRUE(option(dialog, c.selected)->isChecked()) << (c.setting ? c.setting : "-");
        EXPECT_EQ(data.options.liqChartPrintOption, c.option);
        dialog.findChild<QPushButton*>("OKButton")->click();
        // "閉じる" stores what is selected, which is "1" for any stored value but 0.
        EXPECT_EQ(stored(settings), c.selected == 0 ? "0" : "1");
        EXPECT_EQ(data.options.liqChartPrintOption, c.selected);
    }
}

TEST(LiquefactionChartDialog, CloseButtonSavesTheChoiceAndTheCloseBoxDoesNot) {
    testsupport::ensureApplication();
    platform::MemorySettingsStore settings;
    project::ProjectData data;
    {
        LiquefactionChartDialog dialog(data, settings);
        option(dialog, 1)->setChecked(true);
        dialog.close();  // the title-bar close box
    }
    EXPECT_EQ(stored(settings), "absent");
    // The 0 comes from opening with nothing stored; the button selected before the close box was
    // used never reaches the project.
    EXPECT_EQ(data.options.liqChartPrintOption, 0);
    {
        LiquefactionChartDialog dialog(data, settings);
        option(dialog, 1)->setChecked(true);
        dialog.findChild<QPushButton*>("OKButton")->click();
    }
    EXPECT_EQ(stored(settings), "1");
    LiquefactionChartDialog reopened(data, settings);
    EXPECT_TRUE(option(reopened, 1)->isChecked());
    EXPECT_EQ(readLiqChartPrintOption(settings), 1);
}

TEST(LiquefactionChartDialog, Screenshot) {
    testsupport::ensureApplication();
    platform::MemorySettingsStore settings;
    project::ProjectData data;
    LiquefactionChartDialog dialog(data, settings);
    const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
    // QPixmap::save does not create folders, so the folder has to exist before the image is
    // written.
    QDir().mkpath(dir);
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(dir + "/liquefaction_chart_dialog.png"));
}

class ChartPrintButtons : public testing::PageTest {
protected:
    // This body runs after page has been built from services, so the settings pointer arrives
    // later; the test relies on the page seeing it by the time a button opens the dialog.
    ChartPrintButtons() {
        data = testing::sampleModel();
        services.settings = &settings;
    }
    platform::MemorySettingsStore settings;
    BasicConditionsPage page{services};
};

TEST_F(ChartPrintButtons, FollowTheWaveformCorrectionAndOpenTheDialog) {
    data.options.judgeLiquefaction = true;
    data.options.waveformCorrection = true;
    page.showData(data);
    auto* liquefaction = child<QCheckBox>(page, "chk_gm1(0)");
    auto* correction = child<QCheckBox>(page, "chk_gm1(3)");
    auto* button = child<QPushButton>(page, "Command28");
    // Qt emits toggled only when the state changes. Going off and then on makes sure the page's
    // handler runs even if showData has already checked the box.
    liquefaction->setChecked(false);
    liquefaction->setChecked(true);
    EXPECT_TRUE(button->isEnabled());
    correction->setChecked(false);
    EXPECT_FALSE(button->isEnabled());
    correction->setChecked(true);
    EXPECT_TRUE(button->isEnabled());
    liquefaction->setChecked(false);
    EXPECT_FALSE(button->isEnabled());
    // Both boxes must be on again for the loop below, since click() does nothing on a disabled
    // button.
    liquefaction->setChecked(true);

    auto* flipCorrection = child<QCheckBox>(page, "chk_gm1(4)");
    auto* flipButton = child<QPushButton>(page, "Command29");
    flipCorrection->setChecked(true);
    EXPECT_TRUE(flipButton->isEnabled());
    flipCorrection->setChecked(false);
    EXPECT_FALSE(flipButton->isEnabled());
    flipCorrection->setChecked(true);

    for (QPushButton* b : {button, flipButton}) {
        bool opened = false;
        // The timer is queued before the click because click() does not return while the modal
        // dialog is open. The dialog's own event loop fires it, and the lambda then finds the
        // dialog, selects button 1 and closes it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = dialog->objectName() == "Dialog18";
            dialog->findChild<QRadioButton*>("Option1(1)")->setChecked(true);
            dialog->findChild<QPushButton*>("OKButton")->click();
        });
        b->click();
        EXPECT_TRUE(opened);
        EXPECT_EQ(stored(settings), "1");
        // Back to "0", so that the second button has to store "1" itself and cannot pass on the
        // value the first one left.
        settings.save("Settings", "Eki_PdfFlag", "0");
    }
}

}  // namespace
}  // namespace input
