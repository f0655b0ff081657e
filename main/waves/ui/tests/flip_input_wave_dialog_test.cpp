// The FLIP input-wave dialog: the one mismatch rule, and the warning and the FLIP run's switch
// saying the same after every event.
#include "main/waves/ui/flip_input_wave_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "main/platform/picture_box.h"
#include "main/platform/project_page.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/typing.h"

namespace {

using waves::compareFlipWave;
using waves::FlipInputWaveDialog;

// A wave of n samples whose largest sample is `largest` (at sample n / 4).
void setFlipWave(project::ProjectData& d, int n, double dt, double largest) {
    project::WaveRecord& w = d.flip.inputWave;
    w.dt = dt;
    w.acc.assign(static_cast<size_t>(n) + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const double t = dt * i;
        w.acc[static_cast<size_t>(i)] = 0.6 * largest * std::exp(-t / 8.0) * std::sin(7.0 * t);
    }
    w.acc[static_cast<size_t>(n / 4)] = largest;
    w.peak = largest;
    w.peakTime = (n / 4) * dt;
    w.title = "sample_wave.txt";
    d.flip.counts.inputWaveCount = n;
}

project::WaveRecord wave(double peak, double dt, bool scaled = false, double target = 0) {
    project::WaveRecord w;
    w.peak = peak;
    w.dt = dt;
    w.scaleToMax = scaled;
    w.targetMax = target;
    return w;
}

TEST(FlipWaveRule, ComparesCountTimeStepAndMaximum) {
    const std::array<double, 4> deck{300.0, 2000, 0.01, 0};
    struct Case {
        const char* name;
        project::WaveRecord wave;
        long long count;
        bool longForm;
        bool count_, step, maximum;
    } cases[] = {
        {"all agree", wave(-300.0, 0.01), 2000, true, false, false, false},
        // Within 0.0001 gal: the same maximum, whichever event compares it.
        {"peak within 0.0001", wave(300.00005, 0.01), 2000, true, false, false, false},
        {"peak beyond 0.0001", wave(300.0002, 0.01), 2000, true, false, false, true},
        {"count differs", wave(300.0, 0.01), 1999, true, true, false, false},
        {"time step differs", wave(300.0, 0.02), 2000, true, false, true, false},
        {"time step differs in the last digits", wave(300.0, 0.0100000000001), 2000, true, false,
         true, false},
        {"short form: only the maximum", wave(310.0, 0.02), 10, false, false, false, true},
        {"scaled: the target counts", wave(450.0, 0.01, true, 300.0), 2000, true, false, false,
         false},
        {"scaled to another target", wave(300.0, 0.01, true, 250.0), 2000, true, false, false,
         true},
    };
    for (const Case& c : cases) {
        const auto marks = compareFlipWave(c.wave, c.count, deck, c.longForm);
        EXPECT_EQ(marks.count, c.count_) << c.name;
        EXPECT_EQ(marks.timeStep, c.step) << c.name;
        EXPECT_EQ(marks.maximum, c.maximum) << c.name;
        EXPECT_EQ(marks.any(), c.count_ || c.step || c.maximum) << c.name;
    }
}

TEST(FlipWaveRule, OnLoadingAnUnscaledPeakDiffersAtAll) {
    const std::array<double, 4> deck{300.0, 2000, 0.01, 0};
    using waves::FlipWaveCheck;
    struct Case {
        project::WaveRecord wave;
        bool maximum;
    } cases[] = {
        {wave(300.00005, 0.01), true},
        {wave(-300.0, 0.01), false},
        {wave(299.99999, 0.01), true},
        // The target typed is compared within 0.0001 gal whenever it is compared.
        {wave(450.0, 0.01, true, 300.00005), false},
    };
    for (const Case& c : cases) {
        const auto marks = compareFlipWave(c.wave, 2000, deck, true, FlipWaveCheck::Loading);
        EXPECT_EQ(marks.maximum, c.maximum) << c.wave.peak;
        EXPECT_FALSE(marks.count || marks.timeStep) << c.wave.peak;
    }
}

TEST(FlipWaveRule, TypedTargetsBetweenZeroAnd2000Only) {
    EXPECT_EQ(waves::acceptedFlipTarget(-150.0), 150.0);
    EXPECT_EQ(waves::acceptedFlipTarget(1999.5), 1999.5);
    EXPECT_FALSE(waves::acceptedFlipTarget(0.0));
    EXPECT_FALSE(waves::acceptedFlipTarget(2000.0));
    EXPECT_FALSE(waves::acceptedFlipTarget(2500.0));
}

class FlipInputWave : public testsupport::WidgetTest {
protected:
    FlipInputWave() {
        services.data = &data;
        setFlipWave(data, 2000, 0.01, 300.0);
        data.flipData.flipWaveCond = {300.0, 2000, 0.01, 0};
    }
    // The warning and the switch the FLIP run tests must agree after every event.
    void expectAgreement(FlipInputWaveDialog& d, bool mismatch, const char* when) {
        EXPECT_EQ(d.warning()->isVisibleTo(&d), mismatch) << when;
        EXPECT_EQ(data.flipData.flipWaveMismatch, mismatch) << when;
    }
    static QColor textColor(QLineEdit* box) { return box->palette().color(QPalette::Text); }
    project::ProjectData data;
    platform::PageServices services;
};

TEST_F(FlipInputWave, WarningAndSwitchFollowEveryEvent) {
    data.flip.counts.inputWaveCount = 1999;  // one sample fewer than the deck says
    data.flip.inputWave.targetMax = 300.0;
    FlipInputWaveDialog d(services, true);
    EXPECT_EQ(d.objectName(), "Dialog3");
    expectAgreement(d, true, "loading");
    EXPECT_EQ(textColor(d.conditionBox(0)), QColor(255, 0, 0));
    EXPECT_EQ(textColor(d.conditionBox(1)), QColor(0, 0, 255));
    EXPECT_EQ(textColor(d.conditionBox(2)), QColor(0, 0, 255));
    EXPECT_EQ(d.conditionBox(0)->text(), "2000");
    EXPECT_EQ(d.conditionBox(1)->text(), "0.010");

    // Scaling to the deck's maximum leaves the count contradicting: the warning stays, and so
    // does the refusal of the run.
    d.scaleSwitch()->setChecked(true);
    expectAgreement(d, true, "scale switch");
    EXPECT_TRUE(data.flip.inputWave.scaleToMax);

    d.targetBox()->setText("250");
    EXPECT_EQ(data.flip.inputWave.targetMax, 250.0);
    EXPECT_EQ(textColor(d.conditionBox(2)), QColor(255, 0, 0));
    expectAgreement(d, true, "target typed");

    data.flip.counts.inputWaveCount = 2000;  // as if the wave had been read again
    d.targetBox()->setText("300");
    EXPECT_EQ(textColor(d.conditionBox(2)), QColor(0, 0, 255));
    expectAgreement(d, false, "everything agrees");

    // Out-of-range targets change neither the target nor the graph, but "閉じる" stores the
    // box as it stands, and the comparison follows it.
    d.targetBox()->setText("2500");
    EXPECT_EQ(data.flip.inputWave.targetMax, 300.0);
    expectAgreement(d, false, "target refused");
    d.closeAndStore();
    EXPECT_EQ(data.flip.inputWave.targetMax, 2500.0);
    EXPECT_TRUE(data.flipData.flipWaveMismatch);
}

// The target box names text that is not a number when it is left, as on the wave page, and
// takes a number typed in full width.
TEST_F(FlipInputWave, TheTargetBoxNamesText) {
    platform::ScriptedPrompter prompter;
    services.prompter = &prompter;
    data.flip.inputWave.scaleToMax = true;
    FlipInputWaveDialog d(services, true);
    QFocusEvent out(QEvent::FocusOut);
    d.targetBox()->setText("１２３");
    QCoreApplication::sendEvent(d.targetBox(), &out);
    EXPECT_TRUE(prompter.texts().empty());
    const QString taken = d.targetBox()->text();
    EXPECT_EQ(taken.toDouble(), 123.0);
    d.targetBox()->setText("1，000");
    QCoreApplication::sendEvent(d.targetBox(), &out);
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(
        prompter.texts()[0],
        QStringLiteral("「最大値(gal)」の「1，000」は数値ではありません。入力を取り消しました。"));
    EXPECT_EQ(d.targetBox()->text(), taken);
}

// Escape or the close box with a typo in the target box closes the dialog as a table's cell
// would: the typo goes back unsaid, no message names the box once it has gone, and the target
// keeps what the box held.
TEST_F(FlipInputWave, ClosingWithATypoTakesItBackUnsaid) {
    platform::ScriptedPrompter prompter;
    services.prompter = &prompter;
    data.flip.inputWave.scaleToMax = true;
    data.flip.inputWave.targetMax = 300.0;
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        FlipInputWaveDialog d(services, true);
        d.show();
        QApplication::setActiveWindow(&d);
        QLineEdit* box = d.targetBox();
        const QString held = box->text();
        testsupport::typeIntoBox(*box, "1,000");
        ASSERT_EQ(QApplication::focusWidget(), box);
        if (escape)
            testsupport::pressKey(*box, Qt::Key_Escape);
        else
            d.close();
        QApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(prompter.texts().empty());
        EXPECT_EQ(box->text(), held);
        EXPECT_EQ(data.flip.inputWave.targetMax, 300.0);
    }
}

