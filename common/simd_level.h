#pragma once
// The widest of Highway's x86 instruction-set targets that this processor runs (see
// simd_dispatch.h).

namespace common {

enum class SimdLevel { Baseline, Ssse3, Sse4, Avx2, Avx3 };

SimdLevel simdLevel();

}  // namespace common
