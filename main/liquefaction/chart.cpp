#include "main/liquefaction/chart.h"

#include <array>
#include <cmath>
#include <vector>

#include "main/project/caltool.h"

namespace liquefaction {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 2.0 * kPi;

// Neighbouring regions repeat their shared vertices, kOutline repeats the outer ones, and
// boundaryAcc and boundaryN repeat the line through (100, 7) and (300, 16). Change them together,
// or gaps and overlaps appear.
constexpr std::array<ChartVertex, 5> kRegionI{{{0, 0}, {150, 7}, {450, 16}, {600, 16}, {600, 0}}};
constexpr std::array<ChartVertex, 5> kRegionII{{{0, 0}, {100, 7}, {300, 16}, {450, 16}, {150, 7}}};
constexpr std::array<ChartVertex, 7> kRegionIII{
    {{0, 0}, {66, 7}, {333, 25}, {600, 25}, {600, 16}, {300, 16}, {100, 7}}};
constexpr std::array<ChartVertex, 6> kRegionIV{
    {{0, 0}, {0, 30}, {600, 30}, {600, 25}, {333, 25}, {66, 7}}};
constexpr std::array<ChartVertex, 5> kOutline{{{0, 0}, {66, 7}, {333, 25}, {600, 25}, {600, 0}}};

double shiftedAngle(const ChartVertex& v, double acc, double n) {
    double a =
        project::vectorAngle(static_cast<double>(v.second) - n, static_cast<double>(v.first) - acc);
    if (a < 0) a += kTwoPi;
    return a;
}

}  // namespace

ChartPolygon regionPolygon(int region) {
    switch (region) {
        case 1:
            return kRegionI;
        case 2:
            return kRegionII;
        case 3:
            return kRegionIII;
        default:
            return kRegionIV;
    }
}

ChartPolygon regionIToIIIOutline() { return kOutline; }

// Adds up the turns from vertex to vertex as seen from the point: a full turn means inside, none
// means outside. On an edge the two ends lie half a turn apart, so the sum fits neither and gives
// -2.
int pointInPolygon(double acc, double n, ChartPolygon polygon) {
    double sum = 0.0;
    const size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i) {
        const ChartVertex& from = polygon[i];
        const ChartVertex& to = polygon[(i + 1) % count];
        double d = shiftedAngle(from, acc, n) - shiftedAngle(to, acc, n);
        // Takes the short way round: from 10 to 350 degrees the difference is -340, which becomes
        // 20.
        if (d < -kPi) d += kTwoPi;
        if (d > kPi) d -= kTwoPi;
        sum += d;
    }
    sum = std::fabs(sum);
    if (std::fabs(sum - kTwoPi) < 0.001) return 1;
    if (std::fabs(sum) < 0.001) return -1;
    return -2;
}

// Only a clear 1 counts, so a point on a border between regions gets 0, as does one beyond the
// chart.
int liquefactionRegion(double acc, double n) {
    for (int region = 1; region <= 4; ++region)
        if (pointInPolygon(acc, n, regionPolygon(region)) == 1) return region;
    return 0;
}

// Two straight pieces that meet at N 7: 3.5 gives 50 and 11.5 gives 200. boundaryN is the inverse
// up to 300 gal and stays at 16 beyond.
double boundaryAcc(double n) { return n >= 7 ? 100.0 + (n - 7.0) / 9.0 * 200.0 : n / 7.0 * 100.0; }

double boundaryN(double acc) {
    if (acc >= 300) return 16.0;
    if (acc >= 100) return 7.0 + (acc - 100.0) / 200.0 * 9.0;
    return acc / 100.0 * 7.0;
}

void clearBounds(project::SptRecord& record, int pair) {
    record.chartBounds[pair] = -1.0;
    record.chartBounds[pair + 1] = -1.0;
}

double positionBetweenBoundaries(project::SptRecord& record, int pair, double acc, double n) {
    std::vector<double> crossings;
    const size_t count = kOutline.size();
    for (size_t i = 0; i < count; ++i) {
        const ChartVertex& a = kOutline[i];
        const ChartVertex& b = kOutline[(i + 1) % count];
        double x = 0, y = 0;
        if (project::intersectLines(acc, -100.0, acc, 100.0, a.first, a.second, b.first, b.second,
                                    x, y) != 0)
            continue;
        // Two edges meeting at a vertex on the vertical report that vertex twice.
        bool seen = false;
        for (double c : crossings) seen = seen || std::fabs(c - y) < 1e-9;
        if (!seen) crossings.push_back(y);
    }
    clearBounds(record, pair);
    if (crossings.size() < 2) return -1.0;
    // Kept crossings differ by at least 1e-9, so the division below has no zero divisor. At 450
    // gal they are 0 and 25, and N 10 gives 0.4.
    const double first = crossings[0], second = crossings[1];
    const double lower = first > second ? second : first;
    return (n - lower) / std::fabs(first - second);
}

double liquefactionRatio(project::SptRecord& record, int pair, double acc, double n) {
    double fl = 0.0;
    // From N 16 up the boundary is flat, so N is compared: N 20 at 400 gal gives 20 / 16 = 1.25.
    // Below it accelerations are compared: N 11.5 at 400 gal gives 200 / 400 = 0.5.
    if (n >= 16) {
        const double b = boundaryN(acc);
        record.chartBounds[pair] = b;
        record.chartBounds[pair + 1] = -1.0;
        fl = n / b;
    } else {
        const double b = boundaryAcc(n);
        record.chartBounds[pair + 1] = b;
        record.chartBounds[pair] = -1.0;
        fl = b / acc;
    }
    if (fl >= 2.0) fl = 2.0;
    if (record.chartFlag == 1) {
        bool inside = false;
        for (int region = 1; region <= 3; ++region)
            inside = inside || pointInPolygon(acc, n, regionPolygon(region)) == 1;
        // Replaces the capped ratio, and the call also resets the pair written above to -1.0. A
        // height of 0.4 gives 1.2.
        if (inside) fl = 1.0 + 0.5 * positionBetweenBoundaries(record, pair, acc, n);
    }
    return fl;
}

}  // namespace liquefaction
