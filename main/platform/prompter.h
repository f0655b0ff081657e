#pragma once
// Every message and question that a command shows goes through a Prompter, so that tests can
// script the answers and check the exact texts that a user would see.
#include <QString>

class QObject;
class QWidget;

namespace platform {

// The program's name: the title of its own messages and the start of the main window's caption.
inline const QString kProductTitle = QStringLiteral("Sorvenda");

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Prompt {
    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;

    bool operator==(const Prompt&) const = default;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows the prompt and returns the button that closed it. Closing a box by its close box or
    // Escape answers Cancel where there is one, else No (yes/no), else Ok.
    virtual Answer ask(const Prompt& prompt) = 0;

    void info(const QString& title, const QString& text);
    void warning(const QString& title, const QString& text);
    void critical(const QString& title, const QString& text);
    // A yes/no or yes/no/cancel question; the icon is part of the question because some of the
    // program's questions carry the information icon rather than the question mark.
    Answer question(const QString& title, const QString& text, Buttons buttons,
                    Answer defaultButton, Icon icon = Icon::Question);
};

// Shows QMessageBox windows, modal to `parent` (or application modal without one).
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    Answer ask(const Prompt& prompt) override;

private:
    QWidget* m_parent;
};

// The prompter that `owner` (a window, page or dialog) speaks through: it serves every widget
// inside it and every window it owns; set on the application, it serves the widgets of windows
// that have none. A control that refuses what was typed into it (a number box, a table's cell)
// shows its message itself through prompterOf, so that no page or dialog has a refusal to pass
// on, nor one to forget.
void setPrompterOf(QObject* owner, Prompter* prompter);
// The prompter of the nearest of `widget` and its owners that has one, else the application's;
// without any, message boxes over `widget`'s window.
Prompter& prompterOf(QWidget* widget);

}  // namespace platform
