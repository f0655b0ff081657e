// Each file the main program exchanges with a worker, written by the side that writes it and
// read by the side that reads it, so the two layouts cannot drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "engines/response/exchange/engine_input.h"
#include "engines/response/exchange/wave_ans_file.h"
#include "engines/response/exchange/wave_file.h"
#include "main/waves/wave_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh temporary directory in the role of the folder that writer and reader
// share. m_dir is a reference bound to the path held by m_temp, so it must stay declared after
// m_temp: members are initialised in that order.
class ExchangeTest : public ::testing::Test {
protected:
    testsupport::TempDir m_temp{"exchange"};
    const fs::path& m_dir = m_temp.path();
};

TEST(ExchangeLayout, FilterInputs) {
    EXPECT_EQ(merenix::smacSettingsText(0.01), "0.01\r\n99\r\n");
    // The values probe the eight-decimal rounding: the third is below half of the last decimal and
    // becomes zero, the fourth is rounded up in its last digit.
    std::vector<double> s{12.5, -300, 0.000000004, 1234567.123456789};
    // The time step starts in column 15 (second print zone).
    EXPECT_EQ(merenix::smacWaveText(s.size(), s, 0.01),
              " 4             .01 \r\n"
              "12.50000000\r\n"
              "-300.00000000\r\n"
              "0.00000000\r\n"
              "1234567.12345679\r\n");
}

TEST(ExchangeLayout, EngineWave) {
    std::vector<double> s{0.5, -12.25, 1000};
    // The peak is written as given. The change to a hundredth of the record's peak is made by the
    // caller, not by this function.
    EXPECT_EQ(dravolt::waveFileText(s, 0.02, 0.125),
              "3,0.02,0.125\r\n"
              "0.5000000000\r\n"
              "-12.2500000000\r\n"
              "1000.0000000000\r\n");
}

// ksq_dat.ksq and wave_in: written by the main program, read by Merenix.
TEST_F(ExchangeTest, FilterInputsReachTheCalculatorAsWritten) {
    { std::ofstream(m_dir / "WAVE_IN") << "old"; }  // an older spelling is replaced
    // No value has more than eight decimals, and 0.00000001 is the smallest step the text can
    // hold, so the file loses nothing and the samples can be compared as doubles below.
    std::vector<double> s{12.5, -300.25, 0.00000001, 77};
    ASSERT_TRUE(merenix::writeSmacInputs(m_dir, s.size(), s, 0.02));
    EXPECT_FALSE(fs::exists(m_dir / "WAVE_IN"));

    merenix::CCalculate calc;
    ASSERT_TRUE(merenix::readSettingsFile(m_dir, calc));
    EXPECT_EQ(calc.timeStep, 0.02);
    // The second line of the settings file, 99, has to come back as this code.
    EXPECT_EQ(calc.filter.filterCode, merenix::code::kSmacB2);
    ASSERT_TRUE(merenix::readWaveFile(m_dir, calc));
    ASSERT_EQ(calc.sampleCount, 4);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_DOUBLE_EQ(calc.re[i], s[i]) << i;
}

TEST_F(ExchangeTest, CalculatorInputErrorsNameTheFile) {
    merenix::CCalculate calc;
    auto missing = merenix::readSettingsFile(m_dir, calc);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "cannot open ksq_dat.ksq");
    // The file now holds the time step alone, so reading gets past the open and stops at the
    // second value.
    std::ofstream(m_dir / merenix::kSettingsFile, std::ios::binary) << "0.01\r\n";
    auto shortFile = merenix::readSettingsFile(m_dir, calc);
    ASSERT_FALSE(shortFile);
    EXPECT_EQ(shortFile.error().message, "ksq_dat.ksq ends before its filter code");
    // Neither settings read above succeeded, so the code is set by hand before the wave is read.
    calc.filter.filterCode = merenix::code::kSmacB2;
    auto noWave = merenix::readWaveFile(m_dir, calc);
    ASSERT_FALSE(noWave);
    EXPECT_EQ(noWave.error().message, "cannot open WAVE_IN");
}

// SMAC_OUT: written by Merenix, read by the main program.
TEST_F(ExchangeTest, FilteredRecordReachesTheMainProgramAsWritten) {
    merenix::CCalculate calc;
    // The samples lie in `re`, which must come out as the second item of each row, the one the
    // main program takes. 1e-7 shows that small values survive the text.
    calc.re = {1.5, -2.25, 1e-7, 12345.0625};
    calc.im = {0, 0, 0, 0};
    calc.freqAxis = {0, 1, 2, 3};
    const auto rows = merenix::spectrumRows(calc);
    ASSERT_TRUE(rows.finite);
    std::ofstream(m_dir / "smac_out", std::ios::binary) << rows.text;  // any case is found
    // Four rows were written and three are asked for; the 12345.0625 of the last row must be left
    // out.
    auto read = merenix::readSmacOut(m_dir, 3);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(*read, (std::vector<double>{1.5, -2.25, 1e-7}));
}

