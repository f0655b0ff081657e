#include "main/input/flip_ground_dialogs.h"

#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "main/input/flip_ground.h"
#include "main/platform/dialog_buttons.h"
#include "main/platform/edit_grid.h"
#include "main/platform/number_entry.h"
#include "main/platform/picture_box.h"
#include "main/platform/project_page.h"
#include "main/platform/prompter.h"
#include "main/project/model.h"
#include "main/widgets/page_widgets.h"

namespace input {

using platform::namedButton;
using platform::namedLabel;

namespace {

using platform::GridAlign;

using platform::px;

void fixedDialog(QDialog* dialog, const char* name, const QString& caption) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setModal(true);
}

// OK and Cancel side by side at the right. Neither is a default button: Enter belongs to the
// grid, where it ends an edit and moves down a row.
QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

int layerCount(const project::ProjectData& model) {
    return std::clamp<int>(model.flip.counts.layerCount, 0, project::kTableRows);
}

// Rows enough for the layers, and never fewer than the grid shows, so that the table fills its
// frame instead of ending in an empty area.
int visibleGridHeight(const platform::EditGrid& grid, int headerTwips, int rows) {
    const int header = px(headerTwips);
    const int row = grid.verticalHeader()->defaultSectionSize();
    return header + std::clamp(rows, 8, 14) * row + 2 * grid.frameWidth() + 1;
}

}  // namespace

// --- 地盤条件 -------------------------------------------------------------------------------

FlipUnitWeightDialog::FlipUnitWeightDialog(platform::PageServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    fixedDialog(this, "Dialog", QStringLiteral("地盤条件"));
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, services.prompter);
    const project::ProjectData& model = *services.data;
    const project::DataSet& flip = model.flip;
    const int n = layerCount(model);

    auto* weights = new QGroupBox(QStringLiteral("単位体積重量の設定"), this);
    auto* wv = new QVBoxLayout(weights);
    m_grid = new platform::EditGrid(weights);
    m_grid->setObjectName("Aflg_feki");
    m_grid->setNumberColumns(2, 3);
    m_grid->setTableName(weights->title());
    m_grid->setRedraw(false);
    m_grid->clearCells();
    m_grid->setRows(n + 1);
    m_grid->setColumns(4);
    m_grid->setFixedRows(1);
    m_grid->setFixedColumns(2);  // the number and the elevation are not edited
    const int widths[] = {500, 1000, 1000, 1000};
    // Each header's unit on a line of its own, and the header row as tall as two lines of the
    // grid's font, so that no font cuts the unit off.
    const char* headers[] = {"No.", "層上限標高\n(m)", "空中重量\n(kN/m3)", "水中重量\n(kN/m3)"};
    const int headerTwips = std::max(
        500, (2 * (m_grid->fontMetrics().lineSpacing() + 3) + 8) * platform::kTwipsPerPixel);
    for (int c = 0; c < 4; ++c) {
        m_grid->setColumnWidthTwips(c, widths[c]);
        m_grid->setCellText(c, 0, QString::fromUtf8(headers[c]));
    }
    m_grid->setControlWidthTwips(3950);
    m_grid->setColumnAlignment(0, GridAlign::CenterCenter);
    m_grid->setRowHeightTwips(0, headerTwips);
    for (int i = 0; i < n; ++i)
        m_grid->setRowText(i + 1, flipUnitWeightRow(i, flip.layers[i]).join('\t'));
    m_grid->setRedraw(true);
    m_grid->setFixedHeight(visibleGridHeight(*m_grid, headerTwips, n));
    wv->addWidget(m_grid);

    auto* surface = new QGroupBox(QStringLiteral("岸壁構築前の地表面設定"), this);
    auto* sv = new QVBoxLayout(surface);
    auto* values = new QGridLayout;
    values->setHorizontalSpacing(12);
    values->addWidget(new QLabel(QStringLiteral("地下水位 標高"), surface), 0, 0);
    auto* water = namedLabel("lbl_sonota(0)", flipGroundWaterText(flip.site), surface);
    values->addWidget(water, 0, 1);
    auto* surfaceLabel = new QLabel(QStringLiteral("地表面とする土層No."), surface);
    values->addWidget(surfaceLabel, 1, 0);
    m_surfaceLayer = new QLineEdit(flipSurfaceLayerText(flip.site), surface);
    m_surfaceLayer->setObjectName("txt_th");
    // A text that is no number is refused where it is left, as a cell's is; the number taken
    // is checked against the layers on OK.
    auto* surfaceEntry = new platform::NumberEntry(m_surfaceLayer, true);
    surfaceEntry->setCaption(surfaceLabel->text());
    m_surfaceLayer->setFixedWidth(px(855));
    m_surfaceLayer->setAlignment(Qt::AlignRight);
    values->addWidget(m_surfaceLayer, 1, 1);
    values->setColumnStretch(2, 1);
    sv->addLayout(values);
    sv->addSpacing(6);
    sv->addWidget(wrapped(
        QStringLiteral("岸壁構築前の地表面から求めた有効上載圧力に基づいて、等価N値を算出します。"),
        surface));
    auto* rules = new QGridLayout;
    rules->setHorizontalSpacing(12);
    rules->addWidget(new QLabel(QStringLiteral("等価N値の計算"), surface), 0, 0);
    rules->addWidget(new QLabel(QStringLiteral("→　岸壁構築前の有効上載圧力"), surface), 0, 1);
    rules->addWidget(new QLabel(QStringLiteral("等価加速度の計算"), surface), 1, 0);
    rules->addWidget(new QLabel(QStringLiteral("→　岸壁構築後の有効上載圧力"), surface), 1, 1);
    rules->setColumnStretch(2, 1);
    sv->addLayout(rules);
    sv->addStretch(1);
    surface->setFixedWidth(px(5000));

    auto* right = new QVBoxLayout;
    right->addWidget(surface, 1);
    const platform::OkCancelRow buttons = platform::okCancelRow(this);
    right->addLayout(buttons.layout);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(weights);
    layout->addLayout(right);
    connect(buttons.ok, &QPushButton::clicked, this, &FlipUnitWeightDialog::store);
    setFixedSize(sizeHint());
}

