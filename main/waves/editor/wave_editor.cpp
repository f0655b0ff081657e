/*
 * Combines the NS and EW acceleration records of a project into waves for other directions.
 * storeComponent fills a record and its count, checkComponents tells whether the pair fits
 * together, combineDirections evaluates 72 directions, and rotateInto writes one chosen direction
 * into combinedWave. The counts under data.working.counts, not the vector sizes, say how many
 * samples are valid, since stored vectors carry an extra zero. combineDirections and rotateInto do
 * not compare the steps, so checkComponents belongs before them.
 */
#include "main/waves/editor/wave_editor.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/cp932.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/analysis/rounding.h"
#include "main/project/caltool.h"

namespace waves::editor {
namespace {

// A sample of a component, 0 at or beyond its own count.
double sampleAt(const project::WaveRecord& wave, long long count, long long i) {
    // The count comes first because emptied components keep their old samples; the size check
    // covers a count larger than the vector.
    if (i >= count || i < 0 || static_cast<size_t>(i) >= wave.acc.size()) return 0.0;
    return wave.acc[static_cast<size_t>(i)];
}

// One CSV item in the general number form, appended without a temporary string: the file of
// a long record holds millions of them.
void appendGeneral(std::string& out, double v) {
    // Also catches -0.0, which would otherwise be written as "-0".
    if (v == 0) {
        out.push_back('0');
        return;
    }
    char buf[40];
    // Fifteen significant digits with sign, point and exponent take at most 22 characters, so the
    // buffer always suffices.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    for (char* p = buf; p != res.ptr; ++p)
        if (*p == 'e') *p = 'E';
    out.append(buf, res.ptr);
}

}  // namespace

project::WaveRecord& record(project::ProjectData& data, Component c) {
    return c == Component::Ns ? data.nsWave : data.ewWave;
}
std::int32_t& count(project::ProjectData& data, Component c) {
    return c == Component::Ns ? data.working.counts.nsWaveCount : data.working.counts.ewWaveCount;
}
const project::WaveRecord& record(const project::ProjectData& data, Component c) {
    return c == Component::Ns ? data.nsWave : data.ewWave;
}
std::int32_t count(const project::ProjectData& data, Component c) {
    return c == Component::Ns ? data.working.counts.nsWaveCount : data.working.counts.ewWaveCount;
}

// The samples and peaks stay in memory; counts of 0 make them read as zeros, and steps of 0 make
// checkComponents answer Nothing.
void resetEditor(project::ProjectData& data) {
    data.working.counts.nsWaveCount = 0;
    data.working.counts.ewWaveCount = 0;
    data.nsWave.dt = 0;
    data.ewWave.dt = 0;
    data.nsWave.title.clear();
    data.ewWave.title.clear();
    data.combinedWave.title.clear();
}

void emptyComponent(project::ProjectData& data, Component c) {
    project::WaveRecord& w = record(data, c);
    // Zeroing the count is what hides the old samples, which remain in acc.
    count(data, c) = 0;
    w.peak = 0;
    w.peakTime = 0;
    w.targetMax = 0;
    w.title.clear();
    w.dt = 0;
}

void storeComponent(project::ProjectData& data, Component c, const WaveFile& wave,
                    const std::string& title) {
    project::WaveRecord& w = record(data, c);
    w.acc.assign(wave.acc.begin(), wave.acc.end());
    // The closing zero is not counted: 4000 samples give a vector of 4001 and a count of 4000,
    // taken from the source wave below.
    w.acc.push_back(0.0);
    w.dt = wave.dt;
    w.peak = wave.peak;
    w.peakTime = wave.peakTime;
    w.title = title;
    count(data, c) = static_cast<std::int32_t>(wave.acc.size());
}

long long combinedLength(const project::ProjectData& data) {
    return std::max(data.working.counts.nsWaveCount, data.working.counts.ewWaveCount);
}

ComponentCheck checkComponents(const project::ProjectData& data) {
    if (combinedLength(data) <= 0) return ComponentCheck::Nothing;
    const double ns = data.nsWave.dt;
    const double ew = data.ewWave.dt;
    // A step of 0 marks a component that is not loaded. The steps are compared exactly, with no
    // tolerance, while the counts may differ.
    if (ns > 0 && ew > 0) return ns != ew ? ComponentCheck::DifferentSteps : ComponentCheck::Ready;
    if (ns > 0) return ComponentCheck::EwNotReady;
    if (ew > 0) return ComponentCheck::NsNotReady;
    return ComponentCheck::Nothing;
}

DirectionResults combineDirections(const project::ProjectData& data, std::string* rows) {
    const long long n = combinedLength(data);
    const long long nsCount = data.working.counts.nsWaveCount;
    const long long ewCount = data.working.counts.ewWaveCount;
    std::array<double, kDirections> c{}, s{};
    // The factors are worked out once per direction, so the loop over the samples needs no
    // trigonometry.
    for (int k = 0; k < kDirections; ++k) {
        const double angle = 5.0 * k / 180.0 * kPi;
        c[k] = std::cos(angle);
        s[k] = std::sin(angle);
    }
    DirectionResults r;
    // Room for 18 characters an item, about 5.2 million for 4000 samples; only an estimate, as the
    // string still grows when items are longer.
    if (rows) rows->reserve(rows->size() + static_cast<size_t>(n) * kDirections * 18);
    for (long long i = 0; i < n; ++i) {
        const double ns = sampleAt(data.nsWave, nsCount, i);
        const double ew = sampleAt(data.ewWave, ewCount, i);
        for (int k = 0; k < kDirections; ++k) {
            const double v = c[k] * ns + s[k] * ew;
            // Compares magnitudes but stores the signed value; the strict comparison keeps the
            // earliest of equal ones.
            if (std::fabs(r.extreme[k]) < std::fabs(v)) r.extreme[k] = v;
            if (v > r.maximum[k]) r.maximum[k] = v;
            if (rows) {
                if (k > 0) rows->push_back(',');
                appendGeneral(*rows, v);
            }
        }
        if (rows) rows->append("\r\n");
    }
    for (int k = 0; k < kDirections; ++k) {
        // On a tie the smallest angle wins. If no direction has a positive value, value and angle
        // keep their initial values.
        if (std::fabs(r.maximum[k]) > std::fabs(r.maxDirectionValue)) {
            r.maxDirectionValue = r.maximum[k];
            r.maxDirectionAngle = 5.0 * k;
        }
    }
    // Not bound to the 5 degree grid: a single sample of NS 30 and EW 40 gives 53.1 here, while
    // the best grid direction is 55.
    r.resultantAngle = resultantAngle(data);
    return r;
}

double resultantAngle(const project::ProjectData& data) {
    const long long n = combinedLength(data);
    const long long nsCount = data.working.counts.nsWaveCount;
    const long long ewCount = data.working.counts.ewWaveCount;
    double largest = 0;
    double angle = 0;
    for (long long i = 0; i < n; ++i) {
        const double ns = sampleAt(data.nsWave, nsCount, i);
        const double ew = sampleAt(data.ewWave, ewCount, i);
        const double r = std::sqrt(ns * ns + ew * ew);
        // Only the sample with the largest resultant sets the angle; among equals, the first one
        // does.
        if (largest < r) {
            largest = r;
            const double a = project::vectorAngle(ns, ew);
            // Both components within 0.001 of zero have no direction: read as N, not as the
            // marker value of the angle routine.
            angle = a == -100 ? 0.0 : a * 180.0 / kPi;
        }
    }
    // Brings directions west of north into the range up to 360, so -90 becomes 270; rounding to
    // one decimal comes last.
    if (angle < 0) angle += 360;
    return analysis::roundByRule(angle, 1, analysis::kRoundHalfUp);
}

// Finds the largest magnitude but stores it with its sign, at the time of sample i + 1 steps.
// length leaves out the closing zero, and a wave of zeros keeps peak and time at 0.
void setCombinedPeak(project::WaveRecord& wave, long long length) {
    double largest = 0;
    wave.peak = 0;
    wave.peakTime = 0;
    for (long long i = 0; i < length && static_cast<size_t>(i) < wave.acc.size(); ++i) {
        const double a = wave.acc[static_cast<size_t>(i)];
        if (std::fabs(a) > largest) {
            largest = std::fabs(a);
            wave.peak = a;
            wave.peakTime = wave.dt * static_cast<double>(i + 1);
        }
    }
}

void rotateInto(project::ProjectData& data, double degrees, const std::string& title) {
    const long long n = combinedLength(data);
    const long long nsCount = data.working.counts.nsWaveCount;
    const long long ewCount = data.working.counts.ewWaveCount;
    const double c = std::cos(degrees / 180.0 * kPi);
    const double s = std::sin(degrees / 180.0 * kPi);
    project::WaveRecord& w = data.combinedWave;
    w.acc.assign(static_cast<size_t>(n) + 1, 0.0);
    // Either component's step would do once checkComponents has answered Ready, as both are then
    // equal.
    w.dt = data.ewWave.dt;
    w.scaleToMax = 0;
    w.title = title;
    for (long long i = 0; i < n; ++i)
        w.acc[static_cast<size_t>(i)] =
            c * sampleAt(data.nsWave, nsCount, i) + s * sampleAt(data.ewWave, ewCount, i);
    setCombinedPeak(w, n);
}

// Replaces the combined wave with a filter result, taking the step from NS. The closing zero is
// added as for a stored component, but the peak search covers only the filtered samples.
void storeFiltered(project::ProjectData& data, const std::vector<double>& filtered) {
    project::WaveRecord& w = data.combinedWave;
    w.acc.assign(filtered.begin(), filtered.end());
    w.acc.push_back(0.0);
    w.dt = data.nsWave.dt;
    w.scaleToMax = 0;
    w.title.clear();
    setCombinedPeak(w, static_cast<long long>(filtered.size()));
}

// Writes the count, the step and then exactly length samples with eight decimals, zeros standing
// in where the vector is shorter. 12.345678901 becomes 12.34567890.
std::string savedWaveText(const project::WaveRecord& wave, long long length) {
    std::string out = common::formatPrintNumber(static_cast<double>(length)) + "\r\n";
    out += common::formatPrintNumber(wave.dt) + "\r\n";
    // max keeps a negative length from turning into a huge size in the cast.
    out.reserve(out.size() + static_cast<size_t>(std::max(0LL, length)) * 20);
    for (long long i = 0; i < length; ++i) {
        out += common::formatPattern(sampleAt(wave, length, i), "#######0.00000000");
        out += "\r\n";
    }
    return out;
}

Written saveWave(const std::filesystem::path& file, const project::WaveRecord& wave,
                 long long length) {
    std::error_code why;
    // written() takes why by reference and reads it only after writeFileAtomic has filled it in;
    // passed by value, it could be copied before the write.
    return written(common::writeFileAtomic(file, savedWaveText(wave, length), why), file, why);
}

}  // namespace waves::editor
