#include "main/platform/number_entry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "main/platform/prompter.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/typing.h"

namespace platform {
namespace {

// A box in a dialog with a default button, as the wave editor has one; the dialog speaks
// through a scripted prompter, and nothing connects the entry to it.
class NumberEntryTest : public testsupport::WidgetTest {
protected:
    NumberEntryTest() {
        setPrompterOf(&window, &prompter);
        auto* column = new QVBoxLayout(&window);
        box = new QLineEdit(QStringLiteral("300"), &window);
        column->addWidget(box);
        button = new QPushButton(QStringLiteral("実行"), &window);
        button->setDefault(true);
        column->addWidget(button);
        entry = new NumberEntry(box, true);
        entry->setCaption(QStringLiteral("最大値(gal)"));
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    void showWindow() {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // What the user types into the box, with the box's focus.
    void type(const QString& text) { testsupport::typeIntoBox(*box, text); }
    std::vector<QString> warnings() const { return prompter.texts(); }
    static QString warningOf(const QString& typo) {
        return QStringLiteral("「最大値(gal)」の「%1」は数値ではありません。入力を取り消しました。")
            .arg(typo);
    }

    ScriptedPrompter prompter;
    QDialog window;
    QLineEdit* box = nullptr;
    QPushButton* button = nullptr;
    NumberEntry* entry = nullptr;
    int clicks = 0;
};

// Until the box is left, a typo reads as what the box held; left, it is named and the box goes
// back to that text. A number left in the box is held from then on, as typed.
TEST_F(NumberEntryTest, ATypoReadsAsTheHeldNumberAndGoesBackWhenLeft) {
    const char* typos[] = {"1,000", "12-5", "abc", "1e999", "0x10", "12 O", "5x10", "12m5"};
    for (const char* typo : typos) {
        prompter.clear();
        type(QString::fromUtf8(typo));
        EXPECT_EQ(entry->number(), 300) << typo;
        EXPECT_FALSE(entry->leave()) << typo;
        EXPECT_EQ(box->text(), "300") << typo;
        EXPECT_EQ(warnings(), std::vector<QString>{warningOf(QString::fromUtf8(typo))}) << typo;
        EXPECT_EQ(prompter.asked()[0].icon, Icon::Warning);
    }
    type(QStringLiteral("２５０ｇａｌ"));
    EXPECT_EQ(entry->number(), 250);
    EXPECT_TRUE(entry->leave());
    EXPECT_EQ(box->text(), QStringLiteral("２５０ｇａｌ"));
    type(QStringLiteral("2,5"));
    EXPECT_FALSE(entry->leave());
    EXPECT_EQ(box->text(), QStringLiteral("２５０ｇａｌ"));
    EXPECT_EQ(entry->number(), 250);
}

// The box being typed in is left by a command that takes no focus: a typo stops the command.
// The box is typed again after the warning, wherever the focus went while it was up (a click
// on the window's button meanwhile).
TEST_F(NumberEntryTest, TheBoxBeingTypedInIsReadAsIfLeft) {
    showWindow();
    type(QStringLiteral("12。5"));
    ASSERT_EQ(QApplication::focusWidget(), box);
    prompter.whileAsked([this](const Prompt&) { button->setFocus(Qt::OtherFocusReason); });
    EXPECT_FALSE(leaveBoxBeingTyped());
    EXPECT_EQ(box->text(), "300");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(leaveBoxBeingTyped());
    EXPECT_EQ(warnings(), std::vector<QString>{warningOf(QStringLiteral("12。5"))});
}

// A window that loses its activation (to a message box, to another program) keeps the box being
// typed in: nothing is named or taken until the box is left or a command reads it.
TEST_F(NumberEntryTest, AWindowThatLosesItsActivationKeepsTheBoxBeingTypedIn) {
    showWindow();
    type(QStringLiteral("1,000"));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(box->text(), "1,000");
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_FALSE(leaveBoxBeingTyped());
    EXPECT_EQ(warnings(), std::vector<QString>{warningOf("1,000")});
}

// Return ends the typing: a typo is named there and the key goes no further, so that the
// window's default button is not pressed; a number passes the key on as before.
TEST_F(NumberEntryTest, ReturnOnATypoNamesItAndPressesNothing) {
    showWindow();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        prompter.clear();
        type(QStringLiteral("1,000"));
        QTest::keyClick(box, key);
        EXPECT_EQ(warnings(), std::vector<QString>{warningOf("1,000")}) << key;
        EXPECT_EQ(box->text(), "300") << key;
        EXPECT_EQ(QApplication::focusWidget(), box) << key;
        EXPECT_EQ(clicks, 0) << key;
        EXPECT_TRUE(window.isVisible()) << key;
    }
    type(QStringLiteral("250"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(warnings().size(), 1u);
}

// A window that closes (Escape, its close box, a Cancel) takes back a typo in its box without a
// word, as a table's cell.
TEST_F(NumberEntryTest, AWindowThatClosesTakesBackATypoUnsaid) {
    showWindow();
    type(QStringLiteral("12-5"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(box->text(), "300");
    EXPECT_EQ(entry->number(), 300);
}

// A click that takes the focus from a box left with a typo only brings the warning: the button
// it pressed does not run on the value the box went back to, nor stays pressed. The next click
// runs it.
TEST_F(NumberEntryTest, TheClickThatLeavesATypoPressesNothing) {
    showWindow();
    type(QStringLiteral("1,000"));
    // The user lets the mouse go while the warning is up, as a real message box waits.
    prompter.whileAsked(
        [this](const Prompt&) { QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(1, 1)); });
    QTest::mousePress(button, Qt::LeftButton);
    prompter.whileAsked(nullptr);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    EXPECT_EQ(warnings().size(), 1u);
    EXPECT_EQ(box->text(), "300");
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());
    // The box is typed again, not the button it left the focus on.
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(warnings().size(), 1u);
}

}  // namespace
}  // namespace platform
