/*
 * Provides a table addressed by grid rows and columns that count the fixed ones, on top of a
 * QTableWidget whose headers hold the fixed row and the leading fixed column. Program text enters
 * through setCellText with the table's signals blocked. Typing, pasting and Delete go through the
 * model instead, which raises itemChanged and so runs onItemChanged, where numbers are checked and
 * formatted. Each data cell remembers its last accepted text, and a refused entry brings that back
 * before the warning is shown. The read-only grid shares the addressing and adds row insertion,
 * colours and copying.
 */
#include "main/platform/edit_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "common/numfmt.h"
#include "common/typed_number.h"
#include "main/platform/number_entry.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"

namespace platform {

namespace {

constexpr int kRawTextRole = Qt::UserRole + 1;
// The text a data cell held before the edit being stored: an entry that is refused gives it back.
constexpr int kCommittedRole = Qt::UserRole + 2;

// Header texts keep their CR LF for readers; the header shows plain line breaks.
QString displayText(const QString& raw) {
    QString shown = raw;
    // The pair has to go first: replacing lone CRs before it would turn one CR LF into two line
    // breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// Data items carry no raw text, so the invalid QVariant sends them to their own text. A header set
// to an empty text still has a valid one, and reads as empty.
QString rawText(const QTableWidgetItem* item) {
    if (!item) return {};
    const QVariant raw = item->data(kRawTextRole);
    return raw.isValid() ? raw.toString() : item->text();
}

void setHeaderText(QTableWidgetItem* item, const QString& text) {
    item->setData(kRawTextRole, text);
    item->setText(displayText(text));
}

// Whether a cell's text is a number, to be put to the right where the column has no alignment.
bool showsNumber(const QString& text) {
    // A success with an empty number text does not count, so a blank cell is not treated as a
    // number.
    const std::optional<common::TypedNumber> number = common::typedNumber(text.toStdString());
    return number && !number->text.empty();
}

// The quotient by 3 picks the horizontal place and the remainder the vertical one: code 5 gives
// centre and bottom, code 7 gives right and middle. The order of the GridAlign values must keep to
// this pattern.
Qt::Alignment toQt(GridAlign align) {
    const int code = static_cast<int>(align);
    Qt::Alignment horizontal = code / 3 == 0   ? Qt::AlignLeft
                               : code / 3 == 1 ? Qt::AlignHCenter
                                               : Qt::AlignRight;
    Qt::Alignment vertical = code % 3 == 0   ? Qt::AlignTop
                             : code % 3 == 1 ? Qt::AlignVCenter
                                             : Qt::AlignBottom;
    return horizontal | vertical;
}

// Paints the top-left fixed cell with its text, which the table's corner button lacks.
class CornerPainter : public QObject {
public:
    // The filter holds a pointer to the grid's corner text, not a copy, so a new text needs only a
    // repaint of the button. The button is its parent and deletes it.
    CornerPainter(QAbstractButton* button, const QString* text)
        : QObject(button), m_button(button), m_text(text) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_button || event->type() != QEvent::Paint) return false;
        QStyleOptionHeader option;
        option.initFrom(m_button);
        option.rect = m_button->rect();
        option.text = displayText(*m_text);
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        QStylePainter painter(m_button);
        painter.drawControl(QStyle::CE_Header, option);
        // Taking the event keeps the button's own painting from covering the text just drawn.
        return true;
    }

private:
    QAbstractButton* m_button;
    const QString* m_text;
};

}  // namespace

