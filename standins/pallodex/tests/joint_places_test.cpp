// Numbers placed together, each at one of its places: the search finds a way wherever there is
// one, and no two of the places it finds stand in each other's way; where there is none, the
// places it keeps of every number of a part stand clear of one another.
#include "standins/pallodex/joint_places.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "standins/pallodex/placed_numbers.h"

namespace pallodex::chart {
namespace {

// A few numbers, each with a few places crowded together in a small part of the drawing, some
// of them joined to their circles by lines: many of them stand in one another's way.
std::vector<std::vector<Place>> crowdedPlaces(unsigned seed) {
    std::mt19937 draw(seed);
    auto within = [&](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(draw);
    };
    std::vector<std::vector<Place>> of(2 + draw() % 5);
    for (auto& places : of) {
        const Point circle{within(1000, 1500), within(1000, 1300)};
        places.resize(1 + draw() % 4);
        for (Place& p : places) {
            const Point at{circle.x + within(-200, 200), circle.y + within(-150, 150)};
            p.circle = circle;
            p.ink = {at.x, at.y - 70, at.x + within(40, 120), at.y};
            if (draw() % 2 == 0) p.leader = Segment{circle, at, kLeaderHalfPen, false};
        }
    }
    return of;
}

// Whether the places `at` (one of each number's) stand clear of one another.
bool apartAll(const std::vector<std::vector<Place>>& of, const std::vector<size_t>& at) {
    for (size_t a = 0; a < at.size(); ++a)
        for (size_t b = a + 1; b < at.size(); ++b)
            if (clash(of[a][at[a]], of[b][at[b]])) return false;
    return true;
}

// Whether some choice of one place each stands clear, every choice looked at.
bool someWayApart(const std::vector<std::vector<Place>>& of) {
    std::vector<size_t> at(of.size(), 0);
    for (;;) {
        if (apartAll(of, at)) return true;
        size_t k = 0;
        while (k < at.size() && ++at[k] == of[k].size()) at[k++] = 0;
        if (k == at.size()) return false;
    }
}

TEST(JointPlaces, AWayIsFoundWhereverThereIsOneAndItsPlacesStandApart) {
    const Box area{0, 0, 3000, 3000};
    int ways = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        const auto of = crowdedPlaces(seed);
        const bool some = someWayApart(of);
        ways += some;
        const auto found = placeTogether(of, area, false, 100000);
        ASSERT_EQ(found.has_value(), some);
        if (found) {
            EXPECT_TRUE(apartAll(of, *found));
        }
        // Every number of a part at once: where there is a way, all of them; else those kept,
        // clear of one another.
        const auto all = placeAllTogether(of, area);
        ASSERT_EQ(all.size(), of.size());
        std::vector<size_t> kept;
        std::vector<std::vector<Place>> keptOf;
        for (size_t k = 0; k < of.size(); ++k) {
            if (some) {
                EXPECT_TRUE(all[k].has_value());
            }
            if (!all[k]) continue;
            keptOf.push_back({of[k][*all[k]]});
            kept.push_back(0);
        }
        EXPECT_TRUE(apartAll(keptOf, kept));
    }
    // Both kinds of part were met.
    EXPECT_GT(ways, 40);
    EXPECT_LT(ways, 360);
}

TEST(JointPlaces, NoNumbersTakeNoPlaces) {
    // A part none of whose numbers has a place left: there is nothing to search.
    const Box area{0, 0, 3000, 3000};
    const auto found = placeTogether({}, area, false, 100);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->empty());
    EXPECT_TRUE(placeAllTogether({}, area).empty());
}

}  // namespace
}  // namespace pallodex::chart
