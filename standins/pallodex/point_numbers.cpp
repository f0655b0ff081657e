// The judgement chart's point numbers as the page shows them (readable_layout.h).
#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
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
// All of them, in that order.
constexpr auto kReaches = [] {
    std::array<double, std::size(kJoinedReaches) + std::size(kLastReaches) + std::size(kFarReaches)>
        all{};
    auto to = std::copy(std::begin(kJoinedReaches), std::end(kJoinedReaches), all.begin());
    to = std::copy(std::begin(kLastReaches), std::end(kLastReaches), to);
    std::copy(std::begin(kFarReaches), std::end(kFarReaches), to);
    return all;
}();
// How far round from the way to its number a joining line may leave its circle (under or over
// the point's triangle beside it), and what each radian of that costs.
constexpr double kTurns[] = {0, 0.4, -0.4, 0.8, -0.8, 1.2, -1.2};
constexpr double kTurned = 20;
// How often the numbers placed against the rules are looked at again.
constexpr int kRounds = 3;
// A row of numbers above the frame stands over the markers drawn there, in kRowRoom that the
// drawing opens at its top (a line). Its numbers, or those of a column beside the frame, stand
// kInRow further apart than two texts must, and their lines reach kRowReach beyond the
// outermost marker's outline.
constexpr double kRowRoom = 100, kInRow = 4, kRowReach = kLeastReach + 6;
// How many places of each number the numbers are placed among: enough to look no further, at
// most, and as many again where those are not enough, or (kMostScanned) where some must break
// the rules; kept kApartPlaces apart.
constexpr size_t kEnoughPlaces = 4, kMostPlaces = 16, kMostWidePlaces = 24, kMostScanned = 60;
constexpr double kApartPlaces = 12;
// As many as there are.
constexpr size_t kEveryPlace = std::numeric_limits<size_t>::max();
// A number left without a free place is placed anew with at most kMostJoint numbers near it,
// looked at in order for at most kJointSteps steps.
constexpr size_t kMostJoint = 16;
constexpr long kJointSteps = 500;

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

Box grown(const Box& b, double by) {
    return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

// Whether two boxes come within `room` of each other along both axes: those that do not stand
// further apart than that, whatever their shapes within.
bool within(const Box& a, const Box& b, double room) {
    return a.left - b.right < room && b.left - a.right < room && a.top - b.bottom < room &&
           b.top - a.bottom < room;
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

// The square of the distance from a point to a segment's centre line.
double squaredDistance(Point p, const Segment& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double squared = dx * dx + dy * dy;
    const double t =
        squared > 0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / squared, 0.0, 1.0) : 0;
    const double ex = p.x - s.a.x - t * dx, ey = p.y - s.a.y - t * dy;
    return ex * ex + ey * ey;
}

double distance(Point p, const Segment& s) { return std::sqrt(squaredDistance(p, s)); }

// Whether a point stands nearer than `gap` to a segment's centre line.
bool nearer(Point p, const Segment& s, double gap) {
    return gap > 0 && squaredDistance(p, s) < gap * gap;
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
    double extent = 0;             // the furthest its ink reaches from its centre
    const Marker* twin = nullptr;  // the same point's other marker (before the correction)

    void bound() {
        const double r = radius + outline;
        bounds = {centre.x - r, centre.y - r, centre.x + r, centre.y + r};
        extent = r;
        for (const Point& c : corners) {
            bounds = bounds.with(c, outline);
            extent = std::max(extent, distance(c, centre) + outline);
        }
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
    // No nearer than its furthest reach allows.
    if (const double least = distance(m.centre, b) - m.extent; least > 0) return least;
    if (m.corners.empty() || b.holds(m.corners.front()) || inside(m, b.centre())) return 0;
    return std::max(0.0,
                    fromSides(m, [&](const Segment& s) { return distance(s, b); }) - m.outline);
}

// Whether a marker's ink comes nearer than `gap` to a line's.
bool nearer(const Marker& m, const Segment& line, double gap);

// From a marker's ink to a line's.
double distance(const Marker& m, const Segment& line) {
    if (m.radius > 0)
        return std::max(0.0, distance(m.centre, line) - m.radius - m.outline - line.halfPen);
    if (const double least = distance(m.centre, line) - m.extent - line.halfPen; least > 0)
        return least;
    if (m.corners.empty() || inside(m, line.a)) return 0;
    return std::max(0.0, fromSides(m, [&](const Segment& s) { return distance(line, s); }) -
                             m.outline - line.halfPen);
}

// Whether a segment's centre line comes nearer than `gap` to a box.
bool nearer(const Segment& s, const Box& b, double gap) {
    if (!meets(s, grown(b, gap))) return false;
    if (meets(s, b)) return true;
    const double squared = gap * gap;
    auto near = [&](Point p) {
        const Point q = b.nearestTo(p);
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) < squared;
    };
    if (near(s.a) || near(s.b)) return true;
    for (const Point c : {Point{b.left, b.top}, Point{b.right, b.top}, Point{b.left, b.bottom},
                          Point{b.right, b.bottom}})
        if (squaredDistance(c, s) < squared) return true;
    return false;
}

// Whether a marker's ink comes nearer than `gap` to a box.
bool nearer(const Marker& m, const Box& b, double gap) {
    const Point q = b.nearestTo(m.centre);
    const double ex = q.x - m.centre.x, ey = q.y - m.centre.y;
    const double round = (m.radius > 0 ? m.radius + m.outline : m.extent) + gap;
    if (gap <= 0 || ex * ex + ey * ey >= round * round) return false;
    if (m.radius > 0 || m.corners.empty() || b.holds(m.corners.front()) || inside(m, b.centre()))
        return true;
    const size_t n = m.corners.size();
    for (size_t k = 0; k + 1 < n + (n > 2); ++k)
        if (nearer(Segment{m.corners[k], m.corners[(k + 1) % n]}, b, gap + m.outline)) return true;
    return false;
}

bool nearer(const Marker& m, const Segment& line, double gap) {
    const double round = (m.radius > 0 ? m.radius + m.outline : m.extent) + line.halfPen;
    if (!nearer(m.centre, line, round + gap)) return false;
    return m.radius > 0 || distance(m, line) < gap;
}

// A point's number as the chart writes it: its digits, and "(Ⅲ)" for a point that counts as
// region III.
bool isPointNumber(const std::string& text) {
    const size_t digits = text.find_first_not_of("0123456789");
    if (digits == 0) return false;
    return digits == std::string::npos || text.substr(digits) == "(Ⅲ)";
}

// The points of a text's glyphs' outlines, filed by the ninth of its box they stand in, each
// ninth with their bounds: the point nearest a place is looked for in the nearer ninths only.
class Outline {
public:
    Outline() = default;
    Outline(std::vector<Point> points, const Box& ink) {
        auto part = [&](Point p) {
            auto third = [](double v, double from, double to) {
                return std::clamp(static_cast<int>(3 * (v - from) / std::max(to - from, 1.0)), 0,
                                  2);
            };
            return 3 * third(p.y, ink.top, ink.bottom) + third(p.x, ink.left, ink.right);
        };
        std::stable_sort(points.begin(), points.end(),
                         [&](Point a, Point b) { return part(a) < part(b); });
        m_points = std::move(points);
        for (size_t k = 0; k < m_points.size(); ++k) {
            if (k == 0 || part(m_points[k]) != part(m_points[k - 1]))
                m_parts.push_back(
                    {k, k, Box{m_points[k].x, m_points[k].y, m_points[k].x, m_points[k].y}});
            m_parts.back().end = k + 1;
            m_parts.back().bounds = m_parts.back().bounds.with(m_points[k]);
        }
    }

    // The point nearest `p`, if any.
    std::optional<Point> nearestTo(Point p) const {
        std::pair<double, size_t> order[9];
        size_t parts = 0;
        for (size_t k = 0; k < m_parts.size(); ++k) {
            const Point q = m_parts[k].bounds.nearestTo(p);
            order[parts++] = {(q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y), k};
        }
        // Nine at most: sorted in place by insertion (std::sort's sixteen-element first pass
        // has GCC warn of bounds it never reaches).
        for (size_t k = 1; k < parts; ++k)
            for (size_t j = k; j > 0 && order[j] < order[j - 1]; --j)
                std::swap(order[j], order[j - 1]);
        std::optional<Point> nearest;
        double least = kInfinity;
        for (size_t k = 0; k < parts && order[k].first < least; ++k)
            for (size_t i = m_parts[order[k].second].begin; i < m_parts[order[k].second].end; ++i) {
                const double ex = m_points[i].x - p.x, ey = m_points[i].y - p.y;
                if (const double d = ex * ex + ey * ey; d < least) {
                    least = d;
                    nearest = m_points[i];
                }
            }
        return nearest;
    }

private:
    struct Part {
        size_t begin, end;
        Box bounds;
    };
    std::vector<Point> m_points;
    std::vector<Part> m_parts;
};

struct PointNumber {
    size_t line = 0;    // its text command
    size_t marker = 0;  // its circle, among the markers
    Box ink;            // where the chart puts it
    double foot = 0;    // its command's y: numbers in a row share it
    Outline outline;    // its glyphs', where the chart puts it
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

// The glyphs of the report's font, each measured once: its characters stand side by side at
// their advances (a font of fixed widths, set without kerning), so that a text's outline is
// its glyphs' outlines in a row, the same as the painter's (inkOutline). Texts set turned,
// narrowed or widened, or with a character the font lacks, are measured whole.
class Glyphs {
public:
    explicit Glyphs(const QFont& font) : m_font(font) {
        QFont measured = font;
        measured.setPixelSize(kMeasured);
        m_raw = QRawFont::fromFont(measured);
    }

    // The box that the outline of `shown` at `spot` covers, and (where `outlined`) the
    // outline's points, two units or so apart.
    std::pair<Box, std::vector<Point>> measure(const TextSpot& spot, const std::string& shown,
                                               bool outlined) {
        const QString text = QString::fromStdString(markup(shown));
        const QList<quint32> indexes = spot.turned || spot.stretch != 1 || !m_raw.isValid()
                                           ? QList<quint32>()
                                           : m_raw.glyphIndexesForString(text);
        if (indexes.isEmpty() || indexes.contains(0)) return whole(spot, shown);
        const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(indexes);
        // From the glyphs' own frame to the drawing's, as inkOutline sets a text.
        const double scale = spot.size / kMeasured;
        auto place = [&](double x, double y) {
            return Point{spot.x + x * scale, spot.y - spot.rise + y * scale};
        };
        Box ink{kInfinity, kInfinity, -kInfinity, -kInfinity};
        std::vector<Point> points;
        double along = 0;
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            const Shape& shape = shapeOf(indexes[k], outlined);
            if (!shape.bounds.isEmpty()) {
                ink = ink.with(place(shape.bounds.left() + along, shape.bounds.top()))
                          .with(place(shape.bounds.right() + along, shape.bounds.bottom()));
                for (const QPointF& q : outlined ? shape.points : std::vector<QPointF>{}) {
                    const Point p = place(q.x() + along, q.y());
                    if (points.empty() || distance(points.back(), p) >= 2) points.push_back(p);
                }
            }
            along += advances[k].x();
        }
        return {ink, std::move(points)};
    }

private:
    static constexpr int kMeasured = 1000;  // as inkOutline measures
    struct Shape {
        QRectF bounds;
        std::vector<QPointF> points;
        bool outlined = false;  // its points found
    };

    const Shape& shapeOf(quint32 index, bool outlined) {
        Shape& shape = m_shapes[index];
        if (shape.bounds.isNull() || (outlined && !shape.outlined)) {
            const QPainterPath path = m_raw.pathForGlyph(index);
            shape.bounds = path.boundingRect();
            if (outlined) {
                for (const QPolygonF& part : path.toSubpathPolygons())
                    shape.points.insert(shape.points.end(), part.begin(), part.end());
                shape.outlined = true;
            }
        }
        return shape;
    }

    std::pair<Box, std::vector<Point>> whole(const TextSpot& spot, const std::string& shown) const {
        const QPainterPath outline = inkOutline(m_font, spot, shown);
        std::vector<Point> points;
        for (const QPolygonF& part : outline.toSubpathPolygons())
            for (const QPointF& p : part)
                if (points.empty() || distance(points.back(), Point{p.x(), p.y()}) >= 2)
                    points.push_back({p.x(), p.y()});
        const QRectF r = outline.boundingRect();
        return {r.isEmpty() ? Box{kInfinity, kInfinity, -kInfinity, -kInfinity} : boxOf(r),
                std::move(points)};
    }

    QFont m_font;
    QRawFont m_raw;
    std::map<quint32, Shape> m_shapes;
};

Chart readChart(const std::vector<std::string>& lines) {
    Chart chart;
    Glyphs glyphs(reportFont());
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
            // A point of the outline every two units or so is as good as all of them.
            const bool pointNumber = afterCircle && isPointNumber(text);
            auto [ink, points] = glyphs.measure(textSpot(f, text), text, pointNumber);
            if (ink.right > ink.left && ink.bottom > ink.top) {
                if (pointNumber) {
                    chart.numbers.push_back({i, *afterCircle, ink, 1.0 * number(2).value_or(0),
                                             Outline(std::move(points), ink)});
                } else {
                    chart.texts.push_back(ink);
                }
            }
        }
        i += following;
    }
    for (Marker& m : chart.markers) m.bound();
    pairTwins(chart.markers);
    return chart;
}