QStringList headerCaptionLines(const QString& caption, const QFont& font, double width) {
    // A run of blanks in a caption that is too wide for one line is where it breaks: the
    // captions were spaced for a type whose blank is half an em, and a narrower blank would let
    // the break fall inside a word ("細粒分　含" over "有率(%)").
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QStringList paragraphs;
    for (const QString& paragraph : caption.split(QLatin1Char('\n'))) {
        if (QFontMetricsF(font).horizontalAdvance(paragraph.trimmed()) <= width)
            paragraphs << paragraph;
        else
            paragraphs << paragraph.trimmed().split(blanks, Qt::SkipEmptyParts);
    }
    // Then, where a line is still wider than the section, between the parts of a caption: at
    // a blank, before an opening bracket (a unit stays whole) and after a "・". Japanese text may
    // break between any two characters, which splits words ("湿" over "潤") and units ("kN/"
    // over "m3"); only a part wider than the section on its own is broken anywhere.
    QStringList lines;
    const QFontMetricsF metrics(font);
    for (const QString& paragraph : paragraphs) {
        // Blanks separate parts and are dropped, an opening bracket starts a part, and "・" ends
        // one: "A B(kN/m2)" gives "A", "B" and "(kN/m2)".
        QStringList parts;
        QString part;
        for (const QChar c : paragraph) {
            if (c == QLatin1Char(' ')) {
                if (!part.isEmpty()) parts << part;
                part.clear();
                continue;
            }
            if ((c == QLatin1Char('(') || c == QChar(0xFF08)) && !part.isEmpty()) {
                parts << part;
                part.clear();
            }
            part += c;
            if (c == QChar(0x30FB)) {
                parts << part;
                part.clear();
            }
        }
        if (!part.isEmpty()) parts << part;
        // A line is the caption's own text from where it starts, blanks included, as the
        // caption was spaced.
        qsizetype lineStart = 0, at = 0;
        QString line;
        for (const QString& p : parts) {
            // The search goes on from the end of the previous part, so a part that occurs twice in
            // the caption is found at its own place and not at the first one.
            const qsizetype start = paragraph.indexOf(p, at);
            at = start + p.size();
            const QString joined = paragraph.mid(lineStart, at - lineStart);
            // The text measured runs from the start of the line to the end of this part. While it
            // fits, the line grows; the first part that makes it too wide closes the line and
            // opens the next one.
            if (metrics.horizontalAdvance(joined) <= width) {
                line = joined.trimmed();
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line.clear();
            lineStart = start;
            if (metrics.horizontalAdvance(p) <= width) {
                line = p;
                continue;
            }
            // This part is wider than the section even alone, so Qt's text layout cuts it to the
            // width, and its pieces go out as finished lines.
            QTextLayout layout(p, font);
            QTextOption wrap;
            wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(wrap);
            layout.beginLayout();
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(width);
                lines << p.mid(l.textStart(), l.textLength()).trimmed();
            }
            layout.endLayout();
            // Nothing is joined to the last piece: the following part starts a new line after the
            // broken one.
            lineStart = at;
        }
        // A paragraph of blanks alone still yields an empty line, so a blank line in the caption
        // keeps its height in the header.
        if (!line.isEmpty() || paragraph.trimmed().isEmpty()) lines << line;
    }
    return lines;
}

namespace {

// The header rows of the layouts hold two or three lines of the Windows fonts, whose lines are
// one em and a little apart; the Japanese fonts here ask for about one and a half em a line,
// which cuts the last line of a header. The header sets its lines 1.1 em apart, wrapped at the
// blanks the captions use to break, so that each caption fits the height its layout gives it.
class CaptionHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    // Draws a section in two passes: the style paints the empty section, then the caption's lines
    // are placed one by one. Letting the style paint the text as well would bring back the font's
    // own line spacing.
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        if (!rect.isValid()) return;
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logical;
        option.text.clear();
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        const QString text = model()->headerData(logical, orientation()).toString();
        if (text.isEmpty()) return;
        const QVariant align = model()->headerData(logical, orientation(), Qt::TextAlignmentRole);
        const Qt::Alignment a = align.isValid() ? Qt::Alignment(align.toInt()) : defaultAlignment();
        const QRectF area = QRectF(rect).adjusted(2, 1, -2, -1);
        const QFont f = font();
        // The step follows the pixel size of the font really in use: at 12 pixels it is 13.2, so
        // three lines take 39.6.
        const double step = 1.1 * QFontInfo(f).pixelSize();
        const QStringList lines = headerCaptionLines(text, f, area.width());
        const double height = step * static_cast<double>(lines.size());
        double top = area.top();
        // Lines higher than the area make this shift negative, so a centred caption runs over
        // equally at top and bottom, and the clip rectangle cuts it at the section's edge.
        if (a & Qt::AlignVCenter) top += (area.height() - height) / 2;
        if (a & Qt::AlignBottom) top += area.height() - height;
        const Qt::Alignment horizontal = a & Qt::AlignHorizontal_Mask;
        painter->save();
        painter->setClipRect(rect);
        painter->setFont(f);
        painter->setPen(palette().color(QPalette::ButtonText));
        for (qsizetype k = 0; k < lines.size(); ++k)
            painter->drawText(
                QRectF(area.left(), top + step * static_cast<double>(k), area.width(), step),
                static_cast<int>(horizontal | Qt::AlignVCenter), lines[k]);
        painter->restore();
    }
};

}  // namespace

GridBase::GridBase(QWidget* parent) : QTableWidget(parent) {
    // A header view made by hand lacks the clicking and highlighting that a table gives its own
    // header, so both are switched on here. It must be installed before the settings below, which
    // go to whatever horizontalHeader() returns.
    auto* header = new CaptionHeader(Qt::Horizontal, this);
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    setHorizontalHeader(header);
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    verticalHeader()->setDefaultSectionSize(twipsToPixels(255) + 2);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // QTableWidget offers no accessor for its corner button, so it is found by its type among the
    // children. setCellText finds it the same way.
    if (auto* corner = findChild<QAbstractButton*>()) {
        corner->installEventFilter(new CornerPainter(corner, &m_corner));
    }
}

void GridBase::setRedraw(bool on) {
    setUpdatesEnabled(on);
    if (on) viewport()->update();
}

