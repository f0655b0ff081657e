#pragma once
// The OK / Cancel row at the foot of a modal dialog.
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace platform {

struct OkCancelRow {
    QHBoxLayout* layout;
    QPushButton* ok;
    QPushButton* cancel;
};

// Right-aligned "OKButton" and "CancelButton" of the usual size. Neither is a default button,
// so Enter stays with the grid or box being edited; Cancel rejects the dialog, OK is left to
// the caller to connect to its store.
OkCancelRow okCancelRow(QDialog* dialog, const QString& cancelText = QStringLiteral("ｷｬﾝｾﾙ"));

}  // namespace platform
