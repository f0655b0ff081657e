/*
 * Checks the composing of the response engine's input from project data: the main input text, the
 * wave text and the optional point lists for later extraction. Most tests take the same sample
 * column, change one or two settings and compare the text or the refusal message exactly, so a
 * change of layout or wording shows up here. composeAnalysisInput works in memory and also updates
 * the data it is given; writeAnalysisInput puts the result in a folder and removes lists that no
 * longer apply. Expected numbers rest on the sample's surface at elevation 5 and base top at -8.
 */
#include "main/analysis/engine_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engines/extract/exchange/extract_files.h"
#include "engines/response/exchange/files.h"
#include "main/analysis/layer_division.h"
#include "main/analysis/model_limits.h"
#include "main/analysis/tests/sample_column.h"
#include "standins/exchange/point_text.h"
#include "tests/support/temp_dir.h"

namespace analysis {
namespace {

using testing::sampleColumn;

// Ends each line, the last one included, with CR LF, so a missing final line end in the composed
// text fails the comparison.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

// The 0.02 set here comes back in the expected input as the value of the first material of type
// -1.
EngineInputControls controls() {
    EngineInputControls c;
    c.linearDampingM2 = 0.02;
    return c;
}

// One strain-dependent material: a pair of numbers, the type 0, the point count 3, then three
// strains followed by two groups of three values belonging to them. A different point count
// changes the number of records.
const char* const kCurveBlock[] = {"0.1,0.002", "0",   "3",   "1E-06", "0.0001", "0.01",
                                   "1",         "0.8", "0.2", "0.01",  "0.05",   "0.2"};

// Builds the whole input text for the sample column. The first field of a sublayer row is its unit
// weight over standard gravity, e.g. 18 / 9.80665 = 1.83548918336027, and the third is its
// thickness; the last row is the base, with thickness 0. Seven materials follow, two of type 4,
// three curves and two of type -1, and the fifth field of a sublayer row numbers them from 1 to 7.
std::string expectedInputDat() {
    std::string s =
        crlf({"SHAKE   6.0", "7,7,11,2,0,1,1,0,0.05", "0,0", "1.83548918336027,150,2,1,0",
              "1.83548918336027,150,2,2,0", "1.93746080465806,200,1.5,3,0",
              "1.93746080465806,200,1.5,4,0", "1.93746080465806,200,1,5,0",
              "2.03943242595586,300,5,6,0", "2.14140404725365,500,0,7,0",
              // materials: code 0 twice (stress at the middle 28 and 55)
              "0,0", "4", "5,28,0.5,98", "0,0", "4", "5,55,0.5,98"});
    for (int k = 0; k < 3; ++k)
        for (const char* l : kCurveBlock) s += std::string(l) + "\r\n";
    s += crlf({"0,0", "-1", "0.02", "0,0", "-1", "0.05"});
    s += crlf({"1", "0.07396,-0.57,0,0.5,5,0,0", "1", "0.04775,-0.53,0,0.5,5,0,0", "1",
               "0.06745,-0.73,0,0.5,5,0,0", "1", "0.07924,-0.46,0,0.5,5,0,0", "1",
               "0.11721,-0.51,0,0.5,5,0,0", "1", "0.01377,-0.68,0,0.5,5,0,0"});
    // Both point blocks below have one entry for each of the seven sublayers: a count, followed by
    // the offsets from the sublayer's top if the count is not 0. Sublayer 3 starts at elevation
    // 1.0, so the SPT point at depth 4.5 (elevation 0.5) becomes .5 and the output elevation 0
    // becomes 1.
    for (int k = 0; k < 5; ++k) s += crlf({"1", "0,0,0,0,0,0,0"});
    // acceleration points: SPT points, the output elevation after them in sublayer 3
    s += crlf({"1", " 0 ", "1", " 0 ", "2", " .5 , 1 ", "0", "0", "0", "0"});
    // stress points
    s += crlf({"1", " 0 ", "1", " 0 ", "1", " .5 ", "0", "0", "0", "0"});
    s += crlf({"256,0.1,10,0.05"});
    return s;
}

TEST(EngineInput, ComposesTheFilesOfTheSampleColumn) {
    auto data = sampleColumn();
    auto files = composeAnalysisInput(data, controls());
    ASSERT_TRUE(files) << files.error().message;
    EXPECT_EQ(files->inputDat, expectedInputDat());
    EXPECT_EQ(files->wave, crlf({"3,0.01,2", "1.5000000000", "-2.0000000000", "0.2500000000"}));
    ASSERT_TRUE(files->accelPoints && files->stressPoints && files->elevationPoints);
    // Each pair is a sublayer number and the position of the point within that sublayer, both
    // counted from 1.
    EXPECT_EQ(*files->accelPoints, crlf({"A", "3", " 1 , 1 ", " 2 , 1 ", " 3 , 1 "}));
    EXPECT_EQ(*files->stressPoints, crlf({"S", "3", " 1 , 1 ", " 2 , 1 ", " 3 , 1 "}));
    // The output elevation comes second in sublayer 3 because the SPT point there is listed before
    // it; adding an SPT point to that sublayer would shift this number.
    EXPECT_EQ(*files->elevationPoints, crlf({"A", "1", " 3 , 2 "}));
    // The writer's changes to the data.
    EXPECT_EQ(data.working.counts.judgedSptCount, 2 + 1);
    // The base top follows from the sublayer thicknesses: 5 - (2 + 2 + 1.5 + 1.5 + 1 + 5) = -8.
    EXPECT_EQ(data.working.layers[4].topElevation, -8.0);
    EXPECT_EQ(data.working.layers[3].sublayerThickness, 0.0);
}

// The wave file made while the run does other work is the one the composer would make, and it
// is taken only for the wave it was made from.
TEST(EngineInput, TheWaveMadeAheadOnlyForTheWaveItWasMadeFrom) {
    const std::string made = crlf({"3,0.01,2", "1.5000000000", "-2.0000000000", "0.2500000000"});
    struct Case {
        void (*change)(project::ProjectData&);
        std::string wave;
    };
    const Case cases[] = {
        {[](project::ProjectData&) {}, made},
        {[](project::ProjectData& d) { d.working.inputWave.dt = 0.02; },
         crlf({"3,0.02,2", "1.5000000000", "-2.0000000000", "0.2500000000"})},
        {[](project::ProjectData& d) { d.working.counts.inputWaveCount = 2; },
         crlf({"2,0.01,2", "1.5000000000", "-2.0000000000"})},
    };
    for (const Case& c : cases) {
        auto data = sampleColumn();
        // The wave is prepared before the change is applied. If the composer took it without
        // comparing, the second and third cases would still show the header 3,0.01,2.
        EngineWaveAhead ahead(data, controls());
        c.change(data);
        auto files = composeAnalysisInput(data, controls(), &ahead);
        ASSERT_TRUE(files) << files.error().message;
        EXPECT_EQ(files->wave, c.wave);
    }
    // The filter step writes the wave file itself: nothing is made.
    auto data = sampleColumn();
    EngineInputControls smac = controls();
    smac.smacFilter = true;
    EngineWaveAhead ahead(data, smac);
    // The samples, step and target are those of the unchanged sample, so the empty answer comes
    // from the filter setting and not from a mismatch.
    EXPECT_FALSE(
        ahead.take(std::span<const double>(data.working.inputWave.acc.data(), 3), 0.01, 2));
}

TEST(EngineInput, StrainInterpolatingMethodAndSwitches) {
    auto data = sampleColumn();
    data.options.analysisMethod = 1;
    data.options.judgeLiquefaction = 0;
    data.options.outputAtElevation = 0;
    data.options.outputWave2E = 1;
    EngineInputControls c = controls();
    c.backAnalysisFromSurface = true;
    c.smacFilter = true;
    auto files = composeAnalysisInput(data, c);
    ASSERT_TRUE(files);
    // getline splits at the line feed and keeps the carriage return, hence the \r at the end of
    // the expected lines.
    std::istringstream in(files->inputDat);
    std::string l1, l2, l3, l4;
    std::getline(in, l1);
    std::getline(in, l2);
    std::getline(in, l3);
    std::getline(in, l4);
    EXPECT_EQ(l1, "RAVEX   6.0\r");
    // Compared with the full sample, the sixth and seventh fields drop from 1 to 0 because neither
    // kind of point list is written.
    EXPECT_EQ(l2, "7,7,11,2,0,0,0,0,0.05\r");
    EXPECT_EQ(l3, "1,0\r");
    EXPECT_EQ(l4, "1.83548918336027,150,2,1,3\r");  // the damping set of the layer
    EXPECT_TRUE(files->wave.empty());               // the filter step writes it
    EXPECT_FALSE(files->accelPoints || files->stressPoints || files->elevationPoints);
    EXPECT_EQ(data.working.counts.judgedSptCount, 0);  // left alone without point lists
}

TEST(EngineInput, OutputElevationAloneListsOnePoint) {
    auto data = sampleColumn();
    data.options.judgeLiquefaction = 0;
    data.options.outputWave2E = 1;
    // Sublayer 4 runs from -0.5 to -2, so -1.0 lies .5 below its top and is the first point there.
    data.options.outputElevation = -1.0;
    auto files = composeAnalysisInput(data, controls());
    ASSERT_TRUE(files);
    // Ending the searched text at 256, shows that no stress block stands between the acceleration
    // points and the closing record.
    EXPECT_NE(files->inputDat.find("\r\n0\r\n0\r\n0\r\n1\r\n .5 \r\n0\r\n0\r\n0\r\n256,"),
              std::string::npos);
    // With outputWave2E set the list is headed E, where the full sample has A.
    EXPECT_EQ(*files->elevationPoints, crlf({"E", "1", " 4 , 1 "}));
    EXPECT_FALSE(files->accelPoints || files->stressPoints);
}

// Each case starts from a fresh sample column and breaks one thing, so the message can come from
// that fault alone. The changes are lambdas without captures, which convert to the plain function
// pointer in Case. Limits are tried at the edge where possible: an output elevation exactly on the
// base top is already refused, 100 curve points exceed the limit of 99, and 0.05 m divides the 5 m
// layer into 100 sublayers, over the limit of 98.
TEST(EngineInput, RefusesWhatTheEngineWouldRefuseOrCut) {
    struct Case {
        const char* name;
        void (*change)(project::ProjectData&);
        const char* message;
    };
    const Case cases[] = {
        {"one layer row", [](project::ProjectData& d) { d.working.counts.layerCount = 1; },
         kNoGroundMessage},
        {"too many sublayers",
         [](project::ProjectData& d) { d.working.layers[2].sublayerThickness = 0.05; },
         "地盤条件エラー：土層分割数が制限値(98層)を超えました。"},
        {"water table on the base top",
         [](project::ProjectData& d) { d.working.site.groundWaterElevation = -8.0; },
         "地下水位による層分割エラー"},
        {"spt above the surface",
         [](project::ProjectData& d) { d.working.sptRecords[0].depth = -1.0; },
         "地表面より上にＮ値が存在します。"},
        {"unsorted spt table", [](project::ProjectData& d) { d.working.sptRecords[1].depth = 5.0; },
         "液状化条件エラー：Ｎ値の深度が上から順に並んでいません（No.3 の深度 4.500m "
         "が上の行の 5.000m より浅くなっています）。"},
        {"elevation below the base top",
         [](project::ProjectData& d) { d.options.outputElevation = -8.0; },
         "出力標高が地盤の範囲外です。地表面から基盤上面までの標高を指定して下さい。"},
        {"no input wave", [](project::ProjectData& d) { d.working.counts.inputWaveCount = 0; },
         "入力地震波が設定されていません。"},
        {"time step 0", [](project::ProjectData& d) { d.working.inputWave.dt = 0; },
         "入力地震波の時間間隔が0以下です。"},
        // Values the engine could not read back from its wave file.
        {"sample beyond single precision",
         [](project::ProjectData& d) { d.working.inputWave.acc[2] = -1e300; },
         "入力地震波の3番目の加速度値が大きすぎます。"},
        {"target beyond single precision",
         [](project::ProjectData& d) {
             // 1e308 is a valid double but far above the largest single-precision value, about
             // 3.4e38, so a check for infinity in double would not catch it.
             d.working.inputWave.scaleToMax = 1;
             d.working.inputWave.targetMax = 1e308;
         },
         "入力地震波の最大加速度が大きすぎます。"},
        // The engine scales to the header's peak: without one it reads gal as m/s².
        {"target 0", [](project::ProjectData& d) { d.working.inputWave.targetMax = 0; },
         "入力地震波の「変換する」の「最大値(gal)」が 0 です。0 より大きい値を入力して下さい。"},
        {"target -0", [](project::ProjectData& d) { d.working.inputWave.targetMax = -0.0; },
         "入力地震波の「変換する」の「最大値(gal)」が 0 です。0 より大きい値を入力して下さい。"},
        {"unscaled wave without its peak",
         [](project::ProjectData& d) {
             d.working.inputWave.scaleToMax = 0;
             d.working.inputWave.peak = 0;
         },
         "入力地震波の最大加速度が 0 です。波形を読み込み直して下さい。"},
        {"no wave type", [](project::ProjectData& d) { d.working.inputWave.waveType = 0; },
         "入力波のタイプが選ばれていません。"},
        // The table curves are built at the effective stress of the sublayer's middle.
        {"no effective stress at row 1",
         [](project::ProjectData& d) { d.working.site.surcharge = -100; },
         "地盤条件エラー：1行目の層の有効上載圧が0以下です。水中重量と上載荷重を確認して下さい。"},
        {"Vs 0", [](project::ProjectData& d) { d.working.layers[1].vs = 0; },
         "地盤条件エラー：2層目の単位体積重量またはVsが0以下です。"},
        {"curve without points",
         [](project::ProjectData& d) { d.materialCurves[0].pointCount = 0; },
         "地盤条件エラー：材料特性「オリジナル1」（番号3）のポイントがありません。"},
        {"curve of 100 points",
         [](project::ProjectData& d) { d.materialCurves[0].pointCount = 100; },
         "地盤条件エラー：材料特性「オリジナル1」（番号3）のポイント数が制限値(99点)"
         "を超えました。"},
    };
    for (const Case& c : cases) {
        auto data = sampleColumn();
        c.change(data);
        auto files = composeAnalysisInput(data, controls());
        ASSERT_FALSE(files) << c.name;
        EXPECT_EQ(files.error().message, c.message) << c.name;
    }
}

TEST(EngineInput, RefusesMoreThan97PointsInOneSublayer) {
    auto data = sampleColumn();
    // The output elevation would add a point of its own to sublayer 3 and blur the limit being
    // tested.
    data.options.outputAtElevation = 0;
    auto& set = data.working;
    // 98 points between 1.0 and -0.5 (sublayer 3), sorted by depth.
    for (int k = 0; k < 98; ++k) set.sptRecords[static_cast<size_t>(k)].depth = 4.0 + k * 0.01;
    set.counts.sptCount = 98;
    auto files = composeAnalysisInput(data, controls());
    ASSERT_FALSE(files);
    EXPECT_EQ(files.error().message, "地盤条件エラー：第3層の出力点数が制限値(97点)を超えました。");
    // The last row is dropped through the count alone; its record stays in the table and must not
    // be read.
    set.counts.sptCount = 97;
    EXPECT_TRUE(composeAnalysisInput(data, controls()));
}

TEST(EngineInput, WaterTableOnABoundaryAndRemainders) {
    // Layer 10.0 to 7.5 by 1.0 with the water below: tops 10, 9, 8; then the base.
    project::DataSet set;
    set.layers[0] = {10.0, 18, 9, 100, 0, 0, 0, 0, 0, 1.0};
    set.layers[1] = {7.5, 18, 9, 100, 0, 0, 0, 0, 0, 0};
    set.counts.layerCount = 2;
    set.site.groundWaterElevation = 0;
    // The 0.5 m left between 8.0 and 7.5 is large enough to stay a sublayer of its own, and the
    // base adds the fourth row.
    auto rows = divideLayers(set, 98);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].top, 8.0);
    EXPECT_EQ(rows[3].top, 7.5);
    // 10.0 down to 7.9995: the remainder under 1 mm joins the last sublayer.
    set.layers[1].topElevation = 7.9995;
    // Tops 10 and 9 plus the base. Without the joining, a sliver of 0.0005 m would make a fourth
    // row.
    EXPECT_EQ(divideLayers(set, 98).size(), 3u);
}

