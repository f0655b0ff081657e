/*
 * Builds the four tabs of the page and carries values between their controls and the project.
 * showData fills the controls and storeData writes them back, while the result grids get their
 * rows through showResults. The charts take nothing from the grids: they read the working records
 * when results arrive or their tab is opened. m_histories belongs to the latest judgement and is
 * emptied by each reset of the grids, which fixes the order of the calls in showJudgement.
 */
#include "main/liquefaction/ui/liquefaction_page.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "main/liquefaction/ui/charts_panel.h"
#include "main/liquefaction/ui/judgement_command.h"
#include "main/liquefaction/ui/liquefaction_charts.h"
#include "main/liquefaction/ui/region_explanation_dialog.h"
#include "main/liquefaction/ui/result_grids.h"
#include "main/liquefaction/ui/spt_grid.h"
#include "main/platform/edit_grid.h"
#include "main/platform/named_controls.h"
#include "main/project/model.h"
#include "main/widgets/number_box.h"

namespace liquefaction {

LiquefactionPage::LiquefactionPage(platform::PageServices& services, QWidget* parent)
    : ProjectPage(services, parent) {
    setObjectName("page2");
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tab_gm(2)");
    // The order of these calls sets the tab indexes used elsewhere: 2 is the tab showData hides,
    // and 3 is the one that redraws the charts. Hiding a tab does not renumber the others.
    m_tabs->addTab(buildConditionsTab(), QStringLiteral("液状化条件"));
    m_tabs->addTab(buildJudgementTab(), QStringLiteral("液状化判定"));
    m_tabs->addTab(buildCorrectionTab(), QStringLiteral("地震動波形補正"));
    m_tabs->addTab(buildChartsTab(), QStringLiteral("Ⅰ～Ⅳの判定図"));
    layout->addWidget(m_tabs);
    // The grids exist only once the tabs are built, so this cannot move further up.
    initResultGrids();
    // The charts draw from the records whenever their tab comes into view.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 3) redrawCharts();
    });
}

QWidget* LiquefactionPage::buildConditionsTab() {
    // The tab starts without a parent; addTab in the constructor hands it to the tab widget, which
    // then owns it and the controls inside it. The other build methods rely on the same.
    auto* tab = new QWidget;
    auto* h = new QHBoxLayout(tab);
    auto* left = new QVBoxLayout;
    m_sptGrid = new platform::EditGrid(tab);
    m_sptGrid->setObjectName("Aflg_ND");
    left->addWidget(m_sptGrid, 1);
    left->addWidget(
        new QLabel(QStringLiteral("【深度】 地盤条件で設定した地表面からの深度を入力します")));
    h->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* surface = platform::namedFrame(
        "Frame_gm2(0)", QStringLiteral("等価N値を算出する有効上載圧を計算する際の地表面の設定"),
        tab);
    auto* sv = new QVBoxLayout(surface);
    m_surface[0] = platform::namedRadio(platform::element("opt_gm2", 0),
                                        QStringLiteral("地表面標高を指定する"), surface);
    m_surface[1] =
        platform::namedRadio(platform::element("opt_gm2", 1),
                             QStringLiteral("地盤条件で設定した地表面を使用する"), surface);
    auto* elevationRow = new QHBoxLayout;
    m_elevationLabel = new QLabel(QStringLiteral("標準貫入試験地盤高 （m）"), surface);
    m_boxes[0] = new widgets::NumberBox(platform::element("txt_gm2", 0), "###0.000", surface);
    // The boxes stand in rows of their own, not in their frame's grid: their refusals name them
    // by the labels beside them.
    m_boxes[0]->setCaption(m_elevationLabel->text());
    elevationRow->addWidget(m_elevationLabel);
    elevationRow->addWidget(m_boxes[0]);
    sv->addWidget(m_surface[0]);
    sv->addLayout(elevationRow);
    sv->addWidget(m_surface[1]);
    // A switch between the two options fires both buttons, so the handler runs twice. That does no
    // harm, as it only reads the state of the first button.
    for (QRadioButton* b : m_surface)
        connect(b, &QRadioButton::toggled, this, [this] { surfaceOptionChanged(); });
    right->addWidget(surface);

    auto* extra = platform::namedFrame("Frame_gm2(1)",
                                       QStringLiteral("等価N値を算定する有効上載圧の補正"), tab);
    auto* ev = new QVBoxLayout(extra);
    auto* extraRow = new QHBoxLayout;
    m_boxes[1] = new widgets::NumberBox(platform::element("txt_gm2", 1), "###0.000", extra);
    auto* extraLabel = new QLabel(QStringLiteral("有効上載圧に加算する荷重 （ｋN/m2）"), extra);
    m_boxes[1]->setCaption(extraLabel->text());
    extraRow->addWidget(extraLabel);
    extraRow->addWidget(m_boxes[1]);
    ev->addLayout(extraRow);
    auto* note =
        new QLabel(QStringLiteral("有効上載圧は指定した地表面位置とＮ値の深度から計算します。切り土"
                                  "処理などで失った荷重が指定できます"));
    note->setWordWrap(true);
    ev->addWidget(note);
    ev->addWidget(new QLabel(QStringLiteral("※地盤条件で指定した上載荷重は考慮しません")));
    right->addWidget(extra);

    m_rangeCheck = platform::namedCheck(
        "Check2", QStringLiteral("等価Ｎ値を求める算定式の適用範囲を有効とする"), tab);
    right->addWidget(m_rangeCheck);

    auto* formulaN = platform::namedFrame("Frame_gm2(2)", QStringLiteral("等価N値算定式"), tab);
    auto* fv = new QVBoxLayout(formulaN);
    fv->addWidget(
        new QLabel(QStringLiteral("(N)65 = (N − 0.019 (σv' − 65)) / (0.0041 (σv' − 65) + 1)")));
    fv->addWidget(new QLabel(QStringLiteral("σv' : 標準貫入試験時の地盤面を基準とした有効上載圧")));
    // This holder has no layout, because the red line must lie across the text. The label's size
    // hint is therefore set as its minimum size; otherwise the surrounding layout would see no
    // content and could shrink it to nothing.
    auto* rangeHolder = new QWidget(formulaN);
    auto* rangeLabel =
        new QLabel(QStringLiteral("適用範囲　2 ≦ (N)65 ≦ 40,　0 ≦ σv' ≦ 300 kN/m2"), rangeHolder);
    rangeLabel->adjustSize();
    rangeHolder->setMinimumSize(rangeLabel->sizeHint());
    // Created after the label and so stacked above it. It is 2 pixels thick at half the label's
    // height, and strikes the range out while the range check is off.
    m_strikeLine = new QFrame(rangeHolder);
    m_strikeLine->setObjectName("Line2");
    m_strikeLine->setStyleSheet("background: rgb(255, 0, 0);");
    m_strikeLine->setGeometry(0, rangeLabel->sizeHint().height() / 2,
                              rangeLabel->sizeHint().width(), 2);
    fv->addWidget(rangeHolder);
    right->addWidget(formulaN);
    connect(m_rangeCheck, &QCheckBox::toggled, this,
            [this](bool on) { m_strikeLine->setVisible(!on); });

    auto* formulaA = platform::namedFrame("Frame_gm2(3)", QStringLiteral("等価加速度算定式"), tab);
    auto* av = new QVBoxLayout(formulaA);
    av->addWidget(new QLabel(QStringLiteral("αeq = 0.7 × τmax / σv' × g")));
    av->addWidget(new QLabel(QStringLiteral("σv' : 地震時の地盤面を基準とした有効上載圧")));
    right->addWidget(formulaA);
    right->addStretch(1);
    h->addLayout(right);
    return tab;
}

