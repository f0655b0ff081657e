#pragma once
// The one application object of a test program, made on first use and never destroyed
// (tearing it down among the exit handlers races Qt's own globals). Offscreen unless the
// environment chooses a platform.
#include <gtest/gtest.h>

#include <QString>
#include <ostream>

namespace testsupport {

// A QGuiApplication: enough for pictures, fonts and images. When one of widgets is wanted
// later in the same program that is a mistake of the test program and fails loudly.
void ensureGuiApplication();
// A QApplication, for widgets (also serves what needs only the Gui tier).
void ensureApplication();

// Fixtures whose members draw on pictures: the Gui application exists before they do.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() { ensureGuiApplication(); }
};

// Fixtures whose members are widgets: the application exists before they do.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { ensureApplication(); }
};

}  // namespace testsupport

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
