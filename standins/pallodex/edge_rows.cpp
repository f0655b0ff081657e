#include "standins/pallodex/edge_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <span>
#include <unordered_map>

#include "standins/pallodex/number_search.h"
#include "standins/pallodex/stacked_points.h"

namespace pallodex::chart {

namespace {

// A row's numbers stand kInRow further apart than two texts must; their straight lines reach at
// least kRowReach beyond the outermost marker of their points.
constexpr double kInRow = 4, kRowReach = kLeastReach + 6;
// A straight row's number whose line finds no way there is wanted a little further either way,
// the nearest first, until its line finds one.
constexpr double kNudges[] = {12, -12, 24, -24, 36, -36, 54, -54, 80, -80};
// Rows of lines that bend: each line runs from its circle to its bend, kLeastReach beyond the
// outermost marker, then straight out from the edge for at least kBendRun to its number, which
// it meets at its glyphs' point nearest kHang inside the number's end nearer the frame's corner.
// A line passes between two numbers of a row kPassing apart from each.
constexpr double kBendRun = 24, kHang = 10, kPassing = kLeaderHalfPen + kLeaderClear + 1.5;
// Rows beside points at one place keep this far from other points' circles, to leave room for
// their numbers.
constexpr double kRoomForOthers = 40;
// Lines that bend run out from the markers at least kRising times as far as along the edge, up
// to kMostRise; where what stands near leaves no room, they bend at one of kRises out.
constexpr double kRising = 0.25, kMostRise = 300;
constexpr double kRises[] = {kLeastReach, 120, 250, 500, 900, 1400};
// The most rows beyond an edge, and how far a number steps aside from what stands in its way.
constexpr int kMostRows = 40;
constexpr double kStepAside = 4;
constexpr int kMostSteps = 2000;
// Of kMany numbers and more, the rows are not laid out again with their lines bending where
// some number found no place in fewer rows within kMostSteps: with so many, that costs more
// than the row or two it may save.
constexpr size_t kMany = 100;
// Rows beside a place of kShared numbers and more, or beside a crowd, are laid out in several
// counts of rows at once, shared out among the cores; of fewer numbers of one place, sharing
// them out costs more than it saves. (The rows beside a crowd often fail on every side, each
// count of rows with its lines bending further and further out.)
constexpr size_t kShared = 48;
// How often rows that run past the far end are moved back, each time further; runs summed
// along the edge end past it only by more than their rounding.
constexpr int kMostShifts = 4;
constexpr double kSure = 1e-6;

// The edge's own frame: `along` the edge and `out`, away from the frame.
// The rows' own frame: `along` the edge and `out`, away from it: across the page or down it,
// out one way or the other.
struct EdgeFrame {
    bool across;  // along the page's width
    double sign;  // out: down or right (+1), up or left (-1)

    double along(Point p) const { return across ? p.x : p.y; }
    double out(Point p) const { return sign * (across ? p.y : p.x); }
    Point at(double along, double out) const {
        return across ? Point{along, sign * out} : Point{sign * out, along};
    }
    double alongLow(const Box& b) const { return across ? b.left : b.top; }
    double alongHigh(const Box& b) const { return across ? b.right : b.bottom; }
    double outLow(const Box& b) const {
        return across ? std::min(sign * b.top, sign * b.bottom)
                      : std::min(sign * b.left, sign * b.right);
    }
    double outHigh(const Box& b) const {
        return across ? std::max(sign * b.top, sign * b.bottom)
                      : std::max(sign * b.left, sign * b.right);
    }
    // Above the frame, rows of numbers share their digits' baseline.
    bool upwards() const { return across && sign < 0; }
};

EdgeFrame frameOf(Side side) {
    return side == Side::Above ? EdgeFrame{true, -1} : EdgeFrame{false, 1};
}

// Where the rows of an edge stand: along it from `from` to `to`, out from it up to `farthest`.
struct RowRoom {
    double from, to, farthest;
};

// Whether the numbers of points on or beyond an edge begin in their points' order along it
// (those of one place in any order).
bool inOrder(const NumberPlaces& places, const std::vector<size_t>& members,
             const std::vector<Place>& at, const EdgeFrame& edge) {
    const auto& numbers = places.chart().numbers;
    for (size_t a = 0; a < members.size(); ++a)
        for (size_t b = 0; b < members.size(); ++b) {
            const Point pa = places.own(numbers[members[a]]).centre,
                        pb = places.own(numbers[members[b]]).centre;
            if (edge.along(pb) - edge.along(pa) > kOnePlace &&
                edge.alongLow(at[b].ink) < edge.alongLow(at[a].ink))
                return false;
        }
    return true;
}

// What the numbers of an edge share, in the order of their points along it.
class EdgeGroup {
public:
    // `twins`: the rows stand beyond the points' triangles too.
    EdgeGroup(const NumberPlaces& places, const PlacedNumbers& placed,
              const std::vector<size_t>& members, EdgeFrame edge, RowRoom room, bool twins)
        : m_places(places),
          m_placed(placed),
          m_members(members),
          m_edge(edge),
          m_order(members.size()),
          m_from(room.from),
          m_to(room.to),
          m_farthest(room.farthest) {
        std::iota(m_order.begin(), m_order.end(), size_t{0});
        std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
            return m_edge.along(circle(a).centre) < m_edge.along(circle(b).centre);
        });
        // The outermost marker of their points (their circles and triangles).
        m_outermost = -kInfinity;
        for (size_t k = 0; k < members.size(); ++k) {
            const Marker& c = circle(k);
            m_outermost = std::max(m_outermost, m_edge.outHigh(c.bounds));
            if (twins && c.twin != Marker::kNoTwin)
                m_outermost =
                    std::max(m_outermost, m_edge.outHigh(places.chart().markers[c.twin].bounds));
            const Box& ink = number(k).ink;
            m_depth = std::max(m_depth, m_edge.outHigh(ink) - m_edge.outLow(ink));
            m_sink = std::max(m_sink, ink.bottom - number(k).foot);
        }
        m_gap = (edge.across ? kApartAcross : kApartUpDown) + kInRow;
        m_pitch = m_depth + (edge.across ? kApartUpDown : kApartAcross) + kInRow;
    }
    // The same group, looking with `places` among `placed` (the same as its own).
    EdgeGroup(const EdgeGroup& from, const NumberPlaces& places, const PlacedNumbers& placed)
        : m_places(places),
          m_placed(placed),
          m_members(from.m_members),
          m_edge(from.m_edge),
          m_order(from.m_order),
          m_from(from.m_from),
          m_to(from.m_to),
          m_farthest(from.m_farthest),
          m_outermost(from.m_outermost),
          m_depth(from.m_depth),
          m_sink(from.m_sink),
          m_gap(from.m_gap),
          m_pitch(from.m_pitch) {}

protected:
    const PointNumber& number(size_t k) const { return m_places.chart().numbers[m_members[k]]; }
    const Marker& circle(size_t k) const { return m_places.own(number(k)); }
    double length(size_t k) const {
        const Box& ink = number(k).ink;
        return m_edge.alongHigh(ink) - m_edge.alongLow(ink);
    }
    // Number `k`'s ink with its side nearer the frame `out` from the edge, its end nearer the
    // frame's corner at `along`: above the frame the numbers of a row share their foot (their
    // digits' baseline), right of it their left side.
    Box inkAt(size_t k, double out, double along) const {
        const PointNumber& n = number(k);
        if (m_edge.upwards())
            return n.ink.moved(std::round(along - n.ink.left), std::round(-out - m_sink - n.foot));
        const Point near = m_edge.at(along, out),
                    was = m_edge.at(m_edge.alongLow(n.ink), m_edge.outLow(n.ink));
        return n.ink.moved(std::round(near.x - was.x), std::round(near.y - was.y));
    }
    // Where a line leaves circle `k` towards `to`.
    Point leaving(size_t k, Point to) const {
        const Marker& m = circle(k);
        const double d = distance(m.centre, to), start = m.reach() + kLeaderStart;
        return {std::round(m.centre.x + (to.x - m.centre.x) * start / d),
                std::round(m.centre.y + (to.y - m.centre.y) * start / d)};
    }

