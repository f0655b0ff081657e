// The main program's reader of port-laboratory wave files (fixed-column header, samples).
#include "fuzz/wave_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzWaveText(data, size, waves::WaveFormat::PortLab);
}
