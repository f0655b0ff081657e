// Dravolt's reader and checks of input.dat.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/response/exchange/engine_input.h"
#include "engines/response/exchange/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dravolt::FreeFormatReader reader(std::string_view(reinterpret_cast<const char*>(data), size),
                                     dravolt::kInputFile);
    dravolt::EngineInput in;
    dravolt::RecordHeaders headers;
    try {
        dravolt::readInputFile(reader, in, headers);
    } catch (const dravolt::EngineStop&) {
    } catch (const dravolt::ReadError&) {
    }
    return 0;
}
