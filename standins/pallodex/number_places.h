#pragma once
// The places of a judgement chart's point number among what the chart draws: where the chart
// puts it, beside its circle, or at the end of a thin line that joins it to its circle; what
// each place breaks of the chart's rules and what it costs. Where the other numbers stand is
// not asked here (placed_numbers.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "standins/pallodex/chart_cells.h"
#include "standins/pallodex/chart_geometry.h"
#include "standins/pallodex/judgement_chart.h"

namespace pallodex::chart {

// Room, in drawing units (25.6 to a millimetre). A number's ink keeps kLineClear from a solid
// line's ink and kMarkerClear from another marker's; where it moves, kOwnClear from its own
// circle (the chart puts it about as near; kTouching where it puts it). Two texts stand
// kApartAcross apart side by side, a digit's width less a little, so that two numbers never
// read as one, or kApartUpDown one above the other.
inline constexpr double kLineClear = 5, kMarkerClear = 5, kOwnClear = 3, kTouching = 1e-6;
inline constexpr double kApartAcross = 20, kApartUpDown = 8;
// A number reads as its circle's without a line when it stands at most kMostBeside from it
// and kNearer nearer to it than to any other marker.
inline constexpr double kMostBeside = 30, kNearer = 10;
// A number further than kFarFromOwn (1.4 mm) from its circle keeps kFarClear (0.55 mm) from
// every other point's marker: so near one, it would read as that one's.
inline constexpr double kFarFromOwn = 36, kFarClear = 14;
// A joining line starts kLeaderStart outside its circle's outline and ends kLeaderEnd short of
// its number; it reaches at least kLeastReach beyond the outline (so that 1.2 mm of it shows)
// and keeps kLeaderClear from everything else; up to kLongestReach (2.5 mm) it is short.
inline constexpr double kLeaderStart = 2, kLeaderEnd = 4, kLeastReach = 32, kLongestReach = 64,
                        kLeaderClear = 4;
inline constexpr double kLeaderHalfPen = 1.5;  // "0 1": a pen of 3 units

// Two points at one place: their markers on each other, hardly apart. The lines of their
// numbers leave that place side by side, in any order.
inline constexpr double kOnePlace = 8;
inline bool onePlace(Point a, Point b) { return distance(a, b) < kOnePlace; }

// Two texts stand apart: side by side, or one above the other.
inline bool apart(const Box& a, const Box& b) {
    return a.left - b.right >= kApartAcross || b.left - a.right >= kApartAcross ||
           a.top - b.bottom >= kApartUpDown || b.top - a.bottom >= kApartUpDown;
}

// A place of a number, and the line that joins it to its circle where it needs one.
struct Place {
    Box ink;
    std::optional<Segment> leader;
    // Where the line bends on its way (beyond the frame's edge): its second part, from the
    // leader's end to the number.
    std::optional<Segment> bend;
    double cost = kInfinity;
    // What it breaks of the rules that a chart with room keeps: 0 for none; a little for a
    // line that runs long or over a grid line, which they allow; more for a line over a marker,
    // a solid line or across a solid line from its circle, where the chart leaves no room;
    // kBlocked and more for what is never a place.
    int faults = 0;
    bool asPut = false;  // where the chart puts it
    Point circle;        // its circle's centre

    bool betterThan(const Place& p) const {
        return faults < p.faults || (faults == p.faults && cost < p.cost);
    }
    bool free() const;
    // What it covers: its ink and its line.
    Box extent() const {
        Box b = leader ? ink.with(leader->a).with(leader->b) : ink;
        return bend ? b.with(bend->b) : b;
    }
};

// What a fault weighs: a thing in a number's way (never a place), a number far from its circle
// near another point's marker (it would read as that one's but for its line), a number joined
// across a solid line from its circle, its line over a solid line, another such line or a
// marker, a line longer than a short one, a line over a grid line.
inline constexpr int kBlocked = 10000, kNearOther = 3000, kAcross = 1000, kOverSolid = 500,
                     kOverLeader = 150, kOverMarker = 100, kLong = 2, kOverGrid = 1;
// Faults from this one up break the rules that a chart with room keeps.
inline constexpr int kHard = kOverMarker;

inline bool Place::free() const { return faults < kHard; }

// A number at `ink` that is no place: it stands on something, or no line finds a way there.
inline Place nowhere(const Box& ink) {
    return {ink, std::nullopt, std::nullopt, kInfinity, kBlocked, false, {}};
}

// Where a number's circle stands: inside the frame, or drawn on or beyond its top or right
// edge, where its number stands beyond that edge too. (Below the frame and left of it are the
// scales: no number stands there, whatever its circle.)
enum class Side { Inside, Above, Right };

// How many rings of places round a circle there are: beside it (no line), then at the ends of
// lines of each reach, the short ones first, further and further out.
size_t ringCount();
// The first ring at the end of lines.
size_t firstJoinedRing();
// The least a place of ring `r` costs: none further out costs less than this.
double ringCost(size_t r);
// Whether ring `r` is one of lines that reach no further than a short one, a longer one, or far.
enum class Reach { Beside, Short, Longer, Far };
Reach reachOf(size_t r);

class LentHelpers;

class NumberPlaces {
public:
    // The chart `width` units wide, `height` high; numbers above its frame may stand up to
    // `above` units above the drawing's top (the lines it opens there). Work is shared out among
    // at most `mostHands` threads (0: as many as the machine has cores).
    NumberPlaces(const Chart& chart, double width, double height, size_t mostHands = 0);
    ~NumberPlaces();