Box boundsOf(const Segment& s) {
    return {std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x),
            std::max(s.a.y, s.b.y)};
}

// What stands on the chart, filed by square cells of the drawing: what stands near a place is
// found without looking at everything.
class Cells {
public:
    Cells(const Box& area, double size)
        : m_area(area),
          m_size(size),
          m_columns(std::max(1, static_cast<int>(std::ceil((area.right - area.left) / size)))),
          m_rows(std::max(1, static_cast<int>(std::ceil((area.bottom - area.top) / size)))),
          m_cells(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows)) {}

    // Files `item` in every cell its extent meets.
    void add(size_t item, const Box& extent) {
        const auto [c0, c1, r0, r1] = span(extent);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) m_cells[cell(c, r)].push_back(item);
        if (item >= m_seen.size()) m_seen.resize(item + 1, 0);
    }

    // Each item filed in a cell that `box` meets, once, until `visit` returns false.
    template <typename Visit>
    void near(const Box& box, Visit visit) const {
        ++m_stamp;
        const auto [c0, c1, r0, r1] = span(box);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (const size_t item : m_cells[cell(c, r)]) {
                    if (m_seen[item] == m_stamp) continue;
                    m_seen[item] = m_stamp;
                    if (!visit(item)) return;
                }
    }

private:
    struct Span {
        int c0, c1, r0, r1;
    };
    // The cells a box meets; what lies outside the area goes to the cells at its edge.
    Span span(const Box& b) const {
        // Truncated towards nought: what lies before the area goes to its first cell anyway.
        auto column = [&](double x) {
            return std::clamp(static_cast<int>((x - m_area.left) / m_size), 0, m_columns - 1);
        };
        auto row = [&](double y) {
            return std::clamp(static_cast<int>((y - m_area.top) / m_size), 0, m_rows - 1);
        };
        return {column(b.left), column(b.right), row(b.top), row(b.bottom)};
    }
    size_t cell(int c, int r) const {
        return static_cast<size_t>(r) * static_cast<size_t>(m_columns) + static_cast<size_t>(c);
    }

    Box m_area;
    double m_size;
    int m_columns, m_rows;
    std::vector<std::vector<size_t>> m_cells;
    mutable std::vector<unsigned> m_seen;
    mutable unsigned m_stamp = 0;
};

// A place of a number, and the line that joins it to its circle where it needs one.
struct Place {
    Box ink;
    std::optional<Segment> leader;
    double cost = kInfinity;
    // How badly it breaks the rules: 0 for none; a little for a line that runs long or over a
    // grid line, which they allow; kHard and more for what they forbid, only where the chart
    // leaves no room.
    int faults = 0;
    bool asPut = false;  // where the chart puts it

    bool betterThan(const Place& p) const {
        return faults < p.faults || (faults == p.faults && cost < p.cost);
    }
    // What it covers: its ink and its line.
    Box extent() const { return leader ? ink.with(leader->a).with(leader->b) : ink; }
};

// Where a number's circle stands: inside the frame, or drawn on or beyond its top or right
// edge, where its number stands beyond that edge too. (Below the frame and left of it are the
// scales: no number stands there, whatever its circle.)
enum class Side { Inside, Above, Right };

// Looks at the places of the chart's numbers, each by itself among what the chart draws.
class Placer {
public:
    // What a fault weighs: a thing in a number's way, or a line over a text or a number; a
    // number far from its circle near another marker; a number joined across a solid line from
    // its circle; its line over a solid line, another such line or a marker; a line longer
    // than a short one; a line over a grid line.
    static constexpr int kBlocked = 10000, kNearOther = 5000, kAcross = 1000, kOverSolid = 500,
                         kOverLeader = 150, kOverMarker = 100, kLong = 2, kOverGrid = 1;
    // Faults from this one up break the rules that a chart with room keeps.
    static constexpr int kHard = kOverMarker;
    // A number outside its part of the drawing (in the scales, across the frame from its
    // circle) is never placed there.
    static constexpr int kOutside = std::numeric_limits<int>::max() / 2;

