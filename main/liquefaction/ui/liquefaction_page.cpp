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

#include "common/listline.h"
#include "common/numfmt.h"
#include "main/input/number_box.h"
#include "main/liquefaction/ui/judgement_command.h"
#include "main/liquefaction/ui/liquefaction_charts.h"
#include "main/liquefaction/ui/region_explanation_dialog.h"
#include "main/platform/edit_grid.h"
#include "main/platform/named_controls.h"
#include "main/platform/picture_box.h"
#include "main/platform/picture_canvas.h"
#include "main/project/model.h"

namespace liquefaction {

namespace {

using platform::GridAlign;

const char* const kJudgedText = "する";
const char* const kExcludedText = "しない";

struct Column {
    const char* header;
    int width;
    bool centred;
};

const Column kSptColumns[] = {{"No.", 500, false},
                              {"    深度    (m)", 1000, false},
                              {"Ｎ値", 1000, false},
                              {"細粒分    含有率(%)", 1000, false},
                              {" 塑性指数    IP", 1000, false},
                              {"液状化判定", 1000, false}};

const Column kJudgementColumns[] = {{"No.", 500, true},
                                    {"深度\r\n(m)", 850, false},
                                    {"N値", 650, false},
                                    {"等価N値\r\n有効上載圧\r\n(kN/m2)", 1050, false},
                                    {"等価加速度\r\n有効上載圧\r\n(kN/m2)", 1050, false},
                                    {"等価N値", 950, false},
                                    {"等価N値\r\n細粒分\r\n補正", 950, false},
                                    {"等価N値\r\n加算補正", 950, false},
                                    {"等価N値\r\n再補正", 950, false},
                                    {"最大せん断応力\r\n(kN/m2)", 950, false},
                                    {"等価\r\n加速度\r\n(gal)", 950, false},
                                    {"液状化\r\n判定", 950, true}};

const Column kCorrectionColumns[] = {{"No.", 500, true},
                                     {"深度\r\n(m)", 950, false},
                                     {"相対\r\n密度\r\nDr", 950, false},
                                     {"冪指数\r\nd1", 950, false},
                                     {"有効\r\n波数\r\nNef", 950, false},
                                     {"波形\r\n補正係数\r\nCα", 950, false},
                                     {"補正後\r\n等価\r\n加速度\r\n(gal)", 950, false},
                                     {"波形\r\nタイプ", 950, true},
                                     {"液状化\r\n判定", 950, true}};

template <size_t N>
void layOutResultGrid(platform::ReadOnlyGrid* grid, const Column (&columns)[N], int width) {
    grid->setRedraw(false);
    grid->clearCells();
    grid->setRows(2);
    grid->setColumns(static_cast<int>(N));
    grid->setFixedRows(1);
    grid->setFixedColumns(1);
    grid->setWordWrap(true);
    for (int c = 0; c < static_cast<int>(N); ++c) {
        grid->setColumnWidthTwips(c, columns[c].width);
        grid->setCellText(c, 0, QString::fromUtf8(columns[c].header));
        if (columns[c].centred) grid->setColumnAlignment(c, GridAlign::CenterCenter);
        grid->setFixedAlignment(c, GridAlign::CenterCenter);
    }
    grid->setControlWidthTwips(width);
    // 800 twips hold three header lines in the fonts the layout was made for; a font with a
    // taller line still shows all four lines of the corrected-acceleration header.
    int lines = 1;
    for (const Column& c : columns)
        lines = std::max<int>(lines, static_cast<int>(QString::fromUtf8(c.header).count('\n')) + 1);
    const int needed =
        (lines * (grid->fontMetrics().lineSpacing() + 3) + 8) * platform::kTwipsPerPixel;
    grid->setRowHeightTwips(0, std::max(800, needed));
    grid->setRedraw(true);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

QColor colour(const Rgb& c) { return QColor(c.r, c.g, c.b); }

}  // namespace

LiquefactionPage::LiquefactionPage(platform::PageServices& services, QWidget* parent)
    : ProjectPage(services, parent) {
    setObjectName("page2");
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tab_gm(2)");
    m_tabs->addTab(buildConditionsTab(), QStringLiteral("液状化条件"));
    m_tabs->addTab(buildJudgementTab(), QStringLiteral("液状化判定"));
    m_tabs->addTab(buildCorrectionTab(), QStringLiteral("地震動波形補正"));
    m_tabs->addTab(buildChartsTab(), QStringLiteral("Ⅰ～Ⅳの判定図"));
    layout->addWidget(m_tabs);
    initResultGrids();
    // The charts draw from the records whenever their tab comes into view.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 3) redrawCharts();
    });
}

