#pragma once
// The parameter frames of the structure types ("構造物種別による条件"), shared by the
// basic-conditions page and the FLIP set's filter settings: the breakwater's, the open-type
// pier's with the response-spectrum range, and the four frames of the frame slots with their
// natural-period labels; and the moves of their values to and from a conditions record.
#include <QMap>
#include <array>
#include <functional>

#include "main/project/model.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QWidget;

namespace widgets {

class NumberBox;

struct StructureFrames {
    QMap<int, QGroupBox*> frames;               // fra_gm0(n): 0, 1, 2, 5, 6, 7
    QCheckBox* frictionMat = nullptr;           // chk_gm0
    std::array<NumberBox*, 2> breakwater{};     // txt_gm0_a(n); (1) is never shown
    std::array<NumberBox*, 5> caisson{};        // txt_gm0_b(n), slot 1
    std::array<NumberBox*, 5> sheetPile{};      // txt_gm0_c(n), slot 0
    std::array<NumberBox*, 2> pier{};           // txt_gm0_e(n)
    std::array<NumberBox*, 6> cantileverC{};    // txt_gm0_f(n), slot 3
    std::array<NumberBox*, 6> cantileverS{};    // txt_gm0_g(n), slot 4
    std::array<NumberBox*, 3> spectrumRange{};  // txt_gm0(2..4): divisions, shortest, longest
    std::array<QLabel*, 4> spectrumLabels{};    // lbl_gm1(0..3)
    // lbl_sonota(n): the period labels 17, 18, 26, 27, 91, 92, 98, 99 and the caption 24.
    QMap<int, QLabel*> labels;
};

// The six frames, hidden, as children of `parent`.
StructureFrames buildStructureFrames(QWidget* parent);

// "Tb = 0.380s" on the four Tb labels (tb) or the four Tu labels.
void showPeriodLabels(const StructureFrames& frames, bool tb, double period);
// The Tb and Tu boxes of the four slot frames give way to their labels while the periods come
// from the ground tables.
void showPeriodBoxes(const StructureFrames& frames, bool shown);

// The structure values of a conditions record into the boxes (not the type, not the range).
void showStructureValues(const StructureFrames& frames, const project::ConditionsRecord& c);

// The boxes into the record, slot by slot in the order 1, 0, 3, 4; after each slot its
// improvement factor is tested: one below 0.001 becomes 1.0, its box shows "1.000" and
// `warnFactor` is called (it shows kImprovementFactorMessage).
void storeStructureValues(const StructureFrames& frames, project::ConditionsRecord& c,
                          const std::function<void()>& warnFactor);
inline constexpr const char* kImprovementFactorMessage =
    "地盤改良による低減係数(as)は0.001以上の値です。\r\n"
    "低減しない場合はas=1.000とします。\r\n"
    "入力値0.000を1.000に変更しました。";

}  // namespace widgets
