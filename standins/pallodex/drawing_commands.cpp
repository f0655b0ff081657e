/*
 * Reads drawings, lists of comma-separated commands, and paints them on the report's pages.
 * loadDrawing reads a file and checks its figures; DrawingPainter::draw then works out the texts'
 * looks and gives each line to command, which paints it and says how many further lines it used. A
 * text or picture command is followed by one line and a polygon by its corners, and the functions
 * that walk a drawing step over these so as not to take them for commands. textSpot sets a text's
 * place for painting and for measuring alike, so the two agree.
 */
#include "standins/pallodex/drawing_commands.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

#include "common/filecase.h"
#include "common/user_file.h"
#include "standins/pallodex/chapter_file.h"
#include "standins/pallodex/drawing_lines.h"
#include "standins/pallodex/page_flow.h"
#include "standins/pallodex/pdf_pictures.h"
#include "standins/pallodex/readable_layout.h"
#include "standins/pallodex/report_layout.h"

namespace pallodex {

namespace fs = std::filesystem;

namespace {

// The first command of `lines` whose figure no page can hold: a coordinate beyond the longest
// drawing a report takes, a circle of negative radius, a text or picture larger than a page.
// Such a figure would make the page's painter and the chart's placing work without end.
std::optional<size_t> unholdableCommand(const std::vector<std::string>& lines) {
    constexpr long kFarthest = kMostDrawingLines * 100L;
    constexpr long kPage = kLinesPerPage * 100L;
    // A figure that is absent or no number passes here; the painter refuses the command later if
    // it needs the figure.
    auto within = [](std::optional<int> v, long least, long most) {
        return !v || (*v >= least && *v <= most);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(lines[i]);
        if (f.empty()) continue;
        auto num = [&](size_t k) { return k < f.size() ? toInt(f[k]) : std::nullopt; };
        auto place = [&](size_t k) { return within(num(k), -kFarthest, kFarthest); };
        const std::string& kind = f[0];
        bool holds = true;
        if (kind == "L" || kind == "Q") {
            holds = place(1) && place(2) && place(3) && place(4);
        } else if (kind == "A") {
            holds = place(1) && place(2) && within(num(3), 0, kFarthest);
        } else if (kind == "K" || kind == "B") {
            holds = place(1) && place(2) && within(num(3), -kPage, kPage) &&
                    within(num(4), -kPage, kPage);
        } else if (kind == "D") {
            // Held to the lines that are left, so a count larger than the file reads nothing past
            // its end.
            const size_t corners = std::min(followingLines(f), lines.size() - 1 - i);
            for (size_t k = 1; k <= corners && holds; ++k) {
                const std::vector<std::string> c = splitFields(lines[i + k]);
                // Only a corner's first two fields are judged, the same two that the painter
                // reads.
                for (size_t j = 0; j < std::min<size_t>(2, c.size()); ++j)
                    holds = holds && within(toInt(c[j]), -kFarthest, kFarthest);
            }
        }
        if (!holds) return i;
        // Steps over the lines that belong to this command, so that a text's words are not judged
        // as a command of their own.
        i += std::min(followingLines(f), lines.size() - 1 - i);
    }
    return std::nullopt;
}

// A drawing as its file has it.
std::optional<Drawing> readDrawing(const fs::path& programDir, const fs::path& templateDir,
                                   const std::string& name) {
    Drawing d;
    d.name = name;
    // The program's own directory comes first; the template is read only where that has no such
    // file.
    auto lines = fileLines(programDir, name, false);
    if (!lines) {
        lines = fileLines(templateDir, name, true);
        d.ownTemplate = true;
    }
    if (!lines || lines->size() < 2) return std::nullopt;
    const std::string size = trimRight((*lines)[1]);
    // The height counts lines of 100 units: "46,12" gives 12, an area 1200 units high.
    if (size.rfind("46,", 0) == 0) d.height = toInt(size.substr(3)).value_or(0);
    // Dropped lines shift the places in d.lines, so each kept line remembers its number in the
    // file for unholdableLine.
    std::vector<size_t> lineNumbers;  // of the file, from 1
    for (size_t i = 2; i < lines->size(); ++i) {
        const std::string& l = (*lines)[i];
        // A line that begins with # is left out in templates only; in a program's own drawing it
        // is kept.
        if (trimRight(l).empty() || (d.ownTemplate && l[0] == '#')) continue;
        d.lines.push_back(l);
        lineNumbers.push_back(i + 1);
    }
    if (const auto bad = unholdableCommand(d.lines)) d.unholdableLine = lineNumbers[*bad];
    return d;
}

}  // namespace

std::optional<Drawing> loadDrawing(const fs::path& programDir, const fs::path& templateDir,
                                   const std::string& name) {
    auto drawing = readDrawing(programDir, templateDir, name);
    // A drawing with an unholdable figure is returned as read, with unholdableLine set, and does
    // not go through asShown.
    if (drawing && drawing->unholdableLine == 0) *drawing = asShown(std::move(*drawing));
    return drawing;
}

// Gives the largest rectangle of the picture's proportions, centred in the part of the box that
// lies in the area. A picture of 200 by 100 in a box of 100 by 100 at the origin becomes 100 by
// 50, 25 down. Where nothing is left of the box, or the picture is empty, the result is empty.
QRectF fitPicture(const QSizeF& picture, const QRectF& box, const QRectF& area) {
    const QRectF space = box.normalized().intersected(area);
    if (space.isEmpty() || picture.isEmpty()) return {};
    const QSizeF size = picture.scaled(space.size(), Qt::KeepAspectRatio);
    return {space.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

// Cuts the rows above and below the content, leaving `keep` of them on each side. With content in
// rows 30 to 60 and `keep` at 5, rows 25 to 65 remain. A row is blank when each of its pixels
// equals the picture's first one.
QImage withoutBlankRows(const QImage& picture, int keep) {
    if (picture.isNull()) return picture;
    // The system's pictures come as RGB bytes: their rows are compared as they stand.
    const QImage rgb = picture.format() == QImage::Format_RGB888
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    const int pixelBytes = rgb.depth() / 8;
    // Counted from the width and not from bytesPerLine, as the padding at a row's end may hold
    // anything.
    const size_t rowBytes = static_cast<size_t>(rgb.width()) * static_cast<size_t>(pixelBytes);
    std::string groundRow(rowBytes, '\0');
    for (size_t x = 0; x < rowBytes; x += static_cast<size_t>(pixelBytes))
        std::memcpy(groundRow.data() + x, rgb.constScanLine(0), static_cast<size_t>(pixelBytes));
    const auto blank = [&](int y) {
        return std::memcmp(rgb.constScanLine(y), groundRow.data(), rowBytes) == 0;
    };
    int top = 0;
    while (top < rgb.height() && blank(top)) ++top;
    // A picture of one colour throughout has no content to cut to and is left whole.
    if (top == rgb.height()) return picture;
    int bottom = rgb.height() - 1;
    while (bottom > top && blank(bottom)) --bottom;
    top = std::max(0, top - keep);
    bottom = std::min(rgb.height() - 1, bottom + keep);
    if (top == 0 && bottom == rgb.height() - 1) return picture;
    // Cut from the picture as it came, so the result keeps its format even where the rows were
    // compared in a converted copy.
    return picture.copy(0, top, picture.width(), bottom - top + 1);
}

// Lists the picture files that the chapters' drawings name, in reading order; a file named twice
// is listed twice. Chapters and drawings that cannot be read are passed over.
std::vector<fs::path> picturesOf(const LayoutRequest& request) {
    std::vector<fs::path> files;
    for (const std::string& chapter : request.chapters) {
        const auto lines = fileLines(request.programDir, chapter, false);
        if (!lines) continue;
        for (const Directive& d : parseChapter(*lines).directives) {
            if (d.kind != DirectiveKind::Place || d.drawing.empty() || !safeName(d.drawing))
                continue;
            const auto drawing = readDrawing(request.programDir, request.templateDir, d.drawing);
            if (!drawing) continue;
            const auto& commands = drawing->lines;
            // Stops one line early, since a picture's name stands on the line after its command.
            for (size_t i = 0; i + 1 < commands.size(); ++i) {
                const std::vector<std::string> f = splitFields(commands[i]);
                if (f.empty()) continue;
                if (f[0] == "K") {
                    ++i;
                } else if (f[0] == "D" && f.size() > 1) {
                    // A negative count is taken as 0, as it would otherwise send the walk
                    // backwards.
                    i += static_cast<size_t>(std::max(0, toInt(f[1]).value_or(0)));
                } else if (f[0] == "B") {
                    const std::string file = trimRight(commands[++i]);
                    if (safeName(file))
                        files.push_back(common::findNoCase(request.programDir, file));
                }
            }
        }
    }
    return files;
}

// Goes from file to content to image: files with equal pixels share one number, and with it one
// image. The size returned is the picture's own, also where a mark is shown in its stead.
ShownPicture PictureCache::load(const fs::path& file) {
    const auto picture = m_loader.get(file);
    if (!picture) return {};
    const QSize size(picture->width, picture->height);
    // The quick key finds the candidates; only the same pixels make a picture one already held.
    auto& known = m_byContent[std::hash<std::string>{}(picture->deflated)];
    // One past the last picture means not yet held; the loop lowers it to the number of an equal
    // picture.
    size_t number = m_pictures.size();
    for (size_t same : known) {
        const PreparedPicture& held = *m_pictures[same];
        if (held.width == picture->width && held.height == picture->height &&
            held.deflated == picture->deflated)
            number = same;
    }
    if (number == m_pictures.size()) {
        known.push_back(number);
        m_pictures.push_back(picture);
        // The same image each time it is shown, which the PDF then holds once.
        if (m_marks) m_markImages.push_back(markImage(number));
    }
    if (m_marks) return {m_markImages[number], size};
    if (auto it = m_images.find(number); it != m_images.end()) return {it->second, size};
    const QImage image = unpackPicture(*m_pictures[number]);
    // A picture that does not unpack is not kept as an image, so the next call tries it again.
    if (image.isNull()) return {};
    // Kept to be drawn again as the same image (the PDF then holds it once), but never all the
    // report's pictures at once: the oldest go first.
    constexpr qsizetype kMostKeptBytes = qsizetype{256} << 20;
    m_images.emplace(number, image);
    m_imageOrder.push_back(number);
    m_imageBytes += image.sizeInBytes();
    // The image just added stays even if it alone is over the limit. A picture shown again does
    // not move back in the order, which goes by when it was unpacked.
    while (m_imageBytes > kMostKeptBytes && m_imageOrder.size() > 1) {
        const auto oldest = m_images.find(m_imageOrder.front());
        m_imageBytes -= oldest->second.sizeInBytes();
        m_images.erase(oldest);
        m_imageOrder.erase(m_imageOrder.begin());
    }
    return {image, size};
}

namespace {

// The texts of a drawing, each as the band from its top to its foot (units).
std::vector<std::pair<double, double>> textBands(const Drawing& drawing) {
    std::vector<std::pair<double, double>> bands;
    for (size_t i = 0; i + 1 < drawing.lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(drawing.lines[i]);
        if (f.size() < 5 || f[0] != "K") continue;
        const auto y = toInt(f[2]), w = toInt(f[3]), h = toInt(f[4]);
        if (!y || !w || !h) continue;
        double height = *h;
        // A column is half a full-width character: 8 columns at width 80 rise 320 units.
        if (f.size() > 5 && toInt(f[5]).value_or(0) == 90) {
            // Turned upright, a text rises from its position by its length.
            height = textColumns(trimRight(drawing.lines[i + 1])) * *w / 2.0;
        }
        bands.emplace_back(*y - height, *y);
        ++i;
    }
    return bands;
}

}  // namespace

// Finds the texts that must be shown otherwise than the file sets them: moved off a ring that runs
// through them, or made smaller where a row is crowded. The result is keyed by the index of the
// text's command line, by which DrawingPainter::text looks it up; a text without an entry is shown
// as set. Rings count for the texts that come after them in the drawing.
std::map<size_t, TextLook> textLooks(const Drawing& drawing) {
    struct Box {
        size_t line;
        double x, foot, width, height;  // x: where it shows; width: of a full-width character
        int columns;
    };
    struct Ring {
        double x, y, radius;
    };
    std::map<size_t, TextLook> looks;
    std::vector<Box> boxes;
    std::vector<Ring> rings;
    const std::vector<std::string>& lines = drawing.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(lines[i]);
        if (f.empty()) continue;
        auto num = [&](size_t k) { return k < f.size() ? toInt(f[k]) : std::nullopt; };
        if (f[0] == "D") {
            i += static_cast<size_t>(std::max(0, num(1).value_or(0)));
            continue;
        }
        if (f[0] == "B") {
            ++i;
            continue;
        }
        if (f[0] == "A") {
            if (auto x = num(1), y = num(2), r = num(3); x && y && r)
                rings.push_back({double(*x), double(*y), double(*r)});
            continue;
        }
        if (f[0] != "K" || i + 1 >= lines.size()) continue;
        // Keeps the command's index as the key and leaves i on the words, which the loop then
        // steps past.
        const size_t line = i++;
        const auto x = num(1), foot = num(2), w = num(3), h = num(4);
        // Upright texts and texts without a size are neither moved nor scaled.
        if (!x || !foot || !w || !h || *w <= 0 || *h <= 0 || num(5).value_or(0) == 90) continue;
        // The box of what the text shows: its leading blanks only move it.
        const std::string shown = trimRight(lines[i]);
        // A text of blanks only has no first character; min turns npos into the text's length, and
        // the zero columns that follow drop it.
        const size_t lead = std::min(shown.find_first_not_of(' '), shown.size());
        const Box box{line,          *x + static_cast<double>(lead) * *w / 2,
                      double(*foot), double(*w),
                      double(*h),    textColumns(shown.substr(lead))};
        if (box.columns <= 0) continue;
        const double left = box.x, right = box.x + box.columns * box.width / 2;
        const double top = box.foot - box.height, bottom = box.foot;
        // A ring runs through the box moved by (dx, dy) (its pen's width and a tenth of the
        // text's height counted) when the box reaches both inside and outside of it.
        const double clearance = 4.5 + 0.1 * box.height;
        // Compares the box's nearest and furthest points from the centre with the ring. For radius
        // 500 about the origin and a text 100 high from x 480 to 640, centred on y 0, the
        // clearance is 14.5: 480 is below 514.5 and 642 above 485.5, so the ring runs through.
        auto through = [&](const Ring& ring, double dx, double dy) {
            if (ring.radius < 4 * box.height) return false;  // a marker, not a ring of the figure
            const double l = left + dx, r = right + dx, t = top + dy, b = bottom + dy;
            const double nearX = std::clamp(ring.x, l, r) - ring.x;
            const double nearY = std::clamp(ring.y, t, b) - ring.y;
            const double farX = std::max(std::fabs(l - ring.x), std::fabs(r - ring.x));
            const double farY = std::max(std::fabs(t - ring.y), std::fabs(b - ring.y));
            return std::hypot(nearX, nearY) <= ring.radius + clearance &&
                   ring.radius - clearance <= std::hypot(farX, farY);
        };
        const auto on = std::find_if(rings.begin(), rings.end(),
                                     [&](const Ring& ring) { return through(ring, 0, 0); });
        if (on != rings.end()) {
            // Away from the ring's centre, just clear of every ring.
            const double cx = (left + right) / 2 - on->x, cy = (top + bottom) / 2 - on->y;
            // At least 1, so that a text centred on the ring's own centre does not divide by zero.
            const double length = std::max(1.0, std::hypot(cx, cy));
            // Moves on unit by unit, less than four text heights in all; the text of the example
            // above comes clear at 35. Where no step clears every ring, the text keeps its place.
            for (double step = 1; step < 4 * box.height; ++step) {
                const double dx = std::round(cx / length * step),
                             dy = std::round(cy / length * step);
                if (std::none_of(rings.begin(), rings.end(),
                                 [&](const Ring& ring) { return through(ring, dx, dy); })) {
                    looks[line].dx = dx;
                    looks[line].dy = dy;
                    break;
                }
            }
        }
        // Recorded where the file sets it, without the move, so a text moved off a ring still
        // counts in its row.
        boxes.push_back(box);
    }
    // Brings texts of the same foot and size side by side, from left to right, which the walk over
    // the rows below relies on.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
        return std::tie(a.foot, a.height, a.width, a.x) < std::tie(b.foot, b.height, b.width, b.x);
    });
    // Each row of texts alike (the same foot and size), set at the scale its closest pair needs.
    for (size_t first = 0; first < boxes.size() && !drawing.textsPlaced;) {
        size_t end = first + 1;
        while (end < boxes.size() && boxes[end].foot == boxes[first].foot &&
               boxes[end].height == boxes[first].height && boxes[end].width == boxes[first].width)
            ++end;
        double scale = 1;
        for (size_t k = first + 1; k < end; ++k) {
            const Box& a = boxes[k - 1];
            const Box& b = boxes[k];
            const double half = a.width / 2;
            // A gap of one full-width character or more is wide enough and asks for no scaling.
            if (b.x - (a.x + a.columns * half) >= a.width) continue;
            // Set at the scale s about their centres, the two leave s times two half-width
            // characters between them.
            const double centres = (b.x + b.columns * half / 2) - (a.x + a.columns * half / 2);
            // Two texts of 6 columns at width 80, at x 0 and 260, have centres 260 apart and need
            // 240 + 80, so the scale is 0.8125. Each is then 195 wide, with 65 between them.
            scale = std::min(scale, centres / ((a.columns + b.columns) * half / 2 + a.width));
        }
        // The whole row takes one scale, so its texts stay alike, and none goes below 0.75 even if
        // a pair then stands closer than wanted.
        if (scale < 1)
            for (size_t k = first; k < end; ++k) looks[boxes[k].line].scale = std::max(scale, 0.75);
        first = end;
    }
    return looks;
}

