/*
 * Measures the ink of texts and finds the outline point nearest a place. Glyphs::measure sets kept
 * glyph shapes in a row through shapeOf, and hands texts that cannot be built so to whole, which
 * outlines them in one piece. Both give a box and thinned points in drawing units, the two things
 * an Outline is made from. Outline then sorts the points by ninths, so that a search can leave the
 * further ones out.
 */
#include "standins/pallodex/chart_glyphs.h"

#include <QPainterPath>
#include <QPolygonF>

#include "standins/pallodex/chapter_file.h"

namespace pallodex::chart {

// A counting sort: the points of each ninth end up side by side in m_points, and m_parts says
// where each run begins and ends.
Outline::Outline(std::vector<Point> points, const Box& ink) {
    auto part = [&](Point p) {
        auto third = [](double v, double from, double to) {
            // The least size of 1 keeps a flat box from dividing by zero, and the clamp puts the
            // far edge, which comes out as 3, in the last third.
            return std::clamp(static_cast<int>(3 * (v - from) / std::max(to - from, 1.0)), 0, 2);
        };
        return 3 * third(p.y, ink.top, ink.bottom) + third(p.x, ink.left, ink.right);
    };
    // Filed ninth by ninth, each in the order drawn.
    size_t count[9] = {};
    for (const Point& p : points) ++count[part(p)];
    size_t from[9];
    for (size_t k = 0, at = 0; k < 9; at += count[k++]) from[k] = at;
    m_points.resize(points.size());
    // Must come before the points are filed, as filing moves each from[k] on to the end of its
    // run.
    for (size_t k = 0; k < 9; ++k)
        if (count[k] > 0) m_parts.push_back({from[k], from[k] + count[k], kNoBox});
    for (const Point& p : points) m_points[from[part(p)]++] = p;
    for (Part& ninth : m_parts)
        for (size_t k = ninth.begin; k < ninth.end; ++k)
            ninth.bounds = ninth.bounds.with(m_points[k]);
}

// No point of a ninth is nearer than the ninth's bounds, so the ninths are tried from the nearest
// bounds on, and the search ends once the next bounds are no nearer than the best point found.
std::optional<Point> Outline::nearestTo(Point p) const {
    std::pair<double, size_t> order[9];
    size_t parts = 0;
    for (size_t k = 0; k < m_parts.size(); ++k) {
        const Point q = m_parts[k].bounds.nearestTo(p);
        order[parts++] = {(q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y), k};
    }
    // Nine at most: sorted in place by insertion (std::sort's sixteen-element first pass has
    // GCC warn of bounds it never reaches).
    for (size_t k = 1; k < parts; ++k)
        for (size_t j = k; j > 0 && order[j] < order[j - 1]; --j) std::swap(order[j], order[j - 1]);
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

Glyphs::Glyphs(const QFont& font) : m_font(font) {
    QFont measured = font;
    measured.setPixelSize(kMeasured);
    m_raw = QRawFont::fromFont(measured);
}

std::pair<Box, std::vector<Point>> Glyphs::measure(const TextSpot& spot, const std::string& shown,
                                                   bool outlined) {
    const QString text = QString::fromStdString(markup(shown));
    const QList<quint32> indexes = spot.turned || spot.stretch != 1 || !m_raw.isValid()
                                       ? QList<quint32>()
                                       : m_raw.glyphIndexesForString(text);
    // Glyph 0 stands for a character the font lacks. An empty text has no glyphs and goes the same
    // way.
    if (indexes.isEmpty() || indexes.contains(0)) return whole(spot, shown);
    // From the glyphs' own frame to the drawing's, as inkOutline sets a text.
    const double scale = spot.size / kMeasured;
    auto place = [&](double x, double y) {
        return Point{spot.x + x * scale, spot.y - spot.rise + y * scale};
    };
    Box ink = kNoBox;
    std::vector<Point> points;
    double along = 0;
    for (qsizetype k = 0; k < indexes.size(); ++k) {
        const Shape& shape = shapeOf(indexes[k], outlined);
        // A blank has no ink but still moves the next glyph along.
        if (!shape.bounds.isEmpty()) {
            ink = ink.with(place(shape.bounds.left() + along, shape.bounds.top()))
                      .with(place(shape.bounds.right() + along, shape.bounds.bottom()));
            for (const QPointF& q : outlined ? shape.points : std::vector<QPointF>{}) {
                const Point p = place(q.x() + along, q.y());
                if (points.empty() || distance(points.back(), p) >= 2) points.push_back(p);
            }
        }
        along += shape.advance;
    }
    return {ink, std::move(points)};
}

// A glyph first measured without its points is measured again when they are asked for. The
// reference stays good while other glyphs are added, as a std::map does not move its entries.
const Glyphs::Shape& Glyphs::shapeOf(quint32 index, bool outlined) {
    Shape& shape = m_shapes[index];
    if (!shape.measured || (outlined && !shape.outlined)) {
        const QPainterPath path = m_raw.pathForGlyph(index);
        shape.bounds = path.boundingRect();
        shape.advance = m_raw.advancesForGlyphIndexes(QList<quint32>{index}).value(0).x();
        shape.measured = true;
        if (outlined) {
            for (const QPolygonF& part : path.toSubpathPolygons())
                shape.points.insert(shape.points.end(), part.begin(), part.end());
            shape.outlined = true;
        }
    }
    return shape;
}

std::pair<Box, std::vector<Point>> Glyphs::whole(const TextSpot& spot,
                                                 const std::string& shown) const {
    const QPainterPath outline = inkOutline(m_font, spot, shown);
    std::vector<Point> points;
    for (const QPolygonF& part : outline.toSubpathPolygons())
        for (const QPointF& p : part)
            if (points.empty() || distance(points.back(), Point{p.x(), p.y()}) >= 2)
                points.push_back({p.x(), p.y()});
    const QRectF r = outline.boundingRect();
    // An outline without ink gives kNoBox, as measure does, and not a box at the origin.
    return {r.isEmpty() ? kNoBox : Box{r.left(), r.top(), r.right(), r.bottom()},
            std::move(points)};
}

}  // namespace pallodex::chart
