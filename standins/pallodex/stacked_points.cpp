#include "standins/pallodex/stacked_points.h"

#include <algorithm>

#include "standins/pallodex/edge_rows.h"
#include "standins/pallodex/number_search.h"

namespace pallodex::chart {

namespace {

constexpr size_t kFewestTogether = 3;
// Where rows take only some of a place's numbers, as many as they take are found to within one
// in kWithinFew of the numbers.
constexpr size_t kWithinFew = 32;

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
    if (auto rows = rowsBeside(places, placed, stack, false)) {
        at = std::move(*rows);
        for (const Place& p : at) placed.add(p);
        return at;
    }
    // No rows beside the place take them all: as many of the first as rows take, to within a
    // few, stand in them; the others each as near as room is left anywhere. Once one finds no
    // room at all, the numbers before it ring the place: the others stay where the chart puts
    // them.
    size_t taken = 0, untaken = stack.size();
    while (untaken - taken > std::max<size_t>(1, stack.size() / kWithinFew)) {
        const size_t count = (taken + untaken) / 2;
        const std::vector<size_t> first(stack.begin(),
                                        stack.begin() + static_cast<std::ptrdiff_t>(count));
        if (auto rows = rowsBeside(places, placed, first, false)) {
            at = std::move(*rows);
            taken = count;
        } else {
            untaken = count;
        }
    }
    for (const Place& p : at) placed.add(p);
    const std::vector<size_t> rest(stack.begin() + static_cast<std::ptrdiff_t>(taken), stack.end());
    const std::vector<Place> each = eachFurthest(places, placed, rest, true);
    at.insert(at.end(), each.begin(), each.end());
    return at;
}

}  // namespace pallodex::chart
