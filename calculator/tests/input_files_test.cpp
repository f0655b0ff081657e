/*
 * Feeds short texts to the readers of the settings and the wave and to the field and number
 * conversion, then checks what lands in CCalculate. nextField takes one field at a time off the
 * front of a line, and textToDouble and textToInt turn a field into a number, with 0 for text that
 * is none. The wave tests set the time step before readWave, as the frequency axis is built from
 * it.
 */
#include "calculator/exchange/input_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace merenix {
namespace {

// Takes the line by value because nextField shortens it. The return value is ignored, so count may
// exceed the fields present; the surplus ones come out empty.
std::vector<std::string> fields(std::string line, int count) {
    std::vector<std::string> out;
    std::string field;
    for (int i = 0; i < count; ++i) {
        nextField(line, field);
        out.push_back(field);
    }
    return out;
}

TEST(MerenixInput, FieldsSplitAtBlanksAndCommasAndKeepTheLineEnd) {
    EXPECT_EQ(fields("1.1, -0.9 0.95,-0.2 1.3 7.7\n", 6),
              (std::vector<std::string>{"1.1", "-0.9", "0.95", "-0.2", "1.3", "7.7\n"}));
    EXPECT_EQ(fields("  ,,4.0\n", 2), (std::vector<std::string>{"4.0\n", ""}));
}

TEST(MerenixInput, LoneMinusStopsTheLine) {
    std::string line = "1 - 2\n", field;
    EXPECT_EQ(nextField(line, field), 1);
    EXPECT_EQ(nextField(line, field), 0);
    EXPECT_EQ(field, "-");
    // The lone minus is not taken off the line, so each further call stops at the same place and
    // the 2 behind it is out of reach.
    EXPECT_EQ(line, " - 2\n");
    EXPECT_EQ(nextField(line, field), 0);
    EXPECT_EQ(textToDouble(field), 0);
}

TEST(MerenixInput, QuoteStartsAField) {
    // The quotes stay part of the field, which is why '3' converts to 0 below. A comma ends the
    // field even when the quote is still open.
    EXPECT_EQ(fields("'3' 4\n", 2), (std::vector<std::string>{"'3'", "4\n"}));
    EXPECT_EQ(fields("'3,4\n", 2), (std::vector<std::string>{"'3", "4\n"}));
    EXPECT_EQ(textToDouble("'3'"), 0);
}

TEST(MerenixInput, NumbersConvertLikeTheRuntime) {
    EXPECT_EQ(textToDouble("  -1.5e2xyz"), -150);
    EXPECT_EQ(textToDouble("abc"), 0);
    EXPECT_EQ(textToDouble(".01\n"), 0.01);
    EXPECT_EQ(textToDouble(" +2.5E-1x"), 0.25);
    EXPECT_EQ(textToDouble("-.5"), -0.5);
    // An exponent without digits is dropped and the 7 before it still counts.
    EXPECT_EQ(textToDouble("7e+\n"), 7);
    EXPECT_EQ(textToDouble("1e999"), HUGE_VAL);
    // Forms that strtod would take but that are no decimal number.
    for (const char* text : {"0x10", "inf", "-Infinity", "nan", ".", "-", "+e5"})
        EXPECT_EQ(textToDouble(text), 0) << text;
    EXPECT_EQ(textToInt("4.0\n"), 4);
    EXPECT_EQ(textToInt(" -7,"), -7);
    EXPECT_EQ(textToInt("x9"), 0);
}

CCalculate settings(const std::string& text, int* lines = nullptr) {
    CCalculate c;
    const int n = readSettings(c, text);
    if (lines) *lines = n;
    return c;
}

TEST(MerenixInput, CommentLinesAreSkippedButNotWithABlankBeforeTheDollar) {
    int lines = 0;
    const CCalculate c = settings(
        "$ head\r\n0.02\r\n$ between\r\n3\r\n $ not a comment\r\n0.5\r\n0.3\r\n15\r\n1\r\n",
        &lines);
    // Seven lines count: the two that begin with a dollar are left out, while the one with a blank
    // before it is taken as the wall height and converts to 0.
    EXPECT_EQ(lines, 7);
    EXPECT_EQ(c.timeStep, 0.02);
    EXPECT_EQ(c.filter.filterCode, 3);
    EXPECT_EQ(c.filter.wallHeight, 0);
    EXPECT_EQ(c.filter.periodTb, 0.5);
    EXPECT_EQ(c.filter.periodTu, 0.3);
    EXPECT_EQ(c.filter.deformation, 15);
    EXPECT_EQ(c.filter.reductionCoef, 1);
}

TEST(MerenixInput, TwoLineWaveFilterFormReadsZeroParameters) {
    int lines = 0;
    const CCalculate c = settings("0.01\r\n99\r\n", &lines);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(c.timeStep, 0.01);
    EXPECT_EQ(c.filter.filterCode, 99);
    EXPECT_EQ(c.filter.wallHeight, 0);
    EXPECT_EQ(c.filter.deformation, 0);
    EXPECT_EQ(c.filter.reductionCoef, 0);
    EXPECT_EQ(c.filter.refHeight, 15);
}

TEST(MerenixInput, BreakwaterLayout) {
    const CCalculate c = settings("0.005\n0\n1\n30\n1\n");
    EXPECT_EQ(c.filter.matUsed, 1);
    EXPECT_EQ(c.filter.targetDeformation, 30);
    EXPECT_EQ(c.filter.reductionCoef, 1);
}

TEST(MerenixInput, UserCoefficientLinesTakeSeveralValues) {
    const CCalculate c = settings(
        "0.01\n5\n10\n0.5\n0.3\n10\n1\n$ b\n1.1, -0.9 0.95,-0.2 1.3 7.7\n$ kh\n"
        "1 - 2\n0.04 0.08 0.04 0.44 0.28\n");
    EXPECT_EQ(c.filter.userFilter, (std::array<double, 6>{1.1, -0.9, 0.95, -0.2, 1.3, 7.7}));
    // The lone minus in "1 - 2" ends the kh line after its first value, so the other four
    // coefficients are 0 and the 2 is lost.
    EXPECT_EQ(c.filter.userKh, (std::array<double, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(c.filter.userLimits, (std::array<double, 5>{0.04, 0.08, 0.04, 0.44, 0.28}));
}

TEST(MerenixInput, CantileverGroundChoosesTheReferenceCoefficient) {
    const CCalculate s = settings("0.01\n6\n6\n0.5\n0.3\n20\n1\n1\n550\n");
    EXPECT_EQ(s.filter.sGround, 1);
    EXPECT_EQ(s.filter.subgradeK, 550);
    EXPECT_EQ(s.filter.refSubgradeK, 550);
    // "6.0" still selects code 6, as the integer conversion stops at the point.
    const CCalculate c = settings("0.01\n6.0\n6\n0.5\n0.3\n20\n1\n0\n1000\n");
    EXPECT_EQ(c.filter.filterCode, 6);
    EXPECT_EQ(c.filter.refSubgradeK, 1000);
}

TEST(MerenixInput, LongLineCountsAsSeveralLines) {
    // "0.02" and 251 blanks make 255 characters, the most one read takes, so the 7 opens the next
    // piece and is read as the filter code.
    const CCalculate c = settings("0.02" + std::string(251, ' ') + "7\n");
    EXPECT_EQ(c.timeStep, 0.02);
    EXPECT_EQ(c.filter.filterCode, 7);
}

TEST(MerenixInput, MissingValuesReadFromTheRestOfTheLastLine) {
    int lines = 0;
    const CCalculate c = settings("0.01 1 2", &lines);
    EXPECT_EQ(lines, 1);
    // With no second line left, the code and the height come from what remains of the first one,
    // and the next value finds nothing and is 0.
    EXPECT_EQ(c.filter.filterCode, 1);
    EXPECT_EQ(c.filter.wallHeight, 2);
    EXPECT_EQ(c.filter.periodTb, 0);
}

CCalculate wave(const std::string& text, double dt = 0.01) {
    CCalculate c;
    c.timeStep = dt;
    readWave(c, text);
    return c;
}

TEST(MerenixInput, WaveLinesAreSamplesInChunksOfSixtyThree) {
    // The 100 characters of the header are skipped as one line, although samples are cut at 63.
    // "12.5" and 59 blanks fill one piece, so 99 becomes a sample of its own; the empty line
    // counts as a sample of 0.
    const CCalculate c =
        wave(std::string(100, '9') + "\r\n 1.5 \r\n\r\n-2\r\n12.5" + std::string(59, ' ') + "99\n");
    EXPECT_EQ(c.sampleCount, 5);
    EXPECT_EQ(std::vector<double>(c.re.begin(), c.re.begin() + 5),
              (std::vector<double>{1.5, 0, -2, 12.5, 99}));
    EXPECT_EQ(c.re.size(), 8u);
    EXPECT_EQ(c.im, std::vector<double>(8, 0.0));
}

std::string samples(int n, double value) {
    std::string s = "header\r\n";
    for (int i = 0; i < n; ++i) s += std::to_string(value) + "\r\n";
    return s;
}

TEST(MerenixInput, RecordIsPaddedToThePowerOfTwoAboveItsLength) {
    // The power of two lies strictly above the count, so 4095 gives 4096 but 4096 gives 8192, and
    // an empty record still has length 1.
    for (auto [n, padded] : {std::pair{0, 1}, {1, 2}, {1000, 1024}, {4095, 4096}, {4096, 8192}}) {
        const CCalculate c = wave(samples(n, 1.0), 0.01);
        EXPECT_EQ(c.re.size(), size_t(padded)) << n;
        EXPECT_EQ(c.fftLength, padded);
        EXPECT_EQ(c.fftDivisor, padded);
        EXPECT_EQ(c.freqAxis.size(), size_t(padded));
        if (padded > 1) {
            EXPECT_DOUBLE_EQ(c.freqAxis[1], 1 / (padded * 0.01)) << n;
        }
    }
}

TEST(MerenixInput, PeaksBeforeTheFilterAreRoundedAsTheyAreStored) {
    const CCalculate c = wave("h\n100.0004\n-50.0006\n");
    EXPECT_EQ(c.beforeMax, 100.0);
    EXPECT_EQ(c.beforeMin, -50.001);
    EXPECT_EQ(c.beforeAbsMax, 100.0);
    // The ratio is taken from the rounded peaks: 1 - 50.001 / 100 = 0.49999. The unrounded ones
    // would give 0.499996.
    EXPECT_DOUBLE_EQ(c.asymmetryRatio, 0.49999);

    const CCalculate negative = wave("h\n-3\n-7.25\n");
    EXPECT_EQ(negative.beforeMax, 0);
    EXPECT_EQ(negative.beforeMin, -7.25);
    // Without a positive sample the maximum is 0, and 1 - 0 / 7.25 = 1.
    EXPECT_EQ(negative.asymmetryRatio, 1);
}

}  // namespace
}  // namespace merenix
