#pragma once
// The drawings of the report (".PZK"): a name line, the size line "46,<lines>" and drawing
// commands (L line, Q box, A circle, D polygon, K text, B picture) in units of 1/100 line,
// x to the right and y downwards. This part reads one and draws it with a QPainter.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standins/pallodex/picture_store.h"
#include "standins/pallodex/report_layout.h"

namespace pallodex {

struct Drawing {
    std::string name;
    std::vector<std::string> lines;  // the commands, without the name and size lines
    int height = 0;                  // lines of the page it takes
    bool ownTemplate = false;        // one of the viewer's templates ("#" starts a comment)
    // Its texts stand where the viewer placed them, clear of one another: each is set at the
    // size its command gives.
    bool textsPlaced = false;
    // Lines the viewer opened above it (rows of numbers above the judgement chart's frame).
    int opened = 0;
    // The file's line (from 1) of the first figure no page can hold; 0 when every one can. Such
    // a drawing is not drawn.
    size_t unholdableLine = 0;
};

// A drawing of the program folder, else one of the viewer's templates, as the page shows it
// (readable_layout.h); nothing when neither reads. `height` is 0 when the size line does not
// read; a drawing with a figure no page can hold is given as its file has it.
std::optional<Drawing> loadDrawing(const std::filesystem::path& programDir,
                                   const std::filesystem::path& templateDir,
                                   const std::string& name);

// Where a picture of `picture` pixels goes in its box: scaled to fit the part of the box that
// lies in the drawing's area, its aspect ratio kept, centred there. Never larger than that part.
QRectF fitPicture(const QSizeF& picture, const QRectF& box, const QRectF& area);

// Where a drawing taller than a page is best cut between `from` and `limit` (units from its
// top): the lowest foot of a text there that no other text stands across, else `limit`.
double cutBefore(const Drawing& drawing, double from, double limit);

// The foot of a drawing's heading row (units from its top): the lowest bottom of the boxes
// that start at its top edge; 0 when no box does.
double headingFoot(const Drawing& drawing);

// A picture without the rows of its ground colour (that of its top-left pixel) above and below
// what it shows, with a margin of `keep` rows kept of each where there were as many. A picture
// of its ground colour only is returned as it is.
QImage withoutBlankRows(const QImage& picture, int keep);

// The pictures that the drawings of the report's chapters show, in the order of their first
// use (each as often as it is shown).
std::vector<std::filesystem::path> picturesOf(const LayoutRequest& request);

// A picture as the layout places it: what to draw, and the size of the picture it stands for.
struct ShownPicture {
    QImage image;
    QSize size;
};

// The pictures of one report. Pictures of the same pixels are one image, which the PDF then
// holds once however often it is shown.
class PictureCache {
public:
    // With `marks`, each distinct picture is drawn as a small marked image that names it, to be
    // replaced by the picture once the PDF is written; else as the picture itself.
    PictureCache(PictureLoader& loader, bool marks) : m_loader(loader), m_marks(marks) {}

    // The picture of a regular file, as it is placed (blank rows above and below left out); a
    // null image when the file does not read as one.
    ShownPicture load(const std::filesystem::path& file);

