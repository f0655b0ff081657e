#include "standins/pallodex/report_layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <system_error>

#include "common/cp932.h"
#include "common/filecase.h"

namespace pallodex {

namespace fs = std::filesystem;

namespace {

constexpr int kLinesPerPage = 63;
constexpr int kColumns = 92;  // half-width columns of a line; 4600 drawing units wide
constexpr int kDpi = 600;
constexpr double kMm = kDpi / 25.4;
const char* const kFontFamily = "Noto Sans Mono CJK JP";

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string markup(std::string text) {
    for (size_t at; (at = text.find("$U2$Z")) != std::string::npos;) text.replace(at, 5, "²");
    return text;
}

std::optional<int> toInt(const std::string& s) {
    int value = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && *b == ' ') ++b;
    if (b < e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, value);
    if (ec != std::errc() || p == b) return std::nullopt;
    return value;
}

bool safeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != "..";
}

// Lines of a report file (CP932) or of one of our templates (UTF-8).
std::optional<std::vector<std::string>> readLines(const fs::path& dir, const std::string& name,
                                                  bool utf8) {
    if (!safeName(name)) return std::nullopt;
    fs::path file = common::findNoCase(dir, name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    auto bytes = common::readFileBytes(file);
    if (!bytes) return std::nullopt;
    return common::splitLines(utf8 ? *bytes : common::cp932ToUtf8(*bytes));
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

// A page template: text lines with fields "{NN}" (as it stands), "{NN<w}" (left in w columns)
// and "{NN>w}" (right in w columns).
std::string fillTemplateLine(const std::string& line, const std::map<int, std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == '{' && i + 3 < line.size() &&
            std::isdigit(static_cast<unsigned char>(line[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(line[i + 2]))) {
            size_t close = line.find('}', i);
            if (close != std::string::npos) {
                int field = (line[i + 1] - '0') * 10 + (line[i + 2] - '0');
                auto it = fields.find(field);
                std::string value = it == fields.end() ? "" : markup(it->second);
                char align = line[i + 3];
                int width = 0;
                if (align == '<' || align == '>')
                    width = toInt(line.substr(i + 4, close - i - 4)).value_or(0);
                int columns = 0;
                for (size_t k = 0; k < value.size();) {
                    int len = 1;
                    columns += characterColumns(value, k, &len);
                    k += len;
                }
                std::string pad(width > columns ? width - columns : 0, ' ');
                out += align == '>' ? pad + value : value + (align == '<' ? pad : "");
                i = close + 1;
                continue;
            }
        }
        out += line[i++];
    }
    return out;
}

enum class Style { Text, Bold, Section, Chapter, Banner, Placeholder };

class Renderer {
public:
    Renderer(QPdfWriter& writer, const LayoutRequest& request, LayoutResult& result)
        : m_request(request), m_result(result), m_painter(&writer), m_writer(writer) {
        const QRectF page(0, 0, writer.width(), writer.height());
        m_left = 15 * kMm;
        m_lineHeight = 180 * kMm / 46.0;
        m_top = 22 * kMm;
        m_unit = m_lineHeight / 100.0;
        m_column = m_lineHeight / 2.0;
        m_pageHeight = page.height();
        m_font = QFont(QString::fromLatin1(kFontFamily));
        m_font.setPixelSize(qRound(m_lineHeight * 0.84));
        m_font.setHintingPreference(QFont::PreferNoHinting);
        m_bold = m_font;
        m_bold.setBold(true);
    }

    void chapter(const std::string& name) {
        auto lines = readLines(m_request.programDir, name, false);
        if (!lines) {
            beginPage(q(name), {});
            placeholder("帳票ファイル " + name + " を読めません");
            return;
        }
        std::vector<std::string>& l = *lines;
        const std::string title = l.empty() ? name : l[0];
        m_header = q(title);
        m_stamp = stampText(l.size() > 1 ? l[1] : std::string());
        beginPage(m_header, m_stamp);
        for (size_t i = 2; i < l.size(); ++i)
            directive(l[i], i + 1 == l.size() ? nullptr : &l[i + 1], i);
        flushPage();
        m_tableHeader.clear();
    }

    void finish() {
        flushPage();
        if (m_pages > 0) footer();
        m_painter.end();
        m_result.pages = m_pages;
    }

private:
    // --- directives -------------------------------------------------------------------------
    void directive(const std::string& rawLine, const std::string*, size_t) {
        const std::string line = trimRight(rawLine);
        if (line.size() < 2 && line.empty()) return;
        const std::string tag = line.substr(0, std::min<size_t>(4, line.size()));
        const std::string rest = line.size() > 4 ? line.substr(4) : std::string();
        if (tag.size() >= 2 && std::isdigit(static_cast<unsigned char>(tag[0])) &&
            std::isdigit(static_cast<unsigned char>(tag[1])) && (tag.size() < 3 || tag[2] == ' ')) {
            m_fields[(tag[0] - '0') * 10 + (tag[1] - '0')] =
                rawLine.size() > 4 ? rawLine.substr(4) : "";
            return;
        }
        if (tag.rfind("0 ", 0) == 0 || tag == "0") {
            flushPage();
            text(rest, Style::Text);
            return;
        }
        flushPage();
        if (tag == "$N0 ") {
            banner(rest);
        } else if (tag == "$M0 ") {
            heading(rest, Style::Chapter);
        } else if (tag == "$M1 ") {
            heading(rest, Style::Section);
        } else if (tag == "$R  " || tag == "$R") {
            auto n = toInt(rest);
            if (n && *n > 0 && *n <= kLinesPerPage && m_line + *n > kLinesPerPage) newPage();
        } else if (tag == "$H  " || tag == "$H") {
            if (trimRight(rest).empty()) {
                m_tableHeader.clear();
            } else {
                // The header page is placed by the "$0" line that follows; it comes back by
                // itself at the top of every further page of the table.
                m_tableHeader = templateLines(trimRight(rest));
                ensure(static_cast<int>(m_tableHeader.size()) + 1);
            }
        } else if (tag == "$0  " || tag == "$1  " || tag == "$0" || tag == "$1") {
            place(line);
        } else {
            placeholder("読めない行: " + line);
        }
    }

    void place(const std::string& line) {
        std::string page = line.size() > 4 ? trimRight(line.substr(4, 16)) : std::string();
        std::string drawingName = line.size() > 20 ? trimRight(line.substr(20)) : std::string();
        while (!page.empty() && page.front() == ' ') page.erase(page.begin());
        if (page.empty() && drawingName.empty()) {
            placeholder("読めない行: " + line);
            return;
        }
        if (!page.empty()) {
            m_pendingPage = page;
            m_fields.clear();
        }
        m_pendingDrawing = drawingName;
        m_hasPending = true;
    }

    // Lays out the page placed last, now that its field lines have been read.
    void flushPage() {
        if (!m_hasPending) return;
        m_hasPending = false;
        std::string page = m_pendingPage;
        std::string drawingName = m_pendingDrawing;
        m_pendingPage.clear();
        m_pendingDrawing.clear();
        if (!page.empty()) placePage(page);
        if (!drawingName.empty()) drawing(drawingName);
    }

    void placePage(const std::string& name) {
        if (!safeName(name)) {
            placeholder("ページ名 " + name + " は使えません");
            return;
        }
        // A data page written by the system stands in the program folder; our templates in
        // their own folder ("WAVE_IN.PFM" is both).
        if (auto data = readLines(m_request.programDir, name, false); data && isDataPage(*data)) {
            dataPage(*data);
            return;
        }
        auto lines = templateLines(name);
        const bool dataLayout = std::find(lines.begin(), lines.end(), "{L}") != lines.end();
        if (dataLayout || (lines.empty() && !readLines(m_request.templateDir, name, true))) {
            placeholder("ページ " + name + " がありません");
            return;
        }
        ensure(static_cast<int>(lines.size()));
        for (const std::string& l : lines) text(l, Style::Text);
    }

    static bool isDataPage(const std::vector<std::string>& lines) {
        if (lines.size() < 2) return false;
        std::string first = trimRight(lines[0]);
        return first.size() > 4 && first.substr(first.size() - 4) == ".PFM" && toInt(lines[1]);
    }

    // Every line of a data page is shown, whatever its count line says. The layout it names
    // (its first line) places the lines where it says "{L}"; without one they stand alone.
    void dataPage(const std::vector<std::string>& lines) {
        std::vector<std::string> content;
        for (size_t i = 2; i < lines.size(); ++i) content.push_back("  " + markup(lines[i]));
        std::vector<std::string> layout{"{L}"};
        if (auto own = readLines(m_request.templateDir, trimRight(lines[0]), true)) {
            layout.clear();
            for (const std::string& l : *own) {
                if (l.empty() || l[0] != '#') layout.push_back(l);
            }
        }
        std::vector<std::string> page;
        int first = -1;
        for (const std::string& l : layout) {
            if (trimRight(l) == "{L}") {
                first = static_cast<int>(page.size());
                page.insert(page.end(), content.begin(), content.end());
            } else {
                page.push_back(l);
            }
        }
        const int count = static_cast<int>(page.size());
        if (count == 0) return;
        ensure(std::min(count, kLinesPerPage));
        const int startLine = m_line;
        const int startPage = m_pages;
        for (const std::string& l : page) text(l, Style::Text);
        // A frame around the values when they stayed on one page.
        if (first >= 0 && !content.empty() && m_pages == startPage) {
            QPen pen(QColor(0x9a, 0xa5, 0xb1));
            pen.setWidthF(0.25 * kMm);
            m_painter.setPen(pen);
            m_painter.setBrush(Qt::NoBrush);
            const double top = m_top + (startLine + first) * m_lineHeight;
            m_painter.drawRect(QRectF(m_left, top + 0.1 * m_lineHeight, 46 * m_lineHeight,
                                      static_cast<double>(content.size()) * m_lineHeight));
        }
    }

    std::vector<std::string> templateLines(const std::string& name) {
        auto lines = readLines(m_request.templateDir, name, true);
        std::vector<std::string> out;
        if (!lines) return out;
        for (const std::string& l : *lines) {
            if (!l.empty() && l[0] == '#') continue;
            out.push_back(fillTemplateLine(l, m_fields));
        }
        return out;
    }

    void printTableHeader() {
        for (const std::string& l : m_tableHeader) text(l, Style::Text);
    }

    // --- pages and lines --------------------------------------------------------------------
    void beginPage(const QString& header, const QString& stamp) {
        if (m_pages > 0) {
            footer();
            m_writer.newPage();
        }
        ++m_pages;
        m_line = 0;
        m_header = header;
        m_stamp = stamp;
        m_painter.setPen(Qt::black);
        QFont small = m_font;
        small.setPixelSize(qRound(m_lineHeight * 0.8));
        m_painter.setFont(small);
        const double y = m_top - 1.2 * m_lineHeight;
        const double width = 46 * m_lineHeight;
        m_painter.drawText(QRectF(m_left, y - m_lineHeight, width, m_lineHeight * 1.2),
                           Qt::AlignLeft | Qt::AlignBottom, header);
        m_painter.drawText(QRectF(m_left, y - m_lineHeight, width, m_lineHeight * 1.2),
                           Qt::AlignRight | Qt::AlignBottom, stamp);
        QPen rule(Qt::black);
        rule.setWidthF(0.3 * kMm);
        m_painter.setPen(rule);
        m_painter.drawLine(QPointF(m_left, y + 0.3 * m_lineHeight),
                           QPointF(m_left + width, y + 0.3 * m_lineHeight));
    }

    void footer() {
        QFont small = m_font;
        small.setPixelSize(qRound(m_lineHeight * 0.7));
        m_painter.setFont(small);
        m_painter.setPen(QColor(0x44, 0x44, 0x44));
        const double y = m_top + (kLinesPerPage + 0.8) * m_lineHeight;
        const double width = 46 * m_lineHeight;
        QPen rule(QColor(0x88, 0x88, 0x88));
        rule.setWidthF(0.2 * kMm);
        m_painter.setPen(rule);
        m_painter.drawLine(QPointF(m_left, y), QPointF(m_left + width, y));
        m_painter.setPen(QColor(0x44, 0x44, 0x44));
        QRectF box(m_left, y, width, m_lineHeight * 1.3);
        m_painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, m_request.footer);
        m_painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("- %1 -").arg(m_pages));
    }

    void newPage() {
        beginPage(m_header, m_stamp);
        if (!m_tableHeader.empty()) printTableHeader();
    }

    void ensure(int lines) {
        if (lines > 0 && lines <= kLinesPerPage && m_line + lines > kLinesPerPage) newPage();
    }

    void text(const std::string& line, Style style) {
        if (m_line >= kLinesPerPage) newPage();
        const double baseline = m_top + (m_line + 0.82) * m_lineHeight;
        drawColumns(line, m_left, baseline, style == Style::Bold ? m_bold : m_font);
        ++m_line;
        m_afterHeading = false;
    }

    // Places each character at its Shift-JIS column, so that tables line up whatever the
    // font's own advances are; a full-width glyph is centred on its two columns.
    void drawColumns(const std::string& line, double x0, double baseline, const QFont& font) {
        m_painter.setPen(Qt::black);
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, &m_writer);
        int column = 0;
        for (size_t i = 0; i < line.size();) {
            int len = 1;
            const int width = characterColumns(line, i, &len);
            if (line[i] != ' ') {
                const QString glyph = q(line.substr(i, len));
                const double advance = metrics.horizontalAdvance(glyph);
                const double x = x0 + column * m_column + (width * m_column - advance) / 2;
                m_painter.drawText(QPointF(x, baseline), glyph);
            }
            column += width;
            i += len;
        }
    }

    void banner(const std::string& words) {
        ensure(4);
        const double y = m_top + m_line * m_lineHeight;
        QRectF box(m_left + 6 * m_lineHeight, y + 0.4 * m_lineHeight, 34 * m_lineHeight,
                   2.2 * m_lineHeight);
        QPen pen(Qt::black);
        pen.setWidthF(0.5 * kMm);
        m_painter.setPen(pen);
        m_painter.setBrush(QColor(0xee, 0xf2, 0xf7));
        m_painter.drawRect(box);
        m_painter.setBrush(Qt::NoBrush);
        QFont big = m_bold;
        big.setPixelSize(qRound(m_lineHeight * 1.25));
        m_painter.setFont(big);
        m_painter.drawText(box, Qt::AlignCenter, q(words));
        m_line += 3;
    }

    void heading(const std::string& words, Style style) {
        const bool chapterHeading = style == Style::Chapter;
        ensure(4);
        if (m_line >= kLinesPerPage) newPage();
        // A section heading keeps a blank line from what stands above it.
        if (!chapterHeading && m_line > 0 && !m_afterHeading) ++m_line;
        QFont font = m_bold;
        font.setPixelSize(qRound(m_lineHeight * (chapterHeading ? 1.3 : 0.95)));
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        const int lines = chapterHeading ? 2 : 1;
        const double y = m_top + m_line * m_lineHeight;
        const QString label = chapterHeading ? q(words) : QStringLiteral("■ ") + q(words);
        m_painter.drawText(QRectF(m_left, y, 46 * m_lineHeight, lines * m_lineHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, label);
        if (chapterHeading) {
            QPen pen(Qt::black);
            pen.setWidthF(0.4 * kMm);
            m_painter.setPen(pen);
            m_painter.drawLine(QPointF(m_left, y + lines * m_lineHeight),
                               QPointF(m_left + 46 * m_lineHeight, y + lines * m_lineHeight));
        }
        m_line += lines;
        m_afterHeading = true;
    }

    void placeholder(const std::string& what) {
        m_result.placeholders.push_back(what);
        ensure(2);
        if (m_line >= kLinesPerPage) newPage();
        const double y = m_top + m_line * m_lineHeight;
        QRectF box(m_left + m_lineHeight, y + 0.15 * m_lineHeight, 44 * m_lineHeight,
                   1.7 * m_lineHeight);
        QPen pen(QColor(0xb0, 0x30, 0x30));
        pen.setWidthF(0.3 * kMm);
        pen.setStyle(Qt::DashLine);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
        m_painter.setFont(m_font);
        m_painter.setPen(QColor(0xb0, 0x30, 0x30));
        m_painter.drawText(box, Qt::AlignCenter,
                           QStringLiteral("（") + q(what) + QStringLiteral("）"));
        m_line += 2;
        m_afterHeading = false;
    }

    static QString stampText(const std::string& line) {
        int values[6] = {};
        for (int i = 0; i < 6; ++i)
            values[i] = toInt(line.substr(std::min(line.size(), size_t(i * 4)), 4)).value_or(0);
        std::string title = line.size() > 32 ? line.substr(32) : std::string();
        return QString::asprintf("%02d/%02d/%02d %02d:%02d:%02d", values[0], values[1], values[2],
                                 values[3], values[4], values[5]) +
               QStringLiteral("  ") + q(title);
    }

    // --- drawings ---------------------------------------------------------------------------
    void drawing(const std::string& name) {
        if (!safeName(name)) {
            placeholder("図面名 " + name + " は使えません");
            return;
        }
        auto lines = readLines(m_request.programDir, name, false);
        fs::path base = m_request.programDir;
        bool ownTemplate = false;
        if (!lines) {
            lines = readLines(m_request.templateDir, name, true);
            ownTemplate = true;
        }
        if (!lines || lines->size() < 2) {
            placeholder("図面 " + name + " がありません");
            return;
        }
        const std::string size = trimRight((*lines)[1]);
        int height = 0;
        if (size.rfind("46,", 0) == 0) height = toInt(size.substr(3)).value_or(0);
        if (height <= 0 || height > kLinesPerPage) {
            placeholder("図面 " + name + " の大きさを読めません");
            return;
        }
        ensure(height);
        const QPointF origin(m_left, m_top + m_line * m_lineHeight);
        m_painter.save();
        m_painter.setClipRect(QRectF(origin, QSizeF(4600 * m_unit, height * 100 * m_unit)));
        for (size_t i = 2; i < lines->size(); ++i) {
            const std::string& l = (*lines)[i];
            if (trimRight(l).empty() || (ownTemplate && l[0] == '#')) continue;
            const std::string* next = i + 1 < lines->size() ? &(*lines)[i + 1] : nullptr;
            int used = command(l, next, *lines, i, origin);
            if (used < 0) {
                m_painter.restore();
                m_painter.save();
                m_result.placeholders.push_back(name + ": " + l);
                m_painter.setClipRect(QRectF(origin, QSizeF(4600 * m_unit, height * 100 * m_unit)));
                continue;
            }
            i += used;
        }
        m_painter.restore();
        m_line += height;
        m_afterHeading = false;
    }

    QPointF at(const QPointF& origin, double x, double y) const {
        return origin + QPointF(x * m_unit, y * m_unit);
    }

    QPen pen(const std::string& style, const std::string& width, const std::string& colour) const {
        QPen p(QColor::fromRgb(rgbOfColour(colour)));
        p.setWidthF(std::max(1, toInt(width).value_or(1)) * 3.0 * m_unit);
        if (toInt(style).value_or(0) == 1) p.setStyle(Qt::DotLine);
        p.setCapStyle(Qt::FlatCap);
        return p;
    }

    // One drawing command; returns how many following lines it used, -1 for a bad command.
    int command(const std::string& line, const std::string* next,
                const std::vector<std::string>& lines, size_t index, const QPointF& origin) {
        std::vector<std::string> f = splitFields(line);
        if (f.empty()) return 0;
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
                m_painter.drawLine(at(origin, *x1, *y1), at(origin, *x2, *y2));
            } else {
                m_painter.drawRect(QRectF(at(origin, *x1, *y1), at(origin, *x2, *y2)).normalized());
            }
            return 0;
        }
        if (letter == "A") {
            auto x = num(1), y = num(2), r = num(3);
            if (!x || !y || !r) return -1;
            m_painter.setPen(pen("0", field(4), field(5)));
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawEllipse(at(origin, *x, *y), *r * m_unit, *r * m_unit);
            return 0;
        }
        if (letter == "K") {
            if (!next) return -1;
            auto x = num(1), y = num(2), w = num(3), h = num(4);
            if (!x || !y || !w || !h || *h <= 0) return -1;
            QFont font = m_font;
            font.setPixelSize(std::max(1, qRound(*h * m_unit)));
            if (*w > 0 && *w != *h) font.setStretch(std::clamp(qRound(*w * 100.0 / *h), 1, 4000));
            m_painter.setFont(font);
            m_painter.setPen(Qt::black);
            m_painter.save();
            m_painter.translate(at(origin, *x, *y));
            if (num(5).value_or(0) == 90) m_painter.rotate(-90);
            m_painter.drawText(QPointF(0, 0), q(markup(trimRight(*next))));
            m_painter.restore();
            return 1;
        }
        if (letter == "D") {
            auto n = num(1);
            if (!n || *n < 1 || index + *n >= lines.size()) return -1;
            QPolygonF polygon;
            for (int k = 1; k <= *n; ++k) {
                auto v = splitFields(lines[index + k]);
                auto vx = v.size() > 0 ? toInt(v[0]) : std::nullopt;
                auto vy = v.size() > 1 ? toInt(v[1]) : std::nullopt;
                if (!vx || !vy) return -1;
                polygon << at(origin, *vx, *vy);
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
            const QRectF box(at(origin, *x, *y), QSizeF(*w * m_unit, *h * m_unit));
            const std::string file = trimRight(*next);
            QImage image;
            if (safeName(file)) {
                image.load(QString::fromStdString(
                    common::findNoCase(m_request.programDir, file).string()));
            }
            if (image.isNull()) {
                m_result.placeholders.push_back("picture " + file);
                QPen frame(QColor(0xb0, 0x30, 0x30));
                frame.setWidthF(0.3 * kMm);
                frame.setStyle(Qt::DashLine);
                m_painter.setPen(frame);
                m_painter.setBrush(Qt::NoBrush);
                m_painter.drawRect(box);
                QFont small = m_font;
                small.setPixelSize(
                    std::max(1, qRound(std::min(m_lineHeight * 0.7, box.height() / 3))));
                m_painter.setFont(small);
                m_painter.drawText(
                    box, Qt::AlignCenter | Qt::TextWordWrap,
                    QStringLiteral("（図 ") + q(file) + QStringLiteral(" がありません）"));
                return 1;
            }
            // The picture keeps its aspect ratio, centred in its box.
            QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
            m_painter.drawImage(target, image);
            return 1;
        }
        return -1;
    }

    const LayoutRequest& m_request;
    LayoutResult& m_result;
    QPainter m_painter;
    QPdfWriter& m_writer;
    QFont m_font;
    QFont m_bold;
    double m_left = 0;
    double m_top = 0;
    double m_lineHeight = 0;
    double m_unit = 0;
    double m_column = 0;
    double m_pageHeight = 0;
    int m_line = 0;
    int m_pages = 0;
    QString m_header;
    QString m_stamp;
    std::map<int, std::string> m_fields;
    std::string m_pendingPage;
    std::string m_pendingDrawing;
    bool m_hasPending = false;
    std::vector<std::string> m_tableHeader;
    bool m_afterHeading = false;
};

}  // namespace

