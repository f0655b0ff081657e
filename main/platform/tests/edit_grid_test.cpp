#include "main/platform/edit_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "main/platform/number_entry.h"
#include "main/platform/picture_canvas.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/typing.h"

namespace platform {
namespace {

// A table set up as the input pages do it: header row, number column, 100 data rows.
class EditGridTest : public testsupport::WidgetTest {
protected:
    void SetUp() override {
        grid.setRedraw(false);
        grid.clearCells();
        grid.setRows(101);
        grid.setColumns(6);
        grid.setFixedRows(1);
        grid.setFixedColumns(1);
        grid.setRowText(0, "No.\t深度\r\n(m)\tＮ値\tFc\tIP\t液状化判定");
        grid.setColumnFormat(2, "0.0");
        grid.setNumberColumns(1, 4);
        grid.setTableName("液状化条件");
        grid.setColumnChoices(5, {"する", "しない"});
        setPrompterOf(&grid, &prompter);
        grid.setRedraw(true);
    }

    // Types into a cell as a user would: the editor stores its text through the model.
    void type(int column, int row, const QString& text) {
        grid.model()->setData(grid.model()->index(row - 1, column - 1), text, Qt::EditRole);
    }

    ScriptedPrompter prompter;
    EditGrid grid;
};

TEST_F(EditGridTest, RowTextFillsTheCellsFromColumnZeroAndReadsBackJoinedByTab) {
    EXPECT_EQ(grid.rows(), 101);
    EXPECT_EQ(grid.columns(), 6);
    EXPECT_EQ(grid.firstDataRow(), 1);
    grid.setRowText(1, "1\t2.500\t12.0\t10.000\t0.000\tする");
    EXPECT_EQ(grid.rowText(1), "1\t2.500\t12.0\t10.000\t0.000\tする");
    EXPECT_EQ(grid.cellText(0, 1), "1");
    EXPECT_EQ(grid.cellText(5, 1), "する");
    // Header texts keep their CR LF.
    EXPECT_EQ(grid.cellText(1, 0), "深度\r\n(m)");
    EXPECT_EQ(grid.cellText(0, 0), "No.");
    // A shorter row text leaves the cells after it alone; extra parts are dropped.
    grid.setRowText(1, "1\t3.000");
    EXPECT_EQ(grid.rowText(1), "1\t3.000\t12.0\t10.000\t0.000\tする");
    grid.setRowText(2, "2\ta\tb\tc\td\te\tf\tg");
    EXPECT_EQ(grid.rowText(2), "2\ta\tb\tc\td\te");
}

TEST_F(EditGridTest, LastFilledRowIsTheLowestRowWithTextInADataCell) {
    EXPECT_EQ(grid.lastFilledRow(), 0);
    grid.setRowText(1, "1\t1.000\t2.0");
    grid.setCellText(3, 4, "5.000");  // rows 2 and 3 stay empty
    EXPECT_EQ(grid.lastFilledRow(), 4);
    // A number in the fixed column alone is no data.
    grid.setCellText(0, 7, "7");
    EXPECT_EQ(grid.lastFilledRow(), 4);
    grid.setCellText(3, 4, "");
    EXPECT_EQ(grid.lastFilledRow(), 1);
    grid.setRowText(100, "100\t1");
    EXPECT_EQ(grid.lastFilledRow(), 100);
    grid.clearCells();
    EXPECT_EQ(grid.lastFilledRow(), 0);
    EXPECT_EQ(grid.cellText(1, 0), "");
    EXPECT_EQ(grid.rows(), 101);
}

TEST_F(EditGridTest, ATypedValueTakesTheColumnFormatAndReportsTheEditedCell) {
    std::vector<std::pair<int, int>> edited;
    QObject::connect(&grid, &EditGrid::cellEdited,
                     [&](int column, int row) { edited.emplace_back(column, row); });
    type(2, 5, "12");
    type(1, 6, "12.5m");  // a number with its unit is the number
    type(1, 5, "7");      // no format: as typed
    type(2, 7, "");       // empty stays empty
    EXPECT_EQ(grid.cellText(2, 5), "12.0");
    EXPECT_EQ(grid.cellText(1, 6), "12.5");
    EXPECT_EQ(grid.cellText(1, 5), "7");
    EXPECT_EQ(grid.cellText(2, 7), "");
    ASSERT_EQ(edited.size(), 4u);
    EXPECT_EQ(edited[0], std::make_pair(2, 5));
    // Text set by the program is not an edit.
    grid.setCellText(2, 8, "1");
    EXPECT_EQ(edited.size(), 4u);
}

// A typo in a number column never reaches the table: the cell keeps what it held, and the
// message names the table, row, column and text once the edit has ended.
TEST_F(EditGridTest, ATextThatIsNoNumberIsRefusedWhereItIsTyped) {
    std::vector<std::pair<int, int>> edited;
    QObject::connect(&grid, &EditGrid::cellEdited,
                     [&](int column, int row) { edited.emplace_back(column, row); });
    grid.setRowText(2, "2\t2.500\t12.0");
    const struct {
        int column, row;
        const char* text;
        const char* kept;
    } cases[] = {{1, 2, "O.5", "2.500"},
                 {2, 2, "1O.5", "12.0"},
                 {3, 2, "abc", ""},
                 {4, 3, "１，２", ""},
                 {2, 2, "1,5", "12.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.clear();
        type(c.column, c.row, c.text);
        EXPECT_EQ(grid.cellText(c.column, c.row), c.kept);
        QApplication::processEvents();
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(prompter.asked()[0].text.toStdString(),
                  "液状化条件 " + std::to_string(c.row) + "行目「" +
                      grid.cellText(c.column, 0).simplified().toStdString() + "」の「" + c.text +
                      "」は数値ではありません。入力を取り消しました。");
    }
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(grid.lastFilledRow(), 2);
    // After a refusal the cell takes a number as ever; what an input method types in full
    // width is held in its ASCII form.
    type(1, 2, "3");
    EXPECT_EQ(grid.cellText(1, 2), "3");
    type(4, 3, "１２．５");
    EXPECT_EQ(grid.cellText(4, 3), "12.5");
}

TEST_F(EditGridTest, CommitEditStoresTheTextOfAnOpenEditor) {
    grid.show();
    type(1, 2, "");
    grid.setCurrentGridCell(1, 2);
    grid.editItem(grid.item(1, 0));
    EXPECT_TRUE(grid.isEditing());
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("3.5");
    EXPECT_EQ(grid.cellText(1, 2), "");
    grid.commitEdit();
    EXPECT_EQ(grid.cellText(1, 2), "3.5");
    EXPECT_FALSE(grid.isEditing());
    grid.commitEdit();  // nothing open: harmless
}

TEST_F(EditGridTest, EnterStoresTheTypedTextAndMovesDownARow) {
    grid.show();
    grid.setCurrentGridCell(1, 2);
    grid.setFocus();
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
    QApplication::sendEvent(&grid, &digit);
    ASSERT_TRUE(grid.isEditing());
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();  // the editor closes by a queued call
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.cellText(1, 2), "7");
    EXPECT_EQ(grid.currentGridRow(), 3);
    EXPECT_EQ(grid.currentGridColumn(), 1);
}

// The table in an active window beside a button, as a page holds it.
class GridInAWindowTest : public EditGridTest {
protected:
    void SetUp() override {
        EditGridTest::SetUp();
        auto* column = new QVBoxLayout(&window);
        column->addWidget(&grid);
        button = new QPushButton(QStringLiteral("実行"), &window);
        column->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        grid.setRowText(2, "2\t2.500\t12.0");
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { grid.setParent(nullptr); }  // the fixture owns the grid

    void expectTypedAgain(int column, int row) {
        EXPECT_FALSE(grid.isEditing());
        EXPECT_EQ(QApplication::focusWidget(), &grid);
        EXPECT_EQ(grid.currentGridColumn(), column);
        EXPECT_EQ(grid.currentGridRow(), row);
    }

    QWidget window;
    QPushButton* button = nullptr;
    int clicks = 0;
};

const QString kRefusal = QStringLiteral(
    "液状化条件 2行目「Ｎ値」の「1,000」は数値ではありません。入力を取り消しました。");

// A command from the menu, the tool bar or a key takes no focus from the cell being typed in: a
// typo there is named before the command reads anything, and the command stops. The cell keeps
// what it held and is typed again; a number is stored as if Return had been pressed.
TEST_F(GridInAWindowTest, TheCellBeingTypedInIsReadAsIfLeft) {
    testsupport::typeIntoCell(grid, 2, 2, "1,000");
    EXPECT_FALSE(leaveBoxBeingTyped());
    EXPECT_EQ(prompter.texts(), std::vector<QString>{kRefusal});
    EXPECT_EQ(grid.cellText(2, 2), "12.0");
    expectTypedAgain(2, 2);
    QApplication::processEvents();
    EXPECT_EQ(prompter.texts().size(), 1u);  // named once
    testsupport::typeIntoCell(grid, 2, 2, "15");
    EXPECT_TRUE(leaveBoxBeingTyped());
    EXPECT_EQ(grid.cellText(2, 2), "15.0");
    EXPECT_EQ(prompter.texts().size(), 1u);
}

// A window that loses its activation (to a message box, to another program) keeps the cell
// being typed in: nothing is named or taken, and the edit goes on when the window comes back.
TEST_F(GridInAWindowTest, AWindowThatLosesItsActivationKeepsTheCellBeingTypedIn) {
    testsupport::typeIntoCell(grid, 2, 2, "1,000");
    QWidget* editor = QApplication::focusWidget();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    EXPECT_TRUE(grid.isEditing());
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EXPECT_TRUE(prompter.texts().empty());
    EXPECT_EQ(grid.cellText(2, 2), "12.0");
    EXPECT_FALSE(leaveBoxBeingTyped());
    EXPECT_EQ(prompter.texts(), std::vector<QString>{kRefusal});
}

// A click that takes the focus from a cell left with a typo only brings the warning: the
// button it pressed does nothing, and the cell has the focus again. The next click runs it.
TEST_F(GridInAWindowTest, TheClickThatLeavesATypoInACellPressesNothing) {
    testsupport::typeIntoCell(grid, 2, 2, "1,000");
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(prompter.texts(), std::vector<QString>{kRefusal});
    EXPECT_EQ(grid.cellText(2, 2), "12.0");
    expectTypedAgain(2, 2);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EditGridTest, AChoiceColumnOffersItsListAndStoresTheChoice) {
    grid.show();
    type(5, 3, "する");
    grid.setCurrentGridCell(5, 3);
    grid.editItem(grid.item(2, 4));
    auto* combo = grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "する");
    combo->setCurrentIndex(1);
    grid.commitEdit();
    EXPECT_EQ(grid.cellText(5, 3), "しない");
}

TEST_F(EditGridTest, AChangeOfColumnIsSignalledOncePerColumn) {
    std::vector<int> changed;
    QObject::connect(&grid, &EditGrid::columnChanged,
                     [&](int column) { changed.push_back(column); });
    grid.setCurrentGridCell(5, 1);
    grid.setCurrentGridCell(5, 2);
    grid.setCurrentGridCell(3, 2);
    EXPECT_EQ(changed, (std::vector<int>{5, 3}));
    EXPECT_EQ(grid.currentGridColumn(), 3);
    EXPECT_EQ(grid.currentGridRow(), 2);
}

TEST_F(EditGridTest, DeleteEmptiesTheSelectedCellsAsEdits) {
    grid.setRowText(1, "1\ta\tb\tc");
    grid.setRowText(2, "2\td\te\tf");
    std::vector<std::pair<int, int>> edited;
    QObject::connect(&grid, &EditGrid::cellEdited,
                     [&](int column, int row) { edited.emplace_back(column, row); });
    grid.setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 2), true);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&grid, &del);
    EXPECT_EQ(grid.rowText(2), "2\td\t\t\t\t");
    EXPECT_EQ(grid.lastFilledRow(), 2);
    EXPECT_EQ(edited.size(), 2u);
}

