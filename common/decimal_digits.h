#pragma once
// Decimal digits from a table of digit pairs, for the fixed-field writers of the result files,
// which print up to a million numbers a run.
#include <cstdint>
#include <cstring>

namespace common {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the `count` lowest decimal digits of v (zeros where v runs out) so that they end at
// `end`, and divides v by 10^count. Returns where the digits start.
inline char* putLowDigits(char* end, std::uint64_t& v, int count) {
    for (; count >= 2; count -= 2) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (count == 1) {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return end;
}

// Writes the decimal digits of v, at least one, so that they end at `end`. Returns where they
// start.
inline char* putDigits(char* end, std::uint64_t v) {
    while (v >= 100) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * v, 2);
    } else {
        *--end = static_cast<char>('0' + v);
    }
    return end;
}

}  // namespace common
