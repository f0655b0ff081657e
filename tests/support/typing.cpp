/*
 * Simulates typing by sending key events synchronously to widgets and inserting the remaining text
 * straight into the line edit.
 */
#include "tests/support/typing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "main/platform/edit_grid.h"

namespace testsupport {

void typeIntoCell(platform::EditGrid& grid, int column, int row, const QString& text) {
    grid.setFocus();
    grid.setCurrentGridCell(column, row);
    // The first key opens the cell's editor over what the cell held, as in a spreadsheet.
    QKeyEvent first(QEvent::KeyPress, 0, Qt::NoModifier, text.left(1));
    QApplication::sendEvent(&grid, &first);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A failure returns from this helper only; the calling test carries on.
    ASSERT_TRUE(grid.isEditing() && editor) << "no editor typed in cell " << column << ", " << row
                                            << " of " << grid.objectName().toStdString();
    // For "125" the key event carried "1", so "25" goes in here.
    editor->insert(text.mid(1));
}

void typeIntoBox(QLineEdit& box, const QString& text) {
    box.setFocus();
    // insert() replaces the selection; without this the old text would stay around the new.
    box.selectAll();
    box.insert(text);
}

void pressKey(QWidget& widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent returns once the press is handled, so a stack event suffices.
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

}  // namespace testsupport
