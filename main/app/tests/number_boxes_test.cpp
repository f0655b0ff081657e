// Every box that takes a typed number, on every page of the main window and in every dialog
// that has such boxes, names a typo left in it: no page or dialog has a refusal to pass on.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/analysis/ui/flip_filter_dialog.h"
#include "main/app/tests/app_fixture.h"
#include "main/dialogs/fourier_view.h"
#include "main/input/flip_ground_dialogs.h"
#include "main/input/rounding_dialog.h"
#include "main/liquefaction/ui/flip_spt_dialog.h"
#include "main/liquefaction/ui/stress_history_view.h"
#include "main/platform/edit_grid.h"
#include "main/platform/number_entry.h"
#include "main/platform/project_page.h"
#include "main/waves/ui/flip_input_wave_dialog.h"
#include "main/waves/ui/wave_editor_dialog.h"
#include "tests/support/typing.h"

namespace app::testing {
namespace {

const QString kTypo = QStringLiteral("1,000");

class NumberBoxesTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        openWindow();
        window->windowState().setLiquefactionPageEnabled(true);
        window->resize(1280, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        services.data = &window->data();
        services.prompter = &prompter;
        services.settings = &settings;
        services.dialogs = &dialogs;
        services.runner = &runner;
        services.windowState = &window->windowState();
        services.programDir = dir();
    }

    static std::vector<QLineEdit*> numberBoxes(const QWidget& top) {
        std::vector<QLineEdit*> boxes;
        for (platform::NumberEntry* entry : top.findChildren<platform::NumberEntry*>())
            if (auto* box = qobject_cast<QLineEdit*>(entry->parent())) boxes.push_back(box);
        return boxes;
    }

    // The typo left in the box (the focus taken elsewhere) is named once, by the box's caption,
    // and the box goes back. Returns the caption named.
    QString leaveWithATypo(QLineEdit& box) {
        const std::string name = box.objectName().toStdString();
        prompter.clear();
        box.setText(kTypo);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&box, &out);
        EXPECT_NE(box.text(), kTypo) << name;
        const std::vector<QString> texts = prompter.texts();
        EXPECT_EQ(texts.size(), 1u) << name;
        if (texts.size() != 1) return {};
        static const QRegularExpression warning(
            QStringLiteral("^「(.+)」の「1,000」は数値ではありません。入力を取り消しました。$"));
        const QRegularExpressionMatch named = warning.match(texts[0]);
        EXPECT_TRUE(named.hasMatch()) << name << ": " << texts[0].toStdString();
        return named.captured(1);
    }

    // The typo typed into the box and not left stops `command` with its message, once.
    void commandWithATypo(QLineEdit& box, const std::function<void()>& command) {
        const std::string name = box.objectName().toStdString();
        testsupport::typeIntoBox(box, kTypo);
        ASSERT_EQ(QApplication::focusWidget(), &box) << name;
        prompter.clear();
        command();
        ASSERT_EQ(prompter.texts().size(), 1u) << name;
        EXPECT_TRUE(prompter.texts()[0].contains(QStringLiteral("「1,000」は数値ではありません")))
            << name << ": " << prompter.texts()[0].toStdString();
        EXPECT_NE(box.text(), kTypo) << name;
        EXPECT_EQ(QApplication::focusWidget(), &box) << name;
    }

    platform::PageServices services;
};

// The pages: every box left with a typo names it; every box that a user can reach on its page
// stops "上書き保存" with the message, and nothing is asked or written.
TEST_F(NumberBoxesTest, EveryBoxOfEveryPageNamesATypo) {
    std::set<QString> captions;
    int reached = 0;
    for (int page = 0; page <= 4; ++page) {
        SCOPED_TRACE(page);
        window->selectPage(page);
        QApplication::processEvents();
        for (QLineEdit* box : numberBoxes(*window->page(page))) {
            captions.insert(leaveWithATypo(*box));
            if (!box->isVisible() || !box->isEnabled()) continue;
            ++reached;
            commandWithATypo(*box, [this] { window->action("save")->trigger(); });
        }
    }
    for (const char* caption :
         {"標準貫入試験地盤高 （m）", "有効上載圧に加算する荷重 （ｋN/m2）", "最大値(gal)",
          "振動数の最大値", "残留変形量の目標値 （cm） Dres_t"})
        EXPECT_EQ(captions.count(QString::fromUtf8(caption)), 1u) << caption;
    EXPECT_GT(reached, 5);
    EXPECT_TRUE(dialogs.requests().empty());
    EXPECT_EQ(window->data().projectPath, project::kUntitled);
    window->hide();
}