    Placer(const Chart& chart, double width, double height)
        : m_chart(chart),
          m_drawing{0, 0, width, height},
          m_frame(chart.frame.value_or(m_drawing)),
          m_markers({0, -kRowRoom, width, height}, kCell),
          m_texts({0, -kRowRoom, width, height}, kCell) {
        for (size_t k = 0; k < chart.markers.size(); ++k) m_markers.add(k, chart.markers[k].bounds);
        for (size_t k = 0; k < chart.texts.size(); ++k) m_texts.add(k, chart.texts[k]);
        for (const Segment& s : chart.lines) m_lineBounds.push_back(boundsOf(s));
        m_rings.resize(chart.numbers.size());
        m_anyRings.resize(chart.numbers.size());
        m_every.resize(chart.numbers.size());
        // The solid lines that run clear of each circle with a number: the lines its number
        // stays on the circle's side of.
        m_clearOf.resize(chart.markers.size());
        for (const PointNumber& n : chart.numbers) {
            const Marker& m = own(n);
            for (const Segment& s : chart.lines)
                if (!s.dotted && distance(m.centre, s) > reach(m) + s.halfPen)
                    m_clearOf[n.marker].emplace_back(&s, boundsOf(s));
        }
    }

    // The room above the drawing that a row of numbers over the markers above the frame needs.
    void openAbove(bool open) {
        m_top = open ? -kRowRoom : 0;
        m_rings.assign(m_chart.numbers.size(), {});
        m_anyRings.assign(m_chart.numbers.size(), {});
        m_every.assign(m_chart.numbers.size(), {});
    }

    Side side(const PointNumber& n) const {
        if (!m_chart.frame) return Side::Inside;
        const Point c = own(n).centre;
        if (c.y <= m_frame.top) return Side::Above;
        if (c.x >= m_frame.right) return Side::Right;
        return Side::Inside;
    }

    const Marker& own(const PointNumber& n) const { return m_chart.markers[n.marker]; }
    static double reach(const Marker& m) { return m.radius + m.outline; }
    const Box& frame() const { return m_frame; }
    const Box& drawing() const { return m_drawing; }

    // Where the chart puts the number, when nothing of the chart is in its way there and it
    // reads as its circle's.
    std::optional<Place> asPut(const PointNumber& n) const {
        Place p = beside(n, n.ink, Where::AsPut, 0);
        if (p.faults > 0) return std::nullopt;
        p.asPut = true;
        return p;
    }

    // The number's places among what the chart draws that break the rules less than `below`
    // (free places, by default): its own first where it is free, then the best beside its
    // circle and at the ends of lines of up to `sets` sets of reaches (short, longer, far), set
    // after set until `enough` are found; at most `most`, each kApartPlaces from those before
    // it.
    std::vector<Place> places(const PointNumber& n, int sets, size_t enough, size_t most,
                              int below = kHard) const {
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
        // Ring after ring outwards, until enough are found.
        auto enoughFound = [&] { return found.size() >= enough && kept().size() >= enough; };
        const size_t rings = std::size(kBesideGaps) + (sets > 0 ? std::size(kJoinedReaches) : 0) +
                             (sets > 1 ? std::size(kLastReaches) : 0) +
                             (sets > 2 ? std::size(kFarReaches) : 0);
        for (size_t r = 0; r < rings && !enoughFound(); ++r)
            for (const Place& p : ringAt(n, r, below > kHard))
                if (p.faults < below) found.push_back(p);
        return kept();
    }

    // Every place of the number on every ring that stands on nothing of the chart's, those
    // that break the rules least first: looked for once.
    const std::vector<Place>& everyPlace(const PointNumber& n) const {
        auto& every = m_every[static_cast<size_t>(&n - m_chart.numbers.data())];
        if (!every) {
            std::vector<Place> all;
            for (size_t r = 0; r < std::size(kBesideGaps) + std::size(kReaches); ++r) {
                const std::vector<Place>& ring = ringAt(n, r, true);
                all.insert(all.end(), ring.begin(), ring.end());
            }
            std::stable_sort(all.begin(), all.end(),
                             [](const Place& a, const Place& b) { return a.betterThan(b); });
            every = std::move(all);
        }
        return *every;
    }

    // The place that breaks the rules least among what the chart draws and the numbers
    // `placed` (what it breaks where they stand, and what they break over it): the nearest free
    // place beside its circle; else at the end of the shortest line that finds room, a longer
    // one at last. Its faults are those of the chart's alone.
    Place best(const PointNumber& n, const std::vector<const Place*>& placed) const {
        Place found{n.ink, std::nullopt, kInfinity, std::numeric_limits<int>::max() - 1};
        int least = found.faults;  // found's faults with the numbers placed
        auto consider = [&](const Place& p) {
            if (p.faults > least || p.faults >= kOutside) return;
            int faults = p.faults;
            for (const Place* q : placed) {
                faults += among(p, *q);
                if (faults > least) return;
            }
            if (faults < least || p.cost < found.cost) {
                found = p;
                least = faults;
            }
        };
        if (auto p = asPut(n)) consider(*p);
        for (const double gap : kBesideGaps) {
            if (least == 0 && found.cost <= gap) break;  // none further out costs less
            for (const Box& ink : ring(n, gap, kStep))
                consider(beside(n, ink, Where::Moved, least));
        }
        if (least == 0) return found;
        auto joinedAt = [&](std::span<const double> reaches) {
            for (const double reach : reaches) {
                if (least == 0 && found.cost <= kJoined + 2 * reach) return;
                for (const Box& ink : ring(n, reach + kLeaderEnd, stepAt(reach)))
                    consider(joined(n, ink, least));
            }
        };
        joinedAt(kJoinedReaches);
        if (least > 0) joinedAt(kLastReaches);
        if (least >= kLong) joinedAt(kFarReaches);
        return found;
    }

    // A number at `ink` joined to its circle by a thin line that leaves the circle straight
    // towards the number; where that runs over something, from another point of the outline,
    // further round each time. Counting stops beyond `bound`.
    Place joined(const PointNumber& n, const Box& ink, int bound) const {
        int dotted = 0;
        Place p{ink, std::nullopt, kInfinity, blocked(n, ink, kOwnClear, bound, dotted)};
        // A number on something is no place for a line to look for; without a line, no place.
        if (p.faults > bound || p.faults >= kBlocked)
            return {ink, std::nullopt, kInfinity, kOutside};
        const Marker& m = own(n);
        const Point straight = facing(n, ink, m.centre);
        // Across a solid line from its circle, or far from it and near another point's marker,
        // wherever its line leaves the circle.
        p.faults += kAcross * across(n, ink);
        p.faults += kNearOther * (distance(m.centre, straight) - reach(m) > kFarFromOwn &&
                                  otherWithin(n, ink, kFarClear, false));
        if (p.faults > bound) return {ink, std::nullopt, kInfinity, kOutside};
        const double toward = std::atan2(straight.y - m.centre.y, straight.x - m.centre.x);
        // No place at all until a line finds a way there.
        Place found{ink, std::nullopt, kInfinity, kOutside};
        for (const double turn : kTurns) {
            if (found.faults < p.faults + kHard) break;
            const double angle = toward + turn, start = reach(m) + kLeaderStart;
            const Point from{std::round(m.centre.x + start * std::cos(angle)),
                             std::round(m.centre.y + start * std::sin(angle))};
            const Place q = line(n, p, turn == 0 ? straight : facing(n, ink, from), from, dotted,
                                 std::min(bound, found.faults));
            if (q.betterThan(found))
                found = {q.ink, q.leader, q.cost + kTurned * std::abs(turn), q.faults};
        }
        return found;
    }

    // Whether two numbers' places stand in each other's way: their inks, a number on the
    // other's line, or (unless lines may cross) their lines.
    static bool clash(const Place& a, const Place& b, bool linesCross = false) {
        return !apart(a.ink, b.ink) || on(a.ink, b.leader) || on(b.ink, a.leader) ||
               (!linesCross && a.leader && b.leader &&
                distance(*a.leader, *b.leader) <
                    a.leader->halfPen + b.leader->halfPen + kLeaderClear);
    }

    // What two numbers' places break together: the ink of one on the other's or on its line,
    // as a text or a line of the chart would weigh, or their lines over each other.
    static int among(const Place& p, const Place& q) {
        if (distance(grown(p.extent(), kApartAcross), q.extent()) > 0) return 0;
        int faults = kBlocked * (!apart(q.ink, p.ink) + on(p.ink, q.leader) + on(q.ink, p.leader));
        if (p.leader && q.leader)
            faults += kOverLeader * (distance(*p.leader, *q.leader) <
                                     p.leader->halfPen + q.leader->halfPen + kLeaderClear);
        return faults;
    }

private:
    // A number where the chart puts it, or moved: the chart's own place may stand further from
    // its circle than a place looked for, and just touch its outline.
    enum class Where { AsPut, Moved };
    static constexpr double kStep = 8, kCell = 100;

    static bool on(const Box& ink, const std::optional<Segment>& l) {
        return l && meets(*l, grown(ink, l->halfPen + kLeaderClear));
    }

