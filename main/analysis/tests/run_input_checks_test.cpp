#include "main/analysis/run_input_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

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
         "「地下水位 標高(m)」：1.2E+29（範囲：-1000 以上 1000 以下）", false},
        {"surcharge", [](auto& d, auto&) { d.working.site.surcharge = -5; },
         "「上載荷重 （ｋN/m2）」：-5（範囲：0 以上 10000 以下）", false},
        {"linear damping of -2", [](auto&, auto& c) { c.linearDampingM2 = 1e300; },
         "材料特性 -2 の「線形の減衰定数」：1E+300（範囲：0 以上 1 以下）", false},
        {"frequency that would print as 0.0",
         [](auto& d, auto&) {
             d.options.analysisMethod = 1;
             d.options.elasticLimitFrequency = 0.04;
         },
         "「弾性限界周波数(Hz)」：0.04（範囲：0 または 0.1 以上 1000 以下）", false},
        {"unit weight", [](auto& d, auto&) { d.working.layers[2].unitWeight = 1.2e29; },
         "地盤条件 3行目「空中重量 湿潤・飽和(kN/m3)」：1.2E+29（範囲：0 より大きく 100 "
         "以下）",
         false},
        {"Vs", [](auto& d, auto&) { d.working.layers[3].vs = 200000; },
         "地盤条件 4行目「せん断波速度(m/sec)」：200000（範囲：0 より大きく 10000 以下）", false},
        {"damping model beyond the sets",
         [](auto& d, auto&) {
             d.options.analysisMethod = 1;
             d.working.layers[0].dampingNo = 12;
         },
         "地盤条件 1行目「散乱減衰」：12（範囲：0 以上 11 以下）", false},
        {"top elevation", [](auto& d, auto&) { d.working.layers[3].topElevation = -1e5; },
         "地盤条件 4行目「層上限標高(m)」：-100000（範囲：-1000 以上 1000 以下）", false},
        {"spt depth", [](auto& d, auto&) { d.working.sptRecords[4].depth = 1e30; },
         "Ｎ値 5行目「深度(m)」：1E+30（範囲：0 以上 1000 以下）", false},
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