TEST(ExchangeSmacOut, ShortOrDamagedResultIsAnError) {
    const std::string text = "0,1.5,0\r\n0,-2.25,0\r\n";
    struct Case {
        std::string text;
        size_t count;
        int line;
    };
    for (const Case& c : {Case{text, 3, 3}, Case{"0,x,0\r\n", 1, 1}, Case{"0,,0\r\n", 1, 1},
                          Case{"0,1,0\r\n0,inf,0\r\n", 2, 2}}) {
        auto read = merenix::parseSmacOut(c.text, c.count);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().file, merenix::kSmacOut);
        EXPECT_EQ(read.error().line, c.line) << c.text;
    }
}

TEST_F(ExchangeTest, MissingSmacOutIsAnError) {
    auto read = merenix::readSmacOut(m_dir, 1);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, std::string(merenix::kSmacOut) + " がありません");
}

// wave: written by the main program, read by Dravolt.
TEST_F(ExchangeTest, EngineWaveReachesTheEngineAsWritten) {
    { std::ofstream(m_dir / "WAVE") << "old"; }
    std::vector<double> samples;
    // The small term keeps samples a full cycle of seven apart from being equal: i = 0 gives
    // -370.370367 and i = 7 gives -370.363367. A record shifted by a cycle would therefore not
    // match.
    for (int i = 0; i < 25; ++i) samples.push_back((i % 7 - 3) * 123.456789 + i * 0.001);
    ASSERT_TRUE(dravolt::writeWaveFile(m_dir, samples, 0.01, 3.7037));
    EXPECT_FALSE(fs::exists(m_dir / "WAVE"));
    auto reader =
        dravolt::FreeFormatReader::fromFile(m_dir / dravolt::kWaveFile, dravolt::kWaveFileLabel);
    dravolt::EngineInput in;
    dravolt::RecordHeaders headers;
    dravolt::readWave(reader, in, headers);
    ASSERT_EQ(in.ndata, 25);
    // The engine side is compared in single precision, so the doubles that were written are
    // matched to float accuracy.
    EXPECT_FLOAT_EQ(in.dt, 0.01f);
    EXPECT_FLOAT_EQ(in.targetPeak, 3.7037f);
    for (int i = 0; i < 25; ++i)
        EXPECT_FLOAT_EQ(in.samples[i], static_cast<float>(samples[i])) << i;
}

// The largest wave the main program's reader takes comes back from the engine's wave file; a
// value beyond it (2E+38 still fits single precision) is refused on both sides.
TEST_F(ExchangeTest, TheWaveLimitsHoldOnBothSides) {
    // The text reads as two samples at a step of 0.01, one at the limit on each side of zero.
    auto wave = waves::parseWaveText("2 0.01 1e38 -1e38", waves::WaveFormat::Simple, true);
    ASSERT_TRUE(wave) << wave.error().detail;
    // Reads whatever wave file is in the directory at the time of the call into a fresh
    // EngineInput, so it serves each of the writes below. A refused file leaves it as an
    // EngineStop exception.
    auto readBack = [&] {
        auto reader = dravolt::FreeFormatReader::fromFile(m_dir / dravolt::kWaveFile,
                                                          dravolt::kWaveFileLabel);
        dravolt::EngineInput in;
        dravolt::RecordHeaders headers;
        dravolt::readWave(reader, in, headers);
        return in;
    };
    // The peak in the header is put at the limit as well, so both kinds of value are tried there.
    ASSERT_TRUE(dravolt::writeWaveFile(m_dir, wave->acc, wave->dt, dravolt::kMaxWaveValue));
    const dravolt::EngineInput in = readBack();
    ASSERT_EQ(in.ndata, 2);
    EXPECT_FLOAT_EQ(in.samples[1], -1e38f);

    EXPECT_FALSE(waves::parseWaveText("1 0.01 2e38", waves::WaveFormat::Simple, true));
    const std::vector<double> beyond{1.0, 2e38};
    // The writer takes the value and reports success; the refusal comes from the engine's reader.
    // Here a sample is beyond the limit and the peak is ordinary.
    ASSERT_TRUE(dravolt::writeWaveFile(m_dir, beyond, 0.01, 1.0));
    EXPECT_THROW(readBack(), dravolt::EngineStop);
    // Now the samples are within the limit and the peak alone is beyond it, so the header must be
    // checked separately.
    ASSERT_TRUE(dravolt::writeWaveFile(m_dir, wave->acc, wave->dt, 2e38));
    EXPECT_THROW(readBack(), dravolt::EngineStop);
}

// WAVE_ANS: written by Dravolt, read by Merenix (its time step comes from ksq_dat.ksq).
TEST(ExchangeWaveAns, SurfaceWaveReachesTheCalculatorAsWritten) {
    const std::vector<float> surface{12.5f, -300.125f, 0.000004f, 9876.5f, -1.0f};
    const std::string text = dravolt::waveAnsFileText(5, 0.01f, surface);
    merenix::CCalculate calc;
    calc.timeStep = 0.01;
    merenix::readWave(calc, text);
    ASSERT_EQ(calc.sampleCount, 5);
    // Five samples are padded to the next power of two.
    EXPECT_EQ(calc.fftLength, 8);
    const std::vector<double> expected{12.5, -300.125, 0.000004, 9876.5, -1.0};
    // The tolerance is well below the smallest sample, so 0.000004 arriving as zero would be
    // noticed.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(calc.re[i], expected[i], 5e-7) << i;
}

}  // namespace