// Empties data cells, headers and corner but keeps the size of the grid. The header items stay,
// since setCellText writes into them without testing for null. With signals blocked, clearing does
// not count as an edit by the user.
void GridBase::clearCells() {
    const QSignalBlocker blocker(this);
    clearContents();
    for (int c = 0; c < columnCount(); ++c)
        if (auto* item = horizontalHeaderItem(c)) setHeaderText(item, {});
    for (int r = 0; r < rowCount(); ++r)
        if (auto* item = verticalHeaderItem(r)) setHeaderText(item, {});
    m_corner.clear();
}

void GridBase::setRows(int rows) {
    // The argument counts the fixed row: 11 rows with one fixed leave 10 in the table. A count
    // below the fixed rows gives an empty table.
    const int count = std::max(0, rows - m_fixedRows);
    const int old = rowCount();
    setRowCount(count);
    // Only the added rows need a header item; the old ones keep theirs with its text. Without an
    // item, a later setCellText on the fixed column would write through a null pointer.
    for (int r = old; r < count; ++r) {
        auto* item = new QTableWidgetItem;
        setHeaderText(item, {});
        setVerticalHeaderItem(r, item);
    }
    // New header items have no alignment of their own yet, so the one kept for column 0 is put on
    // again.
    applyAlignment(0);
}

int GridBase::rows() const { return rowCount() + m_fixedRows; }

void GridBase::setColumns(int columns) {
    const int count = std::max(0, columns - headerColumns());
    const int old = columnCount();
    setColumnCount(count);
    for (int c = old; c < count; ++c) {
        auto* item = new QTableWidgetItem;
        setHeaderText(item, {});
        setHorizontalHeaderItem(c, item);
    }
}

int GridBase::columns() const { return columnCount() + headerColumns(); }

void GridBase::setFixedRows(int count) {
    // The total is read before the fixed count changes, because rows() depends on it. A grid of 11
    // rows keeps 11: with one of them fixed, the table itself goes from 11 rows to 10. The count
    // is held to one, as a table has a single horizontal header.
    const int total = rows();
    m_fixedRows = std::clamp(count, 0, 1);
    horizontalHeader()->setVisible(m_fixedRows > 0);
    setRows(total);
}

// More columns may be fixed than the vertical header holds. The others stay ordinary cells of the
// table, which ChoiceDelegate paints like headers and EditGrid::edit keeps closed. As with the
// rows, the total is read first so that it stays the same.
void GridBase::setFixedColumns(int count) {
    const int total = columns();
    m_fixedColumns = std::max(0, count);
    verticalHeader()->setVisible(m_fixedColumns > 0);
    setColumns(total);
}

// A width of 0 hides the column, and a positive one shows it again. Hiding matters beyond the
// looks: pasteBlock passes over hidden columns. A column past the end is ignored and its width is
// not remembered.
void GridBase::setColumnWidthTwips(int column, int twips) {
    const int px = twipsToPixels(twips);
    if (column < headerColumns()) {
        verticalHeader()->setVisible(px > 0);
        verticalHeader()->setFixedWidth(px);
        return;
    }
    const int vc = toViewColumn(column);
    if (vc >= columnCount()) return;
    setColumnHidden(vc, px == 0);
    if (px > 0) setColumnWidth(vc, px);
}

// Hidden columns and those past the end report 0, which matches the width that hides a column in
// the setter.
int GridBase::columnWidthTwips(int column) const {
    if (column < headerColumns())
        return verticalHeader()->isVisible() ? verticalHeader()->width() * kTwipsPerPixel : 0;
    const int vc = toViewColumn(column);
    if (vc >= columnCount() || isColumnHidden(vc)) return 0;
    return columnWidth(vc) * kTwipsPerPixel;
}

void GridBase::setRowHeightTwips(int row, int twips) {
    const int px = twipsToPixels(twips);
    if (row < m_fixedRows) {
        horizontalHeader()->setFixedHeight(px);
        return;
    }
    if (toViewRow(row) < rowCount()) setRowHeight(toViewRow(row), px);
}

void GridBase::setControlWidthTwips(int twips) { setFixedWidth(twipsToPixels(twips)); }

void GridBase::setColumnAlignment(int column, GridAlign align) {
    m_alignments[column] = align;
    applyAlignment(column);
}

// The alignment is remembered even when the column does not exist yet, and setCellText puts it on
// when the caption is written.
void GridBase::setFixedAlignment(int column, GridAlign align) {
    m_fixedAlignments[column] = align;
    if (column >= headerColumns() && toViewColumn(column) < columnCount())
        if (auto* item = horizontalHeaderItem(toViewColumn(column)))
            item->setTextAlignment(toQt(align) | Qt::Alignment(Qt::TextWordWrap));
}

