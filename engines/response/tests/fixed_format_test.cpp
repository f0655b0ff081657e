#include "engines/response/exchange/fixed_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace dravolt {
namespace {

struct FCase {
    float value;
    int width, decimals;
    const char* text;
};

TEST(FixedFormat, RealFields) {
    const FCase cases[] = {
        {12.5f, 15, 6, "      12.500000"},
        {-0.5f, 15, 6, "      -0.500000"},
        {0.0f, 12, 5, "     0.00000"},
        {0.125f, 5, 2, " 0.13"},  // exact tie rounds away from zero
        {-0.125f, 6, 2, " -0.13"},
        {0.5f, 4, 2, "0.50"},
        {0.5f, 3, 2, ".50"},  // the zero before the point gives way first
        {-0.5f, 4, 2, "-.50"},
        {123456.0f, 8, 2, "********"},
        {9.99999f, 6, 3, "10.000"},           // carry into a new digit
        {1234.5677f, 12, 4, "   1234.5677"},  // 1234.567749...
        {1234.5625f, 12, 3, "    1234.563"},
        {NAN, 6, 2, "******"},
        {3.5f, 4, 0, "  4."},
        {-0.25f, 2, 0, "-."},
        {0.0001f, 12, 6, "    0.000100"},
    };
    for (const FCase& c : cases) {
        std::string s;
        appendF(s, c.value, c.width, c.decimals);
        EXPECT_EQ(s, c.text) << c.value;
    }
}

TEST(FixedFormat, ExponentFields) {
    const FCase cases[] = {
        {12.5f, 15, 6, "   0.125000E+02"},
        {0.0f, 15, 6, "   0.000000E+00"},
        {-0.00123456789f, 15, 6, "  -0.123457E-02"},
        {0.5078125f, 15, 6, "   0.507813E+00"},  // exact tie rounds away from zero
        {9.9999999f, 15, 6, "   0.100000E+02"},
        {1.0f, 11, 6, ".100000E+01"},
        {1.0f, 10, 6, "**********"},
    };
    for (const FCase& c : cases) {
        std::string s;
        appendE(s, c.value, c.width, c.decimals);
        EXPECT_EQ(s, c.text) << c.value;
    }
}

// The fixed form from all the digits of the binary value, rounded half away from zero, the
// zero before the point dropped when the field is too narrow for it.
std::string exactRealField(float value, int width, int decimals) {
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(double(value)),
                                         std::chars_format::fixed, 200);
    std::string s(buf, end);
    const size_t point = s.find('.');
    std::string digits = s.substr(0, point) + s.substr(point + 1, decimals);
    if (s[point + 1 + decimals] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0)
            ++digits[i];
        else
            digits.insert(digits.begin(), '1');
    }
    std::string integer = digits.substr(0, digits.size() - decimals);
    const size_t first = integer.find_first_not_of('0');
    integer = first == std::string::npos ? "0" : integer.substr(first);
    std::string text =
        (std::signbit(value) ? "-" : "") + integer + "." + digits.substr(digits.size() - decimals);
    if (static_cast<int>(text.size()) > width && integer == "0")
        text.erase(std::signbit(value) ? 1 : 0, 1);
    if (static_cast<int>(text.size()) > width) return std::string(width, '*');
    return std::string(width - text.size(), ' ') + text;
}

TEST(FixedFormat, RealFieldsMatchTheExactDigits) {
    std::mt19937 rng(7);
    for (int i = 0; i < 40000; ++i) {
        // Magnitudes from 1e-7 to 1e7, and short binary fractions (decimal ties).
        float v = i % 2 ? std::ldexp(static_cast<float>(rng() % (1 << 24)), -int(rng() % 24))
                        : std::pow(10.0f, static_cast<float>(rng() % 14000) / 1000.0f - 7.0f);
        if (rng() % 2) v = -v;
        for (int decimals : {0, 2, 4, 5, 6})
            for (int width : {6, 12, 70}) {
                std::string s;
                appendF(s, v, width, decimals);
                ASSERT_EQ(s, exactRealField(v, width, decimals)) << v << " " << decimals;
            }
    }
}

// The 0.ddd form from all the digits of the binary value, rounded half away from zero.
std::string exactExponentField(float value, int decimals) {
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(double(value)),
                                         std::chars_format::scientific, 300);
    const std::string s(buf, end);
    const size_t ePos = s.find('e');
    int e10 = std::stoi(s.substr(ePos + 1)) + 1;
    std::string digits = s.substr(0, 1) + s.substr(2, decimals - 1);
    if (s[decimals + 1] >= '5') {
        int i = decimals - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++e10;
        }
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", e10 < 0 ? '-' : '+', std::abs(e10));
    return (std::signbit(value) ? "-0." : "0.") + digits + exponent;
}

TEST(FixedFormat, ExponentFieldsMatchTheExactDigitsOverTheWholeRange) {
    std::mt19937 rng(5);
    std::vector<float> values;
    for (int i = 0; i < 60000; ++i) {
        float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(v) && v != 0.0f) values.push_back(v);
    }
    // Short binary fractions, whose decimal digits end in a 5 (ties at some digit count),
    // and the floats either side of them.
    for (int i = 0; i < 20000; ++i) {
        const float tie = std::ldexp(static_cast<float>(rng() % (1 << 24)), -int(rng() % 14));
        for (float v : {tie, std::nextafter(tie, 0.0f), std::nextafter(tie, 1e9f)})
            values.push_back(rng() % 2 ? v : -v);
    }
    for (float v : {0.5078125f, 9.9999999f, 999999.5f, 1e-45f, 3.4028235e38f, 1.0f, 0.1f})
        values.push_back(v);
    for (float v : values)
        for (int decimals : {1, 3, 6, 8}) {
            std::string s;
            appendE(s, v, 40, decimals);
            const std::string want = exactExponentField(v, decimals);
            ASSERT_EQ(s, std::string(40 - want.size(), ' ') + want) << v << " " << decimals;
        }
}

TEST(FixedFormat, IntegerFieldsAndRecordEnd) {
    std::string s;
    appendI(s, 4096, 8);
    appendI(s, -12, 3);
    appendI(s, 123456789, 8);
    endRecord(s);
    EXPECT_EQ(s, "    4096-12********\r\n");
}

}  // namespace
}  // namespace dravolt
