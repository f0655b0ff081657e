/*
 * Turns a list of (layer, point) pairs and the engine's record file into a text file with one peak
 * line per listed point and one column per history. runPointExtraction leads the way: readPairs
 * reads the list, readRecords checks it against the record file and keeps the histories asked for,
 * pointText lays them out, and the result is written in one go. The helpers report trouble by
 * throwing, and only runPointExtraction turns that into a console line and an exit code.
 */
#include "standins/tarvix/point_extract.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/filecase.h"
#include "engines/extract/exchange/extract_files.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/free_format.h"
#include "engines/response/exchange/record_file.h"
#include "standins/exchange/point_text.h"

namespace tarvix {

namespace {

// For input that could be read but is not accepted, such as too many points or a point the file
// does not hold. It has a type of its own so that it ends with kStandInRefused and not with
// kStandInReadError.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Names {
    const char* program;
    const char* pointList;
    const char* recordFile;
    const char* textFile;
};

Names namesOf(PointKind kind) {
    if (kind == PointKind::ShearStress)
        return {"tarvix_s", kStressPointFile, dravolt::kStrasFile, kShearStressTextFile};
    return {"tarvix_a", kAccelPointFile, dravolt::kAccelFile, kAccelerationTextFile};
}

using Pair = std::pair<int, int>;  // sublayer, point of that sublayer (1-based)

std::vector<Pair> readPairs(const std::filesystem::path& file, const char* name) {
    auto reader = dravolt::FreeFormatReader::fromFile(file, name);
    reader.readLine();  // the kind letter
    int count = 0;
    reader.read(count);
    // Checked before the count sizes the buffer below.
    if (count < 0 || count > kMaxTextPoints)
        throw Refused(std::string(name) + ": " + std::to_string(count) +
                      " points; the program takes 0 to " + std::to_string(kMaxTextPoints));
    std::vector<int> numbers(2 * static_cast<size_t>(count));
    if (count > 0) reader.readInts(numbers);  // fewer pairs than the count end the file early
    std::vector<Pair> pairs;
    // The numbers come as one flat run: 1, 2, 2, 1 gives the pairs (1,2) and (2,1).
    for (int k = 0; k < count; ++k) pairs.emplace_back(numbers[2 * k], numbers[2 * k + 1]);
    return pairs;
}

struct PointHistories {
    float firstPeak = 0;
    std::vector<float> first;  // STRAS: strains; ACCEL: accelerations
    float secondPeak = 0;
    std::vector<float> second;  // STRAS: stresses
};

struct Records {
    int ndata = 0;
    float dt = 0;
    std::map<Pair, PointHistories> wanted;
};

// A history is two records, the peak alone and then the samples. The caller sizes `into` to the
// step count beforehand.
void readHistory(dravolt::RecordReader& records, float& peak, std::vector<float>& into) {
    records.beginRecord();
    peak = records.getReal();
    records.beginRecord();
    records.getReals(into);
}

// The records can only be taken in file order: layer count, for each layer its point count and
// positions, the shape (steps and dt), then the histories.
Records readRecords(dravolt::RecordReader& records, const char* name,
                    const std::vector<Pair>& pairs, bool twoHistories) {
    records.beginRecord();
    const int ns = records.getInt();
    // A file of the shape record alone holds no points: the engine was not asked for them.
    const bool noPoints = records.recordSize() == 8;
    std::vector<int> pointCount;
    if (!noPoints) {
        if (ns < 0 || ns > 10000)
            throw dravolt::ReadError(std::string(name) + ": layer count " + std::to_string(ns));
        for (int i = 0; i < ns; ++i) {
            records.beginRecord();
            const int c = records.getInt();
            if (c < 0 || c > 10000)
                throw dravolt::ReadError(std::string(name) + ": point count " + std::to_string(c) +
                                         " in layer " + std::to_string(i + 1));
            pointCount.push_back(c);
            // Steps over the positions without reading them; a layer without points has no such
            // record.
            if (c > 0) records.beginRecord();  // positions
        }
        records.beginRecord();
    }
    // Without points in the file pointCount is empty, so each listed pair is refused while an
    // empty list passes. The layer is tested before it is used as an index.
    for (const auto& [layer, point] : pairs) {
        if (layer < 1 || layer > static_cast<int>(pointCount.size()) || point < 1 ||
            point > pointCount[layer - 1])
            throw Refused(std::string(name) + " holds no point " + std::to_string(point) +
                          " in layer " + std::to_string(layer));
    }
    Records out;
    out.ndata = noPoints ? ns : records.getInt();
    out.dt = records.getReal();
    // Tested before the histories are sized by it.
    if (out.ndata < 0 || out.ndata > kMaxTextSteps)
        throw Refused(std::string(name) + ": " + std::to_string(out.ndata) +
                      " steps; the program takes at most " + std::to_string(kMaxTextSteps));
    // Makes an entry for each listed point, so the at() in pointText finds it. A pair listed twice
    // shares one entry here but still gets two columns there.
    for (const Pair& p : pairs) out.wanted[p];
    PointHistories unused;
    for (int i = 1; i <= static_cast<int>(pointCount.size()); ++i) {
        for (int j = 1; j <= pointCount[i - 1]; ++j) {
            auto it = out.wanted.find({i, j});
            // Points that are not listed must be read too, to get to the ones behind them; they
            // all go into the same throwaway buffer.
            PointHistories& target = it == out.wanted.end() ? unused : it->second;
            target.first.assign(out.ndata, 0.0f);
            readHistory(records, target.firstPeak, target.first);
            if (twoHistories) {
                target.second.assign(out.ndata, 0.0f);
                readHistory(records, target.secondPeak, target.second);
            }
        }
    }
    return out;
}

// Index of the first sample of the largest magnitude; 0 for an empty or all-zero history.
size_t peakIndex(const std::vector<float>& history) {
    size_t at = 0;
    float largest = 0;
    for (size_t j = 0; j < history.size(); ++j) {
        // Strictly greater, so the earliest of equal peaks wins: 10, -30, 30 gives 1.
        if (std::fabs(history[j]) > largest) {
            largest = std::fabs(history[j]);
            at = j;
        }
    }
    return at;
}

std::string pointText(PointKind kind, const Records& records, const std::vector<Pair>& pairs) {
    std::vector<PointPeaks> peaks;
    std::vector<std::vector<float>> columns;
    for (const Pair& p : pairs) {
        const PointHistories& h = records.wanted.at(p);
        if (kind == PointKind::ShearStress) {
            // The strain is written in percent: 0.0025 becomes 0.25.
            peaks.push_back({std::fabs(h.firstPeak) * 100.0f, std::fabs(h.secondPeak)});
            columns.push_back(h.second);
        } else {
            // The record file gives the size of the peak but not its time, so that comes from the
            // samples: 10, -30, 20 with a dt of 0.01 peaks at index 1, which is 0.01.
            const float time = static_cast<float>(peakIndex(h.first)) * records.dt;
            peaks.push_back({time, std::fabs(h.firstPeak)});
            columns.push_back(h.first);
        }
    }
    return formatPointText(peaks, records.dt, columns);
}

}  // namespace

