#include "standins/pallodex/page_flow.h"

#include <QFontMetricsF>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "standins/pallodex/drawing_commands.h"
#include "standins/pallodex/readable_layout.h"

namespace pallodex {

namespace fs = std::filesystem;

namespace {

// The report's glyphs are this much wider than the font draws them, so that a full-width
// character takes exactly its two columns: the PDF then holds the text as one run per word,
// which copies and searches without blanks between the characters.
constexpr int kStretch = 112;

QString q(const std::string& s) { return QString::fromStdString(s); }

// The band at the top of a drawing that each of its continued pages repeats: its heading row,
// when it leaves most of the first page's room to what follows (a box round the whole drawing
// is no heading); 0 for none.
double repeatedHeading(const Drawing& drawing) {
    const double foot = headingFoot(drawing);
    return foot < kLeastDrawingStart * 100.0 && foot < drawing.height * 100.0 ? foot : 0;
}

// Where the value of a labelled line starts (its byte and its column): the first character
// after a run of two blanks or more that follows the line's first word; {0, 0} for a line
// without one.
std::pair<size_t, int> valueStart(const std::string& line) {
    int column = 0, blanks = 0;
    bool word = false;
    for (size_t i = 0; i < line.size();) {
        int length = 1;
        const int columns = characterColumns(line, i, &length);
        if (line[i] == ' ') {
            ++blanks;
        } else {
            if (word && blanks >= 2) return {i, column};
            word = true;
            blanks = 0;
        }
        column += columns;
        i += static_cast<size_t>(length);
    }
    return {0, 0};
}

}  // namespace

// A page template: text lines with fields "{NN}" (as it stands), "{NN<w}" (left in w columns)
// and "{NN>w}" (right in w columns).
std::string fillTemplateLine(const std::string& line, const std::map<int, std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == '{' && i + 3 < line.size() &&
            std::isdigit(static_cast<unsigned char>(line[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(line[i + 2]))) {
            const size_t close = line.find('}', i);
            if (close != std::string::npos) {
                const int field = (line[i + 1] - '0') * 10 + (line[i + 2] - '0');
                auto it = fields.find(field);
                const std::string value = it == fields.end() ? "" : markup(it->second);
                const char align = line[i + 3];
                int width = 0;
                if (align == '<' || align == '>')
                    width = toInt(line.substr(i + 4, close - i - 4)).value_or(0);
                const int columns = textColumns(value);
                const std::string pad(static_cast<size_t>(width > columns ? width - columns : 0),
                                      ' ');
                out += align == '>' ? pad + value : value + (align == '<' ? pad : "");
                i = close + 1;
                continue;
            }
        }
        out += line[i++];
    }
    return out;
}

namespace {

// The time stamp of the page head, and the project's title after it.
std::pair<QString, QString> stampText(const std::string& line) {
    int values[6] = {};
    for (size_t i = 0; i < 6; ++i)
        values[i] = toInt(line.substr(std::min(line.size(), i * 4), 4)).value_or(0);
    const std::string title = line.size() > 32 ? trimRight(line.substr(32)) : std::string();
    return {QString::asprintf("%02d/%02d/%02d %02d:%02d:%02d", values[0], values[1], values[2],
                              values[3], values[4], values[5]),
            q(title)};
}

}  // namespace

PageFlow::PageFlow(QPdfWriter& writer, const LayoutRequest& request, LayoutResult& result,
                   PictureCache& pictures)
    : m_request(request),
      m_result(result),
      m_writer(writer),
      m_painter(&writer),
      m_pictures(pictures) {
    // The graphs' pictures are line drawings: kept as they are, without the speckles and the
    // soft lines of a lossy compression.
    m_painter.setRenderHint(QPainter::LosslessImageRendering);
    m_left = 15 * kMm;
    m_top = 22 * kMm;
    m_lineHeight = 180 * kMm / 46.0;
    m_unit = m_lineHeight / 100.0;
    m_column = m_lineHeight / 2.0;
    m_font = reportFont();
    m_font.setPointSizeF(m_lineHeight * 100.0 / kStretch * 72.0 / writer.resolution());
    m_font.setStretch(kStretch);
    m_bold = m_font;
    m_bold.setBold(true);
}

void PageFlow::chapter(const std::string& name) {
    auto lines = fileLines(m_request.programDir, name, false);
    if (!lines) {
        m_header = q(name);
        m_stamp.clear();
        m_title.clear();
        beginPage();
        placeholder("帳票ファイル " + name + " を読めません");
        return;
    }
    const ChapterFile file = parseChapter(*lines);
    m_header = q(file.title.empty() ? name : file.title);
    std::tie(m_stamp, m_title) = stampText(file.stamp);
    beginPage();
    m_tableHeader.clear();
    m_skip = std::nullopt;
    m_groupEnd = 0;
    m_headedRowsEnd.reset();
    m_headBefore.clear();
    for (size_t i = 0; i < file.directives.size(); ++i) {
        if (m_headedRowsEnd && i >= *m_headedRowsEnd) {
            m_tableHeader = std::move(m_headBefore);
            m_headBefore.clear();
            m_headedRowsEnd.reset();
        }
        if (m_skip == i) continue;
        keepWithNext(file.directives, i);
        lay(file.directives, i);
    }
    m_tableHeader.clear();
}

void PageFlow::finish() {
    if (m_pages > 0) footer();
    m_painter.end();
    m_result.pages = m_pages;
}

// --- directives ------------------------------------------------------------------------------

void PageFlow::lay(const std::vector<Directive>& all, size_t index) {
    const Directive& d = all[index];
    switch (d.kind) {
        case DirectiveKind::Banner:
            banner(d.text);
            break;
        case DirectiveKind::ChapterHeading:
            heading(d.text, true);
            break;
        case DirectiveKind::SectionHeading:
            heading(d.text, false);
            break;
        case DirectiveKind::Reserve:
            if (d.count > 0 && d.count <= kLinesPerPage) ensure(d.count);
            break;
        case DirectiveKind::TableStart:
            tableStart(all, index);
            break;
        case DirectiveKind::TableEnd:
            m_tableHeader.clear();
            break;
        case DirectiveKind::Place:
            place(d);
            headRows(all, index);
            break;
        case DirectiveKind::Text: {
            const bool caption = index + 1 < all.size() &&
                                 all[index + 1].kind == DirectiveKind::Place &&
                                 !all[index + 1].drawing.empty();
            text(d.text, caption ? Look::Caption : Look::Text);
            break;
        }
        case DirectiveKind::Unreadable:
            placeholder("読めない行: " + d.text);
            break;
    }
}

// Directives that go with what follows them: headings, banners, text lines (the captions of the
// wave editor's figures), blank or caption pages of a line or two, and the reservations.
bool PageFlow::keeps(const Directive& d) {
    switch (d.kind) {
        case DirectiveKind::Banner:
        case DirectiveKind::ChapterHeading:
        case DirectiveKind::SectionHeading:
        case DirectiveKind::Text:
        case DirectiveKind::Reserve:
            return true;
        case DirectiveKind::Place:
            return d.drawing.empty() && linesOf(d) <= 2;
        default:
            return false;
    }
}

int PageFlow::linesOf(const Directive& d) {
    switch (d.kind) {
        case DirectiveKind::Banner:
            return 3;
        case DirectiveKind::ChapterHeading:
            return 2;
        case DirectiveKind::SectionHeading:
            return 2;  // with the blank line above it
        case DirectiveKind::Text:
            return 1;
        case DirectiveKind::Unreadable:
            return 2;
        case DirectiveKind::TableStart:
            return static_cast<int>(templateLines(d.page, {}).size());
        case DirectiveKind::Place: {
            int lines = 0;
            if (!d.page.empty()) {
                if (auto data = dataPageLines(d.page)) {
                    int first = -1;
                    const auto page = dataPageLayout(*data, &first);
                    lines = static_cast<int>(page.size()) + (first >= 0 ? 2 : 0);
                } else {
                    lines = static_cast<int>(templateLines(d.page, d.fields).size());
                }
            }
            if (!d.drawing.empty()) {
                const auto& drawn = shownDrawing(d.drawing);
                // A drawing that continues over pages starts where it has this much room.
                lines += !drawn                          ? 2
                         : drawn->height > kLinesPerPage ? kLeastDrawingStart
                                                         : drawn->height;
            }
            return lines;
        }
        default:
            return 0;
    }
}

namespace {

// A placement of a page without a drawing that fills in a value.
bool says(const Directive& d) {
    return d.kind == DirectiveKind::Place && !d.page.empty() && d.drawing.empty() &&
           std::any_of(d.fields.begin(), d.fields.end(),
                       [](const auto& field) { return !trimRight(field.second).empty(); });
}

}  // namespace

// How many placements of one page follow the directive at `index`, each filling in values,
// when it places another page without a drawing: the rows of a table that it heads.
size_t PageFlow::rowsAfter(const std::vector<Directive>& all, size_t index) {
    const Directive& d = all[index];
    if (d.kind != DirectiveKind::Place || d.page.empty() || !d.drawing.empty()) return 0;
    size_t rows = 0;
    for (size_t k = index + 1; k < all.size(); ++k, ++rows) {
        if (!says(all[k]) || all[k].page == d.page || all[k].page != all[index + 1].page) break;
    }
    return rows;
}

// A caption of a table: a page of a line or two that says something, right before a table (one
// that "$H" starts, or a page that heads two rows or more), and no row itself (after a page
// like it that says something).
bool PageFlow::captionsTable(const std::vector<Directive>& all, size_t index) {
    const Directive& d = all[index];
    if (!says(d) || index + 1 >= all.size() || linesOf(d) > 2) return false;
    if (index > 0 && says(all[index - 1]) && all[index - 1].page == d.page) return false;
    const Directive& next = all[index + 1];
    return next.kind == DirectiveKind::TableStart ||
           (next.page != d.page && rowsAfter(all, index + 1) >= 2);
}

// Lines of the block that starts at `index`: a table with its head and first row (its first
// two rows when a page heads them), a page that heads rows with the first two, else the
// directive itself.
int PageFlow::heightOf(const std::vector<Directive>& all, size_t index) {
    const Directive& d = all[index];
    if (d.kind != DirectiveKind::TableStart) {
        int lines = linesOf(d);
        if (rowsAfter(all, index) >= 2) lines += linesOf(all[index + 1]) + linesOf(all[index + 2]);
        return lines;
    }
    int lines = linesOf(d);
    int rows = 0;
    for (size_t k = index + 1; k < all.size() && rows < 2; ++k) {
        const Directive& next = all[k];
        if (next.kind == DirectiveKind::TableEnd) break;
        if (next.kind != DirectiveKind::Place) continue;
        // The header page itself is counted once, in the table's head.
        if (next.page != d.page) {
            // A page that heads rows of its own (a curve's number and name) comes with them.
            lines += heightOf(all, k);
            break;
        }
        if (rows > 0) lines += linesOf(next);
        ++rows;
    }
    return lines;
}

void PageFlow::keepWithNext(const std::vector<Directive>& all, size_t index) {
    const DirectiveKind kind = all[index].kind;
    // The last row of rows a page heads never stands alone on a page: the row before it goes
    // with it.
    if (m_headedRowsEnd && index + 2 == *m_headedRowsEnd)
        ensure(linesOf(all[index]) + linesOf(all[index + 1]));
    // The last row of rows a page heads goes with the table's foot (the period's sum), which
    // never starts a page of its own.
    if (m_headedRowsEnd && index + 1 == *m_headedRowsEnd && index + 1 < all.size()) {
        const Directive& foot = all[index + 1];
        if (foot.kind == DirectiveKind::Place && foot.drawing.empty() && !foot.page.empty())
            ensure(linesOf(all[index]) + linesOf(foot));
    }
    // A section that fits on a page starts on a page where it fits whole: its heading and its
    // pictures (the input wave's filter and graph) stay together. What was kept with the
    // heading before it (lines above) does not hold it back.
    if (kind == DirectiveKind::SectionHeading && m_line > 0) {
        int lines = 0;
        size_t k = index;
        for (; k < all.size() && lines <= kLinesPerPage; ++k) {
            const DirectiveKind next = all[k].kind;
            if (k > index &&
                (next == DirectiveKind::Banner || next == DirectiveKind::ChapterHeading ||
                 next == DirectiveKind::SectionHeading))
                break;
            if (m_skip == k) continue;
            lines += linesOf(all[k]);
        }
        if (lines <= kLinesPerPage) {
            ensure(lines);
            m_groupEnd = k;
            return;
        }
    }
    if (index < m_groupEnd) return;
    if (captionsTable(all, index)) {
        const int total = linesOf(all[index]) + heightOf(all, index + 1);
        if (total <= kLinesPerPage) {
            ensure(total);
            m_groupEnd = index + 1;
        }
        return;
    }
    // A page that heads rows of another page (a curve's number and name over its points)
    // starts where its first two rows fit under it, never alone at the foot of a page.
    if (kind == DirectiveKind::Place && rowsAfter(all, index) >= 2) {
        if (const int total = heightOf(all, index); total <= kLinesPerPage) ensure(total);
        return;
    }
    if (kind != DirectiveKind::Banner && kind != DirectiveKind::ChapterHeading &&
        kind != DirectiveKind::SectionHeading && kind != DirectiveKind::Text)
        return;
    int keepers = 0;
    size_t k = index;
    for (; k < all.size() && keeps(all[k]); ++k) keepers += linesOf(all[k]);
    if (k == all.size()) return;
    const int total = keepers + heightOf(all, k);
    // A group taller than a page is not kept: its later headings and captions are looked at
    // again, each with what follows it.
    if (total > kLinesPerPage) return;
    ensure(total);
    m_groupEnd = k;
}

void PageFlow::tableStart(const std::vector<Directive>& all, size_t index) {
    const Directive& d = all[index];
    ensure(heightOf(all, index));
    m_tableHeader = templateLines(d.page, {});
    // The header page heads the first page of the table too: printed here, and not again when
    // the chapter places it itself right after.
    for (size_t k = index + 1; k < all.size(); ++k) {
        if (all[k].kind == DirectiveKind::Reserve) continue;
        if (all[k].kind == DirectiveKind::Place && all[k].page == d.page && all[k].drawing.empty())
            m_skip = k;
        break;
    }
    for (const std::string& l : m_tableHeader) text(l);
}

// A page of the viewer's that heads the rows after it (a natural-period table's column head,
// placed before its rows without "$H") heads each page the rows continue on, as a table's
// header page does, until the rows end. Such a page right after a table's head (a user curve's
// number and name) goes with that head on each page the rows continue on.
void PageFlow::headRows(const std::vector<Directive>& all, size_t index) {
    const Directive& d = all[index];
    const size_t rows = rowsAfter(all, index);
    if (rows < 2 || dataPageLines(d.page)) return;
    const bool underHead = index > 0 && all[index - 1].kind == DirectiveKind::TableStart;
    if (!m_tableHeader.empty() && !underHead) return;
    m_headBefore = m_tableHeader;
    const std::vector<std::string> lines = templateLines(d.page, d.fields);
    m_tableHeader.insert(m_tableHeader.end(), lines.begin(), lines.end());
    m_headedRowsEnd = index + 1 + rows;
}

void PageFlow::place(const Directive& d) {
    if (!d.page.empty() && !d.drawing.empty()) {
        // A page that captions a drawing stays on the drawing's page.
        ensure(linesOf(d));
    }
    if (!d.page.empty()) placePage(d.page, d.fields);
    if (!d.drawing.empty()) drawing(d.drawing);
}

std::optional<std::vector<std::string>> PageFlow::dataPageLines(const std::string& name) {
    auto it = m_dataPages.find(name);
    if (it == m_dataPages.end()) {
        auto lines = fileLines(m_request.programDir, name, false);
        if (lines && !isDataPage(*lines)) lines.reset();
        it = m_dataPages.emplace(name, std::move(lines)).first;
    }
    return it->second;
}

// A drawing as the page shows it, read once however often the layout asks for it.
const std::optional<Drawing>& PageFlow::shownDrawing(const std::string& name) {
    auto it = m_drawings.find(name);
    if (it == m_drawings.end())
        it =
            m_drawings.emplace(name, loadDrawing(m_request.programDir, m_request.templateDir, name))
                .first;
    return it->second;
}

std::vector<std::string> PageFlow::templateLines(const std::string& name,
                                                 const std::map<int, std::string>& fields) {
    auto it = m_templates.find(name);
    if (it == m_templates.end()) {
        auto lines = fileLines(m_request.templateDir, name, true);
        if (lines) {
            lines->erase(
                std::remove_if(lines->begin(), lines->end(),
                               [](const std::string& l) { return !l.empty() && l[0] == '#'; }),
                lines->end());
        }
        it = m_templates.emplace(name, std::move(lines)).first;
    }
    std::vector<std::string> out;
    if (!it->second) return out;
    for (const std::string& l : *it->second) out.push_back(fillTemplateLine(l, fields));
    return out;
}

void PageFlow::placePage(const std::string& name, const std::map<int, std::string>& fields) {
    if (!safeName(name)) {
        placeholder("ページ名 " + name + " は使えません");
        return;
    }
    // A data page written by the system stands in the program folder; our templates in their
    // own folder ("WAVE_IN.PFM" is both).
    if (auto data = dataPageLines(name)) {
        dataPage(*data);
        return;
    }
    const auto lines = templateLines(name, fields);
    const bool dataLayout = std::find(lines.begin(), lines.end(), "{L}") != lines.end();
    if (dataLayout || m_templates[name] == std::nullopt) {
        placeholder("ページ " + name + " がありません");
        return;
    }
    ensure(static_cast<int>(lines.size()));
    for (const std::string& l : lines) text(l);
}

// The layout a data page names (its first line) with its content lines where it says "{L}";
// `first` receives the index of the first content line, -1 when there is no "{L}".
std::vector<std::string> PageFlow::dataPageLayout(const std::vector<std::string>& data,
                                                  int* first) {
    // The content stands two columns in; a table row whose number is too wide for its column
    // is set back into them (readable_layout.h).
    constexpr int kIndent = 2;
    const std::vector<std::string> lines(data.begin() + std::min<size_t>(2, data.size()),
                                         data.end());
    const std::vector<int> back = setBack(lines, kIndent);
    std::vector<std::string> content;
    for (size_t i = 0; i < lines.size(); ++i)
        content.push_back(std::string(static_cast<size_t>(kIndent - back[i]), ' ') +
                          markup(lines[i]));
    std::vector<std::string> layout = templateLines(trimRight(data[0]), {});
    if (layout.empty()) layout = {"{L}"};
    std::vector<std::string> page;
    *first = -1;
    for (const std::string& l : layout) {
        if (trimRight(l) == "{L}") {
            if (!content.empty()) *first = static_cast<int>(page.size());
            page.insert(page.end(), content.begin(), content.end());
        } else {
            page.push_back(l);
        }
    }
    return page;
}

// Every line of a data page is shown, whatever its count line says, in a frame with half a
// line of room above and below. A page that does not fit in what is left runs on to the next
// page when at least half a page is left, else it starts a page of its own. A page a few lines
// longer than a page (the check list's pages of 63 lines in their frame) is set whole on one
// page at a smaller line pitch instead of leaving a stub of its last lines on the next.
void PageFlow::dataPage(const std::vector<std::string>& data) {
    int first = -1;
    const std::vector<std::string> page = dataPageLayout(data, &first);
    if (page.empty()) return;
    const int contentEnd = first < 0 ? -1 : first + static_cast<int>(data.size()) - 2;
    const int total = static_cast<int>(page.size()) + (first >= 0 ? 2 : 0);
    if (m_line + total > kLinesPerPage && total <= kLinesPerPage / kLeastPitch) {
        if (m_line > 0 && (kLinesPerPage - m_line) < total * kLeastPitch) newPage();
        const int space = kLinesPerPage - m_line;
        if (total > space) {
            const Pitch pitch(*this, space, total);
            frameDataPage(page, first, contentEnd);
            return;
        }
    } else if (m_line + total > kLinesPerPage &&
               (total > kLinesPerPage || kLinesPerPage - m_line >= kLinesPerPage / 2)) {
        ensure(std::min(total, 4));
    } else {
        ensure(total);
    }
    frameDataPage(page, first, contentEnd);
}

void PageFlow::frameDataPage(const std::vector<std::string>& page, int first, int contentEnd) {
    double frameTop = 0;
    auto frame = [&](double bottom) {
        QPen pen(QColor(0x9a, 0xa5, 0xb1));
        pen.setWidthF(0.25 * kMm);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(QRectF(m_left, frameTop, width(), bottom - frameTop));
    };
    for (int k = 0; k < static_cast<int>(page.size()); ++k) {
        const bool content = first >= 0 && k >= first && k < contentEnd;
        if (first >= 0 && k == first) {
            if (m_line + 2 > m_lastLine) newPage();
            frameTop = lineTop(m_line) + 0.5 * m_lineHeight;
            ++m_line;
        }
        if (content && m_line >= m_lastLine) {
            frame(lineTop(m_line));
            newPage();
            frameTop = lineTop(m_line);
        }
        text(page[static_cast<size_t>(k)]);
        if (content && k == contentEnd - 1) {
            frame(lineTop(m_line) + (m_line < m_lastLine ? 0.5 * m_lineHeight : 0.0));
            ++m_line;
        }
    }
}

// Sets `total` lines in the `space` lines left on the page: a smaller line pitch and type, the
// columns in proportion, so that the lines keep their columns. Put back on every way out.
PageFlow::Pitch::Pitch(PageFlow& flow, int space, int total)
    : m_flow(flow),
      m_font(flow.m_font),
      m_bold(flow.m_bold),
      m_top(flow.m_top),
      m_lineHeight(flow.m_lineHeight),
      m_column(flow.m_column),
      m_line(flow.m_line),
      m_lastLine(flow.m_lastLine),
      m_space(space),
      m_advances(std::move(flow.m_advances)) {
    const double factor = static_cast<double>(space) / total;
    flow.m_advances.clear();
    flow.m_top = flow.lineTop(flow.m_line);
    flow.m_lineHeight *= factor;
    flow.m_column *= factor;
    flow.m_line = 0;
    flow.m_lastLine = total;
    flow.m_font.setPointSizeF(m_font.pointSizeF() * factor);
    flow.m_bold.setPointSizeF(m_bold.pointSizeF() * factor);
}

PageFlow::Pitch::~Pitch() {
    m_flow.m_font = m_font;
    m_flow.m_bold = m_bold;
    m_flow.m_top = m_top;
    m_flow.m_lineHeight = m_lineHeight;
    m_flow.m_column = m_column;
    m_flow.m_line = m_line + m_space;
    m_flow.m_lastLine = m_lastLine;
    m_flow.m_advances = std::move(m_advances);
}

void PageFlow::drawing(const std::string& name) {
    if (!safeName(name)) {
        placeholder("図面名 " + name + " は使えません");
        return;
    }
    const auto& drawn = shownDrawing(name);
    if (!drawn) {
        placeholder("図面 " + name + " がありません");
        return;
    }
    if (drawn->height <= 0 || drawn->height > kMostDrawingLines) {
        placeholder("図面 " + name + " の大きさを読めません");
        return;
    }
    if (drawn->unholdableLine > 0) {
        placeholder("図面 " + name + " の " + std::to_string(drawn->unholdableLine) +
                    " 行目の図形はページに収まりません");
        return;
    }
    DrawingPainter painter(m_painter, m_font, m_unit, m_request.programDir, m_result.placeholders,
                           m_pictures);
    if (drawn->height <= kLinesPerPage) {
        ensure(drawn->height);
        painter.draw(*drawn, QPointF(m_left, lineTop(m_line)), width() / m_unit);
        m_line += drawn->height;
    } else if (drawn->opened > 0 && drawn->height - drawn->opened <= kLinesPerPage) {
        // A chart of one page that grew by the rows opened above it stays one chart: it is
        // drawn a little smaller, whole on a page of its own, in the middle of the line.
        ensure(kLinesPerPage);
        const double factor = static_cast<double>(kLinesPerPage) / drawn->height;
        DrawingPainter smaller(m_painter, m_font, m_unit * factor, m_request.programDir,
                               m_result.placeholders, m_pictures);
        smaller.draw(*drawn, QPointF(m_left + width() * (1 - factor) / 2, lineTop(m_line)),
                     width() / m_unit);
        m_drawn += smaller.drawnText();
        m_line += kLinesPerPage;
    } else {
        // A drawing taller than a page (the soil column of many points) continues over pages,
        // each page cut below a text, never through one. Each continued page starts with the
        // drawing's heading row again, so that its columns read without the first page.
        if (kLinesPerPage - m_line < kLeastDrawingStart) newPage();
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        const double end = drawn->height * 100.0;
        const double heading = repeatedHeading(*drawn);
        for (double from = 0;;) {
            const double top = lineTop(m_line);
            const double head = from > 0 ? heading : 0;
            // A text standing on the heading's foot line (the ground surface's elevation) is
            // the first value of its column, not a part of the heading: it is not repeated.
            if (head > 0)
                painter.draw(*drawn, QPointF(m_left, top), width() / m_unit, -kInfinity,
                             std::nextafter(head, -kInfinity));
            const double room = std::max(100.0, (kLinesPerPage - m_line) * 100.0 - head);
            const bool last = from + room >= end;
            // The first page holds the heading whole: no cut inside it.
            const double bottom =
                last
                    ? end
                    : std::max(cutBefore(*drawn, std::max(from, heading), from + room), from + 100);
            painter.draw(*drawn, QPointF(m_left, top + (head - from) * m_unit), width() / m_unit,
                         from > 0 ? from : -kInfinity, last ? kInfinity : bottom);
            m_line +=
                static_cast<int>(std::ceil((head + std::min(bottom, end) - from) / 100 - 1e-9));
            if (last) break;
            newPage();
            from = bottom;
        }
    }
    m_drawn += painter.drawnText();
    m_afterHeading = false;
}

// --- pages and lines -------------------------------------------------------------------------

void PageFlow::beginPage() {
    if (m_pages > 0) {
        footer();
        m_writer.newPage();
    }
    ++m_pages;
    m_line = 0;
    m_afterHeading = false;
    QFont small = m_font;
    small.setPointSizeF(m_font.pointSizeF() * 0.95);
    m_painter.setFont(small);
    m_painter.setPen(Qt::black);
    const double y = m_top - 1.2 * m_lineHeight;
    const QRectF box(m_left, y - m_lineHeight, width(), m_lineHeight * 1.2);
    // The chapter's name at the left, the time stamp and the project's title at the right: a
    // title too long for the room between them is shortened at its end, a name too long for
    // half the head likewise.
    const QFontMetricsF metrics(small, &m_writer);
    const double gap = 2 * m_column;
    const QString header = metrics.elidedText(m_header, Qt::ElideRight, width() / 2 - gap);
    const QString stamp = m_title.isEmpty() ? m_stamp : m_stamp + QStringLiteral("  ");
    const double room =
        width() - metrics.horizontalAdvance(header) - gap - metrics.horizontalAdvance(stamp);
    const QString title = metrics.elidedText(m_title, Qt::ElideRight, std::max(0.0, room));
    drawString(box, Qt::AlignLeft | Qt::AlignBottom, header);
    drawString(box, Qt::AlignRight | Qt::AlignBottom, stamp + title);
    QPen rule(Qt::black);
    rule.setWidthF(0.3 * kMm);
    m_painter.setPen(rule);
    m_painter.drawLine(QPointF(m_left, y + 0.3 * m_lineHeight),
                       QPointF(m_left + width(), y + 0.3 * m_lineHeight));
}

void PageFlow::footer() {
    QFont small = m_font;
    small.setPointSizeF(m_font.pointSizeF() * 0.8);
    m_painter.setFont(small);
    const double y = lineTop(kLinesPerPage) + 0.8 * m_lineHeight;
    QPen rule(QColor(0x88, 0x88, 0x88));
    rule.setWidthF(0.2 * kMm);
    m_painter.setPen(rule);
    m_painter.drawLine(QPointF(m_left, y), QPointF(m_left + width(), y));
    m_painter.setPen(QColor(0x44, 0x44, 0x44));
    const QRectF box(m_left, y, width(), m_lineHeight * 1.3);
    drawString(box, Qt::AlignLeft | Qt::AlignBottom, m_request.footer);
    drawString(box, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("- %1 -").arg(m_pages));
}

void PageFlow::newPage() {
    beginPage();
    for (const std::string& l : m_tableHeader) text(l);
}

void PageFlow::ensure(int lines) {
    if (lines > 0 && lines <= kLinesPerPage && m_line > 0 && m_line + lines > kLinesPerPage)
        newPage();
}

void PageFlow::text(const std::string& line, Look look) {
    if (m_line >= m_lastLine) newPage();
    const double baseline = lineTop(m_line) + (look == Look::Caption ? 0.74 : 0.84) * m_lineHeight;
    drawColumns(line, baseline, look == Look::Bold ? m_bold : m_font);
    ++m_line;
    m_afterHeading = false;
}

// Each character stands at its Shift-JIS column, so that tables line up: the font's advances
// are the columns, so a line is one run of text in the PDF, blanks included. A character whose
// advance is not its columns (a sign from another font) is centred on its columns instead, and
// the words around it start at their own columns.
void PageFlow::drawColumns(const std::string& line, double baseline, const QFont& font) {
    m_painter.setPen(Qt::black);
    m_painter.setFont(font);
    const int columns = textColumns(line);
    const std::string trimmed = trimRight(line);
    const int used = columns - static_cast<int>(line.size() - trimmed.size());
    if (used <= kPageColumns - 1) {
        drawColumnsOnPage(line, baseline, font);
        return;
    }
    // A line wider than the page (a long project name in a conditions line) is set narrower to
    // stay inside the page's frame: its value only, where a label stands before it (two blanks
    // or more between them) and leaves it half the page, so that the value starts in line with
    // those of the lines around it; else the whole line.
    const auto [bytes, from] = valueStart(trimmed);
    const bool labelled = from > 0 && from <= (kPageColumns - 1) / 2;
    const QTransform page = m_painter.transform();
    if (labelled) drawColumnsOnPage(trimmed.substr(0, bytes), baseline, font);
    const int kept = labelled ? from : 0;
    m_painter.translate(m_left + kept * m_column, 0);
    m_painter.scale(static_cast<double>(kPageColumns - 1 - kept) / (used - kept), 1);
    m_painter.translate(-m_left, 0);
    drawColumnsOnPage(labelled ? trimmed.substr(bytes) : line, baseline, font);
    m_painter.setTransform(page);
}

void PageFlow::drawColumnsOnPage(const std::string& line, double baseline, const QFont& font) {
    const QFontMetricsF metrics(font, &m_writer);
    auto fits = [&](const std::string& glyph, int columns) {
        auto key = std::make_pair(&font == &m_bold, glyph);
        auto it = m_advances.find(key);
        if (it == m_advances.end())
            it = m_advances.emplace(key, metrics.horizontalAdvance(q(glyph))).first;
        return std::abs(it->second - columns * m_column) < 0.01 * m_column ? -1.0 : it->second;
    };
    // Most lines are all of the report's own font: one run from the margin.
    bool whole = true;
    for (size_t i = 0; i < line.size() && whole;) {
        int len = 1;
        const int columns = characterColumns(line, i, &len);
        whole = line[i] == ' ' || fits(line.substr(i, static_cast<size_t>(len)), columns) < 0;
        i += static_cast<size_t>(len);
    }
    if (whole) {
        const QString words = q(trimRight(line));
        m_drawn += words;
        m_painter.drawText(QPointF(m_left, baseline), words);
        return;
    }
    int column = 0;
    std::string run;
    int runColumn = 0;
    auto flush = [&] {
        if (run.empty()) return;
        const QString words = q(run);
        m_drawn += words;
        m_painter.drawText(QPointF(m_left + runColumn * m_column, baseline), words);
        run.clear();
    };
    for (size_t i = 0; i < line.size();) {
        int len = 1;
        const int columns = characterColumns(line, i, &len);
        const std::string glyph = line.substr(i, static_cast<size_t>(len));
        if (glyph == " ") {
            flush();
        } else if (const double advance = fits(glyph, columns); advance >= 0) {
            flush();
            const QString sign = q(glyph);
            m_drawn += sign;
            m_painter.drawText(
                QPointF(m_left + column * m_column + (columns * m_column - advance) / 2, baseline),
                sign);
        } else {
            if (run.empty()) runColumn = column;
            run += glyph;
        }
        column += columns;
        i += static_cast<size_t>(len);
    }
    flush();
}

void PageFlow::drawString(const QRectF& box, int flags, const QString& words) {
    m_drawn += words;
    m_painter.drawText(box, flags, words);
}

void PageFlow::banner(const std::string& words) {
    ensure(3);
    const double y = lineTop(m_line);
    const QRectF box(m_left + 12 * m_column, y + 0.4 * m_lineHeight, width() - 24 * m_column,
                     2.2 * m_lineHeight);
    QPen pen(Qt::black);
    pen.setWidthF(0.5 * kMm);
    m_painter.setPen(pen);
    m_painter.setBrush(QColor(0xee, 0xf2, 0xf7));
    m_painter.drawRect(box);
    m_painter.setBrush(Qt::NoBrush);
    QFont big = m_bold;
    big.setPointSizeF(m_font.pointSizeF() * 1.45);
    m_painter.setFont(big);
    drawString(box, Qt::AlignCenter, q(words));
    m_line += 3;
    m_afterHeading = true;
}

void PageFlow::heading(const std::string& words, bool chapterHeading) {
    const int lines = chapterHeading ? 2 : 1;
    ensure(lines + 1);
    // A section heading keeps a blank line from what stands above it.
    if (!chapterHeading && m_line > 0 && !m_afterHeading) ++m_line;
    if (m_line + lines > kLinesPerPage) newPage();
    QFont font = m_bold;
    font.setPointSizeF(m_font.pointSizeF() * (chapterHeading ? 1.5 : 1.1));
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    const double y = lineTop(m_line);
    const QString label = chapterHeading ? q(words) : QStringLiteral("■ ") + q(words);
    drawString(QRectF(m_left, y, width(), lines * m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               label);
    if (chapterHeading) {
        QPen pen(Qt::black);
        pen.setWidthF(0.4 * kMm);
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(m_left, y + lines * m_lineHeight),
                           QPointF(m_left + width(), y + lines * m_lineHeight));
    }
    m_line += lines;
    m_afterHeading = true;
}

void PageFlow::placeholder(const std::string& what) {
    m_result.placeholders.push_back(what);
    ensure(2);
    if (m_line >= kLinesPerPage) newPage();
    const double y = lineTop(m_line);
    const QRectF box(m_left + 2 * m_column, y + 0.15 * m_lineHeight, width() - 4 * m_column,
                     1.7 * m_lineHeight);
    QPen pen(QColor(0xb0, 0x30, 0x30));
    pen.setWidthF(0.3 * kMm);
    pen.setStyle(Qt::DashLine);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(box);
    m_painter.setFont(m_font);
    m_painter.setPen(QColor(0xb0, 0x30, 0x30));
    drawString(box, Qt::AlignCenter, QStringLiteral("（") + q(what) + QStringLiteral("）"));
    m_line += 2;
    m_afterHeading = false;
}

}  // namespace pallodex
