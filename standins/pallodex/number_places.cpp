#include "standins/pallodex/number_places.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include "standins/pallodex/helper_threads.h"

namespace pallodex::chart {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A number reads as its circle's beside it at most kMostBeside from it; a place looked for
// keeps at least kOwnClear. The gaps at which places beside a circle are looked for:
constexpr double kBesideGaps[] = {kOwnClear, 6, 10, 15, 21, kMostBeside};
// The reaches of the joining lines beyond the circle's outline at which places are looked for:
// short, longer, far, and further out for a number that finds no place nearer.
constexpr double kShortReaches[] = {kLeastReach, 38, 45, 54, kLongestReach};
constexpr double kLongerReaches[] = {76, 90, 105, 121, 138, 156, 175, 195, 216, 238, 260};
constexpr double kFarReaches[] = {285, 310, 340, 370, 400};
constexpr double kFurtherReaches[] = {450,  510,  580,  660,  750,  850,  960,  1080, 1220,
                                      1380, 1560, 1760, 1990, 2250, 2540, 2870, 3240};
constexpr size_t kBesideRings = std::size(kBesideGaps);
constexpr size_t kRingsTo[] = {
    kBesideRings, kBesideRings + std::size(kShortReaches),
    kBesideRings + std::size(kShortReaches) + std::size(kLongerReaches),
    kBesideRings + std::size(kShortReaches) + std::size(kLongerReaches) + std::size(kFarReaches)};
constexpr auto kReaches = [] {
    std::array<double, std::size(kShortReaches) + std::size(kLongerReaches) +
                           std::size(kFarReaches) + std::size(kFurtherReaches)>
        all{};
    auto to = std::copy(std::begin(kShortReaches), std::end(kShortReaches), all.begin());
    to = std::copy(std::begin(kLongerReaches), std::end(kLongerReaches), to);
    to = std::copy(std::begin(kFarReaches), std::end(kFarReaches), to);
    std::copy(std::begin(kFurtherReaches), std::end(kFurtherReaches), to);
    return all;
}();
// How far round from the way to its number a joining line may leave its circle (under or over
// the point's triangle beside it), and what each radian of that costs.
constexpr double kTurns[] = {0, 0.4, -0.4, 0.8, -0.8, 1.2, -1.2};
constexpr double kTurned = 20;
// What a place costs beyond its distance from the circle: a dotted grid line under the number
// or across its line, a line at all.
constexpr double kDottedUnder = 12, kDottedAcross = 30, kJoined = 1000;
// Places beside a circle are kStep apart; at the ends of lines further apart far out.
constexpr double kStep = 8;
double stepAt(double reach) { return std::clamp(reach * 0.25, 12.0, 30.0); }
// Places of one number kept apart in a list.
constexpr double kApartPlaces = 12;
// What the cell indexes file by.
constexpr double kCell = 100;

}  // namespace

size_t ringCount() { return kBesideRings + kReaches.size(); }

size_t firstJoinedRing() { return kBesideRings; }

double ringCost(size_t r) {
    return r < kBesideRings ? kBesideGaps[r] : kJoined + 2 * kReaches[r - kBesideRings];
}

Reach reachOf(size_t r) {
    for (size_t k = 0; k < std::size(kRingsTo); ++k)
        if (r < kRingsTo[k]) return static_cast<Reach>(k);
    return static_cast<Reach>(std::size(kRingsTo));
}

NumberPlaces::NumberPlaces(const Chart& chart, double width, double height, size_t mostHands)
    : m_chart(chart),
      m_drawing{0, 0, width, height},
      m_frame(chart.frame.value_or(m_drawing)),
      m_markers(m_drawing, kCell),
      m_texts(m_drawing, kCell),
      m_lines(m_drawing, kCell),
      m_mostHands(mostHands) {
    // Markers on markers (points at one place) are filed once: a place near them is looked at
    // against one of them, not against each.
    std::map<std::tuple<double, double, double, size_t>, size_t> filed;
    for (size_t k = 0; k < chart.markers.size(); ++k) {
        const Marker& m = chart.markers[k];
        if (filed.emplace(std::tuple(m.centre.x, m.centre.y, m.radius, m.corners.size()), k).second)
            m_markers.add(k, m.bounds);
    }
    for (size_t k = 0; k < chart.texts.size(); ++k) m_texts.add(k, chart.texts[k]);
    for (size_t k = 0; k < chart.lines.size(); ++k) {
        m_lines.add(k, boundsOf(chart.lines[k]));
        m_widestPen = std::max(m_widestPen, chart.lines[k].halfPen);
    }
    auto clearOf = std::make_shared<std::vector<std::vector<size_t>>>(chart.markers.size());
    for (const PointNumber& n : chart.numbers) {
        const Marker& m = own(n);
        if (!(*clearOf)[n.marker].empty()) continue;
        for (size_t k = 0; k < chart.lines.size(); ++k) {
            const Segment& s = chart.lines[k];
            if (!s.dotted && distance(m.centre, s) > m.reach() + s.halfPen)
                (*clearOf)[n.marker].push_back(k);
        }
    }
    m_clearOf = std::move(clearOf);
    m_free.resize(chart.numbers.size());
    m_any.resize(chart.numbers.size());
    m_onNothing.resize(chart.numbers.size());
    m_found.resize(chart.numbers.size());
}

