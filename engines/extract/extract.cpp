#include "engines/extract/extract.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/cp932.h"
#include "common/filecase.h"
#include "engines/response/exchange/fixed_format.h"

namespace tarvix {

namespace {

// A peak record (not used) and a history record. The values must be there even when nobody
// wants them, as a short record means a damaged file.
void readHistory(dravolt::RecordReader& records, std::vector<float>& into) {
    records.beginRecord();
    records.getReal();
    records.beginRecord();
    records.getReals(into);
}

}  // namespace

Extraction extractHistories(const Selection& selection, dravolt::RecordReader& records) {
    const std::string name = selection.recordFileName();
    records.beginRecord();
    const int ns = records.getInt();
    // The engine writes the shape record (count and time step) alone when this file's points
    // were not asked for in its input.
    if (records.recordSize() == 8)
        throw dravolt::ReadError(
            name +
            " holds no output points (the engine writes them only when its input asks for them)");
    if (ns > kMaxLayers)
        throw RefusedInput(name + ": " + std::to_string(ns) +
                           " layers; the program takes at most " + std::to_string(kMaxLayers));
    std::vector<int> pointCount(std::max(ns, 0));
    for (int i = 0; i < ns; ++i) {
        records.beginRecord();
        pointCount[i] = records.getInt();  // the thickness after it is not used
        if (pointCount[i] > kMaxPoints)
            throw RefusedInput(name + ": " + std::to_string(pointCount[i]) + " points in layer " +
                               std::to_string(i + 1) + "; the program takes at most " +
                               std::to_string(kMaxPoints));
        if (pointCount[i] > 0) records.beginRecord();  // positions, not used
    }
    Extraction out;
    records.beginRecord();
    out.ndata = records.getInt();
    out.dt = records.getReal();
    if (out.ndata > kMaxSamples)
        throw RefusedInput(name + ": " + std::to_string(out.ndata) +
                           " samples; the program takes at most " + std::to_string(kMaxSamples));
    // The engine never writes an empty record or a time step that is not a positive number:
    // such a shape record is damage, and WAVE_ANS must not pass it on.
    if (out.ndata < 1)
        throw RefusedInput(name + ": " + std::to_string(out.ndata) +
                           " samples; a record needs at least 1");
    if (!(out.dt > 0.0f) || !std::isfinite(out.dt))
        throw RefusedInput(name + ": the time step is not a positive number");
    const int ndata = out.ndata;
    const int n = static_cast<int>(selection.pairs.size());
    out.first.assign(n, std::vector<float>(ndata, 0.0f));
    if (selection.twoHistories()) out.second.assign(n, std::vector<float>(ndata, 0.0f));

    // A pair given twice is served to its later selection only.
    std::array<std::array<int, kMaxPoints + 1>, kMaxLayers + 1> index{};
    for (int k = 0; k < n; ++k) {
        auto [layer, point] = selection.pairs[k];
        if (layer >= 1 && layer <= kMaxLayers && point >= 1 && point <= kMaxPoints)
            index[layer][point] = k + 1;
    }

    std::vector<float> unused(ndata);
    for (int i = 1; i <= ns; ++i) {
        for (int j = 1; j <= pointCount[i - 1]; ++j) {
            const int k = index[i][j];
            readHistory(records, k ? out.first[k - 1] : unused);
            if (selection.twoHistories()) readHistory(records, k ? out.second[k - 1] : unused);
        }
    }
    for (const auto* set : {&out.first, &out.second})
        for (size_t k = 0; k < set->size(); ++k)
            for (float v : (*set)[k])
                if (!std::isfinite(v))
                    throw RefusedInput(name + ": the history of selection " +
                                       std::to_string(k + 1) +
                                       " holds a value that is not a number");
    return out;
}

common::Result<Extraction> readRecordFile(const std::filesystem::path& folder,
                                          const Selection& selection) {
    const std::string name = selection.recordFileName();
    const auto path = common::findNoCase(folder, name);
    try {
        auto records = dravolt::RecordReader::fromFile(path, name);
        return extractHistories(selection, records);
    } catch (const RefusedInput& e) {
        return refusedError(e.what(), path.string());
    } catch (const dravolt::ReadError& e) {
        return common::fail(e.what(), path.string());
    }
}

int runExtraction(const std::filesystem::path& folder, std::ostream& console) {
    try {
        auto read = readSelectionFile(folder);
        if (!read) {
            console << "tarvix_f: " << read.error().message << '\n';
            return extractExitCode(read.error());
        }
        const Selection& selection = read.value();
        auto extraction = readRecordFile(folder, selection);
        if (!extraction) {
            console << "tarvix_f: " << extraction.error().message << '\n';
            return extractExitCode(extraction.error());
        }
        if (!common::writeFileAtomic(common::findNoCase(folder, kWaveAnsFile),
                                     formatWaveAns(selection, *extraction),
                                     common::FileRole::Work)) {
            console << "tarvix_f: " << kWaveAnsFile << " cannot be written\n";
            return kReadErrorExitCode;
        }
        return 0;
    } catch (const std::exception& e) {
        console << "tarvix_f: " << e.what() << '\n';
        return kReadErrorExitCode;
    }
}

}  // namespace tarvix
