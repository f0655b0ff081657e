// The helpers that look for point numbers' places ahead on threads of their own: each run every
// one of them and the thread that asks does a share, a helper that throws has failed that run
// alone, and the places looked for ahead are the places one would find alone. Work shared out
// runs each task once, and the rows laid out by many hands are those one hand lays out.
#include "standins/pallodex/number_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "standins/pallodex/edge_rows.h"
#include "standins/pallodex/helper_threads.h"
#include "standins/pallodex/judgement_chart.h"
#include "standins/pallodex/number_search.h"
#include "standins/pallodex/placed_numbers.h"
#include "standins/pallodex/readable_layout.h"
#include "standins/pallodex/stacked_points.h"
#include "standins/pallodex/tests/chart_pictures.h"
#include "tests/support/application.h"
#include "tests/support/draws.h"

namespace pallodex::chart {
namespace {

TEST(HelperThreads, EveryHelperAndTheThreadThatAsksDoAShareOnEveryRun) {
    HelperThreads helpers(3);
    ASSERT_EQ(helpers.size(), 3u);
    for (int run = 0; run < 50; ++run) {
        std::vector<int> did(helpers.size() + 1, 0);
        std::vector<std::thread::id> on(helpers.size() + 1);
        helpers.run([&](size_t i) {
            ++did[i];
            on[i] = std::this_thread::get_id();
        });
        EXPECT_EQ(did, std::vector<int>(helpers.size() + 1, 1));
        EXPECT_EQ(on.back(), std::this_thread::get_id());
        for (size_t i = 0; i < helpers.size(); ++i) {
            EXPECT_NE(on[i], std::this_thread::get_id());
            EXPECT_FALSE(helpers.failed(i));
        }
    }
}

TEST(HelperThreads, AHelperThatThrowsHasFailedThatRunAlone) {
    HelperThreads helpers(2);
    ASSERT_EQ(helpers.size(), 2u);
    std::atomic<int> done{0};
    helpers.run([&](size_t i) {
        if (i == 1) throw std::runtime_error("no room");
        ++done;
    });
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(helpers.failed(0));
    EXPECT_TRUE(helpers.failed(1));
    // The next run it helps again.
    helpers.run([&](size_t) { ++done; });
    EXPECT_EQ(done, 5);
    EXPECT_FALSE(helpers.failed(1));
    // What the asking thread throws reaches it once the helpers are done.
    std::atomic<int> helped{0};
    EXPECT_THROW(helpers.run([&](size_t i) {
        if (i == helpers.size()) throw std::runtime_error("asked");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++helped;
    }),
                 std::runtime_error);
    EXPECT_EQ(helped, 2);
}

TEST(LentHelpers, OneChartAfterAnotherHasTheSameThreadsTwoAtOnceHaveTheirOwn) {
    auto threadsOf = [](const LentHelpers& lent) {
        std::vector<std::thread::id> on(lent->size());
        lent->run([&](size_t i) {
            if (i < on.size()) on[i] = std::this_thread::get_id();
        });
        return on;
    };
    std::vector<std::thread::id> first;
    {
        // (Kept from a chart placed before, they may be more.)
        LentHelpers lent(2);
        ASSERT_GE(lent->size(), 2u);
        first = threadsOf(lent);
        // Another chart placed meanwhile starts its own.
        LentHelpers other(2);
        ASSERT_EQ(other->size(), 2u);
        EXPECT_NE(&*other, &*lent);
        for (const std::thread::id& id : threadsOf(other))
            EXPECT_EQ(std::count(first.begin(), first.end(), id), 0);
    }
    // The next chart has the first one's threads back.
    LentHelpers next(2);
    EXPECT_EQ(threadsOf(next), first);
}

class LookingAhead : public ::testing::TestWithParam<testsupport::SiteKind> {
protected:
    static void SetUpTestSuite() { testsupport::ensureGuiApplication(); }
};

// Crowded sites, whose numbers' places are looked for far out: each number's places, looked
// for ahead with the others, are those found looking for them alone (the same rings, the same
// places, in the same order).
TEST_P(LookingAhead, FindsThePlacesOneFindsAlone) {
    for (unsigned seed = 0; seed < 3; ++seed) {
        const testsupport::Site site = testsupport::siteOf(GetParam(), seed);
        const Drawing drawing = chartOf(site);
        const Chart chart = readChart(drawing.lines);
        if (chart.numbers.size() < 40) continue;
        const double width = 4600, height = drawing.height * 100.0;
        const NumberPlaces alone(chart, width, height), ahead(chart, width, height);
        std::vector<size_t> all(chart.numbers.size());
        for (size_t k = 0; k < all.size(); ++k) all[k] = k;
        ahead.lookAhead(all, Reach::Far, 16);
        for (const PointNumber& n : chart.numbers) {
            const std::vector<Place> a = alone.places(n, Reach::Far, 16, 24),
                                     b = ahead.places(n, Reach::Far, 16, 24);
            ASSERT_EQ(a.size(), b.size()) << "seed " << seed;
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k].ink.left, b[k].ink.left);
                EXPECT_EQ(a[k].ink.top, b[k].ink.top);
                EXPECT_EQ(a[k].faults, b[k].faults);
                EXPECT_EQ(a[k].cost, b[k].cost);
                EXPECT_EQ(a[k].leader.has_value(), b[k].leader.has_value());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crowds, LookingAhead,
                         ::testing::Values(testsupport::SiteKind::Scattered,
                                           testsupport::SiteKind::CrowdedCorner,
                                           testsupport::SiteKind::Mixture));

// A line runs over every marker it comes near but those on its own circle (markers on markers
// once), as looking at each of the chart's markers tells; whether it runs over so many, told at
// once where fewer stand near it, is what counting them tells: on crowded charts, lines from every
// circle in any direction, short and long.
TEST(NumberPlaces, RunningOverAsManyMarkersIsWhatCountingThemTells) {
    testsupport::ensureGuiApplication();
    testsupport::Draws next(31);
    for (const auto kind : {testsupport::SiteKind::StackedOnTop,
                            testsupport::SiteKind::CrowdedCorner, testsupport::SiteKind::Mixture})
        for (unsigned seed = 0; seed < 2; ++seed) {
            const Drawing drawing = chartOf(testsupport::siteOf(kind, seed));
            const Chart chart = readChart(drawing.lines);
            const NumberPlaces places(chart, 4600, drawing.height * 100.0);
            for (const PointNumber& n : chart.numbers) {
                const Point c = places.own(n).centre;
                const double turn = next.in(0, 2 * M_PI), reach = next.in(50, 3000);
                const Segment line{
                    c, {c.x + reach * std::cos(turn), c.y + reach * std::sin(turn)}, 1.5, false};
                const int over = places.overMarkers(n, line);
                // Markers on markers count once, as the first of them.
                const Marker& own = places.own(n);
                std::set<std::tuple<double, double, double, size_t>> seen;
                int near = 0;
                for (const Marker& o : chart.markers)
                    if (seen.insert({o.centre.x, o.centre.y, o.radius, o.corners.size()}).second)
                        near += !(onePlace(o.centre, own.centre) && o.radius == own.radius) &&
                                nearer(o, line, kLeaderClear);
                EXPECT_EQ(over, near);
                for (const int most : {1, over, over + 1, 100}) {
                    if (most < 1) continue;
                    EXPECT_EQ(places.overAsMany(n, line, most), over >= most)
                        << "over " << over << ", asked " << most;
                }
            }
        }
}

// A line runs over a text where it meets the text with the room a line keeps from texts, as
// looking at each text tells: on a chart with the few texts the system draws and on one with
// many (a drawing from elsewhere), for lines across texts, beside them, ending just that room
// from them and just short of it, and anywhere on the chart.
TEST(NumberPlaces, ALineOverATextIsWhatLookingAtEachTextTells) {
    testsupport::ensureGuiApplication();
    testsupport::Draws next(47);
    const Drawing drawing = chartOf(testsupport::siteOf(testsupport::SiteKind::Scattered, 3));
    Chart few = readChart(drawing.lines);
    ASSERT_LT(few.texts.size(), 64u);
    Chart many = few;
    for (int k = 0; k < 200; ++k) {
        const double x = next.in(0, 4400), y = next.in(0, drawing.height * 100.0 - 100);
        many.texts.push_back({x, y, x + next.in(20, 200), y + 70});
    }
    for (const Chart* chart : {&few, &many}) {
        const NumberPlaces places(*chart, 4600, drawing.height * 100.0);
        auto looked = [&](const Segment& line) {
            return std::any_of(chart->texts.begin(), chart->texts.end(),
                               [&](const Box& t) { return meets(line, grown(t, kLeaderClear)); });
        };
        int over = 0, clear = 0;
        for (int k = 0; k < 4000; ++k) {
            const Box& t = chart->texts[static_cast<size_t>(
                next.between(0, static_cast<int>(chart->texts.size()) - 1))];
            Point a{next.in(0, 4600), next.in(0, drawing.height * 100.0)};
            Point b{a.x + next.in(-600, 600), a.y + next.in(-600, 600)};
            switch (k % 4) {
                case 0:  // across the text
                    b = {next.in(t.left, t.right), next.in(t.top, t.bottom)};
                    break;
                case 1:  // ending the room a line keeps from it, or a unit nearer, to its right
                    b = {t.right + kLeaderClear - (k % 8 == 1), next.in(t.top, t.bottom)};
                    a = {b.x + next.in(1, 300), b.y + next.in(-300, 300)};
                    break;
                case 2:  // the same above it
                    b = {next.in(t.left, t.right), t.top - kLeaderClear + (k % 8 == 2)};
                    a = {b.x + next.in(-300, 300), b.y - next.in(1, 300)};
                    break;
                default:
                    break;
            }
            const Segment line{a, b, kLeaderHalfPen, false};
            const bool expected = looked(line);
            EXPECT_EQ(places.overText(line), expected) << chart->texts.size() << " texts, " << a.x
                                                       << "," << a.y << " to " << b.x << "," << b.y;
            (expected ? over : clear) += 1;
        }
        EXPECT_GT(over, 400);
        EXPECT_GT(clear, 400);
    }
}

// Far out, a number's place is looked for once: the inks of a ring that stand on nothing are
// those of the ring that onSomething() lets be, and the place at each, asked again and again,
// what it breaks counted further and less far, is the place looked for anew as far as that
// counts: wherever it breaks no more than so much, it is that place; wherever it breaks more,
// so is it. With room opened above the frame, the places above it are looked for anew.
TEST(NumberPlaces, FarPlacesLookedForOnceAreThoseLookedForAnew) {
    testsupport::ensureGuiApplication();
    for (const auto kind : {testsupport::SiteKind::CrowdedCorner, testsupport::SiteKind::TopRow})
        for (unsigned seed = 1; seed <= 2; ++seed) {
            const Drawing drawing = chartOf(testsupport::siteOf(kind, seed));
            const Chart chart = readChart(drawing.lines);
            NumberPlaces places(chart, 4600, drawing.height * 100.0);
            int compared = 0;
            for (const double room : {0.0, 600.0}) {
                places.openAbove(room);
                for (size_t k = 0; k < chart.numbers.size(); k += 3) {
                    const PointNumber& n = chart.numbers[k];
                    for (size_t r = firstJoinedRing(); r < ringCount(); r += 2) {
                        if (reachOf(r) < Reach::Far) continue;
                        std::vector<Box> expected;
                        for (const Box& ink : places.ringInks(n, r))
                            if (!places.onSomething(n, ink)) expected.push_back(ink);
                        const std::vector<Box> inks = places.inksOnNothing(n, r);
                        ASSERT_EQ(inks.size(), expected.size()) << "room " << room;
                        for (size_t i = 0; i < inks.size(); ++i) {
                            ASSERT_EQ(inks[i].left, expected[i].left);
                            ASSERT_EQ(inks[i].top, expected[i].top);
                            for (int again = 0; again < 2; ++again)
                                for (const int bound : {0, kOverMarker, kOverSolid, kBlocked - 1}) {
                                    const Place once = places.straightTo(n, r, i, inks[i], bound),
                                                anew = places.joinedStraight(n, inks[i], bound);
                                    if (anew.faults > bound) {
                                        EXPECT_GT(once.faults, bound);
                                        continue;
                                    }
                                    ++compared;
                                    EXPECT_EQ(once.faults, anew.faults);
                                    EXPECT_EQ(once.cost, anew.cost);
                                    ASSERT_EQ(once.leader.has_value(), anew.leader.has_value());
                                    if (once.leader) {
                                        EXPECT_EQ(once.leader->a.x, anew.leader->a.x);
                                        EXPECT_EQ(once.leader->b.y, anew.leader->b.y);
                                    }
                                }
                        }
                    }
                }
            }
            EXPECT_GT(compared, 1000);
        }
}

// A number joined straight to its circle is joined by the line straightLine() finds, whatever
// that line runs over; where it finds none, there is no such place.
TEST(NumberPlaces, ANumberJoinedStraightIsJoinedByItsStraightLine) {
    testsupport::ensureGuiApplication();
    int lines = 0, none = 0;
    for (const auto kind : {testsupport::SiteKind::CrowdedCorner, testsupport::SiteKind::Mixture,
                            testsupport::SiteKind::StackedInside})
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const Drawing drawing = chartOf(testsupport::siteOf(kind, seed));
            const Chart chart = readChart(drawing.lines);
            const NumberPlaces places(chart, 4600, drawing.height * 100.0);
            for (size_t k = 0; k < chart.numbers.size(); k += 5) {
                const PointNumber& n = chart.numbers[k];
                for (size_t r = firstJoinedRing(); r < ringCount(); r += 3) {
                    const std::vector<Box> inks = places.ringInks(n, r);
                    for (size_t i = 0; i < inks.size(); i += 4) {
                        const std::optional<Segment> line = places.straightLine(n, inks[i]);
                        for (const int bound : {0, kOverMarker, kBlocked - 1}) {
                            const Place p = places.joinedStraight(n, inks[i], bound);
                            if (!line) {
                                EXPECT_GE(p.faults, kBlocked);
                            }
                            if (!p.leader) continue;
                            ASSERT_TRUE(line);
                            EXPECT_EQ(p.leader->a.x, line->a.x);
                            EXPECT_EQ(p.leader->a.y, line->a.y);
                            EXPECT_EQ(p.leader->b.x, line->b.x);
                            EXPECT_EQ(p.leader->b.y, line->b.y);
                            EXPECT_EQ(p.leader->halfPen, line->halfPen);
                        }
                        ++(line ? lines : none);
                    }
                }
            }
        }
    EXPECT_GT(lines, 1000);
    EXPECT_GT(none, 0);
}

// A number's places, asked for again and again as numbers are placed anew (so many or so many
// more, from near or far out), are those looked for anew; with room opened above the frame, or
// closed again, those of the numbers above it are those the room there gives.
TEST(NumberPlaces, PlacesAskedForAgainAreThoseLookedForAnew) {
    testsupport::ensureGuiApplication();
    const Drawing drawing = chartOf(testsupport::siteOf(testsupport::SiteKind::Mixture, 4));
    const Chart chart = readChart(drawing.lines);
    const double width = 4600, height = drawing.height * 100.0;
    NumberPlaces asked(chart, width, height, 1);
    struct Ask {
        Reach reach;
        size_t enough, most;
    };
    const Ask asks[] = {{Reach::Far, 4, 16},  {Reach::Far, 16, 16}, {Reach::Short, 4, 16},
                        {Reach::Far, 16, 24}, {Reach::Far, 48, 48}, {Reach::Far, 16, 16}};
    size_t above = 0;
    for (const double room : {0.0, 800.0, 0.0}) {
        asked.openAbove(room);
        for (size_t k = 0; k < chart.numbers.size(); k += 3) {
            const PointNumber& n = chart.numbers[k];
            above += asked.side(n) == Side::Above;
            for (const Ask& a : asks) {
                NumberPlaces anew(chart, width, height, 1);
                anew.openAbove(room);
                const std::vector<Place> again = asked.places(n, a.reach, a.enough, a.most),
                                         fresh = anew.places(n, a.reach, a.enough, a.most);
                ASSERT_EQ(again.size(), fresh.size()) << "room " << room << ", number " << k;
                for (size_t i = 0; i < again.size(); ++i) {
                    EXPECT_EQ(again[i].ink.left, fresh[i].ink.left);
                    EXPECT_EQ(again[i].ink.top, fresh[i].ink.top);
                    EXPECT_EQ(again[i].faults, fresh[i].faults);
                }
            }
        }
    }
    EXPECT_GT(above, 0u);
}

// A chart of hundreds of points, placed with helpers, comes out the same every time.
TEST(LookingAhead, AChartComesOutTheSameEveryTime) {
    testsupport::ensureGuiApplication();
    Drawing drawing;
    for (unsigned seed = 0; seed < 500 && drawing.lines.empty(); ++seed) {
        const testsupport::Site site = testsupport::siteOf(testsupport::SiteKind::Scattered, seed);
        if (site.points.size() >= 200) {
            drawing = chartOf(site);
            break;
        }
    }
    ASSERT_FALSE(drawing.lines.empty());
    const Drawing first = asShown(drawing);
    for (int again = 0; again < 3; ++again) EXPECT_EQ(asShown(drawing).lines, first.lines);
}

// Each task shared out runs once, each hand looking with places of its own; a task that shares
// work out again does it on its own thread (the helpers are busy), each of that once too.
TEST(SharingOut, EachTaskRunsOnceAndWorkSharedOutAgainRunsOnItsThread) {
    testsupport::ensureGuiApplication();
    const Drawing drawing = chartOf(testsupport::siteOf(testsupport::SiteKind::Scattered, 1));
    const Chart chart = readChart(drawing.lines);
    const NumberPlaces places(chart, 4600, drawing.height * 100.0);
    std::vector<std::atomic<int>> runs(64), again(16);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::set<const NumberPlaces*> hands;
    std::set<std::thread::id> nested;
    places.shareOut(runs.size(), [&](size_t t, size_t, const NumberPlaces& by) {
        ++runs[t];
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            hands.insert(&by);
        }
        if (t == 0)
            places.shareOut(again.size(), [&](size_t u, size_t, const NumberPlaces&) {
                ++again[u];
                nested.insert(std::this_thread::get_id());
            });
    });
    for (const auto& r : runs) EXPECT_EQ(r, 1);
    for (const auto& r : again) EXPECT_EQ(r, 1);
    EXPECT_EQ(nested.size(), 1u);
    // Every thread that took a task looked with places of its own.
    EXPECT_EQ(hands.size(), threads.size());
    EXPECT_LE(threads.size(), places.hands());
}