NumberPlaces::NumberPlaces(const NumberPlaces& from, Helper)
    : m_chart(from.m_chart),
      m_drawing(from.m_drawing),
      m_frame(from.m_frame),
      m_top(from.m_top),
      m_markers(from.m_markers),
      m_texts(from.m_texts),
      m_lines(from.m_lines),
      m_widestPen(from.m_widestPen),
      m_clearOf(from.m_clearOf),
      m_helped(&from) {
    m_free.resize(m_chart.numbers.size());
    m_any.resize(m_chart.numbers.size());
    m_onNothing.resize(m_chart.numbers.size());
    m_found.resize(m_chart.numbers.size());
}

NumberPlaces::~NumberPlaces() = default;

void NumberPlaces::lookAhead(const std::vector<size_t>& asked, Reach reach, size_t enough) const {
    // A number to each hand at a time (one number's rings are looked at one after another,
    // until enough places are found). Helpers start for a chart with many numbers to place;
    // then they help wherever two or more are.
    constexpr size_t kWorthHelpers = 8;
    // Only those whose places are not all looked for already: no hand wakes for the others.
    auto known = [&](size_t k) {
        const auto& rings = m_free[k];
        size_t found = 0;
        for (size_t r = 0; r < kRingsTo[static_cast<size_t>(reach)]; ++r) {
            if (r >= rings.size() || !rings[r]) return false;
            found += rings[r]->size();
            if (found >= enough) return true;
        }
        return true;
    };
    std::vector<size_t> numbers;
    for (const size_t k : asked)
        if (!known(k)) numbers.push_back(k);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers.size() < 2) return;
    if (!m_helpers && (numbers.size() < kWorthHelpers || !helpersReady())) return;
    // Each hand takes the next number left until none is; while they look, each number's
    // places are looked for by one hand, and no other number's places grow or shrink.
    const size_t hands = m_helping.size() + 1;
    std::atomic<size_t> next{0};
    std::vector<std::vector<size_t>> done(hands);
    (*m_helpers)->run([&](size_t i) {
        const NumberPlaces& by = i < m_helping.size() ? *m_helping[i] : *this;
        for (size_t t = next++; t < numbers.size(); t = next++) {
            by.places(m_chart.numbers[numbers[t]], reach, enough, enough);
            done[i].push_back(numbers[t]);
        }
    });
    for (size_t i = 0; i < m_helping.size(); ++i) {
        auto& theirs = m_helping[i]->m_free;
        for (const size_t k : done[i]) {
            if (!(*m_helpers)->failed(i)) {
                if (m_free[k].empty()) m_free[k].resize(ringCount());
                for (size_t r = 0; r < theirs[k].size(); ++r)
                    if (!m_free[k][r] && theirs[k][r]) m_free[k][r] = std::move(theirs[k][r]);
            }
            theirs[k].clear();
        }
    }
}

bool NumberPlaces::helpersReady() const {
    if (m_helpers) return true;
    size_t cores = std::thread::hardware_concurrency();
    if (m_mostHands > 0) cores = std::min(cores, m_mostHands);
    if (cores < 2) return false;
    m_helpers = std::make_unique<LentHelpers>(cores - 1);
    for (size_t i = 0; i < (*m_helpers)->size(); ++i)
        m_helping.push_back(std::unique_ptr<NumberPlaces>(new NumberPlaces(*this, Helper{})));
    return true;
}

size_t NumberPlaces::hands() const {
    return m_helped || m_sharing || !helpersReady() ? 1 : m_helping.size() + 1;
}

