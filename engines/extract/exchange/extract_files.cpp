/*
 * Reads the selection file into a checked Selection, writes the text of such a file, and lays
 * extracted histories out as the fixed-width lines of WAVE_ANS. A count or pair outside the tables
 * stops the reading, so a Selection that readSelection returns holds only pairs within the limits.
 * Readers throw RefusedInput or dravolt::ReadError; readSelectionFile turns both into error
 * values, and only the first kind gets the mark that extractExitCode later looks for.
 */
#include "engines/extract/exchange/extract_files.h"

#include "common/filecase.h"
#include "common/listline.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/fixed_format.h"

namespace tarvix {
namespace {

// With fields 12 characters wide, a full line is 600 characters before its line end.
constexpr int kFieldsPerLine = 50;
constexpr const char* kRefused = "refused";

}  // namespace

std::string Selection::recordFileName() const {
    if (kind == 'A') return dravolt::kAccelFile;
    if (kind == 'E') return dravolt::kAcce2File;
    return dravolt::kStrasFile;
}

Selection readSelection(dravolt::FreeFormatReader& reader) {
    Selection selection;
    std::string first = reader.readLine();
    // An empty first line leaves a blank kind, which recordFileName sends to STRAS.
    selection.kind = first.empty() ? ' ' : first[0];
    int count = 0;
    reader.read(count);
    // Checked before the vector is sized: a negative count would convert to an enormous length.
    if (count < 0 || count > kMaxSelections)
        throw RefusedInput(reader.name() + ": " + std::to_string(count) +
                           " points asked for; the program takes 0 to " +
                           std::to_string(kMaxSelections));
    // The pairs lie flat, layer before point, however the lines divide them: 3, 1, 4, 2 become (3,
    // 1) and (4, 2).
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

common::Result<Selection> readSelectionFile(const std::filesystem::path& folder) {
    const auto path = common::findNoCase(folder, kSelectionFile);
    try {
        auto reader = dravolt::FreeFormatReader::fromFile(path, kSelectionFile);
        return readSelection(reader);
    } catch (const RefusedInput& e) {
        // This error carries the mark and ends in exit code 2; a ReadError goes without it and
        // ends in 1.
        return refusedError(e.what(), path.string());
    } catch (const dravolt::ReadError& e) {
        return common::fail(e.what(), path.string());
    }
}

common::Error refusedError(std::string message, std::string file) {
    common::Error error = common::fail(std::move(message), std::move(file));
    error.detail = kRefused;
    return error;
}

int extractExitCode(const common::Error& error) {
    return error.detail == kRefused ? kRefusedExitCode : kReadErrorExitCode;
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
        // A strain of 0.25 is written as 25; the second set, the stresses, stays as stored.
        for (const auto& column : extraction.first)
            row.push_back(percent ? column[t] * 100.0f : column[t]);
        for (const auto& column : extraction.second) row.push_back(column[t]);
        // A row of more than 50 values runs on over further lines; an empty row is one line.
        size_t written = 0;
        do {
            // `f` starts anew on each line while `written` runs on through the row, so 60 values
            // give lines of 50 and 10 fields.
            for (int f = 0; f < kFieldsPerLine && written < row.size(); ++f, ++written)
                dravolt::appendF(text, row[written], 12, 5);
            dravolt::endRecord(text);
        } while (written < row.size());
    }
    return text;
}

// `count` must equal the pairs in all of `lines` together, as readSelection takes exactly 2 *
// count numbers.
std::string selectionFileText(char kind, int count,
                              const std::vector<std::vector<std::pair<int, int>>>& lines) {
    std::string out = std::string(1, kind) + "\r\n";
    out += common::ListWriter().integer(count).str() + "\r\n";
    for (const auto& pairs : lines) {
        common::PrintLine p;
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (k) p.add(",");
            p.add(static_cast<double>(pairs[k].first))
                .add(",")
                .add(static_cast<double>(pairs[k].second));
        }
        out += p.str() + "\r\n";
    }
    return out;
}

}  // namespace tarvix
