#include "main/analysis/engine_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "engines/extract/exchange/extract_files.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/input_file_writer.h"
#include "engines/response/exchange/wave_file.h"
#include "engines/response/exchange/wave_limits.h"
#include "main/analysis/calculator_input.h"
#include "main/analysis/ground_checks.h"
#include "main/analysis/layer_division.h"
#include "main/analysis/model_limits.h"
#include "standins/exchange/point_text.h"

namespace analysis {

namespace {

constexpr double kGravity = 9.80665;

// The scattering-damping models 1 to 6 of the ground page; sets 7 to 11 are zeros.
constexpr double kDampingSets[6][2] = {{0.07396, -0.57}, {0.04775, -0.53}, {0.06745, -0.73},
                                       {0.07924, -0.46}, {0.11721, -0.51}, {0.01377, -0.68}};

common::Error refuse(std::string message) { return common::fail(std::move(message)); }

// The material of a sublayer by its code (sigmaM: effective vertical stress at its middle).
dravolt::InputMaterial materialOf(const project::ProjectData& data,
                                  const project::LayerRecord& layer, int code, double sigmaM,
                                  const EngineInputControls& controls) {
    dravolt::InputMaterial m;
    m.alpha = layer.rayleighAlpha;
    m.beta = layer.rayleighBeta;
    const double k0 = layer.k0;
    switch (code) {
        case 0:
        case 1:
        case 2: {
            static constexpr double kIp[3] = {5.0, 25.0, 35.0};
            m.type = 4;
            m.params = {kIp[code], sigmaM, k0, 98.0};
            return m;
        }
        case -2:
        case -3:
            m.type = -1;
            m.params = {code == -2 ? controls.linearDampingM2 : controls.linearDampingM3};
            return m;
        case -5:
            m.type = 5;
            m.params = {sigmaM, k0, 98.0};
            return m;
        case -6:
            m.type = 6;
            return m;
        case -7:
            m.type = 7;
            m.params = {sigmaM, k0, 98.0, 0.3};
            return m;
        default:
            break;
    }
    if (code >= 3 && code < 3 + project::kUserCurves) {
        const auto& curve = data.materialCurves[static_cast<size_t>(code - 3)];
        const auto n =
            static_cast<size_t>(std::clamp<int>(curve.pointCount, 0, project::kCurvePoints));
        m.type = 0;
        m.curvePoints = curve.pointCount;
        m.strains.assign(curve.strain.begin(), curve.strain.begin() + static_cast<long>(n));
        m.ratios.assign(curve.gRatio.begin(), curve.gRatio.begin() + static_cast<long>(n));
        m.dampings.assign(curve.damping.begin(), curve.damping.begin() + static_cast<long>(n));
        return m;
    }
    // Linear with the damping of the base: the base itself and every other code.
    m.type = -1;
    m.params = {data.working.site.baseDamping};
    return m;
}

// The materials whose curves are built at the sublayer's effective stress.
bool usesStress(int code) {
    return code == 0 || code == 1 || code == 2 || code == -5 || code == -7;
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
    // The engine reads its wave file in single precision: a value beyond that would not come
    // back (a project file's wave is not checked as a wave file is).
    const auto& wave = set.inputWave;
    if (!dravolt::waveValueCarried(wave.dt)) return refuse("入力地震波の時間間隔が大きすぎます。");
    const double peak = wave.scaleToMax == 1 ? wave.targetMax : wave.peak;
    if (!dravolt::waveValueCarried(peak)) return refuse("入力地震波の最大加速度が大きすぎます。");
    // The engine scales its samples to the header's peak and reads them in m/s²: with a peak of
    // 0 it would take the samples, which are in gal, as they stand.
    if (!(std::fabs(peak) > 0))
        return refuse(wave.scaleToMax == 1
                          ? "入力地震波の「変換する」の「最大値(gal)」が 0 です。"
                            "0 より大きい値を入力して下さい。"
                          : "入力地震波の最大加速度が 0 です。波形を読み込み直して下さい。");
    if (wave.waveType < project::kWaveE || wave.waveType > project::kWaveF)
        return refuse("入力波のタイプが選ばれていません。");
    for (std::int32_t i = 0; i < count; ++i)
        if (!dravolt::waveValueCarried(wave.acc[static_cast<size_t>(i)]))
            return refuse("入力地震波の" + std::to_string(i + 1) +
                          "番目の加速度値が大きすぎます。");
    return {};
}

}  // namespace

namespace {

// The engine's wave file of the working set's input wave: its samples, time step and peak.
struct WaveInputs {
    std::span<const double> samples;
    double dt = 0;
    double peakMs2 = 0;
};

// Nothing when the count does not fit the samples (the composer refuses such a wave).
std::optional<WaveInputs> waveInputsOf(const project::DataSet& set) {
    const auto& w = set.inputWave;
    const auto count = set.counts.inputWaveCount;
    if (count < 0 || static_cast<size_t>(count) > w.acc.size()) return std::nullopt;
    return WaveInputs{std::span<const double>(w.acc.data(), static_cast<size_t>(count)), w.dt,
                      std::fabs((w.scaleToMax == 1 ? w.targetMax : w.peak) * 0.01)};
}

}  // namespace

EngineWaveAhead::EngineWaveAhead(const project::ProjectData& data,
                                 const EngineInputControls& controls) {
    if (controls.smacFilter) return;
    const auto inputs = waveInputsOf(data.working);
    if (!inputs) return;
    m_samples = inputs->samples;
    m_dt = inputs->dt;
    m_peak = inputs->peakMs2;
    const auto make = [this] {
        try {
            m_text = dravolt::waveFileText(m_samples, m_dt, m_peak);
        } catch (const std::bad_alloc&) {
            m_text.reset();  // made again by the composer, which reports it
        }
    };
    try {
        m_thread = std::jthread(make);
    } catch (const std::system_error&) {
        // No thread to be had: the composer makes the text when it needs it.
    }
}

std::optional<std::string> EngineWaveAhead::take(std::span<const double> samples, double dt,
                                                 double peakMs2) {
    if (m_thread.joinable()) m_thread.join();
    if (!m_text || samples.data() != m_samples.data() || samples.size() != m_samples.size() ||
        dt != m_dt || peakMs2 != m_peak)
        return std::nullopt;
    return std::exchange(m_text, std::nullopt);
}

common::Result<EngineInputFiles> composeAnalysisInput(project::ProjectData& data,
                                                      const EngineInputControls& controls,
                                                      EngineWaveAhead* ahead) {
    auto& set = data.working;
    const auto& opt = data.options;
    const int layerCount = set.counts.layerCount;
    if (layerCount < 2) return refuse(kNoGroundMessage);

    // The column as divided, with one row to spare to tell "more than the limit".
    const std::vector<DividedRow> rows = divideLayers(set, kEngineMaxLayers);
    const int ns = static_cast<int>(rows.size());
    if (auto st = checkEngineLimits(data, ns); !st) return st.error();

    const bool judge = opt.judgeLiquefaction == 1;
    const bool atElevation = opt.outputAtElevation == 1;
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

    dravolt::InputDeck deck;
    deck.shakeMethod = opt.analysisMethod == 0;
    deck.cornerFrequency = opt.elasticLimitFrequency;
    deck.waveKind = set.inputWave.waveType;
    deck.accelPoints = judge || atElevation;
    deck.stressPoints = judge;
    deck.backAnalysis = controls.backAnalysisFromSurface;
    deck.noStrainDependence = controls.ignoreStrainDependence;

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
        deck.sublayers.push_back({layer.unitWeight / kGravity, layer.vs, h,
                                  opt.analysisMethod == 0 ? 0 : layer.dampingNo});
        const double gamma = above ? layer.unitWeight : layer.submergedUnitWeight;
        sigmaMid[static_cast<size_t>(i)] = stress + 0.5 * h * gamma;
        stress += h * gamma;
        // The strain-dependent tables are built at the effective stress of the sublayer's
        // middle: at 0 or below there is none, and the engine would refuse its sublayer.
        if (usesStress(layer.materialNo) && i + 1 < ns && !(sigmaMid[static_cast<size_t>(i)] > 0))
            return refuse("地盤条件エラー：" +
                          std::to_string(rows[static_cast<size_t>(i)].source + 1) +
                          "行目の層の有効上載圧が0以下です。水中重量と上載荷重を確認して下さい。");
        codes[static_cast<size_t>(i)] = layer.materialNo;
    }
    codes.back() = -1;
    for (int i = 0; i < ns; ++i)
        deck.materials.push_back(materialOf(data, layerOf(i), codes[static_cast<size_t>(i)],
                                            sigmaMid[static_cast<size_t>(i)], controls));
    for (int k = 0; k < project::kDampingSetCount; ++k) {
        std::array<double, 7> values{};
        if (k < 6) values = {kDampingSets[k][0], kDampingSets[k][1], 0, 0.5, 5.0, 0, 0};
        deck.dampingSets.push_back(values);
    }

