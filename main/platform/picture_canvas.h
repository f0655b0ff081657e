#pragma once
// A drawing surface in the manner of the program's picture boxes: every drawing goes into a
// persistent image (QImage) that a PictureBox widget paints on screen, that other pictures copy
// from and that is saved as a BMP file. The same calls therefore draw on screen, offscreen in
// tests and into the report pictures. Needs a QGuiApplication (for the fonts), no widgets.
//
// Units: sizes and places of the boxes are in twips at a fixed 15 twips per pixel. Drawing uses
// the box's scale: by default twips with (0, 0) at the top-left of the drawing area; setScale
// gives a user scale (left, top, width, height), a negative height making y grow upwards.
// The drawing area is the inner area of the box: a single border takes 2 pixels on each side.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "common/cp932.h"

class QPainter;

namespace platform {

inline constexpr int kTwipsPerPixel = 15;

// Pixels a screen pixel of the pictures that go into the report: printed in their boxes they
// then have 320 or more pixels an inch, the sharpness of the paper (at one, 108 to 166).
inline constexpr double kReportPrintRatio = 3.0;

// Twips to whole pixels, rounded to the nearest.
int twipsToPixels(double twips);
// The same for layout code that places controls at the forms' twip positions.
inline int px(double twips) { return twipsToPixels(twips); }

// The Japanese fixed-pitch font of the pictures, in place of "ＭＳ ゴシック", sized in points at
// 96 dots per inch (9 points = 12 pixels) whatever the screen reports.
QFont japaneseMonospaceFont(double pointSize = 9.0);
// The proportional Japanese font of the forms.
QFont japaneseUiFont(double pointSize = 9.0);

// A colour from red, green and blue; each value is limited to 0..255.
QColor rgb(int red, int green, int blue);
// A colour written &H00BBGGRR, or a system colour &H800000nn (window 5, window text 8,
// button face 15, button text 18, tooltip background 24, ...).
QColor colorFromCode(std::uint32_t code);

enum class DrawStyle { Solid, Dash, Dot, DashDot, DashDotDot, Invisible };
enum class FillStyle {
    Solid,
    Transparent,
    HorizontalLine,
    VerticalLine,
    UpwardDiagonal,
    DownwardDiagonal,
    Cross,
    DiagonalCross
};
// Only the copy pen is used: the pen colour replaces the pixels.
enum class DrawMode { CopyPen };
enum class BorderStyle { None, FixedSingle };

class PictureCanvas {
public:
    PictureCanvas();
    // Outer size in twips of the box the canvas belongs to; the image is the inner area.
    PictureCanvas(int widthTwips, int heightTwips, BorderStyle border = BorderStyle::None);
    virtual ~PictureCanvas() = default;
    PictureCanvas(const PictureCanvas&) = default;
    PictureCanvas& operator=(const PictureCanvas&) = default;

    // Size, in twips of the parent. Resizing keeps the top-left part of the drawing and fills
    // new area with the back colour; the scale is reset to twips.
    void setSizeTwips(int widthTwips, int heightTwips);
    void setBorderStyle(BorderStyle border);
    BorderStyle borderStyle() const { return m_border; }
    int innerWidth() const { return m_image.width(); }  // pixels
    int innerHeight() const { return m_image.height(); }
    // The whole box with its border, in pixels.
    QSize outerSize() const { return m_outer; }
    int borderPixels() const { return m_border == BorderStyle::FixedSingle ? 2 : 0; }

    // Scale. A zero width or height is refused: the call returns false and the scale stays.
    bool setScale(double left, double top, double width, double height);
    void setTwipScale();
    double scaleLeft() const { return m_left; }
    double scaleTop() const { return m_top; }
    double scaleWidth() const { return m_width; }
    double scaleHeight() const { return m_height; }
    // Scale coordinates to pixel coordinates of the image (not rounded).
    double toPixelX(double x) const;
    double toPixelY(double y) const;

    // Drawing state.
    void setForeColor(const QColor& color) { m_foreColor = color; }
    QColor foreColor() const { return m_foreColor; }
    // As in the original control, a new back colour clears the picture.
    void setBackColor(const QColor& color);
    QColor backColor() const { return m_backColor; }
    void setDrawWidth(int pixels);
    int drawWidth() const { return m_drawWidth; }
    // A broken style applies to lines one pixel wide; wider lines are drawn solid.
    void setDrawStyle(DrawStyle style) { m_drawStyle = style; }
    DrawStyle drawStyle() const { return m_drawStyle; }
    void setFillStyle(FillStyle style) { m_fillStyle = style; }
    FillStyle fillStyle() const { return m_fillStyle; }
    void setFillColor(const QColor& color) { m_fillColor = color; }
    QColor fillColor() const { return m_fillColor; }
    void setDrawMode(DrawMode mode) { m_drawMode = mode; }
    DrawMode drawMode() const { return m_drawMode; }
    void setTextFont(const QFont& font) { m_font = font; }
    const QFont& textFont() const { return m_font; }

    // Current position, in scale units.
    void setCurrentX(double x) { m_currentX = x; }
    void setCurrentY(double y) { m_currentY = y; }
    void setCurrentPosition(double x, double y) {
        m_currentX = x;
        m_currentY = y;
    }
    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }

