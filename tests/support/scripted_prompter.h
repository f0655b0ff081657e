#pragma once
// The scripted Prompter of the tests.
#include <deque>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "main/platform/prompter.h"

namespace platform {

// Test double: records every prompt and answers the questions from a queue; a message with only
// an OK button takes no answer from it. With the queue empty a question gets its default
// button, so a test that forgot an answer still sees what was asked.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter() = default;
    explicit ScriptedPrompter(std::initializer_list<Answer> answers) : m_answers(answers) {}

    void queue(Answer answer) { m_answers.push_back(answer); }
    // What the user does while each prompt is up, as a real message box waits for them (lets a
    // mouse button go, clicks elsewhere).
    void whileAsked(std::function<void(const Prompt&)> act) { m_whileAsked = std::move(act); }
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
    std::function<void(const Prompt&)> m_whileAsked;
};

}  // namespace platform
