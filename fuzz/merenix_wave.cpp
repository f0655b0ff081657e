// Merenix's reader of WAVE_ANS and wave_in, with the settings of the user-defined filter.
#include <cstddef>
#include <cstdint>

#include "fuzz/merenix_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    runMerenix(kFuzzSettings, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