    // The places of a number on its `r`th ring (beside its circle, then at the ends of lines
    // of each reach) that break no rule a chart with room keeps, or (`any`) that stand on
    // nothing: each ring is looked at once, whatever is asked of it later.
    const std::vector<Place>& ringAt(const PointNumber& n, size_t r, bool any) const {
        auto& rings =
            (any ? m_anyRings : m_rings)[static_cast<size_t>(&n - m_chart.numbers.data())];
        if (rings.empty()) rings.resize(std::size(kBesideGaps) + std::size(kReaches));
        if (!rings[r]) {
            const int below = any ? kBlocked : kHard;
            std::vector<Place> found;
            if (r < std::size(kBesideGaps)) {
                for (const Box& ink : ring(n, kBesideGaps[r], kStep))
                    if (const Place p = beside(n, ink, Where::Moved, below - 1); p.faults < below)
                        found.push_back(p);
            } else {
                const double reach = kReaches[r - std::size(kBesideGaps)];
                for (const Box& ink : ring(n, reach + kLeaderEnd, stepAt(reach)))
                    if (const Place p = joined(n, ink, below - 1); p.faults < below)
                        found.push_back(p);
            }
            rings[r] = std::move(found);
        }
        return *rings[r];
    }

    // The places round a circle are kStep apart near it, further apart far out.
    static double stepAt(double reach) { return std::clamp(reach * 0.25, 12.0, 30.0); }

    // The part of the drawing a number stands in: inside the frame when its circle is, above
    // it or right of it when its circle is drawn on or beyond that edge.
    Box area(const PointNumber& n) const {
        const Box& f = m_frame;
        switch (side(n)) {
            case Side::Above:
                return {f.left, m_top, m_drawing.right, f.top};
            case Side::Right:
                return {f.right, f.top, m_drawing.right, f.bottom};
            default:
                return f;
        }
    }

    // The number's ink moved, by whole units, to each place `gap` from its circle's outline:
    // round the circle at steps of `step`, from the side the chart puts it on, then either way
    // by turns.
    std::vector<Box> ring(const PointNumber& n, double gap, double step) const {
        const Marker& m = own(n);
        const double w = n.ink.right - n.ink.left, h = n.ink.bottom - n.ink.top;
        const double d = reach(m) + gap;
        // The box's centre runs round a rectangle of w by h with corners rounded by d: its
        // sides, then its corners, each a quarter turn.
        const double sides[4] = {h, w, h, w};
        const double arc = kPi / 2 * d;
        const double perimeter = 2 * (w + h) + 4 * arc;
        // The centre `s` along the way, 0 <= s < perimeter.
        auto at = [&](double s) {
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
        const size_t steps = static_cast<size_t>(std::ceil(perimeter / step));
        std::vector<Point> way(steps);
        for (size_t k = 0; k < steps; ++k) way[k] = at(static_cast<double>(k) * step);
        // Where along the way round the chart's place lies, nearly: its direction from the
        // circle, on the way round of the box's centre.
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
            const Point c = way[(k % 2 ? start + off : start + steps - off % steps) % steps];
            places.push_back(n.ink.moved(std::round(m.centre.x + c.x - from.x),
                                         std::round(m.centre.y + c.y - from.y)));
        }
        return places;
    }

    // What a number's ink at `ink` breaks whatever joins it to its circle: it stays in its
    // part of the drawing, off the solid lines, the other markers and the texts, and `ownClear`
    // off its own circle. The dotted grid lines under it go to `dotted`. Counting stops beyond
    // `bound`.
    int blocked(const PointNumber& n, const Box& ink, double ownClear, int bound,
                int& dotted) const {
        if (!ink.within(area(n))) return kOutside;
        int faults = kBlocked * nearer(own(n), ink, ownClear);
        if (faults > bound) return faults;
        m_texts.near(grown(ink, kApartAcross), [&](size_t t) {
            faults += kBlocked * !apart(m_chart.texts[t], ink);
            return faults <= bound;
        });
        if (faults > bound) return faults;
        const Marker* mine = &own(n);
        m_markers.near(grown(ink, kMarkerClear), [&](size_t k) {
            const Marker& m = m_chart.markers[k];
            faults += kBlocked * (&m != mine && within(m.bounds, ink, kMarkerClear) &&
                                  nearer(m, ink, kMarkerClear));
            return faults <= bound;
        });
        if (faults > bound) return faults;
        for (size_t k = 0; k < m_chart.lines.size(); ++k) {
            const Segment& s = m_chart.lines[k];
            const double room = s.halfPen + (s.dotted ? 0 : kLineClear);
            if (!within(m_lineBounds[k], ink, room) || distance(s, ink) >= room) continue;
            faults += kBlocked * !s.dotted;
            dotted += s.dotted;
            if (faults > bound) return faults;
        }
        return faults;
    }

    // Whether another marker than the number's circle (and than its triangle, unless
    // `twinToo`) stands within `gap` of its ink.
    bool otherWithin(const PointNumber& n, const Box& ink, double gap, bool twinToo) const {
        const Marker& mine = own(n);
        bool found = false;
        m_markers.near(grown(ink, gap), [&](size_t k) {
            const Marker& m = m_chart.markers[k];
            found = &m != &mine && (twinToo || &m != mine.twin) && within(m.bounds, ink, gap) &&
                    nearer(m, ink, gap);
            return !found;
        });
        return found;
    }

    // How many solid lines that run clear of a number's circle stand between the two (between
    // the circle and the number's nearest point or its middle): a number across the frame or a
    // region line reads as a point of the other side's.
    int across(const PointNumber& n, const Box& ink) const {
        const Marker& m = own(n);
        const Segment toNearest{m.centre, ink.nearestTo(m.centre)},
            toMiddle{m.centre, ink.centre()};
        const Box ways = ink.with(m.centre);
        int lines = 0;
        for (const auto& [s, bounds] : m_clearOf[n.marker])
            lines += within(bounds, ways, 1) && (cross(toNearest, *s) || cross(toMiddle, *s));
        return lines;
    }

    // A number beside its circle, without a line: near it, nearer to it than to any other
    // marker, and on its side of every solid line that does not run through the circle.
    Place beside(const PointNumber& n, const Box& ink, Where where, int bound) const {
        int dotted = 0;
        const double ownClear = where == Where::AsPut ? kTouching : kOwnClear;
        Place p{ink, std::nullopt, kInfinity, blocked(n, ink, ownClear, bound, dotted)};
        if (p.faults > bound || p.faults >= kOutside) return p;
        const Marker& m = own(n);
        const double gap = distance(m, ink);
        p.cost = gap + kDottedUnder * dotted;
        int breaks = (where == Where::Moved && gap > kMostBeside) + across(n, ink);
        // Nearer its circle than any other marker by the glyphs themselves, which may stand
        // further from the circle than their box.
        if (breaks == 0) {
            const double glyphs = distance(m.centre, facing(n, ink, m.centre)) - reach(m);
            breaks += otherWithin(n, ink, std::max(gap, glyphs) + kNearer, true);
        }
        p.faults += kBlocked * breaks;
        return p;
    }

    // The point of a number's glyphs at `ink` nearest to `from`: a line from there towards it
    // meets no other ink of the number.
    static Point facing(const PointNumber& n, const Box& ink, Point from) {
        const double dx = ink.left - n.ink.left, dy = ink.top - n.ink.top;
        if (const auto p = n.outline.nearestTo({from.x - dx, from.y - dy}))
            return {p->x + dx, p->y + dy};
        return ink.nearestTo(from);
    }

    // A number at `p` joined to its circle by a line from `from`, just outside the circle's
    // outline, to `to`, the point of its glyphs nearest there: long enough to show, leaving the
    // circle without running back over it, and past no marker, text, solid line or grid line
    // where it can. Counting stops beyond `bound`.
    Place line(const PointNumber& n, Place p, Point to, Point from, int dotted, int bound) const {
        const Marker& m = own(n);
        const double d = distance(from, to);
        if (d - kLeaderEnd < kLeastReach - kLeaderStart)
            return {p.ink, std::nullopt, kInfinity, kOutside};
        const Point end{std::round(to.x - (to.x - from.x) * kLeaderEnd / d),
                        std::round(to.y - (to.y - from.y) * kLeaderEnd / d)};
        const Segment leader{from, end, kLeaderHalfPen, false};
        if (nearer(m.centre, leader, reach(m) + kLeaderStart - 1))
            return {p.ink, std::nullopt, kInfinity, kOutside};
        const double stretch = distance(m.centre, end) - reach(m);
        p.leader = leader;
        const Box span = boundsOf(leader);
        p.faults += kLong * (stretch > kLongestReach);
        if (p.faults > bound) return p;
        const double markerRoom = kLeaderClear + leader.halfPen;
        m_markers.near(grown(span, markerRoom), [&](size_t k) {
            const Marker& o = m_chart.markers[k];
            p.faults += kOverMarker * (&o != &m && within(o.bounds, span, markerRoom) &&
                                       nearer(o, leader, kLeaderClear));
            return p.faults <= bound;
        });
        if (p.faults > bound) return p;
        m_texts.near(grown(span, kLeaderClear), [&](size_t t) {
            const Box& b = m_chart.texts[t];
            p.faults += kBlocked * meets(leader, grown(b, kLeaderClear));
            return p.faults <= bound;
        });
        if (p.faults > bound) return p;
        int grid = 0;
        for (size_t k = 0; k < m_chart.lines.size(); ++k) {
            const Segment& s = m_chart.lines[k];
            const double room = s.halfPen + leader.halfPen + kLeaderClear;
            if (!within(m_lineBounds[k], span, room) || distance(leader, s) >= room) continue;
            p.faults += s.dotted ? kOverGrid : kOverSolid;
            grid += s.dotted;
            if (p.faults > bound) return p;
        }
        p.cost = kJoined + 2 * stretch + kDottedAcross * grid + kDottedUnder * dotted;
        return p;
    }