// A column copied from a table fills rows, never one cell with its lines joined; TABs fill
// columns; each cell is stored as typed.
TEST_F(EditGridTest, APastedBlockFillsRowsAndColumns) {
    std::vector<std::pair<int, int>> edited;
    QObject::connect(&grid, &EditGrid::cellEdited,
                     [&](int column, int row) { edited.emplace_back(column, row); });
    grid.setCurrentGridCell(2, 3);
    EXPECT_TRUE(grid.pasteBlock("155\n165\r\n175\r\n"));
    EXPECT_EQ(grid.cellText(2, 3), "155.0");
    EXPECT_EQ(grid.cellText(2, 4), "165.0");
    EXPECT_EQ(grid.cellText(2, 5), "175.0");
    EXPECT_EQ(grid.cellText(2, 6), "");
    EXPECT_EQ(edited.size(), 3u);
    grid.setCurrentGridCell(1, 1);
    EXPECT_TRUE(grid.pasteBlock("1.5\t20\t\t7m\r\n2.5\t30\t5\t\tしない"));
    EXPECT_EQ(grid.rowText(1), "\t1.5\t20.0\t\t7\t");
    EXPECT_EQ(grid.rowText(2), "\t2.5\t30.0\t5\t\tしない");
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(EditGridTest, APasteThatDoesNotFitIsRefusedWhole) {
    grid.setCellText(1, 99, "keep");
    const struct {
        int column, row;
        const char* text;
    } cases[] = {{1, 99, "1\n2\n3"},             // past the last row
                 {4, 1, "1\t2\t3"},              // past the last column
                 {4, 99, "1\t未判定\n2\tする"},  // not one of the choices
                 {1, 1, "1\t2\nO.5\t3"}};        // a text in a number column
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.clear();
        grid.setCurrentGridCell(c.column, c.row);
        EXPECT_FALSE(grid.pasteBlock(c.text));
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_TRUE(prompter.asked()[0].text.contains("貼り付けを中止しました"));
        EXPECT_EQ(grid.cellText(1, 99), "keep");
        EXPECT_EQ(grid.lastFilledRow(), 99);
        EXPECT_EQ(grid.rowText(1), "\t\t\t\t\t");
    }
    EXPECT_EQ(
        prompter.asked()[0].text,
        "液状化条件 2行目「深度 (m)」の「O.5」は数値ではありません。貼り付けを中止しました。");
}

