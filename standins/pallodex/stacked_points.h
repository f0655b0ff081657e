#pragma once
// Points at one place of the chart (one N value and one acceleration: markers on markers): their
// numbers stand together beside that place, in rows, in the order of their points, each joined
// to the place by its own line (edge_rows.h: rowsBeside).
#include <vector>

#include "standins/pallodex/number_places.h"
#include "standins/pallodex/placed_numbers.h"

namespace pallodex::chart {

// The numbers of `members` whose circles stand at one place with another's, by place: each
// group in the members' order.
std::vector<std::vector<size_t>> atOnePlace(const Chart& chart, const std::vector<size_t>& members);

// The places of the numbers `stack` of points at one place, clear of the numbers `placed` and
// of one another; they are added to `placed`.
std::vector<Place> placeTogether(const NumberPlaces& places, PlacedNumbers& placed,
                                 const std::vector<size_t>& stack);

}  // namespace pallodex::chart