void NumberPlaces::shareOut(
    size_t count,
    const std::function<void(size_t task, size_t hand, const NumberPlaces& by)>& work) const {
    std::vector<char> done(count, 0);
    // This thread's hand: the last.
    const size_t here = hands() > 1 ? m_helping.size() : 0;
    // A helper, or work already shared out that shares out again, does it all on its own
    // thread: the helpers are busy.
    if (count > 1 && here > 0) {
        m_sharing = true;
        struct Done {
            bool& sharing;
            ~Done() { sharing = false; }
        } shared{m_sharing};
        std::atomic<size_t> next{0};
        (*m_helpers)->run([&](size_t i) {
            const NumberPlaces& by = i < m_helping.size() ? *m_helping[i] : *this;
            for (size_t t = next++; t < count; t = next++) {
                work(t, i, by);
                done[t] = 1;
            }
        });
    }
    // What a failed helper left undone, here.
    for (size_t t = 0; t < count; ++t)
        if (!done[t]) work(t, here, *this);
}

Side NumberPlaces::side(const PointNumber& n) const {
    if (!m_chart.frame) return Side::Inside;
    const Point c = own(n).centre;
    if (c.y <= m_frame.top) return Side::Above;
    if (c.x >= m_frame.right) return Side::Right;
    return Side::Inside;
}

void NumberPlaces::openAbove(double room) {
    if (-room == m_top) return;
    m_top = -room;
    for (const auto& helper : m_helping) helper->openAbove(room);
    // The places above the frame change with the room there.
    for (size_t k = 0; k < m_chart.numbers.size(); ++k)
        if (side(m_chart.numbers[k]) == Side::Above) {
            m_free[k].clear();
            m_any[k].clear();
            for (auto& ring : m_onNothing[k])
                if (ring) m_keptRoom -= roomOf(*ring);
            m_onNothing[k].clear();
            for (const Found& f : m_found[k]) m_keptRoom -= f.places.capacity() * sizeof(Place);
            m_found[k].clear();
        }
}

std::optional<Place> NumberPlaces::asPut(const PointNumber& n) const {
    Place p = besideAt(n, n.ink, Where::AsPut, 0);
    if (p.faults > 0) return std::nullopt;
    p.asPut = true;
    return p;
}

const std::vector<Place>& NumberPlaces::ring(const PointNumber& n, size_t r, int below) const {
    const bool any = below > kHard;
    // A helper first looks among what the one it helps has looked for: while it looks ahead,
    // that one touches no number's places but its own share's. (Work shared out may look for
    // any number's places on any hand: then each looks among its own only.)
    if (m_helped && !m_helped->m_sharing) {
        const auto& theirs = (any ? m_helped->m_any : m_helped->m_free)[indexOf(n)];
        if (r < theirs.size() && theirs[r]) return *theirs[r];
    }
    auto& rings = (any ? m_any : m_free)[indexOf(n)];
    if (rings.empty()) rings.resize(ringCount());
    if (!rings[r]) {
        const int under = any ? kBlocked : kHard;
        std::vector<Place> found;
        for (const Box& ink : ringInks(n, r))
            if (const Place p = placeOnRing(n, r, ink, under - 1); p.faults < under)
                found.push_back(p);
        rings[r] = std::move(found);
    }
    return *rings[r];
}

std::vector<Box> NumberPlaces::ringInks(const PointNumber& n, size_t r, bool clockwise) const {
    if (r < kBesideRings) return around(n, kBesideGaps[r], kStep, clockwise);
    const double reach = kReaches[r - kBesideRings];
    return around(n, reach + kLeaderEnd, stepAt(reach), clockwise);
}

namespace {

// The most room the places kept for one chart take (inks and places that stand on nothing,
// places sorted and thinned out).
constexpr size_t kMostKeptRoom = size_t{24} << 20;

}  // namespace

size_t NumberPlaces::roomOf(const OnNothing& ring) {
    return ring.inks.capacity() * sizeof(Box) + ring.at.capacity() * sizeof(uint32_t) +
           ring.straight.capacity() * sizeof(OnNothing::Straight);
}

std::vector<Box> NumberPlaces::inksOnNothing(const PointNumber& n, size_t r) const {
    auto& rings = m_onNothing[indexOf(n)];
    if (!rings.empty() && rings[r]) return rings[r]->inks;
    std::vector<Box> inks;
    for (const Box& ink : ringInks(n, r))
        if (!onSomething(n, ink)) inks.push_back(ink);
    // Kept here, not by the helpers, while there is room.
    if (!m_helped && m_keptRoom <= kMostKeptRoom) {
        if (rings.empty()) rings.resize(ringCount());
        OnNothing ring{inks, std::vector<uint32_t>(inks.size(), OnNothing::kNotLooked), {}};
        ring.inks.shrink_to_fit();
        m_keptRoom += roomOf(ring);
        rings[r] = std::move(ring);
    }
    return inks;
}

