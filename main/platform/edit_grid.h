#pragma once
// The grids of the input tables and of the result lists.
//
// Cells are addressed by (column, row) over the whole grid, fixed cells included, as the
// tables were written: row 0 is the header row and column 0 the number column when the grid
// has one fixed row and one fixed column. Fixed cells are shown as the table's headers, so
// they stay in view while the data scroll. Widths and heights are in twips (15 a pixel).
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTableWidget>

class QLineEdit;
#include <map>
#include <set>

namespace platform {

// Alignment codes of the grids: horizontal position times three plus vertical position;
// General puts numbers to the right and texts to the left, vertically centred.
enum class GridAlign {
    LeftTop = 0,
    LeftCenter = 1,
    LeftBottom = 2,
    CenterTop = 3,
    CenterCenter = 4,
    CenterBottom = 5,
    RightTop = 6,
    RightCenter = 7,
    RightBottom = 8,
    General = 9
};

// The lines a header caption shows in a section `width` pixels wide: its own line breaks, then
// the runs of blanks of a caption too wide for one line, then wherever a line is still too wide.
QStringList headerCaptionLines(const QString& caption, const QFont& font, double width);

// What the editable and the read-only grid share.
class GridBase : public QTableWidget {
    Q_OBJECT
public:
    explicit GridBase(QWidget* parent = nullptr);

    // Suspends painting while a table is rebuilt.
    void setRedraw(bool on);
    // Empties every cell, fixed cells included; the layout stays.
    void clearCells();

    void setRows(int rows);  // fixed rows included
    int rows() const;
    void setColumns(int columns);  // fixed columns included
    int columns() const;
    // 0 or 1 fixed rows (the header row). Fixed columns: the first is the number column, shown
    // as the row header; further fixed columns show their cells but cannot be edited.
    void setFixedRows(int count);
    int fixedRows() const { return m_fixedRows; }
    void setFixedColumns(int count);
    int fixedColumns() const { return m_fixedColumns; }
    bool isFixedColumn(int column) const { return column >= 0 && column < m_fixedColumns; }
    // Grid columns against the columns of the table view: only the first fixed column lives in
    // the row header, the others are table columns.
    int headerColumns() const { return m_fixedColumns > 0 ? 1 : 0; }
    int toViewColumn(int column) const { return column - headerColumns(); }
    int toGridColumn(int viewColumn) const { return viewColumn + headerColumns(); }

    // Width 0 hides the column (its cells keep their text).
    void setColumnWidthTwips(int column, int twips);
    int columnWidthTwips(int column) const;
    void setRowHeightTwips(int row, int twips);
    void setControlWidthTwips(int twips);
    // Alignment of a column's data cells and of its fixed (header) cell.
    void setColumnAlignment(int column, GridAlign align);
    void setFixedAlignment(int column, GridAlign align);

    QString cellText(int column, int row) const;
    // A cell's number as a typed number reads (a blank cell 0). A number column holds only
    // texts that read so: it refuses a typo where it is typed.
    double cellNumber(int column, int row) const;
    void setCellText(int column, int row, const QString& text);
    // The cells of a row from column 0, joined by TAB. Setting fills the cells from the left;
    // extra parts are ignored and the cells after the last part are left as they were.
    QString rowText(int row) const;
    void setRowText(int row, const QString& tabJoined);

    int currentGridRow() const;
    int currentGridColumn() const;
    void setCurrentGridCell(int column, int row);

protected:
    QTableWidgetItem* dataItem(int column, int row, bool create);
    Qt::Alignment alignmentFor(int column, const QString& text) const;
    void applyAlignment(int column);
    int toViewRow(int row) const { return row - m_fixedRows; }

private:
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    QString m_corner;
    std::map<int, GridAlign> m_alignments;
    std::map<int, GridAlign> m_fixedAlignments;
};

class Prompter;

// The editable grid of the input tables.
class EditGrid : public GridBase {
    Q_OBJECT
public:
    explicit EditGrid(QWidget* parent = nullptr);
    ~EditGrid() override;

    // The first row after the fixed rows.
    int firstDataRow() const { return fixedRows(); }
    // The lowest row with text in any data cell; 0 when no data row holds text.
    int lastFilledRow() const;

