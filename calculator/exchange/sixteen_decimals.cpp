// Exact integer arithmetic like that of the scalar "%.16f" path (output_files.cpp), lane by
// lane, from 32 x 32-bit products, shifts and logic that every instruction set has: each target
// gives the same digits, which are printf's.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "calculator/exchange/sixteen_decimals.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// Must come after foreach_target.h.
#include "calculator/exchange/sixteen_decimals.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace merenix {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// Lanes of one number cannot be taken apart into halves: every number takes the general path.
void parts(const double* HWY_RESTRICT, size_t n, std::uint64_t* HWY_RESTRICT whole,
           std::uint64_t* HWY_RESTRICT, std::uint64_t* HWY_RESTRICT) {
    for (size_t i = 0; i < n; ++i) whole[i] = kNoParts;
}
#else
using DU = hn::ScalableTag<std::uint64_t>;
using VU = hn::Vec<DU>;

constexpr std::uint64_t kHundredMillion = 100000000;

// v x 10^8 as the word above 2^64 and the one below, from 32 x 32-bit products.
HWY_INLINE void timesHundredMillion(VU v, VU& high, VU& low) {
    const DU du;
    const hn::Repartition<std::uint32_t, DU> d32;
    const auto c = hn::Set(d32, static_cast<std::uint32_t>(kHundredMillion));
    const auto mask32 = hn::Set(du, 0xFFFFFFFFULL);
    const VU p0 = hn::MulEven(hn::BitCast(d32, v), c);
    const VU p1 = hn::MulEven(hn::BitCast(d32, hn::ShiftRight<32>(v)), c);
    const VU mid = hn::Add(hn::ShiftRight<32>(p0), hn::And(p1, mask32));
    low = hn::Or(hn::ShiftLeft<32>(mid), hn::And(p0, mask32));
    high = hn::Add(hn::ShiftRight<32>(p1), hn::ShiftRight<32>(mid));
}

// 1 where v equals 10^8 (v at most 10^8), and v with 10^8 taken off there.
HWY_INLINE VU carryOut(VU& v) {
    const DU du;
    const VU carry = hn::ShiftRight<32>(hn::Add(v, hn::Set(du, (1ULL << 32) - kHundredMillion)));
    v = hn::Sub(v, hn::And(hn::Sub(hn::Zero(du), carry), hn::Set(du, kHundredMillion)));
    return carry;
}

// The eight digits of v < 10^8 as characters of a little-endian word: the halves of four
// digits, then their pairs, then single digits, each step in lanes of half the width.
HWY_INLINE VU eightDigits(VU v) {
    const DU du;
    const hn::Repartition<std::uint32_t, DU> d32;
    const hn::Repartition<std::uint16_t, DU> d16;
    const VU upper =
        hn::ShiftRight<45>(hn::MulEven(hn::BitCast(d32, v), hn::Set(d32, 0xD1B71759u)));
    const VU lower = hn::Sub(v, hn::MulEven(hn::BitCast(d32, upper), hn::Set(d32, 10000u)));
    auto x = hn::BitCast(d32, hn::Or(upper, hn::ShiftLeft<32>(lower)));
    const auto hundreds = hn::ShiftRight<19>(hn::Mul(x, hn::Set(d32, 5243u)));
    x = hn::Or(hundreds, hn::ShiftLeft<16>(hn::Sub(x, hn::Mul(hundreds, hn::Set(d32, 100u)))));
    auto y = hn::BitCast(d16, x);
    const auto tens = hn::ShiftRight<10>(hn::Mul(y, hn::Set(d16, std::uint16_t{103})));
    y = hn::Or(tens, hn::ShiftLeft<8>(hn::Sub(y, hn::Mul(tens, hn::Set(d16, std::uint16_t{10})))));
    return hn::Add(hn::BitCast(du, y), hn::Set(du, 0x3030303030303030ULL));
}

// (high, low) >> s for 0 <= s < 64, of a quotient that fits a word.
HWY_INLINE VU shiftedRight(VU high, VU low, VU s) {
    const DU du;
    // In two steps, so that a shift of 0 moves nothing of high in.
    return hn::Or(hn::ShiftLeft<1>(hn::Shl(high, hn::Sub(hn::Set(du, 63), s))), hn::Shr(low, s));
}