// Ctrl+V in an open cell editor: a block leaves the editor and fills the cells; one line stays
// in the editor as any paste into a box.
TEST_F(EditGridTest, PastingABlockIntoAnOpenEditorFillsTheCells) {
    grid.show();
    grid.setCurrentGridCell(4, 2);
    grid.setFocus();
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9");
    QApplication::sendEvent(&grid, &digit);
    ASSERT_TRUE(grid.isEditing());
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QGuiApplication::clipboard()->setText("155\n165\n175\n");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(editor, &paste);
    QApplication::processEvents();
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.cellText(4, 2), "155");
    EXPECT_EQ(grid.cellText(4, 3), "165");
    EXPECT_EQ(grid.cellText(4, 4), "175");

    grid.setCurrentGridCell(3, 2);
    QApplication::sendEvent(&grid, &digit);
    ASSERT_TRUE(grid.isEditing());
    editor = grid.findChild<QLineEdit*>();
    QGuiApplication::clipboard()->setText("1.5\n");
    QApplication::sendEvent(editor, &paste);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(editor->text(), "91.5");
    grid.commitEdit();
    EXPECT_EQ(grid.cellText(3, 2), "91.5");
}

TEST_F(EditGridTest, WidthZeroHidesAColumnAndKeepsItsText) {
    grid.setCellText(4, 1, "x");
    grid.setColumnWidthTwips(4, 0);
    EXPECT_EQ(grid.columnWidthTwips(4), 0);
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_EQ(grid.cellText(4, 1), "x");
    grid.setColumnWidthTwips(4, 1005);
    EXPECT_EQ(grid.columnWidthTwips(4), 1005);
}