int characterColumns(const std::string& text, size_t i, int* length) {
    auto c = static_cast<unsigned char>(text[i]);
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + len > text.size()) len = static_cast<int>(text.size() - i);
    if (length) *length = len;
    if (len == 1) return 1;
    if (len == 2) {
        // "²" and the other Latin-1 signs that stand in for markup take one column.
        return 1;
    }
    if (len == 3 && c == 0xEF) {
        unsigned cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                      (static_cast<unsigned char>(text[i + 2]) & 0x3F);
        if (cp >= 0xFF61 && cp <= 0xFF9F) return 1;
    }
    return 2;
}

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string current;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!current.empty()) fields.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) fields.push_back(std::move(current));
    return fields;
}

unsigned rgbOfColour(const std::string& field) {
    if (field.size() < 3 || field[0] != '0' || (field[1] != 'x' && field[1] != 'X')) return 0;
    unsigned value = 0;
    auto [p, ec] = std::from_chars(field.data() + 2, field.data() + field.size(), value, 16);
    if (ec != std::errc() || p != field.data() + field.size()) return 0;
    const unsigned r = value & 0xFF, g = (value >> 8) & 0xFF, b = (value >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

std::vector<std::string> presentChapters(const fs::path& programDir) {
    std::vector<std::string> out;
    for (const char* name :
         {"KTW00000.PDT", "KTW00010.PDT", "KTW00020.PDT", "KTW00030.PDT", "KTW00040.PDT",
          "KTW00F10.PDT", "KTW00F20.PDT", "KTW00F30.PDT", "KTW00F40.PDT"}) {
        if (common::existsNoCase(programDir, name)) out.push_back(name);
    }
    return out;
}

LayoutResult layoutReport(const LayoutRequest& request) {
    LayoutResult result;
    std::error_code ec;
    fs::remove(request.output, ec);
    if (fs::exists(request.output, ec)) {
        result.error = QStringLiteral("以前の %1 を削除できません。")
                           .arg(QString::fromStdString(request.output.filename().string()));
        return result;
    }
    {
        QPdfWriter writer(QString::fromStdString(request.output.string()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(kDpi);
        writer.setCreator(request.footer);
        writer.setTitle(QStringLiteral("帳票"));
        Renderer renderer(writer, request, result);
        for (const std::string& chapter : request.chapters) renderer.chapter(chapter);
        renderer.finish();
    }
    if (!fs::exists(request.output, ec) || fs::file_size(request.output, ec) == 0) {
        result.error = QStringLiteral("%1 を書き込めません。")
                           .arg(QString::fromStdString(request.output.filename().string()));
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace pallodex
