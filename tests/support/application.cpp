#include "tests/support/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>

#include "main/platform/prompter.h"

namespace testsupport {
namespace {

int argc = 1;
char name[] = "sorvenda_tests";
char* argv[] = {name, nullptr};

void choosePlatform() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// What a control says in a window to which no test gave a prompter: the test is told, instead
// of waiting for the click that no test gives a message box.
class UnclaimedPrompter : public platform::Prompter {
public:
    platform::Answer ask(const platform::Prompt& prompt) override {
        ADD_FAILURE() << "said in a window without a prompter: " << prompt.text.toStdString();
        return prompt.defaultButton;
    }
};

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
    auto* application = new QApplication(argc, argv);
    static UnclaimedPrompter unclaimed;
    platform::setPrompterOf(application, &unclaimed);
}

}  // namespace testsupport