// A table whose number and elevation columns are both fixed: the elevation shows but cannot be
// changed.
TEST_F(EditGridTest, CellsOfASecondFixedColumnShowButCannotBeEdited) {
    EditGrid weights;
    weights.setRedraw(false);
    weights.clearCells();
    weights.setRows(4);
    weights.setColumns(4);
    weights.setFixedRows(1);
    weights.setFixedColumns(2);
    weights.setRowText(0, "No.\t層上限標高(m)\t空中重量(kN/m3)\t水中重量(kN/m3)");
    weights.setRowText(1, "1\t2.500\t18.000\t9.000");
    weights.setRowText(2, "2\t-3.000\t17.000\t8.000");
    weights.setRedraw(true);
    weights.show();
    EXPECT_EQ(weights.columns(), 4);
    EXPECT_EQ(weights.fixedColumns(), 2);
    EXPECT_EQ(weights.rowText(0), "No.\t層上限標高(m)\t空中重量(kN/m3)\t水中重量(kN/m3)");
    EXPECT_EQ(weights.rowText(1), "1\t2.500\t18.000\t9.000");
    EXPECT_EQ(weights.lastFilledRow(), 2);

    weights.setCurrentGridCell(1, 1);
    weights.editItem(weights.item(0, 0));
    EXPECT_FALSE(weights.isEditing());
    weights.setCurrentGridCell(2, 1);
    weights.editItem(weights.item(0, 1));
    EXPECT_TRUE(weights.isEditing());
    weights.commitEdit();

    // Delete over both columns empties the editable cell only.
    weights.setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 1), true);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&weights, &del);
    EXPECT_EQ(weights.rowText(2), "2\t-3.000\t\t8.000");
}