    const NumberPlaces& m_places;
    const PlacedNumbers& m_placed;
    const std::vector<size_t>& m_members;
    EdgeFrame m_edge;
    std::vector<size_t> m_order;  // the members along the edge
    double m_from, m_to;          // along the edge, the room for numbers
    double m_farthest;            // out from the edge, the room for rows
    double m_outermost = 0;       // out from the edge
    double m_depth = 0;           // of the deepest number, out from the edge
    double m_sink = -kInfinity;   // the most a number's ink reaches below its foot
    double m_gap = 0;             // between two numbers of a row
    double m_pitch = 0;           // from one row to the next
};

// The numbers in one row beyond the markers, each joined to its circle by a straight line, as
// near as they can to where their circles stand along the edge. None where a number or a line
// would break a rule there.
class StraightRow : public EdgeGroup {
public:
    using EdgeGroup::EdgeGroup;

    std::optional<std::vector<Place>> place() const {
        const double near = m_outermost + kRowReach + kLeaderEnd;
        std::vector<double> wanted, sizes;
        for (const size_t k : m_order) {
            wanted.push_back(m_edge.along(circle(k).centre));
            sizes.push_back(length(k));
        }
        std::vector<Place> at(m_members.size());
        // The row for the centres `wanted`, or the first number in it (in the row's order) whose
        // place or line breaks a rule there.
        auto row = [&]() -> std::optional<size_t> {
            const auto centres = spread(wanted, sizes, m_gap, m_from, m_to);
            if (!centres) return 0;
            for (size_t i = 0; i < m_order.size(); ++i) {
                const size_t k = m_order[i];
                const Box ink = inkAt(k, near, (*centres)[i] - length(k) / 2);
                at[k] = m_places.joined(number(k), ink, kHard - 1);
                if (at[k].faults >= kHard || !m_placed.clear(at[k])) return i;
                for (size_t j = 0; j < i; ++j)
                    if (clash(at[k], at[m_order[j]])) return i;
            }
            return std::nullopt;
        };
        for (std::optional<size_t> broken = row(); broken;) {
            const size_t i = *broken;
            const double was = wanted[i];
            for (const double nudge : kNudges) {
                wanted[i] = was + nudge;
                broken = row();
                if (!broken || *broken > i) break;
            }
            if (broken && *broken <= i) return std::nullopt;
        }
        return at;
    }

    // The room above the drawing the row needs.
    double room() const { return m_edge.upwards() ? 100 : 0; }
};

// The numbers in as many rows beyond the edge as they need, each line bending on its way: from
// its circle straight to its bend, past the markers, then straight out from the edge between
// the numbers of the rows nearer the edge to its own number. The numbers take the rows by turns
// from the outermost in, each next to the one before it along the edge, so that a line passes
// only the numbers before it in the rows nearer the edge, and those only after they end; the
// lines from the circles to their bends keep the numbers' order and cross none of one another.
class BentRows : public EdgeGroup {
public:
    using EdgeGroup::EdgeGroup;
    BentRows(const BentRows& from, const NumberPlaces& places, const PlacedNumbers& placed)
        : EdgeGroup(from, places, placed),
          m_glyphs(from.m_glyphs),
          m_rise(from.m_rise),
          m_linesCross(from.m_linesCross),
          m_crowd(from.m_crowd),
          m_roomAbove(from.m_roomAbove),
          m_laidOut(from.m_laidOut),
          m_spent(from.m_spent),
          m_mayLayOut(from.m_mayLayOut) {}

    // The rows of a place's numbers, or of a `crowd`'s: their lines may cross one another (their
    // order keeps those of one place apart); only a place's keep room round other points'
    // circles for those points' numbers.
    void beside(bool crowd) {
        m_linesCross = true;
        m_crowd = crowd;
    }

