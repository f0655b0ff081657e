/*
 * Leaves reading and checking the text to a NumberEntry on the same box, and adds the selection on
 * entry and the rewrite in the box's own format.
 */
#include "main/waves/ui/target_box.h"

#include <QFocusEvent>
#include <QTimer>

#include "main/platform/number_entry.h"

namespace waves {

TargetBox::TargetBox(std::function<QString(double)> format, QWidget* parent)
    : QLineEdit(parent), m_format(std::move(format)), m_entry(new platform::NumberEntry(this)) {
    m_entry->setRewrite([this] { setText(m_format(number())); });
}

double TargetBox::number() const { return m_entry->number(); }

void TargetBox::setCaption(const QString& caption) { m_entry->setCaption(caption); }

void TargetBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Deferred to the event loop, since the mouse press that brought the focus would otherwise
    // clear the selection.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TargetBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_entry->focusLeft(event->reason());
}

bool TargetBox::leave() { return m_entry->leave(); }

}  // namespace waves
