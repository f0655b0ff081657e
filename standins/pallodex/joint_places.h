#pragma once
// Numbers placed together: each at one of its places, no two in each other's way, found by a
// search in order that gives up after so many steps.
#include <optional>
#include <vector>

#include "standins/pallodex/number_places.h"

namespace pallodex::chart {

// The place of each number, by its index among `of[number]` (each number's places, best
// first), none two in each other's way (their lines may cross where `linesCross`): the number
// with the fewest places left goes first, each at its best place first, and a number that finds
// none sends the one before it to its next; where that runs out of `steps` steps, the numbers in
// one another's way move, one at a time, until none is. None where that finds nothing. `area`
// holds every place.
std::optional<std::vector<size_t>> placeTogether(const std::vector<std::vector<Place>>& of,
                                                 const Box& area, bool linesCross, long steps);

// The same for every number of a part at once; where no way is found, the places that leave
// the fewest in one another's way, less those still in another's (none for those).
std::vector<std::optional<size_t>> placeAllTogether(const std::vector<std::vector<Place>>& of,
                                                    const Box& area);

}  // namespace pallodex::chart