// Rows beside a place look at the counts of rows from where those that took fewer of its
// numbers stood: they find the places they find looking at every count (the counts passed over
// take no more numbers than they took fewer), at two places inside.
// Two layouts of the same numbers stand alike: each number's ink and, where its line bends, the
// bend.
void expectSamePlaces(const std::vector<Place>& one, const std::vector<Place>& other,
                      const std::string& what) {
    ASSERT_EQ(one.size(), other.size()) << what;
    for (size_t k = 0; k < one.size(); ++k) {
        const Place &a = one[k], &b = other[k];
        EXPECT_EQ(a.ink.left, b.ink.left) << what << " number " << k;
        EXPECT_EQ(a.ink.top, b.ink.top) << what << " number " << k;
        ASSERT_EQ(a.bend.has_value(), b.bend.has_value()) << what << " number " << k;
        if (a.bend) {
            EXPECT_EQ(a.bend->a.x, b.bend->a.x) << what << " number " << k;
            EXPECT_EQ(a.bend->a.y, b.bend->a.y) << what << " number " << k;
        }
    }
}

// The rows beside a crowd (the numbers of the points near a number left without a place), laid
// out on all the machine's cores, are those one hand lays out, whether they take the crowd or
// not: among the other numbers placed one by one, and on a chart of nothing else.
TEST(RowsBeside, ACrowdStandsWhereOneHandPutsIt) {
    testsupport::ensureGuiApplication();
    int taken = 0, refused = 0;
    for (const auto kind : {testsupport::SiteKind::CrowdedCorner, testsupport::SiteKind::Mixture})
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const Drawing drawing = chartOf(testsupport::siteOf(kind, seed));
            const Chart chart = readChart(drawing.lines);
            const NumberPlaces alone(chart, 4600, drawing.height * 100.0, 1);
            // The crowd: the numbers inside the frame whose points stand within 250 of the one
            // nearest the frame's bottom left corner; the others placed first.
            std::vector<size_t> inside;
            for (size_t k = 0; k < chart.numbers.size(); ++k)
                if (alone.side(chart.numbers[k]) == Side::Inside) inside.push_back(k);
            if (inside.empty()) continue;
            const Point corner{alone.frame().left, alone.frame().bottom};
            auto centre = [&](size_t k) { return alone.own(chart.numbers[k]).centre; };
            const size_t first =
                *std::min_element(inside.begin(), inside.end(), [&](size_t a, size_t b) {
                    return distance(centre(a), corner) < distance(centre(b), corner);
                });
            std::vector<size_t> crowd, others;
            for (const size_t k : inside)
                (distance(centre(k), centre(first)) < 250 ? crowd : others).push_back(k);
            PlacedNumbers placing(alone.drawing());
            const std::vector<Place> around = placeOneByOne(alone, placing, others);
            for (const bool amongOthers : {true, false}) {
                auto rows = [&](size_t hands) {
                    const NumberPlaces places(chart, 4600, drawing.height * 100.0, hands);
                    PlacedNumbers placed(places.drawing());
                    if (amongOthers)
                        for (const Place& p : around) placed.add(p);
                    return rowsBeside(places, placed, crowd, true);
                };
                const auto one = rows(1), all = rows(0);
                ASSERT_EQ(one.has_value(), all.has_value()) << "seed " << seed;
                ++(one ? taken : refused);
                if (one) expectSamePlaces(*one, *all, "seed " + std::to_string(seed));
            }
        }
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0);
}

