#pragma once
// Texts of the main window that several of its parts use.
#include <QString>

#include "main/platform/prompter.h"

namespace app {

using platform::kProductTitle;
inline const QString kVersionPrefix = QStringLiteral("ﾊﾞｰｼﾞｮﾝ ");
inline const QString kSaveTitle = QStringLiteral("保存確認");

// "Sorvenda Ver" + version + " - " + title.
inline QString windowCaption(const QString& versionText, const QString& title) {
    return kProductTitle + QStringLiteral(" Ver") + versionText + QStringLiteral(" - ") + title;
}

}  // namespace app