// The dialogs with number boxes, opened over the window as its commands open them: every box
// left with a typo names it, and every box shown stops the dialog's command (OK, "閉じる", the
// wave editor's rotation), the dialog staying open.
TEST_F(NumberBoxesTest, EveryBoxOfEveryDialogNamesATypo) {
    struct Dialog {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> open;
        const char* command;  // the button that reads the boxes
    };
    QWidget* owner = window.get();
    const Dialog opened[] = {
        {"土質設定", [&] { return std::make_unique<liquefaction::FlipSptDialog>(services, owner); },
         "OKButton"},
        {"ﾌｨﾙﾀｰ設定",
         [&] { return std::make_unique<analysis::FlipFilterDialog>(services, nullptr, owner); },
         "OKButton"},
        {"単重設定", [&] { return std::make_unique<input::FlipUnitWeightDialog>(services, owner); },
         "OKButton"},
        {"入力加速度波形",
         [&] { return std::make_unique<waves::FlipInputWaveDialog>(services, true, owner); },
         "OKButton"},
        {"波形編集", [&] { return std::make_unique<waves::WaveEditorDialog>(services, owner); },
         "Command1"},
        {"加速度フーリエスペクトル",
         [&] {
             return std::make_unique<dialogs::FourierView>(window->data(), dir(), prompter,
                                                           dialogs::ChainDisplay::Result, owner);
         },
         "OKButton"},
        {"せん断応力時刻歴",
         [&] {
             return std::make_unique<liquefaction::StressHistoryView>(
                 liquefaction::JudgedHistories{}, dialogs, prompter, owner);
         },
         "OKButton"},
    };
    window->data().flip.inputWave.scaleToMax = true;  // the target box takes a number
    std::set<QString> captions;
    for (const Dialog& d : opened) {
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QDialog> dialog = d.open();
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QApplication::processEvents();
        auto* command = dialog->findChild<QPushButton*>(d.command);
        ASSERT_NE(command, nullptr);
        const std::vector<QLineEdit*> boxes = numberBoxes(*dialog);
        EXPECT_FALSE(boxes.empty());
        int reached = 0;
        for (QLineEdit* box : boxes) {
            captions.insert(leaveWithATypo(*box));
            if (!box->isVisible() || !box->isEnabled()) continue;
            ++reached;
            commandWithATypo(*box, [command] { command->click(); });
            EXPECT_TRUE(dialog->isVisible()) << box->objectName().toStdString();
            EXPECT_EQ(dialog->result(), QDialog::Rejected) << box->objectName().toStdString();
        }
        EXPECT_GT(reached, 0);
        dialog->hide();
    }
    for (const char* caption :
         {"有効上載圧に加算する荷重 （ｋN/m2）", "残留変形量の目標値 （cm） Dres_t",
          "地表面とする土層No.", "N軸回転角", "最大値(gal)", "振動数の最大値", "開始"})
        EXPECT_EQ(captions.count(QString::fromUtf8(caption)), 1u) << caption;
    window->hide();
}

// A free-text box refuses the characters the project file cannot hold as they are typed, and
// says so itself, in a dialog as on a page.
TEST_F(NumberBoxesTest, TheRoundingDialogsBoxSaysWhatItRefused) {
    input::RoundingDialog dialog(window->data(), dir(), &prompter, window.get());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* box = dialog.findChild<QLineEdit*>("txt_gm0(6)");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    prompter.clear();
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("é"));
    QApplication::sendEvent(box, &typed);
    QApplication::processEvents();
    EXPECT_EQ(box->text(), "");
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_TRUE(prompter.texts()[0].endsWith(
        QStringLiteral("の「é」は条件ﾌｧｲﾙに保存できない文字のため、入力を取り消しました。")))
        << prompter.texts()[0].toStdString();
    dialog.reject();
}

}  // namespace
}  // namespace app::testing