    // Looks for the places of the numbers `numbers` (by their index in the chart) ahead, as
    // places() with `reach` and `enough` looks for them, sharing them out among the machine's
    // cores: places() then finds them looked for.
    void lookAhead(const std::vector<size_t>& numbers, Reach reach, size_t enough) const;
    // Runs `work(task, hand, by)` for each task below `count`, shared out among the machine's
    // cores, each `hand` (below hands(); this thread's the last) looking with places of its own
    // (`by`, the same as these). Each task runs once.
    void shareOut(
        size_t count,
        const std::function<void(size_t task, size_t hand, const NumberPlaces& by)>& work) const;
    // How many hands shareOut() shares work out among now (one where the helpers are busy).
    size_t hands() const;

    const Chart& chart() const { return m_chart; }
    Side side(const PointNumber& n) const;
    const Marker& own(const PointNumber& n) const { return m_chart.markers[n.marker]; }
    const Box& frame() const { return m_frame; }
    const Box& drawing() const { return m_drawing; }
    // The room above the drawing that rows of numbers above the frame stand in.
    void openAbove(double room);
    double openedAbove() const { return -m_top; }

    // Where the chart puts the number, when nothing of the chart is in its way there and it
    // reads as its circle's.
    std::optional<Place> asPut(const PointNumber& n) const;
    // The places of the number on ring `r` that break the rules less than `below`, looked
    // for once.
    const std::vector<Place>& ring(const PointNumber& n, size_t r, int below) const;
    // The number's free places: its own first where it is free, then the best of the rings up
    // to those of `reach`, ring after ring until `enough` are found; at most `most`, each
    // kApartPlaces from those before it.
    std::vector<Place> places(const PointNumber& n, Reach reach, size_t enough, size_t most) const;
    // A number at `ink` joined to its circle by a thin line that leaves the circle straight
    // towards the number; where that runs over something, from another point of the outline,
    // further round each time. Counting stops beyond `bound`.
    Place joined(const PointNumber& n, const Box& ink, int bound) const;
    // The same, its line leaving the circle straight towards the number, whatever it runs over.
    Place joinedStraight(const PointNumber& n, const Box& ink, int bound) const;
    // The line joinedStraight() joins a number at `ink` by, where one can (whatever it runs
    // over).
    std::optional<Segment> straightLine(const PointNumber& n, const Box& ink) const;
    // A number at `ink` beside its circle, without a line.
    Place beside(const PointNumber& n, const Box& ink, int bound) const;
    // The inks of the number's places on ring `r`, the chart's side first, then either way by
    // turns (or `clockwise` on the page), and the place of one of them (beside its circle or at
    // the end of a line, as the ring has it).
    std::vector<Box> ringInks(const PointNumber& n, size_t r, bool clockwise = false) const;
    Place placeOnRing(const PointNumber& n, size_t r, const Box& ink, int bound) const;
    // The inks of ring `r` as ringInks() gives them that stand on nothing (onSomething()),
    // and the place of the `i`th of them joined by a line that leaves its circle straight
    // towards it (joinedStraight(), counting stopped beyond `bound`): looked for once (again
    // only where counted no further than a higher bound asks), while they take no more room
    // than a chart's worth.
    std::vector<Box> inksOnNothing(const PointNumber& n, size_t r) const;
    Place straightTo(const PointNumber& n, size_t r, size_t i, const Box& ink, int bound) const;
    // Whether the ink of a number at `ink` stands on something of the chart's or outside its
    // part of the drawing, whatever joins it to its circle.
    bool onSomething(const PointNumber& n, const Box& ink) const;
    // The same, with `roomAbove` open above the drawing (whatever openAbove() opened).
    bool onSomething(const PointNumber& n, const Box& ink, double roomAbove) const;
    // Whether a line runs over a text of the chart's, and how many of its markers (but
    // the circle of `n` and those on it) it runs over.
    bool overText(const Segment& line) const;
    int overMarkers(const PointNumber& n, const Segment& line) const;
    // Whether it runs over `most` of them or more, as overMarkers() counts them: quick where
    // fewer are anywhere near it, or once so many are counted.
    bool overAsMany(const PointNumber& n, const Segment& line, int most) const;
    // The point of the number's glyphs at `ink` nearest to `from`.
    static Point facing(const PointNumber& n, const Box& ink, Point from);

private:
    enum class Where { AsPut, Moved };