// For 2^-56 <= |v| < 2^52, v = m / 2^k with 1 <= k <= 108. Below that the sixteen decimals
// are 0 (m 10^16 / 2^k, below 2^107 / 2^k, is below a half), and from 2^52 on the general path
// takes the number. The fraction is M / 2^(64 + s): for k up to 64, M = m << (64 - k) without
// the integer part and s = 0; beyond, M = m and s = k - 64. Then M 10^8 / 2^s is the first
// eight decimals over 2^64 and a rest y + r / 2^s; (y + r / 2^s) 10^8 the last eight over 2^64
// and a rest z + c (c of r, below 10^8), which rounds them: above a half, or a half and the last
// digit odd, the last digit goes up.
void parts(const double* HWY_RESTRICT values, size_t n, std::uint64_t* HWY_RESTRICT whole,
           std::uint64_t* HWY_RESTRICT first, std::uint64_t* HWY_RESTRICT last) {
    const DU du;
    const hn::Repartition<double, DU> dd;
    const size_t lanes = hn::Lanes(du);
    const VU one = hn::Set(du, 1);
    const VU sixtyFour = hn::Set(du, 64);
    const VU low63 = hn::Set(du, (1ULL << 63) - 1);
    for (size_t i = 0; i + lanes <= n; i += lanes) {
        const VU bits = hn::BitCast(du, hn::LoadU(dd, values + i));
        const VU biased = hn::And(hn::ShiftRight<52>(bits), hn::Set(du, 0x7FF));
        // k = 1075 - biased from 1 to 108: biased - 967 from 0 to 107; below, the decimals are 0.
        const VU fromLowest = hn::Sub(biased, hn::Set(du, 967));
        const auto inRange = hn::Lt(fromLowest, hn::Set(du, 108));
        const auto tiny = hn::Lt(biased, hn::Set(du, 967));
        const VU m = hn::IfThenElseZero(
            inRange, hn::Or(hn::And(bits, hn::Set(du, (1ULL << 52) - 1)), hn::Set(du, 1ULL << 52)));
        const VU k = hn::IfThenElse(inRange, hn::Sub(hn::Set(du, 1075), biased), sixtyFour);
        // All ones where k > 64.
        const VU beyond = hn::Sub(hn::Zero(du), hn::ShiftRight<63>(hn::Sub(sixtyFour, k)));
        const VU s = hn::And(hn::Sub(k, sixtyFour), beyond);
        const VU atMost64 = hn::Sub(k, s);
        VU integer = hn::ShiftRight<1>(hn::Shr(m, hn::Sub(atMost64, one)));
        const VU big = hn::Shl(m, hn::Sub(sixtyFour, atMost64));
        const VU belowS = hn::Sub(hn::Shl(one, s), one);

        VU pHigh, pLow;
        timesHundredMillion(big, pHigh, pLow);
        VU high = hn::Shr(pHigh, s);
        const VU y = shiftedRight(hn::And(pHigh, belowS), pLow, s);
        const VU r = hn::And(pLow, belowS);
        VU low, z, cHigh, cLow;
        timesHundredMillion(y, low, z);
        timesHundredMillion(r, cHigh, cLow);
        const VU c = shiftedRight(cHigh, cLow, s);
        const VU sticky = hn::ShiftRight<63>(hn::Add(hn::And(cLow, belowS), low63));
        // z + c: the carry goes to the last digits, and leaves a rest far below a half.
        const VU sum = hn::Add(z, c);
        low = hn::Add(
            low, hn::ShiftRight<63>(hn::Add(hn::Add(hn::ShiftRight<1>(z), hn::ShiftRight<1>(c)),
                                            hn::And(hn::And(z, c), one))));
        const VU above = hn::ShiftRight<63>(hn::Add(hn::And(sum, low63), low63));
        const VU up =
            hn::And(hn::ShiftRight<63>(sum), hn::Or(hn::Or(above, sticky), hn::And(low, one)));
        low = hn::Add(low, up);
        high = hn::Add(high, carryOut(low));
        integer = hn::Add(integer, carryOut(high));
        hn::StoreU(hn::IfThenElse(hn::Or(inRange, tiny), integer, hn::Set(du, kNoParts)), du,
                   whole + i);
        hn::StoreU(eightDigits(high), du, first + i);
        hn::StoreU(eightDigits(low), du, last + i);
    }
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace merenix
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <algorithm>

#include "common/simd_dispatch.h"

namespace merenix {
namespace {

constexpr size_t kWidest = 8;  // lanes of the widest vectors

template <class Kernel>
void partsOfAll(Kernel kernel, const double* values, size_t n, std::uint64_t* whole,
                std::uint64_t* first, std::uint64_t* last) {
    const size_t body = n - n % kWidest;
    kernel(values, body, whole, first, last);
    if (body == n) return;
    // The last few through a full vector of their own.
    double rest[kWidest] = {};
    std::uint64_t w[kWidest], f[kWidest], l[kWidest];
    std::copy(values + body, values + n, rest);
    kernel(rest, kWidest, w, f, l);
    std::copy(w, w + (n - body), whole + body);
    std::copy(f, f + (n - body), first + body);
    std::copy(l, l + (n - body), last + body);
}

}  // namespace

void sixteenDecimalParts(const double* values, size_t n, std::uint64_t* whole, std::uint64_t* first,
                         std::uint64_t* last) {
    partsOfAll(SORVENDA_DISPATCH(parts), values, n, whole, first, last);
}

void sixteenDecimalParts(const double* values, size_t n, std::uint64_t* whole, std::uint64_t* first,
                         std::uint64_t* last, common::SimdLevel level) {
    partsOfAll(SORVENDA_KERNEL_AT(level, parts), values, n, whole, first, last);
}

}  // namespace merenix
#endif  // HWY_ONCE
