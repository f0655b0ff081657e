#include "main/liquefaction/ui/stress_history_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "main/platform/picture_box.h"
#include "tests/support/application.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/support/typing.h"

namespace liquefaction {
namespace {

TEST(HistoryView, PeakExcursionsAndText) {
    const std::vector<double> h{0, 5, -2, 7, 3, -8, 10, 4, -3};
    const HistoryPeak p = historyPeak(h, 0.5);
    EXPECT_EQ(p.value, 10);
    EXPECT_EQ(p.time, 3.5);  // (index + 1) * dt
    // |h| >= 6.5: 7, -8, 10 — three excursions.
    EXPECT_EQ(excursionCount(h, 10), 3);
    // An excursion still open at the end counts.
    EXPECT_EQ(excursionCount(std::vector<double>{1, 10}, 10), 1);
    EXPECT_EQ(historyText(std::vector<double>{1.5, -2}, 0.01),
              "0.000         1.500\r\n0.010         -2.000\r\n");
}

class View : public testsupport::WidgetTest {
protected:
    JudgedHistories histories() {
        JudgedHistories j;
        j.dt = 0.01;
        j.steps = 1500;
        for (int p = 0; p < 3; ++p) {
            std::vector<double> h;
            for (int i = 0; i < j.steps; ++i)
                h.push_back((20.0 + 5 * p) * std::sin(i * 0.08) *
                            std::exp(-std::pow((i - 500.0) / 300.0, 2)));
            j.columns.push_back(h);
        }
        j.listed = {true, false, true};
        j.mirroredLine = true;
        return j;
    }
    platform::ScriptedFileDialogs dialogs;
    platform::ScriptedPrompter prompter;
    testsupport::TempDir dir;
};

TEST_F(View, ListsJudgedPointsOnlyAndNothingWithoutResults) {
    StressHistoryView view(histories(), dialogs, prompter);
    ASSERT_EQ(view.pointList()->count(), 2);
    EXPECT_EQ(view.pointList()->itemText(1), "3");
    EXPECT_FALSE(view.choosePoint(2));
    StressHistoryView empty(JudgedHistories{}, dialogs, prompter);
    EXPECT_EQ(empty.pointList()->count(), 0);
}

// Controls stand at the view's places; only the row of boxes in the time frame comes down,
// as far as the frame's caption needs to show whole above it.
TEST_F(View, ControlsStandAtTheirPlacesAndTheFrameCaptionShowsWhole) {
    using platform::px;
    StressHistoryView view(histories(), dialogs, prompter);
    struct Place {
        const char* name;
        int x, y, width, height;
    } places[] = {{"Command3", 120, 5040, 855, 375},     {"Command4", 1080, 5040, 855, 375},
                  {"Option1(0)", 2040, 5000, 1215, 255}, {"Option1(1)", 2040, 5200, 1215, 255},
                  {"Label1", 2880, 5160, 975, 195},      {"Combo1", 3900, 5100, 1575, 300},
                  {"Frame1", 5640, 4920, 4215, 555},     {"Check1", 3120, 120, 1035, 375},
                  {"OKButton", 10440, 5040, 1215, 375}};
    for (const Place& p : places) {
        auto* w = view.findChild<QWidget*>(p.name);
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), QRect(px(p.x), px(p.y), px(p.width), px(p.height))) << p.name;
    }
    auto* frame = view.findChild<QWidget*>("Frame1");
    const int caption = frame->fontMetrics().height();
    for (auto [name, x] : {std::pair{"Text1", 780}, {"Text2", 2080}}) {
        auto* box = view.findChild<QLineEdit*>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->x(), px(x)) << name;
        EXPECT_EQ(box->size(), QSize(px(495), px(270))) << name;
        EXPECT_EQ(box->y(), std::max(px(180), caption)) << name;
        EXPECT_LE(box->geometry().bottom(), frame->height()) << name;
    }
}

// A window from 5 to 15 s is 10 s long: a tick every second, each labelled with its time in the
// record, Format(5 + k, "##0") padded to 3 characters, its top-left corner at (k - 10/60, 5).
TEST_F(View, TimeLabelsTellTheRecordTimeAtTheirPlaces) {
    StressHistoryView view(histories(), dialogs, prompter);
    ASSERT_TRUE(view.choosePoint(1));
    view.setWindow(5, 15);
    auto* strip = view.findChild<platform::PictureBox*>("Pic_gm6y");
    ASSERT_NE(strip, nullptr);
    const auto& labels = strip->printedTexts();
    ASSERT_EQ(labels.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(labels[k].text, QString::number(5 + k).rightJustified(3, ' ')) << k;
        EXPECT_NEAR(labels[k].rect.left(), strip->toPixelX(k - 10.0 / 60), 0.5) << k;
        EXPECT_NEAR(labels[k].rect.top(), strip->toPixelY(5), 0.5) << k;
    }
}

TEST_F(View, ExportsTheWholeHistoryAndThePicture) {
    StressHistoryView view(histories(), dialogs, prompter);
    ASSERT_TRUE(view.choosePoint(3));
    EXPECT_EQ(view.findChild<QLineEdit*>("Text2")->text(), "15");  // the record length
    EXPECT_EQ(view.findChild<QLabel*>("lbl_title3")->text(), "No.3 せん断応力時刻歴");
    dialogs.queue(QString::fromStdString((dir / "h.txt").string()));
    view.exportText();
    std::string text = testsupport::readBytes(dir / "h.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1500);
    EXPECT_EQ(text.substr(0, 6), "0.000 ");
    dialogs.queue(QString::fromStdString((dir / "h.bmp").string()));
    view.exportPicture();
    EXPECT_TRUE(std::filesystem::exists(dir / "h.bmp"));
}

// Enter in the start or end box opens no export: the view has redrawn on the change already.
TEST_F(View, EnterInTheTimeBoxesOpensNothing) {
    StressHistoryView view(histories(), dialogs, prompter);
    view.show();
    ASSERT_TRUE(view.choosePoint(1));
    for (const char* name : {"Text1", "Text2"}) {
        auto* box = view.findChild<QLineEdit*>(name);
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        // Sent as the keyboard sends them: what the box does not take goes on to the view.
        for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &press);
        }
    }
    EXPECT_TRUE(dialogs.requests().empty());
    EXPECT_TRUE(view.isVisible());
}

