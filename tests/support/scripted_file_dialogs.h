#pragma once
// The scripted FileDialogs of the tests.
#include <deque>
#include <vector>

#include "main/platform/file_dialogs.h"

namespace platform {

// Test double: answers the dialogs from a queue of paths (empty = cancelled, also when the
// queue has run out) and records what was asked.
class ScriptedFileDialogs : public FileDialogs {
public:
    enum class Kind { Open, Save, Folder, Shell };
    struct Request {
        Kind kind;
        QString title;
        QString initialDir;
        QString filter;
        QString initialName;  // for Shell: the path or URL
    };

    void queue(const QString& answer) { m_answers.push_back(answer); }
    void setShellResult(bool ok) { m_shellResult = ok; }
    const std::vector<Request>& requests() const { return m_requests; }

    QString openFile(const QString& title, const QString& initialDir, const QString& filter,
                     const QString& initialName = {}) override;
    // The answer is taken as the name chosen: the file returned is the one `written` makes of
    // it, as the dialog returns.
    QString saveFile(const QString& title, const QString& initialDir, const QString& filter,
                     const QString& initialName = {}, const SaveTarget& written = {}) override;
    QString chooseFolder(const QString& title, const QString& initialDir) override;
    bool shellOpen(const QString& pathOrUrl) override;

private:
    QString next(Request request);
    std::deque<QString> m_answers;
    std::vector<Request> m_requests;
    bool m_shellResult = true;
};

}  // namespace platform