    // Where each number's line bends along the edge and the row of each, with the lines bending
    // at `rise` beyond the markers.
    struct Laid {
        std::vector<double> at;
        std::vector<int> rowOfEach;
        double rise = kLeastReach;
    };
    // How many of `rises` rows laid out in `rows` rows are looked at: those that fit, not spent.
    size_t risesLooked(int rows, std::span<const double> rises) {
        size_t looked = 0;
        for (const double rise : rises) {
            m_rise = rise;
            if (!fits(rows)) break;
            looked += !spent(rise);
        }
        return looked;
    }
    // Whether rows of so many numbers laid out at `rise` have run out of steps in fewer rows.
    bool spent(double rise) const {
        return m_members.size() >= kMany &&
               std::find(m_spent.begin(), m_spent.end(), rise) != m_spent.end();
    }
    // Whether `rows` rows have room for the numbers with nothing in their way but one another
    // (however far out their lines bend): where they have not, nothing lays them out.
    bool mayLayOut(int rows) const {
        signed char& known = m_mayLayOut[static_cast<size_t>(rows)];
        if (known < 0) {
            std::vector<double> at;
            std::vector<int> rowOfEach;
            known = roomFor(rows) && layOut(rows, at, rowOfEach, true);
        }
        return known != 0;
    }
    // The rows in `rows` rows, if every number finds a place, as first laid out: their lines
    // bending at the nearest of `rises` beyond the markers that lays them out (then finish()).
    std::optional<Laid> layOutFirst(int rows, std::span<const double> rises) {
        if (!mayLayOut(rows)) return std::nullopt;
        m_laidOut = true;
        // Laid out with the lines bending just past the markers, or further out where what
        // stands there leaves the rows no room (inside the frame, the rows beside a place hemmed
        // in by region lines stand beyond them).
        std::vector<double> toTry;
        for (const double rise : rises) {
            m_rise = rise;
            if (!fits(rows)) break;
            if (!spent(rise)) toTry.push_back(rise);
        }
        std::vector<LaidOut> each = layOutAt(rows, toTry);
        for (size_t t = 0; t < toTry.size(); ++t) {
            if (each[t].laid)
                return Laid{std::move(each[t].at), std::move(each[t].rowOfEach), toTry[t]};
            if (each[t].ranOut) m_spent.push_back(toTry[t]);
        }
        return std::nullopt;
    }

    // The places of the rows `laid` out first in `rows` rows, if every number finds one.
    std::optional<std::vector<Place>> finish(int rows, Laid laid) {
        std::vector<double>& at = laid.at;
        std::vector<int>& rowOfEach = laid.rowOfEach;
        m_rise = laid.rise;
        // Then with the lines bending as far out as the lines that run far along the edge need
        // to leave the markers steeply enough to be told apart, as far as there is room.
        double farthest = 0;
        for (size_t i = 0; i < m_order.size(); ++i)
            farthest =
                std::max(farthest, std::abs(at[i] - m_edge.along(circle(m_order[i]).centre)));
        const double rise = std::min(std::ceil(farthest * kRising / 10) * 10, kMostRise);
        std::vector<double> further;
        for (double tried = rise; tried > laid.rise; tried = std::floor(tried / 2 / 10) * 10) {
            m_rise = tried;
            if (fits(rows)) further.push_back(tried);
        }
        m_rise = laid.rise;
        std::vector<LaidOut> each = layOutAt(rows, further);
        for (size_t t = 0; t < further.size(); ++t)
            if (each[t].laid) {
                m_rise = further[t];
                at = std::move(each[t].at);
                rowOfEach = std::move(each[t].rowOfEach);
                break;
            }
        std::vector<Place> out(m_members.size());
        for (size_t i = 0; i < m_order.size(); ++i) {
            const size_t k = m_order[i];
            out[k] = placeOf(k, rowOfEach[i], at[i]);
            if (out[k].faults >= kBlocked) return std::nullopt;
        }
        return out;
    }

    // Whether rows were laid out among what stands where they would be.
    bool laidOut() const { return m_laidOut; }

    // Rows to be laid out first: `way`'s in `rows` rows, with `roomAbove` open above the drawing
    // meanwhile (where given; else what the places have open).
    struct Attempt {
        BentRows* way;
        int rows;
        std::optional<double> roomAbove;
    };
    // layOutFirst() for each of `attempts` in turn, with the lines bending at `rises`: of
    // `hands` more than one, each layout at each rise on a hand of its own, all at once, then
    // taken in turn as one attempt after another would take them.
    static std::vector<std::optional<Laid>> layOutFirst(const NumberPlaces& places,
                                                        const std::vector<Attempt>& attempts,
                                                        std::span<const double> rises,
                                                        size_t hands) {
        std::vector<std::optional<Laid>> laid(attempts.size());
        if (hands <= 1 || attempts.size() <= 1) {
            for (size_t a = 0; a < attempts.size(); ++a) {
                BentRows& way = *attempts[a].way;
                const std::optional<double> was = way.m_roomAbove;
                way.m_roomAbove = attempts[a].roomAbove;
                laid[a] = way.layOutFirst(attempts[a].rows, rises);
                way.m_roomAbove = was;
            }
            return laid;
        }
        // Each attempt at each rise its rows fit at and none has spent yet (a rise spent on the
        // way is passed over below); one where none is, to tell whether it lays out at all.
        struct Task {
            size_t attempt;
            std::optional<double> rise;  // none: only whether they lay out at all
            bool alone = false;
            LaidOut out;
        };
        std::vector<Task> tasks;
        for (size_t a = 0; a < attempts.size(); ++a) {
            BentRows& way = *attempts[a].way;
            const size_t first = tasks.size();
            for (const double rise : rises) {
                way.m_rise = rise;
                if (!way.fits(attempts[a].rows)) break;
                if (!way.spent(rise)) tasks.push_back({a, rise, false, {}});
            }
            if (tasks.size() == first) tasks.push_back({a, std::nullopt, false, {}});
        }
        places.shareOut(tasks.size(), [&](size_t t, size_t, const NumberPlaces& by) {
            Task& task = tasks[t];
            const Attempt& at = attempts[task.attempt];
            const PlacedNumbers placed = at.way->m_placed;
            BentRows mine(*at.way, by, placed);
            mine.m_roomAbove = at.roomAbove;
            LaidOut& out = task.out;
            task.alone = mine.mayLayOut(at.rows);
            if (!task.alone || !task.rise) return;
            mine.m_rise = *task.rise;
            out.laid = mine.layOut(at.rows, out.at, out.rowOfEach);
            out.ranOut = mine.m_ranOut;
        });
        for (size_t a = 0, t = 0; a < attempts.size(); ++a) {
            BentRows& way = *attempts[a].way;
            const size_t first = t;
            while (t < tasks.size() && tasks[t].attempt == a) ++t;
            if (!tasks[first].alone) continue;
            way.m_laidOut = true;
            for (size_t k = first; k < t && !laid[a]; ++k) {
                Task& task = tasks[k];
                if (!task.rise || way.spent(*task.rise)) continue;
                if (task.out.laid) {
                    laid[a] =
                        Laid{std::move(task.out.at), std::move(task.out.rowOfEach), *task.rise};
                } else if (task.out.ranOut) {
                    way.m_spent.push_back(*task.rise);
                }
            }
        }
        return laid;
    }

