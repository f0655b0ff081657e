/*
 * Cuts a project file's full name into its parts by text alone, without touching the disk; both
 * kinds of slash count as separators.
 */
#include "main/app/project_names.h"

#include "main/platform/file_dialogs.h"

namespace app {

namespace {

qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

}  // namespace

// Without a separator the position is -1, so mid(0) returns the whole text.
QString fileNameOf(const QString& path) { return path.mid(lastSeparator(path) + 1); }

QString titleOf(const QString& path) {
    QString name = fileNameOf(path);
    qsizetype point = name.indexOf('.');
    return point < 0 ? name : name.left(point);
}

QString basePathOf(const QString& path) {
    // A name shorter than four characters gives an empty text.
    return path.chopped(std::min<qsizetype>(4, path.size()));
}

QString folderOf(const QString& path) {
    qsizetype cut = lastSeparator(path);
    if (cut < 0) return {};
    // A separator at position 0 is kept: "/site.zqt" gives "/".
    return cut == 0 ? path.left(1) : path.left(cut);
}

QString withProjectExtension(const QString& path) {
    return platform::withExtension(path, QStringLiteral(".zqt"));
}

}  // namespace app