// Looks for the lowest text foot after `from` and up to `limit` at which a cut runs through no
// other text. With texts from 0 to 100 and from 150 to 250 and the limit at 240, it is 100. Where
// there is none, the cut falls at the limit itself.
double cutBefore(const Drawing& drawing, double from, double limit) {
    const auto bands = textBands(drawing);
    double best = limit;
    bool found = false;
    for (const auto& band : bands) {
        const double foot = band.second;
        if (foot <= from || foot > limit || (found && foot <= best)) continue;
        // Both comparisons are strict, so texts of one row, which share their foot, do not bar a
        // cut there.
        const bool across = std::any_of(bands.begin(), bands.end(), [&](const auto& other) {
            return other.first < foot && foot < other.second;
        });
        if (!across) {
            best = foot;
            found = true;
        }
    }
    return best;
}

// Takes the rectangles that begin at the drawing's very top for its heading and gives the lowest
// foot among them, or 0 without any.
double headingFoot(const Drawing& drawing) {
    double foot = 0;
    for (size_t i = 0; i < drawing.lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(drawing.lines[i]);
        if (f.empty()) continue;
        // The line after a text or a picture and a polygon's corners are not commands.
        if (f[0] == "K" || f[0] == "B") {
            ++i;
            continue;
        }
        if (f[0] == "D") {
            i += static_cast<size_t>(std::max(0, f.size() > 1 ? toInt(f[1]).value_or(0) : 0));
            continue;
        }
        if (f[0] != "Q" || f.size() < 5) continue;
        const auto y1 = toInt(f[2]), y2 = toInt(f[4]);
        // The corners may come in either order, so the smaller y is the one that must be 0.
        if (!y1 || !y2 || std::min(*y1, *y2) != 0) continue;
        foot = std::max(foot, static_cast<double>(std::max(*y1, *y2)));
    }
    return foot;
}

