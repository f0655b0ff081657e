#include "main/analysis/kh_settlement.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace analysis {

namespace {

struct KhConstants {
    int slot;
    double a, e, c;
};

// Constants of the coefficient formula by port structure type; slot -1: no formula.
KhConstants constantsOf(int structureType) {
    switch (structureType) {
        case project::kGravityQuayWall:
        case project::kDeepMixing:
            return {1, 1.78, 0.55, 0.04};
        case project::kSheetPileVerticalAnchor:
        case project::kDoubleSheetPile:
            return {0, 1.91, 0.69, 0.03};
        case project::kSheetPileCoupledAnchor:
            return {0, 1.32, 0.74, 0.05};
        case project::kCantileverSheetPileC:
            return {3, 1.4, 0.86, 0.06};
        case project::kCantileverSheetPileS:
            return {4, 1.4, 0.86, 0.06};
        default:
            return {-1, 0, 0, 0};
    }
}

std::string lowerTrimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    std::string out = s.substr(first, last - first + 1);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace

double characteristicKh(double a, double e, double c, double da, double alpha) {
    return a * std::pow(da / 10.0, -e) * alpha / 980.0 + c;
}

common::Status settleKh(project::ProjectData& data, const std::string& commandLine) {
    auto& k = data.working.conditions;
    if (data.options.designStandard != 0) {
        if (k.fishingStructure != 1) return {};
        const double da = k.structParams[project::kParamDa][1];
        if (!(da > 0)) return common::fail("許容変形量が0以下のため照査用震度を算定できません。");
        k.designKh = characteristicKh(1.78, 0.55, 0.04, da, k.reducedPeakAcc);
        return {};
    }
    switch (k.structureType) {
        case project::kGravityBreakwater:
            if (lowerTrimmed(commandLine) == "/ulno")
                k.designKh = std::clamp(k.designKh, 0.05, 0.25);
            return {};
        case project::kOpenTypePier:
            k.designKh = k.pierSa / 980.0;
            k.bodyKh = 0;
            k.improvedBodyKh = 0;
            return {};
        case project::kArbitraryQuay:
            return {};
        default:
            break;
    }
    const KhConstants f = constantsOf(k.structureType);
    if (f.slot < 0) return {};
    const double da = k.structParams[project::kParamDa][static_cast<size_t>(f.slot)];
    if (!(da > 0)) return common::fail("許容変形量が0以下のため照査用震度を算定できません。");
    if (k.structureType == project::kDeepMixing) {
        k.designKh = characteristicKh(f.a, f.e, f.c, da, k.correctedPeakAcc);
        k.bodyKh = characteristicKh(f.a, f.e, f.c, da, k.reducedPeakAcc);
        k.improvedBodyKh = 0.65 * k.bodyKh;
    } else {
        k.designKh = characteristicKh(f.a, f.e, f.c, da, k.reducedPeakAcc);
    }
    return {};
}

double generalStructureKh(double peak) {
    const double a = std::fabs(peak);
    const double kh = a <= 200.0 ? a / 980.0 : (1.0 / 3.0) * std::pow(a / 980.0, 1.0 / 3.0);
    return std::fabs(kh);
}

void settleGeneralKh(project::ProjectData& data) {
    auto& k = data.working.conditions;
    k.designKh = generalStructureKh(data.working.outputWave.peak);
    k.bodyKh = 0;
    k.improvedBodyKh = 0;
}

}  // namespace analysis