    EngineInputFiles files;
    files.sublayerCount = ns;
    files.judgedSptCount = set.counts.judgedSptCount;
    if (judge || atElevation) {
        const double e0 = set.layers[0].topElevation;
        const int judged = project::pointsAboveBase(set);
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
        if (judge) {
            for (int k = 0; k < judged; ++k)
                if (elevationOf(k) > topOf(0)) return refuse("地表面より上にＮ値が存在します。");
            // The lists are made in table order, which must be the order of depth.
            if (auto fault = sptDepthOrderFault(set)) return refuse(std::move(*fault));
        }

        using Pairs = std::vector<std::pair<int, int>>;
        std::vector<Pairs> accelPairs, stressPairs;
        auto pairsOf = [](int sublayer, size_t points) {
            Pairs pairs;
            for (size_t k = 0; k < points; ++k)
                pairs.emplace_back(sublayer, static_cast<int>(k) + 1);
            return pairs;
        };
        bool elevationFound = false;
        for (int i = 0; i < ns; ++i) {
            std::vector<double> depths = judge ? sptDepths(i) : std::vector<double>{};
            const size_t sptPoints = depths.size();
            const double zt = topOf(i);
            const double zn = topOf(i + 1);
            if (atElevation && zn < opt.outputElevation && opt.outputElevation <= zt) {
                depths.push_back(zt - opt.outputElevation);
                files.elevationPoints =
                    tarvix::selectionFileText(opt.outputWave2E == 0 ? 'A' : 'E', 1,
                                              {{{i + 1, static_cast<int>(depths.size())}}});
                elevationFound = true;
            }
            if (static_cast<int>(depths.size()) > kEngineMaxPointsPerLayer)
                return refuse("地盤条件エラー：第" + std::to_string(i + 1) +
                              "層の出力点数が制限値(" + std::to_string(kEngineMaxPointsPerLayer) +
                              "点)を超えました。");
            if (sptPoints > 0) accelPairs.push_back(pairsOf(i + 1, sptPoints));
            deck.accelDepths.push_back(std::move(depths));
        }
        // The extraction program would run without its point list and hand back the surface
        // wave as if it were the wave at the elevation.
        if (atElevation && !elevationFound)
            return refuse(
                "出力標高が地盤の範囲外です。地表面から基盤上面までの標高を指定して下さい。");
        if (judge) {
            files.accelPoints = tarvix::selectionFileText('A', judged, accelPairs);
            for (int i = 0; i < ns; ++i) {
                std::vector<double> depths = sptDepths(i);
                if (!depths.empty()) stressPairs.push_back(pairsOf(i + 1, depths.size()));
                deck.stressDepths.push_back(std::move(depths));
            }
            files.stressPoints = tarvix::selectionFileText('S', judged, stressPairs);
        }
    }
    deck.periodCount = opt.periodDivisions;
    deck.firstPeriod = opt.periodMin;
    deck.lastPeriod = opt.periodMax;
    deck.spectrumDamping = opt.spectrumDamping;
    files.inputDat = dravolt::inputFileText(deck);