TEST(RowsBeside, CountsOfRowsPassedOverTakeNoneOfMoreNumbers) {
    testsupport::ensureGuiApplication();
    for (const auto& [n, acc] : {std::pair(3.0, 80.0), std::pair(22.0, 450.0)}) {
        testsupport::Site site;
        for (int k = 0; k < 240; ++k)
            site.points.push_back(testsupport::SitePoint{n, acc, acc, 1 + k % 4, false});
        const Drawing drawing = chartOf(site);
        const Chart chart = readChart(drawing.lines);
        const NumberPlaces places(chart, 4600, drawing.height * 100.0);
        const PlacedNumbers placed(places.drawing());
        int from = 0;
        size_t taken = 0;
        for (const size_t count : {40, 80, 120, 160, 200, 240}) {
            const std::vector<size_t> first = [&] {
                std::vector<size_t> all(count);
                std::iota(all.begin(), all.end(), size_t{0});
                return all;
            }();
            int after = from;
            const auto passing = rowsBeside(places, placed, first, false, nullptr, &after);
            const auto looking = rowsBeside(places, placed, first, false);
            ASSERT_EQ(passing.has_value(), looking.has_value()) << count << " numbers";
            if (!looking) continue;
            ++taken;
            EXPECT_GE(after, from);
            for (size_t k = 0; k < count; ++k) {
                EXPECT_EQ((*passing)[k].ink.left, (*looking)[k].ink.left) << count << ", " << k;
                EXPECT_EQ((*passing)[k].ink.top, (*looking)[k].ink.top) << count << ", " << k;
            }
            from = after;
        }
        EXPECT_GE(taken, 3u) << "N " << n;
    }
}