QWidget* LiquefactionPage::buildConditionsTab() {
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
    m_boxes[0] = new input::NumberBox(platform::element("txt_gm2", 0), "###0.000", surface);
    elevationRow->addWidget(m_elevationLabel);
    elevationRow->addWidget(m_boxes[0]);
    sv->addWidget(m_surface[0]);
    sv->addLayout(elevationRow);
    sv->addWidget(m_surface[1]);
    for (QRadioButton* b : m_surface)
        connect(b, &QRadioButton::toggled, this, [this] { surfaceOptionChanged(); });
    right->addWidget(surface);

    auto* extra = platform::namedFrame("Frame_gm2(1)",
                                       QStringLiteral("等価N値を算定する有効上載圧の補正"), tab);
    auto* ev = new QVBoxLayout(extra);
    auto* extraRow = new QHBoxLayout;
    m_boxes[1] = new input::NumberBox(platform::element("txt_gm2", 1), "###0.000", extra);
    extraRow->addWidget(new QLabel(QStringLiteral("有効上載圧に加算する荷重 （ｋN/m2）"), extra));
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
    auto* rangeHolder = new QWidget(formulaN);
    auto* rangeLabel =
        new QLabel(QStringLiteral("適用範囲　2 ≦ (N)65 ≦ 40,　0 ≦ σv' ≦ 300 kN/m2"), rangeHolder);
    rangeLabel->adjustSize();
    rangeHolder->setMinimumSize(rangeLabel->sizeHint());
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
    auto* legend =
        new QLabel(QStringLiteral("液状化判定が不可となる原因\n*1 ： 判定図の領域外\n*2 ： "
                                  "等価N値算定式の適用範囲外（有効上載圧）\n"
                                  "*3 ： 等価N値算定式の適用範囲外（等価N値）"));
    v->addWidget(legend);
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
    m_historyButtonCorrection =
        platform::namedButton("Command4", QStringLiteral("せん断応力時刻歴の確認"), tab);
    connect(m_historyButtonCorrection, &QPushButton::clicked, this,
            &LiquefactionPage::showHistoryView);
    row->addWidget(m_historyButtonCorrection);
    v->addLayout(row);
    return tab;
}

