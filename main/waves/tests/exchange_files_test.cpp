/*
 * Pins the exact text of the files exchanged with the filter and the engine, and checks the parser
 * of the filter result and the two file writers. The layout tests compare literal text, which lets
 * the writer test use the same text functions for its expected values. The writer test works in a
 * temporary directory; the others stay in memory.
 */
#include "main/waves/exchange_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FilterExchangeFiles, SettingsAndWaveInLayout) {
    EXPECT_EQ(waves::smacSettingsText(0.01), "0.01\r\n99\r\n");
    // Eight decimals are kept: 0.000000004 rounds to zero, and 1234567.123456789 rounds up to end
    // in 679.
    std::vector<double> s{12.5, -300, 0.000000004, 1234567.123456789};
    // The time step starts in column 15 (second print zone).
    EXPECT_EQ(waves::filterWaveText(s, 0.01),
              " 4             .01 \r\n"
              "12.50000000\r\n"
              "-300.00000000\r\n"
              "0.00000000\r\n"
              "1234567.12345679\r\n");
}

TEST(FilterExchangeFiles, EngineWaveLayout) {
    std::vector<double> s{0.5, -12.25, 1000};
    EXPECT_EQ(waves::engineWaveText(s, 0.02, 0.125),
              "3,0.02,0.125\r\n"
              "0.5000000000\r\n"
              "-12.2500000000\r\n"
              "1000.0000000000\r\n");
}

TEST(FilterExchangeFiles, FilterResultTakesSecondItemOfFirstRows) {
    const char* text =
        "0.0000000000000000,1.5000000000000000,0.0000000000000000\r\n"
        "0.0976562500000000,-2.2500000000000000,0.0000000000000001\r\n"
        "0.1953125000000000,9.0000000000000000,0.0000000000000000\r\n";
    // Three rows are there and two are asked for, so the 9.0 of the third must not appear.
    auto two = waves::parseFilterResult(text, 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(*two, (std::vector<double>{1.5, -2.25}));
    std::string detail;
    // Four samples from three rows must fail, not give a shorter record.
    EXPECT_FALSE(waves::parseFilterResult(text, 4, &detail));
    EXPECT_FALSE(detail.empty());
    EXPECT_FALSE(waves::parseFilterResult("0,x,0\r\n", 1, &detail));
}

TEST(FilterExchangeFiles, WritersReplaceFilesOfAnyCase) {
    testsupport::TempDir temp("waves_exchange_test");
    const auto dir = temp.path();
    { std::ofstream(dir / "WAVE_IN") << "old"; }
    { std::ofstream(dir / "WAVE") << "old"; }
    std::vector<double> s{1, 2};
    ASSERT_TRUE(waves::writeFilterInputs(dir, s, 0.01));
    ASSERT_TRUE(waves::writeEngineWaveFile(dir, s, 0.01, 0.02));
    EXPECT_FALSE(std::filesystem::exists(dir / "WAVE_IN"));
    EXPECT_FALSE(std::filesystem::exists(dir / "WAVE"));
    // A missing file reads as empty text, which cannot equal the expected text, so the check also
    // proves that the file exists.
    EXPECT_EQ(common::readFileBytes(dir / "wave_in").value_or(""), waves::filterWaveText(s, 0.01));
    EXPECT_EQ(common::readFileBytes(dir / "ksq_dat.ksq").value_or(""), "0.01\r\n99\r\n");
    EXPECT_EQ(common::readFileBytes(dir / "wave").value_or(""),
              waves::engineWaveText(s, 0.01, 0.02));
}

}  // namespace
