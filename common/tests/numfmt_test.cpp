/*
 * Checks the formatting of doubles by patterns of 0 and #, with exponents, literals and a section
 * for negatives, and a rounding function held to the same rule. Ties are decided on the decimal
 * value and go away from zero, whatever the nearest binary value is.
 */
#include "common/numfmt.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    double value;
    const char* pattern;
    const char* expected;
};

// Rounding happens in one step: 0.0014995 gives 0.001, where going through 0.001500 first would
// give 0.002. A carry may add a digit, as 9.9996 becomes 10.000.
TEST(FormatPattern, PatternsRoundHalfAwayOnTheDecimalValue) {
    const Case cases[] = {
        {0.5, "###0.000", "0.500"},
        {12, "###0.000", "12.000"},
        {-1.2345, "###0.000", "-1.235"},
        {1.0005, "0.000", "1.001"},  // binary 1.000499999... still rounds up
        {2.5, "###0", "3"},
        {-2.5, "###0", "-3"},
        {0.0014995, "0.000", "0.001"},
        {0.0015, "0.000", "0.002"},
        {123456.789, "##0.000", "123456.789"},
        {0, "##0.000", "0.000"},
        {9.9996, "0.000", "10.000"},
        {0.25, "#0.0", "0.3"},
        {7, "000", "007"},
        {3.14159, "0", "3"},
        {1234.5, "0.00", "1234.50"},
        {-0.123456789, "#######0.00000000", "-0.12345679"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::formatPattern(c.value, c.pattern), c.expected)
            << c.value << " " << c.pattern;
}

TEST(FormatPattern, NegativeZeroAndTinyNegativesShowNoMinus) {
    EXPECT_EQ(common::formatPattern(-0.0, "0.000"), "0.000");
    EXPECT_EQ(common::formatPattern(-0.0004, "0.000"), "0.000");
    // The sign follows the rounded value: -0.0004 became zero and lost its minus, while this tie
    // moves away from zero and keeps it.
    EXPECT_EQ(common::formatPattern(-0.0005, "0.000"), "-0.001");
}

TEST(FormatPattern, ValuesWiderThanThePatternKeepAllTheirDigits) {
    EXPECT_EQ(common::formatPattern(123456789.0, "##0"), "123456789");
    // 1e20 is beyond any 64-bit integer, so its digits cannot come by way of one.
    EXPECT_EQ(common::formatPattern(1e20, "0.0"), "100000000000000000000.0");
    EXPECT_EQ(common::formatPattern(-98765.4321, "0.00"), "-98765.43");
}

TEST(FormatPattern, ExponentForm) {
    // 9.99996 rounds to 10.0000, so the mantissa goes back to 1.0000 and the exponent up by one.
    // The two exponent digits are a minimum: 1e-120 shows three.
    const Case cases[] = {
        {12345.678, "0.0000E+00", "1.2346E+04"}, {0.00012345, "0.0000E+00", "1.2345E-04"},
        {-0.5, "0.0000E+00", "-5.0000E-01"},     {0, "0.0000E+00", "0.0000E+00"},
        {9.99996, "0.0000E+00", "1.0000E+01"},   {1e-120, "0.00E+00", "1.00E-120"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::formatPattern(c.value, c.pattern), c.expected) << c.value;
}

TEST(FormatPattern, NegativeSectionAndLiterals) {
    EXPECT_EQ(common::formatPattern(0.5, " 0.00000;-0.00000"), " 0.50000");
    // The section after the semicolon brings its own minus; adding the number's sign as well would
    // show two.
    EXPECT_EQ(common::formatPattern(-0.25, " 0.00000;-0.00000"), "-0.25000");
}

TEST(FormatPattern, ExponentFormKeepsItsLiteralsAndSignSections) {
    // The time-history pattern of FLIP's text files: the blank of the positive section, the
    // negative section's own minus and an exponent sign only when the exponent is negative.
    const char* pairs = " 0.0000E+00;-0.0000E-00";
    const Case cases[] = {
        {12.5, pairs, " 1.2500E+01"},    {-12.5, pairs, "-1.2500E01"},
        {-0.0125, pairs, "-1.2500E-02"}, {0, pairs, " 0.0000E+00"},
        {0.01, pairs, " 1.0000E-02"},    {3.5, "0.0000E+00 ", "3.5000E+00 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::formatPattern(c.value, c.pattern), c.expected) << c.value;
}

TEST(RoundHalfAway, RoundsOnTheDecimalValue) {
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67.
    EXPECT_DOUBLE_EQ(common::roundHalfAway(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(common::roundHalfAway(-2.5, 0), -3);
}

}  // namespace
