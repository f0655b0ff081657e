#pragma once
// The page flow of the report-viewer stand-in: chapter directives become lines on A4 pages,
// 63 lines of 92 half-width columns under a header, with a footer. A heading, a caption or a
// banner keeps with the block that follows it (a table's caption with the table's head and
// first rows); a table's header page heads each page of the table, the first one included, and
// a page that heads rows without "$H" (a natural-period table's column head, a user curve's
// name under its table's head) each page they continue on, their last row going with the
// table's foot and never alone; a data page longer than what is left of a page runs on.
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standins/pallodex/chapter_file.h"
#include "standins/pallodex/drawing_commands.h"
#include "standins/pallodex/report_layout.h"

namespace pallodex {

inline constexpr int kLinesPerPage = 63;
inline constexpr int kPageColumns = 92;
// A drawing taller than a page continues over at most this many lines, starting where it has
// at least a quarter of a page.
inline constexpr int kMostDrawingLines = 20 * kLinesPerPage;
inline constexpr int kLeastDrawingStart = kLinesPerPage / 4;
// The smallest line pitch, against the report's own, at which a data page is set whole.
inline constexpr double kLeastPitch = 0.85;

// A template line with its fields filled in.
std::string fillTemplateLine(const std::string& line, const std::map<int, std::string>& fields);

class PageFlow {
public:
    PageFlow(QPdfWriter& writer, const LayoutRequest& request, LayoutResult& result,
             PictureCache& pictures);

    void chapter(const std::string& name);
    void finish();

    // Every text drawn, and the fonts it was drawn with (to mend the PDF's text maps).
    const QString& drawnText() const { return m_drawn; }
    std::vector<QFont> fonts() const { return {m_font, m_bold}; }

private:
    // Caption: a text line that a drawing follows; it stands a little higher in its line, clear
    // of a frame on the drawing's top edge.
    enum class Look { Text, Bold, Caption };

    void lay(const std::vector<Directive>& all, size_t index);
    void keepWithNext(const std::vector<Directive>& all, size_t index);
    int heightOf(const std::vector<Directive>& all, size_t index);
    size_t rowsAfter(const std::vector<Directive>& all, size_t index);
    bool captionsTable(const std::vector<Directive>& all, size_t index);
    bool keeps(const Directive& d);
    int linesOf(const Directive& d);

    void tableStart(const std::vector<Directive>& all, size_t index);
    void headRows(const std::vector<Directive>& all, size_t index);
    void place(const Directive& d);
    void placePage(const std::string& name, const std::map<int, std::string>& fields);
    void dataPage(const std::vector<std::string>& lines);
    void frameDataPage(const std::vector<std::string>& page, int first, int contentEnd);
    void drawing(const std::string& name);
    std::vector<std::string> templateLines(const std::string& name,
                                           const std::map<int, std::string>& fields);
    std::optional<std::vector<std::string>> dataPageLines(const std::string& name);
    const std::optional<Drawing>& shownDrawing(const std::string& name);
    std::vector<std::string> dataPageLayout(const std::vector<std::string>& data, int* first);

    void beginPage();
    void footer();
    void newPage();
    void ensure(int lines);
    void text(const std::string& line, Look look = Look::Text);
    void drawColumns(const std::string& line, double baseline, const QFont& font);
    void drawColumnsOnPage(const std::string& line, double baseline, const QFont& font);
    void banner(const std::string& words);
    void heading(const std::string& words, bool chapterHeading);
    void placeholder(const std::string& what);
    void drawString(const QRectF& box, int flags, const QString& words);
    double width() const { return kPageColumns * m_column; }
    double lineTop(int line) const { return m_top + line * m_lineHeight; }

    class Pitch {
    public:
        Pitch(PageFlow& flow, int space, int total);
        ~Pitch();
        Pitch(const Pitch&) = delete;
        Pitch& operator=(const Pitch&) = delete;

    private:
        PageFlow& m_flow;
        QFont m_font;
        QFont m_bold;
        double m_top;
        double m_lineHeight;
        double m_column;
        int m_line;
        int m_lastLine;
        int m_space;
        std::map<std::pair<bool, std::string>, double> m_advances;
    };

    const LayoutRequest& m_request;
    LayoutResult& m_result;
    QPdfWriter& m_writer;
    QPainter m_painter;
    QFont m_font;
    QFont m_bold;
    double m_left = 0;
    double m_top = 0;
    double m_lineHeight = 0;
    double m_unit = 0;
    double m_column = 0;
    int m_line = 0;
    int m_lastLine = kLinesPerPage;  // lines of the page in the current line pitch
    int m_pages = 0;
    QString m_header;
    QString m_stamp;
    QString m_title;
    std::vector<std::string> m_tableHeader;
    bool m_afterHeading = false;
    QString m_drawn;
    std::optional<size_t> m_skip;           // a header page that the table's start printed already
    std::optional<size_t> m_headedRowsEnd;  // the directive after the rows a page heads
    std::vector<std::string> m_headBefore;  // the table's head before that page joined it
    size_t m_groupEnd = 0;                  // directives kept with the group laid out last
    std::map<std::string, std::optional<std::vector<std::string>>> m_templates;
    std::map<std::string, std::optional<std::vector<std::string>>> m_dataPages;
    std::map<std::string, std::optional<Drawing>> m_drawings;
    std::map<std::pair<bool, std::string>, double> m_advances;
    PictureCache& m_pictures;
};

}  // namespace pallodex
