/*
 * Shows the liquefaction judgement of the FLIP set on three tabs and fills them once, as the last
 * act of the constructor. The widgets must exist by then, because load() writes into the grids,
 * the range note, the history button and the charts. load() works on the project model shared
 * through the services: it fills the judgement list, runs the correction if that option is on, and
 * only then derives the chart data. The history view borrows the model's working set, so that
 * handler saves the normal model before it and restores it after.
 */
#include "main/liquefaction/ui/flip_judgement_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "main/liquefaction/judgement_files.h"
#include "main/liquefaction/result_rows.h"
#include "main/liquefaction/ui/charts_panel.h"
#include "main/liquefaction/ui/note_box.h"
#include "main/liquefaction/ui/region_explanation_dialog.h"
#include "main/liquefaction/ui/result_grids.h"
#include "main/liquefaction/ui/stress_history_view.h"
#include "main/platform/edit_grid.h"
#include "main/platform/named_controls.h"
#include "main/platform/picture_canvas.h"
#include "main/platform/project_page.h"
#include "main/project/model.h"

namespace liquefaction {

namespace {

using platform::px;

// The tab control's places count from its top; a tab page starts below its bar.
constexpr int kTabBarTwips = 360;

// Takes a y counted from the top of the tab control, as the layout gives it: the grids' 480
// becomes 480 - 360 = 120 on the page. A y below 360 would land above the page's visible area.
void placeOnTab(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(px(x), px(y - kTabBarTwips), px(width), px(height));
}

QLabel* colouredLabel(const char* name, const QString& text, const char* colour, QWidget* parent) {
    auto* label = platform::namedLabel(name, text, parent);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return label;
}

// A label at its place on a tab, as wide as given or as its caption needs, whichever is more;
// without a width it takes its caption's size.
void placeLabelOnTab(QLabel* label, int x, int y, int width = 0, int height = 0) {
    const QSize caption = label->sizeHint();
    // Only the position counts here; the zero size is replaced by the resize that follows.
    placeOnTab(label, x, y, 0, 0);
    // A given width is a minimum, but a given height is final: the copy label gets 1995 or its
    // caption's width, whichever is more, and exactly 315 in height.
    label->resize(std::max(px(width), caption.width()), height ? px(height) : caption.height());
}

}  // namespace

FlipJudgementDialog::FlipJudgementDialog(platform::PageServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    setObjectName("Dialog5");
    setWindowTitle(QStringLiteral("液状化の判定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // The width is in pixels already, while the height is converted from twips.
    setFixedSize(800, px(7755));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tab_gm");
    m_tabs->setGeometry(0, px(120), px(11775), px(6915));
    // The order of the addTab calls fixes the indexes used elsewhere: the constructor searches tab
    // 0 for its button, and load() shows or hides tab 1. A tab inserted before them would shift
    // both.
    m_tabs->addTab(buildListTab(m_judgementGrid, "Aflg_EK", "Command17", "Label4", "Command2"),
                   QStringLiteral("液状化判定"));
    m_tabs->addTab(buildListTab(m_correctionGrid, "Aflg_EH", "Command24", "Label8", "Command4"),
                   QStringLiteral("地震動波形補正"));
    // The panel applies its shift to the pictures and the legend but not to the button, so the
    // button's y has the bar taken off here: 6360 - 360 = 6000.
    m_charts = new ChartsPanel(-kTabBarTwips, 5040, 6360 - kTabBarTwips);
    connect(m_charts, &ChartsPanel::explainRequested, this,
            &FlipJudgementDialog::showRegionExplanation);
    m_tabs->addTab(m_charts, QStringLiteral("Ⅰ～Ⅳの判定図"));

    auto* judgementTab = m_tabs->widget(0);
    // Both list tabs carry a history button, but only this one is ever hidden by itself. It is
    // found by object name, so the name must stay the one given to buildListTab() for the first
    // tab.
    m_historyButton = judgementTab->findChild<QPushButton*>("Command2");
    // The note box first, so that its labels lie over it.
    QFrame* box = noteBox("Shape32(0)", judgementTab);
    placeOnTab(box, 8400, 6000, 3135, 735);
    QLabel* notes[] = {
        colouredLabel("lbl_sonota(0)", QStringLiteral("判定結果について"), "rgb(255, 0, 0)",
                      judgementTab),
        colouredLabel("lbl_sonota(44)", QStringLiteral("*1 ： 判定図の領域外"), "rgb(255, 0, 0)",
                      judgementTab),
        colouredLabel("lbl_sonota(46)", QStringLiteral("*2,3 ： 等価N値算定式の適用範囲外"),
                      "rgb(255, 0, 0)", judgementTab)};
    placeLabelOnTab(notes[0], 8520, 6060);
    placeLabelOnTab(notes[1], 8760, 6300);
    placeLabelOnTab(notes[2], 8640, 6480);
    m_rangeNote = notes[2];
    // The notes were measured for a smaller type: the box grows to the right and down as far as
    // this platform's type needs to hold them, ending a little after the longest one and below
    // the last (the tab leaves no room for the margin the first one keeps on the left).
    int right = box->geometry().right();
    int bottom = box->geometry().bottom();
    for (const QLabel* note : notes) {
        // Starting from the box's own edges means the box can grow but not shrink.
        right = std::max(right,
                         note->x() + note->fontMetrics().horizontalAdvance(note->text()) + px(60));
        bottom = std::max(bottom, note->geometry().bottom() + px(30));
    }
    // QRect's right() and bottom() are the last pixels inside the rectangle, hence the + 1: from x
    // 560 to right 768 the box is 209 pixels wide.
    box->resize(right - box->x() + 1, bottom - box->y() + 1);

    auto* close = platform::namedButton("OKButton", QStringLiteral("閉じる"), this);
    close->setGeometry(px(10560), px(7200), px(1215), px(375));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then close
    // the dialog.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    load();
    m_tabs->setCurrentIndex(0);
}

// Builds one list tab and hands its grid back through the reference, which is how the two grid
// members get set before load() uses them. The tab is made without a parent; addTab() takes it
// over.
QWidget* FlipJudgementDialog::buildListTab(platform::ReadOnlyGrid*& grid, const char* gridName,
                                           const char* copyName, const char* copyLabel,
                                           const char* historyName) {
    auto* tab = new QWidget;
    grid = new platform::ReadOnlyGrid(tab);
    grid->setObjectName(gridName);
    placeOnTab(grid, 240, 480, 5655, 5115);  // the layout gives the list its width
    auto* copy = platform::namedButton(copyName, QStringLiteral("→ Clipboard"), tab);
    placeOnTab(copy, 240, 5820, 1275, 435);
    // The pointer is captured by value, so the button goes on copying from this tab's grid after
    // the function has returned.
    platform::ReadOnlyGrid* target = grid;
    connect(copy, &QPushButton::clicked, this, [target] { target->copyToClipboard(); });
    placeLabelOnTab(
        colouredLabel(copyLabel, QStringLiteral("選択行をクリップボードへ"), "rgb(0, 0, 255)", tab),
        240, 6360, 1995, 315);
    auto* history =
        platform::namedButton(historyName, QStringLiteral("せん断応力時刻歴の確認"), tab);
    placeOnTab(history, 4560, 5820, 2895, 435);
    connect(history, &QPushButton::clicked, this, &FlipJudgementDialog::showHistoryView);
    return tab;
}

void FlipJudgementDialog::load() {
    project::ProjectData& model = *m_services.data;
    const project::AnalysisOptions& o = model.options;
    m_rangeNote->setVisible(o.flipNRangeCheck);

    layOutJudgementGrid(*m_judgementGrid, JudgementColumns::Flip);
    fillResultGrid(*m_judgementGrid, flipJudgementRows(model.flip));

    layOutCorrectionGrid(*m_correctionGrid);
    // Only the value 1 turns the correction on. Otherwise the correction grid is laid out but
    // stays empty, and its tab is hidden below.
    const bool correct = o.flipWaveformCorrection == 1;
    if (correct) fillResultGrid(*m_correctionGrid, correctFlipSet(model).rows);

    // Must come after the correction, which is computed into the records of the same FLIP set that
    // the charts are made from.
    ChartData chart = chartDataOf(model.flip, o.flipWaveformCorrection);
    // Overrides the chart data for this dialog, so it has to stand between chartDataOf() and
    // draw().
    chart.flAboveOneAndHalfTakesPart = false;
    m_charts->draw(chart);

    m_tabs->setTabVisible(1, correct);
    // One history button is reachable in either case: with the correction on it is the one on tab
    // 1, with it off the one on tab 0.
    m_historyButton->setVisible(!correct);
}

void FlipJudgementDialog::showHistoryView() {
    project::ProjectData& model = *m_services.data;
    // Leaves before the model is touched; a return after the save below would skip the restore.
    if (!m_services.dialogs) return;
    project::saveNormalModel(model);
    project::loadFlipModel(model);
    {
        // The inner block destroys the view before the working set is exchanged again. exec()
        // returns only once the view is closed, so the FLIP set stays loaded for as long as it is
        // open.
        StressHistoryView view(flipJudgedHistories(model), *m_services.dialogs,
                               *m_services.prompter, this);
        view.exec();
    }
    // The FLIP set is saved back first, while it is still the working set; restoring the normal
    // model first would leave the wrong data to save.
    project::saveFlipModel(model);
    project::restoreNormalModel(model);
}

void FlipJudgementDialog::showRegionExplanation() {
    RegionExplanationDialog dialog(this);
    dialog.exec();
}

}  // namespace liquefaction
