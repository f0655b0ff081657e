#include "calculator/exchange/sixteen_decimals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calculator/exchange/output_files.h"

namespace merenix {
namespace {

// Values where the integer paths are most easily wrong, and a wide random spread: ties of the
// 17th decimal (odd multiples of 2^-17, also below 2^-11 where the fraction is not a 64-bit
// binary fraction), the edges of the range of the vectors (2^-56 .. 2^52), subnormals and
// numbers that are no finite numbers.
std::vector<double> hardValues() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0x1p-17,
                                  0x1.8p-16,
                                  -0x1.4p-15,
                                  17 * 0x1p-17,
                                  -31 * 0x1p-17,
                                  0x1p-11,
                                  0x1.fffffffffffffp-12,
                                  0x1p-54,
                                  0x1p-56,
                                  0x1.fffffffffffffp-57,
                                  0x1p-108,
                                  0x1.fffffffffffffp-1,
                                  0x1.3ffffffffffffp+3,
                                  9999.5,
                                  10000.0,
                                  99999999.99999999,
                                  0x1.fffffffffffffp+51,
                                  0x1p+52,
                                  1e300,
                                  4.9e-324,
                                  -2.2250738585072014e-308,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // v = m / 2^k has m 5^16 / 2^(k-16) as its decimals: where that is a little above a whole
    // number or a half, the digits and their rounding hang on the lowest bits of the products
    // (found by solving m 5^16 = t mod 2^(k-16) for small t, and for t a little above a half).
    using U128 = unsigned __int128;
    const U128 five16 = 152587890625ULL;
    U128 inverse = 1;  // of 5^16 modulo 2^128, by Newton's iteration
    for (int i = 0; i < 7; ++i) inverse *= 2 - five16 * inverse;
    for (int k = 70; k <= 108; ++k) {
        const U128 modulus = U128{1} << (k - 16);
        for (U128 base : {U128{0}, modulus / 2}) {
            for (U128 t = 1; t <= 4096; ++t) {
                const U128 m = ((base + t) * inverse) & (modulus - 1);
                if (m >> 52 == 1) values.push_back(std::ldexp(static_cast<double>(m), -k));
            }
        }
    }
    std::mt19937_64 random(11);
    for (int i = 0; i < 30000; ++i) {
        const double mantissa = std::uniform_real_distribution<double>(-1, 1)(random);
        values.push_back(std::ldexp(mantissa, std::uniform_int_distribution<int>(-70, 60)(random)));
        values.push_back(std::ldexp(double(random() % (std::uint64_t{1} << 53)),
                                    -std::uniform_int_distribution<int>(17, 110)(random)));
        values.push_back(std::ldexp(double(random() % (std::uint64_t{1} << 53)), -17));
    }
    return values;
}

TEST(MerenixSixteenDecimals, PartsAreThoseOfPrintfInEveryInstructionSet) {
    const std::vector<double> values = hardValues();
    // One short of a whole number of vectors, so that the last few take their own way.
    const size_t n = values.size() - values.size() % 8 - 1;
    for (auto level : {common::SimdLevel::Baseline, common::SimdLevel::Ssse3,
                       common::SimdLevel::Sse4, common::SimdLevel::Avx2, common::SimdLevel::Avx3}) {
        if (level > common::simdLevel()) continue;
        std::vector<std::uint64_t> whole(n), first(n), last(n);
        sixteenDecimalParts(values.data(), n, whole.data(), first.data(), last.data(), level);
        int made = 0;
        for (size_t i = 0; i < n; ++i) {
            const double v = values[i];
            const bool finite = std::isfinite(v) && std::fabs(v) < 0x1p52;
            if (whole[i] == kNoParts) {
                // Only the baseline, without vectors, leaves numbers of the range to the others.
                if (level != common::SimdLevel::Baseline) {
                    ASSERT_FALSE(finite) << v;
                }
                continue;
            }
            ASSERT_TRUE(finite) << v;
            char expected[400], digits[17] = {};
            std::snprintf(expected, sizeof expected, "%.16f", std::fabs(v));
            std::memcpy(digits, &first[i], 8);
            std::memcpy(digits + 8, &last[i], 8);
            ASSERT_EQ(std::to_string(whole[i]) + "." + digits, expected)
                << std::hexfloat << v << ", level " << static_cast<int>(level);
            ++made;
        }
        if (level != common::SimdLevel::Baseline) {
            EXPECT_GT(made, 80000);
        }
    }
}

// The rows of a table as printf would write them, sign, integer digits and all.
TEST(MerenixSixteenDecimals, SpectrumRowsAreThoseOfPrintf) {
    const std::vector<double> values = hardValues();
    CCalculate c;
    std::string expected;
    for (size_t i = 0; i + 3 <= values.size(); i += 3) {
        if (!std::isfinite(values[i]) || !std::isfinite(values[i + 1]) ||
            !std::isfinite(values[i + 2]))
            continue;
        c.freqAxis.push_back(values[i]);
        c.re.push_back(values[i + 1]);
        c.im.push_back(values[i + 2]);
        char row[1300];
        std::snprintf(row, sizeof row, "%.16f,%.16f,%.16f\r\n", values[i], values[i + 1],
                      values[i + 2]);
        expected += row;
    }
    const ResultText text = spectrumRows(c);
    ASSERT_TRUE(text.finite);
    ASSERT_EQ(text.text.size(), expected.size());
    for (size_t at = 0; at < expected.size(); at += 4096)
        ASSERT_EQ(text.text.substr(at, 4096), expected.substr(at, 4096)) << "from byte " << at;
}

}  // namespace
}  // namespace merenix
