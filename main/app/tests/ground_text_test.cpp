// A ground cell typed with a letter for a digit, through the whole program: the text stays on
// the page, in the saved project and after opening it again, and the batch calculation is
// refused naming the cell while the last results stay.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "common/filecase.h"
#include "main/app/tests/real_workers_fixture.h"
#include "main/dialogs/response_list_dialog.h"
#include "main/platform/edit_grid.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

class GroundTextTest : public RealWorkersFixture {
protected:
    void enterModel() {
        auto& set = window->data().working;
        const double tops[] = {5.0, 1.0, -3.0, -8.0};
        const double vs[] = {150, 200, 300, 500};
        for (size_t i = 0; i < 4; ++i) {
            auto& l = set.layers[i];
            l.topElevation = tops[i];
            l.unitWeight = 18 + static_cast<double>(i);
            l.submergedUnitWeight = 9 + static_cast<double>(i);
            l.vs = vs[i];
        }
        set.counts.layerCount = 4;
        set.site.groundWaterElevation = 3.0;
        set.site.baseDamping = 0.05;
        const int n = 1000;
        set.inputWave.acc.assign(n + 1, 0.0);
        for (int i = 0; i < n; ++i)
            set.inputWave.acc[static_cast<size_t>(i)] =
                150 * std::exp(-0.3 * i * 0.01) * std::sin(2 * M_PI * 1.3 * i * 0.01);
        set.counts.inputWaveCount = n;
        set.inputWave.dt = 0.01;
        set.inputWave.peak = 150;
        set.inputWave.waveType = project::kWaveEF;
        window->showPages();
    }

    platform::EditGrid* layers() {
        return window->page(1)->findChild<platform::EditGrid*>("Aflg_Ds");
    }

    // Types into a cell as a user does: keys on the grid, Enter to end the edit.
    void typeInto(platform::EditGrid* grid, int column, int row, const QString& text) {
        grid->setFocus();
        grid->setCurrentGridCell(column, row);
        QKeyEvent first(QEvent::KeyPress, 0, Qt::NoModifier, text.left(1));
        QApplication::sendEvent(grid, &first);
        ASSERT_TRUE(grid->isEditing());
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        for (const QChar c : text.mid(1)) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &key);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
    }
};

TEST_F(GroundTextTest, ALetterInAnElevationIsKeptSavedAndRefusesTheBatch) {
    enterModel();
    window->show();
    window->runBatchCalculation();
    const double kh = window->data().working.conditions.designKh;
    ASSERT_TRUE(common::existsNoCase(dir(), "WAVE_ANS"));

    window->selectPage(1);
    typeInto(layers(), 1, 2, "O.5");
    EXPECT_EQ(layers()->cellText(1, 2), "O.5");
    prompter.clear();
    window->selectPage(0);  // the ground page is stored
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].text.contains("「O.5」は数値ではありません"));
    window->selectPage(1);
    EXPECT_EQ(layers()->cellText(1, 2), "O.5");
    saveScreenshot(window->grab().toImage(), "ground_cell_text_kept.png");

    const QString refusal = QStringLiteral(
        "次のセルに数値でない文字が入力されているため計算できません。\n"
        "地盤条件 2行目「層上限標高(m)」：O.5\n"
        "数値を入力し直して下さい。");
    const auto refused = [&] {
        const std::vector<QString> texts = prompter.texts();
        return std::find(texts.begin(), texts.end(), refusal) != texts.end();
    };
    prompter.clear();
    prompter.queue(platform::Answer::No);  // not saved before the run
    window->runBatchCalculation();
    EXPECT_TRUE(refused());
    EXPECT_TRUE(common::existsNoCase(dir(), "WAVE_ANS"));
    EXPECT_EQ(window->data().working.conditions.designKh, kh);

    const QString file = QString::fromStdString((dir() / "quay.zqt").string());
    dialogs.queue(file);
    ASSERT_TRUE(window->saveAs());
    window->newProject();
    EXPECT_EQ(layers()->cellText(1, 2), "");
    dialogs.queue(file);
    window->openProject();
    window->selectPage(1);
    EXPECT_EQ(layers()->cellText(1, 2), "O.5");

    prompter.clear();
    window->runBatchCalculation();
    EXPECT_TRUE(refused());
    window->hide();

    QMessageBox box(QMessageBox::Warning, platform::kProductTitle, refusal);
    box.show();
    QApplication::processEvents();
    saveScreenshot(box.grab().toImage(), "ground_cell_text_refusal.png");
}

}  // namespace
}  // namespace app::testing