std::string standInBanner(PointKind kind) {
    return std::string(namesOf(kind).program) +
           ": stand-in for the outside extraction program (computes from this run's files)";
}

int runPointExtraction(PointKind kind, const std::filesystem::path& folder, std::ostream& console) {
    const Names names = namesOf(kind);
    try {
        auto pairs = readPairs(common::findNoCase(folder, names.pointList), names.pointList);
        auto records = dravolt::RecordReader::fromFile(common::findNoCase(folder, names.recordFile),
                                                       names.recordFile);
        Records data =
            readRecords(records, names.recordFile, pairs, kind == PointKind::ShearStress);
        // The text is complete before writeFileAtomic is entered, so an exception while it is
        // built leaves the old file alone.
        if (!common::writeFileAtomic(common::findNoCase(folder, names.textFile),
                                     pointText(kind, data, pairs), common::FileRole::Work)) {
            console << names.program << ": " << names.textFile << " cannot be written\n";
            return kStandInReadError;
        }
        console << names.program << ": " << pairs.size() << " points, " << data.ndata
                << " steps written to " << names.textFile << '\n';
        return 0;
    } catch (const Refused& e) {
        // This handler must stay ahead of the one for std::exception, which would catch Refused as
        // well.
        console << names.program << ": refused: " << e.what() << '\n';
        return kStandInRefused;
    } catch (const std::exception& e) {
        console << names.program << ": " << e.what() << '\n';
        return kStandInReadError;
    }
}

}  // namespace tarvix
