// Table cells hold numbers only, through the whole program: a letter typed for a digit is
// refused where it is typed, naming the cell, and never reaches the project file, whose lines
// keep the layout of their numbers; a number typed with its unit is the number. A project file
// that an older build wrote with a text in a number's place still opens: the cell takes the
// number the text begins with, and a message names it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <filesystem>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/listline.h"
#include "main/app/tests/app_fixture.h"
#include "main/input/flip_ground_dialogs.h"
#include "main/liquefaction/ui/flip_spt_dialog.h"
#include "main/platform/edit_grid.h"
#include "main/project/project_file.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

// Into build/tests/screenshots, to be looked at.
void saveScreenshot(const QImage& image, const char* name) {
    const fs::path shots = fs::path(SORVENDA_PROGRAM_DIR).parent_path() / "screenshots";
    fs::create_directories(shots);
    image.save(QString::fromStdString((shots / name).string()));
}

class GroundTextTest : public AppFixture {
protected:
    // The layers of the fill example of the natural-period tables: tops 0, -5, -12 and -20 m
    // (the last the base), Vs 150, 200, 300 and 400 m/s.
    void enterModel() {
        auto& set = window->data().working;
        const double tops[] = {0, -5, -12, -20};
        const double vs[] = {150, 200, 300, 400};
        for (size_t i = 0; i < 4; ++i) set.layers[i] = {tops[i], 18, 8, vs[i], 0, 0, 0, 0, 0, 1};
        set.counts.layerCount = 4;
        window->showPages();
    }

    platform::EditGrid* grid(int page, const char* name) {
        return window->page(page)->findChild<platform::EditGrid*>(name);
    }

