/*
 * Edits a working copy of the structure conditions held in widgets: the constructor builds the
 * options, parameter frames and pictures, load() fills them from the project data, and store()
 * writes them back on OK. Choosing an option runs typeClicked, which is the one place that decides
 * which frame, formulas, captions and switches a type shows. The signals are connected before
 * load(), because load() sets the boxes and lets their toggled signals bring the rest into line.
 * The ground layer tables are the exception to the working copy: the period dialog opened from
 * here writes them to the project data with its own OK.
 */
#include "main/analysis/ui/flip_filter_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "main/analysis/ground_period.h"
#include "main/analysis/ui/flip_period_dialog.h"
#include "main/platform/dialog_buttons.h"
#include "main/platform/named_controls.h"
#include "main/platform/number_entry.h"
#include "main/platform/picture_canvas.h"
#include "main/platform/project_page.h"
#include "main/platform/prompter.h"
#include "main/widgets/formula_pictures.h"
#include "main/widgets/number_box.h"
#include "main/widgets/structure_views.h"

namespace analysis {
namespace {

using platform::element;
using widgets::FormulaSwitch;
using widgets::StructureView;

// Each name in these three lists gets its label in buildPictures, and the handlers use the label
// that picture() finds without testing it. Image5, Image6, Image7 and Image12 are also named
// directly in the two switch handlers, so they have to stay in this list.
const QStringList kFilterPictures = {"Image2",  "Image5",  "Image6",  "Image7",  "Image8",
                                     "Image11", "Image12", "Image13", "Image14", "Image15"};
const QStringList kPPictures = {"img_p(0)", "img_p(1)", "img_p(2)", "img_p(3)"};
const QStringList kKhPictures = {"img_kh(0)", "img_kh(1)", "img_kh(2)", "img_kh(3)", "img_kh(4)"};

// The options from top to bottom: type and the original option index. The arbitrary quay
// comes last and is never offered.
struct TypeOption {
    // The slot of the button in m_types, and the code that is stored in the conditions.
    project::StructureType type;
    // Used only for the button's object name, so it may differ from the type.
    int option;
    const char* caption;
};
// The table has to name every structure type once: selectedType reads all 12 slots of m_types, and
// a type missing here would leave a null button in its slot.
constexpr TypeOption kOptions[] = {
    {project::kGravityBreakwater, 4, "重力式防波堤"},
    {project::kGravityQuayWall, 2, "重力式係船岸"},
    {project::kSheetPileVerticalAnchor, 0, "矢板式係船岸（控え直杭）"},
    {project::kSheetPileCoupledAnchor, 5, "矢板式係船岸（控え組杭）"},
    {project::kCantileverSheetPileC, 7, "自立矢板式係船岸（C型地盤)"},
    {project::kCantileverSheetPileS, 8, "自立矢板式係船岸（S型地盤)"},
    {project::kDeepMixing, 3, "深層混合処理(CDM工法)"},
    {project::kOpenTypePier, 6, "横桟橋"},
    {project::kDoubleSheetPile, 9, "二重矢板式係船岸"},
    {project::kFishingGeneralStructure, 11, "一般構造物（漁港基準）"},
    {project::kFishingGravityQuayWall, 10, "重力式係船岸（漁港基準）"},
    {project::kArbitraryQuay, 1, "任意係船岸"},
};

const char* const kFiltered = "ﾌｨﾙﾀｰ処理後　(gal)";

}  // namespace

// Starts from the captions shared by most types and changes only what differs. The pier switch
// matters for the gravity quay wall alone; for other types its value is ignored, so a caller may
// pass the stored switch whatever the type is.
FlipResultBlock flipResultBlock(int type, bool pierRetaining) {
    FlipResultBlock b;
    b.filteredCaption = QString::fromUtf8(kFiltered);
    b.khCaption = QStringLiteral("照査用設計震度");
    switch (type) {
        case project::kGravityBreakwater:
            b.typeName = "重力式防波堤";
            break;
        case project::kGravityQuayWall:
            b.typeName = pierRetaining ? "重力式係船岸(桟橋土留部)" : "重力式係船岸";
            break;
        case project::kSheetPileVerticalAnchor:
            b.typeName = "矢板式係船岸(控え直杭)";
            break;
        case project::kSheetPileCoupledAnchor:
            b.typeName = "矢板式係船岸(控え組杭)";
            break;
        case project::kDeepMixing:
            b.typeName = "深層混合処理(CDM工法)";
            b.deepMixing = true;
            b.khCaption = "土圧算定用震度";
            b.bodyCaption = "本体工作用震度";
            b.improvedBodyCaption = "改良体作用震度";
            break;
        case project::kOpenTypePier:
            b.typeName = "横桟橋";
            b.filteredCaption = "固有周期対応 (gal)";
            break;
        case project::kCantileverSheetPileC:
            b.typeName = "自立矢板式係船岸(C型地盤)";
            break;
        case project::kCantileverSheetPileS:
            b.typeName = "自立矢板式係船岸(S型地盤)";
            break;
        case project::kDoubleSheetPile:
            b.typeName = "二重矢板式係船岸";
            break;
        case project::kFishingGravityQuayWall:
            b.typeName = "漁港：重力式係船岸";
            break;
        case project::kFishingGeneralStructure:
            b.typeName = "漁港：一般構造物";
            b.filteredCaption.clear();
            b.filteredShown = false;
            break;
        default:
            // A type the FLIP set cannot hold: the block keeps its neutral captions.
            b.typeName = "構造物タイプ";
            break;
    }
    return b;
}

// The clamp comes before the narrowing, so a large entry cannot wrap in 16 bits: 70000 gives 1024,
// 1 gives 2, and 100.5 gives 100.
std::int16_t flipPeriodDivisions(double value) {
    return static_cast<std::int16_t>(
        std::clamp(widgets::wholeCount(value), 2, project::kMaxPeriodDivisions));
}

// Keeps references to the services and to the project data behind them, so both have to outlive
// the dialog. The order of the body matters: widgets first, then the connections, then load(), and
// the size last, because measuring starts from the loaded state and returns to it.
FlipFilterDialog::FlipFilterDialog(const platform::PageServices& services,
                                   std::function<void(const FlipResultBlock&)> stored,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_services(services),
      m_data(*services.data),
      m_stored(std::move(stored)) {
    setObjectName("Dialog8");
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, services.prompter);
    setWindowTitle(QStringLiteral("フィルター設定"));
    setFont(platform::japaneseUiFont(9));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(buildTypeFrame(), 0, 0, Qt::AlignTop);

    auto* params = new QVBoxLayout;
    params->setSpacing(4);
    auto* periodRow = new QHBoxLayout;
    m_periodFromGround = platform::namedCheck(element("chk_gm1", 2),
                                              QStringLiteral("地盤設定から固有周期を算出"), this);
    m_ground = platform::namedButton("Command1", QStringLiteral("地盤設定"), this);
    // An auto-default button is pressed by Enter while it has the focus, before the key gets to
    // the dialog's keyPressEvent. Switching this off keeps Enter without effect here too.
    m_ground->setAutoDefault(false);
    QSizePolicy keep = m_ground->sizePolicy();
    // typeClicked hides this button for types without natural periods; its place is kept so that
    // the row does not change height from type to type.
    keep.setRetainSizeWhenHidden(true);
    m_ground->setSizePolicy(keep);
    periodRow->addWidget(m_periodFromGround);
    periodRow->addStretch(1);
    periodRow->addWidget(m_ground);
    params->addLayout(periodRow);
    m_frames = widgets::buildStructureFrames(this);
    // Here the count shows as typed until OK, which keeps it within what the spectrum can take.
    m_frames.spectrumRange[0]->clearClamp();
    for (QGroupBox* f : m_frames.frames) params->addWidget(f);
    params->addStretch(1);
    auto* paramsPlace = new QWidget(this);
    paramsPlace->setLayout(params);
    params->setContentsMargins(0, 0, 0, 0);
    paramsPlace->setMinimumWidth(platform::twipsToPixels(5200));
    grid->addWidget(paramsPlace, 0, 1);

    grid->addWidget(buildPictures(), 1, 0, 1, 2);

    const platform::OkCancelRow buttons = platform::okCancelRow(this);
    grid->addLayout(buttons.layout, 2, 0, 1, 2);
    connect(buttons.ok, &QPushButton::clicked, this, &FlipFilterDialog::store);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // Connected before load(), which depends on the toggled signals of the option buttons and
    // switches to show the right frame and pictures.
    connect(m_pierRetaining, &QCheckBox::toggled, this, &FlipFilterDialog::pierRetainingClicked);
    connect(m_frames.frictionMat, &QCheckBox::toggled, this, &FlipFilterDialog::frictionMatClicked);
    connect(m_periodFromGround, &QCheckBox::toggled, this, &FlipFilterDialog::periodSwitchClicked);
    connect(m_ground, &QPushButton::clicked, this, &FlipFilterDialog::editGroundPeriods);
    load();
    // One size for every type, whichever the dialog opens with: the type whose frame and
    // formulas need the most room decides it, so that a type chosen later is never squeezed.
    setFixedSize(largestTypeSize().expandedTo(QSize(platform::twipsToPixels(11400), 0)));
}

// Calls typeClicked directly instead of checking the buttons, so the selection never changes while
// the types are measured. What typeClicked alters is the hidden and enabled state of widgets and
// the text of the first caption; anything further it comes to change has to be saved and restored
// here as well.
QSize FlipFilterDialog::largestTypeSize() {
    // Every type is laid out in turn; then the widgets are put back as the loaded type left them.
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    // Both flags are the widget's own settings. The dialog is not shown yet, so isVisible() would
    // be false for every child, and isEnabled() would also be false for a child that merely sits
    // in a disabled parent; restoring from those would hide or disable widgets for good.
    std::vector<std::pair<bool, bool>> look;  // hidden, disabled
    look.reserve(static_cast<size_t>(widgets.size()));
    for (const QWidget* w : widgets)
        look.emplace_back(w->isHidden(), w->testAttribute(Qt::WA_ForceDisabled));
    const QString filterCaption = m_captions[0]->text();
    // Hiding and showing widgets leaves size hints cached in the nested layouts, so all of them
    // are dropped before the dialog's hint is asked for. Without this a type could be measured
    // with the size of the one before.
    auto laidOutHint = [this, &widgets] {
        for (QWidget* w : widgets) w->updateGeometry();
        for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
        return sizeHint();
    };
    QSize largest = laidOutHint();
    for (const TypeOption& o : kOptions) {
        // This type is never offered, so its needs do not count towards the size.
        if (o.type == project::kArbitraryQuay) continue;
        typeClicked(o.type);
        largest = largest.expandedTo(laidOutHint());
    }
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        const auto& [hidden, disabled] = look[static_cast<size_t>(i)];
        widgets[i]->setHidden(hidden);
        widgets[i]->setEnabled(!disabled);
    }
    m_captions[0]->setText(filterCaption);
    // The result is not needed; the call drops the hints cached for the last type measured, so
    // that the layouts work from the restored widgets.
    laidOutHint();
    return largest;
}

