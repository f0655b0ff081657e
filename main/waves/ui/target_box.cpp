#include "main/waves/ui/target_box.h"

#include <QFocusEvent>
#include <QTimer>

#include "main/widgets/number_box.h"

namespace waves {

TargetBox::TargetBox(std::function<QString(double)> format, QWidget* parent)
    : QLineEdit(parent), m_format(std::move(format)), m_held(new widgets::HeldText(this)) {}

double TargetBox::number() const { return m_held->boxNumber(); }

void TargetBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TargetBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (the box's own context menu) takes the focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason) return;
    leave();
}

void TargetBox::leave() {
    const QString typo = m_held->restoreTypo();
    setText(m_format(number()));
    if (!typo.isEmpty()) emit notANumber(widgets::notANumberWarning(m_caption, typo));
}

}  // namespace waves
