#include "engines/response/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <span>
#include <string_view>

#include "common/cp932.h"
#include "common/filecase.h"
#include "engines/response/exchange/engine_input.h"
#include "engines/response/exchange/files.h"
#include "engines/response/iteration.h"
#include "engines/response/parallel.h"
#include "engines/response/results.h"

namespace dravolt {

namespace {

class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sequential record file: created when missing, left as it was until the first record is
// written, and then holding exactly the records of this run.
class RecordFile {
public:
    RecordFile(const std::filesystem::path& folder, const std::string& name)
        : m_path(common::findNoCase(folder, name)), m_name(name) {
        if (!std::filesystem::exists(m_path))
            std::ofstream(m_path, std::ios::binary | std::ios::app);
    }
    void append(RecordWriter& w) {
        std::string_view bytes = w.bytes();
        if (!m_out.is_open()) {
            m_out.open(m_path, std::ios::binary | std::ios::trunc);
            if (!m_out) throw WriteError(m_name + ": the file cannot be written");
        }
        m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!m_out) throw WriteError(m_name + ": the file cannot be written");
        w.clear();
    }
    void close() {
        if (!m_out.is_open()) return;
        m_out.close();
        if (!m_out) throw WriteError(m_name + ": the file cannot be written");
    }

private:
    std::filesystem::path m_path;
    std::string m_name;
    std::ofstream m_out;
};

void writeText(const std::filesystem::path& folder, const std::string& name,
               const std::string& text) {
    if (!common::writeFileAtomic(common::findNoCase(folder, name), text))
        throw WriteError(name + ": the file cannot be written");
}

void consoleLine(std::ostream& console, const std::string& utf8) {
    console << common::utf8ToCp932(utf8) << "\r\n";
    console.flush();
}

struct Files {
    explicit Files(const std::filesystem::path& folder)
        : accel(folder, kAccelFile), stras(folder, kStrasFile), acce2(folder, kAcce2File) {
        // TRANS is opened with the record files: it exists from the start of a run.
        const auto trans = common::findNoCase(folder, kTransFile);
        if (!std::filesystem::exists(trans)) std::ofstream(trans, std::ios::binary | std::ios::app);
    }
    // Header records go out as soon as they are complete, so a stopped run leaves them.
    void flushHeaders(RecordHeaders& h) {
        if (h.accelWritten && !h.accel.bytes().empty()) {
            RecordWriter copy = h.accel;
            accel.append(copy);
            acce2.append(h.accel);
        }
        if (h.stressWritten && !h.stress.bytes().empty()) stras.append(h.stress);
    }
    void close() {
        accel.close();
        stras.close();
        acce2.close();
    }
    RecordFile accel, stras, acce2;
};

// A column can be legal and still overflow single precision (a very soft layer, or an output
// point far below its layer top, makes the wave-number exponentials overflow). Its results are
// not numbers: the run stops with them unwritten rather than hand NaN or asterisks on.
[[noreturn]] void refuseResponse() {
    throw EngineStop(
        "INPUT ERROR: the response of this column is not a finite number (a layer too soft or "
        "an output point too deep for the computation)",
        kRefusedExitCode);
}

bool allFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The values the text results are made of (a value too wide for its field still prints as
// asterisks, as fixed-format output does; one that is not a number must not).
bool iterationFinite(const IterationResult& it) {
    return allFinite(it.maxStrain) && allFinite(it.relativeChange) &&
           allFinite(it.dominantFrequency) && allFinite(it.ratio) && allFinite(it.damping) &&
           allFinite(it.trans) && std::isfinite(it.largestChange);
}

bool surfaceFinite(const ResponseResults& res) {
    return allFinite(res.aIn) && allFinite(res.aOut) && allFinite(res.dOut) &&
           allFinite(res.periods) && allFinite(res.saIn) && allFinite(res.saOut) &&
           allFinite(res.baseDisplacement);
}

bool layersFinite(const ResponseResults& res) {
    return std::all_of(res.layers.begin(), res.layers.end(), [](const LayerMaxima& m) {
        return std::isfinite(m.acceleration) && std::isfinite(m.displacement) &&
               std::isfinite(m.relativeDisplacement) && std::isfinite(m.shearStress);
    });
}

// Record data: the values are floats, and the counts among them (never negative, far below
// 2^31) never carry the exponent of an infinity or a NaN.
bool recordsFinite(std::string_view bytes) {
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        const size_t begin = at + 4;
        const size_t end = std::min(bytes.size(), begin + length);
        // No early way out: a record of finite values, the usual case, is read whole anyway,
        // and the loop runs on vector registers.
        std::uint32_t bad = 0;
        for (size_t w = begin; w + 4 <= end; w += 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, bytes.data() + w, 4);
            bad |= (word & 0x7F800000u) == 0x7F800000u;
        }
        if (bad) return false;
        at = end + 4;
    }
    return true;
}

void scaleToTarget(EngineInput& in) {
    trend(in.samples, in.dt);
    if (in.targetPeak == 0.0f) return;
    const float peak = wmax(in.samples);
    // A record that is all zeros after the trend removal has nothing to scale.
    if (peak == 0.0f) return;
    const float factor = in.targetPeak / peak;
    for (float& v : in.samples) v *= factor;
}

int run(const std::filesystem::path& folder, std::ostream& console) {
    Files files(folder);
    EngineInput in;
    RecordHeaders headers;
    common::Status read;
    try {
        read = readEngineFiles(folder, in, headers);
    } catch (...) {
        files.flushHeaders(headers);
        throw;
    }
    files.flushHeaders(headers);
    if (!read) {
        consoleLine(console, read.error().message);
        return engineExitCode(read.error());
    }
    consoleLine(console, "解析中...しばらくお待ち下さい");

    scaleToTarget(in);
    const int workers = workerCount();
    const FftPlan plan(transformLength(in.ndata));
    IterationResult it = runIteration(in, in.samples, plan, workers);

    ResponseResults res = computeSurface(in, in.samples, it, plan, workers);
    if (!iterationFinite(it) || !surfaceFinite(res)) refuseResponse();
    writeText(folder, kEpsmaxFile, epsmaxText(it));
    const std::string listing = consoleListing(in, it, res);
    console.write(listing.data(), static_cast<std::streamsize>(listing.size()));
    console.flush();
    writeText(folder, kWaveAnsFile, waveAnsText(in, res));
    if (in.spectrumFlag > 0) writeText(folder, kAcspAnsFile, acspAnsText(in, res));

    const auto checked = [](RecordFile& file) {
        return [&file](RecordWriter& w) {
            if (!recordsFinite(w.bytes())) refuseResponse();
            file.append(w);
        };
    };
    RecordSinks sinks{checked(files.accel), checked(files.acce2), checked(files.stras)};
    computePoints(in, it, plan, workers, res, sinks);
    if (!layersFinite(res)) refuseResponse();
    writeText(folder, kSoepAnsFile, soepAnsText(in, it, res));
    writeText(folder, kTransFile, transText(it));
    files.close();
    return 0;
}

}  // namespace

int runEngine(const std::filesystem::path& folder, std::ostream& console) {
    try {
        return run(folder, console);
    } catch (const EngineStop& stop) {
        consoleLine(console, stop.what());
        return stop.exitCode();
    } catch (const ReadError& e) {
        consoleLine(console, std::string("READ ERROR: ") + e.what());
        return 1;
    } catch (const std::exception& e) {
        consoleLine(console, std::string("ERROR: ") + e.what());
        return 1;
    }
}

}  // namespace dravolt
