#pragma once
// Names derived from a project file's full name.
#include <QString>

namespace app {

// The file name without its folder, cut before its first point: "C:\x\site.old.zqt" -> "site".
QString titleOf(const QString& path);
// The full name without its last four characters (the extension ".zqt").
QString basePathOf(const QString& path);
// The part of a full name after its last separator.
QString fileNameOf(const QString& path);
// The folder of a full name, without the trailing separator; empty when there is none.
QString folderOf(const QString& path);
// The name as chosen, with ".zqt" added when it does not end so (whatever the case): the
// extension is what the base name is cut from.
QString withProjectExtension(const QString& path);

}  // namespace app
