/*
 * Answers file dialogs without showing one: the three choosers share next(), which logs the
 * request and takes an answer from a single queue, so a test queues its answers in the order the
 * dialogs open, whatever their kind. shellOpen logs to the same list but takes no answer.
 */
#include "tests/support/scripted_file_dialogs.h"

namespace platform {

QString ScriptedFileDialogs::next(Request request) {
    m_requests.push_back(std::move(request));
    if (m_answers.empty()) return {};
    QString answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QString ScriptedFileDialogs::openFile(const QString& title, const QString& initialDir,
                                      const QString& filter, const QString& initialName) {
    return next({Kind::Open, title, initialDir, filter, initialName});
}

QString ScriptedFileDialogs::saveFile(const QString& title, const QString& initialDir,
                                      const QString& filter, const QString& initialName,
                                      const SaveTarget& written) {
    const QString chosen = next({Kind::Save, title, initialDir, filter, initialName});
    // A cancelled dialog never reaches `written`; where none was given, the chosen name is
    // returned as it stands.
    return chosen.isEmpty() || !written ? chosen : written(chosen);
}

QString ScriptedFileDialogs::chooseFolder(const QString& title, const QString& initialDir) {
    return next({Kind::Folder, title, initialDir, {}, {}});
}

bool ScriptedFileDialogs::shellOpen(const QString& pathOrUrl) {
    m_requests.push_back({Kind::Shell, {}, {}, {}, pathOrUrl});
    return m_shellResult;
}

}  // namespace platform
