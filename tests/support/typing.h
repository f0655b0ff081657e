#pragma once
// Typing as a user types, for the widget tests: into a table's cell or a box, without Return,
// so that the cell's editor or the box keeps the focus and what was typed is not yet taken.
#include <QString>
#include <Qt>

class QLineEdit;
class QWidget;

namespace platform {
class EditGrid;
}

namespace testsupport {

// Opens the editor of the grid's cell (`column`, `row` as the grid counts them, fixed cells
// included) and types `text` over what it held. The grid's window is shown and active.
void typeIntoCell(platform::EditGrid& grid, int column, int row, const QString& text);
// Gives the box the focus and types `text` over what it held.
void typeIntoBox(QLineEdit& box, const QString& text);
// A key (Return, Escape ...) pressed and let go in the widget that has the focus, `widget`.
void pressKey(QWidget& widget, Qt::Key key);

}  // namespace testsupport
