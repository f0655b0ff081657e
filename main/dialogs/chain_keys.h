#pragma once
// The FLIP result views have neither a default nor a cancel button: only their buttons and the
// close box leave them. Enter typed into a range box or the list, and Escape, would otherwise
// leave the view through the dialog's own keys, and so end the chain or move it on unasked.
#include <QKeyEvent>

namespace dialogs {

// Drops Enter and Escape that reach the view itself; true when the key was one of them. A
// focused button still takes Enter as its click.
inline bool dropChainViewKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->ignore();
            return true;
        default:
            return false;
    }
}

}  // namespace dialogs
