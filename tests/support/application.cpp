#include "tests/support/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>

namespace testsupport {
namespace {

int argc = 1;
char name[] = "sorvenda_tests";
char* argv[] = {name, nullptr};

void choosePlatform() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace

void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    choosePlatform();
    new QGuiApplication(argc, argv);
}

void ensureApplication() {
    if (auto* existing = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(existing)) {
            ADD_FAILURE() << "widgets need a QApplication, the test program made a "
                             "QGuiApplication first";
        }
        return;
    }
    choosePlatform();
    new QApplication(argc, argv);
}

}  // namespace testsupport
