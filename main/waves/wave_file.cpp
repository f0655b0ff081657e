#include "main/waves/wave_file.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "common/cp932.h"
#include "common/listline.h"
#include "common/user_file.h"

namespace waves {
namespace {

using common::strictNumber;

// The message shown is the headline with the reason under it; the detail names the fault in
// a few words for logs and tests.
common::Error failure(const char* headline, const std::string& reason, const char* fault,
                      int line = 0) {
    common::Error e = common::fail(std::string(headline) + "\n" + reason, {}, line);
    e.detail = fault;
    return e;
}

std::string lineText(int line) { return "行 " + std::to_string(line); }

// Reads `count` samples from the reader; `lineOffset` turns the reader's line numbers into
// the file's.
std::optional<common::Error> readSamples(common::ListReader& in, long long count, int lineOffset,
                                         WaveFile& wave) {
    wave.acc.clear();
    // The count comes from the file: grow with what is really there rather than trust it.
    wave.acc.reserve(static_cast<size_t>(std::min<long long>(count, kMaxInputSamples)));
    for (long long i = 0; i < count; ++i) {
        int line = in.lineNumber() + lineOffset;
        auto item = in.item();
        if (!item) {
            return failure(kWaveUnreadableMessage,
                           "データ数 " + std::to_string(count) + " に対し加速度値が " +
                               std::to_string(i) + " 個しかありません",
                           "fewer samples than counted");
        }
        auto v = strictNumber(*item);
        if (!v) {
            return failure(kWaveUnreadableMessage,
                           lineText(line) + ": 数値でない値 \"" + *item + "\"", "not a number",
                           line);
        }
        // The response engine reads the samples in single precision: a larger one would not
        // come back from its wave file.
        if (!dravolt::waveValueCarried(*v)) {
            return failure(kWaveUnreadableMessage,
                           lineText(line) + ": 加速度値 \"" + *item + "\" が大きすぎます",
                           "sample too large", line);
        }
        wave.acc.push_back(*v);
    }
    return std::nullopt;
}

const char* const kNoSamplesFault = "no samples";
const char* const kShortStepFault = "time step too short";

// `dtLine`: the line that holds the time step.
common::Result<WaveFile> finish(WaveFile wave, long long count, int dtLine) {
    if (!(wave.dt >= kMinTimeStep) || count < 1)
        return count < 1 ? failure(kWaveUnreadableMessage, "データ数が 0 以下です", kNoSamplesFault)
                         : failure(kWaveUnreadableMessage, "時間間隔が 0.001 秒未満です",
                                   kShortStepFault);
    // The engine reads the time step in single precision, and the times of the samples must
    // stay numbers (the project file stores the peak time).
    if (!(wave.dt <= kMaxTimeStep))
        return failure(kWaveUnreadableMessage, lineText(dtLine) + ": 時間間隔が大きすぎます",
                       "time step too large", dtLine);
    PeakSample p = findPeak(wave.acc);
    if (p.index >= 0) {
        wave.peak = p.value;
        wave.peakTime = wave.dt * static_cast<double>(p.index + 1);
    }
    return wave;
}

bool tooMany(long long count, bool lengthLimit) { return lengthLimit && count > kMaxInputSamples; }

common::Result<WaveFile> parseSimple(std::string_view text, bool lengthLimit) {
    common::ListReader in(text);
    WaveFile wave;
    int line = in.lineNumber();
    auto countItem = in.item();
    auto count = countItem ? strictNumber(*countItem) : std::nullopt;
    if (!count)
        return failure(kWaveUnreadableMessage, lineText(line) + ": データ数が読めません",
                       "count unreadable", line);
    line = in.lineNumber();
    const int dtLine = line;
    auto dtItem = in.item();
    auto dt = dtItem ? strictNumber(*dtItem) : std::nullopt;
    if (!dt)
        return failure(kWaveUnreadableMessage, lineText(line) + ": 時間間隔が読めません",
                       "time step unreadable", line);
    if (std::fabs(*count) > 1e15)
        return failure(kWaveUnreadableMessage, lineText(1) + ": データ数が大きすぎます",
                       "count too large", 1);
    long long n = common::roundHalfEven(*count);
    if (tooMany(n, lengthLimit))
        return failure(kWaveTooLongMessage, "データ数 " + std::to_string(n), "too many samples");
    wave.dt = *dt;
    if (n > 0)
        if (auto error = readSamples(in, n, 0, wave)) return *error;
    return finish(std::move(wave), n, dtLine);
}

// Characters of a UTF-8 string from 1-based column `from`, `length` characters (to the end
// when length < 0): the header columns count characters, a double-byte character as one.
std::string columns(const std::string& utf8, size_t from, long long length) {
    size_t col = 1, start = std::string::npos, end = utf8.size();
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        if (col == from) start = i;
        if (length >= 0 && col == from + static_cast<size_t>(length)) {
            end = i;
            break;
        }
        ++col;
    }
    if (start == std::string::npos || start > end) return {};
    return utf8.substr(start, end - start);
}

common::Result<WaveFile> parsePortLab(std::string_view bytes, bool lengthLimit) {
    size_t eol = bytes.find_first_of("\r\n");
    std::string header = common::cp932ToUtf8(bytes.substr(0, eol));
    size_t next = eol;
    if (next != std::string_view::npos) {
        if (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n') ++next;
        ++next;
    } else {
        next = bytes.size();
    }
    WaveFile wave;
    wave.headerPeak = common::leadingNumber(columns(header, 47, 10));
    // The header's peak becomes the target of the scaling, which the engine's wave file carries.
    if (!dravolt::waveValueCarried(wave.headerPeak))
        return failure(kWaveUnreadableMessage, lineText(1) + ": 最大加速度が大きすぎます",
                       "peak too large", 1);
    wave.dt = common::leadingNumber(columns(header, 70, 6));
    double count = common::leadingNumber(columns(header, 76, -1));
    if (std::fabs(count) > 1e15)
        return failure(kWaveUnreadableMessage, lineText(1) + ": データ数が大きすぎます",
                       "count too large", 1);
    long long n = common::roundHalfEven(count);
    if (tooMany(n, lengthLimit))
        return failure(kWaveTooLongMessage, "データ数 " + std::to_string(n), "too many samples");
    common::ListReader in(common::cp932ToUtf8(bytes.substr(next)));
    if (n > 0)
        if (auto error = readSamples(in, n, 1, wave)) return *error;
    return finish(std::move(wave), n, 1);
}

}  // namespace

bool isStepOrCountRefusal(const common::Error& error) {
    return error.detail == kNoSamplesFault || error.detail == kShortStepFault;
}

PeakSample findPeak(const std::vector<double>& samples) {
    PeakSample p;
    double largest = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > largest) {
            largest = std::fabs(samples[i]);
            p.value = samples[i];
            p.index = static_cast<long long>(i);
        }
    }
    return p;
}

