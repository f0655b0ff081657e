#include "engines/extract/extract.h"

#include <algorithm>
#include <array>

#include "common/cp932.h"
#include "common/filecase.h"
#include "engines/response/fixed_format.h"

namespace tarvix {

namespace {

constexpr int kFieldsPerLine = 50;

// A peak record (not used) and a history record. The values must be there even when nobody
// wants them, as a short record means a damaged file.
void readHistory(dravolt::RecordReader& records, std::vector<float>& into) {
    records.beginRecord();
    records.getReal();
    records.beginRecord();
    records.getReals(into);
}

}  // namespace

std::string Selection::recordFileName() const {
    if (kind == 'A') return "ACCEL";
    if (kind == 'E') return "ACCE2";
    return "STRAS";
}

Selection readSelection(dravolt::FreeFormatReader& reader) {
    Selection selection;
    std::string first = reader.readLine();
    selection.kind = first.empty() ? ' ' : first[0];
    int count = 0;
    reader.read(count);
    if (count < 0 || count > kMaxSelections)
        throw RefusedInput(reader.name() + ": " + std::to_string(count) +
                           " points asked for; the program takes 0 to " +
                           std::to_string(kMaxSelections));
    std::vector<int> numbers(2 * count);
    reader.readInts(numbers);
    for (int k = 0; k < count; ++k) {
        int layer = numbers[2 * k], point = numbers[2 * k + 1];
        if (layer < 1 || layer > kMaxLayers || point < 1 || point > kMaxPoints)
            throw RefusedInput(reader.name() + ": the pair (" + std::to_string(layer) + ", " +
                               std::to_string(point) + ") is outside layers 1 to " +
                               std::to_string(kMaxLayers) + " and points 1 to " +
                               std::to_string(kMaxPoints));
        selection.pairs.emplace_back(layer, point);
    }
    return selection;
}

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
    const int ndata = std::max(out.ndata, 0);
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
    return out;
}

std::string formatWaveAns(const Selection& selection, const Extraction& extraction) {
    std::string text;
    dravolt::appendI(text, extraction.ndata, 8);
    dravolt::appendF(text, extraction.dt, 12, 5);
    dravolt::endRecord(text);
    const size_t n = extraction.first.size();
    const bool percent = selection.twoHistories();
    for (int t = 0; t < extraction.ndata; ++t) {
        std::vector<float> row;
        row.reserve(n + extraction.second.size());
        for (const auto& column : extraction.first)
            row.push_back(percent ? column[t] * 100.0f : column[t]);
        for (const auto& column : extraction.second) row.push_back(column[t]);
        // A row of more than 50 values runs on over further lines; an empty row is one line.
        size_t written = 0;
        do {
            for (int f = 0; f < kFieldsPerLine && written < row.size(); ++f, ++written)
                dravolt::appendF(text, row[written], 12, 5);
            dravolt::endRecord(text);
        } while (written < row.size());
    }
    return text;
}

int runExtraction(const std::filesystem::path& folder, std::ostream& console) {
    try {
        auto selectionReader = dravolt::FreeFormatReader::fromFile(
            common::findNoCase(folder, "mdat_f.dat"), "mdat_f.dat");
        Selection selection = readSelection(selectionReader);
        const std::string recordName = selection.recordFileName();
        auto records =
            dravolt::RecordReader::fromFile(common::findNoCase(folder, recordName), recordName);
        Extraction extraction = extractHistories(selection, records);
        if (!common::writeFileAtomic(common::findNoCase(folder, "WAVE_ANS"),
                                     formatWaveAns(selection, extraction))) {
            console << "tarvix_f: WAVE_ANS cannot be written\n";
            return kReadErrorExitCode;
        }
        return 0;
    } catch (const RefusedInput& e) {
        console << "tarvix_f: " << e.what() << '\n';
        return kRefusedExitCode;
    } catch (const dravolt::ReadError& e) {
        console << "tarvix_f: " << e.what() << '\n';
        return kReadErrorExitCode;
    } catch (const std::exception& e) {
        console << "tarvix_f: " << e.what() << '\n';
        return kReadErrorExitCode;
    }
}

}  // namespace tarvix
