#include "standins/pallodex/stacked_points.h"

#include <algorithm>

#include "standins/pallodex/number_search.h"

namespace pallodex::chart {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The direction of a place from a point, clockwise on the page from pointing right.
double directionOf(Point from, Point to) {
    const double a = std::atan2(to.y - from.y, to.x - from.x);
    return a < 0 ? a + 2 * kPi : a;
}

}  // namespace

std::vector<std::vector<size_t>> atOnePlace(const Chart& chart, const std::vector<size_t>& members) {
    auto centre = [&](size_t k) { return chart.markers[chart.numbers[k].marker].centre; };
    // Each joins the first place it stands at.
    std::vector<std::vector<size_t>> places;
    for (const size_t k : members) {
        const auto place = std::find_if(places.begin(), places.end(), [&](const auto& p) {
            return onePlace(centre(p.front()), centre(k));
        });
        if (place == places.end()) {
            places.push_back({k});
        } else {
            place->push_back(k);
        }
    }
    std::erase_if(places, [](const auto& p) { return p.size() < 2; });
    return places;
}

std::vector<Place> placeRound(const NumberPlaces& places, PlacedNumbers& placed,
                              const std::vector<size_t>& stack) {
    const auto& numbers = places.chart().numbers;
    const Point centre = places.own(numbers[stack.front()]).centre;
    // By ring: where its last number went (a direction), and whether it has room for more.
    std::vector<std::optional<double>> last(ringCount());
    std::vector<bool> full(ringCount(), false);
    std::vector<Place> out;
    for (const size_t k : stack) {
        const PointNumber& n = numbers[k];
        std::optional<Place> found;
        // Beside the place, a number would stand in the way of the lines of the others: only
        // the numbers of two points stand there.
        for (size_t r = stack.size() > 2 ? firstJoinedRing() : 0; r < ringCount() && !found; ++r) {
            if (full[r]) continue;
            const std::vector<Box> inks = places.ringInks(n, r, true);
            // On round from just after the ring's last number.
            size_t first = 0;
            if (last[r]) {
                double least = kInfinity;
                for (size_t i = 0; i < inks.size(); ++i) {
                    double turn = directionOf(centre, inks[i].centre()) - *last[r];
                    if (turn <= 0) turn += 2 * kPi;
                    if (turn < least) {
                        least = turn;
                        first = i;
                    }
                }
            }
            for (size_t step = 0; step < inks.size() && !found; ++step) {
                const Box& ink = inks[(first + step) % inks.size()];
                if (places.onSomething(n, ink) ||
                    !placed.clear(Place{ink, std::nullopt, std::nullopt, 0, 0, false, centre}, true))
                    continue;
                const Place p = places.placeOnRing(n, r, ink, kBlocked - 1);
                if (p.faults < kBlocked && placed.clear(p)) {
                    found = p;
                    last[r] = directionOf(centre, ink.centre());
                }
            }
            if (!found) full[r] = true;
        }
        // Beyond every ring the chart has room for, as far out as a place is left.
        if (!found) found = furthest(places, placed, n);
        if (!found) found = Place{n.ink, std::nullopt, std::nullopt, kInfinity, kBlocked, true, centre};
        placed.add(*found);
        out.push_back(*found);
    }
    return out;
}

}  // namespace pallodex::chart