// The pier switch is created before the loop because it goes into the same row as the gravity
// quay's button. It starts disabled, and typeClicked enables it for the types whose formula
// depends on it.
QWidget* FlipFilterDialog::buildTypeFrame() {
    auto* frame = platform::namedFrame("fra_gm4", QStringLiteral("構造物種別"), this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    m_pierRetaining = platform::namedCheck("chk_ddm", QStringLiteral("桟橋土留"), frame);
    m_pierRetaining->setEnabled(false);
    for (const TypeOption& o : kOptions) {
        auto* button =
            platform::namedRadio(element("opt_gm4", o.option), QString::fromUtf8(o.caption), frame);
        m_types[static_cast<size_t>(o.type)] = button;
        const int type = o.type;
        // When the selection moves, toggled comes from the button switched off as well as from the
        // one switched on; only the latter may lay out its type. The signal also comes from
        // setChecked in code, which is how load() gets its type shown.
        connect(button, &QRadioButton::toggled, this, [this, type](bool on) {
            if (on) typeClicked(type);
        });
        if (o.type == project::kGravityQuayWall) {
            auto* row = new QHBoxLayout;
            row->addWidget(button);
            row->addSpacing(12);
            row->addWidget(m_pierRetaining);
            row->addStretch(1);
            column->addLayout(row);
        } else {
            column->addWidget(button);
        }
    }
    // The arbitrary quay is not a type of the FLIP set.
    m_types[project::kArbitraryQuay]->hide();
    // The button is hidden and disabled but still exists, since selectedType looks at every slot
    // of m_types.
    m_types[project::kArbitraryQuay]->setEnabled(false);
    return frame;
}

// Creates every formula picture hidden, stacked by group. Hidden labels take no room in a layout,
// so the one that typeClicked shows moves to the top of its group.
QWidget* FlipFilterDialog::buildPictures() {
    auto* place = new QWidget(this);
    auto* grid = new QGridLayout(place);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    const char* captions[] = {"周波数特性を勘案したフィルター", "継続時間補正の低減率",
                              "照査用震度の特性値"};
    for (int i = 0; i < 3; ++i) {
        // Slot 0 is named with index 8, slot 2 with index 10; caption() undoes the same offset.
        // The text of slot 0 is only a start value, as typeClicked rewrites it for each type.
        m_captions[static_cast<size_t>(i)] = platform::namedLabel(
            element("lbl_sonota", 8 + i), QString::fromUtf8(captions[i]), place);
        QFont bold = m_captions[static_cast<size_t>(i)]->font();
        bold.setBold(true);
        m_captions[static_cast<size_t>(i)]->setFont(bold);
    }
    auto group = [&](const QStringList& names) {
        auto* v = new QVBoxLayout;
        v->setSpacing(0);
        for (const QString& name : names) {
            QLabel* pic = widgets::makeFormulaPicture(name, place);
            pic->hide();
            v->addWidget(pic);
        }
        return v;
    };
    grid->addWidget(m_captions[0], 0, 0, 1, 2);
    grid->addLayout(group(kFilterPictures), 1, 0, 1, 2);
    grid->addWidget(m_captions[1], 2, 0);
    grid->addWidget(m_captions[2], 2, 1);
    grid->addLayout(group(kPPictures), 3, 0, Qt::AlignTop);
    grid->addLayout(group(kKhPictures), 3, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(4, 1);
    return place;
}

// Null for a code outside 0 to 11, which load() uses to leave the options unselected for a stored
// code that has no button.
QRadioButton* FlipFilterDialog::typeButton(int type) const {
    if (type < 0 || type >= static_cast<int>(m_types.size())) return nullptr;
    return m_types[static_cast<size_t>(type)];
}

int FlipFilterDialog::selectedType() const {
    for (size_t t = 0; t < m_types.size(); ++t)
        if (m_types[t]->isChecked()) return static_cast<int>(t);
    return project::kStructureNone;
}

// Takes the index of the control name, not of the array: 9 gives m_captions[1], and anything
// outside 8 to 10 gives null.
QLabel* FlipFilterDialog::caption(int index) const {
    if (index < 8 || index > 10) return nullptr;
    return m_captions[static_cast<size_t>(index - 8)];
}

QLabel* FlipFilterDialog::picture(const QString& name) const { return findChild<QLabel*>(name); }

// A null `shown` hides the whole group, which is how a type without a picture of that kind is
// handled.
void FlipFilterDialog::showOnly(const QStringList& group, const char* shown) {
    for (const QString& name : group) picture(name)->setVisible(shown && name == shown);
}

// The pier switch is set before the option button, because checking the button runs typeClicked,
// which reads the switch to choose between the two formulas.
void FlipFilterDialog::load() {
    const project::ConditionsRecord& c = m_data.flip.conditions;
    const project::AnalysisOptions& o = m_data.options;
    widgets::showStructureValues(m_frames, c);
    m_frames.spectrumRange[0]->setNumber(o.periodDivisions);
    m_frames.spectrumRange[1]->setNumber(o.periodMin);
    m_frames.spectrumRange[2]->setNumber(o.periodMax);
    m_pierRetaining->setChecked(c.pierRetaining);
    // No type chosen yet starts at the breakwater; a code the set cannot hold selects none.
    const int type = c.structureType == project::kStructureNone
                         ? static_cast<int>(project::kGravityBreakwater)
                         : static_cast<int>(c.structureType);
    if (QRadioButton* button = typeButton(type)) button->setChecked(true);
    // The periods shown are worked out from the stored layer tables each time the dialog opens.
    showPeriod(true, groundPeriod(std::span<const project::PeriodLayerRecord>(m_data.flip.tbLayers),
                                  m_data.flip.counts.tbLayerCount));
    showPeriod(false,
               groundPeriod(std::span<const project::PeriodLayerRecord>(m_data.flip.tuLayers),
                            m_data.flip.counts.tuLayerCount));
    m_periodFromGround->setChecked(c.periodFromGround);
    // setChecked emits toggled only when the state changes. A stored false leaves the box as it
    // was created and sends nothing, so the handler is called here to set the button and the
    // period boxes in either case.
    periodSwitchClicked();
}

// Hides all parameter frames and then shows the type's own, so the result does not depend on the
// type chosen before, apart from the improvement factor when the view says Keep. The view supplies
// the names of the pictures and which labels are shown.
void FlipFilterDialog::typeClicked(int type) {
    for (QGroupBox* f : m_frames.frames) f->hide();
    m_periodFromGround->show();
    m_ground->setEnabled(m_periodFromGround->isChecked());
    m_pierRetaining->setEnabled(false);

    const StructureView& view = widgets::structureView(static_cast<project::StructureType>(type));
    // A negative index stands for a type without a parameter frame.
    if (view.parameterFrame >= 0) m_frames.frames[view.parameterFrame]->show();
    // The second formula is taken only when the type depends on that very switch and the switch is
    // on. A mat box left checked from the breakwater therefore does not affect a type that follows
    // the pier switch.
    const bool switched =
        (view.formulaSwitch == FormulaSwitch::FrictionMat && m_frames.frictionMat->isChecked()) ||
        (view.formulaSwitch == FormulaSwitch::PierRetaining && m_pierRetaining->isChecked());
    showOnly(kFilterPictures, switched ? view.switchedPicture : view.filterPicture);
    showOnly(kPPictures, view.reductionPicture);
    showOnly(kKhPictures, view.khPicture);
    m_captions[0]->setText(view.filterCharacteristic ? "周波数特性を勘案したフィルター"
                                                     : "照査用震度の特性値");
    m_captions[0]->setVisible(view.filterLabel);
    m_captions[1]->setVisible(view.reductionLabel);
    m_captions[2]->setVisible(view.khLabel);
    m_periodFromGround->setVisible(view.naturalPeriods);
    m_ground->setVisible(view.naturalPeriods);
    // The caisson frame's improvement factor belongs to the gravity quay alone.
    const bool improvement = view.improvement == StructureView::Improvement::Enabled;
    // Keep leaves the factor's label and box as the previous type set them. The general
    // fishing-port structure enters this branch even with Keep, and as `improvement` is then
    // false, both are disabled.
    if (view.improvement != StructureView::Improvement::Keep ||
        type == project::kFishingGeneralStructure) {
        m_frames.labels.value(24)->setEnabled(improvement);
        m_frames.caisson[4]->setEnabled(improvement);
    }
    m_pierRetaining->setEnabled(view.formulaSwitch == FormulaSwitch::PierRetaining);
}

void FlipFilterDialog::pierRetainingClicked() {
    // load() sets the switch while it is still disabled. Going on then would show Image7 or
    // Image12 before the type is known; typeClicked picks the picture from the switch afterwards.
    if (!m_pierRetaining->isEnabled()) return;
    const bool retaining = m_pierRetaining->isChecked();
    picture("Image7")->setVisible(!retaining);
    picture("Image12")->setVisible(retaining);
}

void FlipFilterDialog::frictionMatClicked() {
    // The breakwater's formula follows its mat at once, as on the basic-conditions page.
    if (m_frames.frames[0]->isHidden()) return;
    // Reached only while the first parameter frame is not hidden, so a change of the mat cannot
    // bring Image5 or Image6 up among another type's formulas.
    const bool mat = m_frames.frictionMat->isChecked();
    picture("Image5")->setVisible(mat);
    picture("Image6")->setVisible(!mat);
}

// The two sources of the period exclude each other: with the switch on, the ground button can be
// used and the period boxes are off; with it off, the reverse.
void FlipFilterDialog::periodSwitchClicked() {
    const bool fromGround = m_periodFromGround->isChecked();
    m_ground->setEnabled(fromGround);
    widgets::showPeriodBoxes(m_frames, !fromGround);
}

void FlipFilterDialog::showPeriod(bool tb, double period) {
    widgets::showPeriodLabels(m_frames, tb, period);
}

// The selected type only decides the caption of the lower table there. The callback may capture
// this dialog because exec() returns before either goes away. Layers accepted in that dialog stay
// in the project data even if this one is cancelled later.
void FlipFilterDialog::editGroundPeriods() {
    FlipPeriodDialog dialog(
        m_services, selectedType(), [this](bool tb, double period) { showPeriod(tb, period); },
        this);
    dialog.exec();
}

void FlipFilterDialog::store() {
    // OK is clicked (Enter does not reach it), and the click leaves the box being typed in before
    // this runs; what is still being typed when the store runs otherwise is read as if left, so
    // that a typo there stops the store instead of reaching the set.
    if (!platform::leaveBoxBeingTyped(this)) return;
    project::ConditionsRecord& c = m_data.flip.conditions;
    project::AnalysisOptions& o = m_data.options;
    // The callback can only give the warning; it returns nothing, so the store carries on and the
    // dialog still closes.
    widgets::storeStructureValues(m_frames, c, [this] {
        if (m_services.prompter)
            m_services.prompter->warning(platform::kProductTitle,
                                         widgets::kImprovementFactorMessage);
    });
    // The range is shared with the one-dimensional set; the box shows what was stored.
    o.periodDivisions = flipPeriodDivisions(m_frames.spectrumRange[0]->number());
    m_frames.spectrumRange[0]->setNumber(o.periodDivisions);
    o.periodMin = m_frames.spectrumRange[1]->number();
    o.periodMax = m_frames.spectrumRange[2]->number();
    const int type = selectedType();
    // With no option selected the stored code stays as it was instead of being overwritten by
    // kStructureNone.
    if (type != project::kStructureNone) c.structureType = static_cast<std::int16_t>(type);
    c.periodFromGround = m_periodFromGround->isChecked();
    c.pierRetaining = m_pierRetaining->isChecked();
    // Called after everything is stored, so the receiver already finds the new conditions. The
    // block is made from the stored type, not from `type`, which may be kStructureNone.
    if (m_stored) m_stored(flipResultBlock(c.structureType, c.pierRetaining));
    accept();
}

// QDialog's own handler turns Escape into reject() and Enter into a click on the default button,
// so these keys must not be passed on to it.
void FlipFilterDialog::keyPressEvent(QKeyEvent* event) {
    // Neither Enter nor Escape closes the dialog: only its buttons and its close box do.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace analysis
