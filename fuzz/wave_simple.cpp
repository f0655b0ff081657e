// The main program's reader of simple-format wave files (count, time step, samples).
#include "fuzz/wave_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzWaveText(data, size, waves::WaveFormat::Simple);
}