TEST_F(FlipInputWave, ShortFormComparesTheMaximumOnly) {
    setFlipWave(data, 500, 0.02, 300.00005);
    FlipInputWaveDialog d(services, false);
    EXPECT_EQ(d.conditionBox(0)->text(), "未定義");
    EXPECT_EQ(d.conditionBox(1)->text(), "未定義");
    EXPECT_EQ(d.conditionBox(2)->text(), "300");
    // The peak as read differs from the deck's maximum at all; ticking and unticking compares
    // it within 0.0001 gal.
    EXPECT_EQ(textColor(d.conditionBox(2)), QColor(255, 0, 0));
    expectAgreement(d, true, "loading, peak 0.00005 above");
    d.scaleSwitch()->setChecked(true);
    expectAgreement(d, true, "scaled to the box's 0");
    d.scaleSwitch()->setChecked(false);
    // The switch shows an agreeing maximum in black; a typed target brings back the blue.
    EXPECT_EQ(textColor(d.conditionBox(2)), QColor(0, 0, 0));
    expectAgreement(d, false, "unscaled again");
    d.targetBox()->setText("301");
    EXPECT_EQ(textColor(d.conditionBox(2)), QColor(0, 0, 255));
    EXPECT_EQ(d.titleLabel()->text(), "sample_wave.txt");
}

TEST_F(FlipInputWave, Screenshot) {
    setFlipWave(data, 4000, 0.01, -450.0);
    data.flip.inputWave.scaleToMax = true;
    data.flip.inputWave.targetMax = 320.0;
    FlipInputWaveDialog d(services, true);
    EXPECT_TRUE(data.flipData.flipWaveMismatch);
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    EXPECT_TRUE(d.grab().save(dir + "/flip_input_wave_mismatch.png"));
}

TEST_F(FlipInputWave, LoadingMarksATimeStepThatDiffersAtAll) {
    data.flip.inputWave.dt = 0.0100000000001;
    FlipInputWaveDialog d(services, true);
    EXPECT_EQ(textColor(d.conditionBox(1)), QColor(255, 0, 0));
    expectAgreement(d, true, "loading");
}

}  // namespace
