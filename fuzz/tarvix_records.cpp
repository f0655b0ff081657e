// tarvix_f's reader of the engine's record files, with a good selection.
#include <cstddef>
#include <cstdint>

#include "fuzz/tarvix_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    runTarvix(kFuzzSelection, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