void FlipUnitWeightDialog::store() {
    // OK is clicked, and the click leaves the cell or box being typed in before this runs; what
    // is still being typed when the store runs otherwise is read as if left: a typo there stops
    // the store, and a number is read as if the edit had ended.
    if (!platform::leaveBoxBeingTyped(this)) return;
    project::ProjectData& model = *m_services.data;
    FlipUnitWeightInput input;
    input.surfaceLayer = m_surfaceLayer->text();
    for (int i = 0; i < layerCount(model); ++i)
        input.weights.emplace_back(m_grid->cellText(2, i + 1), m_grid->cellText(3, i + 1));
    if (auto stored = storeFlipUnitWeights(model.flip, input); !stored) {
        if (m_services.prompter)
            m_services.prompter->warning(platform::kProductTitle,
                                         QString::fromStdString(stored.error().message));
        return;
    }
    accept();
}

// --- 土層図 ---------------------------------------------------------------------------------

FlipSoilColumnDialog::FlipSoilColumnDialog(const QImage& column, QWidget* parent)
    : QDialog(parent) {
    fixedDialog(this, "Dialog11", QStringLiteral("土層図"));
    auto* picture = new platform::PictureBox(3900, 7035, platform::BorderStyle::FixedSingle, this);
    picture->setObjectName("Pic1");
    picture->setBackColor(Qt::black);
    picture->drawImageAt(column, 0, 0);
    auto* close = namedButton("OKButton", QStringLiteral("閉じる"), this);
    close->setFixedSize(px(1215), px(375));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(close, 0, Qt::AlignRight);
    setFixedSize(sizeHint());
}

