/*
 * Turns a question into a message box and its button back into an answer, and finds which prompter
 * a widget should speak through. The short forms pack their arguments into a Prompt and pass it to
 * the virtual ask, so a subclass replaces one method to catch them. The Qt version maps the
 * program's enums to Qt's, runs the box and maps the clicked button back. The lookup relies on a
 * pointer that setPrompterOf has left as a property on a widget or on the application.
 */
#include "main/platform/prompter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

namespace platform {

void Prompter::info(const QString& title, const QString& text) {
    ask({title, text, Icon::Information, Buttons::Ok, Answer::Ok});
}

void Prompter::warning(const QString& title, const QString& text) {
    ask({title, text, Icon::Warning, Buttons::Ok, Answer::Ok});
}

void Prompter::critical(const QString& title, const QString& text) {
    ask({title, text, Icon::Critical, Buttons::Ok, Answer::Ok});
}

Answer Prompter::question(const QString& title, const QString& text, Buttons buttons,
                          Answer defaultButton, Icon icon) {
    return ask({title, text, icon, buttons, defaultButton});
}

namespace {

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler that
    // checks switches can point out an enumerator added later.
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toQt(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The answer when the box is closed without a button: the way out that changes nothing.
Answer escapeAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
            return Answer::Cancel;
    }
    return Answer::Ok;
}

}  // namespace

Answer QtPrompter::ask(const Prompt& prompt) {
    // Messages are plain text (a file name may hold '<'); CR LF from the callers is one break.
    QString text = prompt.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A box without a title of its own shows the program's name (the toolkit would show the
    // executable's).
    const QString title = prompt.title.isEmpty() ? kProductTitle : prompt.title;
    QMessageBox box(toQt(prompt.icon), title, text, toQt(prompt.buttons), m_parent);
    box.setTextFormat(Qt::PlainText);
    // Button texts in Japanese, matching the rest of the program.
    if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("はい(&Y)"));
    if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("いいえ(&N)"));
    if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("キャンセル"));
    if (auto* b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("OK"));
    // When the default is not among the box's buttons, such as Yes in an Ok box, button() gives
    // null, the cast keeps it null and Qt picks the default itself.
    if (auto* b = qobject_cast<QPushButton*>(box.button(toQt(prompt.defaultButton))))
        box.setDefaultButton(b);
    const Answer escape = escapeAnswer(prompt.buttons);
    if (auto* b = box.button(toQt(escape))) box.setEscapeButton(b);
    box.exec();
    // A box that ended without one of these four buttons counts as escaped: YesNo then answers No,
    // YesNoCancel answers Cancel.
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return escape;
    }
}

namespace {

constexpr const char* kPrompterProperty = "platform.prompter";

// Null for a null owner, and also where the property was not set, since an invalid QVariant
// converts to a null pointer.
Prompter* prompterSetOn(const QObject* owner) {
    return owner ? static_cast<Prompter*>(owner->property(kPrompterProperty).value<void*>())
                 : nullptr;
}

}  // namespace

void setPrompterOf(QObject* owner, Prompter* prompter) {
    // The pointer goes in as void* made from Prompter*, and prompterSetOn must cast back to
    // exactly that type. The owner does not take ownership, so the prompter has to outlive its use
    // here. Setting null lets the lookup go on to the next owner.
    owner->setProperty(kPrompterProperty, QVariant::fromValue(static_cast<void*>(prompter)));
}

Prompter& prompterOf(QWidget* widget) {
    // parentWidget() also leads from a dialog to the window that owns it, so the walk does not
    // stop at the dialog's edge.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (Prompter* p = prompterSetOn(w)) return *p;
    if (Prompter* p = prompterSetOn(QCoreApplication::instance())) return *p;
    // One fallback shared by all callers and retargeted on each call that gets this far, so use
    // the reference at once rather than keep it.
    static QtPrompter own;
    own.setParent(widget ? widget->window() : nullptr);
    return own;
}

}  // namespace platform