Place NumberPlaces::straightTo(const PointNumber& n, size_t r, size_t i, const Box& ink,
                               int bound) const {
    auto& rings = m_onNothing[indexOf(n)];
    OnNothing* ring = r < rings.size() && rings[r] ? &*rings[r] : nullptr;
    if (!ring) return joinedStraight(n, ink, bound);
    // Counted in full, or further than asked, a place found before is the place; counted less
    // far, it is counted again.
    if (ring->at[i] != OnNothing::kNotLooked) {
        OnNothing::Straight& s = ring->straight[ring->at[i]];
        if (s.place.faults <= s.bound || bound <= s.bound) return s.place;
        s = {joinedStraight(n, ink, bound), bound};
        return s.place;
    }
    Place p = joinedStraight(n, ink, bound);
    if (m_keptRoom > kMostKeptRoom) return p;
    m_keptRoom -= roomOf(*ring);
    ring->at[i] = static_cast<uint32_t>(ring->straight.size());
    ring->straight.push_back({std::move(p), bound});
    m_keptRoom += roomOf(*ring);
    return ring->straight.back().place;
}

Place NumberPlaces::placeOnRing(const PointNumber& n, size_t r, const Box& ink, int bound) const {
    return r < kBesideRings ? besideAt(n, ink, Where::Moved, bound) : joined(n, ink, bound);
}

bool NumberPlaces::overText(const Segment& line) const {
    auto over = [&](size_t t) { return meets(line, grown(m_chart.texts[t], kLeaderClear)); };
    // A chart the system draws has a few dozen texts (its scales, legend and title): along a
    // long line, looking at each, most told apart from the line by their boxes alone, costs
    // less than finding the cells along it.
    constexpr size_t kFewTexts = 64;
    const Box span = boundsOf(line);
    if (m_chart.texts.size() > kFewTexts || std::max(span.width(), span.height()) < 2 * kCell)
        return !m_texts.along(line, kLeaderClear, [&](size_t t) { return !over(t); });
    for (size_t t = 0; t < m_chart.texts.size(); ++t)
        if (within(m_chart.texts[t], span, kLeaderClear + 1) && over(t)) return true;
    return false;
}

int NumberPlaces::overMarkers(const PointNumber& n, const Segment& line) const {
    return overMarkers(n, line, std::numeric_limits<int>::max());
}

namespace {

// The markers of a chart near a line a number's line may run over: those that stand within
// reach of the line's box and of the straight line it lies on (and a unit more, for the
// rounding), other than the number's own circle (markers on markers count once).
class MarkersNear {
public:
    MarkersNear(const Segment& line, const Marker& own)
        : m_line(line),
          m_own(own),
          m_bounds(boundsOf(line)),
          m_dx(line.b.x - line.a.x),
          m_dy(line.b.y - line.a.y),
          m_span(std::sqrt(m_dx * m_dx + m_dy * m_dy)) {}

    bool mayRunOver(const Marker& o) const {
        const double reach = o.reach() + m_line.halfPen + kLeaderClear + 1;
        if (o.centre.x < m_bounds.left - reach || o.centre.x > m_bounds.right + reach ||
            o.centre.y < m_bounds.top - reach || o.centre.y > m_bounds.bottom + reach ||
            std::abs((o.centre.x - m_line.a.x) * m_dy - (o.centre.y - m_line.a.y) * m_dx) >
                reach * m_span)
            return false;
        return !(onePlace(o.centre, m_own.centre) && o.radius == m_own.radius);
    }

private:
    const Segment& m_line;
    const Marker& m_own;
    Box m_bounds;
    double m_dx, m_dy, m_span;
};

}  // namespace

int NumberPlaces::overMarkers(const PointNumber& n, const Segment& line, int most) const {
    const MarkersNear near(line, own(n));
    int over = 0;
    m_markers.along(line, kLeaderClear + line.halfPen, [&](size_t k) {
        const Marker& o = m_chart.markers[k];
        over += near.mayRunOver(o) && nearer(o, line, kLeaderClear);
        return over < most;
    });
    return over;
}

bool NumberPlaces::overAsMany(const PointNumber& n, const Segment& line, int most) const {
    if (m_markers.filedAlong(line, kLeaderClear + line.halfPen) < static_cast<size_t>(most))
        return false;
    // As overMarkers() counts them (the count is the same in any order): the circles first,
    // told at once; the other markers near the line only as far as the count needs them.
    const MarkersNear near(line, own(n));
    int over = 0;
    std::vector<size_t> others;
    m_markers.along(line, kLeaderClear + line.halfPen, [&](size_t k) {
        const Marker& o = m_chart.markers[k];
        if (!near.mayRunOver(o)) return true;
        if (o.radius <= 0) {
            others.push_back(k);
            return true;
        }
        over += nearer(o, line, kLeaderClear);
        return over < most;
    });
    for (size_t k = 0; k < others.size() && over < most; ++k) {
        if (over + static_cast<int>(others.size() - k) < most) return false;
        over += nearer(m_chart.markers[others[k]], line, kLeaderClear);
    }
    return over >= most;
}

