// The judgement chart's point numbers as the page shows them (readable_layout.h).
#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "standins/pallodex/chapter_file.h"
#include "standins/pallodex/drawing_commands.h"
#include "standins/pallodex/drawing_lines.h"
#include "standins/pallodex/readable_layout.h"
#include "standins/pallodex/report_layout.h"

namespace pallodex {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Room, in drawing units (25.6 to a millimetre). A number's ink keeps kLineClear from a solid
// line's ink and kMarkerClear from another marker's; where it moves, kOwnClear from its own
// circle (the chart puts it about as near; kTouching where it puts it). Two texts stand
// kApartAcross apart side by side, a digit's width less a little, so that two numbers never read as
// one, or kApartUpDown one above the other.
constexpr double kLineClear = 5, kMarkerClear = 5, kOwnClear = 3, kTouching = 1e-6;
constexpr double kApartAcross = 20, kApartUpDown = 8;
// A number reads as its circle's without a line when it stands at most kMostBeside from it
// and kNearer nearer to it than to any other marker.
constexpr double kMostBeside = 30, kNearer = 10;
// A number further than kFarFromOwn (1.4 mm) from its circle keeps kFarClear (0.55 mm) from
// every other point's marker: so near one, it would read as that one's.
constexpr double kFarFromOwn = 36, kFarClear = 14;
// A joining line starts kLeaderStart outside its circle's outline and ends kLeaderEnd short of
// its number; it reaches from kLeastReach (so that 1.2 mm of it shows) to kLongestReach
// (2.5 mm) beyond the outline, kLastReach where no shorter one finds room, and keeps
// kLeaderClear from everything else.
constexpr double kLeaderStart = 2, kLeaderEnd = 4, kLeastReach = 32, kLongestReach = 64,
                 kLastReach = 260, kLeaderClear = 4;
constexpr double kLeaderHalfPen = 1.5;  // "0 1": a pen of 3 units
constexpr const char* kLeaderColour = "0x606060";
// What a place costs beyond its distance from the circle: a dotted grid line under the number
// or across its line, a line at all.
constexpr double kDottedUnder = 12, kDottedAcross = 30, kJoined = 1000;
// The gaps between a circle's outline and its number's ink at which places are looked for:
// beside it, and at the end of a line.
constexpr double kBesideGaps[] = {kOwnClear, 6, 10, 15, 21, kMostBeside};
constexpr double kJoinedReaches[] = {kLeastReach, 38, 45, 54, kLongestReach};
constexpr double kLastReaches[] = {76, 90, 105, 121, 138, 156, 175, 195, 216, 238, kLastReach};
// Further out, for a number that finds no place free of everything in its way nearer.
constexpr double kFarReaches[] = {285, 310, 340, 370, 400};
// How far round from the way to its number a joining line may leave its circle (under or over
// the point's triangle beside it), and what each radian of that costs.
constexpr double kTurns[] = {0, 0.4, -0.4, 0.8, -0.8, 1.2, -1.2, 1.55, -1.55};
constexpr double kTurned = 20;
// How often the numbers placed against the rules are looked at again.
constexpr int kRounds = 3;

struct Point {
    double x = 0, y = 0;
};

// Lengths of a drawing's few thousand units: no overflow to guard against.
double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double distance(Point a, Point b) { return length(a.x - b.x, a.y - b.y); }

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;

    Box moved(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Point nearestTo(Point p) const {
        return {std::clamp(p.x, left, right), std::clamp(p.y, top, bottom)};
    }
    Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // The box grown to hold `p`, `by` round it.
    Box with(Point p, double by = 0) const {
        return {std::min(left, p.x - by), std::min(top, p.y - by), std::max(right, p.x + by),
                std::max(bottom, p.y + by)};
    }
    bool holds(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    bool within(const Box& b) const {
        return left >= b.left && right <= b.right && top >= b.top && bottom <= b.bottom;
    }
};

double distance(Point p, const Box& b) { return distance(p, b.nearestTo(p)); }

double distance(const Box& a, const Box& b) {
    return length(std::max({0.0, a.left - b.right, b.left - a.right}),
                  std::max({0.0, a.top - b.bottom, b.top - a.bottom}));
}

// Two texts stand apart: side by side, or one above the other.
bool apart(const Box& a, const Box& b) {
    return a.left - b.right >= kApartAcross || b.left - a.right >= kApartAcross ||
           a.top - b.bottom >= kApartUpDown || b.top - a.bottom >= kApartUpDown;
}

// A line of the drawing, with half the width of its pen.
struct Segment {
    Point a, b;
    double halfPen = 0;
    bool dotted = false;
};

double distance(Point p, const Segment& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double squared = dx * dx + dy * dy;
    const double t =
        squared > 0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / squared, 0.0, 1.0) : 0;
    return distance(p, Point{s.a.x + t * dx, s.a.y + t * dy});
}

// Whether a segment's centre line meets a box.
bool meets(const Segment& s, const Box& b) {
    double from = 0, to = 1;
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.a.x - b.left, b.right - s.a.x, s.a.y - b.top, b.bottom - s.a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            from = std::max(from, t);
        } else {
            to = std::min(to, t);
        }
        if (from > to) return false;
    }
    return true;
}

