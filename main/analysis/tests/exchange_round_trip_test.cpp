// Each exchange file written by one side and read by the other: the worker inputs the main
// program writes, read by the workers' own readers, and the workers' results, read by the main
// program's readers. A layout cannot drift between the two sides unnoticed.
#include <gtest/gtest.h>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "engines/extract/exchange/extract_files.h"
#include "engines/response/exchange/engine_input.h"
#include "engines/response/exchange/wave_ans_file.h"
#include "main/analysis/calculator_input.h"
#include "main/analysis/engine_input.h"
#include "main/analysis/result_files.h"
#include "main/analysis/tests/sample_column.h"

namespace analysis {
namespace {

// Composes the sample column's input and reads it back with the engine's readers, which fill the
// same EngineInput one after the other: layers and materials from the main file, then samples,
// step and target peak from the wave.
TEST(ExchangeRoundTrip, EngineReadsInputDatAndWave) {
    auto data = testing::sampleColumn();
    EngineInputControls controls;
    controls.linearDampingM2 = 0.02;
    auto files = composeAnalysisInput(data, controls);
    ASSERT_TRUE(files);
    dravolt::FreeFormatReader reader(files->inputDat, dravolt::kInputFile);
    dravolt::EngineInput in;
    dravolt::RecordHeaders headers;
    dravolt::readInputFile(reader, in, headers);
    dravolt::FreeFormatReader waveReader(files->wave, "wave");
    dravolt::readWave(waveReader, in, headers);
    EXPECT_TRUE(in.shakeMethod());
    EXPECT_EQ(in.ns, 7);
    ASSERT_EQ(in.layers.size(), 7u);
    // Sublayer 3 has index 2 here. It is read twice for acceleration, at the SPT point and the
    // output elevation, but once for stress, because the output elevation is no stress point.
    EXPECT_FLOAT_EQ(in.layers[2].thickness, 1.5f);
    EXPECT_EQ(in.layers[2].accelRead, 2);
    EXPECT_EQ(in.layers[2].stressRead, 1);
    ASSERT_GE(in.materials.size(), 7u);
    // Indices 0 and 1 hold the two stress-dependent materials, so index 2 is the first with a
    // strain table and index 6 the last of the seven.
    EXPECT_EQ(in.materials[2].type, 0);
    EXPECT_EQ(in.materials[2].strains.size(), 3u);
    EXPECT_EQ(in.materials[6].type, -1);
    EXPECT_EQ(in.ndata, 3);
    // The engine keeps single precision, so the values are compared with float literals.
    EXPECT_FLOAT_EQ(in.dt, 0.01f);
    EXPECT_FLOAT_EQ(in.targetPeak, 2.0f);
}

TEST(ExchangeRoundTrip, ExtractionReadsItsPointList) {
    auto data = testing::sampleColumn();
    auto files = composeAnalysisInput(data, {});
    ASSERT_TRUE(files && files->elevationPoints);
    dravolt::FreeFormatReader reader(*files->elevationPoints, tarvix::kSelectionFile);
    const tarvix::Selection s = tarvix::readSelection(reader);
    EXPECT_EQ(s.kind, 'A');
    // Sublayer 3, second point: the same numbering the engine input uses for its offsets.
    EXPECT_EQ(s.pairs, (std::vector<std::pair<int, int>>{{3, 2}}));
    // The liquefaction point lists have the same layout.
    dravolt::FreeFormatReader stress(*files->stressPoints, tarvix::kStressPointFile);
    const tarvix::Selection points = tarvix::readSelection(stress);
    EXPECT_EQ(points.kind, 'S');
    EXPECT_EQ(points.pairs, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));
}

TEST(ExchangeRoundTrip, CalculatorReadsItsConditionsAndTheWave) {
    project::ProjectData data;
    project::resetConditionValues(data, {});
    data.options.calculateKh = 1;
    auto& c = data.working.conditions;
    c.structureType = project::kCantileverSheetPileS;
    c.structParams[project::kParamH][4] = 8;
    c.structParams[project::kParamTb][4] = 0.4;
    c.structParams[project::kParamTu][4] = 0.6;
    data.working.inputWave.resultDt = 0.02;
    auto file = composeKhConditionFile(data);
    ASSERT_TRUE(file);
    merenix::CCalculate calc;
    // The reader returns how many lines it consumed. Equality with the count for code 6 catches a
    // line added or dropped on one side even if the fields checked below still agree.
    EXPECT_EQ(merenix::readSettings(calc, file->text), merenix::settingsLineCount(6));
    EXPECT_DOUBLE_EQ(calc.timeStep, 0.02);
    // The one structure type reaches the calculator as two settings, the code 6 and the ground
    // flag sGround checked below.
    EXPECT_EQ(calc.filter.filterCode, 6);
    EXPECT_DOUBLE_EQ(calc.filter.wallHeight, 8);
    EXPECT_EQ(calc.filter.sGround, 1);
    EXPECT_DOUBLE_EQ(calc.filter.refSubgradeK, 550);

    project::OutputWaveRecord w;
    w.count = 3;
    w.dt = 0.02;
    // acc holds one value more than count; the trailing 0 must not be sent as a fourth sample.
    w.acc = {1.5, -2.0, 0.25, 0};
    merenix::readWave(calc, responseWaveText(w));
    EXPECT_EQ(calc.sampleCount, 3);
    EXPECT_DOUBLE_EQ(calc.re[1], -2.0);
}

TEST(ExchangeRoundTrip, SurfaceWaveOfTheEngineAndOfTheExtraction) {
    // These samples are exact in binary, so the peak can be compared for equality after the trip
    // through text. The step 0.01f is not, hence the tolerance.
    const std::vector<float> samples = {1.5f, -250.25f, 0.125f};
    auto w = parseSurfaceWave(dravolt::waveAnsFileText(3, 0.01f, samples));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->count, 3);
    EXPECT_NEAR(w->dt, 0.01, 1e-6);
    // The peak keeps its sign: -250.25, not its magnitude.
    EXPECT_EQ(*w->peak, -250.25);