// A time box left with a text that is no number names it and goes back to the time the view is
// drawn with; while it is typed, the view is drawn with that time, never with the number the typo
// begins with.
TEST_F(View, ATimeBoxLeftWithATextThatIsNoNumberGoesBack) {
    StressHistoryView view(histories(), dialogs, prompter);
    ASSERT_TRUE(view.choosePoint(1));
    view.setWindow(5, 15);
    const QImage drawn = view.plot()->image();
    const struct {
        const char* name;
        const char* caption;
        const char* held;
    } boxes[] = {{"Text1", "開始", "5"}, {"Text2", "終了", "15"}};
    for (const auto& b : boxes) {
        auto* box = view.findChild<QLineEdit*>(b.name);
        ASSERT_NE(box, nullptr);
        for (const char* typo : {"2,000", "12-5", "1e", "0x1"}) {
            prompter.clear();
            box->selectAll();
            box->insert(QString::fromUtf8(typo));
            EXPECT_EQ(view.plot()->image(), drawn) << b.name << " " << typo;
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(box, &out);
            EXPECT_EQ(box->text(), b.held) << typo;
            EXPECT_EQ(prompter.texts(),
                      std::vector<QString>{
                          QStringLiteral("「%1」の「%2」は数値ではありません。"
                                         "入力を取り消しました。")
                              .arg(QString::fromUtf8(b.caption), QString::fromUtf8(typo))})
                << typo;
            EXPECT_EQ(view.plot()->image(), drawn) << b.name << " " << typo;
        }
    }
}

// Closed from its title bar or by Escape with a typo in a time box, the view stays as "閉じる"
// leaves it: the typo is named once and goes back, and the box is typed again. Mended, it closes.
TEST_F(View, ClosingWithATypoStaysAsTheCloseButtonDoes) {
    StressHistoryView view(histories(), dialogs, prompter);
    ASSERT_TRUE(view.choosePoint(1));
    view.setWindow(5, 15);
    view.show();
    QApplication::setActiveWindow(&view);
    auto* box = view.findChild<QLineEdit*>("Text1");
    ASSERT_NE(box, nullptr);
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        prompter.clear();
        testsupport::typeIntoBox(*box, "2,000");
        if (escape)
            testsupport::pressKey(*box, Qt::Key_Escape);
        else
            EXPECT_FALSE(view.close());
        QApplication::processEvents();
        EXPECT_TRUE(view.isVisible());
        EXPECT_EQ(prompter.texts(),
                  std::vector<QString>{QStringLiteral(
                      "「開始」の「2,000」は数値ではありません。入力を取り消しました。")});
        EXPECT_EQ(box->text(), "5");
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
    testsupport::typeIntoBox(*box, "6");
    EXPECT_TRUE(view.close());
    EXPECT_EQ(prompter.texts().size(), 1u);
}

TEST_F(View, NegativeStartIsClampedAndAnEmptyWindowDrawsNoCurve) {
    StressHistoryView view(histories(), dialogs, prompter);
    ASSERT_TRUE(view.choosePoint(1));
    view.setWindow(-5, 4);
    auto* plot = view.plot();
    int black = 0;
    for (int x = 0; x < plot->innerWidth(); ++x)
        for (int y = 0; y < plot->innerHeight(); y += 3)
            if (plot->pixel(x, y) == QColor(0, 0, 0)) ++black;
    EXPECT_GT(black, 100);
    view.setWindow(5, 5);
    black = 0;
    for (int x = 0; x < plot->innerWidth(); ++x)
        for (int y = 0; y < plot->innerHeight(); ++y)
            if (plot->pixel(x, y) == QColor(0, 0, 0)) ++black;
    EXPECT_EQ(black, 0);
}

// The view's wave type walks up to its own peak, found on magnitudes held in single precision:
// -10.0000001 and 10.0000002 are one magnitude there, so the first, negative sample is the peak
// and the three positive half-waves before the later sample do not count.
TEST_F(View, WaveTypeTakesThePeakTheViewShows) {
    JudgedHistories j;
    j.dt = 0.2;
    j.steps = 9;
    j.columns = {{8, -1, 9, -1, 7, -10.0000001, 1, 10.0000002, 0}};
    j.listed = {true};
    StressHistoryView view(j, dialogs, prompter);
    ASSERT_TRUE(view.choosePoint(1));
    QStringList texts;
    for (const auto& t : view.plot()->printedTexts()) texts << t.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("　　最大値 -10.000kN/m2")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("波形タイプ：衝撃型")))
        << texts.join('|').toStdString();
}

TEST_F(View, Screenshots) {
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    StressHistoryView view(histories(), dialogs, prompter);
    view.show();
    ASSERT_TRUE(view.choosePoint(3));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.grab().save(shots + "/history_view_wave_type.png"));
    view.setCountMode(true);
    view.setEndAtPeak(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.grab().save(shots + "/history_view_065.png"));
}

}  // namespace
}  // namespace liquefaction