// From a segment's centre line to a box: 0 where they meet.
double distance(const Segment& s, const Box& b) {
    if (meets(s, b)) return 0;
    double d = std::min(distance(s.a, b), distance(s.b, b));
    for (const Point c : {Point{b.left, b.top}, Point{b.right, b.top}, Point{b.left, b.bottom},
                          Point{b.right, b.bottom}})
        d = std::min(d, distance(c, s));
    return d;
}

double side(const Segment& s, Point p) {
    return (s.b.x - s.a.x) * (p.y - s.a.y) - (s.b.y - s.a.y) * (p.x - s.a.x);
}

bool cross(const Segment& a, const Segment& b) {
    return side(a, b.a) * side(a, b.b) <= 0 && side(b, a.a) * side(b, a.b) <= 0;
}

// Between two segments' centre lines: 0 where they cross.
double distance(const Segment& a, const Segment& b) {
    if (cross(a, b)) return 0;
    return std::min({distance(a.a, b), distance(a.b, b), distance(b.a, a), distance(b.b, a)});
}

// A marker: a filled polygon, with the circle drawn round it or the sides drawn along it.
struct Marker {
    std::vector<Point> corners;
    Point centre;
    double radius = 0;             // of the circle drawn round it; 0 for a polygon alone
    double outline = 0;            // half the width of the pen of its outline
    Box bounds;                    // of its ink
    const Marker* twin = nullptr;  // the same point's other marker (before the correction)

    void bound() {
        const double r = radius + outline;
        bounds = {centre.x - r, centre.y - r, centre.x + r, centre.y + r};
        for (const Point& c : corners) bounds = bounds.with(c, outline);
    }
};

bool inside(const Marker& m, Point p) {
    const size_t n = m.corners.size();
    if (n < 3) return false;
    bool below = false, above = false;
    for (size_t k = 0; k < n; ++k) {
        const double s = side({m.corners[k], m.corners[(k + 1) % n]}, p);
        below = below || s < 0;
        above = above || s > 0;
    }
    return !(below && above);
}

template <typename Visit>
double fromSides(const Marker& m, Visit visit) {
    double d = kInfinity;
    for (size_t k = 0; k + 1 < m.corners.size(); ++k)
        d = std::min(d, visit(Segment{m.corners[k], m.corners[k + 1]}));
    if (m.corners.size() > 2) d = std::min(d, visit(Segment{m.corners.back(), m.corners.front()}));
    return d;
}

// From a marker's ink to a box.
double distance(const Marker& m, const Box& b) {
    if (m.radius > 0) return std::max(0.0, distance(m.centre, b) - m.radius - m.outline);
    if (m.corners.empty() || b.holds(m.corners.front()) || inside(m, b.centre())) return 0;
    return std::max(0.0,
                    fromSides(m, [&](const Segment& s) { return distance(s, b); }) - m.outline);
}

// From a marker's ink to a line's.
double distance(const Marker& m, const Segment& line) {
    if (m.radius > 0)
        return std::max(0.0, distance(m.centre, line) - m.radius - m.outline - line.halfPen);
    if (m.corners.empty() || inside(m, line.a)) return 0;
    return std::max(0.0, fromSides(m, [&](const Segment& s) { return distance(line, s); }) -
                             m.outline - line.halfPen);
}

// A point's number as the chart writes it: its digits, and "(Ⅲ)" for a point that counts as
// region III.
bool isPointNumber(const std::string& text) {
    const size_t digits = text.find_first_not_of("0123456789");
    if (digits == 0) return false;
    return digits == std::string::npos || text.substr(digits) == "(Ⅲ)";
}

struct PointNumber {
    size_t line = 0;             // its text command
    size_t marker = 0;           // its circle, among the markers
    Box ink;                     // where the chart puts it
    std::vector<Point> outline;  // its glyphs' outlines, where the chart puts it
};

// What the chart holds, as the numbers are placed among it.
struct Chart {
    std::vector<Marker> markers;
    std::vector<Box> texts;  // the chart's own texts (axes, scales, region names, legend)
    std::vector<Segment> lines;
    std::vector<PointNumber> numbers;
    std::optional<Box> frame;  // the bounds of its solid lines: the plot's frame
};

// The corrected chart draws each point twice, in the same order: all the triangles before the
// correction, then the circles after it, each at its point's N value (the legend's pair last).
// Paired as far as each triangle meets its circle so.
void pairTwins(std::vector<Marker>& markers) {
    std::vector<Marker*> triangles, circles;
    for (Marker& m : markers) {
        if (m.radius > 0) {
            circles.push_back(&m);
        } else if (circles.empty()) {
            triangles.push_back(&m);
        }
    }
    // A triangle's corners stand 30 above its point and 15 below: their middle, 7.5 above.
    constexpr double kTriangleRise = 7.5, kSameHeight = 2;
    for (size_t k = 0; k < std::min(triangles.size(), circles.size()); ++k) {
        if (std::abs(triangles[k]->centre.y + kTriangleRise - circles[k]->centre.y) > kSameHeight)
            return;
        triangles[k]->twin = circles[k];
        circles[k]->twin = triangles[k];
    }
}

Box boxOf(const QRectF& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }

// Half the width of the pen of a command's width field.
double halfPen(const std::vector<std::string>& f, size_t k) {
    return 1.5 * std::max(1, k < f.size() ? toInt(f[k]).value_or(1) : 1);
}

