// The option logic of the basic-conditions page: what each choice shows, hides, enables.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "main/graphs/soil_column_figure.h"
#include "main/input/basic_conditions_page.h"
#include "main/input/liquefaction_chart_dialog.h"
#include "main/input/rounding_dialog.h"
#include "main/platform/edit_grid.h"
#include "main/platform/picture_box.h"
#include "main/project/model.h"
#include "main/widgets/number_box.h"
#include "main/widgets/page_widgets.h"
#include "main/widgets/structure_views.h"

namespace input {

using widgets::FormulaSwitch;
using widgets::isFishingType;
using widgets::NumberBox;
using widgets::showPeriodBoxes;
using widgets::StructureView;
using widgets::structureView;
using widgets::structureViews;

namespace {

// Picture names are lookup keys shared with buildFilterTab, which stores each formula picture
// under the same text. Showing a picture hides just the other names of its list, so one added to
// the tab but not listed here would never be hidden again.
const QStringList kFilterPictures = {"Image2",  "Image5",  "Image6",  "Image7",  "Image8",
                                     "Image11", "Image12", "Image13", "Image14", "Image15"};
const QStringList kPPictures = {"img_p(0)", "img_p(1)", "img_p(2)", "img_p(3)"};
const QStringList kKhPictures = {"img_kh(0)", "img_kh(1)", "img_kh(2)", "img_kh(3)", "img_kh(4)"};
// Tab 0, the calculation conditions, is always there; these two follow the options.
constexpr int kFilterTab = 1;
// These indices follow the order of the addTab calls in the constructor, and
// showCalculationTabOnly repeats them as plain 1 and 2, so a tab inserted before them shifts all
// three places.
constexpr int kPeriodTab = 2;

}  // namespace

void BasicConditionsPage::connectHandlers() {
    // Selecting a button runs its handler, whether the user or the show operation selects it.
    const auto onSelect = [this](QRadioButton* button, auto handler) {
        // An exclusive pair emits toggled twice, once for the button going off and once for the
        // one coming on; the test keeps the first from running a handler. Selecting a button that
        // is already on emits nothing, so no handler runs then.
        connect(button, &QRadioButton::toggled, this, [handler](bool on) {
            if (on) handler();
        });
    };
    for (const StructureView& view : structureViews()) {
        const project::StructureType type = view.type;
        onSelect(m_structureButtons[type], [this, type] { structureTypeClicked(type); });
    }
    for (int i = 0; i < 3; ++i)
        onSelect(m_methodButtons[i], [this, i] { analysisMethodClicked(i); });
    for (int i = 0; i < 2; ++i) {
        onSelect(m_outputPositionButtons[i], [this, i] { outputPositionClicked(i); });
        onSelect(m_spectrumButtons[i], [this, i] { responseSpectrumClicked(i); });
        // Both buttons share one handler without an index, because designStandardClicked reads the
        // chosen standard from the buttons themselves.
        onSelect(m_standardButtons[i], [this] { designStandardClicked(); });
    }
    const QCheckBox* switches[] = {m_judgeLiquefaction, m_calculateKh, m_periodFromGround,
                                   m_waveformCorrection, m_flipWaveformCorrection};
    // The position in the array is the case number in switchClicked: 0 to 2 have their own case,
    // while 3 and 4 fall to the default and just refresh the correction and print buttons.
    for (int i = 0; i < 5; ++i) {
        connect(switches[i], &QCheckBox::toggled, this, [this, i] { switchClicked(i); });
    }
    connect(m_pierRetaining, &QCheckBox::toggled, this, &BasicConditionsPage::pierRetainingClicked);
    connect(m_structure.frictionMat, &QCheckBox::toggled, this,
            &BasicConditionsPage::frictionMatClicked);
}

void BasicConditionsPage::showPictureOf(const QStringList& group, const QString& shown) {
    // An empty name matches no entry, so it hides the whole group.
    for (const QString& name : group) picture(name)->setVisible(name == shown);
}

void BasicConditionsPage::structureTypeClicked(project::StructureType type) {
    // The port and fishing buttons sit in separate frames, so each group can hold a checked button
    // at the same time. The one that belongs to the other standard is ignored here and applied by
    // designStandardClicked once its standard is chosen.
    const bool fishing = isFishingType(type);
    if ((fishing && m_standardButtons[0]->isChecked()) ||
        (!fishing && m_standardButtons[1]->isChecked())) {
        return;  // a button of the standard that is not chosen changes nothing
    }
    const StructureView& view = structureView(type);
    // Everything is hidden first because a negative parameterFrame means the type has no
    // parameters to show. The hidden state of frame 0 is also what frictionMatClicked tests.
    for (QGroupBox* f : m_structure.frames) f->hide();
    if (view.parameterFrame >= 0) m_structure.frames[view.parameterFrame]->show();

    // The check box counts just for the type whose formula it switches. With the friction mat
    // checked, a FrictionMat type gets switchedPicture, while a type with another formulaSwitch
    // still gets filterPicture.
    const bool switched =
        (view.formulaSwitch == FormulaSwitch::FrictionMat &&
         m_structure.frictionMat->isChecked()) ||
        (view.formulaSwitch == FormulaSwitch::PierRetaining && m_pierRetaining->isChecked());
    const char* filter = switched ? view.switchedPicture : view.filterPicture;
    showPictureOf(kFilterPictures, filter ? filter : "");
    showPictureOf(kPPictures, view.reductionPicture ? view.reductionPicture : "");
    showPictureOf(kKhPictures, view.khPicture ? view.khPicture : "");

    m_periodFromGround->setVisible(view.naturalPeriods);
    // This looks at the type and the ground switch but not at m_calculateKh, so
    // designStandardClicked has to close the tab again afterwards when the coefficient is off.
    m_tabs->setTabEnabled(kPeriodTab, view.naturalPeriods && m_periodFromGround->isChecked());
    label(8)->setText(view.filterCharacteristic ? "周波数特性を勘案したフィルター"
                                                : "照査用震度の特性値");
    label(8)->setVisible(view.filterLabel);
    label(9)->setVisible(view.reductionLabel);
    label(10)->setVisible(view.khLabel);
    if (view.groundCaption) {
        // The grid's refusals call the table as its frame does.
        m_lowerGroundFrame->setTitle(view.groundCaption);
        m_gridTu->setTableName(view.groundCaption);
    }
    // Keep leaves the label and the box as the previously shown type set them.
    if (view.improvement != StructureView::Improvement::Keep) {
        const bool enabled = view.improvement == StructureView::Improvement::Enabled;
        label(24)->setEnabled(enabled);
        m_structure.caisson[4]->setEnabled(enabled);
    }
    // Disabling keeps the check mark, so it takes effect again when a PierRetaining type returns.
    // pierRetainingClicked uses this enabled state as its guard.
    m_pierRetaining->setEnabled(view.formulaSwitch == FormulaSwitch::PierRetaining);
}

void BasicConditionsPage::pierRetainingClicked() {
    // The box can change only while it is enabled (gravity quay wall); a value set while
    // another type is shown must not bring up the quay's formulas beside that type's.
    if (!m_pierRetaining->isEnabled()) return;
    const bool retaining = m_pierRetaining->isChecked();
    picture("Image7")->setVisible(!retaining);
    picture("Image12")->setVisible(retaining);
}

// isHidden reports an explicit hide, not whether the page is on screen, so the pictures also
// follow a value set before the page is first shown.
void BasicConditionsPage::frictionMatClicked() {
    // Likewise only while the breakwater's frame is shown.
    if (m_structure.frames[0]->isHidden()) return;
    const bool mat = m_structure.frictionMat->isChecked();
    picture("Image5")->setVisible(mat);
    picture("Image6")->setVisible(!mat);
}

void BasicConditionsPage::analysisMethodClicked(int index) {
    platform::WindowState& state = windowState();
    const bool flip = index == 2;
    state.setFlipMode(flip);
    for (int i : {2, 3, 29, 30}) frame(i)->setVisible(!flip);
    // Visibility and enabling are separate states of a tab. Hiding these two for index 2 keeps
    // their enabled flags, which apply again when another method is chosen.
    m_tabs->setTabVisible(kFilterTab, !flip);
    m_tabs->setTabVisible(kPeriodTab, !flip);
    if (!flip) {
        // Leaving the FLIP method derives the page and command states again from the check boxes,
        // since the branch below switched both commands off regardless of them.
        state.setLiquefactionPageEnabled(m_judgeLiquefaction->isChecked());
        state.setCommandAllowed(platform::WindowCommand::Calculation, true);
        if (m_calculateKh->isChecked())
            state.setCommandAllowed(platform::WindowCommand::FilterProcessing, true);
    } else {
        frame(1)->hide();
        state.setCommandAllowed(platform::WindowCommand::Calculation, false);
        state.setCommandAllowed(platform::WindowCommand::FilterProcessing, false);
    }
    // The figure depends on the method button, so it is redrawn on every change of method.
    drawSoilColumn();
    frame(28)->setVisible(m_methodButtons[2]->isChecked());
}

void BasicConditionsPage::outputPositionClicked(int index) {
    // The elevation and wave type are only greyed out for the surface position; their values stay.
    const bool atElevation = index == 1;
    m_outputElevation->setEnabled(atElevation);
    label(7)->setEnabled(atElevation);
    m_outputWaveTypeButtons[0]->setEnabled(atElevation);
    m_outputWaveTypeButtons[1]->setEnabled(atElevation);
    label(57)->setEnabled(atElevation);
}

void BasicConditionsPage::responseSpectrumClicked(int index) {
    if (index == 0) {
        for (NumberBox* box : m_structure.spectrumRange) box->setEnabled(true);
        m_spectrumDamping->setEnabled(true);
        for (QLabel* l : m_structure.spectrumLabels) l->setEnabled(true);
    }
    windowState().setSpectrumTabsEnabled(true);
}

void BasicConditionsPage::designStandardClicked() {
    const bool kh = m_calculateKh->isChecked();
    m_tabs->setTabEnabled(kFilterTab, kh);
    if (kh) m_tabs->setTabEnabled(kPeriodTab, m_periodFromGround->isChecked());
    const bool fishing = !m_standardButtons[0]->isChecked();
    frame(38)->setVisible(!fishing);
    frame(42)->setVisible(fishing);
    // Selecting a standard does not toggle any structure button, so the handler of the one already
    // checked in the newly shown group is run by hand to bring frames and pictures in line.
    for (const StructureView& view : structureViews()) {
        // The arbitrary quay, which is not offered, keeps the page as it is.
        if (isFishingType(view.type) != fishing || view.type == project::kArbitraryQuay) continue;
        if (m_structureButtons[view.type]->isChecked()) structureTypeClicked(view.type);
    }
    // This must follow the loop. With the coefficient off, a type with natural periods and the
    // ground switch on, structureTypeClicked has just enabled the tab, and this line closes it.
    if (!kh) m_tabs->setTabEnabled(kPeriodTab, false);
    // The filter processing has no FLIP-navigator form: it stays off for that method.
    windowState().setCommandAllowed(platform::WindowCommand::FilterProcessing,
                                    kh && !m_methodButtons[2]->isChecked());
}

void BasicConditionsPage::switchClicked(int index) {
    platform::WindowState& state = windowState();
    const bool liquefaction = m_judgeLiquefaction->isChecked();
    const bool kh = m_calculateKh->isChecked();
    const bool fromGround = m_periodFromGround->isChecked();
    switch (index) {
        case 0:
            state.setLiquefactionPageEnabled(liquefaction);
            break;
        case 1:
            m_tabs->setTabEnabled(kFilterTab, kh);
            m_tabs->setTabEnabled(kPeriodTab, kh && m_periodFromGround->isChecked());
            state.setCommandAllowed(platform::WindowCommand::FilterProcessing,
                                    kh && !m_methodButtons[2]->isChecked());
            frame(29)->setEnabled(kh);
            m_standardButtons[0]->setEnabled(kh);
            m_standardButtons[1]->setEnabled(kh);
            break;
        case 2:
            m_tabs->setTabEnabled(kPeriodTab, m_periodFromGround->isChecked());
            // Periods come either from the ground tables or from the boxes, so turning the switch
            // on opens the tab and passes false for the boxes.
            showPeriodBoxes(m_structure, !fromGround);
            break;
        default:
            break;
    }
    // This part runs for every index because the print button depends on two switches: with the
    // liquefaction judgement off it is disabled even if the correction is still checked.
    m_waveformCorrection->setEnabled(liquefaction);
    m_liquefactionChartPrint->setEnabled(kChartPrintSettingsAvailable && liquefaction &&
                                         m_waveformCorrection->isChecked());
    // The judgement switch is left out here, since its frame is hidden while the FLIP method is
    // chosen.
    m_flipChartPrint->setEnabled(kChartPrintSettingsAvailable &&
                                 m_flipWaveformCorrection->isChecked());
}

void BasicConditionsPage::editRounding() {
    project::ProjectData* d = data();
    if (!d) return;
    RoundingDialog dialog(*d, services().programDir, services().prompter, window());
    // A cancelled dialog leaves both labels alone. An empty caption for the rule also keeps the
    // old text, so the label never shrinks to a bare colon.
    if (dialog.exec() == QDialog::Accepted) {
        m_roundingDigits->setText(RoundingDialog::digitsLabelText(d->options.roundingDigits));
        const QString rule = RoundingDialog::ruleCaption(d->options.roundingRule);
        if (!rule.isEmpty()) m_roundingRule->setText("：" + rule);
    }
}

void BasicConditionsPage::editChartPrintSettings() {
    project::ProjectData* d = data();
    if (!d || !services().settings) return;
    LiquefactionChartDialog dialog(*d, *services().settings, window());
    dialog.exec();
}

void BasicConditionsPage::drawSoilColumn() {
    project::ProjectData* d = data();
    if (!d) return;
    // The method is read from the button, so callers need not pass it.
    if (m_methodButtons[2]->isChecked()) {
        graphs::drawFlipSoilColumn(*m_column, *d);
    } else {
        graphs::drawSoilColumn(*m_column, *d);
    }
}

}  // namespace input
