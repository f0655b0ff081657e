#include "main/waves/wave_file.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "common/cp932.h"
#include "common/listline.h"

namespace waves {
namespace {

using common::strictNumber;

WaveReadResult failure(WaveReadError error, std::string detail) {
    WaveReadResult r;
    r.error = error;
    r.detail = std::move(detail);
    return r;
}

std::string lineText(int line) { return "行 " + std::to_string(line); }

// Reads `count` samples from the reader; `lineOffset` turns the reader's line numbers into
// the file's.
bool readSamples(common::ListReader& in, long long count, int lineOffset, WaveFile& wave,
                 WaveReadResult& error) {
    wave.acc.clear();
    // The count comes from the file: grow with what is really there rather than trust it.
    wave.acc.reserve(static_cast<size_t>(std::min<long long>(count, kMaxInputSamples)));
    for (long long i = 0; i < count; ++i) {
        int line = in.lineNumber() + lineOffset;
        auto item = in.item();
        if (!item) {
            error = failure(WaveReadError::BadContent, "データ数 " + std::to_string(count) +
                                                           " に対し加速度値が " +
                                                           std::to_string(i) + " 個しかありません");
            return false;
        }
        auto v = strictNumber(*item);
        if (!v) {
            error = failure(WaveReadError::BadContent,
                            lineText(line) + ": 数値でない値 \"" + *item + "\"");
            return false;
        }
        wave.acc.push_back(*v);
    }
    return true;
}

WaveReadResult finish(WaveFile wave, long long count) {
    if (!(wave.dt >= kMinTimeStep) || count < 1)
        return failure(WaveReadError::BadStepOrCount,
                       count < 1 ? "データ数が 0 以下です" : "時間間隔が 0.001 秒未満です");
    PeakSample p = findPeak(wave.acc);
    if (p.index >= 0) {
        wave.peak = p.value;
        wave.peakTime = wave.dt * static_cast<double>(p.index + 1);
    }
    WaveReadResult r;
    r.wave = std::move(wave);
    return r;
}

bool tooMany(long long count, bool lengthLimit) { return lengthLimit && count > kMaxInputSamples; }

WaveReadResult parseSimple(std::string_view text, bool lengthLimit) {
    common::ListReader in(text);
    WaveFile wave;
    int line = in.lineNumber();
    auto countItem = in.item();
    auto count = countItem ? strictNumber(*countItem) : std::nullopt;
    if (!count)
        return failure(WaveReadError::BadContent, lineText(line) + ": データ数が読めません");
    line = in.lineNumber();
    auto dtItem = in.item();
    auto dt = dtItem ? strictNumber(*dtItem) : std::nullopt;
    if (!dt) return failure(WaveReadError::BadContent, lineText(line) + ": 時間間隔が読めません");
    if (std::fabs(*count) > 1e15)
        return failure(WaveReadError::BadContent, lineText(1) + ": データ数が大きすぎます");
    long long n = common::roundHalfEven(*count);
    if (tooMany(n, lengthLimit))
        return failure(WaveReadError::TooManySamples, "データ数 " + std::to_string(n));
    wave.dt = *dt;
    WaveReadResult error;
    if (n > 0 && !readSamples(in, n, 0, wave, error)) return error;
    return finish(std::move(wave), n);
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

WaveReadResult parsePortLab(std::string_view bytes, bool lengthLimit) {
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
    wave.dt = common::leadingNumber(columns(header, 70, 6));
    double count = common::leadingNumber(columns(header, 76, -1));
    if (std::fabs(count) > 1e15)
        return failure(WaveReadError::BadContent, lineText(1) + ": データ数が大きすぎます");
    long long n = common::roundHalfEven(count);
    if (tooMany(n, lengthLimit))
        return failure(WaveReadError::TooManySamples, "データ数 " + std::to_string(n));
    common::ListReader in(common::cp932ToUtf8(bytes.substr(next)));
    WaveReadResult error;
    if (n > 0 && !readSamples(in, n, 1, wave, error)) return error;
    return finish(std::move(wave), n);
}

}  // namespace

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

WaveReadResult parseWaveText(std::string_view bytes, WaveFormat format, bool lengthLimit) {
    if (format == WaveFormat::PortLab) return parsePortLab(bytes, lengthLimit);
    return parseSimple(common::cp932ToUtf8(bytes), lengthLimit);
}

WaveReadResult readWaveFile(const std::filesystem::path& path, WaveFormat format,
                            bool lengthLimit) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return failure(WaveReadError::CannotOpen, path.filename().string() + " はフォルダです");
    auto bytes = common::readFileBytes(path);
    if (!bytes)
        return failure(WaveReadError::CannotOpen, path.filename().string() + " を開けません");
    WaveReadResult r = parseWaveText(*bytes, format, lengthLimit);
    if (!r.ok()) r.detail = path.filename().string() + " " + r.detail;
    return r;
}

std::string waveReadMessage(WaveReadError error) {
    if (error == WaveReadError::TooManySamples)
        return "32768件以上の波形ﾌｧｲﾙは読み込み出来ません。";
    return "波形ﾌｧｲﾙが読み込み出来ません。";
}

}  // namespace waves