Chart readChart(const std::vector<std::string>& lines) {
    Chart chart;
    const QFont font = reportFont();
    std::optional<size_t> circle;  // the marker whose outline was just drawn
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(lines[i]);
        const size_t following = std::min(followingLines(f), lines.size() - 1 - i);
        const auto afterCircle = circle;
        circle.reset();
        const std::string kind = f.empty() ? std::string() : f[0];
        auto number = [&](size_t k) { return k < f.size() ? toInt(f[k]) : std::nullopt; };
        if (kind == "D") {
            Marker m;
            for (size_t k = 1; k <= following; ++k) {
                int x = 0, y = 0;
                if (cornerOf(lines[i + k], x, y)) m.corners.push_back({1.0 * x, 1.0 * y});
            }
            if (!m.corners.empty()) {
                Box b{kInfinity, kInfinity, -kInfinity, -kInfinity};
                for (const Point& c : m.corners) b = b.with(c);
                m.centre = b.centre();
                m.outline = halfPen(f, 3);
                chart.markers.push_back(m);
            }
        } else if (kind == "A" && !chart.markers.empty()) {
            const auto x = number(1), y = number(2), r = number(3);
            Marker& last = chart.markers.back();
            if (x && y && r && std::abs(last.centre.x - *x) < 2 &&
                std::abs(last.centre.y - *y) < 2) {
                last.radius = *r;
                last.outline = std::max(last.outline, halfPen(f, 4));
                circle = chart.markers.size() - 1;
            }
        } else if (kind == "L") {
            const auto x1 = number(1), y1 = number(2), x2 = number(3), y2 = number(4);
            if (!x1 || !y1 || !x2 || !y2) {
                i += following;
                continue;
            }
            const Segment s{{1.0 * *x1, 1.0 * *y1},
                            {1.0 * *x2, 1.0 * *y2},
                            halfPen(f, 6),
                            number(5).value_or(0) == 1};
            // The sides drawn along a triangle belong to its marker.
            auto corner = [&](Point p) {
                return !chart.markers.empty() &&
                       std::any_of(chart.markers.back().corners.begin(),
                                   chart.markers.back().corners.end(),
                                   [&](Point c) { return distance(c, p) < 2; });
            };
            if (corner(s.a) && corner(s.b)) {
                chart.markers.back().outline = std::max(chart.markers.back().outline, s.halfPen);
            } else {
                chart.lines.push_back(s);
                if (!s.dotted)
                    chart.frame =
                        chart.frame.value_or(Box{s.a.x, s.a.y, s.a.x, s.a.y}).with(s.a).with(s.b);
            }
        } else if (kind == "K" && following == 1 && number(4).value_or(0) > 0) {
            const std::string text = trimRight(lines[i + 1]);
            const QPainterPath outline = inkOutline(font, textSpot(f, text), text);
            const QRectF ink = outline.boundingRect();
            if (!ink.isEmpty()) {
                if (afterCircle && isPointNumber(text)) {
                    PointNumber n{i, *afterCircle, boxOf(ink), {}};
                    for (const QPolygonF& part : outline.toFillPolygons())
                        for (const QPointF& p : part) n.outline.push_back({p.x(), p.y()});
                    chart.numbers.push_back(n);
                } else {
                    chart.texts.push_back(boxOf(ink));
                }
            }
        }
        i += following;
    }
    for (Marker& m : chart.markers) m.bound();
    pairTwins(chart.markers);
    return chart;
}

// Places the chart's point numbers one after the other among what stands there already.
class NumberPlacer {
public:
    // A place of a number, and the line that joins it to its circle where it needs one.
    struct Place {
        Box ink;
        std::optional<Segment> leader;
        double cost = kInfinity;
        // How badly it breaks the rules: 0 for none; a little for a line that runs long or over
        // a grid line, which they allow; kHard and more for what they forbid, only where the
        // chart leaves no room.
        int faults = 0;

        bool betterThan(const Place& p) const {
            return faults < p.faults || (faults == p.faults && cost < p.cost);
        }
    };

    NumberPlacer(const Chart& chart, double width, double height)
        : m_chart(chart), m_drawing{0, 0, width, height}, m_placed(chart.numbers.size()) {}

    // Where the chart puts the number, when nothing is in its way there and it reads as its
    // circle's.
    std::optional<Place> asPut(const PointNumber& n) const {
        // What stands as near the number as its circle does, wherever the chart puts it.
        const double gap = distance(own(n), n.ink);
        const Place p = beside(n, near(n, 2 * gap + kNearer), n.ink, Where::AsPut, 0);
        if (p.faults > 0) return std::nullopt;
        return p;
    }

    // How many places beside its circle are free for the number.
    int freedom(const PointNumber& n) const {
        int free = 0;
        const Near around = near(n, kMostBeside);
        for (const double gap : kBesideGaps)
            for (const Box& ink : ring(n, gap))
                free += beside(n, around, ink, Where::Moved, 0).faults == 0;
        return free;
    }

    // The nearest free place beside its circle; else at the end of the shortest line that finds
    // room, a longer one at last; where none does, the place that breaks the rules least.
    Place best(const PointNumber& n) const {
        Place found{n.ink, std::nullopt, kInfinity, std::numeric_limits<int>::max() - 1};
        // A place is given up as soon as it breaks the rules worse than the best one found.
        const Near besides = near(n, kMostBeside);
        for (const double gap : kBesideGaps) {
            if (found.faults == 0 && found.cost <= gap) break;  // none further out costs less
            for (const Box& ink : ring(n, gap)) {
                const Place p = beside(n, besides, ink, Where::Moved, found.faults);
                if (p.betterThan(found)) found = p;
            }
        }
        if (found.faults == 0) return found;
        auto joinedAt = [&](std::span<const double> reaches) {
            const Near around = near(n, reaches.back() + kLeaderEnd);
            for (const double reach : reaches) {
                if (found.faults == 0 && found.cost <= kJoined + 2 * reach) return;
                for (const Box& ink : ring(n, reach + kLeaderEnd)) {
                    const Place p = joined(n, around, ink, found.faults);
                    if (p.betterThan(found)) found = p;
                }
            }
        };
        joinedAt(kJoinedReaches);
        if (found.faults > 0) joinedAt(kLastReaches);
        if (found.faults >= kLong) joinedAt(kFarReaches);
        return found;
    }

