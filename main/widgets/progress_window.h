#pragma once
// The progress window "処理状況" (Form3) of the batch calculation and the filter processing: a
// small fixed window without a close box, centred on its owner, showing the step that runs
// (`cal_msg`) and the progress of a spectrum computation (`PrgBar_01`). "中止" ends the worker
// that runs, which the run then reports as the failure of its stage.
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace widgets {

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* owner);

    void setMessage(const QString& text);
    QString message() const;
    // Shows the bar with the range 0..total at `done`.
    void setProgress(int done, int total);
    void hideBar();
    bool barVisible() const;
    void setCancelAction(std::function<void()> action) { m_cancel = std::move(action); }
    // Closes the window for good (the user cannot).
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_message;
    QProgressBar* m_bar;
    QPushButton* m_stop;
    std::function<void()> m_cancel;
    bool m_closing = false;
};

}  // namespace widgets