    // The pictures behind the marks drawn, by the number each mark names.
    const std::vector<std::shared_ptr<const PreparedPicture>>& marked() const { return m_pictures; }

private:
    PictureLoader& m_loader;
    bool m_marks;
    std::vector<std::shared_ptr<const PreparedPicture>> m_pictures;  // by number
    std::vector<QImage> m_markImages;                                // by number
    std::map<size_t, std::vector<size_t>> m_byContent;  // numbers, by a hash of the pixels
    // Images drawn as they are, kept to be drawn again as the same image while they fit.
    std::map<size_t, QImage> m_images;
    std::vector<size_t> m_imageOrder;
    qsizetype m_imageBytes = 0;
};

// How the viewer sets a text of a drawing beyond what its command gives: smaller about its
// centre, and moved by (dx, dy) units.
struct TextLook {
    double scale = 1;
    double dx = 0, dy = 0;
};

// The looks of a drawing's texts that are not plain, by the line of each text's command (from 0,
// the commands without the name and size lines):
// - a row of texts side by side (the same foot and size, not turned) in which two come closer
//   than a full-width character is set smaller, each text about its centre and all alike, until
//   two of their half-width characters fit between those two, but not below three quarters of
//   its size: the scale labels of neighbouring panels then no longer read as one number; a
//   drawing whose texts the viewer placed itself (the judgement chart) keeps every size;
// - a text that a ring of the drawing (a circle drawn before it, of a radius many times the
//   text's height) runs through moves straight away from the ring's centre until no ring runs
//   through it: it reads as the ring's value beside it, and the ring stays whole.
std::map<size_t, TextLook> textLooks(const Drawing& drawing);

// The report's font, unsized: the page's lines and the drawings' texts.
QFont reportFont();

// Where the painter sets a text of a drawing, in drawing units: its origin, and its baseline
// `rise` above that origin in the text's own upright direction (turned texts rise to the left).
// A command gives a text's foot: the baseline stands a fifth of its size above it, so that a
// value written at a row's lower line stands inside the row, above the line. What the text
// shows (its leading blanks aside) keeps its centre when its look sets it smaller.
struct TextSpot {
    double x = 0, y = 0;  // the origin
    double rise = 0;
    double size = 0;     // its height as set
    double stretch = 1;  // its width against that of the font
    bool turned = false;
};
TextSpot textSpot(const std::vector<std::string>& fields, const std::string& shown,
                  const TextLook& look = {});

// The outlines of the glyphs of `shown` set at `spot` in `font`, in drawing units: what the page
// shows of the text.
QPainterPath inkOutline(const QFont& font, const TextSpot& spot, const std::string& shown);
// The box they cover: whatever keeps clear of it keeps clear of the text's ink.
QRectF inkBox(const QFont& font, const TextSpot& spot, const std::string& shown);

class DrawingPainter {
public:
    // `unit`: device units of one drawing unit; `font`: the report's font, sized per text.
    DrawingPainter(QPainter& painter, const QFont& font, double unit,
                   const std::filesystem::path& programDir, std::vector<std::string>& problems,
                   PictureCache& pictures)
        : m_painter(painter),
          m_font(font),
          m_unit(unit),
          m_programDir(programDir),
          m_problems(problems),
          m_pictures(pictures) {}

    // Draws the drawing with its top-left corner at `origin`, `width` drawing units wide; of a
    // drawing continued over pages only its band from `top` to `bottom` (units), with the texts
    // whose foot lies in it.
    void draw(const Drawing& drawing, const QPointF& origin, double width,
              double top = -std::numeric_limits<double>::infinity(),
              double bottom = std::numeric_limits<double>::infinity());

    // Every text the drawings drew (for the PDF's text maps).
    const QString& drawnText() const { return m_drawn; }

private:
    // One command; how many of the following lines it used, -1 for a command that does not read.
    int command(const std::vector<std::string>& lines, size_t index);
    void text(const std::vector<std::string>& f, const std::string& words, size_t index);
    QPointF at(double x, double y) const { return m_origin + QPointF(x * m_unit, y * m_unit); }
    QPen pen(const std::string& style, const std::string& width, const std::string& colour) const;
    void missingPicture(const QRectF& box, const std::string& file);

    QPainter& m_painter;
    QFont m_font;
    double m_unit;
    std::filesystem::path m_programDir;
    std::vector<std::string>& m_problems;
    PictureCache& m_pictures;
    QPointF m_origin;
    QRectF m_area;
    double m_bandTop = 0;
    double m_bandBottom = 0;
    QString m_drawn;
    std::map<size_t, TextLook> m_textLooks;  // by the line of the text's command
};

}  // namespace pallodex