    // A number's best few places among what the chart draws, the other numbers and their
    // lines left out: where it could stand if those moved, the chart's own place first where
    // it is free; beside its circle, and at the end of lines of `lines` of the sets of reaches
    // (short, longer, far). Each stands at least `apart` from those before it.
    std::vector<Place> freePlaces(const PointNumber& n, int lines, size_t most, double apart) {
        m_alone = true;
        std::vector<Place> found;
        if (auto p = asPut(n)) found.push_back(*p);
        const size_t own = found.size();
        auto consider = [&](const Place& p) {
            if (p.faults < kHard) found.push_back(p);
        };
        const Near besides = near(n, kMostBeside);
        for (const double gap : kBesideGaps)
            for (const Box& ink : ring(n, gap))
                consider(beside(n, besides, ink, Where::Moved, kHard - 1));
        const std::span<const double> sets[] = {kJoinedReaches, kLastReaches, kFarReaches};
        for (int k = 0; k < std::min(lines, 3); ++k) {
            const Near around = near(n, sets[k].back() + kLeaderEnd);
            for (const double reach : sets[k])
                for (const Box& ink : ring(n, reach + kLeaderEnd))
                    consider(joined(n, around, ink, kHard - 1));
        }
        m_alone = false;
        std::stable_sort(found.begin() + own, found.end(),
                         [](const Place& a, const Place& b) { return a.betterThan(b); });
        std::vector<Place> kept;
        for (const Place& p : found) {
            if (kept.size() == most) break;
            if (std::all_of(kept.begin(), kept.end(), [&](const Place& q) {
                    return distance(p.ink.centre(), q.ink.centre()) >= apart;
                }))
                kept.push_back(p);
        }
        return kept;
    }

    // Whether two numbers' places stand in each other's way: their inks, a number on the
    // other's line, or their lines.
    static bool clash(const Place& a, const Place& b) {
        auto on = [](const Box& ink, const std::optional<Segment>& l) {
            return l && distance(*l, ink) < l->halfPen + kLeaderClear;
        };
        return !apart(a.ink, b.ink) || on(a.ink, b.leader) || on(b.ink, a.leader) ||
               (a.leader && b.leader &&
                distance(*a.leader, *b.leader) <
                    a.leader->halfPen + b.leader->halfPen + kLeaderClear);
    }

    // The numbers placed, by their order in the chart.
    void take(size_t k, const Place& p) { m_placed[k] = p; }
    void drop(size_t k) { m_placed[k].reset(); }
    const std::optional<Place>& placed(size_t k) const { return m_placed[k]; }

private:
    // A number where the chart puts it, or moved: the chart's own place may stand further from
    // its circle than a place looked for, and just touch its outline.
    enum class Where { AsPut, Moved };
    // What a fault weighs: a thing in a number's way or a line over a text or a number; a
    // number on a line that joins another; a number joined across a solid line from its circle,
    // its line over a solid line, another such line or a marker, or it near another marker; a
    // line longer than a short one; a line over a grid line.
    static constexpr int kBlocked = 10000, kOnLeader = 1000, kAcross = 300, kOverSolid = 200,
                         kOverLeader = 150, kOverMarker = 100, kNearOther = 100, kLong = 2,
                         kOverGrid = 1;

public:
    // Faults from this one up break the rules that a chart with room keeps.
    static constexpr int kHard = kOverMarker;

private:
    const Marker& own(const PointNumber& n) const { return m_chart.markers[n.marker]; }
    static double reach(const Marker& m) { return m.radius + m.outline; }

