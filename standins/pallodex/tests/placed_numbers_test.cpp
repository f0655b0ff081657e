// The numbers placed so far as the next is weighed among them: lines of the numbers of one place
// meet there and only their inks and lines over inks stand in one another's way; lines of other
// places keep apart, whichever was placed first; a number removed stands in no one's way; what
// stands in a place's way is what looking at every number placed tells, also after all were
// removed at once and others placed; two lines come near each other as their distance tells.
#include "standins/pallodex/placed_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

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

// Numbers anywhere on (and a little off) a 4600-unit drawing, most joined by a line to one of a
// few circles, some with the line bending on its way.
std::vector<Place> somePlaces(std::mt19937& random, size_t count) {
    std::uniform_real_distribution<double> anywhere(-300, 4900), width(30, 130);
    const Point circles[] = {{800, 900}, {2300, 2300}, {2310, 2300}, {4000, 600}};
    std::vector<Place> places;
    for (size_t k = 0; k < count; ++k) {
        const Point to{std::round(anywhere(random)), std::round(anywhere(random))};
        Place p = joinedAt(circles[random() % std::size(circles)], to);
        p.ink.right = p.ink.left + std::round(width(random));
        switch (random() % 4) {
            case 0:
                p.leader.reset();
                break;
            case 1: {
                const Point bend{p.leader->a.x, to.y + 150};
                p.bend = Segment{bend, to, kLeaderHalfPen, false};
                p.leader->b = bend;
                break;
            }
            default:
                break;
        }
        places.push_back(p);
    }
    return places;
}

// Those of the numbers placed in the way of `p`, in the order they were placed: as `placed`
// finds them, or as looking at every one of them (`all`) tells.
std::vector<size_t> inWayOf(const PlacedNumbers& placed, const Place& p, bool linesCross) {
    std::vector<size_t> found;
    placed.inWay(p, linesCross, [&](size_t k) {
        found.push_back(k);
        return true;
    });
    std::sort(found.begin(), found.end());
    return found;
}
std::vector<size_t> inWayOfAny(const std::vector<Place>& all, const Place& p, bool linesCross) {
    std::vector<size_t> found;
    for (size_t k = 0; k < all.size(); ++k)
        if (clash(p, all[k], linesCross)) found.push_back(k);
    return found;
}

TEST(PlacedNumbers, WhatStandsInAPlacesWayIsWhatLookingAtEveryNumberTells) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        const std::vector<Place> before = somePlaces(random, 1 + random() % 60),
                                 now = somePlaces(random, 1 + random() % 60),
                                 weighed = somePlaces(random, 40);
        // One filed anew, one that had others placed before they were all removed.
        PlacedNumbers fresh({0, 0, 4600, 4600}), again({0, 0, 4600, 4600});
        for (const Place& p : before) again.add(p);
        again.removeAll();
        for (const Place& p : now) {
            fresh.add(p);
            again.add(p);
        }
        for (const Place& p : weighed)
            for (const bool linesCross : {false, true}) {
                const std::vector<size_t> every = inWayOfAny(now, p, linesCross);
                ASSERT_EQ(inWayOf(fresh, p, linesCross), every) << "seed " << seed;
                ASSERT_EQ(inWayOf(again, p, linesCross), every) << "seed " << seed;
                ASSERT_EQ(again.clear(p, linesCross), every.empty()) << "seed " << seed;
            }
    }
}

// Two lines come nearer than a gap as their distance tells, whichever way they lie: crossing,
// side by side (as the lines of a row beyond an edge fan out), end to end, one a point.
TEST(PlacedNumbers, TwoLinesComeNearerThanAGapAsTheirDistanceTells) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anywhere(0, 400), turn(-0.05, 0.05);
    auto rounded = [](double v) { return std::round(v * 4) / 4; };
    for (int k = 0; k < 20000; ++k) {
        const Point a{rounded(anywhere(random)), rounded(anywhere(random))};
        Segment s{a, {rounded(anywhere(random)), rounded(anywhere(random))}, 1.5, false};
        Segment t{{rounded(anywhere(random)), rounded(anywhere(random))},
                  {rounded(anywhere(random)), rounded(anywhere(random))},
                  1.5,
                  false};
        switch (k % 4) {
            case 0:  // side by side, a few units apart, a little turned
                t = {{s.a.x + rounded(anywhere(random) / 40), s.a.y},
                     {s.b.x + rounded((s.b.y - s.a.y) * turn(random)), s.b.y},
                     1.5,
                     false};
                break;
            case 1:  // one a point
                t.b = t.a;
                break;
            default:
                break;
        }
        const double apart = distance(s, t);
        for (const double gap : {apart, std::nextafter(apart, kInfinity),
                                 std::nextafter(apart, 0.0), apart + 3, apart - 3, 6.0}) {
            ASSERT_EQ(nearer(s, t, gap), apart < gap) << k << " gap " << gap;
            ASSERT_EQ(nearer(t, s, gap), apart < gap) << k << " gap " << gap;
        }
    }
}

}  // namespace
}  // namespace pallodex::chart
