// Moving the ground model between the page and the project; the user-curve commands.
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>

#include "main/graphs/soil_column_figure.h"
#include "main/input/curve_file.h"
#include "main/input/ground_page.h"
#include "main/platform/edit_grid.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/project/model.h"
#include "main/widgets/number_box.h"
#include "main/widgets/page_widgets.h"

namespace input {

using widgets::formatNumber;

namespace {

// The position in this list is the grid column, so showData's loop over columns 0 to 10 and
// storeData's cell(1) to cell(10) depend on this order. A column added or moved here must be moved
// in layerRowText and storeData too.
const char* const kLayerHeaders[] = {"No.",
                                     "層上限標高(m)",
                                     "空中重量 湿潤・飽和(kN/m3)",
                                     "水中重量(kN/m3)",
                                     "せん断波速度(m/sec)",
                                     "材料特性",
                                     "散乱減衰",
                                     "ﾚｰﾚｰ減衰 α",
                                     "ﾚｰﾚｰ減衰 β",
                                     "静止土圧係数",
                                     "層分割厚 (m)"};
const char* const kCurveHeaders[] = {"No.", "せん断ひずみ", "せん断剛性比", "減衰定数"};
// One prefix for each of the ten curves, numbered by the curve's index plus 3: curve 0 reads "3：".
// innerTabChanged cuts the prefix off again by its length, so a legend must be built with exactly
// these texts, the leading space of " 8：" and " 9：" included.
const char* const kLegendPrefixes[] = {"3：",  "4：",  "5：",  "6：",  "7：",
                                       " 8：", " 9：", "10：", "11：", "12："};
const char* const kUnitWeightHint =
    "空中重量：地下水位より上は湿潤重量、以下は飽和重量を入力します";
const char* const kK0Hint =
    "静止土圧係数：入力を省略（0.000）した場合は内部で（0.5）として扱います";
const char* const kCurveFileMessage = "オリジナルの材料特性ﾌｧｲﾙ(.csv)に書き込み出来ません。";
const char* const kCurveFilter = "材料特性ﾃﾞｰﾀ (*.csv)|*.csv";

std::int16_t count16(double value) { return static_cast<std::int16_t>(widgets::wholeCount(value)); }

// Builds one table row as tab-separated cells in the order of kLayerHeaders; the 0-based i is
// shown as i + 1. A store reads these texts back, so decimals beyond the pattern do not survive
// it: a velocity of 150.1234 becomes 150.123.
QString layerRowText(int i, const project::LayerRecord& l) {
    const QStringList cells = {QString::number(i + 1),
                               formatNumber(l.topElevation, "##0.000"),
                               formatNumber(l.unitWeight, "##0.000"),
                               formatNumber(l.submergedUnitWeight, "##0.000"),
                               formatNumber(l.vs, "##0.000"),
                               QString::number(l.materialNo),
                               QString::number(l.dampingNo),
                               formatNumber(l.rayleighAlpha, "0.000"),
                               formatNumber(l.rayleighBeta, "0.00000"),
                               formatNumber(l.k0, "0.000"),
                               formatNumber(l.sublayerThickness, "0.000")};
    return cells.join('\t');
}

}  // namespace

// Until showData or storeData has named a project, the one of the services stands in. Either may
// be absent, so callers test the result for null.
project::ProjectData* GroundPage::data() { return m_data ? m_data : services().data; }

// Only the codes -2 and -3 have a damping box; any other material gives 0. The value comes
// straight from the box, so an edit counts before the page is stored.
double GroundPage::linearDamping(int materialNo) const {
    if (materialNo == -2) return m_txtGm1[14]->number();
    if (materialNo == -3) return m_txtGm1[15]->number();
    return 0.0;
}

// Falls back to curve 0 when no button is checked, so the result is a valid index into the ten
// curves in either case.
int GroundPage::selectedCurve() const {
    for (int k = 0; k < 10; ++k) {
        if (m_optGh[k]->isChecked()) return k;
    }
    return 0;
}

// Keeps a pointer to d for the later curve commands, so d must outlive the page's use of it. The
// order matters at the end: the warning text is taken only after the table holds the new model,
// because groundWarning reads the cells as well as the data.
void GroundPage::showData(project::ProjectData& d) {
    m_data = &d;
    const auto& set = d.working;
    // A count read from a file may be negative or too large; the clamp keeps the loop over
    // set.layers within kTableRows.
    const int count = std::clamp<int>(set.counts.layerCount, 0, project::kTableRows);

    m_layers->setRedraw(false);
    m_layers->clearCells();
    // 100 layer rows; a model that holds more gets the rows it needs instead of losing one.
    m_layers->setRows(std::max(101, count + 1));
    m_layers->setColumns(11);
    m_layers->setFixedRows(1);
    m_layers->setFixedColumns(1);
    m_layers->setColumnWidthTwips(0, 500);
    for (int c = 1; c <= 10; ++c) m_layers->setColumnWidthTwips(c, 1150);
    for (int c = 0; c <= 10; ++c) m_layers->setCellText(c, 0, kLayerHeaders[c]);
    // No entry pattern on the columns: the store rounds the numbers itself (halves to even),
    // and a pattern applied on entry would cut digits the user typed.
    m_layers->setFixedAlignment(0, platform::GridAlign::CenterCenter);
    m_layers->setColumnAlignment(0, platform::GridAlign::CenterCenter);
    m_layers->setRowHeightTwips(0, 780);
    for (int i = 0; i < count; ++i) m_layers->setRowText(i + 1, layerRowText(i, set.layers[i]));
    // Column 6 shows only with analysis method 1. It is hidden by width, after the loop above has
    // widened it, and its cells stay filled, so storeData still reads the hidden damping numbers
    // back unchanged.
    m_layers->setColumnWidthTwips(6, d.options.analysisMethod == 1 ? 1150 : 0);
    m_layers->setRedraw(true);

    m_txtGm1[3]->setText(formatNumber(d.options.elasticLimitFrequency, "##0.000"));
    m_txtGm1[2]->setText(formatNumber(set.site.baseDamping, "##0.000"));
    m_txtGm1[0]->setText(formatNumber(set.site.groundWaterElevation, "##0.000"));
    m_txtGm1[1]->setText(formatNumber(set.site.surcharge, "##0.000"));
    for (int k = 0; k < 10; ++k) {
        const QString name = QString::fromStdString(d.materialCurves[k].name);
        m_curveLegend[k]->setText(kLegendPrefixes[k] + name);
        m_txtGm1[4 + k]->setText(name);
    }
    // Curve 1 is shown whether or not it was the chosen one.
    if (m_optGh[0]->isChecked()) {
        // Qt signals a toggle only when the state changes, so a button that is already checked
        // needs the curve shown by a direct call.
        showCurve(0);
    } else {
        m_optGh[0]->setChecked(true);
    }
    const bool frequency = d.options.analysisMethod != 0;
    m_txtGm1[3]->setEnabled(frequency);
    m_frequencyLabel->setEnabled(frequency);
    // A model read from a file was not changed by the user: its faults are only named once a
    // change is stored. The table shows the model's texts, which a store reads again.
    m_lastGroundWarning = groundWarning(d, true);
}

// Takes the whole page into d: open cell edits first, then layers, site values and curve names,
// and the warning last. Without the commits a cell still open for editing would be read with its
// former content.
void GroundPage::storeData(project::ProjectData& d) {
    m_data = &d;
    auto& set = d.working;
    // A curve cell still being edited reaches its curve as every finished edit does.
    m_curveTable->commitEdit();
    m_layers->commitEdit();
    // The last filled row sets the count, not the number of filled rows. With rows 1 and 3 filled
    // and row 2 blank, three layers are stored and the middle one holds zeros, which
    // warnAboutGround then names.
    const int last = std::min(m_layers->lastFilledRow(), project::kTableRows);
    int i = 0;
    for (int r = m_layers->firstDataRow(); r <= last; ++r, ++i) {
        auto& l = set.layers[i];
        const auto cell = [&](int c) { return m_layers->cellNumber(c, r); };
        l.topElevation = cell(1);
        l.unitWeight = cell(2);
        l.submergedUnitWeight = cell(3);
        l.vs = cell(4);
        l.materialNo = count16(cell(5));
        l.dampingNo = count16(cell(6));
        l.rayleighAlpha = cell(7);
        l.rayleighBeta = cell(8);
        l.k0 = cell(9);
        l.sublayerThickness = cell(10);
    }
    // The lower bound keeps the count at 0 for an empty table. Records beyond the count are not
    // cleared.
    set.counts.layerCount = static_cast<std::int16_t>(std::max(last, 0));
    d.options.elasticLimitFrequency = m_txtGm1[3]->number();
    set.site.baseDamping = m_txtGm1[2]->number();
    set.site.groundWaterElevation = m_txtGm1[0]->number();
    set.site.surcharge = m_txtGm1[1]->number();
    for (int k = 0; k < 10; ++k) d.materialCurves[k].name = m_txtGm1[4 + k]->text().toStdString();

    // Must come after the assignments above, since the check compares the stored layers with the
    // cells they came from.
    warnAboutGround(d);
}

// The lists of material and damping numbers appear only while the cursor stands in the column they
// explain; column 9 swaps the unit weight hint for the one on K0.
void GroundPage::layerColumnChanged(int column) {
    m_materialList->setVisible(column == 5);
    m_dampingList->setVisible(column == 6);
    m_hint->setText(column == 9 ? kK0Hint : kUnitWeightHint);
}

// Legends and name boxes hold the same ten names on different tabs, and a switch copies them
// towards the tab being opened. Towards tab 0 the prefix is put in front; the other way it is cut
// off by characters, not bytes: " 8：砂" loses three and leaves "砂".
void GroundPage::innerTabChanged(int tab) {
    if (tab == 0) {
        for (int k = 0; k < 10; ++k) {
            m_curveLegend[k]->setText(kLegendPrefixes[k] + m_txtGm1[4 + k]->text());
        }
    } else {
        for (int k = 0; k < 10; ++k) {
            m_txtGm1[4 + k]->setText(
                m_curveLegend[k]->text().mid(QString(kLegendPrefixes[k]).size()));
        }
    }
}

// Leaves the table with redraw switched off so that the rows can be filled without flicker. The
// caller has to switch it on again, as fillCurveTable does at its end.
void GroundPage::setUpCurveTable(int rows) {
    m_curveTable->setRedraw(false);
    m_curveTable->clearCells();
    m_curveTable->setRows(rows);
    m_curveTable->setColumns(4);
    m_curveTable->setFixedRows(1);
    m_curveTable->setFixedColumns(1);
    m_curveTable->setColumnWidthTwips(0, 500);
    for (int c = 1; c <= 3; ++c) m_curveTable->setColumnWidthTwips(c, 1350);
    for (int c = 0; c <= 3; ++c) m_curveTable->setCellText(c, 0, kCurveHeaders[c]);
    m_curveTable->setFixedAlignment(0, platform::GridAlign::CenterCenter);
    m_curveTable->setColumnAlignment(0, platform::GridAlign::CenterCenter);
    m_curveTable->setRowHeightTwips(0, 500);
    // The four columns take 500 + 3 * 1350 = 4550 twips, and 24 pixels are added so that they fit
    // side by side.
    m_curveTable->setMinimumWidth(platform::twipsToPixels(500 + 3 * 1350) + 24);
}

void GroundPage::fillCurveTable(const project::MaterialCurveRecord& curve) {
    const int count = std::clamp<int>(curve.pointCount, 0, project::kCurvePoints);
    // 100 point rows; a curve of 101 points (from a file) keeps its last point visible.
    setUpCurveTable(std::max(101, count + 1));
    for (int p = 0; p < count; ++p) {
        m_curveTable->setRowText(p + 1, QString::number(p + 1) + "\t" +
                                            formatNumber(curve.strain[p], "##0.000000") + "\t" +
                                            formatNumber(curve.gRatio[p], "##0.000") + "\t" +
                                            formatNumber(curve.damping[p], "##0.000"));
    }
    m_curveTable->setRedraw(true);
}

// Draws from the project's curve, not from the table, so an edit has to be stored before this is
// called.
void GroundPage::redrawCurve() {
    project::ProjectData* d = data();
    if (!d) return;
    graphs::drawStrainFigure({m_plot, m_gLabels, m_hLabels, m_strainLabels},
                             d->materialCurves[selectedCurve()]);
}

// The table shows the curve of the given index but the figure shows the selected one, so the
// button of that index must be checked before the call.
void GroundPage::showCurve(int index) {
    project::ProjectData* d = data();
    if (!d) return;
    fillCurveTable(d->materialCurves[index]);
    redrawCurve();
}

void GroundPage::curveCellEdited(int column, int row) {
    project::ProjectData* d = data();
    // Row 0 is the header and point p sits in row p + 1; a row outside 1 to kCurvePoints has no
    // place in the curve's arrays.
    if (!d || row < 1 || row > project::kCurvePoints) return;
    auto& curve = d->materialCurves[selectedCurve()];
    // The table refuses a text that is no number where it is typed.
    const double value = m_curveTable->cellNumber(column, row);
    if (column == 1) curve.strain[row - 1] = value;
    if (column == 2) curve.gRatio[row - 1] = value;
    if (column == 3) curve.damping[row - 1] = value;
    // The count follows the last filled row, so clearing the cells of the last point shortens the
    // curve at once.
    curve.pointCount =
        static_cast<std::int16_t>(std::min(m_curveTable->lastFilledRow(), project::kCurvePoints));
    redrawCurve();
}

// Writes into the selected curve, so it must run while the table still shows that curve; after a
// change of selection the points would land in the wrong one.
void GroundPage::storeCurveTable(project::ProjectData& d) {
    auto& curve = d.materialCurves[selectedCurve()];
    const int last = std::min(m_curveTable->lastFilledRow(), project::kCurvePoints);
    for (int r = m_curveTable->firstDataRow(), n = 0; r <= last; ++r, ++n) {
        curve.strain[n] = m_curveTable->cellNumber(1, r);
        curve.gRatio[n] = m_curveTable->cellNumber(2, r);
        curve.damping[n] = m_curveTable->cellNumber(3, r);
    }
    curve.pointCount = static_cast<std::int16_t>(std::max(last, 0));
}

void GroundPage::curveTableLeft() {
    if (project::ProjectData* d = data()) storeCurveTable(*d);
}

// Offers a folder and a name, remembers the chosen file in the project's switches and writes the
// selected curve there. A cancelled dialog writes no file.
void GroundPage::writeCurve() {
    project::ProjectData* d = data();
    if (!d || !services().dialogs) return;
    std::string& ghPath = d->switches.ghPath;
    const std::filesystem::path defaultFolder = services().programDir / "GH_DATA";
    if (ghPath.empty()) ghPath = defaultFolder.string();
    // After a dialog the remembered name is that of the file chosen there: the new file is
    // offered in its folder, under the curve's name.
    const std::filesystem::path remembered(ghPath);
    std::error_code ec;
    // The default folder is taken even when it does not exist yet, since its parent would be the
    // wrong offer. Otherwise a path that is no directory counts as a file: "/data/gh/clay.csv"
    // gives "/data/gh". The error code overload makes a failed lookup count as no directory
    // instead of throwing.
    const std::filesystem::path folder =
        remembered == defaultFolder || std::filesystem::is_directory(remembered, ec)
            ? remembered
            : remembered.parent_path();
    const int k = selectedCurve();
    const QString chosen =
        services().dialogs->saveFile("名前を付けて保存", QString::fromStdString(folder.string()),
                                     kCurveFilter, m_txtGm1[4 + k]->text() + ".csv");
    if (chosen.isEmpty()) return;
    // Remembered before the write, so the next dialog starts in this folder even if the write
    // fails.
    ghPath = chosen.toStdString();
    if (!writeCurveFile(std::filesystem::path(chosen.toStdString()), d->materialCurves[k])) {
        if (services().prompter)
            services().prompter->warning(platform::kProductTitle, kCurveFileMessage);
        return;
    }
    if (services().prompter) {
        services().prompter->info(platform::kProductTitle,
                                  QFileInfo(chosen).fileName() + "を作成しました");
    }
}

void GroundPage::readCurve() {
    project::ProjectData* d = data();
    if (!d || !services().dialogs) return;
    std::string& ghPath = d->switches.ghPath;
    const QString chosen = services().dialogs->openFile(
        "開く", QString::fromStdString(ghPath.empty() ? services().programDir.string() : ghPath),
        kCurveFilter);
    if (chosen.isEmpty()) return;
    ghPath = chosen.toStdString();
    const int k = selectedCurve();
    // The curve changes only when the whole file was read.
    const auto curve = readCurveFile(std::filesystem::path(chosen.toStdString()));
    if (!curve) {
        if (services().prompter)
            services().prompter->warning(platform::kProductTitle, kCurveFileMessage);
        return;
    }
    d->materialCurves[k] = *curve;
    showCurve(k);
    // storeData takes the curve names from these boxes, so without this line the next store would
    // put the old name back over the one just read.
    m_txtGm1[4 + k]->setText(QString::fromStdString(curve->name));
}

}  // namespace input
