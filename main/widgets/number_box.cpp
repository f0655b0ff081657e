#include "main/widgets/number_box.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "common/typed_number.h"
#include "main/platform/prompter.h"

namespace widgets {

int wholeCount(double value) {
    const long long n = common::roundHalfEven(value);
    // The fields are 16-bit; a count beyond that range is held at its edge, not wrapped.
    if (n > 32767) return 32767;
    if (n < -32768) return -32768;
    return static_cast<int>(n);
}

QString formatNumber(double value, const char* pattern) {
    return QString::fromStdString(common::formatPattern(value, pattern));
}

QString unheldCharactersWarning(const QString& field, const QString& characters) {
    return QStringLiteral(
               "「%1」の「%2」は条件ﾌｧｲﾙに保存できない文字のため、入力を取り消しました。")
        .arg(field, characters);
}

NumberBox::NumberBox(const QString& objectName, const char* pattern, QWidget* parent)
    : QLineEdit(parent), m_pattern(pattern) {
    setObjectName(objectName);
    setAlignment(pattern ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (!pattern) {
        connect(this, &QLineEdit::textEdited, this, &NumberBox::keepFileCharacters);
        return;
    }
    m_entry = new platform::NumberEntry(this);
    m_entry->setCaption([this] { return caption(); });
    m_entry->setRewrite([this] { rewrite(); });
}

double NumberBox::number() const {
    if (m_entry) return m_entry->number();
    // A free-text box (the number of decimals): a text that is no number counts 0.
    return common::typedNumber(text().toStdString()).value_or(common::TypedNumber{}).value;
}

void NumberBox::keepFileCharacters(const QString& text) {
    const std::vector<std::string> unheld = common::cp932Unheld(text.toStdString());
    if (unheld.empty()) return;
    QString characters;
    for (const std::string& c : unheld) characters += QString::fromStdString(c);
    // The caret stays after what was typed, less the characters dropped before it.
    const QString before =
        QString::fromStdString(common::cp932Held(text.left(cursorPosition()).toStdString()));
    setText(QString::fromStdString(common::cp932Held(text.toStdString())));
    setCursorPosition(static_cast<int>(before.size()));
    // Said once the key or the paste has been handled: a message box opened inside it would
    // take the focus from the box in the middle of its edit.
    QMetaObject::invokeMethod(
        this,
        [this, warning = unheldCharactersWarning(caption(), characters)] {
            platform::prompterOf(this).warning(platform::kProductTitle, warning);
        },
        Qt::QueuedConnection);
}

void NumberBox::setNumber(double value) {
    setText(m_pattern ? formatNumber(value, m_pattern)
                      : QString::fromStdString(common::formatGeneral(value)));
}

QString NumberBox::caption() const {
    if (!m_caption.isEmpty()) return m_caption;
    // The box, or the cell that holds it with its symbol, sits in a row of its frame's grid
    // with its caption to the left.
    const QWidget* w = this;
    for (int up = 0; up < 3 && w->parentWidget(); ++up, w = w->parentWidget()) {
        auto* grid = qobject_cast<QGridLayout*>(w->parentWidget()->layout());
        const int index = grid ? grid->indexOf(w) : -1;
        if (index < 0) continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c) {
            QLayoutItem* item = grid->itemAtPosition(row, c);
            auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            if (label && !label->text().trimmed().isEmpty()) return label->text().simplified();
        }
    }
    for (const QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* frame = qobject_cast<const QGroupBox*>(p); frame && !frame->title().isEmpty())
            return frame->title();
    return objectName();
}

bool NumberBox::reformat() { return !m_entry || m_entry->leave(); }

void NumberBox::rewrite() {
    if (m_clamp) {
        // The upper clamp rewrites the text first; the lower one then reads the new text.
        if (number() > m_clamp->second) setText(formatNumber(m_clamp->second, "0"));
        if (number() < m_clamp->first) setText(formatNumber(m_clamp->first, "0"));
    }
    setText(formatNumber(number(), m_pattern));
}

void NumberBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A mouse click places the caret after the focus event; select once it has. The focus that
    // comes back with the window (after a message box) finds the text as it was left, so that
    // typing goes on instead of replacing it.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        QTimer::singleShot(0, this, [this] { selectAll(); });
    emit focused();
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (m_entry) m_entry->focusLeft(event->reason());
}

}  // namespace widgets
