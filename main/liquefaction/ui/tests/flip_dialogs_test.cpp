// The FLIP set's SPT dialog (Dialog2) and judgement dialog (Dialog5): what they read and write
// of the FLIP set, and that the one-dimensional working set stays as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "common/numfmt.h"
#include "main/liquefaction/judgement_files.h"
#include "main/liquefaction/result_rows.h"
#include "main/liquefaction/ui/flip_judgement_dialog.h"
#include "main/liquefaction/ui/flip_spt_dialog.h"
#include "main/liquefaction/ui/liquefaction_charts.h"
#include "main/liquefaction/ui/spt_grid.h"
#include "main/liquefaction/ui/stress_history_view.h"
#include "main/liquefaction/ui/tests/flip_sample.h"
#include "main/platform/edit_grid.h"
#include "main/platform/picture_box.h"
#include "main/platform/project_page.h"
#include "main/widgets/number_box.h"
#include "tests/support/application.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"

namespace liquefaction {
namespace {

TEST(SptCells, NumbersFromTheStartOfTheTextAndOnlyTheTwoJudgeWords) {
    project::SptRecord p;
    p.excluded = true;
    storeSptRowCells(p, {"12.5m", "m12", " 30", "", "いいえ"});
    EXPECT_EQ(p.depth, 12.5);
    EXPECT_EQ(p.n, 0.0);
    EXPECT_EQ(p.fc, 30.0);
    EXPECT_EQ(p.ip, 0.0);
    EXPECT_TRUE(p.excluded);  // an unknown word leaves the flag
    storeSptRowCells(p, {"1", "2", "3", "4", "する"});
    EXPECT_FALSE(p.excluded);
    p.n = -0.05;
    const auto cells = sptRowCells(7, p);
    EXPECT_EQ(cells[0], "7");
    EXPECT_EQ(cells[1], "1.000");
    EXPECT_EQ(cells[2], "-0.1");
    EXPECT_EQ(cells[5], "する");
}

TEST(FlipRows, TwoPointColumnsShiftTheColouredCells) {
    project::DataSet set;
    set.counts.judgedSptCount = 3;
    set.sptRecords[0].resultClass = 0;
    set.sptRecords[0].equivN = 30.0;
    set.sptRecords[1].resultClass = 0;
    set.sptRecords[1].equivN = 30.001;
    set.sptRecords[2].resultClass = 1;
    set.sptRecords[2].chartFlag = 1;
    set.sptRecords[2].finesCorrectedN = -90.0;
    // The page's list stops at the base; the FLIP set's lists every judged point.
    set.counts.layerCount = 1;
    const auto rows = flipJudgementRows(set);
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].size(), 14u);
    EXPECT_EQ(rows[0][12].textColor, kRedText);
    EXPECT_FALSE(rows[0][8].textColor);
    EXPECT_EQ(rows[1][8].textColor, kRedText);
    EXPECT_EQ(rows[1][10].textColor, kRedText);
    EXPECT_FALSE(rows[1][12].textColor);
    EXPECT_EQ(rows[2][13].text, "Ⅲ(Ⅰ)");
    EXPECT_EQ(rows[2][13].background, (Rgb{192, 255, 255}));
    EXPECT_EQ(rows[2][8].text, "-90.000");
    EXPECT_EQ(rows[0][8].text, "");
    EXPECT_EQ(rows[0][6].text, "0.000");
    EXPECT_EQ(rows[0][7].text, "0.000");
}

TEST(FlipCorrection, NeedsSamplesAndOutputPoints) {
    project::ProjectData data = testing::flipSample();
    const project::DataSet judged = data.flip;
    data.flip.outputWave.count = 0;
    CorrectionResult none = correctFlipSet(data);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_FALSE(none.failed);
    data.flip.outputWave.count = judged.outputWave.count;
    data.flipData.flipPointCount = 0;
    CorrectionResult noPoints = correctFlipSet(data);
    EXPECT_TRUE(noPoints.rows.empty());
    EXPECT_TRUE(noPoints.failed);
    EXPECT_EQ(data.flip.sptRecords, judged.sptRecords);
}

