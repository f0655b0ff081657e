/*
 * Makes the two buttons, fixes their size and wires the cancelling one. The row comes back without
 * a parent, so the caller has to put it into the dialog's layout.
 */
#include "main/platform/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "main/platform/named_controls.h"
#include "main/platform/picture_canvas.h"

namespace platform {

OkCancelRow okCancelRow(QDialog* dialog, const QString& cancelText) {
    auto* row = new QHBoxLayout;
    // The stretch comes first to take the spare width and push the buttons right.
    row->addStretch(1);
    auto* ok = namedButton("OKButton", QStringLiteral("OK"), dialog);
    auto* cancel = namedButton("CancelButton", cancelText, dialog);
    for (QPushButton* b : {ok, cancel}) {
        b->setFixedSize(twipsToPixels(1215), twipsToPixels(375));
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {row, ok, cancel};
}

}  // namespace platform
