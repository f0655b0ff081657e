// Dravolt's reader of the wave file the main program writes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/response/exchange/engine_input.h"
#include "engines/response/exchange/files.h"

// Parses the fuzzed bytes in place as wave text into structures discarded afterwards. EngineStop
// and ReadError count as ordinary refusals, so only a crash or some other exception stops the
// fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dravolt::FreeFormatReader reader(std::string_view(reinterpret_cast<const char*>(data), size),
                                     dravolt::kWaveFileLabel);
    dravolt::EngineInput in;
    dravolt::RecordHeaders headers;
    try {
        dravolt::readWave(reader, in, headers);
    } catch (const dravolt::EngineStop&) {
    } catch (const dravolt::ReadError&) {
    }
    return 0;
}
