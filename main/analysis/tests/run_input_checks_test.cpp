#include "main/analysis/run_input_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <span>

#include "common/numfmt.h"
#include "engines/response/exchange/fixed_format.h"
#include "engines/response/exchange/free_format.h"
#include "engines/response/exchange/soep_ans_file.h"
#include "main/analysis/tests/sample_column.h"

namespace analysis {
namespace {

using testing::sampleColumn;

EngineInputControls controls() {
    EngineInputControls c;
    c.linearDampingM2 = 0.02;
    return c;
}

project::ProjectData quay() {
    auto d = sampleColumn();
    d.options.calculateKh = 1;
    d.working.conditions.structureType = project::kGravityQuayWall;
    return d;
}

TEST(RunValues, TheSampleColumnAndItsQuayAreInRange) {
    EXPECT_TRUE(runValueFaults(quay(), controls(), true).empty());
    EXPECT_TRUE(checkRunValues(quay(), controls(), true));
}

// Each value out of its range gives one line naming its box, or its table and row, with the
// range taken; the batch checks the ground, the filter run only what its calculator reads.
TEST(RunValues, ValuesOutOfRangeAreNamedWithTheirRange) {
    struct Case {
        const char* name;
        std::function<void(project::ProjectData&, EngineInputControls&)> change;
        const char* line;
        bool filterToo;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"target 0", [](auto& d, auto&) { d.working.inputWave.targetMax = 0; },
         "入力地震波の「最大値(gal)」：0（範囲：0 より大きく 10000 以下）", true},
        {"target -0", [](auto& d, auto&) { d.working.inputWave.targetMax = -0.0; },
         "入力地震波の「最大値(gal)」：0（範囲：0 より大きく 10000 以下）", true},
        {"target not a number",
         [](auto& d, auto&) { d.working.inputWave.targetMax = std::nan(""); },
         "入力地震波の「最大値(gal)」：数値ではない値（範囲：0 より大きく "
         "10000 以下）",
         true},
        {"target overflowing", [inf](auto& d, auto&) { d.working.inputWave.targetMax = -inf; },
         "入力地震波の「最大値(gal)」：数値ではない値（範囲：0 より大きく "
         "10000 以下）",
         true},
        {"target 1e29", [](auto& d, auto&) { d.working.inputWave.targetMax = 1.2e29; },
         "入力地震波の「最大値(gal)」：1.2E+29（範囲：0 より大きく 10000 "
         "以下）",
         true},
        {"unscaled wave without a peak",
         [](auto& d, auto&) {
             d.working.inputWave.scaleToMax = 0;
             d.working.inputWave.peak = 0;
         },
         "入力地震波の最大加速度が 0 です（波形を読み込み直して下さい）", true},
        {"no wave type", [](auto& d, auto&) { d.working.inputWave.waveType = 5; },
         "「入力波のタイプ」が選ばれていません", false},
        {"groundwater", [](auto& d, auto&) { d.working.site.groundWaterElevation = 1.2e29; },
         "「地下水位 標高(m)」：1.2E+29（範囲：-900 以上 900 以下）", false},
        {"surcharge", [](auto& d, auto&) { d.working.site.surcharge = -5; },
         "「上載荷重 （ｋN/m2）」：-5（範囲：0 以上 10000 以下）", false},
        {"linear damping of -2", [](auto&, auto& c) { c.linearDampingM2 = 1e300; },
         "材料特性 -2 の「線形の減衰定数」：1E+300（範囲：0 以上 1 以下）", false},
        {"frequency that would print as 0.0",
         [](auto& d, auto&) {
             d.options.analysisMethod = 1;
             d.options.elasticLimitFrequency = 0.04;
         },
         "「弾性限界周波数(Hz)」：0.04（範囲：0 または 0.1 以上 999 以下）", false},
        {"unit weight", [](auto& d, auto&) { d.working.layers[2].unitWeight = 1.2e29; },
         "地盤条件 3行目「空中重量 湿潤・飽和(kN/m3)」：1.2E+29（範囲：0 より大きく 30 "
         "以下）",
         false},
        {"Vs", [](auto& d, auto&) { d.working.layers[3].vs = 200000; },
         "地盤条件 4行目「せん断波速度(m/sec)」：200000（範囲：0 より大きく 5000 以下）", false},
        {"damping model beyond the sets",
         [](auto& d, auto&) {
             d.options.analysisMethod = 1;
             d.working.layers[0].dampingNo = 12;
         },
         "地盤条件 1行目「散乱減衰」：12（範囲：0 以上 11 以下）", false},
        {"top elevation", [](auto& d, auto&) { d.working.layers[3].topElevation = -1e5; },
         "地盤条件 4行目「層上限標高(m)」：-100000（範囲：-900 以上 900 以下）", false},
        {"spt depth", [](auto& d, auto&) { d.working.sptRecords[4].depth = 1e30; },
         "Ｎ値 5行目「深度(m)」：1E+30（範囲：0 以上 99 以下）", false},
        {"Da",
         [](auto& d, auto&) { d.working.conditions.structParams[project::kParamDa][1] = 1.2e29; },
         "「許容される変形量 （cm） Da」：1.2E+29（範囲：0 より大きく 1000 以下）", true},
        {"reduction factor",
         [](auto& d, auto&) { d.working.conditions.structParams[project::kParamAs][1] = 1e29; },
         "「地盤改良による低減係数 as」：1E+29（範囲：0 以上 10 以下）", true},
        {"lateral resistance of the cantilever",
         [](auto& d, auto&) {
             d.working.conditions.structureType = project::kCantileverSheetPileC;
             d.working.conditions.lateralK25 = -1000;
         },
         "「地盤の横抵抗定数 (kN/m2.5) k」：-1000（範囲：0 以上 1000000 以下）", true},
        {"tops out of order", [](auto& d, auto&) { d.working.layers[2].topElevation = 1.0; },
         "地盤条件 3行目「層上限標高(m)」：1 が上の行の 1 以上です（上の層の層厚が0以下）", false},
        {"curve whose strains descend",
         [](auto& d, auto&) { d.materialCurves[0].strain[2] = 1e-5; },
         "材料特性「オリジナル1」（番号3）：ポイント3のひずみが前のポイント以下です。"
         "ひずみは正の値を小さい順に入力してください。",
         false},
        {"material code that is none", [](auto& d, auto&) { d.working.layers[1].materialNo = 22; },
         "地盤条件 2行目「材料特性」：22 は材料特性の番号ではありません（0～12、-1～-3、-5～-7）",
         false},
        {"Tu of the caisson",
         [](auto& d, auto&) { d.working.conditions.structParams[project::kParamTu][1] = 1e9; },
         "「ｹｰｿﾝ下地盤の固有周期 （s） Tu」：1000000000（範囲：0 以上 100 以下）", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = quay();
        auto k = controls();
        c.change(d, k);
        const auto batch = runValueFaults(d, k, true);
        ASSERT_EQ(batch.size(), 1u);
        EXPECT_EQ(batch[0], c.line);
        EXPECT_EQ(runValueFaults(d, k, false).size(), c.filterToo ? 1u : 0u);
    }
}

// Values that only stand in a row or a box the run does not use are not asked about.
TEST(RunValues, ValuesTheRunDoesNotUseAreLeft) {
    auto d = quay();
    auto k = controls();
    d.working.inputWave.scaleToMax = 0;
    d.working.inputWave.targetMax = 0;       // not converted
    k.linearDampingM3 = -1;                  // no layer of material -3
    d.working.layers[0].dampingNo = 40;      // read under the other method only
    d.options.elasticLimitFrequency = 0.04;  // likewise
    d.options.elasticLimitFrequency = 0;     // the standard value
    d.options.judgeLiquefaction = 0;
    d.working.sptRecords[1].depth = -1e30;
    d.working.layers[3].sublayerThickness = -1e30;  // the base is never divided
    d.working.layers[3].materialNo = 99;            // and elastic whatever its code
    EXPECT_TRUE(runValueFaults(d, k, true).empty());
    d.options.analysisMethod = 1;
    d.working.layers[0].dampingNo = 0;
    EXPECT_TRUE(runValueFaults(d, k, true).empty());
}

// The fields a ranged value reaches, each with whether it carries a value of the range.
//
// Columns of a row, read by a program or by a person (SOEP_ANS, the check list's tables), keep a
// blank before their value: a value that fills its column runs into the one before it and is read
// as one with it. A text of a drawing holds its field's width. The engine reads the elastic-limit
// frequency from columns 7 to 12 of the first record of input.dat, where the writer's "###0.0"
// begins in column 9. Every other place (the list items of input.dat and ksq_dat.ksq, the check
// list's item lines, the chapters' field lines) carries any value the engine's single precision
// holds.
using Carries = std::function<bool(double)>;

bool freeItem(double v) { return std::isfinite(static_cast<float>(v)); }

// A column of a check-list table: the value's pattern, right-aligned in `width` columns.
Carries checkListColumn(int width, const char* pattern) {
    return [=](double v) {
        return freeItem(v) && static_cast<int>(common::formatPattern(v, pattern).size()) < width;
    };
}

// A text field of the liquefaction chapter's soil-column drawing ("0.000").
Carries drawingField(int width) {
    return [=](double v) {
        return static_cast<int>(common::formatPattern(v, "0.000").size()) <= width;
    };
}

// A row of SOEP_ANS as the engine writes it, `value` in column `column` and the smallest strain
// it prints before the modulus, read back by the main program's reader.
bool soepAnsCarries(int column, double value) {
    static constexpr int kDecimals[10] = {5, 5, 5, 5, 5, 6, 2, 2, 5, 5};
    std::string text;
    dravolt::appendI(text, 2, 8);
    dravolt::endRecord(text);
    for (int c = 0; c < 10; ++c)
        dravolt::appendF(text,
                         c == column ? static_cast<float>(value)
                         : c == 5    ? 1e-6f
                                     : 0.0f,
                         12, kDecimals[c]);
    dravolt::endRecord(text);
    for (int c = 0; c < 4; ++c) dravolt::appendF(text, 0.0f, 12, 5);
    dravolt::endRecord(text);
    const auto rows = dravolt::parseSoepAnsFile(text);
    if (!rows || rows->size() != 2) return false;
    const double read = (*rows)[0][static_cast<size_t>(column)];
    return std::fabs(read - value) <=
           0.5 * std::pow(10.0, -kDecimals[column]) + 1e-6 * std::fabs(value);
}

// The engine's small-strain shear modulus of a sublayer (kN/m2): its density, as input.dat
// carries it, times Vs², in single precision.
double shearModulus(double unitWeight, double vs) {
    const auto rho = static_cast<float>(unitWeight / 9.80665);
    const auto v = static_cast<float>(vs);
    return static_cast<double>(rho * v * v);
}

bool methodRecordCarries(double frequency) {
    dravolt::FreeFormatReader reader(
        "SHAKE   " + common::formatPattern(frequency, "###0.0") + "\r\n", "input.dat");
    const dravolt::MethodRecord record = dravolt::readMethodRecord(reader);
    return std::fabs(record.frequency - std::round(frequency * 10) / 10) < 1e-4;
}

double high(RunValue v) { return rangeOf(v).high; }
double low(RunValue v) { return rangeOf(v).low; }

std::map<RunValue, std::vector<std::pair<const char*, Carries>>> fieldsReached() {
    using enum RunValue;
    const Carries free = freeItem;
    return {
        {TargetMax, {{"wave (m/s²)", [](double v) { return freeItem(v * 0.01); }}}},
        {GroundWater,
         {{"check list item", free},
          {"drawing, below the surface", drawingField(9)},
          // Above the surface the drawing gives it seven columns; a surface below -99.999 m
          // with the water above it is no port site.
          {"drawing, above the surface", [](double v) { return v < 0 || drawingField(7)(v); }}}},
        {Surcharge, {{"input.dat stresses", free}}},
        {BaseDamping, {{"input.dat", free}}},
        {ElasticLimitFrequency, {{"input.dat, first record", methodRecordCarries}}},
        {LinearDamping, {{"input.dat", free}}},
        {TopElevation,
         {{"check list", checkListColumn(9, "0.000")},
          {"drawing", drawingField(9)},
          {"drawing, elevation of the last point",
           [](double v) { return drawingField(8)(v - high(SptDepth)); }},
          {"SOEP_ANS level", [](double v) { return soepAnsCarries(0, v - high(TopElevation)); }}}},
        {UnitWeight,
         {{"check list", checkListColumn(7, "0.000")},
          {"drawing", drawingField(9)},
          {"SOEP_ANS shear modulus",
           [](double v) { return soepAnsCarries(6, shearModulus(v, high(Vs))); }}}},
        {SubmergedUnitWeight,
         {{"check list", checkListColumn(7, "0.000")}, {"drawing", drawingField(9)}}},
        {Vs,
         {{"check list", checkListColumn(9, "0.000")},
          {"SOEP_ANS shear modulus",
           [](double v) { return soepAnsCarries(6, shearModulus(high(UnitWeight), v)); }},
          {"SOEP_ANS converged modulus",
           [](double v) { return soepAnsCarries(7, shearModulus(high(UnitWeight), v)); }}}},
        {DampingNo, {{"check list", checkListColumn(5, "0")}}},
        {RayleighAlpha, {{"check list", checkListColumn(7, "0.000")}}},
        {RayleighBeta, {{"check list", checkListColumn(9, "0.00000")}}},
        {K0, {{"check list", checkListColumn(7, "0.000")}}},
        {SublayerThickness, {{"check list", checkListColumn(7, "0.000")}}},
        {SptDepth,
         {{"check list", checkListColumn(7, "0.000")},
          {"drawing", drawingField(9)},
          {"drawing, elevation of the last point",
           [](double v) { return drawingField(8)(low(TopElevation) - v); }},
          {"input.dat and mdat depths", free}}},
        {WallHeight, {{"ksq_dat.ksq", free}}},
        {PeriodTb, {{"ksq_dat.ksq", free}}},
        {PeriodTu, {{"ksq_dat.ksq", free}}},
        {PeriodTuCaisson, {{"ksq_dat.ksq", free}}},
        {AllowableDeformation, {{"ksq_dat.ksq", free}}},
        {ReductionFactor, {{"ksq_dat.ksq", free}}},
        {LateralK25, {{"ksq_dat.ksq", free}}},
        {LateralK35, {{"ksq_dat.ksq", free}}},
        {TargetResidual, {{"ksq_dat.ksq", free}}},
    };
}

// The ends of every range fit every field the value reaches (a Vs of 9000 m/s gave a shear
// modulus of twelve digits that ran into the strain before it, and Quorvane could not read
// SOEP_ANS).
TEST(RunValues, EveryRangeFitsTheFieldsItsValueReaches) {
    const auto fields = fieldsReached();
    for (int i = 0; i <= static_cast<int>(RunValue::TargetResidual); ++i) {
        const auto value = static_cast<RunValue>(i);
        const ValueRange& r = rangeOf(value);
        SCOPED_TRACE(r.name);
        const auto reached = fields.find(value);
        ASSERT_NE(reached, fields.end());
        const double lowEnd = r.lowIncluded ? r.low : std::nextafter(r.low, r.high);
        for (const auto& [where, carries] : reached->second)
            for (const double end : {lowEnd, r.high})
                EXPECT_TRUE(carries(end)) << where << " " << end;
    }
    // What the checks are made of: a full column, a modulus of nine digits and a frequency of
    // five characters are not carried.
    EXPECT_FALSE(checkListColumn(7, "0.000")(100));
    EXPECT_FALSE(soepAnsCarries(6, shearModulus(20, 9000)));
    EXPECT_TRUE(soepAnsCarries(6, shearModulus(20, 5000)));
    EXPECT_FALSE(methodRecordCarries(100.5));
    EXPECT_TRUE(methodRecordCarries(12.5));
}

// The elastic-limit frequency is refused only where the engine would read another value than
// the one written: above 999, and with a tenth from 100 on.
TEST(RunValues, TheElasticLimitFrequencyIsRefusedOnlyWhereTheEngineReadsAnotherValue) {
    const struct {
        double frequency;
        const char* line;  // nullptr: taken
    } cases[] = {
        {6, nullptr},
        {99.9, nullptr},
        {500, nullptr},
        {999, nullptr},
        {100.5, "「弾性限界周波数(Hz)」：100.5（100 以上は小数点以下を入力できません）"},
        {999.5, "「弾性限界周波数(Hz)」：999.5（範囲：0 または 0.1 以上 999 以下）"},
        {1000, "「弾性限界周波数(Hz)」：1000（範囲：0 または 0.1 以上 999 以下）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        auto d = quay();
        d.options.analysisMethod = 1;
        d.options.elasticLimitFrequency = c.frequency;
        const auto lines = runValueFaults(d, controls(), true);
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], c.line);
            EXPECT_FALSE(methodRecordCarries(c.frequency));
        } else {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(methodRecordCarries(c.frequency));
        }
    }
}

