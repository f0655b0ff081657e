/*
 * Makes an empty styled frame owned by its parent; the tooltip colour is looked up once, at
 * creation, and written into the style sheet as a fixed value.
 */
#include "main/liquefaction/ui/note_box.h"

#include <QFrame>

#include "main/platform/picture_canvas.h"

namespace liquefaction {

QFrame* noteBox(const char* name, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    const QColor tip = platform::colorFromCode(0x80000018);
    box->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid #b0a060; "
                                      "border-radius: 6px; }")
                           .arg(tip.name()));
    return box;
}

}  // namespace liquefaction
