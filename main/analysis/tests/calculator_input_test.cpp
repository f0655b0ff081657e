/*
 * Checks the text handed to the calculator: the condition file ksq_dat.ksq and the response wave
 * WAVE_ANS. The condition tests start from the project khData builds, change a setting or two, and
 * compare the composed text byte for byte with what lines() joins. The composing functions are
 * tested in memory; only the last test calls the writers, to see how a failed write is reported.
 */
#include "main/analysis/calculator_input.h"

#include <gtest/gtest.h>

#include "main/project/reset.h"
#include "tests/support/temp_dir.h"

namespace analysis {
namespace {

// The reset comes first because it would overwrite the values set after it. resultDt becomes the
// file's first line, 0.01. The sixth line of the sheet pile and quay cases (10, 15 or 20) is not
// set here.
project::ProjectData khData(int type) {
    project::ProjectData data;
    project::resetConditionValues(data, {});
    data.options.calculateKh = 1;
    data.working.inputWave.resultDt = 0.01;
    auto& c = data.working.conditions;
    c.structureType = static_cast<std::int16_t>(type);
    // Every slot gets the same four values, so these tests do not notice a value taken from the
    // wrong slot.
    for (int slot = 0; slot < project::kStructSlotCount; ++slot) {
        c.structParams[project::kParamH][static_cast<size_t>(slot)] = 10.0;
        c.structParams[project::kParamTb][static_cast<size_t>(slot)] = 0.5;
        c.structParams[project::kParamTu][static_cast<size_t>(slot)] = 0.8;
        c.structParams[project::kParamAs][static_cast<size_t>(slot)] = 0.9;
    }
    return data;
}

// Each item ends in CR LF, the last one too, so a missing final line end fails the comparison.
std::string lines(std::initializer_list<const char*> items) {
    std::string s;
    for (const char* i : items) s += std::string(i) + "\r\n";
    return s;
}

TEST(KhConditionFile, OneItemALineByFilterCode) {
    struct Case {
        const char* name;
        project::ProjectData data;
        std::string text;
        const char* picture;
    };
    auto noKh = khData(1);
    noKh.options.calculateKh = 0;
    auto pier = khData(project::kOpenTypePier);
    auto retaining = khData(project::kGravityQuayWall);
    retaining.working.conditions.pierRetaining = 1;
    // The flag that turns the gravity quay's code 1 into 7 must leave deep mixing at 4, and its
    // factor is 0.64 whatever khData stored (0.9).
    auto cdm = khData(project::kDeepMixing);
    cdm.working.conditions.pierRetaining = 1;
    // Without a fishing structure chosen the code is -1, as with no coefficient, yet a picture is
    // still expected.
    auto general = khData(1);
    general.options.designStandard = 1;
    auto fishingQuay = khData(1);
    fishingQuay.options.designStandard = 1;
    fishingQuay.working.conditions.fishingStructure = 1;
    const Case cases[] = {
        {"no coefficient", noKh, lines({"0.01", "-1"}), nullptr},
        {"open-type pier", pier, lines({"0.01", "-1"}), nullptr},
        {"breakwater", khData(0), lines({"0.01", "0", "0", "30", "1"}), "Image6"},
        {"gravity quay", khData(1), lines({"0.01", "1", "10", "0.5", "0.8", "10", "0.9"}),
         "Image7"},
        {"pier retaining", retaining, lines({"0.01", "7", "10", "0.5", "0.8", "10", "0.9"}),
         "Image12"},
        {"deep mixing", cdm, lines({"0.01", "4", "10", "0.5", "0.8", "10", "0.64"}), "Image7"},
        {"vertical anchor", khData(2), lines({"0.01", "2", "10", "0.5", "0.8", "15", "0.9"}),
         "Image2"},
        {"cantilever S", khData(8),
         lines({"0.01", "6", "10", "0.5", "0.8", "20", "0.9", "1", "550"}), "Image11"},
        {"cantilever C", khData(7),
         lines({"0.01", "6", "10", "0.5", "0.8", "20", "0.9", "0", "1000"}), "Image11"},
        {"double sheet pile", khData(9), lines({"0.01", "9", "10", "0.5", "0.8", "15", "0.9"}),
         "Image13"},
        {"fishing general", general, lines({"0.01", "-1"}), "Image6"},
        {"fishing gravity quay", fishingQuay, lines({"0.01", "11", "10", "0.5", "0.8", "10", "1"}),
         "Image14"},
    };
    for (const Case& c : cases) {
        auto file = composeKhConditionFile(c.data);
        // Ends the whole test on a refusal, since the lines below dereference the result; later
        // cases then do not run.
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(file->text, c.text) << c.name;
        if (c.picture)
            EXPECT_STREQ(file->picture.formula, c.picture) << c.name;
        else
            EXPECT_EQ(file->picture.formula, nullptr) << c.name;
    }
}

TEST(KhConditionFile, PeriodsFromTheGroundTables) {
    auto data = khData(1);
    auto& set = data.working;
    set.conditions.periodFromGround = 1;
    // Each layer adds 4 x thickness / Vs: Tb = 4 x 10 / 200 = 0.2, Tu = 4 x 20 / 400 + 4 x 10 /
    // 100 = 0.6. These replace the typed 0.5 and 0.8.
    set.tbLayers[0] = {10.0, 200.0};
    set.counts.tbLayerCount = 1;
    set.tuLayers[0] = {20.0, 400.0};
    set.tuLayers[1] = {10.0, 100.0};
    set.counts.tuLayerCount = 2;
    auto file = composeKhConditionFile(data);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->text, lines({"0.01", "1", "10", "0.2", "0.6", "10", "0.9"}));
    // A table whose period cannot be computed would hand the filter 0 s.
    set.tuLayers[1].vs = 0;
    EXPECT_FALSE(composeKhConditionFile(data));
}

TEST(KhConditionFile, RefusesAStructureWithoutFilter) {
    auto file = composeKhConditionFile(khData(project::kArbitraryQuay));
    ASSERT_FALSE(file);
    EXPECT_FALSE(file.error().message.empty());
}

TEST(ResponseWaveFile, CountAndStepInPrintZonesThenOneSampleALine) {
    project::OutputWaveRecord w;
    w.count = 3;
    w.dt = 0.01;
    // One element more than count: the closing 0 must not be written, so three sample lines follow
    // the header.
    w.acc = {1.5, -2.0, 0.0, 0.0};
    EXPECT_EQ(responseWaveText(w), " 3             .01 \r\n 1.5 \r\n-2 \r\n 0 \r\n");
    // The samples stay in acc, which shows that count alone decides how many are written.
    w.count = 0;
    EXPECT_EQ(responseWaveText(w), " 0             .01 \r\n");
}

// A file the calculator reads that cannot be written (a full disk, a folder gone) is named with
// the reason under the fixed message.
TEST(CalculatorInput, AFileThatCannotBeWrittenIsNamedWithItsReason) {
    const testsupport::TempDir tmp;
    // Never created, so both writers fail on the missing folder.
    const auto gone = tmp.path() / "gone";
    const std::string reason = "\n保存先のフォルダがありません。";
    const auto ksq = writeKhConditionFile(gone, khData(1));
    ASSERT_FALSE(ksq);
    EXPECT_EQ(ksq.error().message,
              "計算用ﾌｧｲﾙの出力エラー\nksq_dat.ksq を書き込めません。" + reason);
    project::OutputWaveRecord w;
    w.count = 1;
    w.dt = 0.01;
    w.acc = {1.0, 0.0};
    const common::Status wave = writeResponseWaveFile(gone, w);
    ASSERT_FALSE(wave);
    EXPECT_EQ(wave.error().message, "計算用ﾌｧｲﾙの出力エラー\nWAVE_ANS を書き込めません。" + reason);
}

}  // namespace
}  // namespace analysis
