#include "main/waves/ui/target_box.h"

#include <QFocusEvent>
#include <QTimer>

#include "common/listline.h"
#include "main/widgets/number_box.h"

namespace waves {

TargetBox::TargetBox(std::function<QString(double)> format, QWidget* parent)
    : QLineEdit(parent), m_format(std::move(format)) {}

double TargetBox::number() const { return common::leadingNumber(text().toStdString()); }

void TargetBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TargetBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (the box's own context menu) takes the focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason) return;
    if (!widgets::isNumberText(text()))
        emit notANumber(widgets::notANumberWarning(m_caption, text()));
    setText(m_format(number()));
}

}  // namespace waves
