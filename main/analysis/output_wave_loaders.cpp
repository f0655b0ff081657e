/*
 * Converts a wave file into the text of WAVE_ANS and then takes that text into the project as the
 * surface wave. The two copy functions only build a LoadedWave from the text they are given;
 * applyLoadedWave does the writing and changes the data. It parses the very text it is about to
 * write, so what the project holds and what the file holds come from the same source.
 */
#include "main/analysis/output_wave_loaders.h"

#include <cmath>
#include <vector>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "engines/response/exchange/wave_ans_file.h"
#include "main/analysis/result_files.h"

namespace analysis {

namespace {

constexpr const char* kCrLf = "\r\n";

common::Error refused(const std::string& detail, int line = 0,
                      const char* message = kWaveLoadError) {
    common::Error e = common::fail(message, {}, line);
    e.detail = detail;
    return e;
}

std::string numberLine(double v) { return common::formatPrintNumber(v) + kCrLf; }

// A fixed column field: blanks inside ignored, 0 when empty.
double field(const std::string& line, size_t from, size_t to) {
    // Columns are 1-based and inclusive, so 17 to 21 reads five characters from index 16. The
    // length test also keeps substr from throwing on a short line.
    if (line.size() < from) return 0;
    std::string s = line.substr(from - 1, to - from + 1);
    std::string packed;
    for (char ch : s)
        if (ch != ' ' && ch != '\t') packed += ch;
    return common::leadingNumber(packed);
}

}  // namespace

common::Result<LoadedWave> simpleWaveCopy(std::string_view text) {
    common::ListReader in(text);
    std::vector<double> items;
    while (!in.atEnd()) {
        // Taken before the read, which may move the reader on to a later line.
        const int line = in.lineNumber();
        auto v = in.real();
        if (!v || !std::isfinite(*v)) return refused("not a number", line);
        items.push_back(*v);
    }
    if (items.size() < 2) return refused("no count and time step");
    // The file copies whole; it is the copy that would not read as the surface wave.
    const double count = std::round(items[0]);
    // The first two items are the count and the time step, hence the 2. A count lower than the
    // values present is accepted, and the surplus values are copied too.
    if (count < 0 || count > static_cast<double>(items.size() - 2) ||
        count > dravolt::kMaxWaveAnsSamples)
        return refused("count above the values present", 0, kWaveAnsUnreadable);
    LoadedWave out;
    out.resultDt = items[1];
    for (double v : items) out.waveAnsText += numberLine(v);
    return out;
}

common::Result<LoadedWave> flipWaveCopy(std::string_view text) {
    const std::vector<std::string> lines = common::splitLines(text);
    size_t i = 0;
    long long m = 0;
    bool found = false;
    while (i < lines.size()) {
        const std::string& header = lines[i++];
        m = common::roundHalfEven(field(header, 1, 5));
        if (common::roundHalfEven(field(header, 17, 21)) == 1) {
            found = true;
            break;
        }
        // Tested before the skip below, where a negative length would turn into a huge unsigned
        // one. The index is already past the header, so it equals the header's 1-based line
        // number.
        if (m < 0) return refused("negative block length", static_cast<int>(i));
        // Skips the title line and the m data rows to reach the next header.
        i += 1 + static_cast<size_t>(m);
    }
    if (!found || i >= lines.size()) return refused("no acceleration block");
    // A block of one row copies as an empty wave; one too long for a surface wave does not read.
    if (m < 2 || m - 1 > dravolt::kMaxWaveAnsSamples)
        return refused("block length", static_cast<int>(i), kWaveAnsUnreadable);
    i += 2;  // the title line and the first data row
    LoadedWave out;
    std::string values;
    // A block of m = 4 rows yields 3 samples, from rows 2 to 4. The time in row 2 becomes the time
    // step, which holds for a block that starts at time 0.
    for (long long k = 1; k <= m - 1; ++k, ++i) {
        if (i >= lines.size()) return refused("block shorter than its header", static_cast<int>(i));
        common::ListReader row(lines[i]);
        auto t = row.real();
        auto v = row.real();
        if (!t || !v || !std::isfinite(*t) || !std::isfinite(*v))
            return refused("not a number", static_cast<int>(i) + 1);
        if (k == 1) out.resultDt = *t;
        values += numberLine(*v * 100.0);
    }
    // Put together last because the time step in the heading is known only once the first copied
    // row has been read.
    out.waveAnsText =
        common::PrintLine().add(static_cast<double>(m - 1)).zone().add(out.resultDt).str() + kCrLf +
        values;
    return out;
}

common::Status applyLoadedWave(const std::filesystem::path& dir, project::ProjectData& data,
                               const LoadedWave& wave) {
    auto read = parseSurfaceWave(wave.waveAnsText);
    if (!read) return refused(read.error().message, 0, kWaveAnsUnreadable);
    common::removeNoCase(dir, dravolt::kWaveAnsFile);
    if (!common::writeFileAtomic(dir / dravolt::kWaveAnsFile, wave.waveAnsText,
                                 common::FileRole::Work))
        return refused("WAVE_ANS not written");
    auto& set = data.working;
    set.inputWave.resultDt = wave.resultDt;
    set.outputWave.accFiltered.assign(1, 0.0);
    set.fourierSpectrum = project::SpectrumRecord{};
    data.switches.filterSw = false;
    storeSurfaceWave(std::move(*read), set.outputWave);
    return {};
}

}  // namespace analysis
