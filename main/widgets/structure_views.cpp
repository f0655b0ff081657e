/*
 * Holds a fixed table that maps each structure type to its button, parameter frame, pictures and
 * captions. structureView looks a row up by type, and structureViews exposes the whole table in
 * display order. Several types share a frame: 1 and 2 serve three types each, so a change to a
 * shared frame affects them all. Button numbers are independent of row positions: the breakwater
 * is row 0 but button 4.
 */
#include "main/widgets/structure_views.h"

#include <algorithm>
#include <array>

namespace widgets {

namespace {

using project::StructureType;
using Improvement = StructureView::Improvement;
// The rows with parameter frame 1 use this caption; the other rows that set a ground caption use
// the sea-bed one.
constexpr const char* kCaissonGround = "ｹｰｿﾝ下の地盤条件";
constexpr const char* kSeaBedGround = "海底面下の地盤条件";

// clang-format off
constexpr std::array<StructureView, 12> kViews{{
    {project::kGravityBreakwater, 4, "重力式防波堤", 0,
     "Image6", FormulaSwitch::FrictionMat, "Image5", nullptr, "img_kh(3)", nullptr,
     false, Improvement::Keep, true, true, false, true},
    {project::kGravityQuayWall, 2, "重力式係船岸", 1,
     "Image7", FormulaSwitch::PierRetaining, "Image12", "img_p(0)", "img_kh(0)", kCaissonGround,
     true, Improvement::Enabled, true, true, true, true},
    {project::kSheetPileVerticalAnchor, 0, "矢板式係船岸（控え直杭）", 2,
     "Image2", FormulaSwitch::None, nullptr, "img_p(1)", "img_kh(1)", kSeaBedGround,
     true, Improvement::Keep, true, true, true, true},
    {project::kSheetPileCoupledAnchor, 5, "矢板式係船岸（控え組杭）", 2,
     "Image8", FormulaSwitch::None, nullptr, "img_p(2)", "img_kh(2)", kSeaBedGround,
     true, Improvement::Keep, true, true, true, true},
    {project::kDeepMixing, 3, "深層混合処理(CDM工法)", 1,
     "Image7", FormulaSwitch::None, nullptr, "img_p(0)", "img_kh(0)", kCaissonGround,
     true, Improvement::Disabled, true, true, true, true},
    // The arbitrary quay has no frame and no formulas of its own.
    {project::kArbitraryQuay, 1, "任意係船岸", -1,
     nullptr, FormulaSwitch::None, nullptr, nullptr, nullptr, nullptr,
     true, Improvement::Keep, true, true, true, true},
    {project::kOpenTypePier, 6, "横桟橋", 5,
     nullptr, FormulaSwitch::None, nullptr, nullptr, "img_kh(3)", kSeaBedGround,
     false, Improvement::Keep, true, false, false, true},
    {project::kCantileverSheetPileC, 7, "自立矢板式係船岸（C型地盤）", 6,
     "Image11", FormulaSwitch::None, nullptr, "img_p(3)", "img_kh(4)", kSeaBedGround,
     true, Improvement::Keep, true, true, true, true},
    {project::kCantileverSheetPileS, 8, "自立矢板式係船岸（S型地盤）", 7,
     "Image11", FormulaSwitch::None, nullptr, "img_p(3)", "img_kh(4)", kSeaBedGround,
     true, Improvement::Keep, true, true, true, true},
    {project::kDoubleSheetPile, 9, "二重矢板式係船岸", 2,
     "Image13", FormulaSwitch::None, nullptr, "img_p(1)", "img_kh(1)", kSeaBedGround,
     true, Improvement::Keep, true, true, true, true},
    {project::kFishingGeneralStructure, 10, "一般構造物", -1,
     "Image15", FormulaSwitch::None, nullptr, nullptr, nullptr, nullptr,
     false, Improvement::Keep, false, true, false, false},
    {project::kFishingGravityQuayWall, 11, "重力式係船岸", 1,
     "Image14", FormulaSwitch::None, nullptr, "img_p(0)", "img_kh(0)", kCaissonGround,
     true, Improvement::Disabled, true, true, true, true},
}};
// clang-format on

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const StructureView> structureViews() { return kViews; }

const StructureView& structureView(StructureType type) {
    const auto* view = std::find_if(kViews.begin(), kViews.end(),
                                    [type](const StructureView& v) { return v.type == type; });
    // Unlike the search, the fallback uses the type's numeric value as a row position, so
    // reordering kViews or renumbering the types can change which row an unknown type gets.
    return view != kViews.end() ? *view : kViews[project::kArbitraryQuay];
}

// The caption cannot tell the standards apart, since "重力式係船岸" stands in both a port row and a
// fishing row; the type has to be compared.
bool isFishingType(StructureType type) {
    return type == project::kFishingGeneralStructure || type == project::kFishingGravityQuayWall;
}

}  // namespace widgets
