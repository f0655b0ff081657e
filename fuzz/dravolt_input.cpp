// Dravolt on a scratch folder: the fuzzed input.dat with a short fixed wave, then the check that
// a successful run wrote only finite numbers. Only inputs whose iteration stays small go on to
// the whole run, so that each one takes milliseconds; every input is read and checked.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "engines/response/engine.h"
#include "engines/response/exchange/engine_input.h"
#include "engines/response/exchange/files.h"
#include "fuzz/fuzz_support.h"

namespace {

// 64 samples of a decaying two-tone record, 0.01 s apart, scaled to 2 m/s2.
std::string fuzzWave() {
    std::string text = "64,0.01,2\r\n";
    const int values[] = {0, 3, 8, 12, 9, 1, -7, -13, -11, -4};
    for (int i = 0; i < 64; ++i) text += std::to_string(values[i % 10] * (64 - i)) + "\r\n";
    return text;
}

// Layer passes of the iteration: each is a transform of the short wave per layer.
constexpr long long kMaxLayerPasses = 5000;

bool smallEnough(std::string_view inputDat) {
    dravolt::FreeFormatReader reader(inputDat, dravolt::kInputFile);
    dravolt::EngineInput in;
    dravolt::RecordHeaders headers;
    try {
        dravolt::readInputFile(reader, in, headers);
    } catch (const dravolt::EngineStop&) {
        return false;
    } catch (const dravolt::ReadError&) {
        return false;
    }
    return static_cast<long long>(in.ns) * (in.iterationLimit + 1) <= kMaxLayerPasses;
}

// A record file must not hold a single-precision word that is not a number (the engine's own
// check before it writes one).
bool recordsFinite(const std::string& bytes) {
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, bytes.data() + at, 4);
        if ((word & 0x7F800000u) == 0x7F800000u) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view inputDat(reinterpret_cast<const char*>(data), size);
    if (!smallEnough(inputDat)) return 0;
    const auto& dir = fuzzsupport::scratch();
    fuzzsupport::clearFolder(dir);
    fuzzsupport::writeFile(dir / dravolt::kInputFile, inputDat);
    static const std::string wave = fuzzWave();
    fuzzsupport::writeFile(dir / dravolt::kWaveFile, wave);
    std::ostringstream console;
    if (dravolt::runEngine(dir, console) != 0) return 0;
    for (const char* name : {dravolt::kEpsmaxFile, dravolt::kWaveAnsFile, dravolt::kAcspAnsFile,
                             dravolt::kSoepAnsFile, dravolt::kTransFile})
        fuzzsupport::requireFinite(dir / name);
    for (const char* name : {dravolt::kAccelFile, dravolt::kAcce2File, dravolt::kStrasFile}) {
        if (!recordsFinite(fuzzsupport::readFile(dir / name))) {
            std::fprintf(stderr, "%s holds a value that is not a number after a successful run\n",
                         name);
            std::abort();
        }
    }
    return 0;
}