common::Result<WaveFile> parseWaveText(std::string_view bytes, WaveFormat format,
                                       bool lengthLimit) {
    if (format == WaveFormat::PortLab) return parsePortLab(bytes, lengthLimit);
    return parseSimple(common::cp932ToUtf8(bytes), lengthLimit);
}

common::Result<WaveFile> readWaveFile(const std::filesystem::path& path, WaveFormat format,
                                      bool lengthLimit) {
    const std::string name = path.filename().string();
    auto file = common::readUserFile(path);
    if (!file) {
        const common::Error& why = file.error();
        return common::inFile(failure(kWaveUnreadableMessage, why.message, why.detail.c_str()),
                              name);
    }
    const std::string_view bytes = common::withoutUtf8Mark(*file);
    if (auto utf16 = common::utf16Reason(bytes, name); !utf16.empty())
        return common::inFile(failure(kWaveUnreadableMessage, utf16, "UTF-16"), name);
    auto read = parseWaveText(bytes, format, lengthLimit);
    if (read) return read;
    common::Error error = read.error();
    // The reason under the headline names the file.
    const size_t reason = error.message.find('\n');
    if (reason != std::string::npos) error.message.insert(reason + 1, name + " ");
    // Text in another encoding fails at its first line: say so rather than only where.
    if (auto foreign = common::foreignEncodingReason(bytes, name); !foreign.empty())
        error.message += "\n" + foreign;
    return common::inFile(std::move(error), name);
}

}  // namespace waves