bool NumberPlaces::onSomething(const PointNumber& n, const Box& ink) const {
    int dotted = 0;
    return blocked(n, ink, kOwnClear, 0, dotted) >= kBlocked;
}

bool NumberPlaces::onSomething(const PointNumber& n, const Box& ink, double roomAbove) const {
    int dotted = 0;
    return blocked(n, ink, kOwnClear, 0, dotted, -roomAbove) >= kBlocked;
}

std::vector<Place> NumberPlaces::places(const PointNumber& n, Reach reach, size_t enough,
                                        size_t most) const {
    // The same places, asked for again and again as numbers are placed anew, are sorted and
    // thinned out once.
    auto& asked = m_found[indexOf(n)];
    for (const Found& f : asked)
        if (f.reach == reach && f.enough == enough && f.most == most) return f.places;
    std::vector<Place> out = lookFor(n, reach, enough, most);
    if (!m_helped && m_keptRoom <= kMostKeptRoom) {
        m_keptRoom += out.capacity() * sizeof(Place);
        asked.push_back({reach, enough, most, out});
    }
    return out;
}

std::vector<Place> NumberPlaces::lookFor(const PointNumber& n, Reach reach, size_t enough,
                                         size_t most) const {
    std::vector<Place> found;
    if (auto p = asPut(n)) found.push_back(*p);
    const size_t own = found.size();
    auto kept = [&] {
        std::stable_sort(found.begin() + static_cast<long>(own), found.end(),
                         [](const Place& a, const Place& b) { return a.betterThan(b); });
        std::vector<Place> out;
        for (const Place& p : found) {
            if (out.size() == most) break;
            if (std::all_of(out.begin(), out.end(), [&](const Place& q) {
                    return distance(p.ink.centre(), q.ink.centre()) >= kApartPlaces;
                }))
                out.push_back(p);
        }
        return out;
    };
    // Ring after ring outwards, until enough are found (looked at again only where a ring
    // added some).
    size_t lookedAt = 0;
    auto enoughFound = [&] {
        if (found.size() < enough || found.size() == lookedAt) return false;
        lookedAt = found.size();
        return kept().size() >= enough;
    };
    for (size_t r = 0; r < kRingsTo[static_cast<size_t>(reach)] && !enoughFound(); ++r)
        for (const Place& p : ring(n, r, kHard)) found.push_back(p);
    return kept();
}

Place NumberPlaces::joined(const PointNumber& n, const Box& ink, int bound) const {
    int dotted = 0;
    const Place p = unjoined(n, ink, bound, dotted);
    if (p.faults >= kBlocked) return p;
    const Marker& m = own(n);
    const Point straight = facing(n, ink, m.centre);
    const double toward = std::atan2(straight.y - m.centre.y, straight.x - m.centre.x);
    // No place at all until a line finds a way there.
    Place found = nowhere(ink);
    for (const double turn : kTurns) {
        if (found.faults < p.faults + kHard) break;
        const double angle = toward + turn, start = m.reach() + kLeaderStart;
        const Point from{std::round(m.centre.x + start * std::cos(angle)),
                         std::round(m.centre.y + start * std::sin(angle))};
        const Place q = line(n, p, turn == 0 ? straight : facing(n, ink, from), from, dotted,
                             std::min(bound, found.faults));
        if (q.betterThan(found)) {
            found = q;
            found.cost += kTurned * std::abs(turn);
        }
    }
    return found;
}

std::pair<Point, Point> NumberPlaces::straightEnds(const PointNumber& n, const Box& ink) const {
    const Marker& m = own(n);
    const Point to = facing(n, ink, m.centre);
    const double toward = std::atan2(to.y - m.centre.y, to.x - m.centre.x),
                 start = m.reach() + kLeaderStart;
    return {to,
            {std::round(m.centre.x + start * std::cos(toward)),
             std::round(m.centre.y + start * std::sin(toward))}};
}

Place NumberPlaces::joinedStraight(const PointNumber& n, const Box& ink, int bound) const {
    int dotted = 0;
    const Place p = unjoined(n, ink, bound, dotted);
    if (p.faults >= kBlocked) return p;
    const auto [to, from] = straightEnds(n, ink);
    return line(n, p, to, from, dotted, bound);
}