    // A number pattern ("0", "0.0", "0.00000") that a value typed into a number column takes
    // when the edit is committed; empty text stays empty.
    void setColumnFormat(int column, const QString& pattern);
    // Columns `first` to `last` take numbers only. A text typed into one that is no number
    // (common::typedNumber: "O.5", "1O.5", "abc") is refused where it is typed: the cell keeps
    // the text it held and a message names the table, row, column and text. A number followed
    // by a unit ("12.5m") keeps the number alone. A pasted block holding such a text is refused
    // whole.
    void setNumberColumns(int first, int last);
    bool isNumberColumn(int column) const { return m_numberColumns.count(column) > 0; }
    // What those messages call the table ("地盤条件"); without a name they start at the row.
    void setTableName(const QString& name) { m_tableName = name; }
    // The column offers these choices instead of free text ("する|しない" as a list).
    void setColumnChoices(int column, const QStringList& choices);
    QStringList columnChoices(int column) const;

    // Ends an edit in progress, storing its text, so that readers see what was typed.
    void commitEdit();
    // Ends an edit in progress as leaving the cell would, for a command given while it is open
    // (from the menu, the tool bar or a key, none of which takes the focus from the cell). A typo
    // is named before this returns, the cell keeps what it held and has the focus again, and
    // the answer is false: the command stops there.
    bool leaveEdit();
    // The grid whose open cell editor is `widget` or holds it; null for any other widget.
    static EditGrid* ofEditor(QWidget* widget);

    // Pastes a block copied from a table: its lines fill rows and its TAB-separated parts
    // columns, from the current cell, each cell stored as if typed. A block that does not fit
    // the grid's rows and editable columns, or that puts a value outside its list of choices,
    // is refused with a message and changes nothing. Returns whether it was pasted.
    bool pasteBlock(const QString& text);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

signals:
    // The user changed the text of a cell (after its format was applied).
    void cellEdited(int column, int row);
    // The current column changed, by the user or by code.
    void columnChanged(int column);

protected:
    // Delete empties the selected cells, each reported as an edited cell.
    void keyPressEvent(QKeyEvent* event) override;
    // Enter ends an edit and moves down a row, for entering a table column by column.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Cells of fixed columns are never edited.
    using QTableWidget::edit;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class ChoiceDelegate;
    void onItemChanged(QTableWidgetItem* item);
    // A paste into an open cell editor: a single line goes into the editor, a block of lines or
    // columns ends the edit and fills cells, never one cell with the lines joined.
    void pasteIntoEditor(QLineEdit* editor);
    // Where the refusal of a paste or an entry is said: the prompter of the grid's window.
    Prompter& prompter();
    void refusePaste(const QString& text);
    // "地盤条件 2行目「層上限標高(m)」の「O.5」は数値ではありません。"
    QString notANumberText(int column, int row, const QString& text) const;
    void refuseEntry(int column, int row, const QString& text);
    // The warning of a refused entry, then the focus back on its cell.
    void showRefusal(int column, int row, const QString& text);
    // Whether the column refuses the text as no number.
    bool refuses(int column, const QString& text) const;
    QWidget* openEditor() const;
    std::map<int, QString> m_formats;
    std::map<int, QStringList> m_choices;
    std::set<int> m_numberColumns;
    QString m_tableName;
    bool m_applyingFormat = false;
    bool m_entryRefused = false;  // the edit being closed was refused
    int m_lastColumn = -1;
};

// The read-only grid of the result lists, with the text of the selected cells for the
// "→ Clipboard" buttons.
class ReadOnlyGrid : public GridBase {
    Q_OBJECT
public:
    explicit ReadOnlyGrid(QWidget* parent = nullptr);

    // Inserts a row at `row` (appends with -1) and fills it from TAB-joined texts.
    void addRow(const QString& tabJoined, int row = -1);
    void removeGridRow(int row);
    void setCellBackground(int column, int row, const QColor& color);
    QColor cellBackground(int column, int row) const;
    // Text colour of one cell (the red values of the liquefaction results).
    void setCellForeground(int column, int row, const QColor& color);
    QColor cellForeground(int column, int row) const;

    // The selected block, cells joined by TAB and rows by CR; without a selection the current
    // cell. A selection of whole rows starts each row with its number-column cell.
    QString clipText() const;
    // Clears the clipboard and puts clipText() on it.
    void copyToClipboard() const;
};

}  // namespace platform
