/*
 * Checks where a chart's point numbers stand by working only from the drawing commands. read walks
 * the command lines once and sorts them into a Chart: frame and region lines, markers, plain
 * texts, and numbers tied by index to the circle drawn before them. brokenChartRules reads the
 * written and the shown drawing in this way, pairs their numbers by position, and measures each
 * shown number's ink against everything else with the distance functions. A second pass compares
 * the numbers beyond the top or right edge with one another. linesOfNumbers uses the same reading
 * and keeps only the joining lines.
 */
#include "standins/pallodex/tests/chart_rules.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include "standins/pallodex/drawing_lines.h"

namespace pallodex {

namespace {

// Drawing units: 4600 to the page's 180 mm.
constexpr double kUnitsOfMm = 4600 / 180.0;
// Nearer than this, two inks touch.
constexpr double kTouch = 2;
// Points this near stand at one place: their markers on each other, their numbers in any order.
constexpr double kOnePlace = 8;

// Splits at any run of blanks, so leading blanks and padding make no empty fields. A blank line
// gives an empty vector, which callers must test before taking f[0].
std::vector<std::string> fieldsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    return f;
}

// A field that is absent or does not start with a number counts as 0, so short commands need no
// checks of their own.
double number(const std::vector<std::string>& f, size_t k) {
    return k < f.size() ? std::atof(f[k].c_str()) : 0;
}

// Half the width of the pen of a command's width field.
double halfPen(const std::vector<std::string>& f, size_t k) {
    // A width below 1, or a missing one, counts as 1. Width 3 gives 4.5 units and width 0 gives
    // 1.5.
    return 1.5 * std::max(1.0, number(f, k));
}

double length(QPointF d) { return std::hypot(d.x(), d.y()); }

double distance(QPointF p, const QLineF& s) {
    const QPointF d = s.p2() - s.p1();
    const double squared = QPointF::dotProduct(d, d);
    // t is where the foot of the perpendicular falls along the segment, held to 0..1 so that a
    // point past an end is measured to that end. A segment of no length would divide by zero; with
    // t at 0 it is measured as its single point.
    const double t =
        squared > 0 ? std::clamp(QPointF::dotProduct(p - s.p1(), d) / squared, 0.0, 1.0) : 0;
    return length(p - (s.p1() + t * d));
}

// Moves the point to the nearest place in the box, so a point inside gives 0. The box must be
// normalized, since std::clamp needs its lower bound not above its upper one.
double distance(QPointF p, const QRectF& b) {
    return length(p - QPointF(std::clamp(p.x(), b.left(), b.right()),
                              std::clamp(p.y(), b.top(), b.bottom())));
}

// Takes the gap along each axis, 0 where the boxes overlap on that axis. Boxes 3 apart across and
// 4 apart down are 5 apart; overlapping or touching boxes give 0.
double distance(const QRectF& a, const QRectF& b) {
    return std::hypot(std::max({0.0, a.left() - b.right(), b.left() - a.right()}),
                      std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()}));
}

