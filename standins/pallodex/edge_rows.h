#pragma once
// The numbers of the points drawn on or beyond the frame's top edge (N above 30) or its right
// edge (above 600 gal): beside their circles where every one finds a free place there in the
// order of their points along the edge; else in rows beyond the edge (above the frame, in the
// lines the drawing opens above it; right of it, columns), as many as they need, in the order of
// their points along it, each joined to its circle by its own line, the lines in the same order
// so that none crosses another and none runs over a number.
#include <optional>
#include <vector>

#include "standins/pallodex/number_places.h"
#include "standins/pallodex/placed_numbers.h"

namespace pallodex::chart {

// Where things of `sizes` along a row stand, in their order, each `gap` from the next and all
// within `from`..`to`, as near as they can to the centres they would have (`wanted`): the
// least sum of squares, by pooling neighbours that would come too close. None where they do not
// fit.
std::optional<std::vector<double>> spread(const std::vector<double>& wanted,
                                          const std::vector<double>& sizes, double gap, double from,
                                          double to);

// The places of the numbers `members` of the points on or beyond the `side` edge, clear of the
// numbers `placed`: beside their circles in order, else in rows (closer packed where no rows
// take them otherwise: each line meeting its number at its end). Rows above the frame stand in
// room the drawing opens above its top, which `places` is set to (openAbove), at most
// `mostAbove` units. None where they find no such places. The counts of rows are looked at in
// turn, first with the numbers as they are, then closer packed: where `from` is given, as many
// of them as it tells are passed over (where rows do not take some of the numbers, they take
// no more; nor, where more than one plain row took fewer, do the places beside their circles or
// one straight row), and it is set to tell those before the one that takes them.
std::optional<std::vector<Place>> edgePlaces(NumberPlaces& places, const PlacedNumbers& placed,
                                             const std::vector<size_t>& members, Side side,
                                             double mostAbove, int* from = nullptr);

// The places of the numbers `members` of points at one place inside the frame (or of a `crowd`
// of points near one another, whose lines may cross) in rows beside them (right of them, left,
// below or above, the fewest rows first), clear of the numbers `placed`, each line bending as
// the rows beyond an edge have it. None where no rows take them; then `laidOut`, where given,
// tells whether some rows were laid out among what stands there (else the rows have no room
// for so many numbers at all). The counts of rows are looked at in turn, first with the lines
// bending just past the place, then further out: where `from` is given, as many of them as it
// tells are passed over (where rows do not take some of the numbers, they take no more), and
// it is set to tell those before the one that takes them.
std::optional<std::vector<Place>> rowsBeside(const NumberPlaces& places,
                                             const PlacedNumbers& placed,
                                             const std::vector<size_t>& members, bool crowd,
                                             bool* laidOut = nullptr, int* from = nullptr);

// The places of the numbers `members` of points at one place, the first of whose numbers stand
// in rows beside it already (`first`, one of them), in rows on the side of the place opposite
// theirs, as rowsBeside() lays them out (`from` as it has it). None where no rows take them
// there.
std::optional<std::vector<Place>> rowsOpposite(const NumberPlaces& places,
                                               const PlacedNumbers& placed,
                                               const std::vector<size_t>& members,
                                               const Place& first, int* from = nullptr);

}  // namespace pallodex::chart
