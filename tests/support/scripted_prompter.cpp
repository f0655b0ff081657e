/*
 * Plays the user for prompts: each is logged, then the test's hook runs, then an answer is picked.
 */
#include "tests/support/scripted_prompter.h"

namespace platform {

Answer ScriptedPrompter::ask(const Prompt& prompt) {
    m_asked.push_back(prompt);
    // Runs before the queue is read, so the hook can still queue the answer to this question.
    if (m_whileAsked) m_whileAsked(prompt);
    if (prompt.buttons == Buttons::Ok) return Answer::Ok;
    if (m_answers.empty()) return prompt.defaultButton;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::vector<QString> ScriptedPrompter::texts() const {
    std::vector<QString> result;
    result.reserve(m_asked.size());
    for (const auto& p : m_asked) result.push_back(p.text);
    return result;
}

}  // namespace platform