// Without a fixed choice the text decides: a number goes right, anything else left. The alignment
// therefore has to be worked out again whenever the text changes, as setCellText and onItemChanged
// do.
Qt::Alignment GridBase::alignmentFor(int column, const QString& text) const {
    const auto it = m_alignments.find(column);
    if (it == m_alignments.end() || it->second == GridAlign::General)
        return (showsNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    return toQt(it->second);
}

void GridBase::applyAlignment(int column) {
    if (column < headerColumns()) {
        const auto it = m_alignments.find(column);
        const Qt::Alignment a =
            it == m_alignments.end() ? Qt::Alignment(Qt::AlignCenter) : toQt(it->second);
        for (int r = 0; r < rowCount(); ++r)
            if (auto* item = verticalHeaderItem(r)) item->setTextAlignment(a);
        return;
    }
    const int vc = toViewColumn(column);
    if (vc >= columnCount()) return;
    for (int r = 0; r < rowCount(); ++r)
        if (auto* it = item(r, vc)) it->setTextAlignment(alignmentFor(column, it->text()));
}

// Gives null for header cells and for places outside the table. With create set, an empty place
// gets a new item, which the table then owns; without it, null can also mean a cell never written
// to.
QTableWidgetItem* GridBase::dataItem(int column, int row, bool create) {
    const int vr = toViewRow(row);
    const int vc = toViewColumn(column);
    if (vr < 0 || vc < 0 || vr >= rowCount() || vc >= columnCount()) return nullptr;
    QTableWidgetItem* it = item(vr, vc);
    if (!it && create) {
        it = new QTableWidgetItem;
        setItem(vr, vc, it);
    }
    return it;
}

// A place outside the grid reads as empty. Inside it, the corner is tested before the two headers,
// since its row and column are both fixed.
QString GridBase::cellText(int column, int row) const {
    if (row < 0 || column < 0 || row >= rows() || column >= columns()) return {};
    if (row < m_fixedRows && column < headerColumns()) return m_corner;
    if (row < m_fixedRows) return rawText(horizontalHeaderItem(toViewColumn(column)));
    if (column < headerColumns()) return rawText(verticalHeaderItem(toViewRow(row)));
    return rawText(item(toViewRow(row), toViewColumn(column)));
}

// A text that is no number reads as 0, so a caller that must tell the two apart has to look at
// cellText.
double GridBase::cellNumber(int column, int row) const {
    const auto number = common::typedNumber(cellText(column, row).toStdString());
    return number ? number->value : 0;
}

void GridBase::setCellText(int column, int row, const QString& text) {
    if (row < 0 || column < 0 || row >= rows() || column >= columns()) return;
    if (row < m_fixedRows && column < headerColumns()) {
        m_corner = text;
        if (auto* corner = findChild<QAbstractButton*>()) corner->update();
        return;
    }
    if (row < m_fixedRows) {
        auto* header = horizontalHeaderItem(toViewColumn(column));
        setHeaderText(header, text);
        if (const auto it = m_fixedAlignments.find(column); it != m_fixedAlignments.end())
            header->setTextAlignment(toQt(it->second) | Qt::Alignment(Qt::TextWordWrap));
        return;
    }
    if (column < headerColumns()) {
        setHeaderText(verticalHeaderItem(toViewRow(row)), text);
        applyAlignment(column);
        return;
    }
    // The blocked signal keeps onItemChanged out: a text set by the program is neither checked nor
    // formatted and emits no cellEdited. The committed text must therefore be stored here by hand,
    // or a typo refused later would bring back an older value.
    const QSignalBlocker blocker(this);
    QTableWidgetItem* it = dataItem(column, row, true);
    it->setText(text);
    it->setData(kCommittedRole, text);
    it->setTextAlignment(alignmentFor(column, text));
}

QString GridBase::rowText(int row) const {
    QStringList cells;
    for (int c = 0; c < columns(); ++c) cells << cellText(c, row);
    return cells.join(QLatin1Char('\t'));
}

// Texts beyond the last column are dropped, and columns beyond the last text keep what they hold:
// "a\tb" in a grid of four columns writes columns 0 and 1 only.
void GridBase::setRowText(int row, const QString& tabJoined) {
    const QStringList parts = tabJoined.split(QLatin1Char('\t'));
    const int n = std::min<int>(static_cast<int>(parts.size()), columns());
    for (int c = 0; c < n; ++c) setCellText(c, row, parts[c]);
}

// With no current cell the first data row is given, so a paste has a place to start;
// currentGridColumn does the same for columns.
int GridBase::currentGridRow() const {
    return currentRow() < 0 ? m_fixedRows : currentRow() + m_fixedRows;
}

int GridBase::currentGridColumn() const {
    return currentColumn() < 0 ? m_fixedColumns : toGridColumn(currentColumn());
}

void GridBase::setCurrentGridCell(int column, int row) {
    setCurrentCell(toViewRow(row), toViewColumn(column));
}

// Editors of the input grid: a list of choices where the column has one, else a line edit.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    explicit ChoiceDelegate(EditGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QStringList choices = m_grid->columnChoices(m_grid->toGridColumn(index.column()));
        QWidget* editor = nullptr;
        if (!choices.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->addItems(choices);
            editor = combo;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // A line edit drops the line ends of what is pasted or dropped into it: a column
            // of values would become one number.
            line->setAcceptDrops(false);
            line->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(line, &QWidget::customContextMenuRequested, line,
                    [grid = m_grid, line](const QPoint& at) {
                        // The caller owns the menu, and exec returns only once it has closed, so
                        // it lives long enough for the chosen action.
                        const std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
                        for (QAction* action : menu->actions()) {
                            if (action->objectName() != QStringLiteral("edit-paste")) continue;
                            // The action would call the line edit's own paste. With that
                            // connection cut, the menu takes the same way through pasteIntoEditor
                            // as the paste key does in eventFilter.
                            action->disconnect();
                            connect(action, &QAction::triggered, grid,
                                    [grid, line] { grid->pasteIntoEditor(line); });
                        }
                        menu->exec(line->mapToGlobal(at));
                    });
        }
        // createEditor is const, hence the mutable members. The QPointer turns null when Qt
        // deletes the editor, and the persistent index follows its cell when rows are inserted or
        // removed. EditGrid reads both to end an edit from outside.
        m_editor = editor;
        m_index = index;
        return editor;
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        // A window that loses its activation (to a message box, to another program, or as it
        // closes) keeps the cell being typed in, as a number box keeps its text: the edit goes
        // on when the window comes back, and a closed window's typo goes unsaid.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        // A click elsewhere that leaves a typo in the cell only brings the warning: the control
        // it pressed runs nothing on the value the cell goes back to.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            if (auto* line = qobject_cast<QLineEdit*>(object);
                line && m_index.isValid() &&
                m_grid->refuses(m_grid->toGridColumn(m_index.column()), line->text()))
                takePressOnItsWay();
        // Taken before the line edit sees the key, which would otherwise flatten a copied column
        // into one line.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            if (auto* line = qobject_cast<QLineEdit*>(object)) {
                m_grid->pasteIntoEditor(line);
                return true;
            }
        // The base class handles the usual endings: Enter, Tab and other losses of focus store the
        // text and close the editor.
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A text missing from the list gives -1, so the editor opens on the first choice, and
            // storing it then writes that choice.
            const int i = combo->findText(index.data(Qt::EditRole).toString());
            combo->setCurrentIndex(std::max(0, i));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    QWidget* editor() const { return m_editor; }
    QModelIndex editedIndex() const { return m_index; }