    // Close-packed: each line meets its number at the glyphs' point nearest the number's end
    // nearer the frame's corner, so that the lines of many numbers pass the rows nearer the
    // edge closer together.
    void closePacked() {
        m_glyphs = glyphsMet(0);
        m_mayLayOut.assign(m_mayLayOut.size(), -1);
    }

    // Whether the edge is long enough for `rows` rows of the numbers at all: each takes at
    // least its share of a row and the room a line takes passing the rows nearer the edge.
    bool roomFor(int rows) const {
        double least = 0;
        for (size_t k = 0; k < m_members.size(); ++k)
            least += std::max(kPassing, (length(k) + m_gap) / rows);
        return least <= m_to - m_from && leastRun(rows) <= m_to - m_from;
    }

    // Whether `rows` rows fit beyond the edge with the lines bending where they do.
    bool fits(int rows) const { return rowOut(rows - 1) + m_depth + m_sink <= m_farthest; }

    // The room above the drawing that `rows` rows need, their lines bending as far out as
    // they do (as far as they may, before they are placed).
    double room(int rows) const {
        if (!m_edge.upwards()) return 0;
        double top = 0;
        for (size_t k = 0; k < m_members.size(); ++k)
            top = std::max(top, m_edge.outHigh(inkAt(k, rowOut(rows - 1), 0)));
        return std::ceil(top / 100 - 1e-9) * 100;
    }

    // Whether `rows` rows fit beyond the edge, their lines bending just past the markers.
    bool fit(int rows) {
        m_rise = kLeastReach;
        return fits(rows);
    }

private:
    // The least run along the edge that the numbers take in `rows` rows, however they stand.
    // Each line stands beyond the one before it: a number in a row nearer the edge than the
    // one before begins a line's passing beyond that one's line; one in the same row or a
    // further one stands or passes beyond the whole number before it. Going nearer the edge
    // row by row, at most `rows` numbers follow one another so.
    double leastRun(int rows) const {
        if (m_order.empty()) return 0;
        double run = hang(m_order.front()) + length(m_order.back()) - hang(m_order.back());
        double past = kInfinity, deepest = 0;
        for (size_t i = 1; i < m_order.size(); ++i) {
            const size_t k = m_order[i], before = m_order[i - 1];
            const double beyond = length(before) - hang(before);
            run += kPassing + std::min(hang(k), beyond);
            past = std::min(past, beyond);
            deepest = std::max(deepest, hang(k));
        }
        const double turns = std::ceil(static_cast<double>(m_order.size()) / rows) - 1;
        return turns > 0 ? run + turns * std::max(0.0, past - deepest) : run;
    }

    // Where each number's line bends along the edge: first as near its circle as the numbers
    // before it leave room, then all as much nearer the frame's corner as that pushed them on,
    // on average, and further where they run past the far end. False where they do not fit.
    // `alone`: with nothing in their way but one another's numbers and lines, nothing looked at
    // but where they stand along the edge (quick; where they do not fit so, nothing fits).
    bool layOut(int rows, std::vector<double>& at, std::vector<int>& rowOfEach,
                bool alone = false) const {
        static const InRow kNothing;
        const std::vector<const InRow*> inWay =
            alone ? std::vector<const InRow*>(static_cast<size_t>(rows), &kNothing)
                  : obstacles(rows);
        std::vector<double> wanted;
        for (const size_t k : m_order) wanted.push_back(m_edge.along(circle(k).centre));
        const size_t last = m_order.size() - 1;
        auto over = [&] { return at[last] - hang(m_order[last]) + length(m_order[last]) - m_to; };
        // Each try only ever wants them nearer the frame's corner than the one before: where
        // none stood where it was wanted (each pushed on by what came before it, in every row),
        // nearer wanted lays them out just the same, and no try after one that ran past the far
        // end so can end nearer.
        bool wantedAny = false;
        const std::vector<double> after = runsAfter();
        auto tried = [&] {
            wantedAny = false;
            return alongs(rows, inWay, wanted, after, at, rowOfEach, alone, wantedAny) &&
                   (wantedAny || over() <= 0);
        };
        if (!tried()) return false;
        double drift = 0;
        for (size_t i = 0; i < wanted.size(); ++i) drift += at[i] - wanted[i];
        drift /= static_cast<double>(wanted.size());
        for (double& w : wanted) w -= drift;
        if (!tried()) return false;
        for (int tries = 1; tries <= kMostShifts && over() > 0; ++tries) {
            const double by = over() * (1 + 0.5 * (tries - 1)) + kStepAside;
            for (double& w : wanted) w -= by;
            if (!tried()) return false;
        }
        return over() <= 0;
    }

    // How far inside number `k`'s end nearer the frame's corner its line meets its glyphs, and
    // where, with its ink at `ink`: straight out from the edge at the glyphs' point nearest the
    // end, so that the line runs out from the edge all the way.
    double hang(size_t k) const { return m_glyphs[k].x; }
    Point glyphAt(size_t k, const Box& ink) const {
        const Point corner = m_edge.at(m_edge.alongLow(ink), m_edge.outLow(ink));
        const Point at =
            m_edge.at(m_edge.along(corner) + m_glyphs[k].x, m_edge.out(corner) + m_glyphs[k].y);
        return at;
    }
    // By number, where its line meets its glyphs, along and out from its ink's corner nearer the
    // edge and the frame's corner: the same wherever it stands.
    std::vector<Point> glyphsMet(double hangAt = kHang) const {
        std::vector<Point> met;
        for (size_t k = 0; k < m_members.size(); ++k) {
            const Box& ink = number(k).ink;
            const double low = m_edge.alongLow(ink), near = m_edge.outLow(ink);
            const Point p =
                NumberPlaces::facing(number(k), ink, m_edge.at(low + hangAt, near - kHang));
            met.push_back({m_edge.along(p) - low, m_edge.out(p) - near});
        }
        return met;
    }
    std::vector<Point> m_glyphs = glyphsMet();