// Rows beyond an edge look at the counts of rows from where those that took fewer of the
// numbers stood: they find the places they find looking at every count, beyond the right edge
// and the top edge.
TEST(RowsBeyondAnEdge, CountsOfRowsPassedOverTakeNoneOfMoreNumbers) {
    testsupport::ensureGuiApplication();
    testsupport::Draws next(31);
    for (const Side side : {Side::Right, Side::Above}) {
        testsupport::Site site;
        for (int k = 0; k < 200; ++k) {
            const double n = side == Side::Right ? next.in(0.5, 29.5) : next.in(30.5, 45),
                         acc = side == Side::Right ? next.in(610, 810) : next.in(100, 550);
            site.points.push_back(testsupport::SitePoint{n, acc, acc, 1 + k % 4, false});
        }
        const Drawing drawing = chartOf(site);
        const Chart chart = readChart(drawing.lines);
        NumberPlaces places(chart, 4600, drawing.height * 100.0);
        const PlacedNumbers placed(places.drawing());
        int from = 0;
        size_t taken = 0;
        for (const size_t count : {60, 61, 100, 101, 140, 141, 170, 171, 200}) {
            std::vector<size_t> first(count);
            std::iota(first.begin(), first.end(), size_t{0});
            int after = from;
            const auto passing = edgePlaces(places, placed, first, side, 3000, &after);
            const double openedPassing = places.openedAbove();
            const auto looking = edgePlaces(places, placed, first, side, 3000);
            ASSERT_EQ(passing.has_value(), looking.has_value()) << count << " numbers";
            if (!looking) continue;
            ++taken;
            EXPECT_GE(after, from);
            EXPECT_EQ(openedPassing, places.openedAbove()) << count << " numbers";
            for (size_t k = 0; k < count; ++k) {
                EXPECT_EQ((*passing)[k].ink.left, (*looking)[k].ink.left) << count << ", " << k;
                EXPECT_EQ((*passing)[k].ink.top, (*looking)[k].ink.top) << count << ", " << k;
            }
            from = after;
        }
        EXPECT_GE(taken, 3u) << (side == Side::Right ? "right" : "above");
    }
}

