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
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" meant every file; here it would leave out the names without a dot (wave files
        // and the engine's result files have none).
        QStringList words = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& w : words)
            if (w == QLatin1String("*.*")) w = QStringLiteral("*");
        const QString qtPatterns = words.join(QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses of an entry: a description that
        // shows its patterns there shows the ones Qt uses; any other gets them added.
        const QString shown = QStringLiteral("(") + patterns + QLatin1Char(')');
        if (description.endsWith(shown)) description.chop(shown.size());
        if (!description.isEmpty() && !description.endsWith(QLatin1Char(' ')))
            description += QLatin1Char(' ');
        filters << description + QLatin1Char('(') + qtPatterns + QLatin1Char(')');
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

QUrl shellOpenTarget(const QString& pathOrUrl) {
    QString path = pathOrUrl;
    const QUrl url = QUrl(pathOrUrl, QUrl::StrictMode);
    if (!QFileInfo::exists(pathOrUrl) && url.isValid() && url.scheme().size() > 1) {
        // Addresses may come from files (the updater's information file): only web pages open
        // by address, so that no other scheme hands the text to an arbitrary handler.
        if (!url.isLocalFile()) {
            const QString scheme = url.scheme().toLower();
            if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
            return url;
        }
        path = url.toLocalFile();
    }
    if (path.isEmpty() || !QFileInfo::exists(path)) return {};
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

bool QtFileDialogs::shellOpen(const QString& pathOrUrl) {
    const QUrl target = shellOpenTarget(pathOrUrl);
    return target.isValid() && QDesktopServices::openUrl(target);
}

}  // namespace platform