class ReadOnlyGridTest : public testsupport::WidgetTest {
protected:
    void SetUp() override {
        grid.setRows(1);
        grid.setColumns(5);
        grid.setFixedRows(1);
        grid.setFixedColumns(1);
        grid.setRowText(0, "No.\tA\tB\tC\tD");
        grid.addRow("1\ta1\tb1\tc1\td1");
        grid.addRow("2\ta2\tb2\tc2\td2");
        grid.addRow("3\ta3\tb3\tc3\td3");
        grid.setColumnWidthTwips(3, 0);  // hidden columns still travel with a copy
    }
    void select(int leftColumn, int topRow, int rightColumn, int bottomRow) {
        grid.clearSelection();
        grid.setRangeSelected(
            QTableWidgetSelectionRange(topRow - 1, leftColumn - 1, bottomRow - 1, rightColumn - 1),
            true);
    }
    ReadOnlyGrid grid;
};

TEST_F(ReadOnlyGridTest, ClipTextJoinsCellsByTabAndRowsByCr) {
    EXPECT_EQ(grid.rows(), 4);
    select(2, 1, 4, 2);
    EXPECT_EQ(grid.clipText(), "b1\tc1\td1\rb2\tc2\td2");
    // Whole rows carry their number.
    select(1, 2, 4, 3);
    EXPECT_EQ(grid.clipText(), "2\ta2\tb2\tc2\td2\r3\ta3\tb3\tc3\td3");
    // Nothing selected: the current cell.
    grid.clearSelection();
    grid.setCurrentGridCell(2, 3);
    grid.clearSelection();
    EXPECT_EQ(grid.clipText(), "b3");
}

TEST_F(ReadOnlyGridTest, RowsCanBeInsertedAndRemoved) {
    grid.addRow("x\ty", 2);
    EXPECT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.cellText(0, 2), "x");
    EXPECT_EQ(grid.cellText(1, 2), "y");
    EXPECT_EQ(grid.cellText(1, 3), "a2");
    grid.removeGridRow(1);
    EXPECT_EQ(grid.cellText(0, 1), "x");
    EXPECT_EQ(grid.rows(), 4);
    grid.setCellBackground(2, 1, QColor(255, 0, 0));
    EXPECT_EQ(grid.cellBackground(2, 1), QColor(255, 0, 0));
    EXPECT_FALSE(grid.cellBackground(1, 1).isValid());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A caption spaced into two lines breaks at its blanks in any type: one whose blank is narrower
// than half an em must not pull the first letters of the second word up ("細粒分　含").
TEST(HeaderCaptionLines, ACaptionTooWideBreaksAtItsRunOfBlanks) {
    testsupport::ensureApplication();
    const QFont type = japaneseUiFont(9.0);
    const double section = twipsToPixels(1000) - 4;
    EXPECT_EQ(headerCaptionLines(QStringLiteral("細粒分    含有率(%)"), type, section),
              QStringList({QStringLiteral("細粒分"), QStringLiteral("含有率(%)")}));
    EXPECT_EQ(headerCaptionLines(QStringLiteral("    深度    (m)"), type, section),
              QStringList({QStringLiteral("深度"), QStringLiteral("(m)")}));
    // A caption that fits stays on its line; its own line breaks hold.
    EXPECT_EQ(headerCaptionLines(QStringLiteral("液状化判定"), type, section),
              QStringList({QStringLiteral("液状化判定")}));
    EXPECT_EQ(
        headerCaptionLines(QStringLiteral("等価N値\n細粒分\n補正"), type, section),
        QStringList({QStringLiteral("等価N値"), QStringLiteral("細粒分"), QStringLiteral("補正")}));
}

// Japanese text may break between any two characters; a caption breaks between its parts
// instead, so that neither a word nor a unit is split over two lines.
TEST(HeaderCaptionLines, ACaptionBreaksBetweenItsWordsAndKeepsItsUnitWhole) {
    testsupport::ensureApplication();
    const QFont type = japaneseUiFont(9.0);
    const double section = twipsToPixels(1150) - 4;
    struct Case {
        const char* caption;
        QStringList lines;
    };
    for (const Case& c : {Case{"空中重量 湿潤・飽和(kN/m3)", {"空中重量", "湿潤・飽和", "(kN/m3)"}},
                          Case{"水中重量(kN/m3)", {"水中重量", "(kN/m3)"}},
                          Case{"せん断波速度(m/sec)", {"せん断波速度", "(m/sec)"}}})
        EXPECT_EQ(headerCaptionLines(QString::fromUtf8(c.caption), type, section), c.lines)
            << c.caption;
    // A part wider than the section on its own still breaks, rather than running out.
    const QStringList narrow = headerCaptionLines(QStringLiteral("せん断波速度"), type, 30);
    EXPECT_GT(narrow.size(), 1);
    EXPECT_EQ(narrow.join(QString()), QStringLiteral("せん断波速度"));
}

}  // namespace
}  // namespace platform
