/*
 * Checks that prompts reach the user, or a script, with the right content and that the right
 * answer comes back. The scripted prompter replies at once from a queue and keeps a record of what
 * was asked, while the real one blocks in a modal message box. Tests of the real box therefore
 * start a zero-delay timer before they ask: it fires inside the box's own event loop, reads the
 * box and then ends it by a button or a close. Between the two, the owner lookup is checked by
 * comparing the addresses of the prompters found.
 */
#include "main/platform/prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"

namespace platform {
namespace {

TEST(ScriptedPrompter, RecordsEveryPromptAndAnswersFromTheQueue) {
    ScriptedPrompter prompter{Answer::Cancel};
    // Takes nothing from the queue: the single Cancel is still there for the question that
    // follows.
    prompter.info("帳票印刷", "未計算の為、印刷する帳票はありません。");
    const Answer first = prompter.question("保存確認", "検討条件が更新されています。保存しますか？",
                                           Buttons::YesNoCancel, Answer::No, Icon::Information);
    // With the queue used up the default button answers.
    const Answer second = prompter.question("t", "q", Buttons::YesNo, Answer::Yes);
    prompter.critical("ロードエラー", "このアプリケーションは既に起動しています。");

    EXPECT_EQ(first, Answer::Cancel);
    EXPECT_EQ(second, Answer::Yes);
    // Stops the test here on a wrong count, since the checks below index the list up to 3.
    ASSERT_EQ(prompter.asked().size(), 4u);
    EXPECT_EQ(prompter.asked()[0], (Prompt{"帳票印刷", "未計算の為、印刷する帳票はありません。",
                                           Icon::Information, Buttons::Ok, Answer::Ok}));
    // The last field is the preselected button, No, and not the Cancel that was returned.
    EXPECT_EQ(prompter.asked()[1], (Prompt{"保存確認", "検討条件が更新されています。保存しますか？",
                                           Icon::Information, Buttons::YesNoCancel, Answer::No}));
    // The second question names no icon, so the question mark is the default.
    EXPECT_EQ(prompter.asked()[2].icon, Icon::Question);
    EXPECT_EQ(prompter.asked()[3].icon, Icon::Critical);
    EXPECT_EQ(prompter.pendingAnswers(), 0);
}

// The real box must carry the exact title, text, icon and preselected button.
// A widget speaks through the prompter of its nearest owner that has one, across the windows
// its window owns; a window without any gets the application's.
TEST(PrompterOf, TheNearestOwnerWithAPrompterSpeaks) {
    testsupport::ensureApplication();
    // Declared before the widgets and so destroyed after them: the widgets are registered with the
    // addresses of these two.
    ScriptedPrompter ofWindow;
    ScriptedPrompter ofPage;
    QWidget window;
    auto* page = new QWidget(&window);
    auto* box = new QWidget(page);
    QDialog dialog(&window);
    auto* inDialog = new QWidget(&dialog);
    setPrompterOf(&window, &ofWindow);
    EXPECT_EQ(&prompterOf(box), &ofWindow);
    // The search goes from inDialog to the dialog and on to the window that owns it, although the
    // dialog is a window of its own.
    EXPECT_EQ(&prompterOf(inDialog), &ofWindow);
    setPrompterOf(page, &ofPage);
    EXPECT_EQ(&prompterOf(box), &ofPage);
    // The page is no owner of the dialog, so its prompter changes nothing here.
    EXPECT_EQ(&prompterOf(inDialog), &ofWindow);
    QWidget lonely;
    EXPECT_EQ(&prompterOf(&lonely), &prompterOf(nullptr));
    EXPECT_NE(&prompterOf(&lonely), &ofWindow);
}

TEST(QtPrompter, ShowsTheExactPromptAndReportsTheButton) {
    testsupport::ensureApplication();
    QtPrompter prompter;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultText;
    int buttonCount = 0;
    // Must be queued before the question, which does not return until the box is ended.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttonCount = static_cast<int>(box->buttons().size());
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Comes last, as the click ends the box. Yes is not the preselected button, so the answer
        // checked below can only come from the click.
        box->button(QMessageBox::Yes)->click();
    });
    const Answer answer =
        prompter.question("保存確認", "現在開いているデータが保存されていません。保存しますか？",
                          Buttons::YesNoCancel, Answer::No, Icon::Information);
    EXPECT_EQ(answer, Answer::Yes);
    EXPECT_EQ(title, "保存確認");
    EXPECT_EQ(text, "現在開いているデータが保存されていません。保存しますか？");
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(buttonCount, 3);
    // The button's label with its mnemonic, which shows that Answer::No picked the preselected
    // button.
    EXPECT_EQ(defaultText, "いいえ(&N)");
}

TEST(QtPrompter, TextIsPlainAndCrLfIsOneLineBreak) {
    testsupport::ensureApplication();
    QtPrompter prompter;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    prompter.warning("帳票印刷", "<b>a</b>\r\nb");
    // The tags come through untouched, and the two characters \r\n become a single \n.
    EXPECT_EQ(text, "<b>a</b>\nb");
    EXPECT_EQ(format, Qt::PlainText);
}

// A message without a title of its own carries the program's name.
TEST(QtPrompter, AMessageWithoutATitleShowsTheProgramsName) {
    testsupport::ensureApplication();
    QtPrompter prompter;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    prompter.warning(QString(), "FLIP解析結果が読み込み出来ません。");
    EXPECT_EQ(title, "Sorvenda");
}

TEST(QtPrompter, ClosingTheBoxAnswersCancel) {
    testsupport::ensureApplication();
    QtPrompter prompter;
    // Closes the box without a button. The default is Yes, so a Cancel cannot be the default
    // answering.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(prompter.question("t", "q", Buttons::YesNoCancel, Answer::Yes), Answer::Cancel);
}

}  // namespace
}  // namespace platform
