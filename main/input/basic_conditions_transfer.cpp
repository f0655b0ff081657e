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
#include "main/input/number_box.h"
#include "main/input/page_widgets.h"
#include "main/input/rounding_dialog.h"
#include "main/platform/edit_grid.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/project/model.h"

namespace input {

namespace {

constexpr double kMinImprovementFactor = 0.001;

std::int16_t to16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

void setSwitch(QCheckBox* box, bool on) { box->setChecked(on); }

}  // namespace

void BasicConditionsPage::showData(project::ProjectData& d) {
    m_data = &d;
    // The page always works on the one-dimensional set's tables.
    d.switches.flipSw = false;
    const auto& o = d.options;
    const auto& c = d.working.conditions;

    m_smacFilter->setChecked(d.options.applySmacFilter);
    m_tabs->setTabEnabled(1, o.calculateKh);
    if (o.calculateKh) m_tabs->setTabEnabled(2, periodTabAllowed());

    m_jobName->setText(QString::fromStdString(o.jobName));
    m_outputElevation->setNumber(o.outputElevation);
    m_spectrumPeriodBoxes[0]->setNumber(o.periodDivisions);
    m_spectrumPeriodBoxes[1]->setNumber(o.periodMin);
    m_spectrumPeriodBoxes[2]->setNumber(o.periodMax);
    // The damping box is hidden; it always offers the standard 0.05.
    m_spectrumDamping->setNumber(0.05);
    m_roundingDigits->setText(RoundingDialog::digitsLabelText(o.roundingDigits));

    if (o.analysisMethod >= 0 && o.analysisMethod <= 2)
        m_methodButtons[o.analysisMethod]->setChecked(true);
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

    const QString rule = RoundingDialog::ruleCaption(o.roundingRule);
    if (!rule.isEmpty()) m_roundingRule->setText("：" + rule);
    windowState().setCommandAllowed(platform::WindowCommand::FilterProcessing,
                                    o.analysisMethod != 2 && kh);

    m_breakwaterBoxes[0]->setNumber(c.targetResidual);
    m_frictionMat->setChecked(c.frictionMat != 0);
    const auto& sp = c.structParams;
    for (int p = 0; p < 5; ++p) m_caissonBoxes[p]->setNumber(sp[p][1]);
    for (int p = 0; p < 5; ++p) m_sheetPileBoxes[p]->setNumber(sp[p][0]);
    m_pierBoxes[0]->setNumber(c.pierPeriod);
    m_pierBoxes[1]->setNumber(c.pierDamping);
    for (int p = 0; p < 5; ++p) m_cantileverCBoxes[p]->setNumber(sp[p][3]);
    m_cantileverCBoxes[5]->setNumber(c.lateralK25);
    for (int p = 0; p < 5; ++p) m_cantileverSBoxes[p]->setNumber(sp[p][4]);
    m_cantileverSBoxes[5]->setNumber(c.lateralK35);
    m_pierRetaining->setChecked(c.pierRetaining);

    if (c.structureType >= 0 && c.structureType <= 9) {
        m_structureButtons[c.structureType]->setChecked(true);
    }
    if (c.fishingStructure == 0 || c.fishingStructure == 1) {
        m_structureButtons[project::fishingStructureType(c.fishingStructure)]->setChecked(true);
    }
    if (o.designStandard == 0 || o.designStandard == 1)
        m_standardButtons[o.designStandard]->setChecked(true);

    showPeriodGrid(m_gridTu, d.working, false);
    showPeriodLabels(true, analysis::groundPeriod(d, 0));
    showPeriodGrid(m_gridTb, d.working, true);
    showPeriodLabels(false, analysis::groundPeriod(d, 1));

    m_periodFromGround->setChecked(c.periodFromGround);
    graphs::drawVsLegend(*m_legend);
    drawSoilColumn();
    frame(28)->setVisible(m_methodButtons[2]->isChecked());
}

void BasicConditionsPage::storeData(project::ProjectData& d) {
    m_data = &d;
    auto& o = d.options;
    auto& c = d.working.conditions;
    o.jobName = m_jobName->text().toStdString();
    o.outputElevation = m_outputElevation->number();
    o.periodDivisions = to16(leadingCount(m_spectrumPeriodBoxes[0]->text()));
    o.periodMin = m_spectrumPeriodBoxes[1]->number();
    o.periodMax = m_spectrumPeriodBoxes[2]->number();
    o.spectrumDamping = m_spectrumDamping->number();
    o.roundingDigits = to16(std::clamp<int>(o.roundingDigits, 1, 3));

    for (int i = 0; i < 3; ++i) {
        if (m_methodButtons[i]->isChecked()) o.analysisMethod = to16(i);
    }
    o.computeResponseSpectrum = m_spectrumButtons[0]->isChecked();
    o.judgeLiquefaction = m_judgeLiquefaction->isChecked();
    o.calculateKh = m_calculateKh->isChecked();
    o.waveformCorrection = m_waveformCorrection->isChecked();
    o.flipWaveformCorrection = m_flipWaveformCorrection->isChecked();
    o.outputAtElevation = !m_outputPositionButtons[0]->isChecked();
    o.outputWave2E = !m_outputWaveTypeButtons[0]->isChecked();
    o.designStandard = m_standardButtons[0]->isChecked() ? 0 : 1;
    o.applySmacFilter = m_smacFilter->isChecked();

    c.targetResidual = m_breakwaterBoxes[0]->number();
    c.frictionMat = m_frictionMat->isChecked() ? 1 : 0;
    auto& sp = c.structParams;
    for (int p = 0; p < 5; ++p) sp[p][1] = m_caissonBoxes[p]->number();
    checkImprovementFactor(1, m_caissonBoxes[4], d);
    c.pierRetaining = m_pierRetaining->isChecked();
    for (int p = 0; p < 5; ++p) sp[p][0] = m_sheetPileBoxes[p]->number();
    checkImprovementFactor(0, m_sheetPileBoxes[4], d);
    c.pierPeriod = m_pierBoxes[0]->number();
    c.pierDamping = m_pierBoxes[1]->number();
    for (int p = 0; p < 5; ++p) sp[p][3] = m_cantileverCBoxes[p]->number();
    checkImprovementFactor(3, m_cantileverCBoxes[4], d);
    c.lateralK25 = m_cantileverCBoxes[5]->number();
    for (int p = 0; p < 5; ++p) sp[p][4] = m_cantileverSBoxes[p]->number();
    checkImprovementFactor(4, m_cantileverSBoxes[4], d);
    c.lateralK35 = m_cantileverSBoxes[5]->number();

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

    readPeriodGrid(m_gridTb, d.working, true);
    showPeriodLabels(true, analysis::groundPeriod(d, 0));
    readPeriodGrid(m_gridTu, d.working, false);
    showPeriodLabels(false, analysis::groundPeriod(d, 1));
}

void BasicConditionsPage::checkImprovementFactor(int slot, NumberBox* box,
                                                 project::ProjectData& d) {
    double& factor = d.working.conditions.structParams[project::kParamAs][slot];
    if (factor >= kMinImprovementFactor) return;
    if (services().prompter) {
        services().prompter->warning("Sorvenda",
                                     "地盤改良による低減係数(as)は0.001以上の値です。\r\n"
                                     "低減しない場合はas=1.000とします。\r\n"
                                     "入力値0.000を1.000に変更しました。");
    }
    factor = 1.0;
    box->setText("1.000");
}

void BasicConditionsPage::showPeriodGrid(platform::EditGrid* grid, const project::DataSet& set,
                                         bool tb) {
    const auto& table = tb ? set.tbLayers : set.tuLayers;
    const int count = std::clamp<int>(tb ? set.counts.tbLayerCount : set.counts.tuLayerCount, 0,
                                      project::kTableRows);
    grid->setRedraw(false);
    grid->clearCells();
    // A table longer than the grid's 100 rows gets the rows it needs rather than losing some.
    grid->setRows(std::max(101, count + 1));
    grid->setCellText(0, 0, "No.");
    grid->setCellText(1, 0, "層厚(m)");
    grid->setCellText(2, 0, "せん断波速度(m/sec)");
    for (int i = 0; i < count; ++i) {
        grid->setRowText(i + 1, QString::number(i + 1) + "\t" +
                                    formatNumber(table[i].thickness, "##0.000") + "\t" +
                                    formatNumber(table[i].vs, "##0.000"));
    }
    grid->setRedraw(true);
}

void BasicConditionsPage::readPeriodGrid(platform::EditGrid* grid, project::DataSet& set, bool tb) {
    grid->commitEdit();
    std::vector<std::pair<std::string, std::string>> cells;
    for (int r = grid->firstDataRow(); r <= grid->lastFilledRow(); ++r) {
        cells.emplace_back(grid->cellText(1, r).toStdString(), grid->cellText(2, r).toStdString());
    }
    auto& table = tb ? set.tbLayers : set.tuLayers;
    const auto count = to16(analysis::readPeriodRows(cells, table));
    (tb ? set.counts.tbLayerCount : set.counts.tuLayerCount) = count;
}

void BasicConditionsPage::showPeriodLabels(bool tb, double period) {
    const QString text =
        QString::fromStdString(analysis::periodLabelText(tb ? "Tb" : "Tu", period));
    static constexpr int kTb[] = {17, 27, 91, 98};
    static constexpr int kTu[] = {18, 26, 92, 99};
    for (int index : tb ? kTb : kTu) label(index)->setText(text);
}

void BasicConditionsPage::periodGridLeft(int table) {
    project::ProjectData* d = data();
    if (!d) return;
    const bool tb = table == 0;
    readPeriodGrid(tb ? m_gridTb : m_gridTu, d->working, tb);
    showPeriodLabels(tb, analysis::groundPeriod(*d, tb ? 0 : 1));
}

void BasicConditionsPage::fillPeriodTable(int index) {
    project::ProjectData* d = data();
    if (!d) return;
    if (services().prompter) {
        const auto answer = services().prompter->ask(
            {"初期化確認", "固有周期算出用の地盤条件を初期化します", platform::Icon::Information,
             platform::Buttons::OkCancel, platform::Answer::Cancel});
        if (answer != platform::Answer::Ok) return;
    }
    storeData(*d);
    const bool tb = index == 1;
    auto& set = d->working;
    const auto count =
        to16(analysis::fillPeriodRowsFromLayers(set, tb ? set.tbLayers : set.tuLayers));
    (tb ? set.counts.tbLayerCount : set.counts.tuLayerCount) = count;
    showPeriodLabels(tb, analysis::groundPeriod(*d, tb ? 0 : 1));
    set.conditions.periodFromGround = true;
    showData(*d);
}

void BasicConditionsPage::chooseOutputFolder() {
    if (!services().dialogs) return;
    const QString folder =
        services().dialogs->chooseFolder("加速度波形の出力ﾌｫﾙﾀﾞ", m_waveFolder->text());
    if (!folder.isEmpty()) m_waveFolder->setText(folder);
}

}  // namespace input