QWidget* LiquefactionPage::buildJudgementTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    m_judgementGrid = new platform::ReadOnlyGrid(tab);
    m_judgementGrid->setObjectName("Aflg_EK");
    v->addWidget(m_judgementGrid, 1);
    auto* row = new QHBoxLayout;
    auto* copy = platform::namedButton("Command17", QStringLiteral("→ Clipboard"), tab);
    connect(copy, &QPushButton::clicked, this, [this] { m_judgementGrid->copyToClipboard(); });
    row->addWidget(copy);
    row->addWidget(new QLabel(QStringLiteral("選択行をクリップボードへ")));
    row->addStretch(1);
    m_historyButtonJudgement =
        platform::namedButton("Command23", QStringLiteral("せん断応力時刻歴の確認"), tab);
    connect(m_historyButtonJudgement, &QPushButton::clicked, this,
            &LiquefactionPage::showHistoryView);
    row->addWidget(m_historyButtonJudgement);
    v->addLayout(row);
    v->addWidget(new QLabel(QStringLiteral("液状化判定が不可となる原因\n*1 ： 判定図の領域外")));
    m_rangeLegends[0] = new QLabel(QStringLiteral("*2 ： 等価N値算定式の適用範囲外（有効上載圧）"));
    m_rangeLegends[0]->setObjectName("lbl_sonota(46)");
    m_rangeLegends[1] = new QLabel(QStringLiteral("*3 ： 等価N値算定式の適用範囲外（等価N値）"));
    m_rangeLegends[1]->setObjectName("lbl_sonota(45)");
    for (QLabel* legend : m_rangeLegends) {
        v->addWidget(legend);
        // The signal reports later changes only, so the present state has to be read once here.
        legend->setVisible(windowState().rangeLegendsShown());
        connect(&windowState(), &platform::WindowState::rangeLegendsShownChanged, legend,
                &QLabel::setVisible);
    }
    return tab;
}