bool meets(const QLineF& s, const QRectF& b) {
    // A segment wholly inside the box crosses none of its sides, so the test of the sides below
    // would miss it.
    if (b.contains(s.p1()) || b.contains(s.p2())) return true;
    const QPointF c[4] = {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()};
    for (int k = 0; k < 4; ++k)
        if (s.intersects(QLineF(c[k], c[(k + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

double distance(const QLineF& s, const QRectF& b) {
    if (meets(s, b)) return 0;
    // Once the two are known not to meet, the shortest way between them starts at an end of the
    // segment or at a corner of the box, so these six distances are enough.
    double d = std::min(distance(s.p1(), b), distance(s.p2(), b));
    for (const QPointF c : {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()})
        d = std::min(d, distance(c, s));
    return d;
}

// A plotted point's sign, either a circle or a polygon. A circle is measured by point and radius
// alone, a polygon by its corners; half is half the widest pen found on its outline.
struct Marker {
    bool circle = false;
    QPointF point;  // a circle's centre; a triangle's point, 30 below its top corner
    double radius = 0, half = 0;
    std::vector<QPointF> corners;

    double distanceTo(const QRectF& b) const {
        if (circle) return std::max(0.0, distance(point, b) - radius - half);
        // A marker without corners is put out of reach, so that no rule counts it as near.
        if (corners.empty()) return 1e9;
        bool inside = false;
        const QPointF c = b.center();
        // Even-odd test of the box's centre, with j the corner before k. An edge counts only if
        // its ends lie on different sides of the centre's height, which also keeps level edges out
        // of the division.
        for (size_t k = 0, j = corners.size() - 1; k < corners.size(); j = k++) {
            const QPointF& p = corners[k];
            const QPointF& q = corners[j];
            if ((p.y() > c.y()) != (q.y() > c.y()) &&
                c.x() < (q.x() - p.x()) * (c.y() - p.y()) / (q.y() - p.y()) + p.x())
                inside = !inside;
        }
        // Only the centre needs testing: a box that lies partly inside is met by an edge, and the
        // loop below then gives 0.
        if (inside) return 0;
        double d = 1e9;
        for (size_t k = 0; k < corners.size(); ++k)
            d = std::min(d, distance(QLineF(corners[k], corners[(k + 1) % corners.size()]), b));
        return std::max(0.0, d - half);
    }
};

struct Text {
    std::string text;
    QRectF ink;
};

struct Number {
    std::string text;
    QRectF ink;
    // Index into Chart::markers of the circle drawn last before this number.
    size_t marker = 0;
    std::vector<QLineF> leader;  // the parts of the line that joins it to its circle, if any
    double leaderHalf = 0;
    double width = 0, height = 0;
    // The position fields of the number's command, not a corner of its ink. They are compared with
    // the written chart's to tell whether the number was moved.
    QPointF at;
};

struct Chart {
    // The bounds of all the lines in solid, grown as they are read; numbers are sorted into
    // inside, above and right by it.
    QRectF frame;
    std::vector<std::pair<QLineF, double>> solid;  // with half their pens
    std::vector<Marker> markers;
    // For each marker, the index of the other marker of the same point, or nothing where no pair
    // was found. It has as many entries as markers.
    std::vector<std::optional<size_t>> twins;
    std::vector<Text> texts;
    std::vector<Number> numbers;
};

Chart read(const Drawing& drawing) {
    Chart chart;
    const auto& lines = drawing.lines;
    // These three carry over from command to command: the lines seen since the last text, their
    // pen, and whether a circle has come since that text.
    std::vector<QLineF> leader;
    double leaderHalf = 0;
    bool afterCircle = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = fieldsOf(lines[i]);
        if (f.empty()) continue;
        const std::string& kind = f[0];
        if (kind == "D") {
            Marker m;
            const size_t count = static_cast<size_t>(number(f, 1));
            for (size_t k = 1; k <= count && i + k < lines.size(); ++k) {
                const auto c = fieldsOf(lines[i + k]);
                m.corners.emplace_back(number(c, 0), number(c, 1));
            }
            m.half = halfPen(f, 3);
            // Steps over the corner lines so that they are not taken for commands.
            i += count;
            // At the end of the drawing f stands in for the next command. It starts with "D", so
            // it cannot pass for a circle.
            const auto next = i + 1 < lines.size() ? fieldsOf(lines[i + 1]) : f;
            // A polygon followed at once by "A" is a circle. Its corners stay stored, but the
            // circle's centre and radius decide the distances.
            if (!next.empty() && next[0] == "A") {
                m.circle = true;
                m.point = QPointF(number(next, 1), number(next, 2));
                m.radius = number(next, 3);
                m.half = std::max(m.half, halfPen(next, 4));
                ++i;
            } else {
                if (!m.corners.empty()) m.point = m.corners.front() + QPointF(0, 30);
                // A triangle's sides are drawn along it.
                while (i + 1 < lines.size() && lines[i + 1].rfind("L ", 0) == 0) {
                    const auto side = fieldsOf(lines[i + 1]);
                    const QPointF a(number(side, 1), number(side, 2)),
                        b(number(side, 3), number(side, 4));
                    auto corner = [&](QPointF p) {
                        return std::any_of(m.corners.begin(), m.corners.end(),
                                           [&](QPointF c) { return length(c - p) < 2; });
                    };
                    // A line that does not join two corners is not a side. It is left for the main
                    // loop, which keeps it as a possible joining line.
                    if (!corner(a) || !corner(b)) break;
                    m.half = std::max(m.half, halfPen(side, 6));
                    ++i;
                }
            }
            afterCircle = m.circle;
            chart.markers.push_back(m);
            continue;
        }
        if (kind == "L") {
            const QLineF s(number(f, 1), number(f, 2), number(f, 3), number(f, 4));
            // The order of drawing tells the lines apart: before the first marker they belong to
            // the frame and regions, after it they may join a number to its circle. Of the earlier
            // ones, those whose field 5 is 1 count neither as solid nor towards the frame.
            if (!chart.markers.empty()) {
                leader.push_back(s);
                leaderHalf = halfPen(f, 6);
            } else if (number(f, 5) != 1) {
                chart.solid.emplace_back(s, halfPen(f, 6));
                chart.frame |= QRectF(s.p1(), s.p2()).normalized();
            }
            continue;
        }
        if (kind == "K" && i + 1 < lines.size()) {
            // Takes the text line together with its command, so that a text starting with "L " is
            // never read as a line. The command itself is then at i - 1.
            const std::string text = lines[++i];
            const QRectF ink =
                inkBox(reportFont(), textSpot(splitFields(lines[i - 1]), text), text);
            // Only the first text after a circle, and only at height 70, is a point's number.
            // Other texts are kept as things that numbers must not touch.
            if (afterCircle && number(f, 4) == 70) {
                Number n;
                n.text = text;
                n.ink = ink;
                n.marker = chart.markers.size() - 1;
                n.leader = leader;
                n.leaderHalf = leaderHalf;
                n.width = number(f, 3);
                n.height = number(f, 4);
                n.at = QPointF(number(f, 1), number(f, 2));
                chart.numbers.push_back(n);
            } else {
                chart.texts.push_back({text, ink});
            }
            // Any text ends the run, number or not, so that its lines are not given to a later
            // number.
            leader.clear();
            afterCircle = false;
            continue;
        }
        i += followingLines(splitFields(lines[i]));
    }
    // The corrected chart draws every point's triangle, then its circle, in the same order and
    // at the same N value.
    chart.twins.resize(chart.markers.size());
    std::vector<size_t> triangles, circles;
    for (size_t k = 0; k < chart.markers.size(); ++k)
        (chart.markers[k].circle ? circles : triangles).push_back(k);
    for (size_t k = 0; k < std::min(triangles.size(), circles.size()); ++k) {
        // Pairs the k-th triangle with the k-th circle while their heights agree within 2 units.
        // At the first pair that does not, the matching stops and the remaining markers have no
        // twin.
        if (std::abs(chart.markers[triangles[k]].point.y() - chart.markers[circles[k]].point.y()) >
            2)
            break;
        chart.twins[triangles[k]] = circles[k];
        chart.twins[circles[k]] = triangles[k];
    }
    return chart;
}

}  // namespace

std::vector<std::vector<QLineF>> linesOfNumbers(const Drawing& shown) {
    std::vector<std::vector<QLineF>> lines;
    for (const Number& n : read(shown).numbers) lines.push_back(n.leader);
    return lines;
}

namespace {

// There are about 25.56 units to a millimetre, so 51.1 units read "2.00 mm".
std::string mm(double units) {
    char text[24];
    std::snprintf(text, sizeof text, "%.2f mm", units / kUnitsOfMm);
    return text;
}

}  // namespace

std::vector<std::string> brokenChartRules(const Drawing& written, const Drawing& shown,
                                          double width) {
    std::vector<std::string> broken;
    const Chart was = read(written), page = read(shown);
    if (shown.height < written.height) broken.push_back("the drawing lost lines");
    if (page.numbers.size() != was.numbers.size()) {
        broken.push_back("shows " + std::to_string(page.numbers.size()) + " of " +
                         std::to_string(was.numbers.size()) + " numbers");
        // The numbers are paired by index below, so with unequal counts that comparison would
        // mismatch them or run past the end.
        return broken;
    }
    // A drawing line is 100 units high. A chart grown from 34 to 36 lines has a lift of 200, and a
    // number written at y 250 counts as unmoved at y 450.
    const double lift = (shown.height - written.height) * 100.0;
    const QRectF& frame = page.frame;
    const QRectF drawing(0, 0, width, shown.height * 100.0);
    // The markers that count as a number's own: its circle, those at the same place, and the
    // triangle of its point and those at that triangle's place.
    auto ownMarkers = [&](size_t circle) {
        std::vector<bool> own(page.markers.size(), false);
        // Nearness is tested from the circle's place and from its triangle's, so another point's
        // marker drawn over either also counts as own.
        std::vector<QPointF> places{page.markers[circle].point};
        if (const auto twin = page.twins[circle]) places.push_back(page.markers[*twin].point);
        for (size_t k = 0; k < page.markers.size(); ++k)
            for (const QPointF& p : places)
                own[k] = own[k] || length(page.markers[k].point - p) < kOnePlace;
        return own;
    };
    enum class Part { Inside, Above, Right };
    // One entry for each number, in the same order, since the last pass looks parts up by the
    // number's index.
    std::vector<Part> parts;
    for (size_t k = 0; k < page.numbers.size(); ++k) {
        const Number& n = page.numbers[k];
        const Number& w = was.numbers[k];
        auto say = [&](const std::string& what) { broken.push_back('"' + n.text + "\" " + what); };
        if (n.text != w.text) say("stands where \"" + w.text + "\" should");
        if (n.width != 70 || n.height != 70) say("is not at its full size");
        const QRectF& ink = n.ink;
        for (const Text& t : page.texts)
            if (distance(ink, t.ink) < kTouch) say("touches the text \"" + t.text + '"');
        for (const Number& o : page.numbers) {
            // Compared by address, because two numbers may show the same text. A touching pair is
            // reported twice, once under each number.
            if (&o == &n) continue;
            if (distance(ink, o.ink) < kTouch) say("touches \"" + o.text + '"');
            for (const QLineF& part : o.leader)
                if (distance(part, ink) - o.leaderHalf < kTouch)
                    say("stands on the line of \"" + o.text + '"');
        }
        // Where the chart puts it, a number may come as near its own circle as the chart has it.
        const bool asWritten = n.at == w.at + QPointF(0, lift);
        // distanceTo is never below 0, so the limit of 0 exempts an unmoved number from the test
        // against its own circle. A moved one must keep 2 units from it as from the others.
        for (size_t j = 0; j < page.markers.size(); ++j)
            if (page.markers[j].distanceTo(ink) < (j == n.marker && asWritten ? 0 : kTouch))
                say("stands on marker " + std::to_string(j) +
                    (j == n.marker ? " (its own circle)" : ""));
        for (const auto& [line, half] : page.solid)
            if (distance(line, ink) - half < kTouch) say("stands on a frame or region line");
        if (!drawing.contains(ink)) say("leaves the drawing");
        if (ink.bottom() > frame.bottom()) say("stands in the scales below the frame");
        if (ink.left() < frame.left()) say("stands in the scales left of the frame");
        // Its part of the chart.
        const Marker& circle = page.markers[n.marker];
        // y grows downwards, so a point on the top edge or over it is above. A point exactly on an
        // edge belongs outside the frame.
        const bool above = circle.point.y() <= frame.top(),
                   right = circle.point.x() >= frame.right();
        const bool standsAbove = ink.bottom()<frame.top(), standsRight = ink.left()> frame.right();
        Part part = Part::Inside;
        if (above && right) {
            // A point beyond the corner may have its number on either side. One that stands both
            // above and right is ordered with those above.
            part = standsAbove ? Part::Above : Part::Right;
            if (!standsAbove && !standsRight) say("stands inside the frame, its point beyond it");
        } else if (above) {
            part = Part::Above;
            if (!standsAbove) say("does not stand above the frame with its point");
        } else if (right) {
            part = Part::Right;
            if (!standsRight) say("does not stand right of the frame with its point");
        } else if (!frame.contains(ink)) {
            say("leaves the frame its point is in");
        }
        // Must come before the continue statements below, or the later numbers' parts would shift
        // to wrong indices.
        parts.push_back(part);
        // Read as its own point's.
        const std::vector<bool> own = ownMarkers(n.marker);
        const double fromOwn = circle.distanceTo(ink);
        if (n.leader.empty()) {
            // A number left where the chart had it, without a line, is not held to the nearness
            // rules.
            if (asWritten) continue;
            // 1.5 mm is about 38.3 units. In the test below, a marker exactly as near as the own
            // circle already breaks the rule.
            if (fromOwn > 1.5 * kUnitsOfMm)
                say("stands " + mm(fromOwn) + " from its circle without a line");
            for (size_t j = 0; j < page.markers.size(); ++j)
                if (!own[j] && page.markers[j].distanceTo(ink) <= fromOwn)
                    say("stands nearer marker " + std::to_string(j) + " than its own circle");
            continue;
        }
        // The line, of one part or two (where it bends beyond the frame): from just outside its
        // circle to just short of the number, the parts end to end.
        const double outline = circle.radius + circle.half;
        const QPointF from = n.leader.front().p1(), to = n.leader.back().p2();
        // The start may miss the outer edge of the circle's pen by 0.3 mm, about 7.7 units, either
        // way. With radius 25 and width 3 the outline is at 29.5, so it may lie from about 21.8 to
        // 37.2 from the centre.
        if (std::abs(length(from - circle.point) - outline) > 0.3 * kUnitsOfMm)
            say("has a line that does not leave its circle");
        // The direction of the parts matters: each must begin within 1 unit of the end of the one
        // before.
        for (size_t j = 1; j < n.leader.size(); ++j)
            if (length(n.leader[j].p1() - n.leader[j - 1].p2()) > 1) say("has a broken line");
        if (distance(to, ink) > 0.4 * kUnitsOfMm) say("has a line that ends away from it");
        // The farthest end of any part from the circle's centre. Less the outline, it must come to
        // at least 0.5 mm, about 12.8 units; at an outline of 29.5 the line has to reach about
        // 42.3.
        double reach = 0;
        for (const QLineF& piece : n.leader)
            reach = std::max(
                {reach, length(piece.p1() - circle.point), length(piece.p2() - circle.point)});
        if (reach - outline < 0.5 * kUnitsOfMm) say("has too short a line");
        for (const QLineF& piece : n.leader) {
            // The number's own ink is left out because its line ends beside it. A line across
            // another number is reported here for the line's owner and above for the number it
            // runs over.
            for (const Number& o : page.numbers)
                if (&o != &n && distance(piece, o.ink) - n.leaderHalf < kTouch)
                    say("has a line across \"" + o.text + '"');
            for (const Text& t : page.texts)
                if (distance(piece, t.ink) - n.leaderHalf < kTouch)
                    say("has a line across the text \"" + t.text + '"');
        }
    }
    // Beyond an edge: in the order of their points along it (by where each begins, nearer the
    // frame's corner), lines not crossing.
    for (const Part part : {Part::Above, Part::Right}) {
        auto along = [&](QPointF p) { return part == Part::Above ? p.x() : p.y(); };
        for (size_t a = 0; a < page.numbers.size(); ++a)
            for (size_t b = 0; b < page.numbers.size(); ++b) {
                // Both (a, b) and (b, a) are looked at, since the test of order works in one
                // direction only.
                if (a == b || parts[a] != part || parts[b] != part) continue;
                const Number& na = page.numbers[a];
                const Number& nb = page.numbers[b];
                const QPointF pa = page.markers[na.marker].point,
                              pb = page.markers[nb.marker].point;
                // With points at x 1000 and 1020, numbers that begin at 1100 and 1050 break the
                // order. Points no more than 8 apart along the edge set none.
                if (along(pb) - along(pa) > kOnePlace &&
                    along(na.ink.topLeft()) > along(nb.ink.topLeft()))
                    broken.push_back('"' + na.text + "\" stands after \"" + nb.text +
                                     "\", its point before");
                // Crossing is the same both ways, so each pair is tested once. Lines of points at
                // one place may cross.
                if (a > b || length(pa - pb) <= kOnePlace) continue;
                // Gathered over all the parts, so that bent lines that meet more than once give a
                // single message.
                bool crossing = false;
                for (const QLineF& x : na.leader)
                    for (const QLineF& y : nb.leader)
                        crossing =
                            crossing || x.intersects(y, nullptr) == QLineF::BoundedIntersection;
                if (crossing)
                    broken.push_back('"' + na.text + "\" has a line across the line of \"" +
                                     nb.text + '"');
            }
    }
    // Empty when no rule was broken.
    return broken;
}

}  // namespace pallodex
