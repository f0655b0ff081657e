/*
 * Turns the structure type of a FLIP data set into the texts and switches that the navigator page
 * shows. The function starts from a default display with one coefficient label and both wave items
 * on, and a case changes only what its type needs. The grid tables and the peak text stand apart
 * from it and share no state with it.
 */
#include "main/project/flip_display.h"

#include "common/listline.h"

namespace project {

const std::array<const char*, 8> kFlipLayerGridHeaders = {
    "No.",           "層上限標高",       "基準有効拘束圧 σma'", "せん断弾性係数 Ｇma",
    "密度 ρ (t/m3)", "粘着力 c (kN/m2)", "内部摩擦角 φ",        "せん断波速度 Vs"};
// Pattern i belongs to column i + 1, since column 0, the layer number, has none: pattern 2,
// 0.0000E+00, goes with the shear modulus in header 3.
const std::array<const char*, 7> kFlipLayerGridPatterns = {
    "0.000", "#0.000", "0.0000E+00", "##0.00", "##0.0", "##0.00", "#0.000"};

FlipStructureDisplay flipStructureDisplay(const ConditionsRecord& c) {
    FlipStructureDisplay d;
    d.coefficientLabels = {"照査用設計震度", "", ""};
    switch (c.structureType) {
        case kGravityBreakwater:
            d.caption = "重力式防波堤";
            break;
        case kGravityQuayWall:
            d.caption = c.pierRetaining ? "重力式係船岸(桟橋土留部)" : "重力式係船岸";
            break;
        case kSheetPileVerticalAnchor:
            d.caption = "矢板式係船岸(控え直杭)";
            break;
        case kSheetPileCoupledAnchor:
            d.caption = "矢板式係船岸(控え組杭)";
            break;
        case kDeepMixing:
            d.caption = "深層混合処理(CDM工法)";
            d.threeCoefficients = true;
            d.coefficientLabels = {"土圧算定用震度", "本体工作用震度", "改良体作用震度"};
            break;
        case kOpenTypePier:
            d.caption = "横桟橋";
            d.filteredWaveButtonEnabled = false;
            break;
        case kCantileverSheetPileC:
            d.caption = "自立矢板式係船岸(C型地盤)";
            break;
        case kCantileverSheetPileS:
            d.caption = "自立矢板式係船岸(S型地盤)";
            break;
        case kDoubleSheetPile:
            d.caption = "二重矢板式係船岸";
            break;
        case kFishingGravityQuayWall:
            d.caption = "漁港：重力式係船岸";
            break;
        case kFishingGeneralStructure:
            d.caption = "漁港：一般構造物";
            d.filteredPeakVisible = false;
            break;
        // kArbitraryQuay, kStructureNone and unknown values end here with an empty caption, so the
        // page keeps the one it has.
        default:
            break;
    }
    return d;
}

std::string flipInputPeakText(const WaveRecord& w) {
    return common::formatGeneral(w.scaleToMax ? w.targetMax : w.peak);
}

}  // namespace project
