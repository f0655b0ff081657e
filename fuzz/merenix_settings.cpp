// Merenix's reader of ksq_dat.ksq, on a good wave.
#include <cstddef>
#include <cstdint>

#include "fuzz/merenix_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    runMerenix(std::string_view(reinterpret_cast<const char*>(data), size), kFuzzWave);
    return 0;
}
