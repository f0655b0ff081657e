#include "main/analysis/result_files.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "main/analysis/calculator_input.h"

namespace analysis {

namespace {

common::Error bad(const char* file, int line, const std::string& what) {
    common::Error e = common::fail(std::string(file) + ": " + what, file, line);
    e.detail = what;
    return e;
}

common::Result<std::string> load(const std::filesystem::path& dir, const char* name) {
    if (!common::existsNoCase(dir, name)) return bad(name, 0, "ファイルがありません");
    auto bytes = common::readFileBytes(common::findNoCase(dir, name));
    if (!bytes) return bad(name, 0, "ファイルが読み込めません");
    return common::cp932ToUtf8(*bytes);
}

// Reads numbers one after another (items separated by commas, blanks or line ends; a stray CR is
// a blank), naming the file and line of the first that is missing or no number. The result
// files run to tens of thousands of rows, so items are taken straight from the text.
struct Numbers {
    std::string_view text;
    size_t pos = 0;
    int line = 1;
    const char* file;
    std::optional<common::Error> error;

    Numbers(std::string_view t, const char* f) : text(t), file(f) {}

    static bool separator(char c) {
        return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }
    // Skips the blanks, commas and line ends before the next item.
    void skip() {
        while (pos < text.size() && separator(text[pos])) {
            if (text[pos] == '\n') ++line;
            ++pos;
        }
    }
    double next() {
        if (error) return 0;
        skip();
        if (pos >= text.size()) {
            error = bad(file, line, "データが足りません");
            return 0;
        }
        size_t end = pos;
        while (end < text.size() && !separator(text[end])) ++end;
        const char* first = text.data() + pos;
        const char* last = text.data() + end;
        pos = end;
        if (*first == '+') ++first;
        double v = 0;
        const auto res = std::from_chars(first, last, v);
        if (res.ec != std::errc() || res.ptr == first || !std::isfinite(v)) {
            error = bad(file, line, "数値でない値があります");
            return 0;
        }
        return v;
    }
    std::optional<long long> count(long long max) {
        const double v = next();
        if (error) return std::nullopt;
        const long long n = common::roundHalfEven(v);
        if (n < 0 || n > max) {
            error = bad(file, line, "データ数が正しくありません");
            return std::nullopt;
        }
        return n;
    }
};

}  // namespace

common::Result<SurfaceWave> parseSurfaceWave(std::string_view text) {
    Numbers in(text, kResponseWaveFileName);
    auto n = in.count(kMaxWaveSamples);
    SurfaceWave w;
    w.dt = in.next();
    if (in.error) return *in.error;
    w.count = static_cast<std::int32_t>(*n);
    w.acc.assign(static_cast<size_t>(*n) + 1, 0.0);
    double m = 0;
    for (long long i = 0; i < *n; ++i) {
        const double a = in.next();
        if (in.error) return *in.error;
        w.acc[static_cast<size_t>(i)] = a;
        if (std::fabs(a) > m) {
            m = std::fabs(a);
            w.peak = a;
            w.peakTime = static_cast<double>(i + 1) * w.dt;
        }
    }
    return w;
}

common::Result<SurfaceWave> readSurfaceWave(const std::filesystem::path& dir) {
    auto text = load(dir, kResponseWaveFileName);
    if (!text) return text.error();
    return parseSurfaceWave(*text);
}

void storeSurfaceWave(SurfaceWave wave, project::OutputWaveRecord& record) {
    record.count = wave.count;
    record.dt = wave.dt;
    record.acc = std::move(wave.acc);
    if (wave.peak) {
        record.peak = *wave.peak;
        record.peakTime = wave.peakTime;
    }
}

common::Result<project::ResponseList> parseResponseList(std::string_view text,
                                                        double topElevation) {
    Numbers in(text, kResponseMaximaFileName);
    auto n = in.count(project::kTableRows);
    if (in.error) return *in.error;
    project::ResponseList r;
    for (long long i = 0; i < *n; ++i) {
        const auto k = static_cast<size_t>(i);
        std::array<double*, 10> columns = {
            &r.respElevation[k],   &r.respMaxAcc[k],    &r.respMaxDisp[k], &r.respMaxRelDisp[k],
            &r.respMaxStress[k],   &r.respMaxStrain[k], &r.respExtraG[k],  &r.respConvG[k],
            &r.respConvDamping[k], &r.respConvError[k]};
        const int values = i == *n - 1 ? 4 : 10;
        for (int c = 0; c < values; ++c) *columns[static_cast<size_t>(c)] = in.next();
        if (in.error) return *in.error;
        r.respElevation[k] += topElevation;
    }
    r.respPointCount = static_cast<std::int16_t>(*n);
    return r;
}

common::Result<project::ResponseList> readResponseList(const std::filesystem::path& dir,
                                                       double topElevation) {
    auto text = load(dir, kResponseMaximaFileName);
    if (!text) return text.error();
    return parseResponseList(*text, topElevation);
}

common::Result<project::SpectrumRecord> parseFourierSpectrum(std::string_view text) {
    Numbers in(text, kFourierFileName);
    auto n = in.count(kMaxFourierRows);
    if (in.error) return *in.error;
    project::SpectrumRecord s;
    s.count = static_cast<std::int32_t>(*n);
    s.freq.assign(static_cast<size_t>(*n) + 1, 0.0);
    s.amp = s.freq;
    s.ampFiltered = s.freq;
    for (size_t i = 0; i < static_cast<size_t>(*n); ++i) {
        s.freq[i] = in.next();
        s.amp[i] = in.next();
        s.ampFiltered[i] = in.next();
        if (in.error) return *in.error;
    }
    return s;
}

common::Result<project::SpectrumRecord> readFourierSpectrum(const std::filesystem::path& dir) {
    auto text = load(dir, kFourierFileName);
    if (!text) return text.error();
    return parseFourierSpectrum(*text);
}

common::Result<FilteredWave> parseFilteredWave(std::string_view text, std::int32_t count) {
    if (count < 0 || count > kMaxWaveSamples)
        return bad(kFilteredWaveFileName, 0, "データ数が正しくありません");
    Numbers in(text, kFilteredWaveFileName);
    FilteredWave w;
    w.acc.assign(static_cast<size_t>(count) + 1, 0.0);
    double m = 0;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        in.next();
        const double a = in.next();
        in.next();
        if (in.error) return *in.error;
        w.acc[i] = a;
        if (std::fabs(a) > m) {
            m = std::fabs(a);
            w.peak = a;
        }
    }
    return w;
}

