#pragma once
// Text boxes of a fixed size that must show a long value whole.
class QLineEdit;

namespace platform {

// From now on the box sets its text in its own type, or in one just small enough for the whole
// text to show, whenever the text changes: a box that scrolls shows only the last digits of a
// long number ("000000" of 1000000000), which read as another value.
void fitTextToBox(QLineEdit* box);

// The width in pixels that the box gives its text.
int textRoom(const QLineEdit* box);

}  // namespace platform
