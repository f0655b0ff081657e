#pragma once
// Fixed-width text fields of the engine's result files: Iw, Fw.d and Ew.d. A value that does
// not fit its field fills the whole field with asterisks, so a reader never sees a shifted
// column.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/decimal_digits.h"

namespace dravolt {

// Integer right-justified in `width` columns.
void appendI(std::string& out, long long value, int width);
// Real right-justified in `width` columns with `decimals` decimals (at most 9), rounded half
// away from zero on the exact binary value. A leading "0" before the point is dropped only
// when the field is too narrow for it.
void appendF(std::string& out, float value, int width, int decimals);
// Real as [-]0.ddddddE+ee in `width` columns with `decimals` mantissa digits.
void appendE(std::string& out, float value, int width, int decimals);

// Record end of every text file the engine writes.
inline void endRecord(std::string& out) { out += "\r\n"; }

// The same fields and record end written into a text laid out whole beforehand (every field has
// its fixed width, so a file's length is known before its first number): each writes exactly
// its width of characters at `at` and returns where it ends. The long listings are made this
// way, without a string's growth and its checks for every field.
char* putI(char* at, long long value, int width);
char* putF(char* at, float value, int width, int decimals);
char* putE(char* at, float value, int width, int decimals);
inline char* putRecordEnd(char* at) {
    at[0] = '\r';
    at[1] = '\n';
    return at + 2;
}

namespace detail {

inline constexpr double kTenTo[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// Exactly kCount decimal digits of v < 10^kCount, zeros in front, at `at`. The digits come from
// a tree of divisions rather than one chain, so that they are not each waiting on the last.
template <int kCount>
inline void putFixedDigits(char* at, std::uint64_t v) {
    if constexpr (kCount == 1) {
        *at = static_cast<char>('0' + v);
    } else if constexpr (kCount == 2) {
        std::memcpy(at, common::kDigitPairs + 2 * v, 2);
    } else if constexpr (kCount > 2) {
        constexpr int kLow = kCount / 2;
        constexpr auto kSplit = static_cast<std::uint64_t>(kTenTo[kLow]);
        putFixedDigits<kCount - kLow>(at, v / kSplit);
        putFixedDigits<kLow>(at + (kCount - kLow), v % kSplit);
    }
}

}  // namespace detail

// Fw.d of a width and decimals known when compiled, for the listings' columns. The common case,
// a finite value whose digits leave room for the sign and the zero before the point, is written
// here; every other value is left to putF above.
template <int kWidth, int kDecimals>
inline char* putF(char* at, float value) {
    static_assert(kDecimals >= 0 && kDecimals <= 9 && kWidth >= kDecimals + 3 && kWidth <= 20);
    // Units below 10^(width - 2) have at most width - 2 - decimals digits before the point.
    constexpr double kRoomy = detail::kTenTo[kWidth - 2];
    constexpr auto kRoomyUnits = static_cast<std::uint64_t>(kRoomy);
    // The operations of appendF's, one for one, for the same rounding.
    const double scaled = std::fabs(static_cast<double>(value)) * detail::kTenTo[kDecimals];
    if (!(scaled < kRoomy)) return putF(at, value, kWidth, kDecimals);  // also NaN, infinities
    std::uint64_t units = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled + 0.5));
    if (units >= kRoomyUnits) return putF(at, value, kWidth, kDecimals);
    std::memset(at, ' ', kWidth);
    char* const end = at + kWidth;
    char* digits = end;
    if constexpr (kDecimals > 0) {
        constexpr auto kScale = static_cast<std::uint64_t>(detail::kTenTo[kDecimals]);
        detail::putFixedDigits<kDecimals>(end - kDecimals, units % kScale);
        units /= kScale;
        digits -= kDecimals;
    }
    *--digits = '.';
    digits = common::putDigits(digits, units);
    if (std::signbit(value)) digits[-1] = '-';
    return end;
}

}  // namespace dravolt
