// The main program's reader of a material curve file.
#include "main/input/curve_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzzsupport::scratch() / "curve.dat";
    fuzzsupport::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    (void)input::readCurveFile(path);
    return 0;
}
