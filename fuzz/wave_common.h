#pragma once
// Both wave formats: a wave the reader takes must give finite derived values, and the engine's
// wave file must be able to carry it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "main/waves/wave_file.h"

inline int fuzzWaveText(const std::uint8_t* data, std::size_t size, waves::WaveFormat format) {
    if (size == 0) return 0;
    // The first byte chooses the length limit, as the engine run and the FLIP set differ there.
    const bool limit = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto read = waves::parseWaveText(text, format, limit);
    if (!read) return 0;
    const waves::WaveFile& w = *read;
    bool finite = std::isfinite(w.dt) && std::isfinite(w.peak) && std::isfinite(w.peakTime) &&
                  std::isfinite(w.headerPeak) &&
                  std::isfinite(w.dt * static_cast<double>(w.acc.size()));
    for (double a : w.acc) finite = finite && std::isfinite(a);
    if (!finite) {
        std::fprintf(stderr, "a wave was taken whose values are not all finite\n");
        std::abort();
    }
    return 0;
}
