#pragma once
// The rounded note boxes of the liquefaction dialogs: a rectangle with rounded corners in the
// system's tooltip colour, behind the red note labels placed over it.
class QFrame;
class QWidget;

namespace liquefaction {

// A note box named `name` (the original shape's name) on `parent`; the caller places it and
// creates the labels that lie on it after it, so that they are drawn over it.
QFrame* noteBox(const char* name, QWidget* parent);

}  // namespace liquefaction
