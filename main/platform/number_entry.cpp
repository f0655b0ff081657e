#include "main/platform/number_entry.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include "common/typed_number.h"
#include "main/platform/edit_grid.h"
#include "main/platform/prompter.h"

namespace platform {

namespace {

std::optional<double> typedValue(const QString& text) {
    const std::optional<common::TypedNumber> typed = common::typedNumber(text.toStdString());
    if (!typed) return std::nullopt;
    return typed->value;
}

// Takes the mouse press that is on its way when it is made, and goes with the next turn of the
// event loop whether it took one or not.
class PressTaker : public QObject {
public:
    PressTaker() {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        qApp->removeEventFilter(this);
        return true;
    }
};

}  // namespace

QString notANumberWarning(const QString& field, const QString& text) {
    return QStringLiteral("「%1」の「%2」は数値ではありません。入力を取り消しました。")
        .arg(field, text.trimmed());
}

NumberEntry::NumberEntry(QLineEdit* box, bool leaveOnFocusOut)
    : QObject(box),
      m_box(box),
      m_leaveOnFocusOut(leaveOnFocusOut),
      m_caption([box] { return box->objectName(); }) {
    if (typedValue(box->text())) m_text = box->text();
    // The text the program sets resets the modified flag before textChanged: what the user
    // types keeps it set, so only the program's texts (and the box's own rewrites) are held.
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_box->isModified()) {
            if (typedValue(text)) m_text = text;
            return;
        }
        // Typed: the window the box is in by now is watched for its close.
        QWidget* window = m_box->window();
        if (window == m_window || window == m_box) return;
        if (m_window) m_window->removeEventFilter(this);
        m_window = window;
        window->installEventFilter(this);
    });
    box->installEventFilter(this);
}

NumberEntry* NumberEntry::of(const QWidget* box) {
    return box ? box->findChild<NumberEntry*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void NumberEntry::setCaption(const QString& caption) {
    m_caption = [caption] { return caption; };
}

std::optional<double> NumberEntry::typed() const { return typedValue(m_box->text()); }

double NumberEntry::number() const { return typed().value_or(typedValue(m_text).value_or(0)); }

void NumberEntry::goBack() {
    m_box->setText(m_text);
    if (m_rewrite) m_rewrite();
}

bool NumberEntry::leave() {
    const QString text = m_box->text();
    if (typedValue(text)) {
        m_text = text;
        if (m_rewrite) m_rewrite();
        return true;
    }
    goBack();
    // Named once the box shows what it went back to.
    prompterOf(m_box).warning(kProductTitle, notANumberWarning(m_caption(), text));
    // The box is typed again: the focus left on a control clicked meanwhile would take the keys,
    // and a window that the closed message box did not give back its activation none.
    m_box->activateWindow();
    m_box->setFocus(Qt::OtherFocusReason);
    return false;
}

void NumberEntry::focusLeft(Qt::FocusReason reason) {
    // A popup (the box's own context menu) takes the focus only for a moment, and a window that
    // loses its activation (to a message box, to another program, or as it closes) keeps its
    // focus in the box: neither leaves it.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
    // Known before the warning: the button is let go while the warning is up.
    const bool byPress = reason == Qt::MouseFocusReason;
    if (!leave() && byPress) takePressOnItsWay();
}

bool NumberEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        // The window closes (the program hides it; a window made an icon is hidden by the
        // window system): what is being typed goes unread and unsaid, as in a table's cell.
        if (event->type() == QEvent::Hide && !event->spontaneous() && !typed()) goBack();
        return false;
    }
    if (watched != m_box) return false;
    if (event->type() == QEvent::FocusOut && m_leaveOnFocusOut)
        focusLeft(static_cast<QFocusEvent*>(event)->reason());
    if (event->type() == QEvent::KeyPress && !typed()) {
        // Return ends the typing: a typo is named there, and the key presses no default button
        // with the value the box went back to.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            leave();
            return true;
        }
    }
    return false;
}

bool leaveBoxBeingTyped(const QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (window && (!focus || focus->window() != window)) return true;
    if (NumberEntry* entry = NumberEntry::of(focus)) return entry->leave();
    if (EditGrid* grid = EditGrid::ofEditor(focus)) return grid->leaveEdit();
    return true;
}

void takePressOnItsWay() { new PressTaker; }

}  // namespace platform
