#pragma once
// Qt's own texts (file dialogs, button boxes, the overwrite question) in Japanese, as the rest
// of the program speaks.
class QCoreApplication;

namespace platform {

// Installs Qt's Japanese translation into the application; false when no translation file was
// found (Qt's texts then stay English). Looked up beside the program first, then where Qt
// keeps its translations.
bool installQtJapanese(QCoreApplication& application);

}  // namespace platform
