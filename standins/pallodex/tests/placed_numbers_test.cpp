// The numbers placed so far as the next is weighed among them: lines of the numbers of one place
// meet there and only their inks and lines over inks stand in one another's way; lines of other
// places keep apart, whichever was placed first; a number removed stands in no one's way.
#include "standins/pallodex/placed_numbers.h"

#include <gtest/gtest.h>

namespace pallodex::chart {
namespace {

// A number 60 units wide whose line runs from its circle at `from` straight to `to`, where
// the number begins.
Place joinedAt(Point from, Point to) {
    Place p;
    p.circle = from;
    p.leader = Segment{from, to, kLeaderHalfPen, false};
    p.ink = {to.x, to.y - 40, to.x + 60, to.y};
    return p;
}

TEST(PlacedNumbers, LinesOfOnePlaceMeetThereOnlyOthersKeepApart) {
    const Point place{1000, 1000}, other{1400, 1300};
    // A line from the place out to the right; another from it rising to a number above the
    // first's: they meet at the place and neither runs over a number.
    const Place first = joinedAt(place, {1800, 1000}), beside = joinedAt(place, {1800, 900});
    // A line from another place up across both, to a number clear of theirs.
    const Place fromOther = joinedAt(other, {1400, 700});
    struct Case {
        const char* name;
        std::vector<Place> before;
        Place weighed;
        bool clear;
    };
    const Case cases[] = {
        {"one place", {first}, beside, true},
        {"another place after one", {first}, fromOther, false},
        {"one place after another", {fromOther, first}, beside, false},
        {"its number on a line of its place", {first}, joinedAt(place, {1500, 1020}), false},
    };
    for (const Case& c : cases) {
        PlacedNumbers placed({0, 0, 4600, 4600});
        for (const Place& p : c.before) placed.add(p);
        EXPECT_EQ(placed.clear(c.weighed), c.clear) << c.name;
    }
}

// What stood in the way of the last place weighed stands in the way of the next only while it
// is placed, and never where it is the number weighed.
TEST(PlacedNumbers, WhatStoodInTheWayLastIsInTheWayOnlyWhilePlaced) {
    const Place first = joinedAt({1000, 1000}, {1800, 1000});
    const Place onIt = joinedAt({1000, 1300}, {1500, 1020});
    PlacedNumbers placed({0, 0, 4600, 4600});
    const size_t k = placed.add(first);
    EXPECT_FALSE(placed.clear(onIt));
    EXPECT_TRUE(placed.clear(onIt, false, k));
    placed.remove(k);
    EXPECT_TRUE(placed.clear(onIt));
    placed.restore(k);
    EXPECT_FALSE(placed.clear(onIt));
}

}  // namespace
}  // namespace pallodex::chart
