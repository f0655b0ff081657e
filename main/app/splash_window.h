#pragma once
// The window shown while the main window loads: product title and version over a picture.
#include <QWidget>

class QLabel;

namespace app {

class SplashWindow : public QWidget {
public:
    explicit SplashWindow(const QString& versionText, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace app