    double m_rise = kLeastReach;  // from the outermost marker out to where the lines bend
    bool m_linesCross = false;
    bool m_crowd = false;
    // The room open above the drawing where the rows are looked for on another thread (else
    // what the places have open).
    std::optional<double> m_roomAbove;
    bool m_laidOut = false;
    // Whether a number found no place within kMostSteps in the last layout; the rises at which
    // one did so.
    mutable bool m_ranOut = false;
    std::vector<double> m_spent;
    // By count of rows, whether they may lay the numbers out (unknown: -1).
    mutable std::vector<signed char> m_mayLayOut = std::vector<signed char>(kMostRows + 1, -1);
    // The numbers laid out so far in the layout under way (kept for the next one's).
    mutable std::optional<PlacedNumbers> m_here;
    // A layout of the rows: where each line bends along the edge, and each number's row.
    struct LaidOut {
        bool laid = false, ranOut = false;
        std::vector<double> at;
        std::vector<int> rowOfEach;
    };
    // The layouts in `rows` rows with the lines bending at each of `rises` in turn, up to the
    // first that lays them out; of many numbers, all at once, shared out among the cores.
    std::vector<LaidOut> layOutAt(int rows, const std::vector<double>& rises) {
        std::vector<LaidOut> each(rises.size());
        const double was = m_rise;
        if (m_members.size() >= kMany && rises.size() > 1 && m_places.hands() > 1) {
            m_places.shareOut(rises.size(), [&](size_t t, size_t, const NumberPlaces& by) {
                const PlacedNumbers placed = m_placed;
                BentRows mine(*this, by, placed);
                mine.m_rise = rises[t];
                each[t].laid = mine.layOut(rows, each[t].at, each[t].rowOfEach);
                each[t].ranOut = mine.m_ranOut;
            });
        } else {
            for (size_t t = 0; t < rises.size(); ++t) {
                m_rise = rises[t];
                m_ranOut = false;
                each[t].laid = layOut(rows, each[t].at, each[t].rowOfEach);
                each[t].ranOut = m_ranOut;
                if (each[t].laid) break;
            }
        }
        m_rise = was;
        return each;
    }

    double bendOut() const { return m_outermost + m_rise; }
    double rowOut(int row) const { return bendOut() + kBendRun + row * m_pitch; }
    struct Span {
        double from, to;
    };
    // What stands in a row's way: spans sorted by their starts, none longer than `longest`.
    struct InRow {
        std::vector<Span> spans;
        double longest = 0;
    };
    // What stands in the way of a row, by where it stands out from the edge (the same in every
    // layout); by marker, whether another point's number keeps room round it.
    mutable std::map<double, InRow> m_inRows;
    mutable std::vector<bool> m_numbered;

    // By number along the edge, the least run from where its line bends to the last number's
    // far end, as leastRun counts it (without the turns).
    std::vector<double> runsAfter() const {
        std::vector<double> after(m_order.size());
        const size_t last = m_order.size() - 1;
        after[last] = length(m_order[last]) - hang(m_order[last]);
        for (size_t i = last; i-- > 0;) {
            const size_t k = m_order[i], next = m_order[i + 1];
            after[i] = after[i + 1] + kPassing + std::min(hang(next), length(k) - hang(k));
        }
        return after;
    }

    // Where each number's line bends, along the edge, each as near `wanted` as the numbers
    // before it leave room; false where they run past the far end, or where they must: where
    // none so far stood where it was wanted and the least run `after` the last of them ends
    // past it. `wantedAny` is set where some number in some row would stand where it is
    // wanted, not pushed on by those before it.
    bool alongs(int rows, const std::vector<const InRow*>& inWay, const std::vector<double>& wanted,
                const std::vector<double>& after, std::vector<double>& at,
                std::vector<int>& rowOfEach, bool alone, bool& wantedAny) const {
        at.assign(m_order.size(), 0);
        rowOfEach.assign(m_order.size(), 0);
        // By row: where the last line through it bends, and where its last number ends.
        std::vector<double> lastLine(static_cast<size_t>(rows), -kInfinity),
            lastEnd(static_cast<size_t>(rows), -kInfinity);
        // By row, where the number would start at the least (`start`) and so where its line
        // would bend at the least; where it comes first clear of what stands in the row is
        // looked for only where that might come before where it would in the rows looked at.
        std::vector<double> start(static_cast<size_t>(rows)), least(static_cast<size_t>(rows));
        std::vector<char> cleared(static_cast<size_t>(rows));
        // The numbers placed so far in these rows: a line from circles on circles may not cross
        // theirs, whatever their order.
        PlacedNumbers* here = nullptr;
        if (!alone) {
            if (m_here) {
                m_here->removeAll();
            } else {
                m_here.emplace(m_places.drawing());
            }
            here = &*m_here;
        }
        for (size_t i = 0; i < m_order.size(); ++i) {
            const size_t k = m_order[i];
            // In each row: its number after the one before it in the row and clear of the lines
            // that pass the row and of what stands there; its line clear of the numbers of the
            // rows nearer the edge.
            double nearerEnd = -kInfinity;  // of the numbers in the rows nearer the edge
            for (int row = 0; row < rows; ++row) {
                const auto own = static_cast<size_t>(row);
                double l = std::max({m_from + hang(k), lastEnd[own] + m_gap + hang(k),
                                     lastLine[own] + kPassing + hang(k), nearerEnd + kPassing});
                nearerEnd = std::max(nearerEnd, lastEnd[own]);
                if (wanted[i] > l) {
                    l = wanted[i];
                    wantedAny = true;
                }
                start[own] = l - hang(k);
                least[own] = start[own] + hang(k);  // no more than where it comes clear
                cleared[own] = false;
            }
            auto clearAt = [&](size_t r) {
                if (!cleared[r]) {
                    least[r] = clearOf(*inWay[r], start[r], length(k)) + hang(k);
                    cleared[r] = true;
                }
                return least[r];
            };
            // The row where it comes first (the outermost of those), as what the chart draws
            // there lets it; past the far end the rows are moved back as a whole.
            int row = 0;
            std::optional<Place> found;
            for (int step = 0;; ++step) {
                row = rows - 1;
                double first = clearAt(static_cast<size_t>(row));
                for (int r = rows - 2; r >= 0; --r) {
                    const auto other = static_cast<size_t>(r);
                    if (least[other] < first && clearAt(other) < first) {
                        row = r;
                        first = least[other];
                    }
                }
                const auto own = static_cast<size_t>(row);
                if (alone || least[own] - hang(k) + length(k) > m_to) break;
                if (Place p = placeOf(k, row, least[own], here); p.faults < kBlocked) {
                    found = std::move(p);
                    break;
                }
                if (step > kMostSteps) {
                    m_ranOut = true;
                    return false;
                }
                least[own] =
                    clearOf(*inWay[own], least[own] + kStepAside - hang(k), length(k)) + hang(k);
            }
            const auto own = static_cast<size_t>(row);
            at[i] = least[own];
            rowOfEach[i] = row;
            if (!wantedAny && at[i] + after[i] > m_to + kSure) return false;
            if (found) here->add(*found);
            lastEnd[own] = least[own] - hang(k) + length(k);
            for (size_t r = 0; r < own; ++r) lastLine[r] = std::max(lastLine[r], least[own]);
        }
        return true;
    }

