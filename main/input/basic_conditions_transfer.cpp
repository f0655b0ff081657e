// Moving the basic conditions between the page and the project, and the natural-period tables.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>

#include "main/analysis/ground_period.h"
#include "main/analysis/period_tables.h"
#include "main/graphs/soil_column_figure.h"
#include "main/input/basic_conditions_page.h"
#include "main/input/rounding_dialog.h"
#include "main/platform/edit_grid.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/project/model.h"
#include "main/widgets/number_box.h"
#include "main/widgets/page_widgets.h"
#include "main/widgets/period_grid.h"

namespace input {

using widgets::kImprovementFactorMessage;
using widgets::readPeriodGrid;
using widgets::showPeriodGrid;
using widgets::showPeriodLabels;
using widgets::showStructureValues;
using widgets::storeStructureValues;

namespace {

// Limits the value before the cast, so a number too large for 16 bits ends at the nearest limit
// instead of wrapping: 40000 becomes 32767.
std::int16_t to16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

void setSwitch(QCheckBox* box, bool on) { box->setChecked(on); }

}  // namespace

// Fills the widgets from the project, then derives what is enabled or visible by reading the
// widgets back. The page keeps a pointer to d, not a copy, so the project must outlive the page's
// use of it.
void BasicConditionsPage::showData(project::ProjectData& d) {
    m_data = &d;
    // The page always works on the one-dimensional set's tables.
    d.switches.flipSw = false;
    const auto& o = d.options;
    const auto& c = d.working.conditions;

    m_smacFilter->setChecked(d.options.applySmacFilter);
    m_tabs->setTabEnabled(1, o.calculateKh);
    if (o.calculateKh) m_tabs->setTabEnabled(2, m_periodFromGround->isChecked());

    m_jobName->setText(QString::fromStdString(o.jobName));
    m_outputElevation->setNumber(o.outputElevation);
    m_structure.spectrumRange[0]->setNumber(o.periodDivisions);
    m_structure.spectrumRange[1]->setNumber(o.periodMin);
    m_structure.spectrumRange[2]->setNumber(o.periodMax);
    // The damping box is hidden; it always offers the standard 0.05.
    m_spectrumDamping->setNumber(0.05);
    m_roundingDigits->setText(RoundingDialog::digitsLabelText(o.roundingDigits));

    // The range test guards the index into the three buttons. A method outside 0 to 2 leaves the
    // present choice as it is.
    if (o.analysisMethod >= 0 && o.analysisMethod <= 2)
        m_methodButtons[o.analysisMethod]->setChecked(true);
    // The button order differs between the pairs: for the spectrum, button 0 means on, while for
    // the output position and wave type, button 1 stands for true. storeData relies on the same
    // order.
    m_spectrumButtons[o.computeResponseSpectrum ? 0 : 1]->setChecked(true);
    setSwitch(m_judgeLiquefaction, o.judgeLiquefaction);
    setSwitch(m_calculateKh, o.calculateKh);
    m_outputPositionButtons[o.outputAtElevation ? 1 : 0]->setChecked(true);
    m_outputWaveTypeButtons[o.outputWave2E ? 1 : 0]->setChecked(true);
    setSwitch(m_waveformCorrection, o.waveformCorrection);
    setSwitch(m_flipWaveformCorrection, o.flipWaveformCorrection);

    const bool liquefaction = m_judgeLiquefaction->isChecked();
    m_waveformCorrection->setEnabled(liquefaction);
    m_liquefactionChartPrint->setEnabled(kChartPrintSettingsAvailable && liquefaction);
    windowState().setLiquefactionPageEnabled(liquefaction);
    const bool kh = m_calculateKh->isChecked();
    frame(29)->setEnabled(kh);
    m_standardButtons[0]->setEnabled(kh);
    m_standardButtons[1]->setEnabled(kh);

    // A rule without a caption leaves the label's earlier text in place.
    const QString rule = RoundingDialog::ruleCaption(o.roundingRule);
    if (!rule.isEmpty()) m_roundingRule->setText("：" + rule);
    // Method 2 blocks the filter command even with the Kh calculation on; methods 0 and 1 allow it
    // only when that box is checked.
    windowState().setCommandAllowed(platform::WindowCommand::FilterProcessing,
                                    o.analysisMethod != 2 && kh);

    showStructureValues(m_structure, c);
    m_pierRetaining->setChecked(c.pierRetaining);

    if (c.structureType >= 0 && c.structureType <= 9) {
        m_structureButtons[c.structureType]->setChecked(true);
    }
    // The fishing-port types are stored as a code of 0 or 1 in their own field, so the code is
    // first turned into the structure type that indexes the button array. Other codes check no
    // fishing button.
    if (c.fishingStructure == 0 || c.fishingStructure == 1) {
        m_structureButtons[project::fishingStructureType(c.fishingStructure)]->setChecked(true);
    }
    if (o.designStandard == 0 || o.designStandard == 1)
        m_standardButtons[o.designStandard]->setChecked(true);

    // The periods are computed from the project's layers, not from the grid cells. In
    // groundPeriod, 0 selects Tb and 1 selects Tu.
    showPeriodGrid(m_gridTu, d.working.tuLayers, d.working.counts.tuLayerCount);
    showPeriodLabels(true, analysis::groundPeriod(d, 0));
    showPeriodGrid(m_gridTb, d.working.tbLayers, d.working.counts.tbLayerCount);
    showPeriodLabels(false, analysis::groundPeriod(d, 1));

    m_periodFromGround->setChecked(c.periodFromGround);
    graphs::drawVsLegend(*m_legend);
    drawSoilColumn();
    frame(28)->setVisible(m_methodButtons[2]->isChecked());
}

// Reads the page back into the project, overwriting the options and the working conditions in
// place. Where no button of a group is checked, the result depends on the field: some keep their
// old value, others fall to the second choice.
void BasicConditionsPage::storeData(project::ProjectData& d) {
    m_data = &d;
    auto& o = d.options;
    auto& c = d.working.conditions;
    o.jobName = m_jobName->text().toStdString();
    o.outputElevation = m_outputElevation->number();
    o.periodDivisions = to16(widgets::wholeCount(m_structure.spectrumRange[0]->number()));
    o.periodMin = m_structure.spectrumRange[1]->number();
    o.periodMax = m_structure.spectrumRange[2]->number();
    o.spectrumDamping = m_spectrumDamping->number();
    // The digits appear on the page only as label text, so the stored value is not read from a
    // widget but just brought into 1 to 3: 0 becomes 1 and 5 becomes 3.
    o.roundingDigits = to16(std::clamp<int>(o.roundingDigits, 1, 3));

    for (int i = 0; i < 3; ++i) {
        if (m_methodButtons[i]->isChecked()) o.analysisMethod = to16(i);
    }
    o.computeResponseSpectrum = m_spectrumButtons[0]->isChecked();
    o.judgeLiquefaction = m_judgeLiquefaction->isChecked();
    o.calculateKh = m_calculateKh->isChecked();
    o.waveformCorrection = m_waveformCorrection->isChecked();
    o.flipWaveformCorrection = m_flipWaveformCorrection->isChecked();
    // Only button 0 is tested here, so anything but a checked button 0 counts as the second
    // choice. The wave type and the design standard work alike.
    o.outputAtElevation = !m_outputPositionButtons[0]->isChecked();
    o.outputWave2E = !m_outputWaveTypeButtons[0]->isChecked();
    o.designStandard = m_standardButtons[0]->isChecked() ? 0 : 1;
    o.applySmacFilter = m_smacFilter->isChecked();

    // The warning is passed in as a callback, which keeps the prompter out of the shared structure
    // code. Without a prompter the callback does nothing.
    storeStructureValues(m_structure, c, [this] {
        if (services().prompter)
            services().prompter->warning(platform::kProductTitle, kImprovementFactorMessage);
    });
    c.pierRetaining = m_pierRetaining->isChecked();

    // The type doubles as the button index, so the constants from the first to the last type must
    // stay consecutive and match the array. The first checked button ends the search.
    for (int type = project::kGravityBreakwater; type <= project::kDoubleSheetPile; ++type) {
        if (m_structureButtons[type]->isChecked()) {
            c.structureType = to16(type);
            break;
        }
    }
    for (auto type : {project::kFishingGeneralStructure, project::kFishingGravityQuayWall}) {
        if (m_structureButtons[type]->isChecked())
            c.fishingStructure = to16(project::fishingStructureCode(type));
    }
    c.periodFromGround = m_periodFromGround->isChecked();

    // Rows and count must be in the project before groundPeriod runs, or the label would show the
    // period of the old table.
    d.working.counts.tbLayerCount = to16(readPeriodGrid(m_gridTb, d.working.tbLayers));
    showPeriodLabels(true, analysis::groundPeriod(d, 0));
    d.working.counts.tuLayerCount = to16(readPeriodGrid(m_gridTu, d.working.tuLayers));
    showPeriodLabels(false, analysis::groundPeriod(d, 1));
}

// The qualified name is needed: inside the class, this member hides the widgets function of the
// same name.
void BasicConditionsPage::showPeriodLabels(bool tb, double period) {
    widgets::showPeriodLabels(m_structure, tb, period);
}

// Stores just the table that was left and refreshes its period label. Here 0 means Tb, whereas
// fillPeriodTable uses 1 for Tb.
void BasicConditionsPage::periodGridLeft(int table) {
    project::ProjectData* d = data();
    if (!d) return;
    const bool tb = table == 0;
    auto& set = d->working;
    (tb ? set.counts.tbLayerCount : set.counts.tuLayerCount) =
        to16(readPeriodGrid(tb ? m_gridTb : m_gridTu, tb ? set.tbLayers : set.tuLayers));
    showPeriodLabels(tb, analysis::groundPeriod(*d, tb ? 0 : 1));
}

// Replaces one table with rows made from the soil layers, after confirmation. Any answer but OK
// changes nothing; without a prompter the fill goes ahead unasked.
void BasicConditionsPage::fillPeriodTable(int index) {
    project::ProjectData* d = data();
    if (!d) return;
    if (services().prompter) {
        const auto answer = services().prompter->ask(
            {"初期化確認", "固有周期算出用の地盤条件を初期化します", platform::Icon::Information,
             platform::Buttons::OkCancel, platform::Answer::Cancel});
        if (answer != platform::Answer::Ok) return;
    }
    // Saves the page's unsaved entries first, because the showData call at the end would overwrite
    // them with the project's values.
    storeData(*d);
    const bool tb = index == 1;
    auto& set = d->working;
    const auto count =
        to16(analysis::fillPeriodRowsFromLayers(set, tb ? set.tbLayers : set.tuLayers));
    (tb ? set.counts.tbLayerCount : set.counts.tuLayerCount) = count;
    showPeriodLabels(tb, analysis::groundPeriod(*d, tb ? 0 : 1));
    // Set after storeData, which would replace it with the state of the check box, and before
    // showData, which then checks the box.
    set.conditions.periodFromGround = true;
    showData(*d);
}

void BasicConditionsPage::chooseOutputFolder() {
    if (!services().dialogs) return;
    const QString folder =
        services().dialogs->chooseFolder("フォルダを選択してください", m_waveFolder->text());
    // An empty result keeps the present folder. The choice goes only into the text box, not into
    // the project.
    if (!folder.isEmpty()) m_waveFolder->setText(folder);
}

}  // namespace input