    const Chart& m_chart;
    Box m_drawing;
    Box m_frame;
    double m_top = 0;  // of the part above the frame: the drawing's, or the room opened above
    Cells m_markers, m_texts;
    std::vector<Box> m_lineBounds;
    // By the circle's marker, with their bounds.
    std::vector<std::vector<std::pair<const Segment*, Box>>> m_clearOf;
    // By number, the rings looked at so far.
    mutable std::vector<std::vector<std::optional<std::vector<Place>>>> m_rings, m_anyRings;
    mutable std::vector<std::optional<std::vector<Place>>> m_every;  // by number
};

// Every number at once at one of its free places, no two in each other's way: the number with
// the fewest places left goes first, each at its best place first, and a number that finds none
// sends the one before it to its next; where that finds nothing within so many steps, numbers
// in one another's way move until none is. None where that finds nothing either.
class Solver {
public:
    // `of`: each number's places, best first; their lines may cross where `linesCross`. The
    // search in order takes at most `steps` steps: few for a few numbers, whose moves soon find
    // what there is.
    Solver(const std::vector<std::vector<Place>>& of, const Box& drawing, bool linesCross,
           long steps = kMostSteps)
        : m_of(of.size()), m_mostSteps(steps) {
        for (size_t k = 0; k < of.size(); ++k) {
            m_hopeless = m_hopeless || of[k].empty();
            for (const Place& p : of[k]) {
                m_of[k].push_back(m_places.size());
                m_places.push_back({&p, k});
            }
        }
        if (m_hopeless) return;
        // Two places clash only where their extents come within kApartAcross of each other.
        constexpr double kHalfApart = kApartAcross / 2 + 1;
        Cells cells(drawing, 100);
        std::vector<Box> reach(m_places.size());
        for (size_t c = 0; c < m_places.size(); ++c) {
            reach[c] = grown(m_places[c].place->extent(), kHalfApart);
            cells.add(c, reach[c]);
        }
        m_clashes.resize(m_places.size());
        for (size_t a = 0; a < m_places.size(); ++a)
            cells.near(reach[a], [&](size_t b) {
                if (b > a && m_places[a].number != m_places[b].number &&
                    distance(reach[a], reach[b]) == 0 &&
                    Placer::clash(*m_places[a].place, *m_places[b].place, linesCross)) {
                    m_clashes[a].push_back(b);
                    m_clashes[b].push_back(a);
                }
                return true;
            });
        m_blocked.assign(m_places.size(), 0);
        m_left.resize(m_of.size());
        for (size_t k = 0; k < m_of.size(); ++k) m_left[k] = m_of[k].size();
        m_chosen.assign(m_of.size(), std::nullopt);
    }

    // Each number's place, by its index among the number's places.
    // Where the search in order ends within its steps without a way, there is none: the moves
    // are made all the same where `fewest` asks for the places that leave the fewest numbers
    // in one another's way (mostPlaced).
    std::optional<std::vector<size_t>> solve(bool fewest = true) {
        if (m_hopeless) return std::nullopt;
        const bool stepped = step(0);
        if (!stepped && !fewest && m_steps <= m_mostSteps) return std::nullopt;
        if (!(stepped || repair())) return std::nullopt;
        std::vector<size_t> out;
        for (size_t k = 0; k < m_of.size(); ++k) out.push_back(*m_chosen[k] - m_of[k].front());
        return out;
    }

private:
    static constexpr long kMostSteps = 20000;
    // Moves of `repair`, and how long a number does not go back to a place it left.
    static constexpr long kMostMoves = 2000, kTabu = 12;

    // Where the search in order runs out of steps: every number at a place, then, again and
    // again, one of the numbers in another's way (in a fixed sequence, so that every run moves
    // alike) moves to its place in the way of the fewest (the best of those first), not back to
    // one it left just before.
    bool repair() {
        m_blocked.assign(m_places.size(), 0);
        auto take = [&](size_t k, size_t c, int by) {
            m_chosen[k] = c;
            for (const size_t o : m_clashes[c]) m_blocked[o] += by;
        };
        for (size_t k = 0; k < m_of.size(); ++k) {
            size_t least = m_of[k].front();
            for (const size_t c : m_of[k])
                if (m_blocked[c] < m_blocked[least]) least = c;
            take(k, least, 1);
        }
        std::vector<long> left(m_places.size(), -kTabu - 1);  // when each place was left
        unsigned draw = 1;                                    // the same moves on every run
        auto next = [&] { return (draw = draw * 1103515245u + 12345u) >> 16; };
        int fewest = std::numeric_limits<int>::max();
        for (long move = 0; move < kMostMoves; ++move) {
            // The numbers in another's way, one of them by turns.
            std::vector<size_t> blocked;
            int ways = 0;
            for (size_t k = 0; k < m_of.size(); ++k)
                if (m_blocked[*m_chosen[k]] > 0) {
                    blocked.push_back(k);
                    ways += m_blocked[*m_chosen[k]];
                }
            if (ways < fewest) {
                fewest = ways;
                m_best = m_chosen;
            }
            if (blocked.empty()) return true;
            const size_t k = blocked[next() % blocked.size()], was = *m_chosen[k];
            std::optional<size_t> to;
            for (const size_t c : m_of[k])
                if (c != was && (move - left[c] > kTabu || m_blocked[c] == 0) &&
                    (!to || m_blocked[c] < m_blocked[*to]))
                    to = c;
            if (!to) continue;
            take(k, was, -1);
            left[was] = move;
            take(k, *to, 1);
        }
        return false;
    }

public:
    // Where no way is found: the places of the moves that left the fewest numbers in each
    // other's way, less those in the way of the most others until none is in another's way.
    std::vector<std::optional<size_t>> mostPlaced() const {
        std::vector<std::optional<size_t>> kept = m_best;
        for (;;) {
            std::optional<size_t> worst;
            int most = 0;
            for (size_t k = 0; k < kept.size(); ++k) {
                if (!kept[k]) continue;
                int ways = 0;
                for (const size_t o : m_clashes[*kept[k]]) ways += kept[m_places[o].number] == o;
                if (ways > most) {
                    most = ways;
                    worst = k;
                }
            }
            if (!worst) break;
            kept[*worst].reset();
        }
        for (size_t k = 0; k < kept.size(); ++k)
            if (kept[k]) kept[k] = *kept[k] - m_of[k].front();
        return kept;
    }

private:
    struct Candidate {
        const Place* place;
        size_t number;
    };

    bool step(size_t done) {
        if (done == m_of.size()) return true;
        if (++m_steps > m_mostSteps) return false;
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
            if (m_steps > m_mostSteps) return false;
        }
        return false;
    }

    std::vector<Candidate> m_places;
    std::vector<std::vector<size_t>> m_of;       // each number's places, best first
    std::vector<std::vector<size_t>> m_clashes;  // the places in each place's way
    std::vector<int> m_blocked;                  // how many places chosen stand in its way
    std::vector<size_t> m_left;                  // each number's places free
    std::vector<std::optional<size_t>> m_chosen;
    long m_mostSteps;
    long m_steps = 0;
    bool m_hopeless = false;                    // a number without a free place
    std::vector<std::optional<size_t>> m_best;  // the moves' places with the fewest in the way
};

// The numbers of one part of the drawing (inside the frame, above it, right of it), which
// stand clear of the other parts' numbers and lines wherever each stands.
class Group {
public:
    Group(const Placer& placer, const Chart& chart, std::vector<size_t> members)
        : m_placer(placer), m_chart(chart), m_members(std::move(members)) {}

    const std::vector<size_t>& members() const { return m_members; }

