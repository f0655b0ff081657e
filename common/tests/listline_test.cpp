/*
 * Pins down how numbers become text and how separated lists are read back: doubles to at most
 * fifteen digits, print lines with column zones, a list writer and reader, and two parsers, one
 * lenient about leading text and one that wants the whole item. A ListReader is a cursor, so the
 * expectations on one reader depend on their order: each call takes up where the last one stopped.
 * One test changes the process's numeric locale and has to put it back for the tests after it.
 */
#include "common/listline.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(FormatGeneral, FifteenDigitsNoTrailingZerosExponentForExtremes) {
    struct {
        double v;
        const char* s;
    } cases[] = {
        {6.0, "6"},
        {90, "90"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {1e15, "1E+15"},
        {123456789012345, "123456789012345"},
        {1.0 / 3, "0.333333333333333"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.3"},
        {1.5e-300, "1.5E-300"},
    };
    for (const auto& c : cases) EXPECT_EQ(common::formatGeneral(c.v), c.s) << c.v;
}

TEST(FormatGeneral, IgnoresTheCLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied before the locale changes: the pointer setlocale returns may be overwritten by the
    // next call to it.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
    EXPECT_EQ(common::formatGeneral(2.5), "2.5");
    EXPECT_DOUBLE_EQ(common::leadingNumber("2.5"), 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(PrintNumber, SignPositionAndNoLeadingZero) {
    EXPECT_EQ(common::formatPrintNumber(21), " 21 ");
    EXPECT_EQ(common::formatPrintNumber(-2), "-2 ");
    EXPECT_EQ(common::formatPrintNumber(0.01), " .01 ");
    EXPECT_EQ(common::formatPrintNumber(-0.5), "-.5 ");
    EXPECT_EQ(common::formatPrintNumber(0), " 0 ");
}

TEST(PrintLine, ZonesOfFourteenColumns) {
    common::PrintLine line;
    line.add(1.0).zone().add(2.0).add("x");
    // " 1 " takes three columns, so zone() fills eleven more and the second number starts in
    // column 15.
    EXPECT_EQ(line.str(),
              " 1            "
              " 2 x");
    common::PrintLine wide;
    wide.add("12345678901234567").zone().add("a");
    // Seventeen characters run past the first zone, so zone() goes on to the end of the second: 28
    // columns and the "a" make 29.
    EXPECT_EQ(wide.str().size(), 29u);
}

TEST(ListWriter, ItemsJoinedByCommas) {
    common::ListWriter w;
    w.text("地盤 \"A\"").integer(-3).real(0.25).real(1e-7);
    // Quotes inside a text are written as they are, neither doubled nor escaped.
    EXPECT_EQ(w.str(), "\"地盤 \"A\"\",-3,0.25,1E-07");
}

TEST(ListReader, CommasBlanksAndLineEndsSeparate) {
    common::ListReader r("1,2.5 -3\r\n\"a b\",\"\"\r\n  7E-02\n,\n");
    EXPECT_EQ(r.integer(), 1);
    EXPECT_EQ(r.real(), 2.5);
    EXPECT_EQ(r.real(), -3);
    EXPECT_EQ(r.item(), "a b");
    EXPECT_EQ(r.item(), "");
    // The line end after the empty quoted item went with it, so the reader already stands on the
    // line of the next item.
    EXPECT_EQ(r.lineNumber(), 3);
    EXPECT_DOUBLE_EQ(*r.real(), 0.07);
    EXPECT_EQ(r.item(), "");  // a lone comma is an empty item
    EXPECT_TRUE(r.atEnd());
    // No item left gives no value, which callers can tell from the empty item just read.
    EXPECT_FALSE(r.item().has_value());
}

TEST(ListReader, TextWhereANumberBelongsIsRefused) {
    common::ListReader r("abc,12x");
    // The refused item is consumed all the same, or the next read would meet "abc" again instead
    // of "12x".
    EXPECT_FALSE(r.real().has_value());
    EXPECT_EQ(r.real(), 12);  // the leading numeric text counts
    common::ListReader big("1E+309,1E-400");
    EXPECT_FALSE(big.real().has_value());
    // Only overflow is refused; a number too small for a double reads as zero.
    EXPECT_EQ(big.real(), 0.0);
}

TEST(ListReader, PlainLinesReadAsTheyStand) {
    common::ListReader r("000012\r\n  job name  \r\n5\r\n");
    EXPECT_EQ(r.lineText(), "000012");
    EXPECT_EQ(r.lineText(), "  job name  ");
    EXPECT_EQ(r.integer(), 5);
}

TEST(LeadingNumber, ValueOfText) {
    // Blanks inside the number are skipped too: " 1 2.5abc" gives 12.5, not 1.
    EXPECT_DOUBLE_EQ(common::leadingNumber(" 1 2.5abc"), 12.5);
    EXPECT_DOUBLE_EQ(common::leadingNumber("-"), 0);
    EXPECT_DOUBLE_EQ(common::leadingNumber("x1"), 0);
    EXPECT_DOUBLE_EQ(common::leadingNumber("1.5E+2"), 150);
    EXPECT_DOUBLE_EQ(common::leadingNumber(".5"), 0.5);
    EXPECT_EQ(common::roundHalfEven(2.5), 2);
    EXPECT_EQ(common::roundHalfEven(3.5), 4);
    EXPECT_EQ(common::roundHalfEven(-2.5), -2);
}

TEST(RoundHalfEven, ValuesBeyondTheRangeHoldAtItsEnds) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    EXPECT_EQ(common::roundHalfEven(1e300), kMax);
    EXPECT_EQ(common::roundHalfEven(1e19), kMax);
    // One more than kMax, so a plain cast to long long would be undefined; the lower end, -2^63,
    // is kMin itself and fits.
    EXPECT_EQ(common::roundHalfEven(9.2233720368547758e18), kMax);  // 2^63
    EXPECT_EQ(common::roundHalfEven(-1e20), kMin);
    EXPECT_EQ(common::roundHalfEven(-9.2233720368547758e18), kMin);
    EXPECT_EQ(common::roundHalfEven(std::numeric_limits<double>::infinity()), kMax);
    // NaN lies beyond neither end, so it has a result of its own.
    EXPECT_EQ(common::roundHalfEven(std::nan("")), 0);
    common::ListReader r("1e300,9E99,-1e20\r\n");
    EXPECT_EQ(r.integer(), kMax);
    EXPECT_EQ(r.integer(), kMax);
    EXPECT_EQ(r.integer(), kMin);
}

}  // namespace

TEST(StrictNumber, WholeItemMustBeANumber) {
    struct Case {
        const char* item;
        std::optional<double> value;
    };
    // A D marks an exponent as E does: 2D3 is 2000. An empty item counts as zero, while a leading
    // blank, which leadingNumber() skips, is refused.
    const Case cases[] = {
        {"12.5", 12.5},
        {"+3", 3.0},
        {"-0.25", -0.25},
        {"1.5E+2", 150.0},
        {"2D3", 2000.0},
        {"-1d-2", -0.01},
        {"", 0.0},
        {"12a", std::nullopt},
        {"abc", std::nullopt},
        {"++1", std::nullopt},
        {"+", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(common::strictNumber(c.item), c.value) << c.item;
}