    // The first start along the edge from `from` at which a thing `length` long stands clear of
    // the spans `inWay` (sorted by their starts).
    static double clearOf(const InRow& inWay, double from, double length) {
        // Those that start further back than the longest (and a unit more, for the rounding)
        // end before it.
        const std::vector<Span>& spans = inWay.spans;
        auto first = std::lower_bound(spans.begin(), spans.end(), from - inWay.longest - 1,
                                      [](const Span& s, double v) { return s.from < v; });
        for (auto it = first; it != spans.end() && it->from < from + length; ++it)
            if (it->to > from) from = it->to;
        return from;
    }

    // By row, what stands in its way.
    std::vector<const InRow*> obstacles(int rows) const {
        std::vector<const InRow*> inWay;
        for (int row = 0; row < rows; ++row) {
            const double out = rowOut(row);
            auto found = m_inRows.find(out);
            if (found == m_inRows.end()) found = m_inRows.emplace(out, obstaclesAt(out)).first;
            inWay.push_back(&found->second);
        }
        return inWay;
    }

    // The spans along the edge that what the chart draws and the numbers placed take where the
    // numbers of a row `out` from the edge stand: sorted by their starts.
    InRow obstaclesAt(double out) const {
        if (m_numbered.empty()) {
            m_numbered.assign(m_places.chart().markers.size(), false);
            if (m_linesCross && !m_crowd)
                for (const PointNumber& n : m_places.chart().numbers) m_numbered[n.marker] = true;
            for (size_t k = 0; k < m_members.size(); ++k) m_numbered[number(k).marker] = false;
        }
        const bool across = m_edge.across;
        const double alongApart = across ? kApartAcross : kApartUpDown,
                     outApart = across ? kApartUpDown : kApartAcross;
        InRow inRow;
        // The row's depth, out from the edge, as its numbers stand in it.
        double low = kInfinity, high = -kInfinity;
        for (size_t k = 0; k < m_members.size(); ++k) {
            const Box ink = inkAt(k, out, 0);
            low = std::min(low, m_edge.outLow(ink));
            high = std::max(high, m_edge.outHigh(ink));
        }
        auto& spans = inRow.spans;
        auto box = [&](const Box& b, double alongRoom, double outRoom) {
            if (m_edge.outHigh(b) + outRoom <= low || m_edge.outLow(b) - outRoom >= high) return;
            spans.push_back({m_edge.alongLow(b) - alongRoom, m_edge.alongHigh(b) + alongRoom});
        };
        auto line = [&](const Segment& s, double room) {
            const double o1 = m_edge.out(s.a), o2 = m_edge.out(s.b);
            const double from = std::max(std::min(o1, o2), low - room),
                         to = std::min(std::max(o1, o2), high + room);
            if (from > to) return;
            const double a1 = m_edge.along(s.a), a2 = m_edge.along(s.b);
            auto at = [&](double o) {
                return o1 == o2 ? a1 : a1 + (a2 - a1) * std::clamp((o - o1) / (o2 - o1), 0.0, 1.0);
            };
            spans.push_back({std::min(at(from), at(to)) - room, std::max(at(from), at(to)) + room});
        };
        const Chart& chart = m_places.chart();
        for (size_t k = 0; k < chart.markers.size(); ++k) {
            // Another point's circle keeps room round it for its own number.
            const double room = m_numbered[k] ? kRoomForOthers : kMarkerClear;
            box(chart.markers[k].bounds, room, room);
        }
        for (const Box& t : chart.texts) box(t, alongApart, outApart);
        for (const Segment& l : chart.lines)
            if (!l.dotted) line(l, l.halfPen + kLineClear);
        m_placed.each([&](const Place& p) {
            box(p.ink, alongApart, outApart);
            for (const auto& l : {p.leader, p.bend})
                if (l) line(*l, l->halfPen + kLeaderClear);
        });
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.from < b.from; });
        for (const Span& span : spans) inRow.longest = std::max(inRow.longest, span.to - span.from);
        return inRow;
    }

    // Number `k` in `row`, its line bending at `along`: where nothing of the chart's stands in
    // the way of its ink or its line, its line over fewest markers. Laying out rows (clear of
    // the numbers laid out so far, `here`), only whether its line runs over so many markers
    // that it blocks it is told (its faults are none else).
    Place placeOf(size_t k, int row, double along, const PlacedNumbers* here = nullptr) const {
        const PointNumber& n = number(k);
        const Box ink = inkAt(k, rowOut(row), along - hang(k));
        Place p = nowhere(ink);
        p.circle = circle(k).centre;
        const Point bend = m_edge.at(along, bendOut());
        const Point end = m_edge.at(along, m_edge.out(glyphAt(k, ink)) - kLeaderEnd);
        const Segment toBend{leaving(k, bend), bend, kLeaderHalfPen, false},
            toNumber{bend, end, kLeaderHalfPen, false};
        Place q = p;
        q.leader = toBend;
        q.bend = toNumber;
        // Layouts try the same places again and again: what the chart and the numbers placed
        // before the rows leave of one is looked at once.
        const SeenAt at{k,
                        ink.left,
                        ink.top,
                        bend.x,
                        bend.y,
                        end.x,
                        end.y,
                        m_roomAbove.value_or(-1),
                        m_places.openedAbove()};
        Seen looked;
        Seen* seen = &looked;
        if (const auto found = m_seen.find(at); found != m_seen.end()) {
            seen = &found->second;
        } else {
            const bool on = m_roomAbove ? m_places.onSomething(n, ink, *m_roomAbove)
                                        : m_places.onSomething(n, ink);
            looked.open = !on && m_placed.clear(p, true) && !m_places.overText(toBend) &&
                          !m_places.overText(toNumber) && m_placed.clear(q);
            if (m_seen.size() < kMostSeen) seen = &m_seen.emplace(at, looked).first->second;
        }
        if (!seen->open || (here && !here->clear(q, m_linesCross))) return p;
        constexpr int kBlocking = (kBlocked + kOverMarker - 1) / kOverMarker;
        if (!here) {
            if (seen->over < 0) seen->over = m_places.overMarkers(n, toBend);
            q.faults = kOverMarker * seen->over;
        } else {
            if (seen->asMany < 0) seen->asMany = m_places.overAsMany(n, toBend, kBlocking);
            q.faults = seen->asMany ? kBlocked : 0;
        }
        q.cost = 0;
        return q;
    }
    // What placeOf() found of a place: whether nothing stands in its way, how many markers its
    // line runs over and whether as many as block it (-1: not looked at yet).
    struct Seen {
        bool open = false;
        int over = -1;
        signed char asMany = -1;
    };
    // A place: the number, its ink's corner, where its line bends and ends, the room open above
    // the drawing as it was looked at.
    struct SeenAt {
        size_t k;
        double left, top, bendX, bendY, endX, endY, roomAbove, openedAbove;
        bool operator==(const SeenAt&) const = default;
    };
    struct SeenHash {
        size_t operator()(const SeenAt& at) const {
            uint64_t h = at.k * 0x9e3779b97f4a7c15u;
            for (const double v : {at.left, at.top, at.bendX, at.bendY, at.endX, at.endY,
                                   at.roomAbove, at.openedAbove}) {
                // (-0 and 0, equal, hash alike.)
                h = (h ^ std::bit_cast<uint64_t>(v + 0.0)) * 0xff51afd7ed558ccdu;
                h ^= h >> 32;
            }
            return static_cast<size_t>(h);
        }
    };
    // At most so many places are kept (some ten megabytes).
    static constexpr size_t kMostSeen = 1 << 16;
    mutable std::unordered_map<SeenAt, Seen, SeenHash> m_seen;
};

