#pragma once
// The outlines of the judgement chart's texts as the page sets them (drawing_commands.h:
// textSpot, inkOutline), measured fast enough to look at a number's every place: the report's
// font has fixed widths and is set without kerning, so a text's outline is its glyphs' outlines
// in a row, each glyph measured once.
#include <QFont>
#include <QRawFont>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standins/pallodex/chart_geometry.h"
#include "standins/pallodex/drawing_commands.h"

namespace pallodex::chart {

// The points of a text's glyphs' outlines, filed by the ninth of its box they stand in, each
// ninth with their bounds: the point nearest a place is looked for in the nearer ninths only.
class Outline {
public:
    Outline() = default;
    Outline(std::vector<Point> points, const Box& ink);

    // The point nearest `p`, if any.
    std::optional<Point> nearestTo(Point p) const;

private:
    struct Part {
        size_t begin, end;
        Box bounds;
    };
    std::vector<Point> m_points;
    std::vector<Part> m_parts;
};

class Glyphs {
public:
    explicit Glyphs(const QFont& font);

    // The box that the outline of `shown` at `spot` covers, and (where `outlined`) the
    // outline's points, two units or so apart. Texts set turned, narrowed or widened, or with a
    // character the font lacks, are measured whole.
    std::pair<Box, std::vector<Point>> measure(const TextSpot& spot, const std::string& shown,
                                               bool outlined);

private:
    static constexpr int kMeasured = 1000;  // as inkOutline measures
    struct Shape {
        QRectF bounds;
        double advance = 0;
        bool measured = false;  // its bounds and advance found
        std::vector<QPointF> points;
        bool outlined = false;  // its points found
    };

    const Shape& shapeOf(quint32 index, bool outlined);
    std::pair<Box, std::vector<Point>> whole(const TextSpot& spot, const std::string& shown) const;

    QFont m_font;
    QRawFont m_raw;
    std::map<quint32, Shape> m_shapes;
};

}  // namespace pallodex::chart
