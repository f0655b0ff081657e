// The FLIP output-wave view: its displays, the export of the wave shown, the report picture.
#include "main/dialogs/flip_output_wave_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <fstream>
#include <sstream>

#include "main/analysis/calculator_input.h"
#include "main/dialogs/flip_view_loop.h"
#include "main/platform/project_page.h"
#include "main/platform/settings_store.h"
#include "tests/support/application.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dialogs::FlipOutputWaveView;

// Binary mode keeps line ends as written, so the comparison is byte for byte. A file that cannot
// be opened reads as an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a 3000-sample record and services that point at the fixture's own data, prompter
// and file dialogs, with a temporary folder as the program folder. The pointers refer to members,
// so they stay valid for the whole test.
class FlipOutputWave : public testsupport::WidgetTest {
protected:
    FlipOutputWave() {
        services.data = &data;
        services.prompter = &prompter;
        services.dialogs = &files;
        services.programDir = dir.path();
        project::OutputWaveRecord& w = data.flip.outputWave;
        w.count = 3000;
        w.dt = 0.01;
        // One element more than count; the loop below leaves the last at 0.
        w.acc.assign(3001, 0.0);
        w.accFiltered.assign(3001, 0.0);
        for (size_t i = 0; i < 3000; ++i) {
            const double t = 0.01 * static_cast<double>(i);
            // The envelope rises to 1 at t = 6, where 6 * exp(0) / 6 = 1, and then decays, so the
            // samples stay within 260 and 150 in size.
            const double envelope = t * std::exp(1.0 - t / 6.0) / 6.0;
            w.acc[i] = 260.0 * envelope * std::sin(9.0 * t) * std::cos(2.3 * t);
            w.accFiltered[i] = 150.0 * envelope * std::sin(4.0 * t + 0.3);
        }
        // The peaks are set by hand, not derived from the samples above.
        w.peak = -247.31;
        w.peakTime = 5.83;
        w.peakFiltered = 148.2;
    }
    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs files;
    testsupport::TempDir dir{"flip_output_wave"};
    platform::PageServices services;
};

TEST_F(FlipOutputWave, ExportWritesTheWaveShownUnderANewName) {
    FlipOutputWaveView v(services, dialogs::ChainDisplay::Result);
    EXPECT_EQ(v.objectName(), "Dialog4");
    EXPECT_EQ(v.titleLabel()->text(), "FLIP解析出力波形");
    // isVisibleTo tells whether the button would show if the view did, so the view need not be
    // shown here.
    ASSERT_TRUE(v.button("Command3")->isVisibleTo(&v));
    EXPECT_TRUE(v.button("Command4")->isVisibleTo(&v));

    // No WAVE_ANS in the program folder: the wave held is what is written.
    const fs::path target = dir.path() / "new_name.txt";
    // Each queued path answers one file dialog. The last click in this test finds the queue empty,
    // which stands for a cancelled dialog.
    files.queue(QString::fromStdString(target.string()));
    v.button("Command3")->click();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(readAll(target), analysis::responseWaveText(data.flip.outputWave));

    // A place that cannot take the file says so and leaves nothing behind.
    const fs::path nowhere = dir.path() / "missing folder" / "w.txt";
    // The parent folder does not exist, so the file cannot be created and one message must appear.
    files.queue(QString::fromStdString(nowhere.string()));
    v.button("Command3")->click();
    // Fatal, because asked()[0] below must not index an empty list.
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, QString::fromUtf8(dialogs::kFlipWaveExportFailed));
    EXPECT_FALSE(fs::exists(nowhere));

    // Cancelled: nothing asked, nothing written.
    v.button("Command3")->click();
    EXPECT_EQ(prompter.asked().size(), 1u);
}

TEST_F(FlipOutputWave, StationOfTheViewLoop) {
    platform::MemorySettingsStore settings;
    int shown = 0;
    // Each show is closed by "閉じる" as soon as the view is up.
    std::function<void()> closeNext = [&] {
        // Queued before the view opens, the zero timer fires once the modal event loop runs. If
        // another widget is modal by then, nothing is clicked or counted.
        QTimer::singleShot(0, [&] {
            auto* view = qobject_cast<FlipOutputWaveView*>(QApplication::activeModalWidget());
            if (!view) return;
            ++shown;
            view->button("OKButton")->click();
        });
    };
    const auto station =
        dialogs::flipOutputWaveStation(services, dialogs::ChainDisplay::Result, nullptr);
    dialogs::runFlipViewLoop({data, dir.path(), prompter, settings, nullptr},
                             dialogs::ChainDisplay::Result, true, [&] {
                                 // The timer must be set before station(), which returns only
                                 // after the view has been closed.
                                 closeNext();
                                 return station();
                             });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(fs::exists(dir.path() / fs::u8path("地表面加速度波形1F.BMP")));
}

