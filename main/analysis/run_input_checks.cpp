#include "main/analysis/run_input_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "common/listline.h"
#include "common/numfmt.h"
#include "main/analysis/kh_settlement.h"
#include "main/analysis/model_limits.h"

namespace analysis {

namespace {

// Wide enough for every real site and structure: port ground lies within tens of metres of
// sea level and a few hundred metres deep, soil and rock weigh 10 to 27 kN/m3 and their Vs stays
// below 4000 m/s, damping ratios are fractions of 1, recorded peaks stay below 5000 gal. Beyond
// these lies a typing slip. Each range also stops below what every field the value reaches can
// carry: the engine reads the elastic-limit frequency from columns 7 to 12 of its first record
// (three digits and the point once the value reaches 100, so no tenth from there on) and
// writes the shear modulus (density x Vs², so unit weight and Vs together) into twelve columns
// of SOEP_ANS, and the check list and the liquefaction drawing print elevations, weights,
// thicknesses and depths in columns of seven to nine. A value that filled its column would run
// into its neighbour, and a reader takes the two as one.
constexpr std::array<ValueRange, 25> kRanges{{
    {RunValue::TargetMax, "最大値(gal)", 0, 10000, false, false},
    {RunValue::GroundWater, "地下水位 標高(m)", -900, 900, true, false},
    {RunValue::Surcharge, "上載荷重 （ｋN/m2）", 0, 10000, true, false},
    {RunValue::BaseDamping, "基盤の減衰定数", 0, 1, true, false},
    {RunValue::ElasticLimitFrequency, "弾性限界周波数(Hz)", 0.1, 999, true, true},
    {RunValue::LinearDamping, "線形の減衰定数", 0, 1, true, false},
    {RunValue::TopElevation, "層上限標高(m)", -900, 900, true, false},
    {RunValue::UnitWeight, "空中重量 湿潤・飽和(kN/m3)", 0, 30, false, false},
    {RunValue::SubmergedUnitWeight, "水中重量(kN/m3)", 0, 30, true, false},
    {RunValue::Vs, "せん断波速度(m/sec)", 0, 5000, false, false},
    {RunValue::DampingNo, "散乱減衰", 0, project::kDampingSetCount, true, false},
    {RunValue::RayleighAlpha, "ﾚｰﾚｰ減衰 α", 0, 99, true, false},
    {RunValue::RayleighBeta, "ﾚｰﾚｰ減衰 β", 0, 99, true, false},
    {RunValue::K0, "静止土圧係数", 0, 10, true, false},
    {RunValue::SublayerThickness, "層分割厚 (m)", 0, 99, true, false},
    {RunValue::SptDepth, "深度(m)", 0, 99, true, false},
    {RunValue::WallHeight, "壁高 （m） H", 0, 1000, true, false},
    {RunValue::PeriodTb, "背後地盤の固有周期 （s） Tb", 0, 100, true, false},
    {RunValue::PeriodTu, "海底面下地盤の固有周期 （s） Tu", 0, 100, true, false},
    {RunValue::PeriodTuCaisson, "ｹｰｿﾝ下地盤の固有周期 （s） Tu", 0, 100, true, false},
    {RunValue::AllowableDeformation, "許容される変形量 （cm） Da", 0, 1000, false, false},
    {RunValue::ReductionFactor, "地盤改良による低減係数 as", 0, 10, true, false},
    {RunValue::LateralK25, "地盤の横抵抗定数 (kN/m2.5) k", 0, 1e6, true, false},
    {RunValue::LateralK35, "地盤の横抵抗定数 (kN/m3.5) k", 0, 1e6, true, false},
    {RunValue::TargetResidual, "残留変形量の目標値 （cm） Dres_t", 0, 1000, true, false},
}};

// Lines beyond this are summed up in one: the message has to fit on the screen.
constexpr size_t kMostLines = 12;

std::string number(double v) { return common::formatGeneral(v); }

std::string valueText(double v) {
    return std::isfinite(v) ? number(v) : std::string("数値ではない値");
}

class Faults {
public:
    // A value of a box: "「name」：value（範囲：range）".
    void box(RunValue which, double v, const std::string& where = {}) {
        const ValueRange& r = rangeOf(which);
        if (!inRange(r, v)) add(where + "「" + r.name + "」", r, v);
    }
    // A value of a row of a table.
    void row(const std::string& table, int row, RunValue which, double v) {
        const ValueRange& r = rangeOf(which);
        if (!inRange(r, v))
            add(table + " " + std::to_string(row + 1) + "行目「" + r.name + "」", r, v);
    }
    void line(std::string text) { m_lines.push_back(std::move(text)); }
    std::vector<std::string> take() { return std::move(m_lines); }

private:
    void add(const std::string& what, const ValueRange& r, double v) {
        m_lines.push_back(what + "：" + valueText(v) + "（範囲：" + rangeText(r) + "）");
    }
    std::vector<std::string> m_lines;
};

// The material codes the engine input knows: the built-in curves, the user curves, the linear
// materials and the strain-dependent tables. Any other code would make its layer linear with
// the damping of the base without a word.
bool knownMaterial(int code) {
    return (code >= -7 && code <= -1 && code != -4) ||
           (code >= 0 && code < 3 + project::kUserCurves);
}

bool usesMaterial(const project::DataSet& set, int layers, int code) {
    for (int i = 0; i + 1 < layers; ++i)
        if (set.layers[static_cast<size_t>(i)].materialNo == code) return true;
    return false;
}

void waveFaults(const project::ProjectData& data, Faults& f) {
    const auto& wave = data.working.inputWave;
    if (wave.scaleToMax) {
        // A target of 0 is no target: the engine would take the samples (in gal) unscaled,
        // as m/s².
        f.box(RunValue::TargetMax, std::fabs(wave.targetMax), "入力地震波の");
        return;
    }
    const auto count = static_cast<size_t>(std::clamp<long long>(
        data.working.counts.inputWaveCount, 0, static_cast<long long>(wave.acc.size())));
    const bool moves = std::any_of(wave.acc.begin(), wave.acc.begin() + static_cast<long>(count),
                                   [](double a) { return a != 0; });
    if (moves && !(std::fabs(wave.peak) > 0 && std::isfinite(wave.peak)))
        f.line("入力地震波の最大加速度が 0 です（波形を読み込み直して下さい）");
}

// From 100 Hz on the engine's columns hold no tenth: the written "100.5" is read as 100.
std::optional<std::string> frequencyTenthLost(double frequency) {
    const ValueRange& r = rangeOf(RunValue::ElasticLimitFrequency);
    if (!inRange(r, frequency)) return std::nullopt;  // named by its range
    const std::string written = common::formatPattern(frequency, "###0.0");
    if (written.size() < 5 || written.back() == '0') return std::nullopt;
    return std::string("「") + r.name + "」：" + number(frequency) +
           "（100 以上は小数点以下を入力できません）";
}

void groundFaults(const project::ProjectData& data, const EngineInputControls& controls,
                  Faults& f) {
    const auto& set = data.working;
    const auto& opt = data.options;
    const int layers = std::clamp<int>(set.counts.layerCount, 0, project::kTableRows);
    f.box(RunValue::GroundWater, set.site.groundWaterElevation);
    f.box(RunValue::Surcharge, set.site.surcharge);
    f.box(RunValue::BaseDamping, set.site.baseDamping);
    const bool interpolating = opt.analysisMethod != 0;
    if (interpolating) {
        f.box(RunValue::ElasticLimitFrequency, opt.elasticLimitFrequency);
        if (const auto lost = frequencyTenthLost(opt.elasticLimitFrequency)) f.line(*lost);
    }
    if (usesMaterial(set, layers, -2))
        f.box(RunValue::LinearDamping, controls.linearDampingM2, "材料特性 -2 の");
    if (usesMaterial(set, layers, -3))
        f.box(RunValue::LinearDamping, controls.linearDampingM3, "材料特性 -3 の");
    const std::string table = "地盤条件";
    for (int i = 0; i < layers; ++i) {
        const auto& l = set.layers[static_cast<size_t>(i)];
        const bool base = i + 1 == layers;
        f.row(table, i, RunValue::TopElevation, l.topElevation);
        // A top at or above the one above leaves that layer no thickness (the engine refuses
        // a negative one, naming its own sublayer).
        if (i > 0 && !(l.topElevation < set.layers[static_cast<size_t>(i) - 1].topElevation))
            f.line(table + " " + std::to_string(i + 1) + "行目「層上限標高(m)」：" +
                   valueText(l.topElevation) + " が上の行の " +
                   valueText(set.layers[static_cast<size_t>(i) - 1].topElevation) +
                   " 以上です（上の層の層厚が0以下）");
        f.row(table, i, RunValue::UnitWeight, l.unitWeight);
        f.row(table, i, RunValue::SubmergedUnitWeight, l.submergedUnitWeight);
        f.row(table, i, RunValue::Vs, l.vs);
        // The engine reads the scattering damping only under the strain-interpolating method.
        if (interpolating) f.row(table, i, RunValue::DampingNo, l.dampingNo);
        f.row(table, i, RunValue::RayleighAlpha, l.rayleighAlpha);
        f.row(table, i, RunValue::RayleighBeta, l.rayleighBeta);
        f.row(table, i, RunValue::K0, l.k0);
        if (!base) f.row(table, i, RunValue::SublayerThickness, l.sublayerThickness);
        // The base is elastic whatever its code.
        if (!base && !knownMaterial(l.materialNo))
            f.line(table + " " + std::to_string(i + 1) + "行目「材料特性」：" +
                   std::to_string(l.materialNo) + " は材料特性の番号ではありません（0～" +
                   std::to_string(2 + project::kUserCurves) + "、-1～-3、-5～-7）");
    }
    // The curves in use as the engine takes them: named by the curve, not by the engine's
    // material number (which counts sublayers). A column divided into more sublayers than the
    // engine holds is refused by the engine-input writer, in its own words.
    for (std::string& m : curveLimitMessages(data)) f.line(std::move(m));
    if (opt.judgeLiquefaction == 1) {
        const int points = std::clamp<int>(set.counts.sptCount, 0, project::kTableRows);
        for (int k = 0; k < points; ++k) {
            const double depth = set.sptRecords[static_cast<size_t>(k)].depth;
            // A point above the ground surface has its own message from the engine-input writer.
            if (depth < 0) continue;
            f.row("Ｎ値", k, RunValue::SptDepth, depth);
        }
    }
}

void structureFaults(const project::ProjectData& data, Faults& f) {
    if (data.options.calculateKh != 1) return;
    const auto& c = data.working.conditions;
    if (const auto slot = structureSlot(data)) {
        const auto k = static_cast<size_t>(*slot);
        f.box(RunValue::WallHeight, c.structParams[project::kParamH][k]);
        if (c.periodFromGround == 0) {
            f.box(RunValue::PeriodTb, c.structParams[project::kParamTb][k]);
            // The caisson's frame (slot 1) calls its Tu by the caisson.
            f.box(*slot == 1 ? RunValue::PeriodTuCaisson : RunValue::PeriodTu,
                  c.structParams[project::kParamTu][k]);
        }
        // A Da of 0 or less has its own message, given before this check.
        const double da = c.structParams[project::kParamDa][k];
        if (da > 0) f.box(RunValue::AllowableDeformation, da);
        // Deep mixing and the fishing-port quay take a fixed factor of their own.
        const bool ownFactor =
            data.options.designStandard == 0 && c.structureType != project::kDeepMixing;
        if (ownFactor) f.box(RunValue::ReductionFactor, c.structParams[project::kParamAs][k]);
        if (data.options.designStandard == 0 && c.structureType == project::kCantileverSheetPileC)
            f.box(RunValue::LateralK25, c.lateralK25);
        if (data.options.designStandard == 0 && c.structureType == project::kCantileverSheetPileS)
            f.box(RunValue::LateralK35, c.lateralK35);
        return;
    }
    if (data.options.designStandard == 0 && c.structureType == project::kGravityBreakwater)
        f.box(RunValue::TargetResidual, c.targetResidual);
}

}  // namespace

const ValueRange& rangeOf(RunValue value) {
    for (const ValueRange& r : kRanges)
        if (r.value == value) return r;
    return kRanges[0];  // every value has its row: not reached
}

std::string rangeText(const ValueRange& r) {
    std::string text =
        number(r.low) + (r.lowIncluded ? " 以上 " : " より大きく ") + number(r.high) + " 以下";
    if (r.zeroAllowed) text = "0 または " + text;
    return text;
}

bool inRange(const ValueRange& r, double v) {
    if (r.zeroAllowed && v == 0) return true;
    const bool aboveLow = r.lowIncluded ? v >= r.low : v > r.low;
    return aboveLow && v <= r.high;
}

std::vector<std::string> runValueFaults(const project::ProjectData& data,
                                        const EngineInputControls& controls, bool batch) {
    Faults f;
    waveFaults(data, f);
    if (batch) {
        const auto type = data.working.inputWave.waveType;
        if (type < project::kWaveE || type > project::kWaveF)
            f.line("「入力波のタイプ」が選ばれていません");
        groundFaults(data, controls, f);
    }
    structureFaults(data, f);
    return f.take();
}

common::Status checkRunValues(const project::ProjectData& data, const EngineInputControls& controls,
                              bool batch) {
    const std::vector<std::string> lines = runValueFaults(data, controls, batch);
    if (lines.empty()) return {};
    std::string text = "次の入力値が範囲外のため計算できません。範囲内の値にして下さい。";
    for (size_t i = 0; i < lines.size() && i < kMostLines; ++i) text += "\r\n" + lines[i];
    if (lines.size() > kMostLines)
        text += "\r\nほか " + std::to_string(lines.size() - kMostLines) + " 件";
    return common::fail(text);
}

std::string engineWordsForUser(const std::string& words) {
    // Both stop the engine on what it was given; neither names a row the user typed.
    if (words.find("INPUT ERROR") == std::string::npos &&
        words.find("MATERIAL DATA ERROR") == std::string::npos)
        return words;
    if (words.find("not a finite number (a layer too soft") != std::string::npos)
        return "地盤の応答が数値として求まりません（せん断波速度の小さすぎる層、"
               "または層の上面から深すぎる出力点があります）。地盤条件を確認して下さい。";
    return "応答解析に渡した値に計算できないものがあります。地盤条件と入力地震波を確認して"
           "下さい。";
}

}  // namespace analysis
