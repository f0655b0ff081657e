#include "main/analysis/calculator_input.h"

#include <algorithm>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "main/analysis/ground_period.h"

namespace analysis {

namespace {

using common::ListWriter;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kWriteError = "計算用ﾌｧｲﾙの出力エラー";

struct Items {
    std::string s;
    Items& real(double v) {
        s += ListWriter().real(v).str() + kCrLf;
        return *this;
    }
    Items& integer(long long v) {
        s += ListWriter().integer(v).str() + kCrLf;
        return *this;
    }
};

constexpr FilterPicture quayPicture(const char* name) { return {name, 550, 400}; }
constexpr FilterPicture breakwaterPicture(bool mat) {
    return {mat ? "Image5" : "Image6", 425, 400};
}

bool replace(const std::filesystem::path& dir, const char* name, const std::string& text) {
    common::removeNoCase(dir, name);
    return common::writeFileAtomic(dir / name, text);
}

}  // namespace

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
    Items items;
    items.real(data.working.inputWave.resultDt);
    if (o.calculateKh == 0 ||
        (o.designStandard == 0 && c.structureType == project::kOpenTypePier)) {
        items.integer(kSpectrumOnlyCode);
        file.text = items.s;
        return file;
    }
    std::string periodError;
    // The five parameters of a frame slot, with the improvement factor given or replaced.
    auto slotBlock = [&](int slot, const double* improvement) {
        const auto& p = c.structParams;
        double tb = p[project::kParamTb][static_cast<size_t>(slot)];
        double tu = p[project::kParamTu][static_cast<size_t>(slot)];
        if (c.periodFromGround != 0) {
            tb = groundPeriod(data, 0);
            tu = groundPeriod(data, 1);
            if (!(tb > 0) || !(tu > 0))
                periodError =
                    "地盤の固有周期が計算できません。固有周期の地盤条件を確認して下さい。";
        }
        items.real(p[project::kParamH][static_cast<size_t>(slot)])
            .real(tb)
            .real(tu)
            .real(p[project::kParamDa][static_cast<size_t>(slot)])
            .real(improvement ? *improvement : p[project::kParamAs][static_cast<size_t>(slot)]);
    };
    static constexpr double kCdmImprovement = 0.64;
    static constexpr double kNoImprovement = 1.0;
    if (o.designStandard == 0) {
        switch (c.structureType) {
            case project::kGravityQuayWall:
                file.filterCode = c.pierRetaining != 0 ? 7 : 1;
                file.picture = quayPicture(c.pierRetaining == 1 ? "Image12" : "Image7");
                items.integer(file.filterCode);
                slotBlock(1, nullptr);
                break;
            case project::kSheetPileVerticalAnchor:
            case project::kSheetPileCoupledAnchor:
            case project::kDoubleSheetPile:
                file.filterCode = c.structureType;
                file.picture =
                    quayPicture(c.structureType == project::kSheetPileVerticalAnchor  ? "Image2"
                                : c.structureType == project::kSheetPileCoupledAnchor ? "Image8"
                                                                                      : "Image13");
                items.integer(file.filterCode);
                slotBlock(0, nullptr);
                break;
            case project::kDeepMixing:
                file.filterCode = 4;
                file.picture = quayPicture("Image7");
                items.integer(4);
                slotBlock(1, &kCdmImprovement);
                break;
            case project::kGravityBreakwater:
                file.filterCode = 0;
                file.picture = breakwaterPicture(c.frictionMat == 1);
                items.integer(0).integer(c.frictionMat).real(c.targetResidual).real(1.0);
                break;
            case project::kCantileverSheetPileC:
            case project::kCantileverSheetPileS: {
                const bool sType = c.structureType == project::kCantileverSheetPileS;
                file.filterCode = 6;
                file.picture = quayPicture("Image11");
                items.integer(6);
                slotBlock(sType ? 4 : 3, nullptr);
                items.integer(sType ? 1 : 0).real(sType ? c.lateralK35 : c.lateralK25);
                break;
            }
            default:
                return common::fail(
                    "この構造物にはフィルターが定義されていません。構造物の種類を確認して下さい。");
        }
    } else if (c.fishingStructure == 0) {
        // The general structure's coefficient comes from the peak of the wave; its picture is
        // the breakwater's, chosen by the mat switch.
        file.picture = breakwaterPicture(c.frictionMat == 1);
        items.integer(kSpectrumOnlyCode);
    } else if (c.fishingStructure == 1) {
        file.filterCode = 11;
        file.picture = quayPicture("Image14");
        items.integer(11);
        slotBlock(1, &kNoImprovement);
    } else {
        return common::fail(
            "この構造物にはフィルターが定義されていません。構造物の種類を確認して下さい。");
    }
    if (!periodError.empty()) return common::fail(periodError);
    file.text = items.s;
    return file;
}

std::string responseWaveText(const project::OutputWaveRecord& wave) {
    const auto n = static_cast<size_t>(std::max(wave.count, 0));
    std::string out =
        common::PrintLine().add(static_cast<double>(wave.count)).zone().add(wave.dt).str();
    out += kCrLf;
    out.reserve(out.size() + n * 20);
    for (size_t i = 0; i < n && i < wave.acc.size(); ++i) {
        out += common::formatPrintNumber(wave.acc[i]);
        out += kCrLf;
    }
    return out;
}

common::Result<KhConditionFile> writeKhConditionFile(const std::filesystem::path& dir,
                                                     const project::ProjectData& data) {
    // An older file would be read by the calculator as this run's conditions.
    if (!common::deleteMatchingNoCase(dir, kKhConditionFileName))
        return common::inFile(common::fail(kWriteError), kKhConditionFileName);
    auto file = composeKhConditionFile(data);
    if (!file) return file;
    if (!replace(dir, kKhConditionFileName, file->text))
        return common::inFile(common::fail(kWriteError), kKhConditionFileName);
    return file;
}

common::Status writeResponseWaveFile(const std::filesystem::path& dir,
                                     const project::OutputWaveRecord& wave) {
    if (!replace(dir, kResponseWaveFileName, responseWaveText(wave)))
        return common::inFile(common::fail(kWriteError), kResponseWaveFileName);
    return {};
}

}  // namespace analysis