    // The number's ink moved, by whole units, to each place `gap` from its circle's outline:
    // round the circle at steps of kStep, from the side the chart puts it on, then either way
    // by turns.
    std::vector<Box> ring(const PointNumber& n, double gap) const {
        constexpr double kStep = 6;
        const Marker& m = own(n);
        const double w = n.ink.right - n.ink.left, h = n.ink.bottom - n.ink.top;
        const double d = reach(m) + gap;
        // The box's centre runs round a rectangle of w by h with corners rounded by d: its
        // sides, then its corners, each a quarter turn.
        const double sides[4] = {h, w, h, w};
        const double arc = kPi / 2 * d;
        const double perimeter = 2 * (w + h) + 4 * arc;
        auto at = [&](double s) {
            s = std::fmod(std::fmod(s, perimeter) + perimeter, perimeter);
            // Starting at the top of the right-hand side, going down (clockwise on the page).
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
        // Where along the way round the chart's place lies, nearly: its direction from the
        // circle, on the way round of the box's centre.
        const Point from = n.ink.centre();
        const double toward = std::atan2(from.y - m.centre.y, from.x - m.centre.x);
        double start = 0, nearest = kInfinity;
        for (double s = 0; s < perimeter; s += kStep) {
            const Point p = at(s);
            const double off = std::abs(std::remainder(std::atan2(p.y, p.x) - toward, 2 * kPi));
            if (off < nearest) {
                nearest = off;
                start = s;
            }
        }
        std::vector<Box> places;
        const int steps = static_cast<int>(std::ceil(perimeter / kStep));
        for (int k = 0; k < steps; ++k) {
            const Point c = at(start + kStep * ((k + 1) / 2) * (k % 2 ? 1 : -1));
            places.push_back(n.ink.moved(std::round(m.centre.x + c.x - from.x),
                                         std::round(m.centre.y + c.y - from.y)));
        }
        return places;
    }

    // What stands near a number's circle, as far out as its places are looked for: the other
    // markers, the lines, the texts and numbers placed, the lines that join them.
    struct Near {
        std::vector<const Marker*> markers;
        std::vector<const Segment*> lines;
        std::vector<const Box*> texts;
        std::vector<const Segment*> leaders;
    };

    // Within `reachOut` of its circle's outline, and round where the chart puts it.
    Near near(const PointNumber& n, double reachOut) const {
        const Marker& m = own(n);
        const double margin = kApartAcross + kMarkerClear + kLineClear;
        const double far =
            reach(m) + reachOut + (n.ink.right - n.ink.left) + (n.ink.bottom - n.ink.top) + margin;
        const Box region{std::min(m.centre.x - far, n.ink.left - margin),
                         std::min(m.centre.y - far, n.ink.top - margin),
                         std::max(m.centre.x + far, n.ink.right + margin),
                         std::max(m.centre.y + far, n.ink.bottom + margin)};
        Near out;
        for (const Marker& other : m_chart.markers)
            if (&other != &m && distance(other.bounds, region) == 0) out.markers.push_back(&other);
        for (const Segment& s : m_chart.lines)
            if (distance(s, region) <= s.halfPen) out.lines.push_back(&s);
        for (const Box& t : m_chart.texts)
            if (distance(t, region) == 0) out.texts.push_back(&t);
        for (const auto& p : m_placed) {
            if (!p || m_alone) continue;
            if (distance(p->ink, region) == 0) out.texts.push_back(&p->ink);
            if (p->leader && distance(*p->leader, region) <= p->leader->halfPen)
                out.leaders.push_back(&*p->leader);
        }
        return out;
    }

    // What a number's ink at `ink` breaks whatever joins it to its circle: it stays in its
    // part of the drawing (inside the frame when its circle is, never below the frame or left
    // of it: those are the scales' rows), off the solid lines, the other markers, the texts,
    // the numbers placed and their lines, and `ownClear` off its own circle. The dotted grid
    // lines under it go to `dotted`. Counting stops beyond `bound`.
    int blocked(const PointNumber& n, const Near& around, const Box& ink, double ownClear,
                int bound, int& dotted) const {
        const Box whole = m_chart.frame.value_or(m_drawing);
        const bool framed = whole.holds(own(n).centre);
        const Box area =
            framed ? whole : Box{whole.left, m_drawing.top, m_drawing.right, whole.bottom};
        int faults = kBlocked * (!ink.within(area) || !ink.within(m_drawing) ||
                                 distance(own(n), ink) < ownClear);
        for (const Box* t : around.texts) {
            if (faults > bound) return faults;
            faults += kBlocked * !apart(*t, ink);
        }
        for (const Marker* m : around.markers) {
            if (faults > bound) return faults;
            faults += kBlocked *
                      (distance(m->bounds, ink) < kMarkerClear && distance(*m, ink) < kMarkerClear);
        }
        for (const Segment* s : around.lines) {
            if (faults > bound) return faults;
            const bool on = distance(*s, ink) < s->halfPen + (s->dotted ? 0 : kLineClear);
            faults += kBlocked * (on && !s->dotted);
            dotted += on && s->dotted;
        }
        for (const Segment* s : around.leaders)
            faults += kOnLeader * (distance(*s, ink) < s->halfPen + kLeaderClear);
        return faults;
    }

    // Whether another marker stands within `gap` of a number's ink.
    static bool otherWithin(const Near& around, const Box& ink, double gap) {
        return std::any_of(around.markers.begin(), around.markers.end(), [&](const Marker* m) {
            return distance(m->bounds, ink) < gap && distance(*m, ink) < gap;
        });
    }

    // Whether a marker of another point stands within `gap` of a number's ink.
    bool otherPointWithin(const PointNumber& n, const Near& around, const Box& ink,
                          double gap) const {
        return std::any_of(around.markers.begin(), around.markers.end(), [&](const Marker* m) {
            return m != own(n).twin && distance(m->bounds, ink) < gap && distance(*m, ink) < gap;
        });
    }

    // How many solid lines that run clear of a number's circle stand between the two: a number
    // across the frame or a region line reads as a point of the other side's.
    int across(const PointNumber& n, const Near& around, const Box& ink) const {
        const Marker& m = own(n);
        const Segment way{m.centre, ink.nearestTo(m.centre)};
        int lines = 0;
        for (const Segment* s : around.lines)
            lines += !s->dotted && distance(m.centre, *s) > reach(m) + s->halfPen && cross(way, *s);
        return lines;
    }

    // A number beside its circle, without a line: near it, nearer to it than to any other
    // marker, and on its side of every solid line that does not run through the circle.
    Place beside(const PointNumber& n, const Near& around, const Box& ink, Where where,
                 int bound) const {
        int dotted = 0;
        const double ownClear = where == Where::AsPut ? kTouching : kOwnClear;
        Place p{ink, std::nullopt, kInfinity, blocked(n, around, ink, ownClear, bound, dotted)};
        if (p.faults > bound) return p;
        const Marker& m = own(n);
        const double gap = distance(m, ink);
        p.cost = gap + kDottedUnder * dotted;
        int breaks = where == Where::Moved && gap > kMostBeside;
        // Nearer its circle than any other marker by the glyphs themselves, which may stand
        // further from the circle than their box.
        const double glyphs = distance(m.centre, facing(n, ink, m.centre)) - reach(m);
        breaks += otherWithin(around, ink, std::max(gap, glyphs) + kNearer);
        breaks += across(n, around, ink);
        p.faults += kBlocked * breaks;
        return p;
    }

    // The point of a number's glyphs at `ink` nearest to `from`: a line from there towards it
    // meets no other ink of the number.
    static Point facing(const PointNumber& n, const Box& ink, Point from) {
        const double dx = ink.left - n.ink.left, dy = ink.top - n.ink.top;
        Point nearest = ink.nearestTo(from);
        double least = kInfinity;
        for (const Point& p : n.outline) {
            const Point at{p.x + dx, p.y + dy};
            if (const double d = distance(at, from); d < least) {
                least = d;
                nearest = at;
            }
        }
        return nearest;
    }

    // A number joined to its circle by a thin line: a short one, from just outside the
    // circle's outline towards the number's nearest point, past no marker, text, number, line
    // or other such line.
    Place joined(const PointNumber& n, const Near& around, const Box& ink, int bound) const {
        int dotted = 0;
        Place p{ink, std::nullopt, kInfinity, blocked(n, around, ink, kOwnClear, bound, dotted)};
        if (p.faults > bound) return p;
        const Marker& m = own(n);
        // The line leaves the circle straight towards the number; where that runs over
        // something, it leaves from another point of the outline, further round each time.
        const Point straight = facing(n, ink, m.centre);
        const double toward = std::atan2(straight.y - m.centre.y, straight.x - m.centre.x);
        Place found{ink, std::nullopt, kInfinity, p.faults + kBlocked};
        for (const double turn : kTurns) {
            if (found.faults < p.faults + kHard) break;
            const double angle = toward + turn, start = reach(m) + kLeaderStart;
            const Point from{std::round(m.centre.x + start * std::cos(angle)),
                             std::round(m.centre.y + start * std::sin(angle))};
            const Place q = line(n, around, p, turn == 0 ? straight : facing(n, ink, from), from,
                                 dotted, std::min(bound, found.faults));
            if (q.betterThan(found))
                found = {q.ink, q.leader, q.cost + kTurned * std::abs(turn), q.faults};
        }
        return found;
    }

    // A number at `p` joined to its circle by a line from `from`, just outside the circle's
    // outline, to `to`, the point of its glyphs nearest there: long enough to show, leaving the
    // circle without running back over it, and past no marker, text, number, line or other
    // such line. Counting stops beyond `bound`.
    Place line(const PointNumber& n, const Near& around, Place p, Point to, Point from, int dotted,
               int bound) const {
        const Marker& m = own(n);
        const double d = distance(from, to);
        if (d - kLeaderEnd < kLeastReach - kLeaderStart)
            return {p.ink, std::nullopt, kInfinity, p.faults + kBlocked};
        const Point end{std::round(to.x - (to.x - from.x) * kLeaderEnd / d),
                        std::round(to.y - (to.y - from.y) * kLeaderEnd / d)};
        const Segment leader{from, end, kLeaderHalfPen, false};
        if (distance(m.centre, leader) < reach(m) + kLeaderStart - 1)
            return {p.ink, std::nullopt, kInfinity, p.faults + kBlocked};
        const double stretch = distance(m.centre, end) - reach(m);
        p.leader = leader;
        const Box span{std::min(leader.a.x, leader.b.x), std::min(leader.a.y, leader.b.y),
                       std::max(leader.a.x, leader.b.x), std::max(leader.a.y, leader.b.y)};
        p.faults += kLong * (stretch > kLongestReach) + kAcross * across(n, around, p.ink);
        // Far from its circle, the number keeps well clear of every other point's marker.
        p.faults += kNearOther * (distance(m.centre, to) - reach(m) > kFarFromOwn &&
                                  otherPointWithin(n, around, p.ink, kFarClear));
        for (const Box* t : around.texts) {
            if (p.faults > bound) return p;
            p.faults += kBlocked *
                        (distance(*t, span) < kLeaderClear && distance(leader, *t) < kLeaderClear);
        }
        for (const Marker* o : around.markers) {
            if (p.faults > bound) return p;
            p.faults += kOverMarker * (distance(o->bounds, span) < kLeaderClear + leader.halfPen &&
                                       distance(*o, leader) < kLeaderClear);
        }
        int grid = 0;
        for (const Segment* s : around.lines) {
            if (p.faults > bound) return p;
            const bool on = distance(leader, *s) < s->halfPen + leader.halfPen + kLeaderClear;
            p.faults += kOverSolid * (on && !s->dotted) + kOverGrid * (on && s->dotted);
            grid += on && s->dotted;
        }
        for (const Segment* s : around.leaders) {
            if (p.faults > bound) return p;
            p.faults +=
                kOverLeader * (distance(leader, *s) < s->halfPen + leader.halfPen + kLeaderClear);
        }
        p.cost = kJoined + 2 * stretch + kDottedAcross * grid + kDottedUnder * dotted;
        return p;
    }

    const Chart& m_chart;
    Box m_drawing;
    std::vector<std::optional<Place>> m_placed;
    bool m_alone = false;  // the other numbers left out of what stands near a number
};

// The place of a number anew: the chart's own where it is free, else the best.
NumberPlacer::Place placeAnew(const NumberPlacer& placer, const PointNumber& n) {
    if (auto p = placer.asPut(n)) return *p;
    return placer.best(n);
}

// Every number at once at one of its free places, no two in each other's way, where the
// numbers placed one after the other broke the rules: the number with the fewest places left
// goes first, each at its best place first, and a number that finds none sends the one before
// it to its next. None where that finds nothing within kMostSteps steps.
class Solver {
public:
    using Place = NumberPlacer::Place;