protected:
    // Cells of fixed columns look like the headers.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_grid->isFixedColumn(m_grid->toGridColumn(index.column())))
            option->backgroundBrush = m_grid->palette().button();
    }

private:
    EditGrid* m_grid;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_index;
};

EditGrid::EditGrid(QWidget* parent) : GridBase(parent) {
    // openEditor and leaveEdit cast the item delegate back to ChoiceDelegate without a check, so
    // this grid must not be given another kind of delegate.
    setItemDelegate(new ChoiceDelegate(this));
    // Typing starts an edit as in a spreadsheet; arrow keys keep moving between cells.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    connect(this, &QTableWidget::itemChanged, this, &EditGrid::onItemChanged);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int, int currentColumn, int, int) {
                // Moving up or down within a column emits nothing. Losing the current cell records
                // -1, so coming back to the same column is announced again.
                const int column = currentColumn < 0 ? -1 : toGridColumn(currentColumn);
                if (column != m_lastColumn) {
                    m_lastColumn = column;
                    if (column >= 0) emit columnChanged(column);
                }
            });
}

EditGrid::~EditGrid() = default;

// Searches from the bottom and looks only at the columns after the fixed ones, so a row with
// nothing but its fixed texts counts as empty. The result is a grid row: with one fixed row, a
// filled first data row gives 1, and 0 means that nothing is filled.
int EditGrid::lastFilledRow() const {
    const int firstData = std::max(0, toViewColumn(fixedColumns()));
    for (int vr = rowCount() - 1; vr >= 0; --vr)
        for (int vc = firstData; vc < columnCount(); ++vc)
            if (const auto* it = item(vr, vc); it && !it->text().isEmpty()) return vr + fixedRows();
    return 0;
}

// The pattern is used by onItemChanged, and only in number columns. Cells already filled stay as
// they are until they are next edited; an empty pattern removes the format.
void EditGrid::setColumnFormat(int column, const QString& pattern) {
    if (pattern.isEmpty())
        m_formats.erase(column);
    else
        m_formats[column] = pattern;
}

void EditGrid::setNumberColumns(int first, int last) {
    for (int c = first; c <= last; ++c) m_numberColumns.insert(c);
}

void EditGrid::setColumnChoices(int column, const QStringList& choices) {
    if (choices.isEmpty())
        m_choices.erase(column);
    else
        m_choices[column] = choices;
}

QStringList EditGrid::columnChoices(int column) const {
    const auto it = m_choices.find(column);
    return it == m_choices.end() ? QStringList{} : it->second;
}

QWidget* EditGrid::openEditor() const {
    // Qt deletes a closed editor only later, so the delegate's pointer alone does not prove that
    // an edit is open.
    if (!isEditing()) return nullptr;
    return static_cast<ChoiceDelegate*>(itemDelegate())->editor();
}

