// Renders the main window on its pages into PNG files, to be looked at by eye:
// build/tests/screenshots/window_page<N>.png (page 3 with the port-standard spectrum option,
// page 0 also with the FLIP navigator's method).
#include <QApplication>
#include <QDir>
#include <QRadioButton>

#include "main/app/tests/app_fixture.h"

namespace app::testing {
namespace {

QString shotPath(const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

class WindowScreenshots : public AppFixture {};

TEST_F(WindowScreenshots, PagesOfTheMainWindow) {
    MainWindow& w = openWindow();
    w.resize(1100, 720);
    w.show();
    for (int page : {0, 1, 3, 4}) {
        w.selectPage(page);
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(shotPath(QStringLiteral("window_page%1.png").arg(page))));
    }
    w.selectPage(0);
    if (auto* flip = w.findChild<QRadioButton*>("Opt_jk1(2)")) {
        flip->setChecked(true);
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(shotPath("window_flip.png")));
        w.findChild<QRadioButton*>("Opt_jk1(0)")->setChecked(true);
    }
}

}  // namespace
}  // namespace app::testing
