#pragma once
// Pseudo-random numbers in [0, 1), the same on every run and every compiler, and the crowded
// site drawn with them: the report viewer's chart tests and the reports bench both take it, so
// that the bench times the very chart the tests check.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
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
    // A whole number from `from` to `to`.
    int between(int from, int to) {
        return from + std::min(to - from, static_cast<int>((*this)() * (to - from + 1)));
    }
    // A number from `from` to `to`.
    double in(double from, double to) { return from + (to - from) * (*this)(); }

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

// The kinds of site the judgement chart is drawn for: points scattered over it; crowded into
// its lower left corner; many at one place inside the frame, on its top or right edge, or at its
// top right corner (one N value and one acceleration); in rows above the frame (N above 30) or
// in a column right of it (above 600 gal); and mixtures of these.
enum class SiteKind {
    Scattered,
    CrowdedCorner,
    StackedInside,
    StackedOnTop,
    StackedOnRight,
    StackedAtCorner,
    TopRow,
    RightColumn,
    Mixture
};
inline constexpr SiteKind kSiteKinds[] = {
    SiteKind::Scattered,    SiteKind::CrowdedCorner,  SiteKind::StackedInside,
    SiteKind::StackedOnTop, SiteKind::StackedOnRight, SiteKind::StackedAtCorner,
    SiteKind::TopRow,       SiteKind::RightColumn,    SiteKind::Mixture};

inline const char* nameOf(SiteKind kind) {
    switch (kind) {
        case SiteKind::Scattered:
            return "scattered";
        case SiteKind::CrowdedCorner:
            return "crowded corner";
        case SiteKind::StackedInside:
            return "stacked inside";
        case SiteKind::StackedOnTop:
            return "stacked on the top edge";
        case SiteKind::StackedOnRight:
            return "stacked on the right edge";
        case SiteKind::StackedAtCorner:
            return "stacked at the top right corner";
        case SiteKind::TopRow:
            return "row above the frame";
        case SiteKind::RightColumn:
            return "column right of the frame";
        case SiteKind::Mixture:
            return "mixture";
    }
    return "?";
}
inline void PrintTo(SiteKind kind, std::ostream* os) { *os << nameOf(kind); }

// A point as the judgement chart draws it: N value, acceleration before and after the wave-form
// correction (gal), its region (1 to 4) and whether it counts as region III.
struct SitePoint {
    double n = 0, acc = 0, corrected = 0;
    int region = 1;
    bool countsAsThree = false;
};

// A site's points in the order of their depths, judged with the wave-form correction or not.
struct Site {
    bool corrected = false;
    std::vector<SitePoint> points;
};

// A site of `kind` drawn from `seed`: of 1 to 300 points in all, the same on every run.
inline Site siteOf(SiteKind kind, unsigned seed) {
    Draws next(seed * 7919u + static_cast<unsigned>(kind));
    Site site;
    const bool corrected = site.corrected = next() < 0.7;
    std::vector<SitePoint>& points = site.points;
    auto add = [&](double n, double acc) {
        SitePoint p;
        p.n = n;
        p.acc = acc;
        // Corrected, a point moves left a little, or not at all.
        p.corrected = corrected ? acc * next.in(0.85, 1.0) : acc;
        p.region = next.between(1, 4);
        p.countsAsThree = p.region <= 2 && next() < 0.15;
        points.push_back(p);
    };
    // Several at one place: before and after the correction alike.
    auto stack = [&](double n, double acc, int count) {
        const double corr = corrected ? acc * next.in(0.85, 1.0) : acc;
        const int region = next.between(1, 4);
        for (int k = 0; k < count; ++k) points.push_back({n, acc, corr, region, false});
    };
    auto scattered = [&](int count) {
        for (int k = 0; k < count; ++k) add(next.in(0.3, 32), next.in(20, 640));
    };
    auto crowdedCorner = [&](int count) {
        for (int k = 0; k < count; ++k) add(next.in(0.3, 8), next.in(10, 160));
    };
    auto topRow = [&](int count) {
        // Gathered along part of the edge, or spread along all of it.
        const double from = next.in(20, 500), to = std::min(600.0, from + next.in(60, 600));
        for (int k = 0; k < count; ++k) add(next.in(30.2, 45), next.in(from, to));
    };
    auto rightColumn = [&](int count) {
        const double from = next.in(0.3, 25), to = std::min(30.0, from + next.in(3, 30));
        for (int k = 0; k < count; ++k) add(next.in(from, to), next.in(601, 900));
    };
    auto one = [&](SiteKind k, int most) {
        switch (k) {
            case SiteKind::Scattered:
                scattered(next.between(1, most));
                break;
            case SiteKind::CrowdedCorner:
                crowdedCorner(next.between(5, std::min(most, 40)));
                break;
            case SiteKind::StackedInside:
                stack(next.in(0.5, 29), next.in(30, 580), next.between(2, std::min(most, 101)));
                break;
            case SiteKind::StackedOnTop:
                stack(next.in(30.5, 40), next.in(30, 590), next.between(2, std::min(most, 101)));
                break;
            case SiteKind::StackedOnRight:
                stack(next.in(0.5, 29.5), next.in(610, 800), next.between(2, std::min(most, 101)));
                break;
            case SiteKind::StackedAtCorner:
                stack(next.in(30.5, 40), next.in(610, 800), next.between(2, std::min(most, 101)));
                break;
            case SiteKind::TopRow:
                topRow(next.between(1, std::min(most, 60)));
                break;
            case SiteKind::RightColumn:
                rightColumn(next.between(1, std::min(most, 60)));
                break;
            case SiteKind::Mixture:
                break;
        }
    };
    if (kind == SiteKind::Mixture) {
        // Kinds of their own, and one of those beyond the right edge at most: the column right
        // of the frame holds the numbers of a site's points there, not of two sites'.
        std::vector<SiteKind> kinds;
        for (int parts = next.between(2, 4); parts > 0; --parts) {
            const SiteKind k = kSiteKinds[next.between(0, 7)];
            auto right = [](SiteKind r) {
                return r == SiteKind::StackedOnRight || r == SiteKind::RightColumn;
            };
            if (std::find(kinds.begin(), kinds.end(), k) != kinds.end() ||
                (right(k) && std::any_of(kinds.begin(), kinds.end(), right)))
                continue;
            kinds.push_back(k);
            const int left = 300 - static_cast<int>(points.size());
            if (left <= 0) break;
            one(k, std::min(left, 120));
        }
    } else {
        one(kind, 300);
        // Beside what makes the kind, some points of an ordinary site.
        if (kind != SiteKind::Scattered && next() < 0.6)
            scattered(std::min(300 - static_cast<int>(points.size()), next.between(1, 150)));
    }
    // Now and then the points of a kind are not all together in the order of their depths.
    if (next() < 0.5)
        for (size_t k = points.size(); k > 1; --k)
            std::swap(points[k - 1],
                      points[static_cast<size_t>(next.between(0, static_cast<int>(k) - 1))]);
    return site;
}

}  // namespace testsupport
