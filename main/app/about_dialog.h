#pragma once
// "ﾊﾞｰｼﾞｮﾝ情報": product title, version and the maker's web page.
#include <QDialog>

class QLabel;

namespace platform {
class FileDialogs;
}

namespace app {

inline constexpr const char* kMakerPage = "https://www.sorvenda.example/";

class AboutDialog : public QDialog {
public:
    AboutDialog(const QString& versionText, platform::FileDialogs& shell, QWidget* parent);

    // Opens the maker's page as a click on the link label does.
    void openMakerPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::FileDialogs& m_shell;
    QLabel* m_link = nullptr;
};

}  // namespace app
