#include "main/analysis/engine_input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/analysis/layer_division.h"
#include "main/analysis/model_limits.h"
#include "main/waves/exchange_files.h"

namespace analysis {

namespace {

using common::ListWriter;
using common::PrintLine;

constexpr const char* kCrLf = "\r\n";
constexpr double kGravity = 9.80665;

// The scattering-damping models 1 to 6 of the ground page; sets 7 to 11 are zeros.
constexpr double kDampingSets[6][2] = {{0.07396, -0.57}, {0.04775, -0.53}, {0.06745, -0.73},
                                       {0.07924, -0.46}, {0.11721, -0.51}, {0.01377, -0.68}};

struct Text {
    std::string s;
    void line(const std::string& l) {
        s += l;
        s += kCrLf;
    }
};

common::Error refuse(std::string message) { return common::fail(std::move(message)); }

// Depth list of one sublayer as a print line: each depth but the last followed by ",".
std::string depthLine(const std::vector<double>& depths) {
    PrintLine p;
    for (size_t k = 0; k < depths.size(); ++k) {
        if (k) p.add(",");
        p.add(depths[k]);
    }
    return p.str();
}

// The pairs "sublayer, position" of the SPT points of one sublayer.
std::string pairLine(int sublayer, size_t points) {
    PrintLine p;
    for (size_t k = 0; k < points; ++k) {
        if (k) p.add(",");
        p.add(static_cast<double>(sublayer)).add(",").add(static_cast<double>(k + 1));
    }
    return p.str();
}

void materialBlock(Text& t, const project::ProjectData& data, const project::LayerRecord& layer,
                   int code, double sigmaM, const EngineInputControls& controls) {
    t.line(ListWriter().real(layer.rayleighAlpha).real(layer.rayleighBeta).str());
    const double k0 = layer.k0;
    switch (code) {
        case 0:
        case 1:
        case 2: {
            static constexpr double kIp[3] = {5.0, 25.0, 35.0};
            t.line(ListWriter().integer(4).str());
            t.line(ListWriter().real(kIp[code]).real(sigmaM).real(k0).real(98.0).str());
            return;
        }
        case -2:
        case -3:
            t.line(ListWriter().integer(-1).str());
            t.line(ListWriter()
                       .real(code == -2 ? controls.linearDampingM2 : controls.linearDampingM3)
                       .str());
            return;
        case -5:
            t.line(ListWriter().integer(5).str());
            t.line(ListWriter().real(sigmaM).real(k0).real(98.0).str());
            return;
        case -6:
            t.line(ListWriter().integer(6).str());
            return;
        case -7:
            t.line(ListWriter().integer(7).str());
            t.line(ListWriter().real(sigmaM).real(k0).real(98.0).real(0.3).str());
            return;
        default:
            break;
    }
    if (code >= 3 && code < 3 + project::kUserCurves) {
        const auto& curve = data.materialCurves[static_cast<size_t>(code - 3)];
        const int n = std::clamp<int>(curve.pointCount, 0, project::kCurvePoints);
        t.line(ListWriter().integer(0).str());
        t.line(ListWriter().integer(curve.pointCount).str());
        for (const auto* column : {&curve.strain, &curve.gRatio, &curve.damping})
            for (int k = 0; k < n; ++k)
                t.line(ListWriter().real((*column)[static_cast<size_t>(k)]).str());
        return;
    }
    // Linear with the damping of the base: the base itself and every other code.
    t.line(ListWriter().integer(-1).str());
    t.line(ListWriter().real(data.working.site.baseDamping).str());
}

// What the engine would refuse or cut, checked before anything is written.
common::Status checkEngineLimits(const project::ProjectData& data, int sublayers) {
    const auto& set = data.working;
    const int layers = set.counts.layerCount;
    if (sublayers > kEngineMaxLayers || layers >= project::kTableRows)
        return refuse("地盤条件エラー：土層分割数が制限値(" + std::to_string(kEngineMaxLayers) +
                      "層)を超えました。");
    for (int i = 0; i < layers; ++i) {
        const auto& l = set.layers[static_cast<size_t>(i)];
        if (!(l.unitWeight > 0) || !(l.vs > 0))
            return refuse("地盤条件エラー：" + std::to_string(i + 1) +
                          "層目の単位体積重量またはVsが0以下です。");
    }
    for (int i = 0; i + 1 < layers; ++i) {
        const int k = set.layers[static_cast<size_t>(i)].materialNo - 3;
        if (k < 0 || k >= project::kUserCurves) continue;
        const auto& curve = data.materialCurves[static_cast<size_t>(k)];
        const std::string name =
            "材料特性「" + curve.name + "」（番号" + std::to_string(k + 3) + "）";
        if (curve.pointCount < 1)
            return refuse("地盤条件エラー：" + name + "のポイントがありません。");
        if (curve.pointCount > kEngineMaxCurvePoints)
            return refuse("地盤条件エラー：" + name + "のポイント数が制限値(" +
                          std::to_string(kEngineMaxCurvePoints) + "点)を超えました。");
    }
    const auto count = set.counts.inputWaveCount;
    if (count < 1) return refuse("入力地震波が設定されていません。");
    if (count > project::kMaxInputWaveSamples ||
        static_cast<size_t>(count) > set.inputWave.acc.size())
        return refuse("入力地震波のデータ数が制限値(" +
                      std::to_string(project::kMaxInputWaveSamples) + ")を超えています。");
    if (!(set.inputWave.dt > 0)) return refuse("入力地震波の時間間隔が0以下です。");
    return {};
}

}  // namespace

common::Result<EngineInputFiles> composeAnalysisInput(project::ProjectData& data,
                                                      const EngineInputControls& controls) {
    auto& set = data.working;
    const auto& opt = data.options;
    const int layerCount = set.counts.layerCount;
    if (layerCount < 2) return refuse("");

    // The column as divided, with one row to spare to tell "more than the limit".
    const std::vector<DividedRow> rows = divideLayers(set, kEngineMaxLayers);
    const int ns = static_cast<int>(rows.size());
    if (auto st = checkEngineLimits(data, ns); !st) return st.error();

    const bool judge = opt.judgeLiquefaction == 1;
    const bool atElevation = opt.outputAtElevation == 1;
    if (judge) {
        for (int i = 1; i < set.counts.sptCount && i < project::kTableRows; ++i)
            if (set.sptRecords[static_cast<size_t>(i)].depth <
                set.sptRecords[static_cast<size_t>(i) - 1].depth)
                return refuse("液状化条件エラー：Ｎ値の深度が上から順に並んでいません。");
    }

    // The writer's changes to the data: the row after the base repeats the base's top, and the
    // base is never divided.
    set.counts.reservedCountC = 0;
    set.counts.dampingSetCount = project::kDampingSetCount;
    const auto base = static_cast<size_t>(layerCount - 1);
    set.layers[base + 1].topElevation = set.layers[base].topElevation;
    set.layers[base].sublayerThickness = 0;

    const double water = set.site.groundWaterElevation;
    auto topOf = [&](int i) { return rows[static_cast<size_t>(std::min(i, ns - 1))].top; };
    auto layerOf = [&](int i) -> const project::LayerRecord& {
        return set.layers[static_cast<size_t>(rows[static_cast<size_t>(i)].source)];
    };

    Text in;
    in.line(std::string(opt.analysisMethod == 0 ? "SHAKE   " : "RAVEX   ") +
            common::formatPattern(opt.elasticLimitFrequency, "###0.0"));
    const int accelFlag = judge || atElevation ? 1 : 0;
    in.line(ListWriter()
                .integer(ns)
                .integer(ns)
                .integer(project::kDampingSetCount)
                .integer(set.inputWave.waveType)
                .integer(0)
                .integer(accelFlag)
                .integer(opt.judgeLiquefaction)
                .integer(0)
                .real(0.05)
                .str());
    in.line(ListWriter()
                .integer(controls.backAnalysisFromSurface ? 1 : 0)
                .integer(controls.ignoreStrainDependence ? 1 : 0)
                .str());

    // Sublayers with the effective vertical stress at their middles.
    std::vector<double> sigmaMid(static_cast<size_t>(ns));
    std::vector<int> codes(static_cast<size_t>(ns));
    double stress = set.site.surcharge;
    for (int i = 0; i < ns; ++i) {
        const double zt = topOf(i);
        const double zn = topOf(i + 1);
        const double h = zt - zn;
        const bool above = zt > water && zn >= water;
        const bool below = zt <= water && zn < water;
        if (!above && !below) return refuse("地下水位による層分割エラー");
        const auto& layer = layerOf(i);
        in.line(ListWriter()
                    .real(layer.unitWeight / kGravity)
                    .real(layer.vs)
                    .real(h)
                    .integer(i + 1)
                    .integer(opt.analysisMethod == 0 ? 0 : layer.dampingNo)
                    .str());
        const double gamma = above ? layer.unitWeight : layer.submergedUnitWeight;
        sigmaMid[static_cast<size_t>(i)] = stress + 0.5 * h * gamma;
        stress += h * gamma;
        codes[static_cast<size_t>(i)] = layer.materialNo;
    }
    codes.back() = -1;
    for (int i = 0; i < ns; ++i)
        materialBlock(in, data, layerOf(i), codes[static_cast<size_t>(i)],
                      sigmaMid[static_cast<size_t>(i)], controls);
    for (int s = 0; s < project::kDampingSetCount; ++s) {
        in.line(ListWriter().integer(1).str());
        ListWriter values;
        if (s < 6)
            values.real(kDampingSets[s][0])
                .real(kDampingSets[s][1])
                .real(0)
                .real(0.5)
                .real(5.0)
                .real(0)
                .real(0);
        else
            for (int k = 0; k < 7; ++k) values.real(0);
        in.line(values.str());
    }

    EngineInputFiles files;
    files.sublayerCount = ns;
    files.judgedSptCount = set.counts.judgedSptCount;
    if (judge || atElevation) {
        const double e0 = set.layers[0].topElevation;
        const double baseTop = set.layers[base].topElevation;
        const int sptCount = std::clamp<int>(set.counts.sptCount, 0, project::kTableRows);
        int atOrBelowBase = 0;
        for (int k = 0; k < sptCount; ++k)
            if (e0 - set.sptRecords[static_cast<size_t>(k)].depth - baseTop < 0.0001)
                ++atOrBelowBase;
        const int judged = sptCount - atOrBelowBase;
        set.counts.judgedSptCount = static_cast<std::int16_t>(judged);
        files.judgedSptCount = set.counts.judgedSptCount;
        auto elevationOf = [&](int k) { return e0 - set.sptRecords[static_cast<size_t>(k)].depth; };
        auto sptDepths = [&](int i) {
            std::vector<double> depths;
            const double zt = topOf(i);
            const double zn = topOf(i + 1);
            for (int k = 0; k < judged; ++k) {
                const double e = elevationOf(k);
                if (zn < e && e <= zt) depths.push_back(zt - e);
            }
            return depths;
        };
        if (judge)
            for (int k = 0; k < judged; ++k)
                if (elevationOf(k) > topOf(0)) return refuse("地表面より上にＮ値が存在します。");

        Text accel;
        if (judge) {
            accel.line("A");
            accel.line(ListWriter().integer(judged).str());
        }
        bool elevationFound = false;
        for (int i = 0; i < ns; ++i) {
            std::vector<double> depths = judge ? sptDepths(i) : std::vector<double>{};
            const size_t sptPoints = depths.size();
            const double zt = topOf(i);
            const double zn = topOf(i + 1);
            if (atElevation && zn < opt.outputElevation && opt.outputElevation <= zt) {
                depths.push_back(zt - opt.outputElevation);
                Text f;
                f.line(opt.outputWave2E == 0 ? "A" : "E");
                f.line(ListWriter().integer(1).str());
                f.line(PrintLine()
                           .add(static_cast<double>(i + 1))
                           .add(",")
                           .add(static_cast<double>(depths.size()))
                           .str());
                files.elevationPoints = f.s;
                elevationFound = true;
            }
            if (static_cast<int>(depths.size()) > kEngineMaxPointsPerLayer)
                return refuse("地盤条件エラー：第" + std::to_string(i + 1) +
                              "層の出力点数が制限値(" + std::to_string(kEngineMaxPointsPerLayer) +
                              "点)を超えました。");
            in.line(ListWriter().integer(static_cast<long long>(depths.size())).str());
            if (!depths.empty()) in.line(depthLine(depths));
            if (judge && sptPoints > 0) accel.line(pairLine(i + 1, sptPoints));
        }
        // The extraction program would run without its point list and hand back the surface
        // wave as if it were the wave at the elevation.
        if (atElevation && !elevationFound)
            return refuse(
                "出力標高が地盤の範囲外です。地表面から基盤上面までの標高を指定して下さい。");
        if (judge) {
            files.accelPoints = accel.s;
            Text stressPoints;
            stressPoints.line("S");
            stressPoints.line(ListWriter().integer(judged).str());
            for (int i = 0; i < ns; ++i) {
                const std::vector<double> depths = sptDepths(i);
                in.line(ListWriter().integer(static_cast<long long>(depths.size())).str());
                if (!depths.empty()) {
                    in.line(depthLine(depths));
                    stressPoints.line(pairLine(i + 1, depths.size()));
                }
            }
            files.stressPoints = stressPoints.s;
        }
    }
    in.line(ListWriter()
                .integer(opt.periodDivisions)
                .real(opt.periodMin)
                .real(opt.periodMax)
                .real(opt.spectrumDamping)
                .str());
    files.inputDat = std::move(in.s);

    if (!controls.smacFilter) {
        const auto& w = set.inputWave;
        const double peak = std::fabs((w.scaleToMax == 1 ? w.targetMax : w.peak) * 0.01);
        files.wave = waves::engineWaveText(
            std::span<const double>(w.acc.data(), static_cast<size_t>(set.counts.inputWaveCount)),
            w.dt, peak);
    }
    return files;
}

common::Status writeAnalysisInput(const std::filesystem::path& dir, project::ProjectData& data,
                                  const EngineInputControls& controls) {
    auto files = composeAnalysisInput(data, controls);
    if (!files) return files.error();
    const common::Error writeError = common::fail("計算用ﾌｧｲﾙの出力エラー");
    // Lists of an earlier run must not pass for this run's lists, nor the stresses extracted
    // with them.
    for (const char* name : {kAccelPointFileName, kStressPointFileName, kElevationPointFileName,
                             kStressHistoryFileName})
        if (!common::deleteMatchingNoCase(dir, name)) return common::inFile(writeError, name);
    auto put = [&](const char* name, const std::string& text) {
        common::removeNoCase(dir, name);
        return common::writeFileAtomic(dir / name, text);
    };
    if (!put(kEngineInputFileName, files->inputDat))
        return common::inFile(writeError, kEngineInputFileName);
    if (files->accelPoints && !put(kAccelPointFileName, *files->accelPoints))
        return common::inFile(writeError, kAccelPointFileName);
    if (files->elevationPoints && !put(kElevationPointFileName, *files->elevationPoints))
        return common::inFile(writeError, kElevationPointFileName);
    if (files->stressPoints && !put(kStressPointFileName, *files->stressPoints))
        return common::inFile(writeError, kStressPointFileName);
    if (!controls.smacFilter && !put(waves::kEngineWaveFileName, files->wave))
        return common::inFile(writeError, waves::kEngineWaveFileName);
    return {};
}

}  // namespace analysis
