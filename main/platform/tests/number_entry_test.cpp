#include "main/platform/number_entry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "tests/support/application.h"

namespace platform {
namespace {

class NumberEntryTest : public testsupport::WidgetTest {
protected:
    NumberEntryTest() {
        auto* column = new QVBoxLayout(&window);
        box = new QLineEdit(QStringLiteral("300"), &window);
        column->addWidget(box);
        button = new QPushButton(QStringLiteral("実行"), &window);
        column->addWidget(button);
        entry = new NumberEntry(box, true);
        entry->setCaption(QStringLiteral("最大値(gal)"));
        QObject::connect(entry, &NumberEntry::notANumber,
                         [this](const QString& warning) { warnings.push_back(warning); });
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    // What the user types into the box, with the box's focus.
    void type(const QString& text) {
        box->setFocus();
        box->selectAll();
        box->insert(text);
    }

    QWidget window;
    QLineEdit* box = nullptr;
    QPushButton* button = nullptr;
    NumberEntry* entry = nullptr;
    std::vector<QString> warnings;
    int clicks = 0;
};

// Until the box is left, a typo reads as what the box held; left, it is named and the box goes
// back to that text. A number left in the box is held from then on, as typed.
TEST_F(NumberEntryTest, ATypoReadsAsTheHeldNumberAndGoesBackWhenLeft) {
    const char* typos[] = {"1,000", "12-5", "abc", "1e999", "0x10", "12 O", "5x10", "12m5"};
    for (const char* typo : typos) {
        warnings.clear();
        type(QString::fromUtf8(typo));
        EXPECT_EQ(entry->number(), 300) << typo;
        EXPECT_FALSE(entry->leave()) << typo;
        EXPECT_EQ(box->text(), "300") << typo;
        ASSERT_EQ(warnings.size(), 1u) << typo;
        EXPECT_EQ(warnings[0], QStringLiteral("「最大値(gal)」の「%1」は数値ではありません。"
                                              "入力を取り消しました。")
                                   .arg(QString::fromUtf8(typo)));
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
TEST_F(NumberEntryTest, TheBoxBeingTypedInIsReadAsIfLeft) {
    window.show();
    QApplication::setActiveWindow(&window);
    type(QStringLiteral("12。5"));
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_FALSE(leaveBoxBeingTyped());
    EXPECT_EQ(box->text(), "300");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(leaveBoxBeingTyped());
    EXPECT_EQ(warnings.size(), 1u);
}

// A click that takes the focus from a box left with a typo only brings the warning: the button
// it pressed does not run on the value the box went back to, nor stays pressed. The next click
// runs it.
TEST_F(NumberEntryTest, TheClickThatLeavesATypoPressesNothing) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    type(QStringLiteral("1,000"));
    // The user lets the mouse go while the warning is up, as a real message box waits.
    const auto letGo = QObject::connect(entry, &NumberEntry::notANumber, [this] {
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(1, 1));
    });
    QTest::mousePress(button, Qt::LeftButton);
    QObject::disconnect(letGo);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(box->text(), "300");
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());
    // The box is typed again, not the button it left the focus on.
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace platform
