/*
 * Checks number formatting and the result texts built from a CCalculate. formatFixed is held to
 * printf's digits, first with literal strings and then against snprintf itself over seeded random
 * values. The text tests compare byte for byte, so padding, labels, line order and the CRLF line
 * ends are all part of what they fix. khText and spectrumRows also report through the finite flag
 * whether a NaN or an infinity got among their numbers.
 */
#include "calculator/exchange/output_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace merenix {
namespace {

TEST(MerenixOutput, FixedFormsMatchThePrintfConversions) {
    EXPECT_EQ(formatFixed(0.1, 16), "0.1000000000000000");
    // A value that rounds to zero keeps its minus sign, as in printf.
    EXPECT_EQ(formatFixed(-2.5e-20, 16), "-0.0000000000000000");
    // With two arguments the second is the number of decimals; with three it is the least width
    // and the decimals come last. Here 1.64000000 takes ten characters, so six spaces go before
    // it.
    EXPECT_EQ(formatFixed(1.64, 16, 8), "      1.64000000");
    EXPECT_EQ(formatFixed(-164.335, 16, 8), "   -164.33500000");
    EXPECT_EQ(formatFixed(0.2, 5, 3), "0.200");
    // The width is a minimum: these 26 characters are not cut to 16. The literal has no exact
    // double, and the nearest one ends in 568.
    EXPECT_EQ(formatFixed(12345678901234567.0, 16, 8), "12345678901234568.00000000");
}

// Where a fast path is most easily wrong: ties of the 17th decimal (exact binary fractions of
// 2^-17, to even), the integer digits at each new power of ten, the largest values of the
// integer path and the first past it, subnormals and a negative zero.
TEST(MerenixOutput, SixteenDecimalsOfTheHardCasesAreThoseOfPrintf) {
    struct Case {
        double value;
        const char* text;
    };
    // The first two show ties going to even: 2^-17 is 0.00000762939453125 and its 16th decimal 2
    // stays, while 3 * 2^-17 is 0.00002288818359375 and its 7 goes up to 8.
    const Case cases[] = {
        {0x1p-17, "0.0000076293945312"},
        {0x1.8p-16, "0.0000228881835938"},
        {-0x1.4p-15, "-0.0000381469726562"},
        {0x1.00008p+0, "1.0000076293945312"},
        {-0x1.81c8000cp+13, "-12345.0000228881835938"},
        {0x1p-54, "0.0000000000000001"},
        {0x1.cd2b297d889bcp-55, "0.0000000000000000"},
        {0x1.59e05f1e2674dp-53, "0.0000000000000001"},
        {0x1.fffffffffffffp-1, "0.9999999999999999"},
        {0x1.3ffffffffffffp+3, "9.9999999999999982"},
        {0x1.3p+3, "9.5000000000000000"},
        {0x1.4p+3, "10.0000000000000000"},
        {0x1.8ff5c28f5c28fp+6, "99.9899999999999949"},
        {0x1.312cffp+23, "9999999.5000000000000000"},
        {0x1.312dp+23, "10000000.0000000000000000"},
        {0x1.7d783ffffffffp+26, "99999999.9999999850988388"},
        {0x1.7d784p+26, "100000000.0000000000000000"},
        {0x1.fffffffffffffp+51, "4503599627370495.5000000000000000"},
        {0x1p+52, "4503599627370496.0000000000000000"},
        {0x1.0f0cf064dd592p+73, "10000000000000000000000.0000000000000000"},
        {0x0.0000000000001p-1022, "0.0000000000000000"},
        {-0x1p-1022, "-0.0000000000000000"},
        {-0.0, "-0.0000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFixed(c.value, 16), c.text) << c.text;
}

TEST(MerenixOutput, SixteenDecimalsAgreeWithPrintfOverTheWholeRange) {
    // A fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  1.0 / 3,
                                  1e-17,
                                  5e-17,
                                  1.5e-16,
                                  2.5e-16,
                                  9007199254740991.0,
                                  9007199254740993.0,
                                  1e300,
                                  4.9e-324,
                                  0.00000000000000005551115123125783};
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = std::uniform_real_distribution<double>(-1, 1)(random);
        // Exponents from -80 to 60 reach from values that print as zero to values past 2^52, where
        // a double has no fraction left.
        values.push_back(std::ldexp(mantissa, std::uniform_int_distribution<int>(-80, 60)(random)));
        // Exact binary fractions land on halves of the last decimal, where ties go to even.
        values.push_back(std::ldexp(double(random() % 1000000),
                                    -std::uniform_int_distribution<int>(40, 60)(random)));
        // Odd multiples of 2^-17 are ties of the 17th decimal, behind up to 11 integer digits.
        values.push_back(std::ldexp(double(random() % (std::uint64_t{1} << 53)), -17));
    }
    // The longest text is that of 1e300: 301 integer digits, the point and 16 decimals, which fits
    // with room for a sign and the terminator.
    char buf[400];
    for (double v : values) {
        std::snprintf(buf, sizeof buf, "%.16f", v);
        // ASSERT stops at the first mismatch; a broken path could otherwise report tens of
        // thousands.
        ASSERT_EQ(formatFixed(v, 16), buf) << v;
    }
}

// The numbers agree with each other: 250.5 * 0.75 = 187.875, and 187.875 * 0.64 = 120.24.
// khImproved is set for every code, so a test can tell whether it is printed or left out.
CCalculate quayResult(int code) {
    CCalculate c;
    c.filter.filterCode = code;
    c.kh = 0.2;
    c.khImproved = 0.131;
    c.filter.coefB = 1.64;
    c.afterAbsMax = 250.5;
    c.afterRss = 3000.25;
    c.filter.reductionP = 0.75;
    c.filter.correctedAcc = 187.875;
    c.filter.reductionCoef = 0.64;
    c.filter.reducedAcc = 120.24;
    return c;
}

// The part shared by the quay reports, without the leading coefficient lines. Values stand in a
// field of 16 with 8 decimals, unlike the coefficients with their 3.
const std::string kQuayLines =
    "      1.64000000             フィルターの係数b\r\n"
    "    250.50000000             フィルター処理後の加速度最大値(絶対値)\r\n"
    "   3000.25000000             フィルター処理後の加速度時刻歴の二乗和平方根\r\n"
    "      0.75000000             低減率\r\n"
    "    187.87500000             補正した地表面最大加速度\r\n"
    "      0.64000000             低減係数\r\n"
    "    120.24000000             低減係数で更に補正した地表面最大加速度\r\n";

TEST(MerenixOutput, QuayResultHasEightLines) {
    // The coefficient line plus the seven shared ones make the eight; khImproved = 0.131 must not
    // show up for code 1.
    const ResultText r = khText(quayResult(1));
    EXPECT_TRUE(r.finite);
    EXPECT_EQ(r.text, "0.200               設計震度\r\n" + kQuayLines);
}

TEST(MerenixOutput, DeepMixingAddsTheImprovedBodyLine) {
    EXPECT_EQ(
        khText(quayResult(4)).text,
        "0.200               設計震度\r\n0.131               設計震度(改良工)\r\n" + kQuayLines);
}

TEST(MerenixOutput, BreakwaterResultHasSevenLines) {
    // No filter code is set: a default CCalculate is expected to give the breakwater layout.
    CCalculate c;
    c.kh = 0.035;
    c.beforeMax = 205.033;
    c.beforeMin = -164.335;
    c.beforeAbsMax = 205.033;
    c.afterMax = 34.5;
    c.afterMin = -25.25;
    c.afterAbsMax = 34.5;
    c.filter.coefA0 = 0.86807;
    c.filter.coefB0 = 1.28256;
    c.filter.deformation = 48.9647;
    c.filter.reductionCoef = 1;
    // Two lines carry three values each and the line of a and b leaves the third column blank, so
    // that the labels stay aligned. The 34.5 of the last line comes from the values after the
    // filter, as reducedAcc is not set here.
    EXPECT_EQ(khText(c).text,
              "0.035               設計震度\r\n"
              "    205.03300000       -164.33500000        205.03300000    "
              "フィルター処理前の加速度の最大値、最小値、絶対値の最大値\r\n"
              "     34.50000000        -25.25000000         34.50000000    "
              "フィルター処理後の加速度の最大値、最小値、絶対値の最大値\r\n"
              "      0.86807000          1.28256000                        "
              "フィルターの係数ａ，ｂ\r\n"
              "     48.96470000             最大変形量\r\n"
              "      1.00000000             低減係数\r\n"
              "     34.50000000             設計震度の算定に用いる加速度\r\n");
}

TEST(MerenixOutput, NonFiniteValueMarksTheText) {
    CCalculate c = quayResult(1);
    c.filter.reductionP = std::nan("");
    EXPECT_FALSE(khText(c).finite);

    // Only the frequency axis holds an infinity, so the flag has to cover that column as well as
    // re and im.
    CCalculate rows;
    rows.re = {1, 2};
    rows.im = {0, 0};
    rows.freqAxis = {0, INFINITY};
    EXPECT_FALSE(spectrumRows(rows).finite);
}

TEST(MerenixOutput, SpectrumOnlyFourierFileHasZeroThirdColumn) {
    CCalculate c;
    c.re = {4, 1, 0, 1};
    c.im = {0, -1, 0, 1};
    c.freqAxis = {0, 2.5, 5, 7.5};
    c.ampBefore = {8, 1.5, 0, 1.5};
    c.timeStep = 0.1;
    c.fftLength = 4;
    // The line at 0 Hz is left out: four lines give the count 3 and the rows from 2.5 Hz on. The
    // second column is ampBefore as it stands.
    EXPECT_EQ(fourierRows(c, false).text,
              "3\r\n"
              "2.5000000000000000,1.5000000000000000,0.0000000000000000\r\n"
              "5.0000000000000000,0.0000000000000000,0.0000000000000000\r\n"
              "7.5000000000000000,1.5000000000000000,0.0000000000000000\r\n");
    // The third column is the magnitude of the line times fftLength * timeStep: sqrt(1 + 1) * 4 *
    // 0.1 = 0.5657. The count line "3\r\n" is 3 bytes, and a row of three 18-character numbers and
    // two commas is 56.
    EXPECT_EQ(fourierRows(c, true).text.substr(3, 56),
              "2.5000000000000000,1.5000000000000000,0.5656854249492381");
}

}  // namespace
}  // namespace merenix
