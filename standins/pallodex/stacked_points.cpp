#include "standins/pallodex/stacked_points.h"

#include <algorithm>

#include "standins/pallodex/edge_rows.h"
#include "standins/pallodex/number_search.h"

namespace pallodex::chart {

namespace {

constexpr size_t kFewestTogether = 3;
constexpr size_t kMany = 100;

}  // namespace

std::vector<std::vector<size_t>> atOnePlace(const Chart& chart,
                                            const std::vector<size_t>& members) {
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
    // Two points at one place find places beside each other as any two neighbours do.
    std::erase_if(places, [](const auto& p) { return p.size() < kFewestTogether; });
    return places;
}

std::vector<Place> placeTogether(const NumberPlaces& places, PlacedNumbers& placed,
                                 const std::vector<size_t>& stack) {
    std::vector<Place> at;
    bool laidOut = false;
    if (auto rows = rowsBeside(places, placed, stack, false, &laidOut)) {
        at = std::move(*rows);
        for (const Place& p : at) placed.add(p);
        return at;
    }
    // Rows beside the place take not all of a hundred numbers or more, or have no room for them
    // all: as many of the first as rows take stand in them, and of the others as many as rows on
    // the other side of the place take. (For fewer numbers, rows that what stands round the
    // place turned away are not looked for again: that takes long and seldom finds any.) The
    // others each as near as room is left anywhere; once one finds no room at all, the numbers
    // before it ring the place and the others stay where the chart puts them.
    if (!laidOut || stack.size() >= kMany) {
        at = mostInRows(
            stack,
            [](const std::vector<size_t>& first, const NumberPlaces& by, const PlacedNumbers& mine,
               int& from) { return rowsBeside(by, mine, first, false, nullptr, &from); },
            places, placed, true);
        for (const Place& p : at) placed.add(p);
        if (!at.empty() && at.size() < stack.size()) {
            const Place first = at.front();
            const std::vector<size_t> others(stack.begin() + static_cast<std::ptrdiff_t>(at.size()),
                                             stack.end());
            auto all = rowsOpposite(places, placed, others, first);
            const std::vector<Place> more =
                all ? std::move(*all)
                    : mostInRows(
                          others,
                          [&](const std::vector<size_t>& numbers, const NumberPlaces& by,
                              const PlacedNumbers& mine,
                              int& from) { return rowsOpposite(by, mine, numbers, first, &from); },
                          places, placed, true);
            for (const Place& p : more) placed.add(p);
            at.insert(at.end(), more.begin(), more.end());
        }
    }
    const std::vector<size_t> rest(stack.begin() + static_cast<std::ptrdiff_t>(at.size()),
                                   stack.end());
    const std::vector<Place> each = eachFurthest(places, placed, rest, true);
    at.insert(at.end(), each.begin(), each.end());
    return at;
}

}  // namespace pallodex::chart
