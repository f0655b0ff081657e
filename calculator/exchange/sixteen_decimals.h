#pragma once
// The parts of "%.16f" for many numbers at once, in the widest vectors of the processor: the
// integer part and the sixteen decimals, rounded as printf rounds them (exactly, half to even).
#include <cstddef>
#include <cstdint>

#include "common/simd_level.h"

namespace merenix {

// In `whole` for a number whose parts are not made here: a magnitude of 2^52 or more, or no
// finite number. Such numbers take the general path.
inline constexpr std::uint64_t kNoParts = ~std::uint64_t{0};

// For each of the n values: the integer part of its magnitude, and its sixteen decimals as the
// characters of two little-endian words (the first eight, the last eight). The sign is the
// caller's.
void sixteenDecimalParts(const double* values, std::size_t n, std::uint64_t* whole,
                         std::uint64_t* first, std::uint64_t* last);
// The same in the vectors of the given instruction set (one the processor runs), for tests.
void sixteenDecimalParts(const double* values, std::size_t n, std::uint64_t* whole,
                         std::uint64_t* first, std::uint64_t* last, common::SimdLevel level);

}  // namespace merenix