    // Each number's places: those of a number placed against the rules looked for far and
    // wide, first of all (none found, nothing is solved); those of the others near their
    // circles, the place it has first.
    Solver(NumberPlacer& placer, const Chart& read) {
        constexpr size_t kPlaces = 40;
        constexpr double kApartPlaces = 12;
        const size_t count = read.numbers.size();
        std::vector<std::vector<Place>> of(count);
        for (size_t k = 0; k < count; ++k) {
            if (placer.placed(k)->faults < NumberPlacer::kHard) continue;
            of[k] = placer.freePlaces(read.numbers[k], 3, kPlaces, kApartPlaces);
            m_hopeless = m_hopeless || of[k].empty();
        }
        if (m_hopeless) return;
        for (size_t k = 0; k < count; ++k) {
            if (placer.placed(k)->faults >= NumberPlacer::kHard) continue;
            of[k] = {*placer.placed(k)};
            for (const Place& p : placer.freePlaces(read.numbers[k], 0, kPlaces, kApartPlaces))
                if (distance(p.ink.centre(), of[k].front().ink.centre()) > 0 ||
                    p.leader.has_value() != of[k].front().leader.has_value())
                    of[k].push_back(p);
        }
        for (size_t k = 0; k < count; ++k)
            for (const Place& p : of[k]) m_places.push_back({p, k});
        m_of.resize(read.numbers.size());
        for (size_t c = 0; c < m_places.size(); ++c) m_of[m_places[c].number].push_back(c);
        m_clashes.resize(m_places.size());
        std::vector<Box> reach(m_places.size());
        for (size_t c = 0; c < m_places.size(); ++c) {
            const Place& p = m_places[c].place;
            Box b{p.ink.left - kApartAcross, p.ink.top - kApartAcross, p.ink.right + kApartAcross,
                  p.ink.bottom + kApartAcross};
            if (p.leader) b = b.with(p.leader->a, kApartAcross).with(p.leader->b, kApartAcross);
            reach[c] = b;
        }
        for (size_t a = 0; a < m_places.size(); ++a)
            for (size_t b = a + 1; b < m_places.size(); ++b)
                if (m_places[a].number != m_places[b].number && distance(reach[a], reach[b]) == 0 &&
                    NumberPlacer::clash(m_places[a].place, m_places[b].place)) {
                    m_clashes[a].push_back(b);
                    m_clashes[b].push_back(a);
                }
        m_blocked.assign(m_places.size(), 0);
        m_left.resize(m_of.size());
        for (size_t k = 0; k < m_of.size(); ++k) m_left[k] = m_of[k].size();
        m_chosen.assign(m_of.size(), std::nullopt);
    }

