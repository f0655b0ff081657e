#include "main/platform/file_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace platform {

QString toQtFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses of an entry: keep a description
        // that shows exactly its patterns there, add them to any other.
        const QString shown = QStringLiteral("(") + patterns + QLatin1Char(')');
        if (description.endsWith(shown))
            filters << description;
        else
            filters << description + QLatin1Char(' ') + shown;
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

QString startPath(const QString& dir, const QString& name) {
    if (name.isEmpty()) return dir;
    if (dir.isEmpty()) return name;
    return dir + QLatin1Char('/') + name;
}

}  // namespace

QString QtFileDialogs::openFile(const QString& title, const QString& initialDir,
                                const QString& filter, const QString& initialName) {
    return QFileDialog::getOpenFileName(m_parent, title, startPath(initialDir, initialName),
                                        toQtFilter(filter));
}

QString QtFileDialogs::saveFile(const QString& title, const QString& initialDir,
                                const QString& filter, const QString& initialName) {
    return QFileDialog::getSaveFileName(m_parent, title, startPath(initialDir, initialName),
                                        toQtFilter(filter));
}

QString QtFileDialogs::chooseFolder(const QString& title, const QString& initialDir) {
    return QFileDialog::getExistingDirectory(m_parent, title, initialDir);
}

bool QtFileDialogs::shellOpen(const QString& pathOrUrl) {
    const QUrl url = QUrl(pathOrUrl, QUrl::StrictMode);
    const bool isWebAddress = url.isValid() && url.scheme().size() > 1 && !url.isLocalFile() &&
                              !QFileInfo::exists(pathOrUrl);
    if (isWebAddress) return QDesktopServices::openUrl(url);
    if (!QFileInfo::exists(pathOrUrl)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath()));
}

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
                                      const QString& filter, const QString& initialName) {
    return next({Kind::Save, title, initialDir, filter, initialName});
}

QString ScriptedFileDialogs::chooseFolder(const QString& title, const QString& initialDir) {
    return next({Kind::Folder, title, initialDir, {}, {}});
}

bool ScriptedFileDialogs::shellOpen(const QString& pathOrUrl) {
    m_requests.push_back({Kind::Shell, {}, {}, {}, pathOrUrl});
    return m_shellResult;
}

}  // namespace platform