// Neither Enter nor Escape leaves the view: no button of the chain is its default or cancel.
TEST_F(FlipOutputWave, EnterAndEscapeLeaveTheViewOpen) {
    FlipOutputWaveView view(services, dialogs::ChainDisplay::Result);
    view.show();
    QCoreApplication::processEvents();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        // Lets a close that was merely queued take effect before the visibility is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(view.isVisible()) << "key " << key;
    }
    // Enter must not have pressed the export button either, and no picture is saved while the view
    // is still open.
    EXPECT_TRUE(files.requests().empty());
    EXPECT_FALSE(fs::exists(dir / fs::u8path("地表面加速度波形1F.BMP")));
}

TEST_F(FlipOutputWave, ExportRefusesAWaveWithoutSamples) {
    project::OutputWaveRecord empty;
    const fs::path target = dir.path() / "x.txt";
    const common::Status s = dialogs::exportFlipOutputWave(target, empty);
    // Fatal, since the error read next has a meaning only for a failed status.
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message, dialogs::kFlipWaveNothingToExport);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(FlipOutputWave, ProcessedDisplayWithOverlaySavesTheFilteredPicture) {
    data.switches.filterSw = true;
    {
        FlipOutputWaveView v(services, dialogs::ChainDisplay::Processed);
        EXPECT_FALSE(v.button("Command3")->isVisibleTo(&v));
        EXPECT_FALSE(v.button("Command4")->isVisibleTo(&v));
        const QString shots = QCoreApplication::applicationDirPath() + "/../screenshots";
        QDir().mkpath(shots);
        EXPECT_TRUE(v.grab().save(shots + "/flip_output_wave_overlay.png"));
        // Leaving by this button saves the picture too; with the filter switch on, its name ends
        // in 2F instead of 1F.
        v.button("Command1")->click();
        EXPECT_EQ(v.exit(), dialogs::ChainExit::ToFourier);
    }
    EXPECT_TRUE(fs::exists(dir.path() / fs::u8path("地表面加速度波形2F.BMP")));
    EXPECT_FALSE(fs::exists(dir.path() / fs::u8path("地表面加速度波形1F.BMP")));
}

TEST_F(FlipOutputWave, RecordOfZerosUnderASecondStillHasAScale) {
    project::OutputWaveRecord& w = data.flip.outputWave;
    // w refers to the fixture's record, so this also clears the peaks and the filtered samples.
    // Fifty samples at 0.01 then make half a second of zeros.
    w = {};
    w.count = 50;
    w.dt = 0.01;
    w.acc.assign(51, 0.0);
    FlipOutputWaveView v(services, dialogs::ChainDisplay::Result);
    // An extent of 0 would leave no way to map values to pixels. The strict comparisons also fix
    // the signs: widths positive, heights negative.
    EXPECT_GT(v.boxes().plot->scaleWidth(), 0);
    EXPECT_LT(v.boxes().plot->scaleHeight(), 0);
    EXPECT_LT(v.boxes().accAxis->scaleHeight(), 0);
    EXPECT_GT(v.boxes().timeAxis->scaleWidth(), 0);
}

TEST_F(FlipOutputWave, EmptyRecordDrawsNothingAndStillLeaves) {
    // With no title and nothing to draw, the close box must still report Close and save the
    // picture.
    data.flip.outputWave = {};
    {
        FlipOutputWaveView v(services, dialogs::ChainDisplay::Result);
        EXPECT_TRUE(v.titleLabel()->text().isEmpty());
        v.reject();  // the close box
        EXPECT_EQ(v.exit(), dialogs::ChainExit::Close);
    }
    EXPECT_TRUE(fs::exists(dir.path() / fs::u8path("地表面加速度波形1F.BMP")));
}

}  // namespace