    // Every number at a free place, none in another's way, its line (if any) from up to `sets`
    // sets of reaches: first each where it stands best among those placed before it, the
    // chart's own places first, then those with the fewest places; where that leaves some
    // without a place, those and the numbers near them look further; where that still leaves
    // some, each is placed anew together with the numbers near it, among all its places if need
    // be; where that still leaves some, all are placed anew at once. None where that finds no
    // way.
    std::optional<std::vector<Place>> free(int sets) {
        const size_t count = m_members.size();
        m_solved = false;
        m_of.assign(count, {});
        // A number that keeps the chart's own place needs no other: the others of such a number
        // are looked for only when a number placed before it takes that place.
        std::vector<bool> looked(count, false);
        for (size_t k = 0; k < count; ++k) {
            if (auto p = m_placer.asPut(number(k))) {
                m_of[k] = {*p};
            } else {
                m_of[k] = m_placer.places(number(k), sets, kEnoughPlaces, kMostPlaces);
                looked[k] = true;
            }
        }
        for (bool more = true; !oneByOne() && more;) {
            more = false;
            for (size_t k = 0; k < count; ++k)
                if (!m_chosen[k] && !looked[k]) {
                    m_of[k] = m_placer.places(number(k), sets, kEnoughPlaces, kMostPlaces);
                    looked[k] = more = true;
                }
        }
        if (std::all_of(m_chosen.begin(), m_chosen.end(), [](const auto& p) { return p; }))
            return chosen();
        // Those left without a place look further; then the numbers in their way look for
        // their other places too.
        std::vector<bool> inWay(count, false);
        for (size_t k = 0; k < count; ++k)
            if (!m_chosen[k])
                m_of[k] = m_placer.places(number(k), sets, kMostWidePlaces, kMostWidePlaces);
        if (oneByOne()) return chosen();
        for (size_t k = 0; k < count; ++k) {
            if (m_chosen[k]) continue;
            for (const Place& p : m_of[k])
                for (size_t j = 0; j < count; ++j)
                    inWay[j] = inWay[j] || (m_chosen[j] && Placer::clash(p, *m_chosen[j]));
        }
        for (size_t k = 0; k < count; ++k)
            if (inWay[k] && m_of[k].size() < kMostPlaces)
                m_of[k] = m_placer.places(number(k), sets, kMostPlaces, kMostPlaces);
        if (oneByOne()) return chosen();
        if (together(sets)) return chosen();
        // All at once: each number's place of the last try first.
        for (size_t k = 0; k < count; ++k) {
            if (!m_chosen[k]) continue;
            auto& of = m_of[k];
            const auto was = std::find_if(
                of.begin(), of.end(), [&](const Place& p) { return samePlace(p, *m_chosen[k]); });
            if (was != of.end()) std::rotate(of.begin(), was, was + 1);
        }
        // Those with no free place at all are left out: the others still find theirs.
        std::vector<size_t> some;
        std::vector<std::vector<Place>> of;
        for (size_t k = 0; k < count; ++k)
            if (!m_of[k].empty()) {
                some.push_back(k);
                of.push_back(m_of[k]);
            }
        Solver solver(of, grown(m_placer.drawing(), kRowRoom), false);
        const auto all = solver.solve();
        if (!all) {
            // As many as that found places for keep them.
            const auto most = solver.mostPlaced();
            if (most.size() == some.size()) {
                m_chosen.assign(count, std::nullopt);
                for (size_t k = 0; k < some.size(); ++k)
                    if (most[k]) m_chosen[some[k]] = of[k][*most[k]];
            }
            return std::nullopt;
        }
        m_chosen.assign(count, std::nullopt);
        for (size_t k = 0; k < some.size(); ++k) m_chosen[some[k]] = of[k][(*all)[k]];
        m_solved = true;
        if (some.size() < count) return std::nullopt;
        return chosen();
    }

    // Every number placed: at free places where that finds a way, else each number left where
    // it breaks the rules least among the others, looked at again while that helps.
    std::vector<Place> anyhow(int sets) {
        if (auto all = free(sets)) return *all;
        // Where all but those with no free place have found theirs, those go where they break
        // the rules least among them; else all are placed anew where lines may cross.
        if (!m_solved) crossing(sets);
        for (const size_t k : m_order)
            if (!m_chosen[k]) m_chosen[k] = leastBroken(k);
        better();
        makeRoom();
        return chosen();
    }

private:
    // Every number where it reads as its own point's and stands on nothing, where lines must
    // cross markers, solid lines or one another's for that: the numbers left without a place
    // and those in their way move, those that cross the least first; the others stay.
    bool crossing(int sets) {
        const size_t count = m_members.size();
        const std::vector<std::optional<Place>> kept = m_chosen;
        m_linesCross = true;
        // Those left without a place look among their places whose only fault is a line that
        // crosses something.
        std::vector<bool> moves(count, false);
        for (size_t k = 0; k < count; ++k)
            if (!kept[k]) {
                moves[k] = true;
                m_of[k] = scanned(k, sets, Placer::kAcross);
            }
        for (size_t k = 0; k < count; ++k)
            for (size_t j = 0; kept[k] && !moves[k] && j < count; ++j)
                if (!kept[j])
                    moves[k] = std::any_of(m_of[j].begin(), m_of[j].end(), [&](auto& p) {
                        return Placer::clash(p, *kept[k], true);
                    });
        for (size_t k = 0; k < count; ++k) {
            if (!kept[k]) continue;
            m_of[k] = {*kept[k]};
            // Those in the way move to their free places.
            if (!moves[k]) continue;
            for (const Place& p :
                 m_placer.places(number(k), sets, kMostWidePlaces, kMostWidePlaces))
                if (!samePlace(p, *kept[k])) m_of[k].push_back(p);
        }
        bool all = oneByOne();
        if (!all)
            if (const auto found =
                    Solver(m_of, grown(m_placer.drawing(), kRowRoom), true).solve()) {
                for (size_t k = 0; k < count; ++k) m_chosen[k] = m_of[k][(*found)[k]];
                all = true;
            }
        m_linesCross = false;
        if (!all) m_chosen = kept;
        return all;
    }

    // The number's best places anywhere, whatever they break (each number's looked for once),
    // those that break the rules less than `below`.
    std::vector<Place> scanned(size_t k, int sets, int below = Placer::kOutside) {
        if (m_scanned.size() != m_members.size()) m_scanned.assign(m_members.size(), {});
        if (!m_scanned[k])
            m_scanned[k] =
                m_placer.places(number(k), sets, kMostWidePlaces, kMostScanned, Placer::kBlocked);
        std::vector<Place> out;
        for (const Place& p : *m_scanned[k])
            if (p.faults < below) out.push_back(p);
        return out;
    }

    // The number's place that breaks the rules least where the others stand, among its best
    // places and the one it has (`was`); where each of those stands on another number or its
    // line, among all its places that stand on nothing of the chart's.
    Place leastBroken(size_t k, const Place* was = nullptr) {
        const Place* found = was;
        int least = was ? broken(k, *was) : std::numeric_limits<int>::max();
        auto among = [&](const std::vector<Place>& places) {
            for (const Place& p : places) {
                if (p.faults > least) break;  // best first: none after it breaks less
                if (const int faults = broken(k, p, least); faults < least) {
                    found = &p;
                    least = faults;
                }
            }
        };
        const std::vector<Place> best = scanned(k, 3);
        among(best);
        if (least >= Placer::kBlocked) among(m_placer.everyPlace(number(k)));
        return found ? *found : m_placer.best(number(k), others(k));
    }

    static bool samePlace(const Place& a, const Place& b) {
        return distance(a.ink.centre(), b.ink.centre()) == 0 &&
               a.leader.has_value() == b.leader.has_value();
    }

    const PointNumber& number(size_t k) const { return m_chart.numbers[m_members[k]]; }

    std::vector<const Place*> others(size_t k) const {
        std::vector<const Place*> out;
        for (size_t j = 0; j < m_chosen.size(); ++j)
            if (j != k && m_chosen[j]) out.push_back(&*m_chosen[j]);
        return out;
    }

    std::vector<Place> chosen() const {
        std::vector<Place> out;
        for (const auto& p : m_chosen) out.push_back(*p);
        return out;
    }

    // What the number's place `p` breaks where the others stand.
    // Counting stops beyond `bound`.
    int broken(size_t k, const Place& p, int bound = std::numeric_limits<int>::max()) const {
        int faults = p.faults;
        for (size_t j = 0; j < m_chosen.size() && faults <= bound; ++j)
            if (j != k && m_chosen[j]) faults += Placer::among(p, *m_chosen[j]);
        return faults;
    }

    // Each number that breaks the rules (more than a long line or one over a grid line) takes
    // the place where it breaks them least among the others, looked at again while that helps.
    void better() {
        for (int round = 0; round < kRounds; ++round) {
            bool moved = false;
            for (const size_t k : m_order) {
                const Place was = *m_chosen[k];
                const int before = broken(k, was);
                if (before < Placer::kHard) continue;
                m_chosen[k].reset();
                const Place now = leastBroken(k, &was);
                const int after = broken(k, now);
                const bool takes = after < before || (after == before && now.cost < was.cost);
                moved = moved || takes;
                m_chosen[k] = takes ? now : was;
            }
            if (!moved) break;
        }
    }