TEST(EngineInput, WritesTheFilesAndRemovesStaleOnes) {
    const testsupport::TempDir tmp;
    const auto& dir = tmp.path();
    // The temporary stream is closed at the end of the statement, so the old file is complete on
    // disk before the writer looks for it.
    std::ofstream(dir / tarvix::kShearStressTextFile) << "old";
    // An old list in another spelling of its name is found and removed too.
    std::ofstream(dir / "MDAT_F.DAT") << "old";
    auto data = sampleColumn();
    data.options.outputAtElevation = 0;
    ASSERT_TRUE(writeAnalysisInput(dir, data, controls()));
    EXPECT_FALSE(std::filesystem::exists(dir / tarvix::kShearStressTextFile));
    EXPECT_FALSE(std::filesystem::exists(dir / "MDAT_F.DAT"));
    EXPECT_TRUE(std::filesystem::exists(dir / dravolt::kInputFile));
    EXPECT_TRUE(std::filesystem::exists(dir / dravolt::kWaveFile));
    EXPECT_TRUE(std::filesystem::exists(dir / tarvix::kAccelPointFile));
    EXPECT_TRUE(std::filesystem::exists(dir / tarvix::kStressPointFile));
    // Without the judgement nothing extracts the accelerations again: an older ACCEL.TXT goes.
    std::ofstream(dir / tarvix::kAccelerationTextFile) << "old";
    data.options.judgeLiquefaction = 0;
    ASSERT_TRUE(writeAnalysisInput(dir, data, controls()));
    EXPECT_FALSE(std::filesystem::exists(dir / tarvix::kAccelerationTextFile));
    // A refused model writes nothing.
    std::filesystem::remove(dir / dravolt::kInputFile);
    data.working.inputWave.dt = 0;
    EXPECT_FALSE(writeAnalysisInput(dir, data, controls()));
    EXPECT_FALSE(std::filesystem::exists(dir / dravolt::kInputFile));
}

// An engine input file that cannot be written is named with the reason under the fixed message.
TEST(EngineInput, AFileThatCannotBeWrittenIsNamedWithItsReason) {
    const testsupport::TempDir tmp;
    auto data = sampleColumn();
    // The subfolder is never created, so opening the first file fails; the writer reports this and
    // does not create the folder itself.
    const common::Status written = writeAnalysisInput(tmp.path() / "gone", data, controls());
    ASSERT_FALSE(written);
    EXPECT_EQ(
        written.error().message,
        "計算用ﾌｧｲﾙの出力エラー\ninput.dat を書き込めません。\n保存先のフォルダがありません。");
}

}  // namespace
}  // namespace analysis
