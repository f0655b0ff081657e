#pragma once
// Decimal digits from a table of digit pairs, for the fixed-field writers of the result files,
// which print up to a million numbers a run.
#include <bit>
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

// The eight decimal digits of v < 10^8 (leading zeros), as the bytes of a little-endian word:
// the halves, then the pairs, then the single digits of every lane at once, with the divisions
// by 100 and by 10 as multiplications that are exact in the lanes' ranges (below 10^4 and 100).
inline std::uint64_t eightDigits(std::uint32_t v) {
    std::uint64_t x = v / 10000 | static_cast<std::uint64_t>(v % 10000) << 32;
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007FULL;
    x = hundreds | ((x - hundreds * 100) << 16);
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000FULL;
    x = tens | ((x - tens * 10) << 8);
    return x + 0x3030303030303030ULL;
}

// Writes v < 10^16 as exactly 16 digits (leading zeros) at p.
inline void putSixteenDigits(char* p, std::uint64_t v) {
    static_assert(std::endian::native == std::endian::little, "digits as little-endian bytes");
    const std::uint64_t high = eightDigits(static_cast<std::uint32_t>(v / 100000000));
    const std::uint64_t low = eightDigits(static_cast<std::uint32_t>(v % 100000000));
    std::memcpy(p, &high, 8);
    std::memcpy(p + 8, &low, 8);
}

}  // namespace common
