/*
 * Tests the liquefaction page as a round trip between project data and widgets, and the charts
 * drawn from the same records. A model with five judged points is built without running any
 * program, shown with showData, edited through the widgets and read back with storeData. Results
 * reach the page separately, as ready-made rows or as a judgement step. Widgets are looked up by
 * object name, so those names are part of what the tests rely on. The last test saves pictures of
 * the tabs to be looked at by eye.
 */
#include "main/liquefaction/ui/liquefaction_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "main/liquefaction/judgement.h"
#include "main/liquefaction/ui/judgement_command.h"
#include "main/liquefaction/ui/liquefaction_charts.h"
#include "main/liquefaction/ui/region_explanation_dialog.h"
#include "main/liquefaction/waveform.h"
#include "main/platform/edit_grid.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"

namespace liquefaction {
namespace {

// Creates the folder next to the test binary on first use, as saving a picture would not.
QString shotPath(const char* name) {
    const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// Five judged points in one sand layer, corrected from short histories.
project::ProjectData judgedModel(int correction) {
    // The option is set from the same argument that decides on the correction below, so that the
    // page's tabs and the records agree.
    project::ProjectData data;
    data.options.judgeLiquefaction = 1;
    data.options.waveformCorrection = static_cast<std::int16_t>(correction);
    auto& set = data.working;
    set.counts.layerCount = 2;
    set.layers[0] = {0.0, 18.0, 9.0};
    set.layers[1] = {-20.0, 20.0, 10.0};
    set.site.groundWaterElevation = -1.0;
    // The five arrays run in parallel: index i describes point i + 1, so the fourth point is at 11
    // m with N = 4.
    const double depth[] = {2.5, 5.0, 8.0, 11.0, 14.5};
    const double n[] = {6, 9, 14, 4, 22};
    const double fc[] = {3, 8, 20, 30, 2};
    const double ip[] = {0, 0, 5, 15, 0};
    const double tau[] = {12, 22, 30, 35, 25};
    set.counts.sptCount = set.counts.judgedSptCount = 5;
    for (int i = 0; i < 5; ++i) {
        auto& r = set.sptRecords[i];
        r.depth = depth[i], r.n = n[i], r.fc = fc[i], r.ip = ip[i];
    }
    // Has to come before correctPoint, which works on records that are already judged. The tau
    // values stand in for the peaks that the extraction would deliver.
    judgePoints(set, std::vector<double>(tau, tau + 5), false, {});
    std::vector<std::vector<double>> histories;
    for (int i = 0; i < 5; ++i) {
        std::vector<double> h;
        // The histories swing between 1 and -1 and get longer from point to point: 12, 16, 20, 24
        // and 28 steps.
        for (int j = 0; j < 12 + 4 * i; ++j) h.push_back(j % 2 ? -1.0 : 1.0);
        histories.push_back(h);
    }
    if (correction == 1)
        for (int i = 0; i < 5; ++i) correctPoint(set.sptRecords[i], histories[i]);
    return data;
}

// The services point at the fixture's own data, so a test that changes data, or assigns a new
// model to it, changes what the page sees through them.
class Page : public testsupport::WidgetTest {
protected:
    Page() {
        services.prompter = &prompter;
        services.data = &data;
    }
    platform::ScriptedPrompter prompter;
    project::ProjectData data = judgedModel(1);
    platform::PageServices services;
};

TEST_F(Page, ShowAndStoreRoundTripAndKeepsEveryPoint) {
    auto& set = data.working;
    set.counts.sptCount = 60;  // more than the 49 rows the grid first offers
    // The added points get their index as depth, 5 m to 59 m, which lets a row be recognised again
    // after storing.
    for (int i = 5; i < 60; ++i) set.sptRecords[i].depth = i, set.sptRecords[i].n = 3;
    set.sptRecords[59].excluded = 1;
    set.site.sptOwnSurface = 0;
    set.site.sptGroundElevation = -1.25;
    LiquefactionPage page(services);
    page.showData(data);
    auto* grid = page.findChild<platform::EditGrid*>("Aflg_ND");
    // Grid columns and rows count from 1, so row 60 is sptRecords[59]. Column 5 shows the
    // exclusion.
    EXPECT_EQ(grid->cellText(5, 60), "しない");
    // N is shown with one decimal and the depth below with three.
    EXPECT_EQ(grid->cellText(2, 4), "4.0");
    EXPECT_EQ(grid->cellText(1, 1), "2.500");
    EXPECT_FALSE(page.findChild<QWidget*>("txt_gm2(0)")->isEnabled());
    // isVisibleTo is used because the page itself is not shown, and plain isVisible would be false
    // for its children.
    EXPECT_TRUE(page.findChild<QFrame*>("Line2")->isVisibleTo(&page));
    grid->setCellText(5, 59, "しない");
    page.findChild<QCheckBox*>("Check2")->setChecked(true);
    page.findChild<QRadioButton*>("opt_gm2(0)")->setChecked(true);
    EXPECT_FALSE(page.findChild<QFrame*>("Line2")->isVisibleTo(&page));
    // Storing goes into a copy, so the expected changes can only come from storeData and not from
    // the model the page was given.
    project::ProjectData stored = data;
    page.storeData(stored);
    EXPECT_EQ(stored.working.counts.sptCount, 60);
    EXPECT_EQ(stored.working.sptRecords[59].excluded, 1);
    EXPECT_EQ(stored.working.sptRecords[58].excluded, 1);
    EXPECT_EQ(stored.working.sptRecords[58].depth, 58);
    EXPECT_EQ(stored.options.nRangeCheck, 1);
    EXPECT_EQ(stored.working.site.sptOwnSurface, 1);
    // The elevation survives although the choice of surface was switched: the value is kept, not
    // cleared.
    EXPECT_EQ(stored.working.site.sptGroundElevation, -1.25);
}

// A point's number cell refuses a text that is no number where it is typed, naming it, and
// keeps its number; a depth typed with its unit, or in full width, is the depth.
TEST_F(Page, ANumberCellRefusesATextThatIsNoNumber) {
    LiquefactionPage page(services);
    page.showData(data);
    auto* grid = page.findChild<platform::EditGrid*>("Aflg_ND");
    const auto type = [&](int column, int row, const QString& text) {
        // Writes through the model with the edit role, as a cell editor does. The model counts
        // from 0 and has no header row, hence the two subtractions.
        grid->model()->setData(grid->model()->index(row - 1, column - 1), text, Qt::EditRole);
        QApplication::processEvents();
    };
    // Remembered as shown, since the refused text must leave exactly this behind.
    const QString n = grid->cellText(2, 3);
    type(2, 3, "l4");
    // A comma, even in full width, does not pass as a decimal point; only the digits and the point
    // are accepted in other widths.
    type(1, 5, "14，5");
    EXPECT_EQ(grid->cellText(2, 3), n);
    EXPECT_EQ(grid->cellText(1, 5), "14.500");
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[0].text,
              "液状化条件 3行目「Ｎ値」の「l4」は数値ではありません。入力を取り消しました。");
    type(1, 5, "１４.２");
    // An accepted text stays as typed, "14.2", and is not padded to the three decimals of the
    // loaded value.
    EXPECT_EQ(grid->cellText(1, 5), "14.2");
    type(1, 5, "12.5m");
    EXPECT_EQ(grid->cellText(1, 5), "12.5");
    page.storeData(data);
    EXPECT_EQ(data.working.counts.sptCount, 5);
    // Record 4 gets the last accepted depth, 12.5, without its unit.
    EXPECT_EQ(data.working.sptRecords[4].depth, 12.5);
    EXPECT_EQ(data.working.sptRecords[2].n, n.toDouble());
}

// The same page is shown twice, so showData must undo the previous state as well as set the new
// one. The correction tab and the history button exclude each other.
TEST_F(Page, TabsAndHistoryButtonsFollowTheOptions) {
    LiquefactionPage page(services);
    page.showData(data);
    EXPECT_TRUE(page.tabs()->isTabVisible(2));
    // isHidden reads the widget's own flag, which holds although the page has not been shown.
    EXPECT_TRUE(page.findChild<QPushButton*>("Command23")->isHidden());
    data.options.waveformCorrection = 0;
    page.showData(data);
    EXPECT_FALSE(page.tabs()->isTabVisible(2));
    EXPECT_FALSE(page.findChild<QPushButton*>("Command23")->isHidden());
}

TEST_F(Page, ResultGridsShowTextsAndColours) {
    LiquefactionPage page(services);
    // Must be set before judgementRows builds the texts. The negative class appears as "*3" in
    // column 11.
    data.working.sptRecords[1].resultClass = -3;  // shown red in the (N)65 column
    std::vector<std::vector<double>> none;
    page.showResults(judgementRows(data.working), {});
    auto* ek = page.judgementGrid();
    EXPECT_EQ(ek->rows(), 6);  // header and five points: the empty row is gone
    EXPECT_EQ(ek->cellText(11, 2), "*3");
    EXPECT_EQ(ek->cellForeground(5, 2), QColor(255, 0, 0));
    const auto mark = classMark(data.working.sptRecords[0].resultClass, 0);
    // Row 0 is the header, so row 1 is the first point.
    EXPECT_EQ(ek->cellText(11, 1).toStdString(), mark);
    EXPECT_EQ(ek->cellText(11, 0), "液状化\r\n判定");
    EXPECT_EQ(page.correctionGrid()->rows(), 2);  // header and the empty row
}

// The page must copy the step count and interval when the judgement arrives. If it read them later
// from the output wave, four stored steps would be listed against 9000 steps of 0.02 s.
TEST_F(Page, HistoryViewKeepsTheJudgedTimeBase) {
    LiquefactionPage page(services);
    data.working.outputWave.count = 4;
    data.working.outputWave.dt = 0.01;
    JudgementStep step;
    step.judgement.stresses.histories.assign(5, std::vector<double>{1, -1, 1, -1});
    page.showJudgement(step);
    data.working.outputWave.count = 9000;  // a surface wave loaded afterwards
    data.working.outputWave.dt = 0.02;
    EXPECT_EQ(page.judgedHistoriesShown().steps, 4);
    EXPECT_EQ(page.judgedHistoriesShown().dt, 0.01);
    // Resetting the grids also drops the histories, so none of the former run can be listed.
    page.initResultGrids();  // a new run or project: nothing to list
    EXPECT_TRUE(page.judgedHistoriesShown().columns.empty());
}

// The range goes up to the next ten metres, so 12.3 gives 20, and a point at 0 m still gets 1 m,
// which keeps the axis from collapsing. A tiny excess is forgiven: 10.0005 stays at 10, while
// 10.001 needs 20.
TEST(Charts, DepthRangeNeverBelowOneMetre) {
    project::DataSet set;
    set.counts.judgedSptCount = 1;
    set.sptRecords[0].depth = 0.0;
    EXPECT_EQ(flDepthRange(chartDataOf(set, 0)), 1.0);
    set.sptRecords[0].depth = 12.3;
    EXPECT_EQ(flDepthRange(chartDataOf(set, 0)), 20.0);
    set.sptRecords[0].depth = 10.0005;
    EXPECT_EQ(flDepthRange(chartDataOf(set, 0)), 10.0);
    set.sptRecords[0].depth = 10.001;
    EXPECT_EQ(flDepthRange(chartDataOf(set, 0)), 20.0);
    // Record 0 still holds 10.001 m, but with no judged point its depth must not count.
    set.counts.judgedSptCount = 0;
    EXPECT_EQ(flDepthRange(chartDataOf(set, 0)), 1.0);
}

TEST_F(Page, JudgementChartMarksByRegion) {
    testsupport::ensureApplication();
    project::DataSet set;
    set.counts.judgedSptCount = 1;
    auto& r = set.sptRecords[0];
    r.equivAcc = 200, r.equivN = 10, r.resultClass = 2;
    platform::PictureCanvas chart(5500, 5500, platform::BorderStyle::FixedSingle);
    drawJudgementChart(chart, chartDataOf(set, 0));
    // Turns chart values into a pixel with the canvas's current scale, so it is to be used after
    // drawing.
    auto at = [&](double acc, double n) {
        return chart.pixel(static_cast<int>(chart.toPixelX(acc)),
                           static_cast<int>(chart.toPixelY(n)));
    };
    EXPECT_EQ(at(200, 10), QColor(255, 255, 0));  // region II, bright without the overlay
    r.correctedEquivAcc = 150, r.correctedClass = 3;
    // The second argument of chartDataOf switches the overlay on. The data is taken afresh here
    // because the corrected values were set after the first drawing.
    drawJudgementChart(chart, chartDataOf(set, 1));
    EXPECT_EQ(at(200, 10), QColor(128, 128, 0));  // dark before the correction
    EXPECT_EQ(at(150, 10), QColor(0, 255, 255));  // region III after it
    r.chartFlag = 1;
    drawJudgementChart(chart, chartDataOf(set, 1));
    // The mark stays at the uncorrected place (200, 10) but takes the dark form of the corrected
    // class: (0, 128, 128) against the bright (0, 255, 255).
    EXPECT_EQ(at(200, 10), QColor(0, 128, 128));  // re-corrected: region III's colour
}

TEST_F(Page, Screenshots) {
    for (int correction : {1, 0}) {
        // Assigned in place, so the pointer in services stays valid for the page built next.
        data = judgedModel(correction);
        LiquefactionPage page(services);
        page.resize(1100, 720);
        page.showData(data);
        std::vector<GridRow> corrected;
        for (int i = 0; i < 5; ++i)
            corrected.push_back(correctionRow(i + 1, data.working.sptRecords[i], true));
        page.showResults(judgementRows(data.working),
                         correction ? corrected : std::vector<GridRow>{});
        page.show();
        // The fourth entry only fills the place of the charts tab, whose name depends on the
        // correction and is chosen in the loop.
        const char* names[] = {"liquefaction_conditions.png", "liquefaction_judgement.png",
                               "liquefaction_correction.png", nullptr};
        for (int tab = 0; tab < 4; ++tab) {
            page.tabs()->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const char* name = tab < 3      ? names[tab]
                               : correction ? "liquefaction_charts_overlay.png"
                                            : "liquefaction_charts.png";
            // The uncorrected pass saves the charts alone; otherwise its pictures would overwrite
            // those of the corrected pass, which have the same names.
            if (tab < 3 && correction == 0) continue;
            EXPECT_TRUE(page.grab().save(shotPath(name)));
        }
    }
    RegionExplanationDialog dialog;
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(shotPath("dialog16.png")));
}

}  // namespace
}  // namespace liquefaction
