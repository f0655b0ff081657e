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

// Values for the direct field writers: every bit pattern's kind (random bits over the whole
// range, NaNs and infinities among them), decimal ties and their neighbours, and the edges of
// the fields, where a digit more or a sign takes the last column or does not fit.
std::vector<float> directFieldValues() {
    std::mt19937 rng(11);
    std::vector<float> values = {
        0.0f,       -0.0f,           NAN,           -NAN,           INFINITY, -INFINITY,  1e-45f,
        -1e-45f,    1.17549435e-38f, 3.4028235e38f, -3.4028235e38f, 0.5f,     -0.5f,      0.00005f,
        -0.00005f,  0.000049999f,    -0.000049999f, 0.125f,         -0.125f,  1234.5677f, 9.99999f,
        0.0000049f, -0.0000051f};
    for (int i = 0; i < 30000; ++i) values.push_back(std::bit_cast<float>(std::uint32_t(rng())));
    for (int i = 0; i < 30000; ++i) {
        // Magnitudes the listings print, from 1e-8 to 1e12, and short binary fractions.
        const float v = i % 2 ? std::pow(10.0f, static_cast<float>(rng() % 20000) / 1000.0f - 8.0f)
                              : std::ldexp(static_cast<float>(rng() % (1 << 24)), -int(rng() % 28));
        for (float w : {v, std::nextafter(v, 0.0f), std::nextafter(v, 1e30f)})
            values.push_back(rng() % 2 ? w : -w);
    }
    // Around each power of ten, and around the largest numbers of a few digits with the next
    // digit a rounding tie: where the carry makes the number one digit longer.
    for (int e = -10; e <= 14; ++e) {
        const double p = std::pow(10.0, e);
        for (double v : {p, p - 0.5e-4, p - 0.5e-5, p - 0.5e-6, p - 0.5e-2})
            for (float f : {static_cast<float>(v), std::nextafter(static_cast<float>(v), 0.0f),
                            std::nextafter(static_cast<float>(v), 1e30f)}) {
                values.push_back(f);
                values.push_back(-f);
            }
    }
    return values;
}

// The field a direct writer makes, checked to take exactly `width` characters of the buffer.
template <typename Put>
std::string directField(int width, Put put) {
    std::string buffer(width + 16, '#');
    const char* end = put(buffer.data() + 8);
    EXPECT_EQ(end - buffer.data(), 8 + width);
    EXPECT_EQ(buffer.substr(0, 8) + buffer.substr(8 + width), std::string(16, '#'));
    return buffer.substr(8, width);
}

template <int kWidth, int kDecimals>
void expectDirectRealFieldsAsAppended(const std::vector<float>& values) {
    for (float v : values) {
        std::string want;
        appendF(want, v, kWidth, kDecimals);
        ASSERT_EQ(directField(kWidth, [&](char* at) { return putF<kWidth, kDecimals>(at, v); }),
                  want)
            << v << " F" << kWidth << "." << kDecimals;
        ASSERT_EQ(directField(kWidth, [&](char* at) { return putF(at, v, kWidth, kDecimals); }),
                  want)
            << v << " F" << kWidth << "." << kDecimals;
    }
}

TEST(FixedFormat, DirectFieldsAreTheAppendedOnes) {
    const std::vector<float> values = directFieldValues();
    expectDirectRealFieldsAsAppended<12, 4>(values);
    expectDirectRealFieldsAsAppended<12, 5>(values);
    expectDirectRealFieldsAsAppended<15, 6>(values);
    expectDirectRealFieldsAsAppended<12, 2>(values);
    expectDirectRealFieldsAsAppended<8, 5>(values);
    expectDirectRealFieldsAsAppended<4, 0>(values);
    expectDirectRealFieldsAsAppended<20, 9>(values);
    for (float v : values)
        for (int width : {15, 12, 11, 10, 40})
            for (int decimals : {6, 1, 8, 17}) {
                std::string want;
                appendE(want, v, width, decimals);
                ASSERT_EQ(
                    directField(width, [&](char* at) { return putE(at, v, width, decimals); }),
                    want)
                    << v << " E" << width << "." << decimals;
            }
    for (long long v : {0LL, 7LL, -7LL, 4096LL, 99999999LL, 100000000LL, -9999999LL, -10000000LL,
                        9223372036854775807LL, -9223372036854775807LL - 1})
        for (int width : {1, 8, 12, 20, 30}) {
            std::string want;
            appendI(want, v, width);
            ASSERT_EQ(directField(width, [&](char* at) { return putI(at, v, width); }), want)
                << v << " I" << width;
        }
    EXPECT_EQ(directField(2, [](char* at) { return putRecordEnd(at); }), "\r\n");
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
