/*
 * Builds a modal version window of fixed size and opens the maker's page when its link is clicked.
 * The link is a plain label, which has no click signal, so the dialog watches it through an event
 * filter. A mouse release there and a direct call of openMakerPage() take the same path, which
 * recolours the label and hands the address to the shell object.
 */
#include "main/app/about_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "main/app/tool_icons.h"
#include "main/app/window_texts.h"
#include "main/platform/file_dialogs.h"

namespace app {

// The shell is kept by reference and has to outlive the dialog.
AboutDialog::AboutDialog(const QString& versionText, platform::FileDialogs& shell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_shell(shell) {
    setObjectName("frmAbout");
    setWindowTitle(kProductTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
    setModal(true);
    // 15 twips make a pixel: 4815 / 15 = 321 and 4050 / 15 = 270.
    setFixedSize(321, 270);  // 4815 x 4050 twips

    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* title = new QLabel(kProductTitle, this);
    title->setObjectName("lblTitle");
    QFont titleFont = title->font();
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto* platformLabel = new QLabel(QStringLiteral("for Windows"), this);
    auto* version = new QLabel(kVersionPrefix + versionText, this);
    version->setObjectName("lblVersion");

    m_link = new QLabel(QString::fromLatin1(kMakerPage), this);
    m_link->setObjectName("lblLink");
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setStyleSheet("color: #1a5fb4; text-decoration: underline;");
    m_link->installEventFilter(this);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setMinimumWidth(88);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 18, 18, 14);
    grid->setHorizontalSpacing(16);
    grid->addWidget(icon, 0, 0, 3, 1);
    grid->addWidget(title, 0, 1);
    grid->addWidget(platformLabel, 1, 1);
    grid->addWidget(version, 2, 1);
    // The empty row 3 takes the spare height, which keeps the line, link and button at the bottom.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(line, 5, 0, 1, 2);
    grid->addWidget(m_link, 6, 0, 1, 2);
    grid->addWidget(ok, 7, 0, 1, 2, Qt::AlignRight);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease) {
        openMakerPage();
        // Returning true ends the event here, so the label does not get the release.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::openMakerPage() {
    // The visited colour lasts as long as this dialog; a new one starts blue again.
    m_link->setStyleSheet("color: rgb(128, 0, 128); text-decoration: underline;");
    m_shell.shellOpen(QString::fromLatin1(kMakerPage));
}

}  // namespace app
