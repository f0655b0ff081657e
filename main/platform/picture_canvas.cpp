#include "main/platform/picture_canvas.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "common/cp932.h"

namespace platform {

int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

namespace {

QFont fontFromFamilies(const QStringList& families, double pointSize, bool fixedPitch) {
    QFont font;
    const QStringList available = QFontDatabase::families();
    for (const QString& family : families) {
        if (available.contains(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setFamilies(families);
    font.setFixedPitch(fixedPitch);
    if (fixedPitch) font.setStyleHint(QFont::Monospace);
    // Points at 96 dots per inch, so that pictures come out the same on every screen.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * 96.0 / 72.0))));
    return font;
}

// The Windows fonts that the pictures were laid out for ("ＭＳ ゴシック" and its kin) have a
// character cell exactly one em high (9 points: 12 pixels) with the baseline near 0.86 em; the
// positions of labels and the strip heights count on that. The Japanese fonts that stand in
// for them report a line about 1.45 em high, which would push every label down and make a text
// height half as large again, so a picture's text cell is taken as one em with the baseline at
// the top of the ideographic em box.
constexpr double kBaselineEm = 0.88;

double emPixels(const QFont& font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() * 96.0 / 72.0;
}

}  // namespace

QFont japaneseMonospaceFont(double pointSize) {
    return fontFromFamilies({QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                             QStringLiteral("IPAゴシック"), QStringLiteral("VL Gothic"),
                             QStringLiteral("Noto Sans CJK JP"), QStringLiteral("monospace")},
                            pointSize, true);
}

QFont japaneseUiFont(double pointSize) {
    return fontFromFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                             QStringLiteral("IPAPゴシック"), QStringLiteral("VL PGothic"),
                             QStringLiteral("sans-serif")},
                            pointSize, false);
}

QColor rgb(int red, int green, int blue) {
    auto limit = [](int v) { return std::clamp(v, 0, 255); };
    return QColor(limit(red), limit(green), limit(blue));
}

QColor colorFromCode(std::uint32_t code) {
    if (code & 0x80000000u) {
        switch (code & 0xFFu) {
            case 0x05:
                return QColor(255, 255, 255);  // window background
            case 0x08:
                return QColor(0, 0, 0);  // window text
            case 0x0F:
                return QColor(240, 240, 240);  // button face
            case 0x10:
                return QColor(160, 160, 160);  // button shadow
            case 0x12:
                return QColor(0, 0, 0);  // button text
            case 0x18:
                return QColor(255, 255, 225);  // tooltip background
            case 0x17:
                return QColor(0, 0, 0);  // tooltip text
            default:
                return QColor(240, 240, 240);
        }
    }
    return QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF);
}

PictureCanvas::PictureCanvas() : PictureCanvas(1500, 1500, BorderStyle::None) {}

PictureCanvas::PictureCanvas(int widthTwips, int heightTwips, BorderStyle border)
    : m_border(border), m_font(japaneseMonospaceFont()) {
    setSizeTwips(widthTwips, heightTwips);
}

void PictureCanvas::setSizeTwips(int widthTwips, int heightTwips) {
    m_outer = QSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    allocate(std::max(1, m_outer.width() - 2 * borderPixels()),
             std::max(1, m_outer.height() - 2 * borderPixels()));
    resized();
}

void PictureCanvas::setBorderStyle(BorderStyle border) {
    m_border = border;
    allocate(std::max(1, m_outer.width() - 2 * borderPixels()),
             std::max(1, m_outer.height() - 2 * borderPixels()));
    resized();
}

void PictureCanvas::allocate(int innerWidth, int innerHeight) {
    QImage image(innerWidth, innerHeight, QImage::Format_RGB32);
    image.fill(m_backColor);
    if (!m_image.isNull()) {
        QPainter p(&image);
        p.drawImage(0, 0, m_image);
    }
    m_image = std::move(image);
    if (!m_screen.isNull()) setScreenRatio(m_screen.devicePixelRatio());
    if (!m_print.isNull()) setPrintRatio(m_print.devicePixelRatio());
    setTwipScale();
    changed();
}

namespace {

// A copy of `image` at `ratio` pixels a pixel; none for a ratio of 1 or one past reason. What
// was drawn before comes along at the lower resolution; the next drawing is sharp.
QImage finerCopy(const QImage& image, double ratio, const QColor& back) {
    if (!(ratio > 1.001) || !std::isfinite(ratio) || ratio > 8) return QImage();
    QImage finer(static_cast<int>(std::ceil(image.width() * ratio)),
                 static_cast<int>(std::ceil(image.height() * ratio)), QImage::Format_RGB32);
    finer.setDevicePixelRatio(ratio);
    finer.fill(back);
    QPainter p(&finer);
    p.drawImage(0, 0, image);
    return finer;
}

}  // namespace

void PictureCanvas::setScreenRatio(double ratio) {
    m_screen = finerCopy(m_image, ratio, m_backColor);
}

double PictureCanvas::screenRatio() const {
    return m_screen.isNull() ? 1.0 : m_screen.devicePixelRatio();
}

void PictureCanvas::setPrintRatio(double ratio) {
    m_print = finerCopy(m_image, ratio, m_backColor);
}

double PictureCanvas::printRatio() const {
    return m_print.isNull() ? 1.0 : m_print.devicePixelRatio();
}

template <typename Draw>
void PictureCanvas::paintEach(Draw draw) {
    {
        QPainter p(&m_image);
        draw(p, false);
    }
    // The same calls in the same pixel units: the painter maps them onto the finer grids.
    for (QImage* finer : {&m_screen, &m_print}) {
        if (finer->isNull()) continue;
        QPainter p(finer);
        draw(p, true);
    }
}

template <typename Draw>
void PictureCanvas::paint(Draw draw) {
    paintEach([&](QPainter& p, bool) { draw(p); });
}

bool PictureCanvas::setScale(double left, double top, double width, double height) {
    if (width == 0.0 || height == 0.0 || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(left) || !std::isfinite(top))
        return false;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    return true;
}

void PictureCanvas::setTwipScale() {
    m_left = 0;
    m_top = 0;
    m_width = static_cast<double>(m_image.width()) * kTwipsPerPixel;
    m_height = static_cast<double>(m_image.height()) * kTwipsPerPixel;
}

double PictureCanvas::toPixelX(double x) const { return (x - m_left) * m_image.width() / m_width; }

double PictureCanvas::toPixelY(double y) const { return (y - m_top) * m_image.height() / m_height; }

QPointF PictureCanvas::toPixel(double x, double y) const {
    // Whole pixels, as the original mapped scale units to device points.
    return QPointF(std::floor(toPixelX(x) + 0.5), std::floor(toPixelY(y) + 0.5));
}

void PictureCanvas::setBackColor(const QColor& color) {
    m_backColor = color;
    clear();
}

void PictureCanvas::setDrawWidth(int pixels) { m_drawWidth = std::max(1, pixels); }

QPen PictureCanvas::pen(const QColor& color) const {
    if (m_drawStyle == DrawStyle::Invisible) return QPen(Qt::NoPen);
    QPen pen(color);
    pen.setWidth(m_drawWidth);
    pen.setCapStyle(m_drawWidth > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (m_drawWidth == 1) {
        // The pixel patterns of the Windows one-pixel pens that drew these styles.
        switch (m_drawStyle) {
            case DrawStyle::Dash:
                pen.setDashPattern({18, 6});
                break;
            case DrawStyle::Dot:
                pen.setDashPattern({3, 3});
                break;
            case DrawStyle::DashDot:
                pen.setDashPattern({9, 6, 3, 6});
                break;
            case DrawStyle::DashDotDot:
                pen.setDashPattern({9, 3, 3, 3, 3, 3});
                break;
            default:
                break;
        }
    }
    return pen;
}

QBrush PictureCanvas::fillBrush() const {
    switch (m_fillStyle) {
        case FillStyle::Solid:
            return QBrush(m_fillColor, Qt::SolidPattern);
        case FillStyle::Transparent:
            return QBrush(Qt::NoBrush);
        case FillStyle::HorizontalLine:
            return QBrush(m_fillColor, Qt::HorPattern);
        case FillStyle::VerticalLine:
            return QBrush(m_fillColor, Qt::VerPattern);
        case FillStyle::UpwardDiagonal:
            return QBrush(m_fillColor, Qt::BDiagPattern);
        case FillStyle::DownwardDiagonal:
            return QBrush(m_fillColor, Qt::FDiagPattern);
        case FillStyle::Cross:
            return QBrush(m_fillColor, Qt::CrossPattern);
        case FillStyle::DiagonalCross:
            return QBrush(m_fillColor, Qt::DiagCrossPattern);
    }
    return QBrush(Qt::NoBrush);
}

void PictureCanvas::clear() {
    m_image.fill(m_backColor);
    if (!m_screen.isNull()) m_screen.fill(m_backColor);
    if (!m_print.isNull()) m_print.fill(m_backColor);
    m_printed.clear();
    m_currentX = 0;
    m_currentY = 0;
    changed();
}

void PictureCanvas::line(double x1, double y1, double x2, double y2) {
    line(x1, y1, x2, y2, m_foreColor);
}

void PictureCanvas::line(double x1, double y1, double x2, double y2, const QColor& color) {
    const QPointF a = toPixel(x1, y1);
    const QPointF b = toPixel(x2, y2);
    // On the finer images a slanting line (a curve's piece) runs between its exact points, through
    // the middles of the pixels the rounded one starts and ends in, and smoothed: a curve prints
    // as a curve, not as steps of screen pixels. Level and upright lines stay on the pixels, as
    // crisp as the frames they meet.
    const QPointF half(0.5, 0.5);
    const QPointF exactA = QPointF(toPixelX(x1), toPixelY(y1)) + half;
    const QPointF exactB = QPointF(toPixelX(x2), toPixelY(y2)) + half;
    const bool slanting = exactA.x() != exactB.x() && exactA.y() != exactB.y();
    paintEach([&](QPainter& p, bool finer) {
        p.setPen(pen(color));
        if (finer && slanting) {
            p.setRenderHint(QPainter::Antialiasing);
            p.drawLine(exactA, exactB);
        } else if (a == b) {
            p.drawPoint(a);
        } else {
            p.drawLine(a, b);
        }
    });
    m_currentX = x2;
    m_currentY = y2;
    changed();
}

void PictureCanvas::lineTo(double x2, double y2) { line(m_currentX, m_currentY, x2, y2); }

void PictureCanvas::lineTo(double x2, double y2, const QColor& color) {
    line(m_currentX, m_currentY, x2, y2, color);
}

void PictureCanvas::box(double x1, double y1, double x2, double y2, bool filled) {
    box(x1, y1, x2, y2, m_foreColor, filled);
}

void PictureCanvas::box(double x1, double y1, double x2, double y2, const QColor& color,
                        bool filled) {
    const QPointF a = toPixel(x1, y1);
    const QPointF b = toPixel(x2, y2);
    const QRectF r = QRectF(a, b).normalized();
    paint([&](QPainter& p) {
        if (filled) {
            // Both corners belong to the filled area.
            p.fillRect(QRectF(r.topLeft(), r.size() + QSizeF(1, 1)), color);
        } else {
            p.setPen(pen(color));
            p.setBrush(fillBrush());
            p.drawRect(r);
        }
    });
    m_currentX = x2;
    m_currentY = y2;
    changed();
}

void PictureCanvas::circle(double x, double y, double radius) { circle(x, y, radius, m_foreColor); }

void PictureCanvas::circle(double x, double y, double radius, const QColor& color) {
    const double r = std::abs(radius * m_image.width() / m_width);
    const QPointF c = toPixel(x, y);
    paint([&](QPainter& p) {
        p.setPen(pen(color));
        p.setBrush(fillBrush());
        p.drawEllipse(c, r, r);
    });
    m_currentX = x;
    m_currentY = y;
    changed();
}

void PictureCanvas::point(double x, double y) { point(x, y, m_foreColor); }

void PictureCanvas::point(double x, double y, const QColor& color) {
    const QPointF c = toPixel(x, y);
    paint([&](QPainter& p) {
        if (m_drawWidth <= 1) {
            p.setPen(color);
            p.drawPoint(c);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(c, m_drawWidth / 2.0, m_drawWidth / 2.0);
        }
    });
    m_currentX = x;
    m_currentY = y;
    changed();
}

void PictureCanvas::print(const QString& text, bool newLine) {
    const QPointF topLeft = toPixel(m_currentX, m_currentY);
    m_printed.push_back({text, textRectAt(m_currentX, m_currentY, text)});
    const QPointF baseline(topLeft.x(), topLeft.y() + std::round(kBaselineEm * emPixels(m_font)));
    paint([&](QPainter& p) {
        p.setFont(m_font);
        p.setPen(m_foreColor);
        p.drawText(baseline, text);
    });
    if (newLine) {
        m_currentX = m_left;
        m_currentY += textHeight(text) * (m_height < 0 ? -1.0 : 1.0);
    } else {
        m_currentX += textWidth(text) * (m_width < 0 ? -1.0 : 1.0);
    }
    changed();
}

void PictureCanvas::printAt(double x, double y, const QString& text, bool newLine) {
    setCurrentPosition(x, y);
    print(text, newLine);
}

QRectF PictureCanvas::textRectAt(double x, double y, const QString& text) const {
    const QPointF a = toPixel(x, y);
    const QFontMetricsF metrics(m_font, &m_image);
    const double lines = static_cast<double>(std::max<qsizetype>(1, text.count('\n') + 1));
    // A text runs right and down on the image whatever the direction of the scale.
    return QRectF(a, QSizeF(metrics.horizontalAdvance(text), emPixels(m_font) * lines));
}

double PictureCanvas::textWidth(const QString& text) const {
    const QFontMetricsF metrics(m_font, &m_image);
    return metrics.horizontalAdvance(text) * std::abs(m_width) / m_image.width();
}

double PictureCanvas::textHeight(const QString& text) const {
    const int lines = std::max<qsizetype>(1, text.count(QLatin1Char('\n')) + 1);
    return emPixels(m_font) * lines * std::abs(m_height) / m_image.height();
}

void PictureCanvas::copyInto(PictureCanvas& target, double xTwips, double yTwips) const {
    const QPoint at(twipsToPixels(xTwips), twipsToPixels(yTwips));
    {
        QPainter p(&target.m_image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at, m_image);
    }
    // Into each finer copy the source's own copy of the same kind where there is one, drawn at
    // the same logical size.
    const auto copyFiner = [&](QImage& into, const QImage& from) {
        if (into.isNull()) return;
        QPainter p(&into);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRectF(at, QSizeF(m_image.size())), from);
    };
    copyFiner(target.m_screen, m_screen.isNull() ? m_image : m_screen);
    copyFiner(target.m_print, !m_print.isNull() ? m_print : m_image);
    target.changed();
}

void PictureCanvas::drawImageAt(const QImage& image, int px, int py) {
    paint([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(px, py, image);
    });
    changed();
}

void PictureCanvas::paintPixels(const std::function<void(QPainter&)>& draw) {
    paint([&](QPainter& p) { draw(p); });
    changed();
}

bool PictureCanvas::loadPicture(const std::filesystem::path& file) {
    // Only a regular file: a pipe in its place would hold the window.
    const auto bytes = common::readFileBytes(file);
    QImage picture;
    if (!bytes || !picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                        static_cast<int>(bytes->size())))
        return false;
    // A picture saved at a finer resolution comes in at the size it was drawn at.
    picture.setDevicePixelRatio(savedPictureRatio(picture));
    paint([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, picture);
    });
    changed();
    return true;
}

