/*
 * Exercises the rounding dialog against the two places it can write: the project's options, on
 * accept, and marume.dat, on storeDefaults. The two are independent, so defaults can be saved and
 * the dialog then rejected without changing the project. A third piece of state, the bold mark on
 * the default rule, is set by a reset or by storeDefaults and ends when a dialog closes.
 */
#include "main/input/rounding_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <vector>

#include "common/cp932.h"
#include "main/input/tests/page_fixture.h"
#include "main/project/marume.h"
#include "main/project/reset.h"

namespace input {
namespace {

class RoundingDialogTest : public testing::PageTest {
protected:
    void setBox(RoundingDialog& dialog, const QString& text) {
        child<QLineEdit>(dialog, "txt_gm0(6)")->setText(text);
    }
    QRadioButton* rule(RoundingDialog& dialog, int i) {
        return child<QRadioButton>(dialog, QString("Opt_jk5(%1)").arg(i));
    }
    // Returns the raw bytes, line ends included; "(missing)" stands for a file that could not be
    // read.
    std::string marume() {
        return common::readFileBytes(programDir / "marume.dat").value_or("(missing)");
    }
};

// Digits are held within 1 to 3: "0" rises to 1 and "7" falls to 3, while an empty box or a lone
// "-" also gives 1.
TEST_F(RoundingDialogTest, OkClampsTheDigitsAndTakesTheRule) {
    const std::pair<const char*, int> cases[] = {{"0", 1}, {"-", 1}, {"", 1}, {"7", 3}, {"2", 2}};
    for (const auto& [typed, digits] : cases) {
        RoundingDialog dialog(data, programDir, &prompter);
        setBox(dialog, typed);
        rule(dialog, 2)->setChecked(true);
        dialog.accept();
        EXPECT_EQ(data.options.roundingDigits, digits) << typed;
        EXPECT_EQ(data.options.roundingRule, 2);
        EXPECT_EQ(RoundingDialog::digitsLabelText(digits), QString("：%1桁").arg(digits));
    }
}

TEST_F(RoundingDialogTest, DefaultsAreWrittenWithoutTouchingTheProject) {
    data.options.roundingRule = 1;
    data.options.roundingDigits = 2;
    RoundingDialog dialog(data, programDir, &prompter);
    EXPECT_TRUE(rule(dialog, 1)->isChecked());
    setBox(dialog, "5");
    rule(dialog, 3)->setChecked(true);
    dialog.storeDefaults();
    // The rule is on the first line and the digits are on the second. The typed 5 is clamped to 3
    // before it is written, so both lines read 3 here.
    EXPECT_EQ(marume(), "3\r\n3\r\n");
    EXPECT_TRUE(rule(dialog, 3)->font().bold());
    EXPECT_FALSE(rule(dialog, 1)->font().bold());
    dialog.reject();
    EXPECT_EQ(data.options.roundingRule, 1);
    EXPECT_EQ(data.options.roundingDigits, 2);
    EXPECT_EQ(marume(), "3\r\n3\r\n");
}

// The bold default rule: marked by a reset (from marume.dat) and by "既定値とする", and gone
// once the dialog has been closed.
TEST_F(RoundingDialogTest, DefaultRuleIsBoldUntilTheDialogCloses) {
    const auto boldRules = [&](RoundingDialog& dialog) {
        std::vector<int> bold;
        for (int i = 0; i < 4; ++i)
            if (rule(dialog, i)->font().bold()) bold.push_back(i);
        return bold;
    };
    ASSERT_TRUE(project::writeRoundingDefaults(programDir, 2, 2));
    project::resetConditionValues(data, project::readRoundingDefaults(programDir));
    // Differs from the default rule 2, so the checked button and the bold one can be told apart.
    data.options.roundingRule = 0;  // the project's own rule
    {
        RoundingDialog dialog(data, programDir, &prompter);
        EXPECT_TRUE(rule(dialog, 0)->isChecked());
        EXPECT_EQ(boldRules(dialog), std::vector<int>{2});
        dialog.reject();
    }
    {
        RoundingDialog dialog(data, programDir, &prompter);
        EXPECT_TRUE(boldRules(dialog).empty());
        rule(dialog, 1)->setChecked(true);
        dialog.storeDefaults();
        EXPECT_EQ(boldRules(dialog), std::vector<int>{1});
        dialog.accept();
    }
    RoundingDialog dialog(data, programDir, &prompter);
    // The file still holds rule 1 from storeDefaults, yet nothing is bold: the mark follows a
    // reset, not the mere content of marume.dat.
    EXPECT_TRUE(boldRules(dialog).empty());
    project::resetConditionValues(data, project::readRoundingDefaults(programDir));
    RoundingDialog afterReset(data, programDir, &prompter);
    EXPECT_EQ(boldRules(afterReset), std::vector<int>{1});
}

// Only buttons 0 to 3 exist, so rule 7 checks none. With no selection, storeDefaults keeps the
// rule 3 already in the file and accept leaves the project's 7 alone.
TEST_F(RoundingDialogTest, ARuleOutOfRangeSelectsNothingAndStaysOnOk) {
    data.options.roundingRule = 7;
    ASSERT_TRUE(project::writeRoundingDefaults(programDir, 3, 2));
    RoundingDialog dialog(data, programDir, &prompter);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(rule(dialog, i)->isChecked());
    setBox(dialog, "1");
    dialog.storeDefaults();  // both lines: the default rule stays, the decimals change
    EXPECT_EQ(marume(), "3\r\n1\r\n");
    EXPECT_TRUE(rule(dialog, 3)->font().bold());
    dialog.accept();
    EXPECT_EQ(data.options.roundingRule, 7);
    EXPECT_EQ(RoundingDialog::ruleCaption(7), QString());
}

}  // namespace
}  // namespace input