// Whether the numbers of the points at some place among `members` are more than the room
// beside it takes, however they stand: each with the room round it that keeps two texts apart,
// all within the places beside their circles.
bool crowdedBeside(const NumberPlaces& places, const std::vector<size_t>& members) {
    const auto& numbers = places.chart().numbers;
    for (const auto& group : atOnePlace(places.chart(), members)) {
        Box room = kNoBox;
        auto hold = [&](const Box& ink) {
            room = room.with({ink.left, ink.top}).with({ink.right, ink.bottom});
        };
        double taken = 0;
        for (const size_t k : group) {
            const PointNumber& n = numbers[k];
            hold(n.ink);
            for (size_t r = 0; r < firstJoinedRing(); ++r)
                for (const Box& ink : places.ringInks(n, r)) hold(ink);
            taken += (n.ink.width() + kApartAcross) * (n.ink.height() + kApartUpDown);
        }
        if (taken > (room.width() + kApartAcross) * (room.height() + kApartUpDown)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::vector<double>> spread(const std::vector<double>& wanted,
                                          const std::vector<double>& sizes, double gap, double from,
                                          double to) {
    const size_t count = wanted.size();
    if (count == 0) return std::vector<double>{};
    // Each centre less the room of those before it: these only need to keep their order.
    std::vector<double> before(count, 0);
    for (size_t k = 1; k < count; ++k)
        before[k] = before[k - 1] + (sizes[k - 1] + sizes[k]) / 2 + gap;
    struct Pool {
        double sum;
        size_t count;
        double mean() const { return sum / static_cast<double>(count); }
    };
    std::vector<Pool> pools;
    for (size_t k = 0; k < count; ++k) {
        pools.push_back({wanted[k] - before[k], 1});
        while (pools.size() > 1 && pools[pools.size() - 2].mean() >= pools.back().mean()) {
            pools[pools.size() - 2].sum += pools.back().sum;
            pools[pools.size() - 2].count += pools.back().count;
            pools.pop_back();
        }
    }
    std::vector<double> at;
    for (const Pool& p : pools)
        for (size_t k = 0; k < p.count; ++k) at.push_back(p.mean() + before[at.size()]);
    for (size_t k = 0; k < count; ++k) {
        double least = from + sizes[k] / 2;
        if (k > 0) least = std::max(least, at[k - 1] + before[k] - before[k - 1]);
        at[k] = std::max(at[k], least);
    }
    for (size_t k = count; k-- > 0;) {
        double most = to - sizes[k] / 2;
        if (k + 1 < count) most = std::min(most, at[k + 1] - (before[k + 1] - before[k]));
        at[k] = std::min(at[k], most);
    }
    if (at.front() - sizes.front() / 2 < from - 1e-9) return std::nullopt;
    return at;
}

std::optional<std::vector<Place>> edgePlaces(NumberPlaces& places, const PlacedNumbers& placed,
                                             const std::vector<size_t>& members, Side side,
                                             double mostAbove, int* from) {
    const EdgeFrame edge = frameOf(side);
    places.openAbove(0);
    // Where rows took fewer of the numbers (more than one plain row), neither the places beside
    // their circles nor one straight row take more.
    const bool rowsTookFewer = from && *from > 0;
    if (!rowsTookFewer && !crowdedBeside(places, members)) {
        if (const auto beside = freePlaces(places, placed, members, Reach::Beside);
            beside && inOrder(places, members, *beside, edge))
            return beside;
    }
    const Box& frame = places.frame();
    const RowRoom room = side == Side::Above
                             ? RowRoom{frame.left, places.drawing().right, mostAbove}
                             : RowRoom{frame.top, frame.bottom, places.drawing().right};
    const StraightRow straight(places, placed, members, edge, room, true);
    places.openAbove(straight.room());
    if (!rowsTookFewer)
        if (auto row = straight.place()) return row;
    // Of many numbers, several counts of rows are laid out together, as many as keep the cores
    // busy (counts whose rows have no room for them even with nothing else in their way take
    // none); the fewest that take them win, as one count after another would have it.
    const size_t hands = members.size() >= kShared ? places.hands() : 1;
    for (const bool packed : {false, true}) {
        const int first = std::max(1, (from ? *from : 0) - packed * kMostRows + 1);
        if (first > kMostRows) continue;
        BentRows bent(places, placed, members, edge, room, true);
        if (packed) bent.closePacked();
        for (int rows = first; rows <= kMostRows && bent.fit(rows);) {
            // The counts of rows the edge has room for, each with the room above the drawing
            // it has open while it is looked for: however far out the lines bend.
            std::vector<BentRows::Attempt> attempts;
            for (size_t load = 0; rows <= kMostRows && load < hands && bent.fit(rows); ++rows)
                if (hands > 1 ? bent.mayLayOut(rows) : bent.roomFor(rows)) {
                    attempts.push_back({&bent, rows, bent.room(rows)});
                    load += std::max<size_t>(1, bent.risesLooked(rows, kRises));
                }
            std::vector<std::optional<BentRows::Laid>> laid =
                BentRows::layOutFirst(places, attempts, kRises, hands);
            for (size_t a = 0; a < attempts.size(); ++a) {
                if (!laid[a]) continue;
                places.openAbove(*attempts[a].roomAbove);
                if (auto at = bent.finish(attempts[a].rows, std::move(*laid[a]))) {
                    // Then the room they take.
                    places.openAbove(bent.room(attempts[a].rows));
                    if (from) *from = packed * kMostRows + attempts[a].rows - 1;
                    return at;
                }
            }
        }
    }
    places.openAbove(0);
    return std::nullopt;
}

namespace {

// Rows beside a place (or a crowd): right of it, left of it, below it, above it.
std::vector<std::pair<EdgeFrame, RowRoom>> sidesOf(const Box& f) {
    return {{{false, 1}, {f.top, f.bottom, f.right}},
            {{false, -1}, {f.top, f.bottom, -f.left}},
            {{true, 1}, {f.left, f.right, f.bottom}},
            {{true, -1}, {f.left, f.right, -f.top}}};
}

// The places of the numbers `members` in the fewest rows on one of `sides` of them, as
// rowsBeside() has them.
std::optional<std::vector<Place>> rowsOn(const NumberPlaces& places, const PlacedNumbers& placed,
                                         const std::vector<size_t>& members, bool crowd,
                                         bool* laidOut,
                                         const std::vector<std::pair<EdgeFrame, RowRoom>>& sides,
                                         int* from) {
    std::vector<BentRows> ways;
    for (const auto& [edge, room] : sides) {
        ways.emplace_back(places, placed, members, edge, room, false);
        ways.back().beside(crowd);
    }
    // The lines bending just past the place first; further out only where no rows fit so. Of
    // the sides that take them in as few rows, the one whose lines come near the fewest lines
    // of the numbers placed, then the one whose lines are the shortest: the rows stand nearest
    // the place there.
    auto cost = [&](const std::vector<Place>& at) {
        int near = 0;
        double reach = 0;
        for (const Place& p : at)
            for (const auto& l : {p.leader, p.bend}) {
                if (!l) continue;
                reach += distance(l->a, l->b);
                placed.each([&](const Place& o) {
                    for (const auto& m : {o.leader, o.bend})
                        near += m && nearer(*l, *m, l->halfPen + m->halfPen + kLeaderClear);
                });
            }
        return std::pair(near, reach);
    };
    const std::span<const double> nearest(kRises, 1), further(kRises + 1, std::size(kRises) - 1);
    // Of many numbers, or of a crowd, several counts of rows are looked at together, as many as
    // keep the cores busy (counts whose rows have no room for them even with nothing else in
    // their way take none); the fewest that take them win, as one count after another would
    // have it.
    const size_t hands = members.size() >= kShared || crowd ? places.hands() : 1;
    // No more rows than numbers: where a row for each does not take them, more rows would only
    // stand further out, where the further bends are looked at anyway.
    const int mostRows = std::min(kMostRows, static_cast<int>(members.size()));
    for (int pass = 0; pass < 2; ++pass)
        for (int rows = std::max(1, (from ? *from : 0) - pass * kMostRows + 1); rows <= mostRows;) {
            const std::span<const double> rises = pass == 0 ? nearest : further;
            // The ways the edge has room for in so many rows; first laid out, then placed.
            std::vector<BentRows::Attempt> attempts;
            for (size_t load = 0; rows <= mostRows && (attempts.empty() || load < hands); ++rows)
                for (BentRows& way : ways)
                    if (way.fit(rows) && (hands > 1 ? way.mayLayOut(rows) : way.roomFor(rows))) {
                        attempts.push_back({&way, rows, {}});
                        load += std::max<size_t>(1, way.risesLooked(rows, rises));
                    }
            std::vector<std::optional<BentRows::Laid>> laid =
                BentRows::layOutFirst(places, attempts, rises, hands);
            std::optional<std::vector<Place>> best;
            std::pair<int, double> least;
            for (size_t a = 0; a < attempts.size(); ++a) {
                if (best && attempts[a].rows > attempts[a - 1].rows) break;
                if (!laid[a]) continue;
                if (auto at = attempts[a].way->finish(attempts[a].rows, std::move(*laid[a]))) {
                    const auto c = cost(*at);
                    if (!best || c < least) {
                        best = std::move(at);
                        least = c;
                        if (from) *from = pass * kMostRows + attempts[a].rows - 1;
                    }
                }
            }
            if (best) return best;
        }
    if (laidOut)
        *laidOut =
            std::any_of(ways.begin(), ways.end(), [](const BentRows& w) { return w.laidOut(); });
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<Place>> rowsBeside(const NumberPlaces& places,
                                             const PlacedNumbers& placed,
                                             const std::vector<size_t>& members, bool crowd,
                                             bool* laidOut, int* from) {
    // The fewest rows that take them.
    return rowsOn(places, placed, members, crowd, laidOut, sidesOf(places.frame()), from);
}

std::optional<std::vector<Place>> rowsOpposite(const NumberPlaces& places,
                                               const PlacedNumbers& placed,
                                               const std::vector<size_t>& members,
                                               const Place& first, int* from) {
    if (!first.bend) return std::nullopt;
    // The rows' lines run on straight out from the place to their numbers: across the page
    // for rows right or left of it, up or down for rows below or above it.
    const Segment& out = *first.bend;
    const bool upDown = out.a.x == out.b.x;
    const size_t theirs = upDown ? (out.b.y > out.a.y ? 2 : 3) : (out.b.x > out.a.x ? 0 : 1);
    const size_t opposite = theirs ^ 1;
    return rowsOn(places, placed, members, false, nullptr, {sidesOf(places.frame())[opposite]},
                  from);
}

}  // namespace pallodex::chart
