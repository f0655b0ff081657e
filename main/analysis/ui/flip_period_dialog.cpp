/*
 * Edits the two layer tables from which the natural periods of the ground are computed, one for
 * the ground behind the structure and one for the ground below. The constructor shows the stored
 * tables in two grids, and the fill buttons replace a grid's rows with ones made from the layers
 * of the FLIP set. Until OK all changes stay in the grids; store() then writes tables and counts
 * to the project data, computes both periods and hands them to the caller's callback.
 */
#include "main/analysis/ui/flip_period_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "main/analysis/ground_period.h"
#include "main/analysis/period_tables.h"
#include "main/platform/dialog_buttons.h"
#include "main/platform/edit_grid.h"
#include "main/platform/named_controls.h"
#include "main/platform/number_entry.h"
#include "main/platform/picture_canvas.h"
#include "main/platform/project_page.h"
#include "main/platform/prompter.h"
#include "main/project/model.h"
#include "main/widgets/formula_pictures.h"
#include "main/widgets/period_grid.h"

namespace analysis {
namespace {

// Limits before narrowing, so a count beyond 16 bits is held at the end of the range and does not
// change sign: 40000 gives 32767.
std::int16_t to16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

QString flipLowerGroundCaption(int structureType) {
    switch (structureType) {
        case project::kGravityQuayWall:
        case project::kDeepMixing:
            return QStringLiteral("ｹｰｿﾝ下の地盤条件");
        default:
            return QStringLiteral("海底面下の地盤条件");
    }
}

// The services are kept by reference and are used again by the fill buttons and by store(), so
// they have to outlive the dialog. The structure type is needed only for the caption of the lower
// frame and is not kept.
FlipPeriodDialog::FlipPeriodDialog(const platform::PageServices& services, int structureType,
                                   std::function<void(bool, double)> showPeriod, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_services(services),
      m_showPeriod(std::move(showPeriod)) {
    setObjectName("Dialog9");
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, services.prompter);
    setWindowTitle(QStringLiteral("地盤の固有周期"));
    setFont(platform::japaneseUiFont(9));
    const project::DataSet& flip = services.data->flip;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    auto* grids = new QHBoxLayout;
    grids->setSpacing(10);
    auto* upper = platform::namedFrame("Frame18", QStringLiteral("背後地の地盤条件"), this);
    m_lowerFrame = platform::namedFrame("Frame17", flipLowerGroundCaption(structureType), this);
    m_tb = widgets::makePeriodGrid("Aflg_Tb", QStringLiteral("背後地の地盤条件"), upper);
    m_tu = widgets::makePeriodGrid("Aflg_Tu", m_lowerFrame->title(), m_lowerFrame);
    // Index 1 is the ground behind (m_tb), index 0 the ground below (m_tu); fillFromLayers uses
    // the same numbers. Taking 1 first puts the ground behind on the left.
    for (int index : {1, 0}) {
        QGroupBox* frame = index == 1 ? upper : m_lowerFrame;
        auto* v = new QVBoxLayout(frame);
        v->setContentsMargins(8, 6, 8, 8);
        v->setSpacing(4);
        auto* fill = platform::namedButton(platform::element("cmd_gm1", index),
                                           QStringLiteral("地盤条件を呼出して上書き"), frame);
        // Otherwise Enter could press this button and bring up the question about overwriting the
        // grid.
        fill->setAutoDefault(false);
        connect(fill, &QPushButton::clicked, this, [this, index] { fillFromLayers(index); });
        v->addWidget(fill, 0, Qt::AlignLeft);
        platform::EditGrid* grid = index == 1 ? m_tb : m_tu;
        // The grid as wide as its three columns and the scroll bar.
        grid->setFixedWidth(grid->minimumWidth());
        v->addWidget(grid, 1);
        grids->addWidget(frame);
    }
    column->addLayout(grids, 1);
    widgets::showPeriodGrid(m_tu, flip.tuLayers, flip.counts.tuLayerCount);
    widgets::showPeriodGrid(m_tb, flip.tbLayers, flip.counts.tbLayerCount);

    auto* notes = new QHBoxLayout;
    notes->setSpacing(12);
    QLabel* formula = widgets::makeFormulaPicture("Image10", this);
    formula->setFixedWidth(platform::twipsToPixels(5535) / 2);
    formula->setAlignment(Qt::AlignCenter);
    notes->addWidget(formula);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(platform::namedLabel(
        "Label2", QStringLiteral("せん断波速度(Vs)は以下の式より簡易的に求めています。"), this));
    texts->addWidget(platform::namedLabel("Label1", QStringLiteral("Vs=√(Gma/ρ)"), this));
    QLabel* warning = platform::namedLabel(
        "Label3",
        QStringLiteral("地盤の固有周期を算出する値として適切であるか再度ご確認ください。"), this);
    // Wrapped, so that this long sentence does not decide the width of the dialog.
    warning->setWordWrap(true);
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    warning->setPalette(red);
    texts->addWidget(warning);
    notes->addLayout(texts, 1);
    column->addLayout(notes);

    const platform::OkCancelRow buttons = platform::okCancelRow(this);
    column->addLayout(buttons.layout);
    connect(buttons.ok, &QPushButton::clicked, this, &FlipPeriodDialog::store);
    // Comes after all contents are in the layout, since the width is taken from their size hint;
    // the size is then fixed, and the grids share the height that the rest leaves over.
    resize(sizeHint().width(), 560);
    setFixedSize(size());
}

// Both buttons fetch the same rows, as the layers of the set are the only source; `index` just
// picks the grid that receives them. Any answer but OK leaves the grid as it is, and without a
// prompter the rows are replaced without a question.
void FlipPeriodDialog::fillFromLayers(int index) {
    if (m_services.prompter) {
        const auto answer = m_services.prompter->ask(
            {"初期化確認", "固有周期算出用の地盤条件を初期化します", platform::Icon::Information,
             platform::Buttons::OkCancel, platform::Answer::Cancel});
        if (answer != platform::Answer::Ok) return;
    }
    // The grid only: the tables change with OK.
    PeriodTable rows{};
    const int count = fillPeriodRowsFromLayers(m_services.data->flip, rows);
    widgets::showPeriodGrid(index == 1 ? m_tb : m_tu, rows, count);
}

// Each table is handled in the same order: read the grid into the set, store the count, then
// compute the period. groundPeriod works on the stored table and count, so computing earlier would
// give the period of the old layers.
void FlipPeriodDialog::store() {
    // OK is clicked, and the click leaves the cell being typed in before this runs; what is still
    // being typed when the store runs otherwise is read as if left, so that a typo there stops
    // the store instead of reaching the set.
    if (!platform::leaveBoxBeingTyped(this)) return;
    project::DataSet& flip = m_services.data->flip;
    // readPeriodGrid fills the table and returns its row count, so table and count change
    // together.
    flip.counts.tbLayerCount = to16(widgets::readPeriodGrid(m_tb, flip.tbLayers));
    const double tb = groundPeriod(std::span<const project::PeriodLayerRecord>(flip.tbLayers),
                                   flip.counts.tbLayerCount);
    // The callback may be empty; the layers are stored all the same. `true` marks the ground
    // behind, `false` the ground below.
    if (m_showPeriod) m_showPeriod(true, tb);
    flip.counts.tuLayerCount = to16(widgets::readPeriodGrid(m_tu, flip.tuLayers));
    const double tu = groundPeriod(std::span<const project::PeriodLayerRecord>(flip.tuLayers),
                                   flip.counts.tuLayerCount);
    if (m_showPeriod) m_showPeriod(false, tu);
    accept();
}

}  // namespace analysis