    std::optional<std::vector<Place>> solve() {
        if (m_hopeless) return std::nullopt;
        if (!step(0)) return std::nullopt;
        std::vector<Place> out;
        for (const auto& c : m_chosen) out.push_back(m_places[*c].place);
        return out;
    }

private:
    static constexpr long kMostSteps = 20000;

    struct Candidate {
        Place place;
        size_t number;
    };

    bool step(size_t done) {
        if (done == m_of.size()) return true;
        if (++m_steps > kMostSteps) return false;
        std::optional<size_t> next;
        for (size_t k = 0; k < m_of.size(); ++k)
            if (!m_chosen[k] && (!next || m_left[k] < m_left[*next])) next = k;
        const size_t k = *next;
        for (const size_t c : m_of[k]) {
            if (m_blocked[c] > 0) continue;
            m_chosen[k] = c;
            bool dead = false;
            for (const size_t o : m_clashes[c])
                if (m_blocked[o]++ == 0) {
                    const size_t j = m_places[o].number;
                    dead = dead || (--m_left[j] == 0 && !m_chosen[j]);
                }
            if (!dead && step(done + 1)) return true;
            for (const size_t o : m_clashes[c])
                if (--m_blocked[o] == 0) ++m_left[m_places[o].number];
            m_chosen[k].reset();
            if (m_steps > kMostSteps) return false;
        }
        return false;
    }