QWidget* LiquefactionPage::buildChartsTab() {
    auto* tab = new QWidget;
    m_chartAxis = new platform::PictureBox(6255, 6435, platform::BorderStyle::None, tab);
    m_chartAxis->setObjectName("Pic_2");
    m_chartAxis->setPlaceTwips(120, 360);
    m_chart = new platform::PictureBox(5500, 5500, platform::BorderStyle::FixedSingle, tab);
    m_chart->setObjectName("Pic_1");
    m_chart->setPlaceTwips(720, 600);
    m_flAxis = new platform::PictureBox(4095, 6435, platform::BorderStyle::None, tab);
    m_flAxis->setObjectName("Pic_4");
    m_flAxis->setPlaceTwips(6960, 360);
    m_flChart = new platform::PictureBox(3000, 5500, platform::BorderStyle::FixedSingle, tab);
    m_flChart->setObjectName("Pic_3");
    m_flChart->setPlaceTwips(7800, 600);
    const QColor page = tab->palette().color(QPalette::Window);
    m_chartAxis->setBackColor(page);
    m_flAxis->setBackColor(page);
    m_chart->setBackColor(Qt::white);
    m_flChart->setBackColor(Qt::white);
    const QFont font = platform::japaneseUiFont(9.0);
    m_chart->setTextFont(font);
    m_chartAxis->setTextFont(font);
    m_flAxis->setTextFont(platform::japaneseMonospaceFont(9.0));

    // Legend of the overlay: dark colours before, bright colours after the correction.
    m_legend = new QWidget(tab);
    m_legend->setObjectName("Legend");
    m_legend->setGeometry(platform::twipsToPixels(6400), platform::twipsToPixels(4560),
                          platform::twipsToPixels(560), platform::twipsToPixels(1500));
    auto caption = [this](const char* name, const QString& text, int x) {
        auto* label = platform::namedLabel(name, text, m_legend);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(platform::japaneseUiFont(8.0));
        label->setGeometry(platform::twipsToPixels(x - 6400), 0, platform::twipsToPixels(220),
                           platform::twipsToPixels(640));
    };
    caption("lbl_sonota(113)", QStringLiteral("補\n正\n前"), 6480);
    caption("lbl_sonota(83)", QStringLiteral("補\n正\n後"), 6720);
    const int rowsY[] = {5205, 5400, 5595, 5805};
    for (int column = 0; column < 2; ++column) {
        for (int k = 0; k < 4; ++k) {
            auto* dot = new QLabel(m_legend);
            dot->setObjectName(platform::element("Shape1", column * 4 + k));
            const int size = platform::twipsToPixels(165);
            dot->setGeometry(platform::twipsToPixels((column ? 6720 : 6480) - 6400),
                             platform::twipsToPixels(rowsY[k] - 4560), size, size);
            const QColor c = chartColour(4 - k, column == 0);
            dot->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black; "
                                              "border-radius: %2px;")
                                   .arg(c.name())
                                   .arg(size / 2));
        }
    }
    auto* explain = platform::namedButton("Command22", QStringLiteral("領域の説明"), tab);
    explain->setGeometry(platform::twipsToPixels(9600), platform::twipsToPixels(6400),
                         platform::twipsToPixels(1215), platform::twipsToPixels(375));
    connect(explain, &QPushButton::clicked, this, &LiquefactionPage::showRegionExplanation);
    tab->setMinimumSize(platform::twipsToPixels(11000), platform::twipsToPixels(6900));
    return tab;
}

void LiquefactionPage::showJudgement(const JudgementStep& step) {
    showResults(step.judgement.judgementRows, step.judgement.correctionRows);
    if (project::ProjectData* project = services().data)
        m_histories =
            judgedHistories(project->working, project->options, step.judgement.stresses.histories);
}

void LiquefactionPage::showHistoryView() {
    if (!services().dialogs) return;
    StressHistoryView view(m_histories, *services().dialogs, window());
    view.exec();
}

void LiquefactionPage::initResultGrids() {
    m_histories = {};
    layOutResultGrid(m_judgementGrid, kJudgementColumns, 11300);
    layOutResultGrid(m_correctionGrid, kCorrectionColumns, 8650);
}

void LiquefactionPage::fillGrid(platform::ReadOnlyGrid* grid, const std::vector<GridRow>& rows) {
    grid->setRedraw(false);
    int r = 1;
    for (const GridRow& row : rows) {
        QStringList cells;
        for (const GridCell& c : row) cells << qs(c.text);
        grid->addRow(cells.join('\t'), r);
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            if (row[c].textColor) grid->setCellForeground(c, r, colour(*row[c].textColor));
            if (row[c].background) grid->setCellBackground(c, r, colour(*row[c].background));
        }
        ++r;
    }
    if (!rows.empty()) grid->removeGridRow(r);  // the empty row of the layout
    grid->setRedraw(true);
}

void LiquefactionPage::showResults(const std::vector<GridRow>& judgement,
                                   const std::vector<GridRow>& corrected) {
    initResultGrids();
    fillGrid(m_judgementGrid, judgement);
    fillGrid(m_correctionGrid, corrected);
    redrawCharts();
}

void LiquefactionPage::redrawCharts() {
    project::ProjectData* project = services().data;
    if (!project) return;
    const ChartData chart = chartDataOf(project->working, project->options.waveformCorrection);
    drawJudgementChart(*m_chart, chart);
    drawJudgementTicks(*m_chartAxis);
    drawFlChart(*m_flChart, *m_flAxis, chart);
    m_legend->setVisible(chart.overlay);
}

void LiquefactionPage::showRegionExplanation() {
    RegionExplanationDialog dialog(window());
    dialog.exec();
}