    // A number that still breaks the rules takes one of its free places when the numbers in
    // its way there find others and all of them then break the rules less. Looked at again
    // while that helps, within a budget: a chart crowded beyond room is not looked at for long.
    void makeRoom() {
        constexpr size_t kTried = 8;
        int budget = 8;
        auto brokenBy = [&](const std::vector<size_t>& group) {
            int faults = 0;
            for (const size_t g : group) faults += broken(g, *m_chosen[g]);
            return faults;
        };
        for (int round = 0; round < kRounds; ++round) {
            bool moved = false;
            for (const size_t k : m_order) {
                if (broken(k, *m_chosen[k]) < Placer::kHard) continue;
                if (budget <= 0) return;
                for (size_t t = 0; t < std::min(kTried, m_of[k].size()); ++t) {
                    const Place& free = m_of[k][t];
                    std::vector<size_t> group{k};
                    for (size_t j = 0; j < m_chosen.size(); ++j)
                        if (j != k && Placer::clash(free, *m_chosen[j])) group.push_back(j);
                    const int before = brokenBy(group);
                    std::vector<Place> was;
                    for (const size_t g : group) was.push_back(*m_chosen[g]);
                    for (const size_t g : group) m_chosen[g].reset();
                    m_chosen[k] = free;
                    budget -= static_cast<int>(group.size()) - 1;
                    for (size_t g = 1; g < group.size(); ++g) {
                        const Place* clear = firstClear(group[g]);
                        m_chosen[group[g]] = clear ? *clear : leastBroken(group[g]);
                    }
                    if (brokenBy(group) < before) {
                        moved = true;
                        break;
                    }
                    for (size_t g = 0; g < group.size(); ++g) m_chosen[group[g]] = was[g];
                }
            }
            if (!moved) break;
        }
    }

    // The numbers still without a free place, each placed anew together with the numbers near
    // it, a neighbourhood at a time: numbers that share one in their way, or stand in one
    // another's, go together. Whether every number then has a place.
    bool together(int sets) {
        std::vector<size_t> left;
        for (const size_t k : m_order)
            if (!m_chosen[k] && !m_of[k].empty()) left.push_back(k);
        std::vector<std::vector<size_t>> inWay(left.size());
        for (size_t a = 0; a < left.size(); ++a)
            for (size_t j = 0; j < m_chosen.size(); ++j)
                if (m_chosen[j] && clashesAny(m_of[left[a]], *m_chosen[j])) inWay[a].push_back(j);
        std::vector<size_t> cluster(left.size());
        std::iota(cluster.begin(), cluster.end(), size_t{0});
        auto root = [&](size_t a) {
            while (cluster[a] != a) a = cluster[a] = cluster[cluster[a]];
            return a;
        };
        for (size_t a = 0; a < left.size(); ++a)
            for (size_t b = a + 1; b < left.size(); ++b) {
                const bool shared =
                    std::find_first_of(inWay[a].begin(), inWay[a].end(), inWay[b].begin(),
                                       inWay[b].end()) != inWay[a].end();
                if (shared ||
                    std::any_of(m_of[left[a]].begin(), m_of[left[a]].end(),
                                [&](const Place& p) { return clashesAny(m_of[left[b]], p); }))
                    cluster[root(b)] = root(a);
            }
        for (size_t a = 0; a < left.size(); ++a) {
            if (root(a) != a) continue;
            std::vector<size_t> members;
            for (size_t b = 0; b < left.size(); ++b)
                if (root(b) == a) members.push_back(left[b]);
            // Among the places they have looked at so far first, then among more and more of
            // theirs: the one that finds room may stand far out.
            for (const size_t most : {kMostWidePlaces, 2 * kMostWidePlaces, kEveryPlace})
                if (jointly(members, sets, most)) break;
        }
        return std::all_of(m_chosen.begin(), m_chosen.end(), [](const auto& c) { return c; });
    }

    // Whether a place stands in the way of any of `places`.
    static bool clashesAny(const std::vector<Place>& places, const Place& q) {
        const Box extent = q.extent();
        return std::any_of(places.begin(), places.end(), [&](const Place& p) {
            return distance(grown(p.extent(), kApartAcross), extent) == 0 && Placer::clash(p, q);
        });
    }

    // The numbers `members`, without a place, placed anew together with the numbers near them:
    // each at one of its free places clear of the numbers that stay, no two in each other's
    // way; the members among their first `most` places, the others at the place they have
    // where they can, else among their first few. Those near are those in the way of the
    // members' places, and those in the way of theirs: at most kMostJoint in all, looked at
    // for at most kJointSteps steps. Each then takes its best place the others leave free,
    // the chart's own first.
    bool jointly(const std::vector<size_t>& members, int sets, size_t most) {
        std::vector<size_t> group = members;
        std::vector<std::vector<Place>> of;
        for (const size_t k : members) of.push_back(m_placer.places(number(k), sets, most, most));
        for (size_t from = 0, level = 0; level < 2; ++level) {
            const size_t to = group.size();
            for (size_t g = from; g < to; ++g)
                for (size_t j = 0; j < m_chosen.size() && group.size() < kMostJoint; ++j) {
                    if (!m_chosen[j] || std::find(group.begin(), group.end(), j) != group.end() ||
                        !clashesAny(of[g], *m_chosen[j]))
                        continue;
                    group.push_back(j);
                    std::vector<Place> its{*m_chosen[j]};
                    for (const Place& p :
                         m_placer.places(number(j), sets, kMostWidePlaces, kMostWidePlaces))
                        if (!samePlace(p, *m_chosen[j])) its.push_back(p);
                    of.push_back(std::move(its));
                }
            from = to;
        }
        // Each one's free places clear of the numbers that stay.
        auto stays = [&](size_t j) {
            return m_chosen[j] && std::find(group.begin(), group.end(), j) == group.end();
        };
        for (auto& places : of)
            std::erase_if(places, [&](const Place& p) {
                if (p.faults >= Placer::kHard) return true;
                const Box reach = grown(p.extent(), kApartAcross);
                for (size_t j = 0; j < m_chosen.size(); ++j)
                    if (stays(j) && distance(reach, m_chosen[j]->extent()) == 0 &&
                        Placer::clash(p, *m_chosen[j]))
                        return true;
                return false;
            });
        const auto found =
            Solver(of, grown(m_placer.drawing(), kRowRoom), false, kJointSteps).solve(false);
        if (!found) return false;
        std::vector<const Place*> at(group.size());
        for (size_t g = 0; g < group.size(); ++g) at[g] = &of[g][(*found)[g]];
        for (int round = 0; round < kRounds; ++round) {
            bool moved = false;
            for (size_t g = 0; g < group.size(); ++g) {
                if (at[g]->asPut) continue;
                for (const Place& p : of[g]) {
                    if (!p.asPut && !p.betterThan(*at[g])) continue;
                    bool clear = true;
                    for (size_t h = 0; h < group.size() && clear; ++h)
                        clear = h == g || !Placer::clash(p, *at[h]);
                    if (!clear) continue;
                    at[g] = &p;
                    moved = true;
                    break;
                }
            }
            if (!moved) break;
        }
        for (size_t g = 0; g < group.size(); ++g) m_chosen[group[g]] = *at[g];
        return true;
    }

    // Each number at its first place clear of those placed before it: the numbers that keep
    // the chart's own place first, in the chart's order, then those with the fewest places.
    bool oneByOne() {
        const size_t count = m_members.size();
        m_chosen.assign(count, std::nullopt);
        m_order.clear();
        for (size_t k = 0; k < count; ++k)
            if (!m_of[k].empty() && m_of[k].front().asPut) m_order.push_back(k);
        const size_t own = m_order.size();
        for (size_t k = 0; k < count; ++k)
            if (m_of[k].empty() || !m_of[k].front().asPut) m_order.push_back(k);
        std::stable_sort(m_order.begin() + static_cast<long>(own), m_order.end(),
                         [&](size_t a, size_t b) {
                             return std::pair(m_of[a].empty(), m_of[a].size()) <
                                    std::pair(m_of[b].empty(), m_of[b].size());
                         });
        bool all = true;
        for (const size_t k : m_order) {
            if (const Place* p = firstClear(k)) m_chosen[k] = *p;
            all = all && m_chosen[k].has_value();
        }
        return all;
    }

    // The number's first place clear of those placed.
    const Place* firstClear(size_t k) const {
        for (const Place& p : m_of[k]) {
            const Box reach = grown(p.extent(), kApartAcross);
            if (std::none_of(m_chosen.begin(), m_chosen.end(), [&](const auto& q) {
                    return q && distance(reach, q->extent()) == 0 &&
                           Placer::clash(p, *q, m_linesCross);
                }))
                return &p;
        }
        return nullptr;
    }

    const Placer& m_placer;
    const Chart& m_chart;
    std::vector<size_t> m_members;         // the numbers, by their order in the chart
    std::vector<std::vector<Place>> m_of;  // each one's places, best first
    std::vector<std::optional<Place>> m_chosen;
    std::vector<size_t> m_order;  // the order they were placed in
    bool m_linesCross = false;    // whether their lines may cross one another's
    bool m_solved = false;        // all with a free place have one
    std::vector<std::optional<std::vector<Place>>> m_scanned;
};