// Without hinting and kerning a glyph's outline and advance do not depend on its size or
// neighbours, which lets Glyphs build a text from glyphs measured once.
QFont reportFont() {
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// Turns a text command's fields and its look into the place, size and stretch that both the
// painter and inkOutline use.
TextSpot textSpot(const std::vector<std::string>& fields, const std::string& shown,
                  const TextLook& look) {
    auto field = [&](size_t k) {
        return k < fields.size() ? static_cast<double>(toInt(fields[k]).value_or(0)) : 0.0;
    };
    const double w = field(3), h = field(4);
    TextSpot spot;
    spot.size = h * look.scale;
    // The look's scale acts on width and height alike, so the stretch is taken from the fields as
    // they stand.
    spot.stretch = w > 0 && h > 0 ? w / h : 1;
    spot.turned = field(5) == 90;
    // The baseline lies a fifth of the size above the text's foot.
    spot.rise = 0.2 * spot.size;
    const size_t lead = std::min(shown.find_first_not_of(' '), shown.size());
    // Keeps a scaled text about its own centre. Six columns at width 80 take 240 units; at scale
    // 0.75 they take 180, and the inset of 30 leaves as much free on either side. Leading blanks
    // shrink too, so they are counted in.
    const double inset = (static_cast<double>(lead) + textColumns(shown.substr(lead)) / 2.0) * w /
                         2 * (1 - look.scale);
    spot.x = field(1) + inset + look.dx;
    spot.y = field(2) + look.dy;
    return spot;
}

QPainterPath inkOutline(const QFont& font, const TextSpot& spot, const std::string& shown) {
    // Measured large and scaled down: the glyphs' outlines, free of any rounding to pixels.
    constexpr int kMeasured = 1000;
    QFont measured = font;
    measured.setPixelSize(kMeasured);
    measured.setStretch(std::clamp(qRound(spot.stretch * 100), 1, 4000));
    QPainterPath glyphs;
    glyphs.addText(0, 0, measured, QString::fromStdString(markup(shown)));
    // From the text's own upright frame, from its origin, to the drawing's; a turned text a
    // quarter to the left.
    QTransform place;
    // QTransform applies the step added last first: the glyphs are scaled, raised to the baseline,
    // turned, and then set at the spot. Turning before raising would lift an upright text the
    // wrong way.
    place.translate(spot.x, spot.y);
    if (spot.turned) place.rotate(-90);
    place.translate(0, -spot.rise);
    place.scale(spot.size / kMeasured, spot.size / kMeasured);
    return place.map(glyphs);
}

QRectF inkBox(const QFont& font, const TextSpot& spot, const std::string& shown) {
    return inkOutline(font, spot, shown).boundingRect();
}

// Paints the part of a drawing between `top` and `bottom`, both in its own units; an infinite one
// sets no limit on that side. A drawing continued over pages is drawn once for each part.
void DrawingPainter::draw(const Drawing& drawing, const QPointF& origin, double width, double top,
                          double bottom) {
    m_origin = origin;
    m_area = QRectF(origin, QSizeF(width * m_unit, drawing.height * 100 * m_unit));
    m_bandTop = top;
    m_bandBottom = bottom;
    // Worked out before the first command, as text() reads it by line index.
    m_textLooks = textLooks(drawing);
    QRectF band = m_area;
    // An infinite figure cannot be an edge of the clip, so the area's own edge stays.
    if (std::isfinite(top)) band.setTop(at(0, top).y());
    if (std::isfinite(bottom)) band.setBottom(at(0, bottom).y());
    m_painter.save();
    m_painter.setClipRect(band);
    for (size_t i = 0; i < drawing.lines.size(); ++i) {
        // A command that cannot be carried out is reported and only its own line passed over; the
        // line after it is then tried as a command.
        const int used = command(drawing.lines, i);
        if (used < 0) {
            m_problems.push_back(drawing.name + ": " + drawing.lines[i]);
            continue;
        }
        i += static_cast<size_t>(used);
    }
    m_painter.restore();
}

QPen DrawingPainter::pen(const std::string& style, const std::string& width,
                         const std::string& colour) const {
    QPen p(QColor::fromRgb(rgbOfColour(colour)));
    // A pen's width counts steps of 3 units, at least one: width 2 gives 6 units.
    p.setWidthF(std::max(1, toInt(width).value_or(1)) * 3.0 * m_unit);
    if (toInt(style).value_or(0) == 1) p.setStyle(Qt::DotLine);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// Reports the picture and paints a dashed frame with a note in its place, within the drawing's
// area, so the gap can be seen on the page.
void DrawingPainter::missingPicture(const QRectF& box, const std::string& file) {
    m_problems.push_back("picture " + file);
    QPen frame(QColor(0xb0, 0x30, 0x30));
    frame.setWidthF(0.3 * kMm);
    frame.setStyle(Qt::DashLine);
    m_painter.setPen(frame);
    m_painter.setBrush(Qt::NoBrush);
    const QRectF shown = box.intersected(m_area);
    m_painter.drawRect(shown);
    QFont small = m_font;
    // At most 70 units high and a third of the frame, so the note has room to wrap; at least 1, as
    // a font takes no pixel size of 0.
    small.setPixelSize(std::max(1, qRound(std::min(100 * m_unit * 0.7, shown.height() / 3))));
    m_painter.setFont(small);
    const QString text =
        QStringLiteral("（図 ") + QString::fromStdString(file) + QStringLiteral(" がありません）");
    m_drawn += text;
    m_painter.drawText(shown, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void DrawingPainter::text(const std::vector<std::string>& f, const std::string& words,
                          size_t index) {
    const auto found = m_textLooks.find(index);
    const TextLook look = found == m_textLooks.end() ? TextLook{} : found->second;
    const std::string shown = trimRight(words);
    const TextSpot spot = textSpot(f, shown, look);
    QFont font = m_font;
    // Qt takes whole pixels here, so the painted size can differ slightly from the outline that
    // inkOutline measures.
    font.setPixelSize(std::max(1, qRound(spot.size * m_unit)));
    font.setStretch(std::clamp(qRound(spot.stretch * 100), 1, 4000));
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    m_painter.save();
    // The same order of steps as in inkOutline: to the spot, turned, then raised along the text's
    // own upright. A change to one needs the same change in the other.
    m_painter.translate(at(spot.x, spot.y));
    if (spot.turned) m_painter.rotate(-90);
    const QString text = QString::fromStdString(markup(shown));
    m_drawn += text;
    m_painter.drawText(QPointF(0, -spot.rise * m_unit), text);
    m_painter.restore();
}

// Carries out the command at `index` and returns how many lines after it belong to it: 0 for a
// line or circle, 1 for a text or picture, the number of corners for a polygon. -1 means that it
// could not be carried out.
int DrawingPainter::command(const std::vector<std::string>& lines, size_t index) {
    const std::vector<std::string> f = splitFields(lines[index]);
    if (f.empty()) return 0;
    const std::string* next = index + 1 < lines.size() ? &lines[index + 1] : nullptr;
    auto num = [&](size_t k) -> std::optional<double> {
        if (k >= f.size()) return std::nullopt;
        auto v = toInt(f[k]);
        return v ? std::optional<double>(*v) : std::nullopt;
    };
    auto field = [&](size_t k) { return k < f.size() ? f[k] : std::string(); };
    const std::string& letter = f[0];
    if (letter == "L" || letter == "Q") {
        auto x1 = num(1), y1 = num(2), x2 = num(3), y2 = num(4);
        if (!x1 || !y1 || !x2 || !y2) return -1;
        m_painter.setPen(pen(field(5), field(6), field(7)));
        m_painter.setBrush(Qt::NoBrush);
        if (letter == "L") {
            m_painter.drawLine(at(*x1, *y1), at(*x2, *y2));
        } else {
            // The two corners may be given in any order.
            m_painter.drawRect(QRectF(at(*x1, *y1), at(*x2, *y2)).normalized());
        }
        return 0;
    }
    if (letter == "A") {
        auto x = num(1), y = num(2), r = num(3);
        if (!x || !y || !r) return -1;
        m_painter.setPen(pen("0", field(4), field(5)));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawEllipse(at(*x, *y), *r * m_unit, *r * m_unit);
        return 0;
    }
    if (letter == "K") {
        if (!next) return -1;
        auto x = num(1), y = num(2), w = num(3), h = num(4);
        if (!x || !y || !w || !h || *h <= 0) return -1;
        // A text of a continued drawing goes on the page that holds its foot.
        if (!(*y > m_bandTop && *y <= m_bandBottom)) return 1;
        text(f, *next, index);
        return 1;
    }
    if (letter == "D") {
        auto n = num(1);
        // All the corner lines must be there before any is read.
        if (!n || *n < 1 || index + static_cast<size_t>(*n) >= lines.size()) return -1;
        QPolygonF polygon;
        for (size_t k = 1; k <= static_cast<size_t>(*n); ++k) {
            auto v = splitFields(lines[index + k]);
            auto vx = v.size() > 0 ? toInt(v[0]) : std::nullopt;
            auto vy = v.size() > 1 ? toInt(v[1]) : std::nullopt;
            // Nothing has been painted yet, so a bad corner leaves no half-drawn polygon.
            if (!vx || !vy) return -1;
            polygon << at(*vx, *vy);
        }
        m_painter.setPen(pen(field(2), field(3), field(4)));
        if (toInt(field(5)).value_or(0) == 1) {
            m_painter.setBrush(QColor::fromRgb(rgbOfColour(field(6))));
        } else {
            m_painter.setBrush(Qt::NoBrush);
        }
        m_painter.drawPolygon(polygon);
        m_painter.setBrush(Qt::NoBrush);
        return static_cast<int>(*n);
    }
    if (letter == "B") {
        if (!next) return -1;
        auto x = num(1), y = num(2), w = num(3), h = num(4);
        if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return -1;
        const QRectF box(at(*x, *y), QSizeF(*w * m_unit, *h * m_unit));
        const std::string file = trimRight(*next);
        ShownPicture shown;
        // A name that safeName refuses is not looked for; the empty image then leads to the frame
        // for a missing picture.
        if (safeName(file)) shown = m_pictures.load(common::findNoCase(m_programDir, file));
        if (shown.image.isNull()) {
            missingPicture(box, file);
            // Returns 1 and not -1, as missingPicture has already made the report.
            return 1;
        }
        // The whole picture, in the part of its box that the drawing's lines give it.
        const QRectF target = fitPicture(QSizeF(shown.size), box, m_area);
        if (!target.isEmpty()) m_painter.drawImage(target, shown.image);
        return 1;
    }
    return -1;
}

}  // namespace pallodex
