/*
 * Measures how near the chart's shapes come to one another and answers whether they come nearer
 * than a gap. The distance functions work a length out, while the nearer functions first refuse
 * far pairs cheaply and compare squares where they can. The marker functions build on those for
 * segments and boxes. They read Marker's extent, so bound() must have run since the marker's shape
 * last changed.
 */
#include "standins/pallodex/chart_geometry.h"

namespace pallodex::chart {

// Projects the point on the segment's line and holds the foot between the ends. From (13, 4) to
// the segment (0, 0)-(10, 0), t is 1.3, held to 1, which leaves 3 and 4, so 25.
double squaredDistance(Point p, const Segment& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double squared = dx * dx + dy * dy;
    // A segment of no length would divide by zero; its distance is that from its first end.
    const double t =
        squared > 0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / squared, 0.0, 1.0) : 0;
    const double ex = p.x - s.a.x - t * dx, ey = p.y - s.a.y - t * dy;
    return ex * ex + ey * ey;
}

// Clips the segment against the box's four edges: from..to is the share of it still within. For
// (-10, 5)-(10, 5) and a box from 0 to 10 both ways, that is 0.5 to 1.
bool meets(const Segment& s, const Box& b) {
    double from = 0, to = 1;
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.a.x - b.left, b.right - s.a.x, s.a.y - b.top, b.bottom - s.a.y};
    for (int k = 0; k < 4; ++k) {
        // Parallel to this edge: the segment is wholly outside it or the edge cuts nothing off.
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
        // Equal values pass, so touching a corner counts as meeting.
        if (from > to) return false;
    }
    return true;
}

double distance(const Segment& s, const Box& b) {
    if (meets(s, b)) return 0;
    // Where the two do not meet, the nearest pair holds an end of the segment or a corner of the
    // box.
    double d = std::min(distance(s.a, b), distance(s.b, b));
    for (const Point c : {Point{b.left, b.top}, Point{b.right, b.top}, Point{b.left, b.bottom},
                          Point{b.right, b.bottom}})
        d = std::min(d, distance(c, s));
    return d;
}

bool nearer(const Segment& s, const Box& b, double gap) {
    // The grown box reaches a little further than the gap at its corners, so it can only refuse;
    // the exact tests follow.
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

double distance(const Segment& a, const Segment& b) {
    if (cross(a, b)) return 0;
    return std::sqrt(std::min({squaredDistance(a.a, b), squaredDistance(a.b, b),
                               squaredDistance(b.a, a), squaredDistance(b.b, a)}));
}

bool nearer(const Segment& a, const Segment& b, double gap) {
    // Where both ends of one stand on one side of the other's line, further from it than the
    // gap (and a unit more, for the rounding), the two come no nearer.
    auto apart = [&](const Segment& s, const Segment& t) {
        // side() is the distance from the line times the segment's length, so the reach is
        // multiplied alike and nothing is divided. With length 10 and gap 4, an end 6 away gives
        // 60 against 50.
        const double reach = (gap + 1) * length(s.b.x - s.a.x, s.b.y - s.a.y);
        const double ta = side(s, t.a), tb = side(s, t.b);
        return (ta > reach && tb > reach) || (ta < -reach && tb < -reach);
    };
    return !apart(a, b) && !apart(b, a) && distance(a, b) < gap;
}

void Marker::bound() {
    const double r = radius + outline;
    bounds = {centre.x - r, centre.y - r, centre.x + r, centre.y + r};
    extent = r;
    for (const Point& c : corners) {
        bounds = bounds.with(c, outline);
        extent = std::max(extent, distance(c, centre) + outline);
    }
}

// Holds for convex polygons, whichever way round their corners run; a point on a side counts as
// inside.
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

namespace {

template <typename Visit>
double fromSides(const Marker& m, Visit visit) {
    // Stays infinite for fewer than two corners. Two corners make one side, and only three or more
    // are closed by a last one.
    double d = kInfinity;
    for (size_t k = 0; k + 1 < m.corners.size(); ++k)
        d = std::min(d, visit(Segment{m.corners[k], m.corners[k + 1]}));
    if (m.corners.size() > 2) d = std::min(d, visit(Segment{m.corners.back(), m.corners.front()}));
    return d;
}

}  // namespace

double distance(const Marker& m, const Box& b) {
    if (m.radius > 0) return std::max(0.0, distance(m.centre, b) - m.radius - m.outline);
    // No nearer than its furthest reach allows.
    if (const double least = distance(m.centre, b) - m.extent; least > 0) return least;
    // One shape wholly within the other has no sides that meet, so a point of each is tried in the
    // other first.
    if (m.corners.empty() || b.holds(m.corners.front()) || inside(m, b.centre())) return 0;
    return std::max(0.0,
                    fromSides(m, [&](const Segment& s) { return distance(s, b); }) - m.outline);
}

double distance(const Marker& m, const Segment& line) {
    if (m.radius > 0)
        return std::max(0.0, distance(m.centre, line) - m.radius - m.outline - line.halfPen);
    if (const double least = distance(m.centre, line) - m.extent - line.halfPen; least > 0)
        return least;
    if (m.corners.empty() || inside(m, line.a)) return 0;
    return std::max(0.0, fromSides(m, [&](const Segment& s) { return distance(line, s); }) -
                             m.outline - line.halfPen);
}

bool nearer(const Marker& m, const Box& b, double gap) {
    const Point q = b.nearestTo(m.centre);
    const double ex = q.x - m.centre.x, ey = q.y - m.centre.y;
    const double round = m.reach() + gap;
    if (gap <= 0 || ex * ex + ey * ey >= round * round) return false;
    if (m.radius > 0 || m.corners.empty() || b.holds(m.corners.front()) || inside(m, b.centre()))
        return true;
    const size_t n = m.corners.size();
    // The added 1 brings in the closing side, for three corners or more.
    for (size_t k = 0; k + 1 < n + (n > 2); ++k)
        if (nearer(Segment{m.corners[k], m.corners[(k + 1) % n]}, b, gap + m.outline)) return true;
    return false;
}

bool nearer(const Marker& m, const Segment& line, double gap) {
    if (!nearer(m.centre, line, m.reach() + line.halfPen + gap)) return false;
    return m.radius > 0 || distance(m, line) < gap;
}

}  // namespace pallodex::chart