bool PictureCanvas::saveBmp(const std::filesystem::path& file, std::error_code* why,
                            common::FileRole role) const {
    return writeBmp24(printImage(), file, why, role);
}

namespace {

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

double savedPictureRatio(const QImage& picture) {
    const double ratio = picture.dotsPerMeterX() / (96.0 / 0.0254);
    if (!(ratio > 1.01) || ratio > 8) return 1.0;
    return std::round(ratio * 4) / 4;
}

bool writeBmp24(const QImage& source, const std::filesystem::path& file, std::error_code* why,
                common::FileRole role) {
    if (source.isNull()) return false;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t width = static_cast<std::uint32_t>(image.width());
    const std::uint32_t height = static_cast<std::uint32_t>(image.height());
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = stride * height;
    std::string out;
    out.reserve(54 + pixelBytes);
    out += "BM";
    put32(out, 54 + pixelBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, width);
    put32(out, height);  // positive: rows bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // no compression
    put32(out, pixelBytes);
    // 96 dots per inch (3780 dots per metre) on one pixel a pixel.
    const auto perMetre =
        static_cast<std::uint32_t>(std::lround(96.0 / 0.0254 * source.devicePixelRatio()));
    put32(out, perMetre);
    put32(out, perMetre);
    put32(out, 0);
    put32(out, 0);
    for (std::uint32_t y = height; y-- > 0;) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
        for (std::uint32_t x = 0; x < width; ++x) {
            out.push_back(static_cast<char>(qBlue(row[x])));
            out.push_back(static_cast<char>(qGreen(row[x])));
            out.push_back(static_cast<char>(qRed(row[x])));
        }
        out.append(stride - width * 3, '\0');
    }
    std::error_code failed;
    const bool written = common::writeFileAtomic(file, out, failed, role);
    if (why) *why = failed;
    return written;
}

}  // namespace platform
