#pragma once
// Every message and question that a command shows goes through a Prompter, so that tests can
// script the answers and check the exact texts that a user would see.
#include <QString>
#include <deque>
#include <vector>

class QWidget;

namespace platform {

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

// Test double: records every prompt and answers the questions from a queue; a message with only
// an OK button takes no answer from it. With the queue empty a question gets its default
// button, so a test that forgot an answer still sees what was asked.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter() = default;
    explicit ScriptedPrompter(std::initializer_list<Answer> answers) : m_answers(answers) {}

    void queue(Answer answer) { m_answers.push_back(answer); }
    Answer ask(const Prompt& prompt) override;

    const std::vector<Prompt>& asked() const { return m_asked; }
    // Texts only, in order: the shortest way to compare a whole conversation.
    std::vector<QString> texts() const;
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    void clear() {
        m_asked.clear();
        m_answers.clear();
    }

private:
    std::deque<Answer> m_answers;
    std::vector<Prompt> m_asked;
};

}  // namespace platform