TEST(RunValues, TheMessageListsTheLinesUnderItsHead) {
    auto d = quay();
    d.working.site.groundWaterElevation = 5000;
    for (auto& l : std::span(d.working.layers).first(4)) {
        l.unitWeight = -1;
        l.vs = -1;
        l.k0 = 50;
    }
    const auto st = checkRunValues(d, controls(), true);
    ASSERT_FALSE(st);
    const std::string& text = st.error().message;
    EXPECT_EQ(
        text.rfind("次の入力値が範囲外のため計算できません。範囲内の値にして下さい。\r\n「地下水位",
                   0),
        0u);
    // Twelve of the thirteen lines, then how many more.
    EXPECT_NE(text.find("\r\nほか 1 件"), std::string::npos);
}

TEST(RunValues, TheEnginesRefusalsReachTheUserInJapanese) {
    const std::string soft = engineWordsForUser(
        "Dravolt: INPUT ERROR: the response of this column is not a finite number (a layer too "
        "soft or an output point too deep for the computation)");
    EXPECT_EQ(soft.find("INPUT"), std::string::npos);
    EXPECT_NE(soft.find("地盤条件を確認して下さい"), std::string::npos);
    for (const char* line : {"Dravolt: INPUT ERROR: layer 3 has a density above 100 or a "
                             "shear-wave velocity above 100000",
                             "Dravolt: INPUT ERROR(WAVE KIND?)"}) {
        const std::string words = engineWordsForUser(line);
        EXPECT_EQ(words.find("INPUT"), std::string::npos) << line;
        EXPECT_EQ(words.find("layer"), std::string::npos) << line;
    }
    EXPECT_EQ(engineWordsForUser("Dravolt: WAVE_ANS cannot be written"),
              "Dravolt: WAVE_ANS cannot be written");
}

}  // namespace
}  // namespace analysis
