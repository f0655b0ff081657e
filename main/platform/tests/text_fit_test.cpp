#include "main/platform/text_fit.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLineEdit>

#include "tests/support/application.h"

namespace platform {
namespace {

class TextFitTest : public testsupport::WidgetTest {};

double needed(const QLineEdit& box) {
    return QFontMetricsF(box.font()).horizontalAdvance(box.text());
}

// A range box of 735 x 270 twips: four digits in the parent's type, ten digits whole in a
// narrower or smaller one, and the parent's type again for a short value.
TEST_F(TextFitTest, ALongNumberShowsWholeAndAShortOneInTheBoxsOwnType) {
    QWidget parent;
    QFont type = parent.font();
    type.setPointSizeF(9);
    parent.setFont(type);
    auto* box = new QLineEdit(QStringLiteral("1000"), &parent);
    box->setGeometry(0, 0, 49, 18);
    fitTextToBox(box);
    EXPECT_EQ(box->font(), parent.font());

    box->setText(QStringLiteral("1000000000"));
    EXPECT_LE(needed(*box), textRoom(box));
    EXPECT_GT(needed(*box), 0.8 * textRoom(box));  // no smaller than it has to be

    box->setText(QStringLiteral("300"));
    EXPECT_EQ(box->font(), parent.font());
    // Still the parent's: a new type of the parent reaches the box.
    type.setPointSizeF(11);
    parent.setFont(type);
    EXPECT_EQ(box->font().pointSizeF(), 11);
}

}  // namespace
}  // namespace platform
