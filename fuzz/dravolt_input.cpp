// Dravolt on a scratch folder: the fuzzed input.dat with a short fixed wave, then the check that
// a successful run wrote only finite numbers. Only inputs whose iteration stays small go on to
// the whole run, so that each one takes milliseconds; every input is read and checked.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// The payloads of a record file's records (each framed by its byte count before and after), or
// nothing when the framing does not hold.
std::vector<std::string_view> recordPayloads(std::string_view bytes) {
    std::vector<std::string_view> records;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        if (length > bytes.size() - at - 8) return {};
        std::uint32_t trailer = 0;
        std::memcpy(&trailer, bytes.data() + at + 4 + length, 4);
        if (trailer != length) return {};
        records.push_back(bytes.substr(at + 4, length));
        at += 8 + length;
    }
    if (at != bytes.size()) return {};
    return records;
}

bool finiteReals(std::string_view payload, size_t firstWord = 0) {
    for (size_t at = firstWord * 4; at + 4 <= payload.size(); at += 4) {
        float value = 0.0f;
        std::memcpy(&value, payload.data() + at, 4);
        if (!std::isfinite(value)) return false;
    }
    return true;
}

std::int32_t firstInt(std::string_view payload) {
    std::int32_t value = 0;
    if (payload.size() >= 4) std::memcpy(&value, payload.data(), 4);
    return value;
}

// A record file must be well framed and hold no real that is not a number (the engine's own
// check before it writes one). Its integers (the layer count, each layer's point count as the
// input gave it, negative ones too, and the sample count) are not reals and are passed over:
// the layer count, then per layer its point count with the thickness and, for a positive
// count, the positions; the sample count with the time step; then the peaks and histories.
bool recordsFinite(const std::string& bytes) {
    const auto records = recordPayloads(bytes);
    if (records.empty()) return false;
    size_t next = 0;
    if (records[0].size() == 4) {
        const std::int32_t layers = firstInt(records[next++]);
        for (std::int32_t i = 0; i < layers; ++i) {
            if (next >= records.size() || !finiteReals(records[next], 1)) return false;
            if (firstInt(records[next++]) > 0)
                if (next >= records.size() || !finiteReals(records[next++])) return false;
        }
    }
    if (next >= records.size() || !finiteReals(records[next++], 1)) return false;
    for (; next < records.size(); ++next)
        if (!finiteReals(records[next])) return false;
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
            std::fprintf(stderr,
                         "%s is not well framed or holds a real that is not a number after a "
                         "successful run\n",
                         name);
            std::abort();
        }
    }
    return 0;
}
