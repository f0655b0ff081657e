// Renders page 0 and page 1 with a realistic model into PNG files, to be looked at by eye:
// build/tests/screenshots/basic_conditions.png, ground_layers.png, ground_curves.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QTabWidget>
#include <filesystem>
#include <string>

#include "main/input/basic_conditions_page.h"
#include "main/input/ground_page.h"
#include "main/input/tests/sample_model.h"
#include "main/platform/edit_grid.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/prompter.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace input {
namespace {

// The folder sits beside the test executable, so the result does not depend on the working
// directory; applicationDirPath needs an application object to exist. mkpath succeeds when the
// folder is already there. Its result is not looked at here: if the folder cannot be made, the
// save that follows returns false and fails the test.
QString shotPath(const char* name) {
    const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

TEST(Screenshots, PagesWithAFiveLayerModel) {
    project::ProjectData data = testing::sampleModel();
    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs dialogs;
    platform::PageServices services;
    // The page services hold plain addresses of these locals. They are declared before the pages
    // and so destroyed after them; keep that order when adding a page.
    services.data = &data;
    services.prompter = &prompter;
    services.dialogs = &dialogs;
    testsupport::TempDir programDir("input_screenshots");
    services.programDir = programDir.path();

    BasicConditionsPage basic(services);
    basic.resize(1000, 640);
    basic.showData(data);
    basic.show();
    // Lets the pending show, layout and paint events run before the picture is taken. The same
    // call stands before each later grab.
    QApplication::processEvents();
    EXPECT_TRUE(basic.grab().save(shotPath("basic_conditions.png")));
    // findChild gives null when no child has this type and object name, and the ASSERT then ends
    // the test before the pointer is used.
    auto* tabs = basic.findChild<QTabWidget*>("tab_gm(0)");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(basic.grab().save(shotPath("basic_filter.png")));
    // Periods typed in: the boxes stand over the period labels, whose symbols show beside them.
    auto* fromGround = basic.findChild<QCheckBox*>("chk_gm1(2)");
    ASSERT_NE(fromGround, nullptr);
    // Flipped rather than set to a fixed value, so the state changes whatever the sample model
    // chose, and the second flip restores it. setChecked emits toggled, not clicked.
    fromGround->setChecked(!fromGround->isChecked());
    QApplication::processEvents();
    EXPECT_TRUE(basic.grab().save(shotPath("basic_filter_typed_periods.png")));
    fromGround->setChecked(!fromGround->isChecked());
    // The page reads the code from the model, so the model is changed first and shown again. The
    // files are basic_filter_type0.png, basic_filter_type6.png and basic_filter_type7.png. The
    // last code, 7, is not put back, so the pictures after the loop start from it.
    for (int code : {0, 6, 7}) {
        data.working.conditions.structureType = static_cast<std::int16_t>(code);
        basic.showData(data);
        QApplication::processEvents();
        EXPECT_TRUE(basic.grab().save(
            shotPath(("basic_filter_type" + std::to_string(code) + ".png").c_str())));
    }
    tabs->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(basic.grab().save(shotPath("basic_periods.png")));

    GroundPage ground(services);
    ground.resize(1000, 640);
    ground.showData(data);
    ground.show();
    QApplication::processEvents();
    EXPECT_TRUE(ground.grab().save(shotPath("ground_layers.png")));
    // Called directly, without moving through the grid.
    ground.layerColumnChanged(5);
    QApplication::processEvents();
    EXPECT_TRUE(ground.grab().save(shotPath("ground_material_list.png")));
    ground.layerColumnChanged(6);
    QApplication::processEvents();
    EXPECT_TRUE(ground.grab().save(shotPath("ground_damping_list.png")));
    // The search starts at the ground page, so tab controls of the other page cannot be found by
    // mistake.
    auto* inner = ground.findChild<QTabWidget*>("tab_gm(1)");
    ASSERT_NE(inner, nullptr);
    inner->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(ground.grab().save(shotPath("ground_curves.png")));
}

// A model with impossible rows, as a new user might type it: the ground page with its table,
// the one message that names the rows, and the soil column drawn as far as it is plausible.
TEST(Screenshots, GroundPageWithImpossibleRows) {
    project::ProjectData data = testing::sampleModel();
    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs dialogs;
    platform::PageServices services;
    services.data = &data;
    services.prompter = &prompter;
    services.dialogs = &dialogs;
    testsupport::TempDir programDir("input_screenshots_bad");
    services.programDir = programDir.path();

    GroundPage ground(services);
    ground.resize(1000, 640);
    ground.showData(data);
    ground.show();
    auto* grid = ground.findChild<platform::EditGrid*>("Aflg_Ds");
    ASSERT_NE(grid, nullptr);
    grid->setCellText(4, 3, "l9O");     // letters for digits
    grid->setCellText(1, 4, "-5.000");  // above the layer before
    grid->setCellText(2, 2, "0");
    // Stored after the three edits and before the picture, so the picture shows the page as
    // storing leaves it.
    ground.storeData(data);
    QApplication::processEvents();
    EXPECT_TRUE(ground.grab().save(shotPath("ground_impossible.png")));
    // Three rows are wrong but one question is expected in total, counted since the page was
    // created. It also guards the index 0 used below.
    ASSERT_EQ(prompter.asked().size(), 1u);

    // The scripted prompter only records the message, so a real box is built from its title and
    // text. show() is used because exec() would wait for a user.
    QMessageBox box(QMessageBox::Warning, prompter.asked()[0].title, prompter.asked()[0].text);
    box.show();
    QApplication::processEvents();
    EXPECT_TRUE(box.grab().save(shotPath("ground_impossible_message.png")));

    // Created after storeData, so this page draws the column from the data the ground page stored.
    BasicConditionsPage basic(services);
    basic.resize(1000, 640);
    basic.showData(data);
    basic.show();
    QApplication::processEvents();
    EXPECT_TRUE(basic.grab().save(shotPath("basic_impossible_column.png")));
}

}  // namespace
}  // namespace input
