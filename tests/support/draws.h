#pragma once
// Pseudo-random numbers in [0, 1), the same on every run and every compiler, and the crowded
// site drawn with them: the report viewer's chart tests and the reports bench both take it, so
// that the bench times the very chart the tests check.
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace testsupport {

class Draws {
public:
    explicit Draws(unsigned seed) : m_seed(seed) {}
    double operator()() {
        m_seed = m_seed * 1103515245u + 12345u;
        return ((m_seed >> 8) % 10000) / 10000.0;
    }

private:
    unsigned m_seed;
};

// A point of the crowded site as its judgement finds it: equivalent N value, equivalent
// acceleration before and after the waveform correction (gal).
struct JudgedPoint {
    double n, acc, corrected;
};

// The crowded site's 101 points, point i at depth 0.3 + 0.45 i m: each one-metre layer's points
// about its own N value, the acceleration falling with depth, and gravel whose points count
// above 30 (thirteen of them, drawn in one row above the judgement chart's frame, their circles
// overlapping in places).
inline std::vector<JudgedPoint> crowdedSite() {
    Draws next(17);
    double layerN[46];
    for (double& n : layerN) n = 3 + 24 * next();
    const std::pair<int, double> gravel[] = {{4, 250},  {7, 262},  {8, 130},  {11, 141}, {15, 430},
                                             {19, 436}, {20, 520}, {24, 256}, {28, 330}, {40, 340},
                                             {52, 152}, {77, 560}, {90, 650}};
    std::vector<JudgedPoint> points;
    for (int i = 0; i < 101; ++i) {
        const double depth = 0.3 + i * 0.45;
        // One draw a statement: the order of draws within one call's arguments is the
        // compiler's to choose, and the site must be the same whichever builds it.
        const double acc = 400 - 5.2 * depth + 90 * (next() - 0.5);
        const double n =
            std::clamp(layerN[static_cast<int>(depth)] + 4 * (next() - 0.5), 1.0, 29.5);
        const double corrected = acc * (0.86 + 0.1 * next());
        JudgedPoint p{n, acc, corrected};
        const auto stone = std::find_if(std::begin(gravel), std::end(gravel),
                                        [i](const auto& g) { return g.first == i + 1; });
        if (stone != std::end(gravel)) p = {31 + 10 * next(), stone->second, stone->second * 0.96};
        points.push_back(p);
    }
    return points;
}

}  // namespace testsupport
