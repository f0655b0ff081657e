#pragma once
// Where the point numbers of one part of the chart go, each its own place clear of every other:
// one by one at the chart's own place or the nearest free place beside its circle or at the
// end of a short line, the numbers with the fewest places first; a number that finds none there
// looks further out, where its line may cross a marker, a solid line or another line rather
// than leave it without a place. No place where it would stand on anything is ever taken.
#include <functional>
#include <optional>
#include <vector>

#include "standins/pallodex/number_places.h"
#include "standins/pallodex/placed_numbers.h"

namespace pallodex::chart {

// The free places of the numbers `members` (indexes into the chart's numbers), in that order,
// each clear of the numbers `placed` and of one another, among the places of each up to
// `reach`; none where some find none.
std::optional<std::vector<Place>> freePlaces(const NumberPlaces& places,
                                             const PlacedNumbers& placed,
                                             const std::vector<size_t>& members, Reach reach);

// The places of the numbers `members` (indexes into the chart's numbers), in that order, each
// clear of the numbers `placed` already and of one another; they are added to `placed`.
std::vector<Place> placeOneByOne(const NumberPlaces& places, PlacedNumbers& placed,
                                 const std::vector<size_t>& members);

// The place of a number clear of those `placed` that breaks the rules least: the nearest free
// one, else the one whose line crosses the least, however far out; none where every place
// stands on something. `copies`: where given, a copy of `placed` for each of the places' hands,
// with which the places far out are looked at on all of them at once.
std::optional<Place> furthest(const NumberPlaces& places, const PlacedNumbers& placed,
                              const PointNumber& n,
                              const std::vector<PlacedNumbers>* copies = nullptr);

// The numbers `members` in their order, each at the place `furthest` finds it clear of those
// placed before it, or where the chart puts it where it finds none; they are added to `placed`.
// `oneRoomlessEndsAll`: once one finds none, those after it stay where the chart puts them too
// (numbers at one place: the numbers before it ring the place).
std::vector<Place> eachFurthest(const NumberPlaces& places, PlacedNumbers& placed,
                                const std::vector<size_t>& members, bool oneRoomlessEndsAll);

// Of numbers that rows do not take all: the places of as many of the first of `members` as
// `rows(first, by, placed)` takes (optional places, in the order of `first`), found by halving
// their count to within one in kWithinFew of them (where the last number or so would take long
// to tell); none taken where rows take not even the first. `rows` looks with the places `by`
// and the numbers `placed` it is given: `places` and `placed`, or where `shared`, those of one
// of the hands of `places` and a copy of `placed` of its own. Shared, the counts the next few
// halvings may look at are looked at all at once, each on a hand of its own, and then taken as
// one halving after another takes them. Each count after one rows take is more: `rows` is
// given where the rows that took the last one taken stand among those it looks at (`from`, as
// rowsBeside() has it), and sets it to where those that take these stand.
inline constexpr size_t kWithinFew = 32;
using RowsOfFirst = std::function<std::optional<std::vector<Place>>(
    const std::vector<size_t>& first, const NumberPlaces& by, const PlacedNumbers& placed,
    int& from)>;
std::vector<Place> mostInRows(const std::vector<size_t>& members, const RowsOfFirst& rows,
                              const NumberPlaces& places, const PlacedNumbers& placed, bool shared);

}  // namespace pallodex::chart