// Stores first and closes second, as closing alone would drop the text. NoHint keeps the current
// cell in place, where the hint sent by Enter would move it down a row.
void EditGrid::commitEdit() {
    if (QWidget* editor = openEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Climbs from the widget to the nearest grid above it. The grid is returned only if the widget is
// its open editor or lies inside it, so a scroll bar or a header of the grid gives null.
EditGrid* EditGrid::ofEditor(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* grid = qobject_cast<EditGrid*>(w)) {
            const QWidget* editor = grid->openEditor();
            return editor && (editor == widget || editor->isAncestorOf(widget)) ? grid : nullptr;
        }
    return nullptr;
}

// To be asked before a command uses the table. True means that no edit is open any more and the
// command may go on; false means that a typo was refused, the user has been told, and the command
// should stop. A list of choices cannot hold a typo and is simply stored.
bool EditGrid::leaveEdit() {
    QWidget* editor = openEditor();
    if (!editor) return true;
    const QModelIndex index = static_cast<ChoiceDelegate*>(itemDelegate())->editedIndex();
    const auto* line = qobject_cast<QLineEdit*>(editor);
    const int column = toGridColumn(index.column());
    if (!line || !index.isValid() || !refuses(column, line->text())) {
        commitEdit();
        return true;
    }
    // Named at once, with the editor closed first: the command that asked waits for the answer
    // and stops, and no open editor stores the typo while the message box has the focus.
    const QString typed = line->text();
    // Row and text are taken while the editor is still open, because closing it ends the edit they
    // belong to.
    const int row = index.row() + fixedRows();
    // Reverting stores nothing, so onItemChanged does not run and the typo is named once, by
    // showRefusal.
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    showRefusal(column, row, typed);
    return false;
}

bool EditGrid::refuses(int column, const QString& text) const {
    return isNumberColumn(column) && !common::typedNumber(text.toStdString());
}

namespace {

// A block from a table ends its last line with a line end, which makes no row of its own.
QString withoutFinalLineEnd(QString text) {
    // The pair is tested first, or only its LF would go and the CR left behind would count as
    // another row. One line end is removed at most: "1\n\n" still holds a blank second row.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// A single copied cell such as "12\r\n" is no block and goes into the open editor; "12\r\n13" and
// "12\t13" are blocks and go to the cells.
bool isBlock(const QString& text) {
    const QString t = withoutFinalLineEnd(text);
    return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) ||
           t.contains(QLatin1Char('\t'));
}

}  // namespace

Prompter& EditGrid::prompter() { return prompterOf(this); }

void EditGrid::refusePaste(const QString& text) { prompter().warning(kProductTitle, text); }

// Rows are named from 1 at the first data row, whatever the fixed rows: with one fixed, grid row 3
// is called 3. Heading and typed text go into one arg call, so a "%3" inside the heading is not
// taken for a placeholder.
QString EditGrid::notANumberText(int column, int row, const QString& text) const {
    const QString cell = QStringLiteral("%1行目「%2」の「%3」は数値ではありません。")
                             .arg(row - fixedRows() + 1)
                             .arg(cellText(column, 0).simplified(), text.trimmed());
    return m_tableName.isEmpty() ? cell : m_tableName + QLatin1Char(' ') + cell;
}

void EditGrid::showRefusal(int column, int row, const QString& text) {
    prompter().warning(kProductTitle, notANumberText(column, row, text) +
                                          QStringLiteral("入力を取り消しました。"));
    // The cell is typed again: the focus left on a control clicked meanwhile would take the keys,
    // and a window that the closed message box did not give back its activation none.
    setCurrentGridCell(column, row);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

// The lambda holds its own copy of the text, since the cell has its previous one back by then. If
// the grid is destroyed before the event loop gets to the call, Qt drops it.
void EditGrid::refuseEntry(int column, int row, const QString& text) {
    // Said once the edit has ended: a message box opened while the editor is being closed would
    // take its focus and have the editor store the text a second time.
    QMetaObject::invokeMethod(
        this, [this, column, row, text] { showRefusal(column, row, text); }, Qt::QueuedConnection);
}

// Writes the whole block or nothing: size, numbers and choices are checked before the first cell
// changes, and a failure names its cause and returns false. The block starts at the current cell
// and must fit; rows are not added for it.
bool EditGrid::pasteBlock(const QString& text) {
    if (text.isEmpty()) return false;
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    std::vector<QStringList> block;
    int width = 0;
    for (const QString& line : withoutFinalLineEnd(text).split(lineEnds)) {
        block.push_back(line.split(QLatin1Char('\t')));
        // The widest line sets the width that must fit. Shorter lines are allowed, and the cells
        // they do not reach keep their values.
        width = std::max(width, static_cast<int>(block.back().size()));
    }
    const int height = static_cast<int>(block.size());
    const int firstRow = currentGridRow();
    const int firstColumn = currentGridColumn();
    // The block's columns go to the shown columns from the current one on: a column hidden
    // for this method is not filled unseen.
    std::vector<int> targets;
    // From column 2 with column 3 hidden, a block three wide goes to columns 2, 4 and 5. Ending
    // with fewer targets than the width means that the block runs past the last column.
    for (int c = firstColumn; c < columns() && static_cast<int>(targets.size()) < width; ++c)
        if (!isFixedColumn(c) && !isColumnHidden(toViewColumn(c))) targets.push_back(c);
    if (isFixedColumn(firstColumn) || static_cast<int>(targets.size()) < width ||
        firstRow + height > rows()) {
        refusePaste(
            QStringLiteral("貼り付ける値（%1行×%2列）が表に収まりません。"
                           "貼り付けを中止しました。貼り付けを始めるセルを選び直して下さい。")
                .arg(height)
                .arg(width));
        return false;
    }
    for (int r = 0; r < height; ++r)
        for (int k = 0; k < static_cast<int>(block[r].size()); ++k) {
            if (!isNumberColumn(targets[k]) || common::typedNumber(block[r][k].toStdString()))
                continue;
            refusePaste(notANumberText(targets[k], firstRow + r, block[r][k]) +
                        QStringLiteral("貼り付けを中止しました。"));
            return false;
        }
    for (int r = 0; r < height; ++r)
        for (int k = 0; k < static_cast<int>(block[r].size()); ++k) {
            const QStringList choices = columnChoices(targets[k]);
            const QString value = block[r][k].trimmed();
            // An empty value is let through even where it is not among the choices, so a paste can
            // blank such a cell.
            if (choices.isEmpty() || value.isEmpty() || choices.contains(value)) continue;
            refusePaste(QStringLiteral("「%1」は「%2」の選択肢（%3）にありません。"
                                       "貼り付けを中止しました。")
                            .arg(value, cellText(targets[k], 0).simplified(),
                                 choices.join(QStringLiteral("、"))));
            return false;
        }
    for (int r = 0; r < height; ++r)
        for (int k = 0; k < static_cast<int>(block[r].size()); ++k) {
            const QModelIndex index =
                model()->index(toViewRow(firstRow + r), toViewColumn(targets[k]));
            // Set through the model and not by setCellText, so that itemChanged runs
            // onItemChanged: the values are formatted like typed ones and cellEdited tells the
            // listeners.
            model()->setData(index, block[r][k].trimmed(), Qt::EditRole);
        }
    return true;
}

// One value is inserted at the cursor and replaces only what is selected in the editor, so the
// edit goes on. A block ends the edit and goes to the cells.
void EditGrid::pasteIntoEditor(QLineEdit* editor) {
    const QString clip = QGuiApplication::clipboard()->text();
    if (!isBlock(clip)) {
        editor->insert(withoutFinalLineEnd(clip));
        return;
    }
    // The block replaces the cells from the one being edited; what was typed there goes.
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    // Closing with the revert hint does not move the current cell, which is where pasteBlock
    // starts.
    pasteBlock(clip);
}

void EditGrid::onItemChanged(QTableWidgetItem* item) {
    // The setText, setData and setTextAlignment calls below raise itemChanged themselves; without
    // this flag the method would call itself again for its own changes.
    if (m_applyingFormat) return;
    const int column = toGridColumn(item->column());
    const int row = item->row() + fixedRows();
    QString text = item->text();
    const auto format = m_formats.find(column);
    if (isNumberColumn(column)) {
        // A typo is refused where it is typed and the cell keeps what it held: no table holds a
        // text in place of its number. A number with a unit keeps the number alone.
        const std::optional<common::TypedNumber> number = common::typedNumber(text.toStdString());
        if (!number) {
            // Set only while an editor is open, because closeEditor is what clears it. Set by a
            // change without an editor, it would hold back the step down after the next good
            // entry.
            m_entryRefused = isEditing();
            const QString previous = item->data(kCommittedRole).toString();
            m_applyingFormat = true;
            item->setText(previous);
            item->setTextAlignment(alignmentFor(column, previous));
            m_applyingFormat = false;
            refuseEntry(column, row, text);
            return;
        }
        text = QString::fromStdString(number->text);
        // The cell stores the formatted text, and cellNumber reads that same text back, so the
        // pattern also decides the precision that is kept. An emptied cell stays empty and does
        // not become a formatted zero.
        if (format != m_formats.end() && !text.isEmpty())
            text = QString::fromStdString(
                common::formatPattern(number->value, format->second.toStdString()));
    }
    m_applyingFormat = true;
    if (text != item->text()) item->setText(text);
    // From here on this is the text a refused entry falls back to, so it is stored after the
    // format has been applied.
    item->setData(kCommittedRole, text);
    item->setTextAlignment(alignmentFor(column, text));
    m_applyingFormat = false;
    // Emitted last, with the cell in its final state and the flag down, so a listener that changes
    // other cells through the model has them checked and formatted too.
    emit cellEdited(column, row);
}

void EditGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && !isEditing()) {
        pasteBlock(QGuiApplication::clipboard()->text());
        return;
    }
    if (event->key() == Qt::Key_Delete && !isEditing()) {
        // Empty cells are passed over, so cellEdited is not emitted where nothing changed, and
        // fixed columns keep their texts even when selected. The others are cleared through the
        // model and so pass through onItemChanged.
        const QModelIndexList cells = selectedIndexes();
        for (const QModelIndex& index : cells)
            if (!isFixedColumn(toGridColumn(index.column())) &&
                !index.data(Qt::EditRole).toString().isEmpty())
                model()->setData(index, QString(), Qt::EditRole);
        return;
    }
    GridBase::keyPressEvent(event);
}

