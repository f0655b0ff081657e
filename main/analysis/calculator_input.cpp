/*
 * Turns the working conditions and the output wave into the text the calculator reads. The
 * conditions fill one settings record: the design standard and structure select a filter code, a
 * formula picture and a parameter slot, and the record is then turned into text. Writing goes
 * through the caller's file holds, or through local ones when none are given. The older condition
 * file is removed before the new one is composed, so a refusal cannot leave old conditions in
 * place.
 */
#include "main/analysis/calculator_input.h"

#include <algorithm>

#include "calculator/exchange/input_files.h"
#include "common/cp932.h"
#include "main/analysis/ground_period.h"

namespace analysis {

namespace {

// The picture keeps only the pointer, so the name has to outlive it; the callers pass string
// literals.
constexpr FilterPicture quayPicture(const char* name) { return {name, 550, 400}; }
constexpr FilterPicture breakwaterPicture(bool mat) {
    return {mat ? "Image5" : "Image6", 425, 400};
}

// The file in place of the old one; a failure names it and why.
common::Status replace(const std::filesystem::path& dir, const char* name, const std::string& text,
                       common::FileHolds& holds) {
    // The old copy is taken away under any letter case of the name before the new one is written
    // under the exact name.
    holds.removeNoCase(dir, name);
    std::error_code why;
    if (!common::writeFileAtomic(dir / name, text, why, common::FileRole::Work))
        return calculationFileError(dir / name, why);
    return {};
}

}  // namespace

common::Error calculationFileError(const std::filesystem::path& file, const std::error_code& why,
                                   bool removing) {
    const std::string name = file.filename().string();
    std::string message =
        std::string(kCalculationFileError) + "\n" + name +
        (removing ? " の前回のファイルを削除できません。" : " を書き込めません。");
    // An empty code adds no cause line, so the message then ends after the file name.
    if (why) message += "\n" + common::writeFailureCause(file, why);
    return common::inFile(common::fail(std::move(message)), name);
}

// Each design standard has its own structure field: structureType counts only under standard 0 and
// fishingStructure only under standard 1. A pier type still stored while standard 1 is chosen
// therefore has no effect here.
bool spectrumOnly(const project::ProjectData& data) {
    const auto& c = data.working.conditions;
    const auto& o = data.options;
    return o.calculateKh == 0 ||
           (o.designStandard == 0 && c.structureType == project::kOpenTypePier) ||
           (o.designStandard == 1 && c.fishingStructure == 0);
}

common::Result<KhConditionFile> composeKhConditionFile(const project::ProjectData& data) {
    const auto& c = data.working.conditions;
    const auto& o = data.options;
    KhConditionFile file;
    merenix::SettingsRecord r;
    r.timeStep = data.working.inputWave.resultDt;
    // This code stands unless a branch below replaces it; the general structure of standard 1
    // keeps it.
    r.filterCode = merenix::code::kSpectrumOnly;
    // Narrower than spectrumOnly: the general structure of standard 1 must go on, because it still
    // needs its picture.
    if (o.calculateKh == 0 ||
        (o.designStandard == 0 && c.structureType == project::kOpenTypePier)) {
        file.text = merenix::settingsText(r);
        return file;
    }
    // The lambda cannot return the refusal itself, so it sets this flag, which is tested once
    // after the branches.
    bool periodFailed = false;
    // The five parameters of a frame slot, with the improvement factor given or replaced.
    auto slotBlock = [&](int slot, const double* improvement) {
        // The table is indexed by parameter first, then by slot. The callers use slot 0 for the
        // anchored and double sheet piles, 1 for the gravity quay, deep mixing and the fishing
        // quay, 3 and 4 for the cantilever types.
        const auto& p = c.structParams;
        const auto k = static_cast<size_t>(slot);
        r.wallHeight = p[project::kParamH][k];
        r.periodTb = p[project::kParamTb][k];
        r.periodTu = p[project::kParamTu][k];
        // Only the two periods are replaced by those of the ground; height and deformation still
        // come from the slot.
        if (c.periodFromGround != 0) {
            r.periodTb = groundPeriod(data, 0);
            r.periodTu = groundPeriod(data, 1);
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // periods; a test for <= 0 would let NaN through.
            periodFailed = !(r.periodTb > 0) || !(r.periodTu > 0);
        }
        r.deformation = p[project::kParamDa][k];
        r.improvement = improvement ? *improvement : p[project::kParamAs][k];
    };
    static constexpr double kCdmImprovement = 0.64;
    static constexpr double kNoImprovement = 1.0;
    namespace code = merenix::code;
    if (o.designStandard == 0) {
        switch (c.structureType) {
            case project::kGravityQuayWall:
                r.filterCode = c.pierRetaining != 0 ? code::kPierRetaining : code::kGravityQuay;
                file.picture = quayPicture(c.pierRetaining == 1 ? "Image12" : "Image7");
                slotBlock(1, nullptr);
                break;
            case project::kSheetPileVerticalAnchor:
                r.filterCode = code::kVerticalAnchor;
                file.picture = quayPicture("Image2");
                slotBlock(0, nullptr);
                break;
            case project::kSheetPileCoupledAnchor:
                r.filterCode = code::kCoupledAnchor;
                file.picture = quayPicture("Image8");
                slotBlock(0, nullptr);
                break;
            case project::kDoubleSheetPile:
                r.filterCode = code::kDoubleSheetPile;
                file.picture = quayPicture("Image13");
                slotBlock(0, nullptr);
                break;
            case project::kDeepMixing:
                r.filterCode = code::kDeepMixing;
                file.picture = quayPicture("Image7");
                slotBlock(1, &kCdmImprovement);
                break;
            // Takes no slot, so height, periods and slot deformation keep the record's defaults
            // and a ground period that cannot be computed does not refuse it.
            case project::kGravityBreakwater:
                r.filterCode = code::kBreakwater;
                file.picture = breakwaterPicture(c.frictionMat == 1);
                r.matUsed = c.frictionMat;
                r.targetDeformation = c.targetResidual;
                r.improvement = 1.0;
                break;
            case project::kCantileverSheetPileC:
            case project::kCantileverSheetPileS: {
                const bool sType = c.structureType == project::kCantileverSheetPileS;
                r.filterCode = code::kCantilever;
                file.picture = quayPicture("Image11");
                // The S type reads slot 4 and the C type slot 3; the ground flag and the subgrade
                // value below follow the same choice and must change together with it.
                slotBlock(sType ? 4 : 3, nullptr);
                r.sGround = sType ? 1 : 0;
                r.subgradeK = sType ? c.lateralK35 : c.lateralK25;
                break;
            }
            // The open-type pier never arrives here, since it returned above with the
            // spectrum-only text.
            default:
                return common::fail(
                    "この構造物にはフィルターが定義されていません。構造物の種類を確認して下さい。");
        }
    } else if (c.fishingStructure == 0) {
        // The general structure's coefficient comes from the peak of the wave; its picture is
        // the breakwater's, chosen by the mat switch.
        file.picture = breakwaterPicture(c.frictionMat == 1);
    } else if (c.fishingStructure == 1) {
        r.filterCode = code::kFishingQuay;
        file.picture = quayPicture("Image14");
        slotBlock(1, &kNoImprovement);
    } else {
        return common::fail(
            "この構造物にはフィルターが定義されていません。構造物の種類を確認して下さい。");
    }
    if (periodFailed)
        return common::fail("地盤の固有周期が計算できません。固有周期の地盤条件を確認して下さい。");
    // Handed out beside the text so that the caller need not parse the code back out of it.
    file.filterCode = r.filterCode;
    file.text = merenix::settingsText(r);
    return file;
}

std::string responseWaveText(const project::OutputWaveRecord& wave) {
    // A negative count becomes 0 before the cast, which would otherwise wrap to a huge size. The
    // span is also limited to the samples held: with a count of 10 and 8 stored values, 8 are
    // passed, while the count argument stays 10.
    const auto n = std::min(static_cast<size_t>(std::max(wave.count, 0)), wave.acc.size());
    return merenix::surfaceWaveText(static_cast<size_t>(std::max(wave.count, 0)), wave.dt,
                                    std::span<const double>(wave.acc.data(), n));
}

common::Result<KhConditionFile> writeKhConditionFile(const std::filesystem::path& dir,
                                                     const project::ProjectData& data,
                                                     common::FileHolds* holds) {
    common::FileHolds own;  // without the caller's, the old files go when this returns
    common::FileHolds& held = holds ? *holds : own;
    // An older file would be read by the calculator as this run's conditions.
    if (!held.deleteMatchingNoCase(dir, merenix::kSettingsFile))
        return calculationFileError(dir / merenix::kSettingsFile, {}, true);
    auto file = composeKhConditionFile(data);
    if (!file) return file;
    // The same holds serve the deletion above and this replacement, so the caller's object covers
    // both.
    if (auto st = replace(dir, merenix::kSettingsFile, file->text, held); !st) return st.error();
    return file;
}

common::Status writeResponseWaveFile(const std::filesystem::path& dir,
                                     const project::OutputWaveRecord& wave,
                                     common::FileHolds* holds) {
    common::FileHolds own;
    return replace(dir, merenix::kWaveFile, responseWaveText(wave), holds ? *holds : own);
}

}  // namespace analysis
