#pragma once
// The plane of a judgement chart as its point numbers are placed on it: points, boxes (a
// text's ink), segments (the drawing's lines and the lines that join numbers to their circles)
// and markers (a point's circle or triangle), with the distances between them. Drawing units,
// y downwards; lengths of a few thousand units, no overflow to guard against.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace pallodex::chart {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Point {
    double x = 0, y = 0;
};

inline double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
inline double distance(Point a, Point b) { return length(a.x - b.x, a.y - b.y); }

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;

    Box moved(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Point nearestTo(Point p) const {
        return {std::clamp(p.x, left, right), std::clamp(p.y, top, bottom)};
    }
    Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    double width() const { return right - left; }
    double height() const { return bottom - top; }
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

// A box that holds nothing: grown by `with`, it is the box of what it is grown by.
inline constexpr Box kNoBox{kInfinity, kInfinity, -kInfinity, -kInfinity};

inline double distance(Point p, const Box& b) { return distance(p, b.nearestTo(p)); }

inline double distance(const Box& a, const Box& b) {
    return length(std::max({0.0, a.left - b.right, b.left - a.right}),
                  std::max({0.0, a.top - b.bottom, b.top - a.bottom}));
}

inline Box grown(const Box& b, double by) {
    return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

// Whether two boxes come within `room` of each other along both axes: those that do not stand
// further apart than that, whatever their shapes within.
inline bool within(const Box& a, const Box& b, double room) {
    return a.left - b.right < room && b.left - a.right < room && a.top - b.bottom < room &&
           b.top - a.bottom < room;
}

// A line of the drawing, with half the width of its pen.
struct Segment {
    Point a, b;
    double halfPen = 0;
    bool dotted = false;
};

inline Box boundsOf(const Segment& s) {
    return {std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x),
            std::max(s.a.y, s.b.y)};
}
// The square of the distance from a point to a segment's centre line.
double squaredDistance(Point p, const Segment& s);
inline double distance(Point p, const Segment& s) { return std::sqrt(squaredDistance(p, s)); }
// Whether a point stands nearer than `gap` to a segment's centre line.
inline bool nearer(Point p, const Segment& s, double gap) {
    return gap > 0 && squaredDistance(p, s) < gap * gap;
}
// Whether a segment's centre line meets a box.
bool meets(const Segment& s, const Box& b);
// From a segment's centre line to a box: 0 where they meet.
double distance(const Segment& s, const Box& b);
// Whether a segment's centre line comes nearer than `gap` to a box.
bool nearer(const Segment& s, const Box& b, double gap);
// Which side of a segment's line a point lies on, by its sign.
inline double side(const Segment& s, Point p) {
    return (s.b.x - s.a.x) * (p.y - s.a.y) - (s.b.y - s.a.y) * (p.x - s.a.x);
}
// Whether two segments' centre lines cross (or touch).
inline bool cross(const Segment& a, const Segment& b) {
    return side(a, b.a) * side(a, b.b) <= 0 && side(b, a.a) * side(b, a.b) <= 0;
}
// Between two segments' centre lines: 0 where they cross.
double distance(const Segment& a, const Segment& b);
// Whether two segments' centre lines come nearer than `gap`.
bool nearer(const Segment& a, const Segment& b, double gap);

// A marker: a filled polygon, with the circle drawn round it or the sides drawn along it.
struct Marker {
    std::vector<Point> corners;
    Point centre;
    double radius = 0;   // of the circle drawn round it; 0 for a polygon alone
    double outline = 0;  // half the width of the pen of its outline
    Box bounds;          // of its ink
    double extent = 0;   // the furthest its ink reaches from its centre
    // The same point's other marker (before the correction), by its index; kNoTwin for none.
    static constexpr size_t kNoTwin = std::numeric_limits<size_t>::max();
    size_t twin = kNoTwin;

    // Sets `bounds` and `extent` from the shape.
    void bound();
    // How far its ink reaches from its centre where it is round, else as far as it reaches.
    double reach() const { return radius > 0 ? radius + outline : extent; }
};

// Whether a point lies inside a marker's polygon.
bool inside(const Marker& m, Point p);
// From a marker's ink to a box, or to a line's ink.
double distance(const Marker& m, const Box& b);
double distance(const Marker& m, const Segment& line);
// Whether a marker's ink comes nearer than `gap` to a box, or to a line's ink.
bool nearer(const Marker& m, const Box& b, double gap);
bool nearer(const Marker& m, const Segment& line, double gap);

}  // namespace pallodex::chart
