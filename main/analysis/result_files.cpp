/*
 * Turns the text results of the response engine and the calculator into project records. The read
 * functions fetch a file from a directory, and most hand its text to the matching parse function
 * here; small converters then pass a parser's error on or move its data into the record. The wave,
 * list and spectrum readers return a new value and leave the project alone, while readKhResults
 * writes straight into the working conditions.
 */
#include "main/analysis/result_files.h"

#include <charconv>
#include <cmath>
#include <string>

#include "calculator/exchange/output_files.h"
#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/mapped_file.h"
#include "common/number_reader.h"
#include "engines/response/exchange/soep_ans_file.h"
#include "engines/response/exchange/wave_ans_file.h"

namespace analysis {

namespace {

common::Error bad(const char* file, int line, const std::string& what) {
    common::Error e = common::fail(std::string(file) + ": " + what, file, line);
    e.detail = what;
    return e;
}

SurfaceWave surfaceWaveOf(dravolt::WaveAnsRecord r) {
    SurfaceWave w;
    w.count = r.count;
    w.dt = r.dt;
    w.acc = std::move(r.acc);
    w.peak = r.peak;
    w.peakTime = r.peakTime;
    return w;
}

common::Result<project::ResponseList> responseListOf(
    common::Result<std::vector<std::array<double, 10>>> rows, double topElevation) {
    if (!rows) return rows.error();
    project::ResponseList r;
    for (size_t i = 0; i < rows->size(); ++i) {
        const auto& v = (*rows)[i];
        // The first column is an offset from `topElevation`: with a top of 2.5, a row starting
        // with -1.5 lands at elevation 1.0.
        r.respElevation[i] = topElevation + v[0];
        r.respMaxAcc[i] = v[1];
        r.respMaxDisp[i] = v[2];
        r.respMaxRelDisp[i] = v[3];
        r.respMaxStress[i] = v[4];
        r.respMaxStrain[i] = v[5];
        r.respExtraG[i] = v[6];
        r.respConvG[i] = v[7];
        r.respConvDamping[i] = v[8];
        r.respConvError[i] = v[9];
    }
    r.respPointCount = static_cast<std::int16_t>(rows->size());
    return r;
}

// A worker's result file in place, with the workers' own words when it is missing or unreadable.
common::Result<common::MappedFile> mapResult(const std::filesystem::path& dir, const char* name) {
    // Asked first, so that a missing file gets its own message and not the one for a file that
    // fails to open.
    if (!common::existsNoCase(dir, name))
        return common::fail(std::string(name) + " がありません", name);
    auto file = common::MappedFile::open(common::findNoCase(dir, name));
    if (!file) return common::fail(std::string(name) + " を開けません", name);
    return std::move(*file);
}

common::Result<project::SpectrumRecord> spectrumOf(common::Result<merenix::FourierRows> rows) {
    if (!rows) return rows.error();
    project::SpectrumRecord s;
    s.count = rows->count;
    s.freq = std::move(rows->freq);
    s.amp = std::move(rows->before);
    s.ampFiltered = std::move(rows->after);
    return s;
}

common::Result<FilteredWave> filteredOf(common::Result<merenix::FilteredRecord> r) {
    if (!r) return r.error();
    return FilteredWave{std::move(r->acc), r->peak};
}

}  // namespace

common::Result<SurfaceWave> parseSurfaceWave(std::string_view text) {
    auto r = dravolt::parseWaveAnsFile(text);
    if (!r) return r.error();
    return surfaceWaveOf(std::move(*r));
}

common::Result<SurfaceWave> readSurfaceWave(const std::filesystem::path& dir) {
    auto file = mapResult(dir, dravolt::kWaveAnsFile);
    if (!file) return file.error();
    // The text lies in the mapping, so `file` has to outlive the parse.
    return parseSurfaceWave(file->text());
}

void storeSurfaceWave(SurfaceWave wave, project::OutputWaveRecord& record) {
    record.count = wave.count;
    record.dt = wave.dt;
    record.acc = std::move(wave.acc);
    // Without a peak in the wave, the record keeps its former peak and peak time together.
    if (wave.peak) {
        record.peak = *wave.peak;
        record.peakTime = wave.peakTime;
    }
}

common::Result<project::ResponseList> parseResponseList(std::string_view text,
                                                        double topElevation) {
    return responseListOf(dravolt::parseSoepAnsFile(text), topElevation);
}

common::Result<project::ResponseList> readResponseList(const std::filesystem::path& dir,
                                                       double topElevation) {
    return responseListOf(dravolt::readSoepAnsFile(dir), topElevation);
}

std::string responseListUnreadable(const common::Error& error) {
    std::string text = kSoepAnsUnreadable;
    if (error.line > 0) text += "（" + std::to_string(error.line) + "行目）";
    return text;
}

common::Result<project::SpectrumRecord> parseFourierSpectrum(std::string_view text) {
    return spectrumOf(merenix::parseFourierFile(text));
}

common::Result<project::SpectrumRecord> readFourierSpectrum(const std::filesystem::path& dir) {
    auto file = mapResult(dir, merenix::kFourierCsv);
    if (!file) return file.error();
    return parseFourierSpectrum(file->text());
}

common::Result<FilteredWave> parseFilteredWave(std::string_view text, std::int32_t count) {
    return filteredOf(merenix::parseFilteredWaveFile(text, count));
}

common::Result<FilteredWave> readFilteredWave(const std::filesystem::path& dir,
                                              std::int32_t count) {
    auto file = mapResult(dir, merenix::kFilteredWaveCsv);
    if (!file) return file.error();
    return parseFilteredWave(file->text(), count);
}

// Values are known by their line alone, so the reads must stay in the file's order. The design
// standard and the structure type choose a layout of five, nine or eight lines. The first error is
// kept and turns every later read into a no-op, which lets the sequence run to its end with a
// single check there.
common::Status parseKhResults(std::string_view text, const project::ProjectData& data,
                              project::ConditionsRecord& into) {
    const std::vector<std::string> lines = common::splitLines(text);
    size_t next = 0;
    std::optional<common::Error> error;
    // A line read whole: its leading number, the label after it ignored.
    auto whole = [&]() -> double {
        if (error) return 0;
        if (next >= lines.size()) {
            error = bad(merenix::kKhFile, static_cast<int>(next) + 1, "データが足りません");
            return 0;
        }
        common::ListReader line(lines[next++]);
        auto v = line.real();
        if (!v || !std::isfinite(*v)) {
            // `next` has already moved on, so it is now the one-based number of the line just
            // read.
            error = bad(merenix::kKhFile, static_cast<int>(next), "数値でない値があります");
            return 0;
        }
        return *v;
    };
    // The leading items of a line, the rest of it (a label) skipped.
    auto leading = [&](std::initializer_list<double*> values) {
        if (error) return;
        if (next >= lines.size()) {
            error = bad(merenix::kKhFile, static_cast<int>(next) + 1, "データが足りません");
            return;
        }
        common::NumberReader line(lines[next++], merenix::kKhFile);
        for (double* v : values) *v = line.next();
        // Checked once, after every target has been assigned; what a short line leaves in them is
        // dropped along with `r`.
        if (line.failed())
            error = bad(merenix::kKhFile, static_cast<int>(next), "データが足りません");
    };
    // Reading goes into a copy: fields absent from the chosen layout keep their former values, and
    // an error leaves `into` untouched.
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
    if (!common::existsNoCase(dir, merenix::kKhFile))
        return bad(merenix::kKhFile, 0, "ファイルがありません");
    auto bytes = common::readFileBytes(common::findNoCase(dir, merenix::kKhFile));
    if (!bytes) return bad(merenix::kKhFile, 0, "ファイルが読み込めません");
    // The conditions that choose the layout are also the ones being replaced; this works because
    // parseKhResults assigns them only after its last read.
    return parseKhResults(common::cp932ToUtf8(*bytes), data, data.working.conditions);
}

}  // namespace analysis
