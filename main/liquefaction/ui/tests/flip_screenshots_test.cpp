// Renders the FLIP set's dialogs filled with a judged quay-wall FLIP set into PNG files, to be
// looked at by eye: build/screenshots/flip_*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

#include "main/graphs/soil_column_figure.h"
#include "main/input/flip_ground_dialogs.h"
#include "main/liquefaction/ui/flip_judgement_dialog.h"
#include "main/liquefaction/ui/flip_spt_dialog.h"
#include "main/liquefaction/ui/stress_history_view.h"
#include "main/liquefaction/ui/tests/flip_sample.h"
#include "main/platform/edit_grid.h"
#include "main/platform/project_page.h"
#include "tests/support/application.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"

namespace liquefaction {
namespace {

// Builds the path from the folder of the test binary: a binary in build/tests gives
// build/tests/../screenshots, which cleanPath shortens to build/screenshots. The folder is created
// first because saving a picture does not create it.
QString shotPath(const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    return QDir::cleanPath(dir + "/" + name);
}

// Events are processed between show() and grab() so that pending layout and paint work is done
// before the picture is taken. A failed save is an EXPECT, so the remaining dialogs are still
// shot.
void shoot(QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(shotPath(name))) << name.toStdString();
}

TEST(FlipScreenshots, EveryDialogWithAJudgedFlipSet) {
    testsupport::ensureApplication();
    project::ProjectData data = testing::flipSample();
    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs dialogs;
    platform::PageServices services;
    // The services hold bare pointers, so the data and the scripted helpers are declared before
    // the dialogs and outlive them.
    services.data = &data;
    services.prompter = &prompter;
    services.dialogs = &dialogs;

    input::FlipUnitWeightDialog weights(services);
    shoot(weights, "flip_unit_weights.png");
    input::FlipSoilColumnDialog column(graphs::flipSoilColumnImage(data));
    shoot(column, "flip_soil_column.png");
    input::FlipVsDialog vs(services);
    shoot(vs, "flip_vs.png");
    FlipSptDialog spt(services);
    shoot(spt, "flip_spt.png");
    // The dialogs work on the same data through services.data, so the option is switched before
    // the second dialog is built and put back before the judgement dialog.
    data.options.flipNRangeCheck = false;
    FlipSptDialog sptRangeOff(services);
    shoot(sptRangeOff, "flip_spt_range_off.png");
    data.options.flipNRangeCheck = true;

    FlipJudgementDialog judgement(services);
    // Listed in tab order: names[0] belongs to tab 0.
    const char* names[] = {"flip_judgement_list.png", "flip_judgement_correction.png",
                           "flip_judgement_charts.png"};
    for (int tab = 0; tab < 3; ++tab) {
        judgement.tabs()->setCurrentIndex(tab);
        shoot(judgement, names[tab]);
    }
    // The history view over the dialog, on the FLIP set's point 3.
    QTimer::singleShot(0, [] {
        auto* view = qobject_cast<StressHistoryView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        view->choosePoint(3);
        QApplication::processEvents();
        EXPECT_TRUE(view->grab().save(shotPath("flip_judgement_history.png")));
        view->close();
    });
    // The shot is queued before this call because it looks for the view as the active modal
    // widget, then closes it.
    judgement.showHistoryView();

    data.options.flipWaveformCorrection = false;
    FlipJudgementDialog uncorrected(services);
    shoot(uncorrected, "flip_judgement_uncorrected.png");
    uncorrected.tabs()->setCurrentIndex(2);
    shoot(uncorrected, "flip_judgement_uncorrected_charts.png");
}

}  // namespace
}  // namespace liquefaction