class FlipDialogs : public testsupport::WidgetTest {
protected:
    FlipDialogs() {
        services.data = &data;
        services.prompter = &prompter;
        services.dialogs = &dialogs;
    }
    template <class T = QWidget>
    static T* child(const QWidget& w, const char* name) {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    project::ProjectData data = testing::flipSample();
    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs dialogs;
    platform::PageServices services;
};

TEST_F(FlipDialogs, SptDialogStoresIntoTheFlipSetAndReloads) {
    data.flip.counts.sptCount = 0;
    data.flip.sptRecords[2].excluded = true;  // a record the new third row lands on
    const project::DataSet working = data.working;
    FlipSptDialog dialog(services);
    auto* grid = dialog.grid();
    EXPECT_EQ(grid->rows(), 50);
    EXPECT_EQ(grid->lastFilledRow(), 0);
    EXPECT_TRUE(child<QCheckBox>(dialog, "Check2")->isChecked());
    EXPECT_FALSE(child<QFrame>(dialog, "Line2")->isVisibleTo(&dialog));
    EXPECT_EQ(child<QLineEdit>(dialog, "txt_gm2(1)")->text(), "5.000");
    grid->setRowText(1, "1\t2.0\t6\t8\t0\tする");
    grid->setRowText(2, "2\t\t7\t12\t0\tしない");
    grid->setRowText(4, "4\t9.0\t11\t6\t0\t");
    // A depth typed with its unit is the depth.
    grid->model()->setData(grid->model()->index(1, 0), QStringLiteral("4.5m"), Qt::EditRole);
    EXPECT_EQ(grid->cellText(1, 2), "4.5");
    grid->setCellText(5, 3, "");
    child<QCheckBox>(dialog, "Check2")->setChecked(false);
    EXPECT_TRUE(child<QFrame>(dialog, "Line2")->isVisibleTo(&dialog));
    child<QCheckBox>(dialog, "Check1")->setChecked(true);
    child<QLineEdit>(dialog, "txt_gm2(1)")->setText("12.5");
    child<QPushButton>(dialog, "OKButton")->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const project::DataSet& f = data.flip;
    EXPECT_EQ(f.counts.sptCount, 4);
    EXPECT_EQ(f.sptRecords[1].depth, 4.5);
    EXPECT_TRUE(f.sptRecords[1].excluded);
    EXPECT_EQ(f.sptRecords[2].depth, 0.0);  // the empty row became a point of zeros
    EXPECT_TRUE(f.sptRecords[2].excluded);  // and kept its flag
    EXPECT_EQ(f.sptRecords[3].n, 11.0);
    EXPECT_FALSE(data.options.flipNRangeCheck);
    EXPECT_TRUE(data.options.keepSoilPropsOnFlipRead);
    EXPECT_EQ(f.site.extraOverburden, 12.5);
    EXPECT_EQ(data.working, working);

    FlipSptDialog again(services);
    EXPECT_EQ(again.grid()->rowText(2), "2\t4.500\t7.0\t12.000\t0.000\tしない");
    EXPECT_EQ(again.grid()->lastFilledRow(), 4);
    EXPECT_TRUE(child<QCheckBox>(again, "Check1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(again, "Check2")->isChecked());
    EXPECT_EQ(child<QLineEdit>(again, "txt_gm2(1)")->text(), "12.500");
}

// The formula picture, the strike line and the check box lie inside the frame drawn around
// them, so that its border shows on every side.
TEST_F(FlipDialogs, SptDialogFramesTheFormulaOnEverySide) {
    FlipSptDialog dialog(services);
    auto* frame = child<QFrame>(dialog, "Shape3");
    ASSERT_NE(frame, nullptr);
    const QRect inside = frame->geometry().adjusted(1, 1, -1, -1);
    for (const char* name : {"Image1", "Line2", "Check2"}) {
        auto* w = child(dialog, name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(inside.contains(w->geometry()))
            << name << " " << w->geometry().x() << "," << w->geometry().right() << " in "
            << inside.x() << "," << inside.right();
    }
}

TEST_F(FlipDialogs, SptDialogCancelOrCloseStoresNothing) {
    const project::ProjectData before = data;
    for (const char* way : {"cancel", "close"}) {
        FlipSptDialog dialog(services);
        dialog.grid()->setRowText(1, "1\t9.9\t1\t1\t1\tしない");
        dialog.grid()->setRowText(30, "30\t40\t1\t1\t1\tする");
        child<QCheckBox>(dialog, "Check1")->setChecked(true);
        child<QCheckBox>(dialog, "Check2")->setChecked(false);
        child<QLineEdit>(dialog, "txt_gm2(1)")->setText("99");
        if (std::string(way) == "cancel")
            child<QPushButton>(dialog, "CancelButton")->click();
        else
            dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << way;
        EXPECT_EQ(data, before) << way;
    }
}

TEST_F(FlipDialogs, JudgementListsTheJudgedFlipSetAndCorrectsIt) {
    const project::DataSet working = data.working;
    const project::DataSet judged = data.flip;
    FlipJudgementDialog dialog(services);
    auto* ek = dialog.judgementGrid();
    EXPECT_EQ(ek->columns(), 14);
    EXPECT_EQ(ek->rows(), 13);  // header and twelve points
    EXPECT_EQ(ek->columnWidthTwips(6), 0);
    EXPECT_EQ(ek->columnWidthTwips(7), 0);
    for (int i = 0; i < 12; ++i) {
        const auto& p = judged.sptRecords[i];
        EXPECT_EQ(ek->cellText(13, i + 1).toStdString(), classMark(p.resultClass, p.chartFlag));
        EXPECT_EQ(ek->cellText(11, i + 1).toStdString(),
                  common::formatPattern(p.tauMax, "##0.000"));
    }
    EXPECT_EQ(ek->cellText(13, 6), "-");  // the clay is not judged

    // The correction ran on the FLIP records only, points outside the chart staying outside.
    auto* eh = dialog.correctionGrid();
    EXPECT_EQ(eh->rows(), 13);
    EXPECT_TRUE(dialog.tabs()->isTabVisible(1));
    EXPECT_TRUE(child<QPushButton>(dialog, "Command2")->isHidden());
    EXPECT_EQ(data.working, working);
    int corrected = 0;
    for (int i = 0; i < 12; ++i) {
        const auto& p = data.flip.sptRecords[i];
        if (p.correctedEquivAcc > 0) ++corrected;
        if (p.resultClass <= 0) {
            EXPECT_EQ(p.correctedClass, p.resultClass) << i;
        }
        EXPECT_EQ(eh->cellText(8, i + 1).toStdString(), classMark(p.correctedClass, p.chartFlag));
    }
    EXPECT_EQ(corrected, 12);
    EXPECT_FALSE(child<QLabel>(dialog, "lbl_sonota(46)")->isHidden());

    // A whole row copied carries all fourteen cells, the two hidden ones as 0.000.
    ek->clearSelection();
    ek->selectRow(0);
    const QStringList cells = ek->clipText().split('\t');
    ASSERT_EQ(cells.size(), 14);
    EXPECT_EQ(cells[0], "1");
    EXPECT_EQ(cells[6], "0.000");
    EXPECT_EQ(cells[7], "0.000");
}

// The notes under the result list lie on their rounded box, at their places on the tab;
// places count from the tab control's top, the tab page starting 360 twips below it.
TEST_F(FlipDialogs, ResultNotesLieOnTheirBoxAtTheirPlaces) {
    using platform::px;
    FlipJudgementDialog dialog(services);
    QWidget* tab = dialog.tabs()->widget(0);
    auto* box = child<QFrame>(dialog, "Shape32(0)");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), tab);
    // At its place; as large as given, or as the type needs to hold its notes.
    EXPECT_EQ(box->pos(), QPoint(px(8400), px(6000 - 360)));
    EXPECT_GE(box->width(), px(3135));
    EXPECT_GE(box->height(), px(735));
    struct Place {
        const char* name;
        int x, y;
    } places[] = {{"lbl_sonota(0)", 8520, 6060},
                  {"lbl_sonota(44)", 8760, 6300},
                  {"lbl_sonota(46)", 8640, 6480},
                  {"Label4", 240, 6360}};
    const QObjectList& order = tab->children();
    for (const Place& p : places) {
        auto* label = child<QLabel>(dialog, p.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget(), tab) << p.name;
        EXPECT_EQ(label->pos(), QPoint(px(p.x), px(p.y - 360))) << p.name;
        // Its caption shows whole.
        EXPECT_GE(label->width(), label->sizeHint().width()) << p.name;
        if (p.name[0] == 'l') {
            EXPECT_GT(order.indexOf(label), order.indexOf(box)) << p.name;
            // Its caption stays inside the box, clear of its border on the right and below.
            const int ink = label->x() + label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LE(ink, box->geometry().right() - px(60)) << p.name;
            EXPECT_LE(label->geometry().bottom(), box->geometry().bottom() - px(30)) << p.name;
        }
    }
    // The box, widened or not, stays on the tab.
    dialog.show();
    QApplication::processEvents();
    EXPECT_LE(box->geometry().right(), tab->width() - 1);
    EXPECT_LE(box->geometry().bottom(), tab->height() - 1);
    EXPECT_LE(box->width(), px(3135) + px(600));
    EXPECT_EQ(child<QLabel>(dialog, "Label4")->height(), px(315));
}

TEST_F(FlipDialogs, JudgementWithoutCorrectionOrPoints) {
    data.options.flipWaveformCorrection = false;
    data.options.flipNRangeCheck = false;
    const project::DataSet judged = data.flip;
    {
        FlipJudgementDialog dialog(services);
        EXPECT_FALSE(dialog.tabs()->isTabVisible(1));
        EXPECT_FALSE(child<QPushButton>(dialog, "Command2")->isHidden());
        EXPECT_EQ(dialog.correctionGrid()->rows(), 2);  // header and the empty row
        EXPECT_TRUE(child<QLabel>(dialog, "lbl_sonota(46)")->isHidden());
        EXPECT_EQ(data.flip, judged);
    }
    data.flip.counts.judgedSptCount = 0;
    FlipJudgementDialog empty(services);
    EXPECT_EQ(empty.judgementGrid()->rows(), 2);
    EXPECT_EQ(empty.judgementGrid()->cellText(1, 1), "");
}

TEST_F(FlipDialogs, FlChartTakesRowsByTheirClassOnly) {
    // A row outside the chart with an FL above 1.5: the page marks it, the FLIP set's dialog
    // does not.
    data.options.flipWaveformCorrection = false;
    project::DataSet& f = data.flip;
    f.counts.judgedSptCount = 1;
    project::SptRecord& p = f.sptRecords[0];
    p.depth = 5.0, p.resultClass = 0, p.fl = 1.8, p.equivAcc = 100, p.equivN = 25;
    FlipJudgementDialog dialog(services);
    auto* fl = child<platform::PictureBox>(dialog, "Pic_3");
    const int x = static_cast<int>(fl->toPixelX(1.8)), y = static_cast<int>(fl->toPixelY(5.0));
    EXPECT_EQ(fl->pixel(x, y), QColor(Qt::white));
    platform::PictureCanvas page(3000, 5500, platform::BorderStyle::FixedSingle);
    platform::PictureCanvas axis(4095, 6435);
    drawFlChart(page, axis, chartDataOf(f, 0));
    EXPECT_NE(page.pixel(x, y), QColor(Qt::white));
}

// The navigator's loop over the dialog is the dialog alone: every way out closes it.
TEST_F(FlipDialogs, EveryCloseEndsTheNavigatorLoop) {
    for (int way = 0; way < 3; ++way) {
        FlipJudgementDialog dialog(services);
        dialog.show();
        if (way == 0) child<QPushButton>(dialog, "OKButton")->click();
        if (way == 1) dialog.close();
        if (way == 2) dialog.reject();  // Escape
        EXPECT_FALSE(dialog.isVisible()) << way;
    }
}

TEST_F(FlipDialogs, HistoryViewShowsTheFlipSetThenRestoresTheWorkingSet) {
    const project::DataSet working = data.working;
    FlipJudgementDialog dialog(services);
    const project::DataSet corrected = data.flip;
    QStringList listed;
    int chosen = 0;
    QString title = "?";
    bool plotClear = false;
    bool flipWasWorking = false;
    QTimer::singleShot(0, [&] {
        auto* view = qobject_cast<StressHistoryView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), "Dialog15");
        flipWasWorking = !data.normalModelLoaded &&
                         data.working.sptRecords[0].depth == corrected.sptRecords[0].depth;
        auto* points = view->pointList();
        for (int i = 0; i < points->count(); ++i) listed << points->itemText(i);
        chosen = points->currentIndex();
        title = view->findChild<QLabel*>("lbl_title3")->text();
        const QImage plot = view->plot()->image().convertToFormat(QImage::Format_RGB32);
        plotClear = true;
        for (int y = 0; y < plot.height(); ++y)
            for (int x = 0; x < plot.width(); ++x)
                if (plot.pixel(x, y) != plot.pixel(0, 0)) plotClear = false;
        view->close();
    });
    dialog.showHistoryView();
    EXPECT_TRUE(flipWasWorking);
    // The excluded clay points 6 and 7 are not offered.
    EXPECT_EQ(listed, QStringList({"1", "2", "3", "4", "5", "8", "9", "10", "11", "12"}));
    // It opens with no point chosen and nothing drawn.
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(title, "");
    EXPECT_TRUE(plotClear);
    EXPECT_TRUE(data.normalModelLoaded);
    // The copies move the rows in use; rows beyond a set's counts hold whatever they held.
    EXPECT_EQ(data.working.counts, working.counts);
    EXPECT_EQ(data.working.site, working.site);
    EXPECT_EQ(data.working.outputWave, working.outputWave);
    for (int i = 0; i < working.counts.layerCount; ++i)
        EXPECT_EQ(data.working.layers[i], working.layers[i]);
    for (int i = 0; i < working.counts.sptCount; ++i)
        EXPECT_EQ(data.working.sptRecords[i], working.sptRecords[i]);
    EXPECT_EQ(data.flip, corrected);
}

}  // namespace
}  // namespace liquefaction