// The view starts its edits here whatever the trigger, so this one test keeps the fixed columns
// closed to double clicks, keys and typing alike.
bool EditGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && isFixedColumn(toGridColumn(index.column()))) return false;
    return GridBase::edit(index, trigger, event);
}

// Enter arrives with the submit hint and moves down one row, except on the last row. The delegate
// stores the text before it asks for closing, so onItemChanged has already set the refusal flag by
// now. The flag is cleared at every closing and cannot reach the next edit.
void EditGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    GridBase::closeEditor(editor, hint);
    // A refused entry leaves the cell current, to be typed again.
    const bool refused = std::exchange(m_entryRefused, false);
    if (hint == QAbstractItemDelegate::SubmitModelCache && !refused &&
        currentRow() + 1 < rowCount())
        setCurrentCell(currentRow() + 1, currentColumn());
}

ReadOnlyGrid::ReadOnlyGrid(QWidget* parent) : GridBase(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
}

void ReadOnlyGrid::addRow(const QString& tabJoined, int row) {
    // A negative row appends. Others are grid rows held to the table: with one fixed row, 1
    // inserts before the first data row, and a row far past the end appends.
    const int vr = row < 0 ? rowCount() : std::clamp(toViewRow(row), 0, rowCount());
    insertRow(vr);
    // The header item must exist before setRowText, which may write the first text into it without
    // testing for null.
    auto* header = new QTableWidgetItem;
    header->setData(kRawTextRole, QString());
    setVerticalHeaderItem(vr, header);
    setRowText(vr + fixedRows(), tabJoined);
    applyAlignment(0);
}