// Where things of `sizes` along a row stand, in their order, each `gap` from the next and all
// within `from`..`to`, as near as they can to the centres they would have (`wanted`): the
// least sum of squares, by pooling neighbours that would come too close. None where they do not
// fit.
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

// How far along an edge a point stands: across the chart for the top edge, down it for the
// right one.
double along(Side side, Point p) { return side == Side::Above ? p.x : p.y; }

// The numbers of the points drawn on or beyond an edge, in a row beyond the markers there, in
// the order of their points along it: each joined to its circle by a line, the lines in the
// same order so that none crosses another. Above the frame the row stands in the room the
// drawing opens above it; right of it, as a column. None where a number or a line would break
// the rules there.
std::optional<std::vector<Place>> edgeRow(const Placer& placer, const Chart& chart,
                                          const std::vector<size_t>& members, Side side) {
    std::vector<size_t> order(members.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto centre = [&](size_t k) { return placer.own(chart.numbers[members[k]]).centre; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return along(side, centre(a)) < along(side, centre(b));
    });
    // The row stands its lines' least reach beyond the outermost marker of its points (their
    // circles and triangles): what else stands there (the legend) it keeps clear of as any
    // number does.
    const Box& frame = placer.frame();
    double outermost = side == Side::Above ? kInfinity : -kInfinity;
    for (const size_t n : members) {
        const Marker& circle = placer.own(chart.numbers[n]);
        for (const Marker* m : {&circle, circle.twin}) {
            if (!m) continue;
            outermost = side == Side::Above ? std::min(outermost, m->bounds.top)
                                            : std::max(outermost, m->bounds.right);
        }
    }
    const double edge = side == Side::Above ? outermost - kRowReach - kLeaderEnd
                                            : outermost + kRowReach + kLeaderEnd;
    // Above, the numbers share their foot (their digits' baseline); beside, their left side.
    double foot = kInfinity;
    for (const size_t n : members)
        foot = std::min(foot, edge - (chart.numbers[n].ink.bottom - chart.numbers[n].foot));
    std::vector<double> wanted, sizes;
    for (const size_t k : order) {
        const Box& ink = chart.numbers[members[k]].ink;
        wanted.push_back(along(side, centre(k)));
        sizes.push_back(side == Side::Above ? ink.right - ink.left : ink.bottom - ink.top);
    }
    // The row for the centres `wanted`, or the first number in it (in the row's order) whose
    // place or line breaks a rule there.
    std::vector<Place> places(members.size());
    auto row = [&]() -> std::optional<size_t> {
        const auto at =
            side == Side::Above
                ? spread(wanted, sizes, kApartAcross + kInRow, frame.left, placer.drawing().right)
                : spread(wanted, sizes, kApartUpDown + kInRow, frame.top, frame.bottom);
        if (!at) return 0;
        for (size_t i = 0; i < order.size(); ++i) {
            const size_t k = order[i];
            const PointNumber& n = chart.numbers[members[k]];
            const Box ink = side == Side::Above
                                ? n.ink.moved(std::round((*at)[i] - n.ink.centre().x),
                                              std::round(foot - n.foot))
                                : n.ink.moved(std::round(edge - n.ink.left),
                                              std::round((*at)[i] - n.ink.centre().y));
            places[k] = placer.joined(n, ink, Placer::kHard - 1);
            if (places[k].faults >= Placer::kHard) return i;
            for (size_t j = 0; j < i; ++j)
                if (Placer::clash(places[k], places[order[j]])) return i;
        }
        return std::nullopt;
    };
    // A number whose line finds no way there is wanted a little further either way, the
    // nearest first, until its line finds one.
    constexpr double kNudges[] = {12, -12, 24, -24, 36, -36, 54, -54, 80, -80};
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
    return places;
}

// Whether the numbers of points on or beyond an edge stand in their points' order along it.
bool inOrder(const Placer& placer, const Chart& chart, const std::vector<size_t>& members,
             const std::vector<Place>& places, Side side) {
    for (size_t a = 0; a < members.size(); ++a)
        for (size_t b = 0; b < members.size(); ++b) {
            const double circles = along(side, placer.own(chart.numbers[members[b]]).centre) -
                                   along(side, placer.own(chart.numbers[members[a]]).centre);
            if (circles > 1 &&
                along(side, places[b].ink.centre()) < along(side, places[a].ink.centre()))
                return false;
        }
    return true;
}

// The drawing's lines `by` units lower.
std::vector<std::string> lowered(const std::vector<std::string>& lines, double by) {
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(lines[i]);
        const size_t following = std::min(followingLines(f), lines.size() - 1 - i);
        const std::string kind = f.empty() ? std::string() : f[0];
        auto y = [&](size_t k) { return coordinate(toInt(f[k]).value_or(0) + by); };
        auto numeric = [&](size_t k) { return k < f.size() && toInt(f[k]).has_value(); };
        std::string line = lines[i];
        // Lines and boxes give two ends; texts, circles and pictures one corner or centre (a
        // picture's size follows it).
        if ((kind == "L" || kind == "Q") && numeric(2) && numeric(4)) {
            line = kind + " " + f[1] + " " + y(2) + " " + f[3] + " " + y(4) + fieldsFrom(f, 5);
        } else if ((kind == "K" || kind == "A" || kind == "B") && numeric(2)) {
            line = kind + " " + f[1] + " " + y(2) + fieldsFrom(f, 3);
        }
        out.push_back(line);
        for (size_t k = 1; k <= following; ++k) {
            int x = 0, cy = 0;
            if (kind == "D" && cornerOf(lines[i + k], x, cy)) {
                out.push_back(coordinate(x) + " " + coordinate(cy + by));
            } else {
                out.push_back(lines[i + k]);
            }
        }
        i += following;
    }
    return out;
}

}  // namespace

Drawing withPointNumbersClear(const Drawing& chart, double width) {
    const Chart read = readChart(chart.lines);
    Placer placer(read, width, chart.height * 100.0);
    std::vector<size_t> parts[3];
    for (size_t k = 0; k < read.numbers.size(); ++k)
        parts[static_cast<int>(placer.side(read.numbers[k]))].push_back(k);
    std::vector<Place> at(read.numbers.size());
    auto take = [&](const std::vector<size_t>& members, const std::vector<Place>& places) {
        for (size_t k = 0; k < members.size(); ++k) at[members[k]] = places[k];
    };
    // The numbers inside the frame.
    take(parts[0], Group(placer, read, parts[0]).anyhow(3));
    // Those of the points on or beyond the right edge, then the top: beside their circles
    // without a line where every one finds room so, in their points' order; else in a row
    // beyond the edge.
    bool opened = false;
    for (const Side side : {Side::Right, Side::Above}) {
        const auto& members = parts[static_cast<int>(side)];
        if (members.empty()) continue;
        Group group(placer, read, members);
        if (const auto beside = group.free(0);
            beside && inOrder(placer, read, members, *beside, side)) {
            take(members, *beside);
            continue;
        }
        placer.openAbove(side == Side::Above);
        if (const auto row = edgeRow(placer, read, members, side)) {
            take(members, *row);
            opened = side == Side::Above;
            continue;
        }
        placer.openAbove(false);
        take(members, group.anyhow(3));
    }

    Drawing shown = chart;
    shown.lines.clear();
    shown.textsPlaced = true;
    // A row above the frame: the whole drawing a line lower, that row in the line opened.
    const double lift = opened ? kRowRoom : 0;
    const std::vector<std::string> lines = opened ? lowered(chart.lines, lift) : chart.lines;
    if (opened) shown.height += static_cast<int>(kRowRoom / 100);
    size_t next = 0;
    for (size_t k = 0; k < read.numbers.size(); ++k) {
        const PointNumber& n = read.numbers[k];
        const Place& p = at[k];
        // The lines before this number as they stand, then its line and the number at its
        // place.
        for (; next < n.line; ++next) shown.lines.push_back(lines[next]);
        if (const auto& l = p.leader) {
            shown.lines.push_back("L " + coordinate(l->a.x) + " " + coordinate(l->a.y + lift) +
                                  " " + coordinate(l->b.x) + " " + coordinate(l->b.y + lift) +
                                  " 0 1 " + kLeaderColour);
        }
        const double dx = std::round(p.ink.left - n.ink.left),
                     dy = std::round(p.ink.bottom - n.ink.bottom);
        const std::vector<std::string> f = splitFields(chart.lines[n.line]);
        if (dx == 0 && dy == 0) {
            shown.lines.push_back(lines[n.line]);
        } else {
            shown.lines.push_back("K " + coordinate(toInt(f[1]).value_or(0) + dx) + " " +
                                  coordinate(toInt(f[2]).value_or(0) + dy + lift) +
                                  fieldsFrom(f, 3));
        }
        next = n.line + 1;
    }
    for (; next < lines.size(); ++next) shown.lines.push_back(lines[next]);
    return shown;
}

}  // namespace pallodex