// --- せん断波速度Vsの編集 -------------------------------------------------------------------

FlipVsDialog::FlipVsDialog(platform::PageServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    fixedDialog(this, "Dialog13", QStringLiteral("せん断波速度Vsの編集"));
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, services.prompter);
    const project::ProjectData& model = *services.data;
    const int n = layerCount(model);

    m_grid = new platform::EditGrid(this);
    m_grid->setObjectName("Aflg_FP");
    m_grid->setNumberColumns(1, 1);
    m_grid->setTableName(windowTitle());
    m_grid->setRedraw(false);
    m_grid->clearCells();
    m_grid->setRows(n + 1);
    m_grid->setColumns(2);
    m_grid->setFixedRows(1);
    m_grid->setFixedColumns(1);
    m_grid->setColumnWidthTwips(0, 500);
    m_grid->setColumnWidthTwips(1, 1000);
    m_grid->setCellText(0, 0, QStringLiteral("No."));
    m_grid->setCellText(1, 0, QStringLiteral("せん断波速度 Vs"));
    m_grid->setControlWidthTwips(1900);
    m_grid->setColumnAlignment(0, GridAlign::CenterCenter);
    m_grid->setRowHeightTwips(0, 700);
    for (int i = 0; i < n; ++i)
        m_grid->setRowText(i + 1, flipVsRow(i, model.flip.layers[i]).join('\t'));
    m_grid->setRedraw(true);
    m_grid->setFixedHeight(visibleGridHeight(*m_grid, 700, n));

    auto* notes = new QVBoxLayout;
    notes->setSpacing(10);
    notes->addWidget(wrapped(QStringLiteral("Layrix等で作成したFLIP解析ﾌｧｲﾙには、せん断波速度(Vs)"
                                            "の値が記録されておりませんので、下記の式より簡易的"
                                            "に求めています。"),
                             this));
    auto* formula = new QLabel(QStringLiteral("Vs=√(Gma/ρ)"), this);
    QFont big = formula->font();
    // The program's type is set in pixels, where a font's own point size reads -1.
    big.setPointSizeF(QFontInfo(big).pointSizeF() * 1.3);
    formula->setFont(big);
    formula->setAlignment(Qt::AlignCenter);
    formula->setStyleSheet(
        "QLabel { background: white; border: 1px solid #9aa4b0; padding: 6px; }");
    notes->addWidget(formula);
    notes->addWidget(
        wrapped(QStringLiteral("FLIP解析ﾌｧｲﾙ作成時のVsを使用する場合は編集して下さい。"), this));
    auto* remark = wrapped(QStringLiteral("※せん断波速度(Vs)は地盤の固有周期算出に使用します。"
                                          "（FLIP解析では使用しておりません）"),
                           this);
    remark->setStyleSheet("color: rgb(255, 0, 0);");
    notes->addWidget(remark);
    notes->addStretch(1);
    const platform::OkCancelRow buttons = platform::okCancelRow(this);
    notes->addLayout(buttons.layout);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    layout->addWidget(m_grid, 0, Qt::AlignTop);
    auto* notesHolder = new QWidget(this);
    notesHolder->setLayout(notes);
    notes->setContentsMargins(0, 0, 0, 0);
    notesHolder->setFixedWidth(px(4800));
    layout->addWidget(notesHolder);
    connect(buttons.ok, &QPushButton::clicked, this, &FlipVsDialog::store);
    setFixedSize(sizeHint());
}

void FlipVsDialog::store() {
    if (!platform::leaveBoxBeingTyped(this)) return;
    std::vector<QString> texts;
    for (int i = 0; i < layerCount(*m_services.data); ++i)
        texts.push_back(m_grid->cellText(1, i + 1));
    storeFlipVs(*m_services.data, texts);
    accept();
}

}  // namespace input
