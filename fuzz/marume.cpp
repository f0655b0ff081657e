// The reader of marume.dat, the default rounding of the seismic coefficient.
#include "main/project/marume.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::writeFile(fuzzsupport::scratch() / project::kRoundingFileName,
                           std::string_view(reinterpret_cast<const char*>(data), size));
    (void)project::readRoundingFile(fuzzsupport::scratch());
    (void)project::readRoundingDefaults(fuzzsupport::scratch());
    return 0;
}
