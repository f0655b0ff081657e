/*
 * Settles the design seismic coefficients of the working set and stores them in its conditions.
 * The structure type and design standard first select a parameter slot; with a slot, Da is checked
 * and the formula applied, and without one the breakwater and the pier have their own rules. Each
 * path tests its results for finiteness before it stores them, so a refusal leaves the old values
 * in place. The limit flag set here for the breakwater is read back by khAtUlnoLimit, which makes
 * sense only after settling.
 */
#include "main/analysis/kh_settlement.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/numfmt.h"

namespace analysis {

namespace {

// Factor, exponent and constant term, in the order characteristicKh takes them.
struct KhConstants {
    double a, e, c;
};

// Constants of the coefficient formula by port structure type.
std::optional<KhConstants> constantsOf(int structureType) {
    switch (structureType) {
        case project::kGravityQuayWall:
        case project::kDeepMixing:
            return KhConstants{1.78, 0.55, 0.04};
        case project::kSheetPileVerticalAnchor:
        case project::kDoubleSheetPile:
            return KhConstants{1.91, 0.69, 0.03};
        case project::kSheetPileCoupledAnchor:
            return KhConstants{1.32, 0.74, 0.05};
        case project::kCantileverSheetPileC:
        case project::kCantileverSheetPileS:
            return KhConstants{1.4, 0.86, 0.06};
        default:
            return std::nullopt;
    }
}

// Used whenever the design standard is not 0, where structureType does not decide the formula and
// constantsOf is not asked.
constexpr KhConstants kFishingGravityQuay{1.78, 0.55, 0.04};
// The limits of the breakwater's coefficient under the command-line switch "/ulno".
constexpr double kUlnoLow = 0.05;
constexpr double kUlnoHigh = 0.25;

std::string lowerTrimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    std::string out = s.substr(first, last - first + 1);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

bool ulno(const project::ProjectData& data) {
    // The whole command line has to be the switch: surrounding blanks and letter case do not
    // matter, but a further argument makes this false.
    return lowerTrimmed(data.commandLineText) == "/ulno";
}

common::Status notANumber() {
    return common::fail(
        "照査用設計震度が数値になりません。フィルター処理の結果と構造条件を確認して下さい。");
}

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

double characteristicKh(double a, double e, double c, double da, double alpha) {
    // With a = 1.78, e = 0.55, c = 0.04, Da = 10 and alpha = 196 the power is 1 and the result is
    // 1.78 x 0.2 + 0.04 = 0.396. A Da of 0 would give an infinite power and a negative one a NaN,
    // so settleKh checks Da before it comes here.
    return a * std::pow(da / 10.0, -e) * alpha / 980.0 + c;
}

// The slot is the column of structParams from which Da is read. A type that gets a slot under
// standard 0 must also have an entry in constantsOf, because settleKh dereferences that result
// without a test.
std::optional<int> structureSlot(const project::ProjectData& data) {
    const auto& k = data.working.conditions;
    if (data.options.designStandard != 0) {
        if (k.fishingStructure == 1) return 1;
        return std::nullopt;
    }
    switch (k.structureType) {
        case project::kGravityQuayWall:
        case project::kDeepMixing:
            return 1;
        case project::kSheetPileVerticalAnchor:
        case project::kSheetPileCoupledAnchor:
        case project::kDoubleSheetPile:
            return 0;
        case project::kCantileverSheetPileC:
            return 3;
        case project::kCantileverSheetPileS:
            return 4;
        default:
            return std::nullopt;
    }
}

bool needsAllowableDeformation(const project::ProjectData& data) {
    return structureSlot(data).has_value();
}

common::Status checkAllowableDeformation(const project::ProjectData& data) {
    const auto slot = structureSlot(data);
    if (!slot) return {};
    const double da =
        data.working.conditions.structParams[project::kParamDa][static_cast<size_t>(*slot)];
    // A NaN fails this comparison and is refused along with 0 and negative values.
    if (da > 0) return {};
    return common::fail("許容変形量 Da（" + common::formatPattern(da, "0.000") +
                        " cm）が0以下のため照査用設計震度を算定できません。"
                        "構造条件の許容変形量を0より大きい値にして下さい。");
}

common::Status settleKh(project::ProjectData& data) {
    auto& k = data.working.conditions;
    const auto slot = structureSlot(data);
    // Under the other standard a structure without a slot is left untouched here; settleGeneralKh
    // is the function that stores a value from the wave peak.
    if (data.options.designStandard != 0 && !slot) return {};
    if (!slot) {
        switch (k.structureType) {
            case project::kGravityBreakwater: {
                double kh = k.designKh;
                if (ulno(data)) kh = std::clamp(kh, kUlnoLow, kUlnoHigh);
                if (!finite({kh})) return notANumber();
                // A value read as exactly a limit is not limited: its page is the plain one.
                k.khLimited = kh != k.designKh;
                // Overwritten only after the comparison, which needs the unlimited value: 0.30
                // becomes 0.25 with khLimited set, while settling that 0.25 again would clear the
                // flag.
                k.designKh = kh;
                return {};
            }
            case project::kOpenTypePier: {
                const double kh = k.pierSa / 980.0;
                // A pierSa of 196 gives 0.2.
                if (!finite({kh})) return notANumber();
                k.designKh = kh;
                k.bodyKh = 0;
                k.improvedBodyKh = 0;
                return {};
            }
            default:  // the arbitrary quay keeps the calculator's value
                return {};
        }
    }
    if (auto st = checkAllowableDeformation(data); !st) return st;
    const double da = k.structParams[project::kParamDa][static_cast<size_t>(*slot)];
    const KhConstants f =
        data.options.designStandard != 0 ? kFishingGravityQuay : *constantsOf(k.structureType);
    if (data.options.designStandard == 0 && k.structureType == project::kDeepMixing) {
        const double design = characteristicKh(f.a, f.e, f.c, da, k.correctedPeakAcc);
        const double body = characteristicKh(f.a, f.e, f.c, da, k.reducedPeakAcc);
        // All three values are tested before the first is stored, so the set never holds a mixture
        // of old and new coefficients.
        if (!finite({design, body, 0.65 * body})) return notANumber();
        k.designKh = design;
        k.bodyKh = body;
        k.improvedBodyKh = 0.65 * body;
    } else {
        // Only designKh is written on this path; bodyKh and improvedBodyKh keep what they held.
        const double design = characteristicKh(f.a, f.e, f.c, da, k.reducedPeakAcc);
        if (!finite({design})) return notANumber();
        k.designKh = design;
    }
    return {};
}

// settleKh writes khLimited for the breakwater alone, so the flag may be left from an earlier
// structure type; standard, type and switch are therefore tested again.
bool khAtUlnoLimit(const project::ProjectData& data) {
    const auto& k = data.working.conditions;
    return data.options.designStandard == 0 && k.structureType == project::kGravityBreakwater &&
           ulno(data) && k.khLimited;
}

double generalStructureKh(double peak) {
    const double a = std::fabs(peak);
    // The two branches do not meet exactly: 200 gives 0.204, a peak just above it about 0.196, and
    // 490 gives 0.265. A NaN peak takes the second branch and stays NaN, which settleGeneralKh
    // refuses.
    const double kh = a <= 200.0 ? a / 980.0 : (1.0 / 3.0) * std::pow(a / 980.0, 1.0 / 3.0);
    return std::fabs(kh);
}

common::Status settleGeneralKh(project::ProjectData& data) {
    auto& k = data.working.conditions;
    const double kh = generalStructureKh(data.working.outputWave.peak);
    if (!std::isfinite(kh)) return notANumber();
    k.designKh = kh;
    k.bodyKh = 0;
    k.improvedBodyKh = 0;
    return {};
}

}  // namespace analysis