    tarvix::Selection s;
    s.kind = 'A';
    s.pairs = {{3, 2}};
    tarvix::Extraction e;
    e.ndata = 60;
    e.dt = 0.02f;
    // One wave for the one selected pair.
    e.first.assign(1, std::vector<float>(60, 0.0f));
    e.first[0][55] = -12.5f;
    auto x = parseSurfaceWave(tarvix::formatWaveAns(s, e));
    ASSERT_TRUE(x);
    EXPECT_EQ(x->count, 60);
    EXPECT_EQ(*x->peak, -12.5);
    // Samples are timed from 1, so the peak at index 55 is the 56th sample and falls at 56 * 0.02
    // = 1.12 s.
    EXPECT_NEAR(x->peakTime, 56 * 0.02, 1e-6);
}

TEST(ExchangeRoundTrip, CalculatorSpectrumAndFilteredWave) {
    merenix::CCalculate calc;
    // -5 and 5 tie in magnitude; the earlier one has to come back as the peak.
    calc.re = {3, -5, 5, 0};
    calc.im = {0, 0, 0, 0};
    calc.freqAxis = {0, 1, 2, 3};
    calc.ampBefore = {0, 2, 3, 4};
    calc.timeStep = 0.01;
    calc.fftLength = 4;
    auto fourier = parseFourierSpectrum(merenix::fourierRows(calc, true).text);
    ASSERT_TRUE(fourier);
    // The entry at frequency 0 is left out: four axis values give three rows, starting at
    // frequency 1.
    EXPECT_EQ(fourier->count, 3);
    EXPECT_EQ(fourier->freq[0], 1);
    EXPECT_EQ(fourier->amp[2], 4);
    // spectrumRows supplies the text the filtered-wave reader takes, and the 3 limits it to the
    // samples before the padding.
    auto filtered = parseFilteredWave(merenix::spectrumRows(calc).text, 3);
    ASSERT_TRUE(filtered);
    EXPECT_EQ(filtered->peak, -5);
}

}  // namespace
}  // namespace analysis
