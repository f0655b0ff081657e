/*
 * Shows the step and progress of a running calculation in a window that refuses close events until
 * finish is called and swallows Escape. The run feeds the label through setMessage and the bar
 * through setProgress, while the stop button calls the stored cancel action. The window does not
 * end the run itself; it stays up until finish takes it down.
 */
#include "main/widgets/progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace widgets {

ProgressWindow::ProgressWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("Form3");
    setWindowTitle(QStringLiteral("処理状況"));
    setModal(false);
    // 4620 x 1530 twips, with room for the stop button below the bar.
    setFixedSize(308, 134);
    m_message = new QLabel(QStringLiteral("Label1"), this);
    m_message->setObjectName("cal_msg");
    m_message->setGeometry(8, 20, 297, 25);
    m_message->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("PrgBar_01");
    m_bar->setGeometry(64, 52, 193, 22);
    m_bar->setTextVisible(false);
    m_bar->hide();
    m_stop = new QPushButton(QStringLiteral("中止"), this);
    m_stop->setObjectName("cmd_stop");
    m_stop->setGeometry(114, 92, 80, 28);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        // Nothing in this class enables the button again, so clicks can ask for cancellation once
        // per window.
        m_stop->setEnabled(false);
        m_message->setText(QStringLiteral("中止しています..."));
        if (m_cancel) m_cancel();
    });
}

void ProgressWindow::setMessage(const QString& text) {
    m_message->setText(text);
    // Paints at once, since a run that occupies this thread would delay an ordinary update.
    m_message->repaint();
}

QString ProgressWindow::message() const { return m_message->text(); }

void ProgressWindow::setProgress(int done, int total) {
    // A total of 0 gives the range 0..1, because Qt shows a busy indicator for 0..0.
    if (m_bar->maximum() != total) m_bar->setRange(0, std::max(total, 1));
    m_bar->setValue(done);
    m_bar->show();
    // The computation runs on this thread: let the window draw and the stop button work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::hideBar() { m_bar->hide(); }

bool ProgressWindow::barVisible() const { return m_bar->isVisible(); }

// Deletion waits for the event loop, so callers must drop their pointer after this call.
void ProgressWindow::finish() {
    m_closing = true;
    hide();
    deleteLater();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    if (!m_closing) event->ignore();
}

void ProgressWindow::keyPressEvent(QKeyEvent* event) {
    // Escape would close a dialog; the run decides when this window goes.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

}  // namespace widgets