    // Types into a cell as a user does: keys on the grid, Enter to end the edit.
    void typeInto(platform::EditGrid* grid, int column, int row, const QString& text) {
        grid->setFocus();
        grid->setCurrentGridCell(column, row);
        QKeyEvent first(QEvent::KeyPress, 0, Qt::NoModifier, text.left(1));
        QApplication::sendEvent(grid, &first);
        ASSERT_TRUE(grid->isEditing());
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        for (const QChar c : text.mid(1)) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &key);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        // The editor closes by a queued call, and a refusal is said after it.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    bool asked(const QString& text) const {
        const std::vector<QString> texts = prompter.texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(GroundTextTest, ALetterForADigitIsRefusedWhereTypedAndTheFileHoldsNumbers) {
    openWindow();
    enterModel();
    window->show();
    window->selectPage(1);
    auto* layers = grid(1, "Aflg_Ds");
    typeInto(layers, 1, 2, "O.5");
    const QString refusal = QStringLiteral(
        "地盤条件 2行目「層上限標高(m)」の「O.5」は数値ではありません。入力を取り消しました。");
    EXPECT_TRUE(asked(refusal));
    EXPECT_EQ(layers->cellText(1, 2), "-5.000");
    EXPECT_EQ(layers->currentGridRow(), 2);  // to be typed again
    saveScreenshot(window->grab().toImage(), "ground_cell_text_refused.png");

    // A depth typed with its unit is that depth; the N value of 8 shows as 8.0.
    window->selectPage(2);
    auto* points = grid(2, "Aflg_ND");
    typeInto(points, 1, 1, "12.5m");
    typeInto(points, 2, 1, "8");
    EXPECT_EQ(points->rowText(1), "\t12.5\t8.0\t\t\t");

    const QString file = QString::fromStdString((dir() / "quay.zqt").string());
    dialogs.queue(file);
    ASSERT_TRUE(window->saveAs());
    const std::vector<std::string> lines = common::splitLines(readBytes(file.toStdString()));
    // The layout: 25 lines of the header and options, 17 of the conditions, the counts (9, the
    // layer count first, then the SPT count), then each layer's ten lines (TopElevation,
    // UnitWeight, SubmergedUnitWeight, Vs, MaterialNo, DampingNo, RayleighAlpha, RayleighBeta,
    // K0, SublayerThickness), no period rows, seven site lines and each SPT point's five lines
    // (Depth, N, Fc, IP, Excluded): every one a number.
    ASSERT_GT(lines.size(), 103u);
    EXPECT_EQ(lines[42], "4");
    EXPECT_EQ(lines[43], "1");
    const std::vector<std::string> ground(lines.begin() + 51, lines.begin() + 103);
    std::vector<std::string> want;
    const char* tops[] = {"0", "-5", "-12", "-20"};
    const char* vs[] = {"150", "200", "300", "400"};
    for (int i = 0; i < 4; ++i)
        for (const char* item : {tops[i], "18", "8", vs[i], "0", "0", "0", "0", "0", "1"})
            want.push_back(item);
    for (int i = 0; i < 7; ++i) want.push_back("0");
    for (const char* item : {"12.5", "8", "0", "0", "0"}) want.push_back(item);
    EXPECT_EQ(ground, want);

    // The same file as an older build wrote it, with the typed text in the number's place.
    std::string old;
    for (size_t i = 0; i < lines.size(); ++i) old += (i == 61 ? "\"O.5\"" : lines[i]) + "\r\n";
    const fs::path oldFile = dir() / "old.zqt";
    writeBytes(oldFile, old);
    prompter.clear();
    dialogs.queue(QString::fromStdString(oldFile.string()));
    window->openProject();
    EXPECT_TRUE(asked(QString::fromStdString(project::kTextCellsReadMessage) +
                      "\n地盤条件 2行目「層上限標高(m)」の「O.5」→ 0"));
    EXPECT_EQ(window->data().working.layers[1].topElevation, 0.0);
    EXPECT_EQ(window->data().working.layers[2].topElevation, -12.0);
    window->selectPage(1);
    EXPECT_EQ(grid(1, "Aflg_Ds")->cellText(1, 2), "0.000");
    window->hide();

    QMessageBox box(QMessageBox::Warning, platform::kProductTitle, refusal);
    box.show();
    QApplication::processEvents();
    saveScreenshot(box.grab().toImage(), "ground_cell_text_refusal.png");
}

// Every number table of the program, on the pages and in the FLIP set's dialogs, takes a number
// typed with its unit, or in full width, as that number, and refuses a text without a leading
// number, with letters typed for digits or with a mark that would cut the number short, keeping
// what the cell held and naming the table.
TEST_F(GroundTextTest, EveryNumberTableTakesANumberWithItsUnit) {
    openWindow();
    enterModel();
    // The FLIP set's dialogs show its layers.
    auto& flip = window->data().flip;
    flip.counts.layerCount = 3;
    for (size_t i = 0; i < 3; ++i) flip.layers[i] = {-5.0 * i, 18, 9, 150 + 50.0 * i};
    platform::PageServices services;
    services.data = &window->data();
    services.prompter = &prompter;
    services.dialogs = &dialogs;
    services.programDir = dir();
    input::FlipUnitWeightDialog weights(services);
    input::FlipVsDialog vs(services);
    liquefaction::FlipSptDialog spt(services);
    QList<platform::EditGrid*> grids = window->findChildren<platform::EditGrid*>();
    for (QDialog* dialog : std::initializer_list<QDialog*>{&weights, &vs, &spt})
        for (auto* g : dialog->findChildren<platform::EditGrid*>()) grids.push_back(g);
    // The layers, the user curves, the SPT points, the natural-period tables and the dialogs'.
    ASSERT_GE(grids.size(), 7u);
    const struct {
        const char* text;
        double number;
    } taken[] = {{"18kN/m3", 18},    {"20 kN/m2", 20}, {"12.5m", 12.5}, {"1.5 m", 1.5},
                 {"１２．５", 12.5}, {"１２ｍ", 12},   {"12．5", 12.5}};
    const char* refused[] = {"abc",    "m12",   "1O.5", "1O",   "2OO",  "1l.5", "2.O",   "12。5",
                             "1，000", "1,000", "3/4",  "12-5", "1L.5", "1Ｏ",  "1，500"};
    int columns = 0;
    for (platform::EditGrid* g : grids) {
        const int row = g->firstDataRow();
        for (int column = 0; column < g->columns(); ++column) {
            if (!g->isNumberColumn(column)) continue;
            SCOPED_TRACE(g->objectName().toStdString() + " column " + std::to_string(column));
            ++columns;
            const QModelIndex cell =
                g->model()->index(row - g->fixedRows(), g->toViewColumn(column));
            for (const auto& t : taken) {
                prompter.clear();
                g->model()->setData(cell, QString::fromUtf8(t.text), Qt::EditRole);
                QApplication::processEvents();
                EXPECT_TRUE(prompter.asked().empty()) << t.text;
                EXPECT_DOUBLE_EQ(common::leadingNumber(g->cellText(column, row).toStdString()),
                                 t.number)
                    << t.text;
            }
            const QString kept = g->cellText(column, row);
            for (const char* text : refused) {
                prompter.clear();
                g->model()->setData(cell, QString::fromUtf8(text), Qt::EditRole);
                QApplication::processEvents();
                EXPECT_EQ(g->cellText(column, row), kept) << text;
                ASSERT_EQ(prompter.asked().size(), 1u) << text;
                // Every refusal names its table before the row.
                EXPECT_FALSE(prompter.asked()[0].text.startsWith(QString::number(row) + "行目"))
                    << prompter.asked()[0].text.toStdString();
            }
        }
    }
    EXPECT_GE(columns, 20);
}

}  // namespace
}  // namespace app::testing
