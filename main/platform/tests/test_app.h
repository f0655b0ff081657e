#pragma once
// The widget tests need one application object for the whole test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <ostream>

namespace platform::test {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: tearing it down among the exit handlers races Qt's own globals.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace platform::test

namespace platform::test {

// Base of fixtures whose members are widgets: the application exists before they do.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { app(); }
};

}  // namespace platform::test

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