    if (!controls.smacFilter) {
        const auto inputs = waveInputsOf(set);  // the limits above hold the count to the samples
        std::optional<std::string> made;
        if (ahead) made = ahead->take(inputs->samples, inputs->dt, inputs->peakMs2);
        files.wave = made ? std::move(*made)
                          : dravolt::waveFileText(inputs->samples, inputs->dt, inputs->peakMs2);
    }
    return files;
}

common::Status checkAnalysisInput(const project::ProjectData& data,
                                  const EngineInputControls& controls) {
    project::ProjectData scratch = data;
    EngineInputControls withoutWave = controls;
    withoutWave.smacFilter = true;  // the wave's own limits are checked all the same
    if (auto files = composeAnalysisInput(scratch, withoutWave); !files) return files.error();
    return {};
}

namespace {

const std::string* optionalText(const std::optional<std::string>& text) {
    return text ? &*text : nullptr;
}

}  // namespace

common::Status writeAnalysisInput(const std::filesystem::path& dir, project::ProjectData& data,
                                  const EngineInputControls& controls, EngineWaveAhead* ahead,
                                  common::FileHolds* holds) {
    auto files = composeAnalysisInput(data, controls, ahead);
    if (!files) return files.error();
    // Lists of an earlier run must not pass for this run's lists, nor the stresses extracted
    // with them.
    const char* const lists[] = {tarvix::kAccelPointFile, tarvix::kStressPointFile,
                                 tarvix::kSelectionFile, tarvix::kShearStressTextFile,
                                 tarvix::kAccelerationTextFile};
    common::FileHolds own;  // without the caller's, the old files go when this returns
    common::FileHolds& held = holds ? *holds : own;
    if (const auto stays = held.deleteMatchingNoCase(dir, lists))
        return calculationFileError(dir / lists[*stays], {}, true);
    // The files in the order they are put in place.
    struct Output {
        Output(const char* n, const std::string* t) : name(n), text(t) {}
        const char* name;
        const std::string* text;  // none: the file is not written
        common::StagedFile file{common::FileRole::Work};
        bool staged = false;
    };
    std::array<Output, 5> outputs{
        {{dravolt::kInputFile, &files->inputDat},
         {tarvix::kAccelPointFile, optionalText(files->accelPoints)},
         {tarvix::kSelectionFile, optionalText(files->elevationPoints)},
         {tarvix::kStressPointFile, optionalText(files->stressPoints)},
         {dravolt::kWaveFile, controls.smacFilter ? nullptr : &files->wave}}};
    // Each file is written and synced to the disk on a thread of its own (the disk takes the
    // syncs together, one after the other they wait in turn), then all are put in place in
    // order: a file that cannot be written stops the run there, as before.
    {
        std::vector<std::jthread> writers;
        for (Output& out : outputs) {
            if (!out.text) continue;
            const auto stage = [&out, &dir] {
                out.staged = out.file.stage(dir / out.name, *out.text);
            };
            try {
                writers.emplace_back(stage);
            } catch (const std::system_error&) {
                stage();  // no thread to be had: written here
            }
        }
    }
    for (Output& out : outputs) {
        if (!out.text) continue;
        held.removeNoCase(dir, out.name);
        if (!out.staged || !out.file.commit())
            return calculationFileError(dir / out.name, out.file.error());
    }
    return {};
}

}  // namespace analysis