    std::vector<Candidate> m_places;
    std::vector<std::vector<size_t>> m_of;       // each number's places, best first
    std::vector<std::vector<size_t>> m_clashes;  // the places in each place's way
    std::vector<int> m_blocked;                  // how many places chosen stand in its way
    std::vector<size_t> m_left;                  // each number's places free
    std::vector<std::optional<size_t>> m_chosen;
    long m_steps = 0;
    bool m_hopeless = false;  // a number without a free place
};

// A number still placed against the rules takes one of the places it would have if the other
// numbers moved, when the numbers in its way there find other places and the rules are then
// broken less in all (the places nearest their circles the tie-break). Looked at again while
// that helps.
void makeRoom(NumberPlacer& placer, const Chart& read,
              const std::vector<std::pair<int, size_t>>& order) {
    using Place = NumberPlacer::Place;
    // The places tried for each such number, and the numbers placed anew in all: a chart
    // crowded beyond room is not looked at for long.
    constexpr size_t kTried = 8;
    int budget = 40;
    auto worth = [&](const std::vector<size_t>& group) {
        std::pair<long, double> sum{0, 0};
        for (const size_t j : group) {
            sum.first += placer.placed(j)->faults;
            sum.second += placer.placed(j)->cost;
        }
        return sum;
    };
    for (int round = 0; round < kRounds; ++round) {
        bool better = false;
        for (const auto& [freedom, k] : order) {
            if (placer.placed(k)->faults < NumberPlacer::kHard) continue;
            if (budget <= 0) return;
            for (const Place& free : placer.freePlaces(read.numbers[k], 3, kTried, kApartAcross)) {
                std::vector<size_t> group{k};
                for (size_t j = 0; j < read.numbers.size(); ++j)
                    if (j != k && NumberPlacer::clash(free, *placer.placed(j))) group.push_back(j);
                std::vector<Place> was;
                for (const size_t j : group) was.push_back(*placer.placed(j));
                const auto before = worth(group);
                for (const size_t j : group) placer.drop(j);
                placer.take(k, free);
                budget -= static_cast<int>(group.size()) - 1;
                for (size_t g = 1; g < group.size(); ++g)
                    placer.take(group[g], placeAnew(placer, read.numbers[group[g]]));
                if (worth(group) < before) {
                    better = true;
                    break;
                }
                for (size_t g = 0; g < group.size(); ++g) placer.take(group[g], was[g]);
            }
        }
        if (!better) break;
    }
}

}  // namespace

Drawing withPointNumbersClear(const Drawing& chart, double width) {
    const Chart read = readChart(chart.lines);
    NumberPlacer placer(read, width, chart.height * 100.0);
    // First the numbers that stand clear where the chart puts them; then the others that have
    // free places beside their circles, those with the fewest first; then the rest, each where
    // it fits best among those placed before it.
    const size_t count = read.numbers.size();
    for (size_t k = 0; k < count; ++k)
        if (const auto p = placer.asPut(read.numbers[k])) placer.take(k, *p);
    std::vector<std::pair<int, size_t>> order;
    for (size_t k = 0; k < count; ++k)
        if (!placer.placed(k)) order.emplace_back(placer.freedom(read.numbers[k]), k);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first == 0, a.first) < std::pair(b.first == 0, b.first);
    });
    for (const auto& [freedom, k] : order) placer.take(k, placer.best(read.numbers[k]));
    // A number placed against the rules where the chart left no room is looked at again among
    // all the others, which may have left it room since.
    for (int round = 0; round < kRounds; ++round) {
        bool better = false;
        for (const auto& [freedom, k] : order) {
            const NumberPlacer::Place was = *placer.placed(k);
            if (was.faults == 0) continue;
            placer.drop(k);
            const NumberPlacer::Place now = placer.best(read.numbers[k]);
            better = better || now.betterThan(was);
            placer.take(k, now.betterThan(was) ? now : was);
        }
        if (!better) break;
    }
    // Numbers still against the rules: all are placed anew at once where that finds room for
    // every one, else the numbers in their way make room where they can.
    bool broken = false;
    for (size_t k = 0; k < count; ++k)
        broken = broken || placer.placed(k)->faults >= NumberPlacer::kHard;
    if (broken) {
        if (const auto all = Solver(placer, read).solve()) {
            for (size_t k = 0; k < count; ++k) placer.take(k, (*all)[k]);
        } else {
            makeRoom(placer, read, order);
        }
    }

    Drawing shown = chart;
    shown.lines.clear();
    shown.textsPlaced = true;
    const auto& lines = chart.lines;
    size_t next = 0;
    for (size_t k = 0; k < read.numbers.size(); ++k) {
        const PointNumber& n = read.numbers[k];
        const NumberPlacer::Place& at = *placer.placed(k);
        // The lines before this number as they stand, then its line and the number at its
        // place.
        for (; next < n.line; ++next) shown.lines.push_back(lines[next]);
        if (const auto& l = at.leader) {
            shown.lines.push_back("L " + coordinate(l->a.x) + " " + coordinate(l->a.y) + " " +
                                  coordinate(l->b.x) + " " + coordinate(l->b.y) + " 0 1 " +
                                  kLeaderColour);
        }
        const double dx = std::round(at.ink.left - n.ink.left),
                     dy = std::round(at.ink.bottom - n.ink.bottom);
        const std::vector<std::string> f = splitFields(lines[n.line]);
        if (dx == 0 && dy == 0) {
            shown.lines.push_back(lines[n.line]);
        } else {
            shown.lines.push_back("K " + coordinate(toInt(f[1]).value_or(0) + dx) + " " +
                                  coordinate(toInt(f[2]).value_or(0) + dy) + fieldsFrom(f, 3));
        }
        next = n.line + 1;
    }
    for (; next < lines.size(); ++next) shown.lines.push_back(lines[next]);
    return shown;
}

}  // namespace pallodex