// A fixed row has a negative place in the table and is ignored, as is a row past the end.
void ReadOnlyGrid::removeGridRow(int row) {
    const int vr = toViewRow(row);
    if (vr >= 0 && vr < rowCount()) removeRow(vr);
}

// A cell without an item gets one, so colour can be set before text. Fixed headers and places
// outside the table are left alone.
void ReadOnlyGrid::setCellBackground(int column, int row, const QColor& color) {
    if (QTableWidgetItem* it = dataItem(column, row, true)) it->setBackground(color);
}

void ReadOnlyGrid::setCellForeground(int column, int row, const QColor& color) {
    if (QTableWidgetItem* it = dataItem(column, row, true)) it->setForeground(color);
}

// An invalid QColor means that no colour was set, which callers can tell from black by isValid().
// A cell without an item and a header cell give the same answer.
QColor ReadOnlyGrid::cellForeground(int column, int row) const {
    const int vr = toViewRow(row);
    const int vc = toViewColumn(column);
    const QTableWidgetItem* it = (vr >= 0 && vc >= 0) ? item(vr, vc) : nullptr;
    if (!it || it->foreground().style() == Qt::NoBrush) return {};
    return it->foreground().color();
}

QColor ReadOnlyGrid::cellBackground(int column, int row) const {
    const int vr = toViewRow(row);
    const int vc = toViewColumn(column);
    const QTableWidgetItem* it = (vr >= 0 && vc >= 0) ? item(vr, vc) : nullptr;
    if (!it || it->background().style() == Qt::NoBrush) return {};
    return it->background().color();
}

// Gives the selection as lines of tab-joined cells, or the current cell alone when nothing is
// selected. Only the first range is read, which fits the contiguous selection set up in GridBase.
QString ReadOnlyGrid::clipText() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty()) return cellText(currentGridColumn(), currentGridRow());
    const QTableWidgetSelectionRange& range = ranges.front();
    // A selection across the full table width starts at grid column 0, so the texts of the
    // vertical header are copied too; a narrower one starts at its own left column.
    const bool wholeRows = range.leftColumn() == 0 && range.rightColumn() == columnCount() - 1;
    const int firstColumn = wholeRows ? 0 : toGridColumn(range.leftColumn());
    QStringList lines;
    for (int vr = range.topRow(); vr <= range.bottomRow(); ++vr) {
        QStringList cells;
        for (int c = firstColumn; c <= toGridColumn(range.rightColumn()); ++c)
            cells << cellText(c, vr + fixedRows());
        lines << cells.join(QLatin1Char('\t'));
    }
    // Lines are joined by a lone CR with none after the last. pasteBlock splits at a lone CR as
    // well, so the text can go back into an input grid as rows.
    return lines.join(QLatin1Char('\r'));
}

void ReadOnlyGrid::copyToClipboard() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(clipText());
}

}  // namespace platform