void LiquefactionPage::surfaceOptionChanged() {
    const bool own = m_surface[0]->isChecked();
    m_boxes[0]->setEnabled(own);
    m_elevationLabel->setEnabled(own);
}

void LiquefactionPage::showData(project::ProjectData& project) {
    const project::DataSet& set = project.working;
    const int count = std::clamp<int>(set.counts.sptCount, 0, project::kTableRows);
    m_sptGrid->setRedraw(false);
    m_sptGrid->clearCells();
    // Every stored point is shown, so storing the page never drops points beyond row 49.
    m_sptGrid->setRows(std::max(50, count + 1));
    m_sptGrid->setColumns(6);
    m_sptGrid->setFixedRows(1);
    m_sptGrid->setFixedColumns(1);
    for (int c = 0; c < 6; ++c) {
        m_sptGrid->setColumnWidthTwips(c, kSptColumns[c].width);
        m_sptGrid->setCellText(c, 0, QString::fromUtf8(kSptColumns[c].header));
    }
    m_sptGrid->setColumnChoices(5,
                                {QString::fromUtf8(kJudgedText), QString::fromUtf8(kExcludedText)});
    m_sptGrid->setColumnFormat(2, "0.0");
    m_sptGrid->setControlWidthTwips(5900);
    m_sptGrid->setColumnAlignment(0, GridAlign::CenterCenter);
    m_sptGrid->setRowHeightTwips(0, 500);
    for (int k = 1; k <= count; ++k) {
        const project::SptRecord& r = set.sptRecords[k - 1];
        const QStringList cells = {
            QString::number(k),
            qs(common::formatPattern(r.depth, "##0.000")),
            qs(common::formatPattern(r.n, "#0.0")),
            qs(common::formatPattern(r.fc, "##0.000")),
            qs(common::formatPattern(r.ip, "##0.000")),
            QString::fromUtf8(r.excluded == 1 ? kExcludedText : kJudgedText)};
        m_sptGrid->setRowText(k, cells.join('\t'));
    }
    m_sptGrid->setRedraw(true);

    m_surface[set.site.sptOwnSurface == 0 ? 1 : 0]->setChecked(true);
    surfaceOptionChanged();
    m_boxes[0]->setNumber(set.site.sptGroundElevation);
    m_boxes[1]->setNumber(set.site.extraOverburden);
    m_rangeCheck->setChecked(project.options.nRangeCheck != 0);
    m_strikeLine->setVisible(!m_rangeCheck->isChecked());
    const bool corrected =
        project.options.waveformCorrection == 1 && project.options.judgeLiquefaction == 1;
    m_historyButtonJudgement->setVisible(!corrected);
    m_tabs->setTabVisible(2, project.options.waveformCorrection != 0);
}

void LiquefactionPage::storeData(project::ProjectData& project) {
    project::DataSet& set = project.working;
    m_sptGrid->commitEdit();
    const int last = std::min(m_sptGrid->lastFilledRow(), project::kTableRows);
    int row = 0;
    for (int r = m_sptGrid->firstDataRow(); r <= last; ++r, ++row) {
        project::SptRecord& p = set.sptRecords[row];
        p.depth = common::leadingNumber(m_sptGrid->cellText(1, r).toStdString());
        p.n = common::leadingNumber(m_sptGrid->cellText(2, r).toStdString());
        p.fc = common::leadingNumber(m_sptGrid->cellText(3, r).toStdString());
        p.ip = common::leadingNumber(m_sptGrid->cellText(4, r).toStdString());
        const QString choice = m_sptGrid->cellText(5, r);
        if (choice == QString::fromUtf8(kJudgedText)) p.excluded = 0;
        if (choice == QString::fromUtf8(kExcludedText)) p.excluded = 1;
    }
    set.counts.sptCount = static_cast<std::int16_t>(std::max(last, 0));
    set.site.sptOwnSurface = m_surface[1]->isChecked() ? 0 : 1;
    project.options.nRangeCheck = m_rangeCheck->isChecked() ? 1 : 0;
    set.site.sptGroundElevation = m_boxes[0]->number();
    set.site.extraOverburden = m_boxes[1]->number();
}

}  // namespace liquefaction
