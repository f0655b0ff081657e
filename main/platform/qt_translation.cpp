#include "main/platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool installQtJapanese(QCoreApplication& application) {
    const QStringList folders = {QCoreApplication::applicationDirPath() + "/translations",
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    // qtbase holds the dialogs and button boxes; the translator belongs to the application so
    // that it lives as long as the texts it translates.
    auto* translator = new QTranslator(&application);
    for (const QString& folder : folders) {
        if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_", folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

}  // namespace platform