    // Fills the picture with the back colour; the current position goes to (0, 0).
    void clear();
    // A line in the fore colour (or `color`); the current position moves to its end.
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, const QColor& color);
    // A line from the current position.
    void lineTo(double x2, double y2);
    void lineTo(double x2, double y2, const QColor& color);
    // A rectangle between two corners. `filled` fills it with the line colour; otherwise its
    // inside follows the fill style and fill colour. The current position moves to (x2, y2).
    void box(double x1, double y1, double x2, double y2, bool filled = false);
    void box(double x1, double y1, double x2, double y2, const QColor& color, bool filled = false);
    // A round circle; the radius is measured in horizontal units. Outline in the fore colour
    // (or `color`), inside by the fill style and fill colour. The current position moves to the
    // centre.
    void circle(double x, double y, double radius);
    void circle(double x, double y, double radius, const QColor& color);
    // One point (a dot of the draw width) in the fore colour (or `color`).
    void point(double x, double y);
    void point(double x, double y, const QColor& color);
    QColor pixel(int px, int py) const { return m_image.pixelColor(px, py); }

    // Text in the fore colour with its top-left corner at the current position, transparent
    // background. Afterwards the current position goes to the start of the next line (x back
    // to the scale's left edge, y one text height lower), or, with `newLine` false, just after
    // the text on the same line.
    void print(const QString& text, bool newLine = true);
    void printAt(double x, double y, const QString& text, bool newLine = true);
    // The pixel box a text printed at (x, y) would cover.
    QRectF textRectAt(double x, double y, const QString& text) const;
    // Every text printed since the last clear, with the pixel box it covers: what a check of
    // a layout (labels inside the picture, notes apart) reads without looking at pixels.
    struct PrintedText {
        QString text;
        QRectF rect;
    };
    const std::vector<PrintedText>& printedTexts() const { return m_printed; }
    // Size of a text in scale units, as magnitudes (never negative on a flipped axis). A line is
    // one em high (12 pixels at 9 points), the cell of the Windows fonts the layouts were made
    // for.
    double textWidth(const QString& text) const;
    double textHeight(const QString& text = QStringLiteral("A")) const;

    // The persistent image.
    const QImage& image() const { return m_image; }
    // Copies this whole image into `target`'s image with its top-left corner at (x, y) twips
    // of the target's drawing area, rounded to whole pixels; the source pixels replace the
    // target's, and what falls outside is cut off.
    void copyInto(PictureCanvas& target, double xTwips, double yTwips) const;
    // Draws an image with its top-left corner at pixel (px, py) of the drawing area; its
    // pixels replace the picture's.
    void drawImageAt(const QImage& image, int px, int py);
    // Draws with a painter in pixel units of the drawing area, on the image and on each finer
    // copy of it, so that what is drawn (turned text, say) comes out at each one's resolution.
    void paintPixels(const std::function<void(QPainter&)>& draw);
    // Draws a picture from a file at the top-left corner; false when it cannot be read.
    bool loadPicture(const std::filesystem::path& file);
    // Saves the image as a 24-bit Windows bitmap, replacing the file (a picture of the user's,
    // or a work file: common::FileRole); false on failure, with the system's reason in `why`
    // where given. A canvas with a print image saves that one, at its finer resolution.
    bool saveBmp(const std::filesystem::path& file, std::error_code* why = nullptr,
                 common::FileRole role = common::FileRole::Saved) const;
    // Shows the image on screen (the drawing calls already do this).
    void refresh() { changed(); }
    // A screen of more than one device pixel a pixel (a scaled desktop) gets a second image,
    // drawn by the same calls at that resolution, so that text and lines on screen are as sharp
    // as the screen's own; the persistent image above stays at one pixel a pixel for the saved
    // pictures, the copies and the pixel reads. 1 drops it.
    void setScreenRatio(double ratio);
    double screenRatio() const;
    // What a widget shows: the finer image where there is one, with its device pixel ratio.
    const QImage& screenImage() const { return m_screen.isNull() ? m_image : m_screen; }
    // A canvas whose drawing goes into a report picture keeps a third image, drawn by the same
    // calls at `ratio` pixels a pixel, so that the printed picture has the sharpness of the
    // paper rather than of a screen. Copies into another canvas with a print image carry it,
    // and the saved bitmap is this image. 1 drops it.
    void setPrintRatio(double ratio);
    double printRatio() const;
    const QImage& printImage() const { return m_print.isNull() ? m_image : m_print; }

protected:
    // Called after every drawing; a widget showing the canvas repaints.
    virtual void changed() {}
    // Called after the outer size changed.
    virtual void resized() {}

private:
    void allocate(int innerWidth, int innerHeight);
    QPointF toPixel(double x, double y) const;
    QPen pen(const QColor& color) const;
    QBrush fillBrush() const;
    // Runs the drawing on the persistent image and on the finer images, if any.
    template <typename Draw>
    void paint(Draw draw);
    // The same, telling the drawing whether it is on a finer image.
    template <typename Draw>
    void paintEach(Draw draw);

    QImage m_image;
    QImage m_screen;
    QImage m_print;
    QSize m_outer;
    BorderStyle m_border = BorderStyle::None;
    double m_left = 0, m_top = 0, m_width = 1, m_height = 1;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
    QColor m_fillColor = Qt::black;
    int m_drawWidth = 1;
    DrawStyle m_drawStyle = DrawStyle::Solid;
    FillStyle m_fillStyle = FillStyle::Transparent;
    DrawMode m_drawMode = DrawMode::CopyPen;
    QFont m_font;
    double m_currentX = 0, m_currentY = 0;
    std::vector<PrintedText> m_printed;
};

// Pixels a pixel of a picture read back from a bitmap that saveBmp wrote, from the resolution in
// its header; 1 for 96 dots an inch or none given.
double savedPictureRatio(const QImage& picture);

// Writes an image as a 24-bit bottom-up Windows bitmap; its resolution in the header is 96 dots
// per inch times the image's device pixel ratio, and it replaces the file as `role` says. A
// failure to write puts the system's reason in `why` where given.
bool writeBmp24(const QImage& image, const std::filesystem::path& file,
                std::error_code* why = nullptr, common::FileRole role = common::FileRole::Saved);

}  // namespace platform
