#pragma once
// How the basic-conditions page presents each structure type: its option button, the frame of
// its parameters, its formula pictures and the period tab.
#include <span>

#include "main/project/model.h"

namespace widgets {

// The filter formula may depend on a switch of the structure.
enum class FormulaSwitch { None, FrictionMat, PierRetaining };

struct StructureView {
    project::StructureType type;
    int button;           // the original option index, kept in the button's objectName
    const char* caption;  // the button's text
    int parameterFrame;   // fra_gm0(n) shown for the type; -1 none
    // The filter formula: `filterPicture`, or `switchedPicture` while `formulaSwitch` is on.
    const char* filterPicture;
    FormulaSwitch formulaSwitch;
    const char* switchedPicture;
    const char* reductionPicture;  // img_p(n)
    const char* khPicture;         // img_kh(n)
    const char* groundCaption;     // caption of the ground frame of the period tab; null keeps
    bool naturalPeriods;           // the period tab and its switch apply
    // The improvement factor box of the caisson frame: enabled, disabled, or left alone.
    enum class Improvement { Keep, Enabled, Disabled } improvement;
    bool filterCharacteristic;  // "周波数特性を勘案したフィルター" rather than the kh caption
    bool filterLabel;           // the filter formula's caption is shown
    bool reductionLabel;  // the duration-reduction caption is shown
    bool khLabel;         // the kh caption is shown
};

// The port standard's types in the order of their buttons, then the fishing-port standard's.
std::span<const StructureView> structureViews();
const StructureView& structureView(project::StructureType type);
bool isFishingType(project::StructureType type);

}  // namespace widgets
