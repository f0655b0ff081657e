/*
 * Creates the input frames for the structure types' parameters and copies their values to and from
 * a conditions record. buildStructureFrames must run first, because the other functions work
 * through the widget pointers it collects in StructureFrames. In the slot frames a box's index is
 * also the first index of structParams; the second is the slot, which is not the frame number:
 * frames 1, 2, 6 and 7 use slots 1, 0, 3 and 4.
 */
#include "main/widgets/structure_frames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "main/analysis/period_tables.h"
#include "main/widgets/number_box.h"
#include "main/widgets/page_widgets.h"

namespace widgets {
namespace {

constexpr double kMinImprovementFactor = 0.001;
// These numbers must match the labels that slotFrame creates, or labels.value gives
// showPeriodLabels a null pointer. The caisson's pair runs the other way round from the rest: 27
// is Tb and 26 is Tu.
constexpr int kTbLabels[] = {17, 27, 91, 98};
constexpr int kTuLabels[] = {18, 26, 92, 99};

void compact(QLayout* layout) {
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
}

QGroupBox* breakwaterFrame(StructureFrames& s, QWidget* parent) {
    auto* f = namedFrame("fra_gm0(0)", "構造物種別による条件", parent);
    auto* g = new QGridLayout(f);
    compact(g);
    s.frictionMat = namedCheck("chk_gm0", "摩擦増大マットを使用", f);
    g->addWidget(s.frictionMat, 0, 0, 1, 2);
    g->addWidget(new QLabel("残留変形量の目標値 （cm） Dres_t", f), 1, 0);
    s.breakwater[0] = new NumberBox("txt_gm0_a(0)", "###0.000", f);
    s.breakwater[0]->setFixedWidth(kBoxWidth);
    g->addWidget(s.breakwater[0], 1, 1);
    // The reduction factor of this frame is not part of the breakwater's conditions; the box
    // is kept (hidden) so that the frame has the same members as the others.
    s.breakwater[1] = new NumberBox("txt_gm0_a(1)", "###0.000", f);
    // The box is left out of the grid, so it takes no space; the frame owns it as its parent.
    s.breakwater[1]->hide();
    g->setRowStretch(2, 1);
    g->setColumnStretch(0, 1);
    return f;
}

// Builds frame 1, 2 or 6, and treats any other index as frame 7. The switch picks the array to
// fill, the object-name prefix and the label numbers; the rows after it are laid out alike for the
// four frames.
QGroupBox* slotFrame(StructureFrames& s, int frameIndex, QWidget* parent) {
    auto* f = namedFrame(element("fra_gm0", frameIndex), "構造物種別による条件", parent);
    auto* g = new QGridLayout(f);
    compact(g);
    NumberBox** boxes = nullptr;
    bool lateral = false;
    const char* prefix = "txt_gm0_g";
    int tbLabel = 98, tuLabel = 99;
    QString tuCaption = "海底面下地盤の固有周期 （s）";
    switch (frameIndex) {
        case 1:
            boxes = s.caisson.data();
            prefix = "txt_gm0_b";
            tbLabel = 27;
            tuLabel = 26;
            tuCaption = "ｹｰｿﾝ下地盤の固有周期 （s）";
            break;
        case 2:
            boxes = s.sheetPile.data();
            prefix = "txt_gm0_c";
            tbLabel = 17;
            tuLabel = 18;
            break;
        case 6:
            boxes = s.cantileverC.data();
            prefix = "txt_gm0_f";
            tbLabel = 91;
            tuLabel = 92;
            lateral = true;
            break;
        default:
            boxes = s.cantileverS.data();
            lateral = true;
            break;
    }
    // Boxes 0 to 4 are H, Tb, Tu, Da and as; the load and store loops rely on this order.
    for (int p = 0; p < 5; ++p) boxes[p] = new NumberBox(element(prefix, p), "###0.000");
    // A given captionLabel replaces the caption text, which is then unused.
    const auto symbolRow = [&](int row, const QString& caption, const QString& symbol, QWidget* b,
                               QLabel* captionLabel = nullptr) {
        QLabel* c = captionLabel ? captionLabel : new QLabel(caption, f);
        g->addWidget(c, row, 0);
        g->addWidget(symbolCell(new QLabel(symbol), b, f), row, 1);
    };
    symbolRow(0, "壁高 （m）", "H", boxes[0]);
    // Each period label shares a cell with its box, so hiding the box leaves the label's text in
    // the same row.
    s.labels[tbLabel] = new PeriodLabel(element("lbl_sonota", tbLabel), "Tb = 0.000s", nullptr);
    s.labels[tuLabel] = new PeriodLabel(element("lbl_sonota", tuLabel), "Tu = 0.000s", nullptr);
    g->addWidget(new QLabel("背後地盤の固有周期 （s）", f), 2, 0);
    g->addWidget(symbolCell(s.labels[tbLabel], boxes[1], f), 2, 1);
    g->addWidget(new QLabel(tuCaption, f), 3, 0);
    g->addWidget(symbolCell(s.labels[tuLabel], boxes[2], f), 3, 1);
    symbolRow(4, "許容される変形量 （cm）", "Da", boxes[3]);
    QLabel* asCaption = nullptr;
    // The caisson frame alone keeps its improvement-factor caption, as label 24, so that it can be
    // reached after building.
    if (frameIndex == 1) {
        s.labels[24] = namedLabel(element("lbl_sonota", 24), "地盤改良による低減係数", f);
        asCaption = s.labels[24];
    }
    symbolRow(5, "地盤改良による低減係数", "as", boxes[4], asCaption);
    // Only the two cantilever arrays have a sixth element; writing boxes[5] for the caisson or the
    // sheet pile would run past their five.
    if (lateral) {
        boxes[5] = new NumberBox(element(prefix, 5), "###0");
        const QString unit =
            frameIndex == 6 ? "地盤の横抵抗定数 (kN/m2.5)" : "地盤の横抵抗定数 (kN/m3.5)";
        symbolRow(6, unit, "k", boxes[5]);
    }
    g->setRowStretch(7, 1);
    g->setColumnStretch(0, 1);
    return f;
}

QGroupBox* pierFrame(StructureFrames& s, QWidget* parent) {
    auto* f = namedFrame("fra_gm0(5)", "構造物種別による条件", parent);
    auto* g = new QGridLayout(f);
    compact(g);
    s.spectrumLabels[3] = namedLabel(element("lbl_gm1", 3), "応答スぺクトルの描画条件", f);
    g->addWidget(s.spectrumLabels[3], 0, 0, 1, 2);
    const char* captions[] = {"固有周期の分割数 （≦1024）", "最小固有周期 （s）",
                              "最大固有周期 （s）"};
    for (int i = 0; i < 3; ++i) {
        s.spectrumLabels[i] = namedLabel(element("lbl_gm1", i), captions[i], f);
        // The object names start at 2: the division count is txt_gm0(2), the shortest period (3)
        // and the longest (4). The count has a whole-number format, the periods three decimals.
        s.spectrumRange[i] =
            new NumberBox(element("txt_gm0", 2 + i), i == 0 ? "###0" : "###0.000", f);
        s.spectrumRange[i]->setFixedWidth(kBoxWidth);
        g->addWidget(s.spectrumLabels[i], 1 + i, 0);
        g->addWidget(s.spectrumRange[i], 1 + i, 1);
    }
    // The first caption spells its upper limit as plain text, so changing the constant means
    // changing the caption too.
    s.spectrumRange[0]->setClamp(2, project::kMaxPeriodDivisions);
    s.pier[0] = new NumberBox("txt_gm0_e(0)", "###0.000", f);
    s.pier[1] = new NumberBox("txt_gm0_e(1)", "###0.000", f);
    g->addWidget(new QLabel("構造物の固有周期 （s）", f), 4, 0);
    g->addWidget(new QLabel("応答スペクトル減衰定数", f), 5, 0);
    for (int i = 0; i < 2; ++i) {
        s.pier[i]->setFixedWidth(kBoxWidth);
        g->addWidget(s.pier[i], 4 + i, 1);
    }
    g->setRowStretch(6, 1);
    g->setColumnStretch(0, 1);
    return f;
}

}  // namespace

// The returned struct is a set of pointers; the frames themselves belong to `parent` and must
// outlive its use. Frame numbers 3 and 4 have no entry.
StructureFrames buildStructureFrames(QWidget* parent) {
    StructureFrames s;
    s.frames[0] = breakwaterFrame(s, parent);
    s.frames[1] = slotFrame(s, 1, parent);
    s.frames[2] = slotFrame(s, 2, parent);
    s.frames[5] = pierFrame(s, parent);
    s.frames[6] = slotFrame(s, 6, parent);
    s.frames[7] = slotFrame(s, 7, parent);
    for (QGroupBox* f : s.frames) f->hide();
    return s;
}

// Sets the text on all four frames' labels, hidden ones included, so the frames agree whichever is
// shown.
void showPeriodLabels(const StructureFrames& frames, bool tb, double period) {
    const QString text =
        QString::fromStdString(analysis::periodLabelText(tb ? "Tb" : "Tu", period));
    for (int index : tb ? kTbLabels : kTuLabels) frames.labels.value(index)->setText(text);
}

// Elements 1 and 2 of each array are its Tb and Tu boxes. Their numbers are untouched, so
// showStructureValues and storeStructureValues handle them even while hidden.
void showPeriodBoxes(const StructureFrames& frames, bool shown) {
    for (NumberBox* box : {frames.caisson[1], frames.caisson[2], frames.sheetPile[1],
                           frames.sheetPile[2], frames.cantileverC[1], frames.cantileverC[2],
                           frames.cantileverS[1], frames.cantileverS[2]})
        box->setVisible(shown);
}

void showStructureValues(const StructureFrames& s, const project::ConditionsRecord& c) {
    s.breakwater[0]->setNumber(c.targetResidual);
    s.frictionMat->setChecked(c.frictionMat != 0);
    const auto& sp = c.structParams;
    // The parameter comes first and the slot second: sp[4][1] is the caisson's improvement factor.
    for (int p = 0; p < 5; ++p) s.caisson[p]->setNumber(sp[p][1]);
    for (int p = 0; p < 5; ++p) s.sheetPile[p]->setNumber(sp[p][0]);
    s.pier[0]->setNumber(c.pierPeriod);
    s.pier[1]->setNumber(c.pierDamping);
    for (int p = 0; p < 5; ++p) s.cantileverC[p]->setNumber(sp[p][3]);
    s.cantileverC[5]->setNumber(c.lateralK25);
    for (int p = 0; p < 5; ++p) s.cantileverS[p]->setNumber(sp[p][4]);
    s.cantileverS[5]->setNumber(c.lateralK35);
}

void storeStructureValues(const StructureFrames& s, project::ConditionsRecord& c,
                          const std::function<void()>& warnFactor) {
    auto& sp = c.structParams;
    // Tests the factor in the record, not in the box, so the slot's values must be stored before
    // the call. 0.001 passes; 0.0005 becomes 1.0 in the record and "1.000" in the box, which keeps
    // the two equal. The warning comes before the correction, and an empty warnFactor skips only
    // the warning. Several low factors give one warning each.
    const auto test = [&](int slot, NumberBox* box) {
        double& factor = sp[project::kParamAs][slot];
        if (factor >= kMinImprovementFactor) return;
        if (warnFactor) warnFactor();
        factor = 1.0;
        box->setText("1.000");
    };
    c.targetResidual = s.breakwater[0]->number();
    c.frictionMat = s.frictionMat->isChecked() ? 1 : 0;
    for (int p = 0; p < 5; ++p) sp[p][1] = s.caisson[p]->number();
    test(1, s.caisson[4]);
    for (int p = 0; p < 5; ++p) sp[p][0] = s.sheetPile[p]->number();
    // The pier's values go in before the sheet pile's test, so they are already stored if that
    // test warns; slots 3 and 4 still hold their old values then.
    c.pierPeriod = s.pier[0]->number();
    c.pierDamping = s.pier[1]->number();
    test(0, s.sheetPile[4]);
    for (int p = 0; p < 5; ++p) sp[p][3] = s.cantileverC[p]->number();
    c.lateralK25 = s.cantileverC[5]->number();
    test(3, s.cantileverC[4]);
    for (int p = 0; p < 5; ++p) sp[p][4] = s.cantileverS[p]->number();
    c.lateralK35 = s.cantileverS[5]->number();
    test(4, s.cantileverS[4]);
}

}  // namespace widgets