std::optional<Segment> NumberPlaces::straightLine(const PointNumber& n, const Box& ink) const {
    const auto [to, from] = straightEnds(n, ink);
    return lineBetween(n, to, from);
}

// What a number at `ink` breaks before its line is drawn: what stands in its way (never a
// place), a solid line between it and its circle, and (far from its circle) another point's
// marker near it, which it would read as that one's but for its line.
Place NumberPlaces::unjoined(const PointNumber& n, const Box& ink, int bound, int& dotted) const {
    const Place none = nowhere(ink);
    Place p = nowhere(ink);
    p.faults = blocked(n, ink, kOwnClear, bound, dotted);
    const Marker& m = own(n);
    p.circle = m.centre;
    if (p.faults > bound || p.faults >= kBlocked) return none;
    p.faults += kAcross * across(n, ink);
    if (p.faults > bound) return none;
    p.faults += kNearOther * (farFromOwn(n, ink) && otherWithin(n, ink, kFarClear, false));
    if (p.faults > bound) return none;
    return p;
}

bool NumberPlaces::farFromOwn(const PointNumber& n, const Box& ink) const {
    const Marker& m = own(n);
    // The glyphs stand within their box: its nearest and furthest points from the circle
    // mostly tell without them.
    constexpr double kSure = 1e-6;
    if (distance(m.centre, ink) - m.reach() > kFarFromOwn + kSure) return true;
    const double furthest = length(std::max(m.centre.x - ink.left, ink.right - m.centre.x),
                                   std::max(m.centre.y - ink.top, ink.bottom - m.centre.y));
    if (furthest - m.reach() < kFarFromOwn - kSure) return false;
    return distance(m.centre, facing(n, ink, m.centre)) - m.reach() > kFarFromOwn;
}

Place NumberPlaces::beside(const PointNumber& n, const Box& ink, int bound) const {
    return besideAt(n, ink, Where::Moved, bound);
}

// A number beside its circle, without a line: near it, nearer to it than to any other marker,
// and on its side of every solid line that does not run through the circle. The chart's own
// place may stand further from its circle than a place looked for, and just touch its outline.
Place NumberPlaces::besideAt(const PointNumber& n, const Box& ink, Where where, int bound) const {
    int dotted = 0;
    const double ownClear = where == Where::AsPut ? kTouching : kOwnClear;
    Place p = nowhere(ink);
    p.faults = blocked(n, ink, ownClear, bound, dotted);
    const Marker& m = own(n);
    p.circle = m.centre;
    if (p.faults > bound || p.faults >= kBlocked) return p;
    const double gap = distance(m, ink);
    p.cost = gap + kDottedUnder * dotted;
    int breaks = (where == Where::Moved && gap > kMostBeside) + across(n, ink);
    // Nearer its circle than any other marker by the glyphs themselves, which may stand
    // further from the circle than their box.
    if (breaks == 0) {
        const double glyphs = distance(m.centre, facing(n, ink, m.centre)) - m.reach();
        breaks += otherWithin(n, ink, std::max(gap, glyphs) + kNearer, true);
    }
    p.faults += kBlocked * breaks;
    return p;
}

// The part of the drawing a number stands in: inside the frame when its circle is, above it
// or right of it when its circle is drawn on or beyond that edge.
Box NumberPlaces::area(const PointNumber& n, double top) const {
    const Box& f = m_frame;
    switch (side(n)) {
        case Side::Above:
            return {f.left, top, m_drawing.right, f.top};
        case Side::Right:
            return {f.right, f.top, m_drawing.right, f.bottom};
        default:
            return f;
    }
}

