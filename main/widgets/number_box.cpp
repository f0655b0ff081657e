#include "main/widgets/number_box.h"

#include <QFocusEvent>
#include <QTimer>

#include "common/listline.h"
#include "common/numfmt.h"

namespace widgets {

double leadingNumber(const QString& text) { return common::leadingNumber(text.toStdString()); }

int leadingCount(const QString& text) {
    const long long n = common::roundHalfEven(leadingNumber(text));
    // The fields are 16-bit; a count beyond that range is held at its edge, not wrapped.
    if (n > 32767) return 32767;
    if (n < -32768) return -32768;
    return static_cast<int>(n);
}

QString formatNumber(double value, const char* pattern) {
    return QString::fromStdString(common::formatPattern(value, pattern));
}

NumberBox::NumberBox(const QString& objectName, const char* pattern, QWidget* parent)
    : QLineEdit(parent), m_pattern(pattern) {
    setObjectName(objectName);
    setAlignment(pattern ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void NumberBox::setNumber(double value) {
    setText(m_pattern ? formatNumber(value, m_pattern)
                      : QString::fromStdString(common::formatGeneral(value)));
}

void NumberBox::reformat() {
    if (!m_pattern) return;
    if (m_clamp) {
        // The upper clamp rewrites the text first; the lower one then reads the new text.
        if (number() > m_clamp->second) setText(formatNumber(m_clamp->second, "0"));
        if (number() < m_clamp->first) setText(formatNumber(m_clamp->first, "0"));
    }
    setText(formatNumber(number(), m_pattern));
}

void NumberBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A mouse click places the caret after the focus event; select once it has.
    QTimer::singleShot(0, this, [this] { selectAll(); });
    emit focused();
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) reformat();
}

}  // namespace widgets