// The rows of a hundred numbers and more, laid out at several rises and several counts of rows
// at once, are those laid out one after another, and so are the places of the numbers they
// leave, looked for far out on all cores: a place of 300 points (more than its rows take: as
// many of the first as they take, halving their count several halvings at once, as many of
// the others as rows on its other side take, the rest each as near as room is left), 150
// points beyond the right edge, 150 gathered on a fifth of the top edge.
TEST(SharingOut, ManyNumbersStandWhereOneHandPutsThem) {
    testsupport::ensureGuiApplication();
    testsupport::Draws next(29);
    auto siteOf = [&](int count, auto point) {
        testsupport::Site site;
        for (int k = 0; k < count; ++k) site.points.push_back(point(k));
        return site;
    };
    auto at = [](double n, double acc, int k) {
        return testsupport::SitePoint{n, acc, acc, 1 + k % 4, false};
    };
    const testsupport::Site sites[] = {
        siteOf(300, [&](int k) { return at(3, 80, k); }),
        siteOf(150, [&](int k) { return at(next.in(0.5, 29.5), next.in(610, 810), k); }),
        siteOf(150, [&](int k) { return at(next.in(30.5, 45), next.in(200, 350), k); })};
    for (size_t s = 0; s < std::size(sites); ++s) {
        const Drawing drawing = chartOf(sites[s]);
        const Chart chart = readChart(drawing.lines);
        auto laidOut = [&](size_t hands) {
            NumberPlaces places(chart, 4600, drawing.height * 100.0, hands);
            PlacedNumbers placed(places.drawing());
            std::vector<size_t> all(chart.numbers.size());
            std::iota(all.begin(), all.end(), size_t{0});
            if (s == 0) return std::optional(placeTogether(places, placed, all));
            return edgePlaces(places, placed, all, s == 1 ? Side::Right : Side::Above, 3000);
        };
        const auto alone = laidOut(1), shared = laidOut(0);
        ASSERT_EQ(alone.has_value(), shared.has_value()) << "site " << s;
        if (alone) expectSamePlaces(*alone, *shared, "site " + std::to_string(s));
    }
}

}  // namespace
}  // namespace pallodex::chart
