// tarvix_f's reader of the selection file, on a good record file.
#include <cstddef>
#include <cstdint>

#include "fuzz/tarvix_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string records = fuzzRecordFile();
    runTarvix(std::string_view(reinterpret_cast<const char*>(data), size), records);
    return 0;
}