// The number's ink moved, by whole units, to each place `gap` from its circle's outline: round
// the circle at steps of `step`, from the side the chart puts it on, then either way by turns
// or on round clockwise.
std::vector<Box> NumberPlaces::around(const PointNumber& n, double gap, double step,
                                      bool clockwise) const {
    const Marker& m = own(n);
    const double w = n.ink.width(), h = n.ink.height();
    const double d = m.reach() + gap;
    // The box's centre runs round a rectangle of w by h with corners rounded by d: its sides,
    // then its corners, each a quarter turn.
    const double sides[4] = {h, w, h, w};
    const double arc = kPi / 2 * d;
    const double perimeter = 2 * (w + h) + 4 * arc;
    // The centre `s` along the way, 0 <= s < perimeter, from the top of the right-hand side,
    // going down (clockwise on the page).
    auto at = [&](double s) {
        const double hx = w / 2, hy = h / 2;
        for (int q = 0; q < 4; ++q) {
            if (s <= sides[q]) {
                switch (q) {
                    case 0:
                        return Point{hx + d, -hy + s};
                    case 1:
                        return Point{hx - s, hy + d};
                    case 2:
                        return Point{-hx - d, hy - s};
                    default:
                        return Point{-hx + s, -hy - d};
                }
            }
            s -= sides[q];
            if (s <= arc) {
                const double a = s / d + q * kPi / 2;  // from pointing right, clockwise
                const Point corner[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
                return Point{corner[q].x + d * std::cos(a), corner[q].y + d * std::sin(a)};
            }
            s -= arc;
        }
        return Point{hx + d, -hy};
    };
    const size_t steps = static_cast<size_t>(std::ceil(perimeter / step));
    std::vector<Point> way(steps);
    for (size_t k = 0; k < steps; ++k) way[k] = at(static_cast<double>(k) * step);
    // Where along the way round the chart's place lies, nearly: its direction from the circle,
    // on the way round of the box's centre.
    const Point from = n.ink.centre();
    const double toward = std::atan2(from.y - m.centre.y, from.x - m.centre.x);
    const double ux = std::cos(toward), uy = std::sin(toward);
    size_t start = 0;
    double nearest = -kInfinity;  // the cosine of the least angle
    for (size_t k = 0; k < steps; ++k)
        if (const double c = (way[k].x * ux + way[k].y * uy) / length(way[k].x, way[k].y);
            c > nearest) {
            nearest = c;
            start = k;
        }
    std::vector<Box> places;
    places.reserve(steps);
    for (size_t k = 0; k < steps; ++k) {
        const size_t off = (k + 1) / 2;
        const Point c =
            way[clockwise ? (start + k) % steps
                          : (k % 2 ? start + off : start + steps - off % steps) % steps];
        places.push_back(n.ink.moved(std::round(m.centre.x + c.x - from.x),
                                     std::round(m.centre.y + c.y - from.y)));
    }
    return places;
}

// What a number's ink at `ink` breaks whatever joins it to its circle: it stays in its part of
// the drawing, off the solid lines, the other markers and the texts, and `ownClear` off its own
// circle. The dotted grid lines under it go to `dotted`. Counting stops beyond `bound`.
int NumberPlaces::blocked(const PointNumber& n, const Box& ink, double ownClear, int bound,
                          int& dotted, std::optional<double> top) const {
    const Box a = area(n, top.value_or(m_top));
    if (!ink.within(a)) return kBlocked;
    const Marker& mine = own(n);
    if (nearer(mine, ink, ownClear)) return kBlocked;
    // The places looked at one after another stand close together: what stood in the last
    // one's way most often stands in this one's too, and is looked at first.
    auto markerOn = [&](size_t k) {
        const Marker& m = m_chart.markers[k];
        return within(m.bounds, ink, kMarkerClear) && nearer(m, ink, kMarkerClear) &&
               !(distance(m.centre, mine.centre) < 1 && m.radius == mine.radius);
    };
    auto textOn = [&](size_t t) { return !apart(m_chart.texts[t], ink); };
    auto lineOn = [&](size_t k) {
        const Segment& s = m_chart.lines[k];
        const double room = s.halfPen + (s.dotted ? 0 : kLineClear);
        return within(boundsOf(s), ink, room) && distance(s, ink) < room;
    };
    if ((m_lastInWay.marker != kNoneInWay && markerOn(m_lastInWay.marker)) ||
        (m_lastInWay.text != kNoneInWay && textOn(m_lastInWay.text)) ||
        (m_lastInWay.line != kNoneInWay && lineOn(m_lastInWay.line)))
        return kBlocked;
    // The markers first: in a crowd, what stands in a number's way is most often one.
    bool clear = m_markers.near(grown(ink, kMarkerClear), [&](size_t k) {
        if (!markerOn(k)) return true;
        m_lastInWay.marker = k;
        return false;
    });
    if (!clear) return kBlocked;
    clear = m_texts.near(grown(ink, kApartAcross), [&](size_t t) {
        if (!textOn(t)) return true;
        m_lastInWay.text = t;
        return false;
    });
    if (!clear) return kBlocked;
    clear = m_lines.near(grown(ink, kLineClear + m_widestPen), [&](size_t k) {
        if (!lineOn(k)) return true;
        if (m_chart.lines[k].dotted) {
            ++dotted;
            return true;
        }
        m_lastInWay.line = k;
        return false;
    });
    return clear ? 0 : kBlocked;
}

// Whether another marker than the number's circle (and than its triangle, unless `twinToo`)
// stands within `gap` of its ink. Markers at the same place as either count as theirs.
bool NumberPlaces::otherWithin(const PointNumber& n, const Box& ink, double gap,
                               bool twinToo) const {
    const Marker& mine = own(n);
    const Marker* twin = mine.twin != Marker::kNoTwin ? &m_chart.markers[mine.twin] : nullptr;
    auto at = [](const Marker& a, const Marker& b) {
        return distance(a.centre, b.centre) < 1 && a.radius == b.radius;
    };
    return !m_markers.near(grown(ink, gap), [&](size_t k) {
        const Marker& m = m_chart.markers[k];
        if (at(m, mine) || (!twinToo && twin && at(m, *twin))) return true;
        return !within(m.bounds, ink, gap) || !nearer(m, ink, gap);
    });
}

// How many solid lines that run clear of a number's circle stand between the two (between the
// circle and the number's nearest point or its middle): a number across the frame or a region
// line reads as a point of the other side's.
int NumberPlaces::across(const PointNumber& n, const Box& ink) const {
    const Marker& m = own(n);
    const Segment toNearest{m.centre, ink.nearestTo(m.centre)}, toMiddle{m.centre, ink.centre()};
    const Box ways = ink.with(m.centre);
    int lines = 0;
    for (const size_t k : (*m_clearOf)[n.marker]) {
        const Segment& s = m_chart.lines[k];
        lines += within(boundsOf(s), ways, 1) && (cross(toNearest, s) || cross(toMiddle, s));
    }
    return lines;
}

// The point of a number's glyphs at `ink` nearest to `from`: a line from there towards it
// meets no other ink of the number.
Point NumberPlaces::facing(const PointNumber& n, const Box& ink, Point from) {
    const double dx = ink.left - n.ink.left, dy = ink.top - n.ink.top;
    if (const auto p = n.outline.nearestTo({from.x - dx, from.y - dy}))
        return {p->x + dx, p->y + dy};
    return ink.nearestTo(from);
}

std::optional<Segment> NumberPlaces::lineBetween(const PointNumber& n, Point to, Point from) const {
    const Marker& m = own(n);
    const double d = distance(from, to);
    if (d - kLeaderEnd < kLeastReach - kLeaderStart) return std::nullopt;
    const Point end{std::round(to.x - (to.x - from.x) * kLeaderEnd / d),
                    std::round(to.y - (to.y - from.y) * kLeaderEnd / d)};
    const Segment leader{from, end, kLeaderHalfPen, false};
    if (nearer(m.centre, leader, m.reach() + kLeaderStart - 1)) return std::nullopt;
    return leader;
}

// A number at `p` joined to its circle by a line from `from`, just outside the circle's
// outline, to `to`, the point of its glyphs nearest there: long enough to show, leaving the
// circle without running back over it, and past no text where it can be (never a place
// otherwise), nor a marker, solid line or grid line where it can. Counting stops beyond `bound`.
Place NumberPlaces::line(const PointNumber& n, Place p, Point to, Point from, int dotted,
                         int bound) const {
    const Marker& m = own(n);
    const std::optional<Segment> drawn = lineBetween(n, to, from);
    if (!drawn) return nowhere(p.ink);
    const Segment& leader = *drawn;
    const Point end = leader.b;
    const double stretch = distance(m.centre, end) - m.reach();
    p.leader = leader;
    const Box span = boundsOf(leader);
    if (overText(leader)) {
        p.faults = kBlocked;
        return p;
    }
    p.faults += kLong * (stretch > kLongestReach);
    if (p.faults > bound) return p;
    const double markerRoom = kLeaderClear + leader.halfPen;
    m_markers.along(leader, markerRoom, [&](size_t k) {
        const Marker& o = m_chart.markers[k];
        // Another point's circle on the circle: every line from the circle runs over it.
        const bool on = distance(o.centre, m.centre) < 1 && o.radius == m.radius;
        p.faults += kOverMarker *
                    (!on && within(o.bounds, span, markerRoom) && nearer(o, leader, kLeaderClear));
        return p.faults <= bound;
    });
    if (p.faults > bound) return p;
    int grid = 0;
    m_lines.along(leader, kLeaderClear + kLeaderHalfPen + m_widestPen, [&](size_t k) {
        const Segment& s = m_chart.lines[k];
        const double room = s.halfPen + leader.halfPen + kLeaderClear;
        if (!within(boundsOf(s), span, room) || distance(leader, s) >= room) return true;
        p.faults += s.dotted ? kOverGrid : kOverSolid;
        grid += s.dotted;
        return p.faults <= bound;
    });
    p.cost = kJoined + 2 * stretch + kDottedAcross * grid + kDottedUnder * dotted;
    return p;
}

}  // namespace pallodex::chart