common::Result<FilteredWave> readFilteredWave(const std::filesystem::path& dir,
                                              std::int32_t count) {
    auto text = load(dir, kFilteredWaveFileName);
    if (!text) return text.error();
    return parseFilteredWave(*text, count);
}

common::Status parseKhResults(std::string_view text, const project::ProjectData& data,
                              project::ConditionsRecord& into) {
    const std::vector<std::string> lines = common::splitLines(text);
    size_t next = 0;
    std::optional<common::Error> error;
    // A line read whole: its leading number, the label after it ignored.
    auto whole = [&]() -> double {
        if (error) return 0;
        if (next >= lines.size()) {
            error = bad(kKhResultFileName, static_cast<int>(next) + 1, "データが足りません");
            return 0;
        }
        common::ListReader line(lines[next++]);
        auto v = line.real();
        if (!v || !std::isfinite(*v)) {
            error = bad(kKhResultFileName, static_cast<int>(next), "数値でない値があります");
            return 0;
        }
        return *v;
    };
    // The leading items of a line, the rest of it (a label) skipped.
    auto leading = [&](std::initializer_list<double*> values) {
        if (error) return;
        if (next >= lines.size()) {
            error = bad(kKhResultFileName, static_cast<int>(next) + 1, "データが足りません");
            return;
        }
        Numbers line(lines[next++], kKhResultFileName);
        for (double* v : values) *v = line.next();
        if (line.error)
            error = bad(kKhResultFileName, static_cast<int>(next), "データが足りません");
    };
    project::ConditionsRecord r = into;
    const auto& c = data.working.conditions;
    r.designKh = whole();
    if (data.options.designStandard == 0 && c.structureType == project::kGravityBreakwater) {
        leading({&r.rawMax, &r.rawMin, &r.rawAbsMax});
        leading({&r.filteredMax, &r.filteredMin, &r.filteredAbsMax});
        leading({&r.breakwaterFilterA, &r.breakwaterFilterB});
        r.maxDeformation = whole();
    } else {
        if (data.options.designStandard == 0 && c.structureType == project::kDeepMixing)
            r.improvedBodyKh = whole();
        for (double* v : {&r.khFilterB, &r.filteredPeakAcc, &r.filteredRss, &r.reductionRatio,
                          &r.correctedPeakAcc, &r.improvementReduction, &r.reducedPeakAcc})
            *v = whole();
    }
    if (error) return *error;
    into = r;
    return {};
}

common::Status readKhResults(const std::filesystem::path& dir, project::ProjectData& data) {
    auto text = load(dir, kKhResultFileName);
    if (!text) return text.error();
    return parseKhResults(*text, data, data.working.conditions);
}

}  // namespace analysis