QWidget* LiquefactionPage::buildCorrectionTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    m_correctionGrid = new platform::ReadOnlyGrid(tab);
    m_correctionGrid->setObjectName("Aflg_EH");
    v->addWidget(m_correctionGrid, 1);
    auto* row = new QHBoxLayout;
    auto* copy = platform::namedButton("Command24", QStringLiteral("→ Clipboard"), tab);
    connect(copy, &QPushButton::clicked, this, [this] { m_correctionGrid->copyToClipboard(); });
    row->addWidget(copy);
    row->addWidget(new QLabel(QStringLiteral("選択行をクリップボードへ")));
    row->addStretch(1);
    // Opens the same view as the button on the judgement tab. showData hides that other one while
    // corrected results apply, which leaves this one for reaching the histories.
    m_historyButtonCorrection =
        platform::namedButton("Command4", QStringLiteral("せん断応力時刻歴の確認"), tab);
    connect(m_historyButtonCorrection, &QPushButton::clicked, this,
            &LiquefactionPage::showHistoryView);
    row->addWidget(m_historyButtonCorrection);
    v->addLayout(row);
    return tab;
}

QWidget* LiquefactionPage::buildChartsTab() {
    m_charts = new ChartsPanel(0, 9600, 6400);
    connect(m_charts, &ChartsPanel::explainRequested, this,
            &LiquefactionPage::showRegionExplanation);
    return m_charts;
}

// The histories must be set after showResults, which clears them through initResultGrids; the
// other way round the view would be empty. Without a project the grids are still filled, and the
// histories stay empty.
void LiquefactionPage::showJudgement(const JudgementStep& step) {
    showResults(step.judgement.judgementRows, step.judgement.correctionRows);
    if (project::ProjectData* project = services().data)
        m_histories =
            judgedHistories(project->working, project->options, step.judgement.stresses.histories);
}

// Does nothing when the services offer no dialogs. The view lives on the stack and exec returns
// when it is closed, so m_histories outlasts it.
void LiquefactionPage::showHistoryView() {
    if (!services().dialogs) return;
    StressHistoryView view(m_histories, *services().dialogs, *services().prompter, window());
    view.exec();
}

void LiquefactionPage::initResultGrids() {
    m_histories = {};
    layOutJudgementGrid(*m_judgementGrid, JudgementColumns::Page);
    layOutCorrectionGrid(*m_correctionGrid);
}

// The layout is renewed before every fill because fillResultGrid inserts above the one empty row
// and does not remove earlier results. An empty list leaves its grid with the header and that
// empty row.
void LiquefactionPage::showResults(const std::vector<GridRow>& judgement,
                                   const std::vector<GridRow>& corrected) {
    initResultGrids();
    fillResultGrid(*m_judgementGrid, judgement);
    fillResultGrid(*m_correctionGrid, corrected);
    redrawCharts();
}

// Without a project the charts keep what they last showed.
void LiquefactionPage::redrawCharts() {
    project::ProjectData* project = services().data;
    if (!project) return;
    m_charts->draw(chartDataOf(project->working, project->options.waveformCorrection));
}

void LiquefactionPage::showRegionExplanation() {
    RegionExplanationDialog dialog(window());
    dialog.exec();
}

// The elevation counts only with the first option, so its box and label are greyed out with the
// second. The number in the box is kept.
void LiquefactionPage::surfaceOptionChanged() {
    const bool own = m_surface[0]->isChecked();
    m_boxes[0]->setEnabled(own);
    m_elevationLabel->setEnabled(own);
}

void LiquefactionPage::showData(project::ProjectData& project) {
    const project::DataSet& set = project.working;
    showSptGrid(*m_sptGrid, set);

    // 0 selects the second button and any other value the first. Checking one button releases the
    // other, as both share a parent.
    m_surface[set.site.sptOwnSurface == 0 ? 1 : 0]->setChecked(true);
    // Called directly because toggled stays silent when the button was already checked, for
    // example when a second project with the same option is shown.
    surfaceOptionChanged();
    m_boxes[0]->setNumber(set.site.sptGroundElevation);
    m_boxes[1]->setNumber(set.site.extraOverburden);
    m_rangeCheck->setChecked(project.options.nRangeCheck != 0);
    // Set by hand for the same reason: an unchanged check box sends no signal, and the line would
    // keep the visibility it was created with.
    m_strikeLine->setVisible(!m_rangeCheck->isChecked());
    // Stricter than the test for the tab below: the button gives way only if correction and
    // judgement are both exactly 1, while any non-zero correction shows the tab.
    const bool corrected =
        project.options.waveformCorrection == 1 && project.options.judgeLiquefaction == 1;
    m_historyButtonJudgement->setVisible(!corrected);
    m_tabs->setTabVisible(2, project.options.waveformCorrection != 0);
}

// The counterpart of showData. Both flags are written as 0 or 1, so another non-zero value read
// from the project comes back as 1. The correction and judgement options are only read on this
// page and are not stored here.
void LiquefactionPage::storeData(project::ProjectData& project) {
    project::DataSet& set = project.working;
    storeSptGrid(*m_sptGrid, set);
    set.site.sptOwnSurface = m_surface[1]->isChecked() ? 0 : 1;
    project.options.nRangeCheck = m_rangeCheck->isChecked() ? 1 : 0;
    // Stored even while the box is disabled, so the elevation is still there when the user returns
    // to the first option.
    set.site.sptGroundElevation = m_boxes[0]->number();
    set.site.extraOverburden = m_boxes[1]->number();
}

}  // namespace liquefaction