    // A helper that looks for places as `from` does, with places looked for of its own.
    struct Helper {};
    NumberPlaces(const NumberPlaces& from, Helper);

    // Whether helpers stand ready, started where there were none (on a machine of two cores
    // or more).
    bool helpersReady() const;

    Place besideAt(const PointNumber& n, const Box& ink, Where where, int bound) const;
    // places(), looked for anew.
    std::vector<Place> lookFor(const PointNumber& n, Reach reach, size_t enough, size_t most) const;
    Place unjoined(const PointNumber& n, const Box& ink, int bound, int& dotted) const;
    // `top`: of the part above the frame.
    Box area(const PointNumber& n, double top) const;
    std::vector<Box> around(const PointNumber& n, double gap, double step, bool clockwise) const;
    int blocked(const PointNumber& n, const Box& ink, double ownClear, int bound, int& dotted,
                std::optional<double> top = std::nullopt) const;

    bool otherWithin(const PointNumber& n, const Box& ink, double gap, bool twinToo) const;
    // Whether the number's glyphs at `ink` stand further than kFarFromOwn from its circle.
    bool farFromOwn(const PointNumber& n, const Box& ink) const;

    int across(const PointNumber& n, const Box& ink) const;
    // overMarkers(), counting no further than `most`.
    int overMarkers(const PointNumber& n, const Segment& line, int most) const;
    Place line(const PointNumber& n, Place p, Point to, Point from, int dotted, int bound) const;
    // The line from `from` to `to` that line() draws, where one can.
    std::optional<Segment> lineBetween(const PointNumber& n, Point to, Point from) const;
    // joinedStraight()'s ends of the line: the point of the glyphs nearest the circle, and
    // where it leaves the circle.
    std::pair<Point, Point> straightEnds(const PointNumber& n, const Box& ink) const;
    size_t indexOf(const PointNumber& n) const {
        return static_cast<size_t>(&n - m_chart.numbers.data());
    }

    const Chart& m_chart;
    Box m_drawing;
    Box m_frame;
    double m_top = 0;  // of the part above the frame: the drawing's, or the room opened above
    Cells m_markers, m_texts, m_lines;
    // What stood in the way of the last place found blocked, of each kind.
    static constexpr size_t kNoneInWay = static_cast<size_t>(-1);
    struct InWay {
        size_t marker = kNoneInWay, text = kNoneInWay, line = kNoneInWay;
    };
    mutable InWay m_lastInWay;
    double m_widestPen = 0;  // half the widest pen of the chart's lines
    // By the circle's marker, the solid lines that run clear of it: the lines its number stays
    // on the circle's side of.
    std::shared_ptr<const std::vector<std::vector<size_t>>> m_clearOf;
    // By number and ring, the places looked at so far (free ones, and all that stand on
    // nothing).
    mutable std::vector<std::vector<std::optional<std::vector<Place>>>> m_free, m_any;
    // By number and ring, the inks that stand on nothing and the straight-joined places of
    // those looked at (an index into `straight`, kNotLooked where none is) with the bound they
    // were counted to (kept here, not by the helpers).
    struct OnNothing {
        static constexpr uint32_t kNotLooked = static_cast<uint32_t>(-1);
        struct Straight {
            Place place;
            int bound;
        };
        std::vector<Box> inks;
        std::vector<uint32_t> at;
        std::vector<Straight> straight;
    };
    mutable std::vector<std::vector<std::optional<OnNothing>>> m_onNothing;
    // By number, the places places() found, as it was asked for them (kept here, not by the
    // helpers, while they take no more room than a chart's worth).
    struct Found {
        Reach reach;
        size_t enough, most;
        std::vector<Place> places;
    };
    mutable std::vector<std::vector<Found>> m_found;
    mutable size_t m_keptRoom = 0;  // what all those kept take
    static size_t roomOf(const OnNothing& ring);
    // Those that look for places ahead beside this one, each on a thread of its own: made
    // when first asked, they stop with it (their threads are kept for the next chart).
    mutable std::vector<std::unique_ptr<NumberPlaces>> m_helping;
    const NumberPlaces* m_helped = nullptr;  // the one a helper helps
    mutable std::unique_ptr<LentHelpers> m_helpers;
    mutable bool m_sharing = false;  // while work is shared out
    size_t m_mostHands = 0;
};

}  // namespace pallodex::chart
