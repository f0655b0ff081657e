// The FLIP navigator page gets what only the window has: its menus to block while FLIP or the
// calculator runs, the recent-file items, the snapshots, and the input-wave and output-wave
// pages whose reading, graphs and pictures the navigator's steps reuse on the FLIP set.
#include <QApplication>

#include "main/analysis/calculator_input.h"
#include "main/analysis/ui/calculation_commands.h"
#include "main/analysis/ui/flip_filter_dialog.h"
#include "main/app/main_window.h"
#include "main/app/placeholder_pages.h"
#include "main/dialogs/flip_output_wave_view.h"
#include "main/dialogs/flip_view_loop.h"
#include "main/dialogs/pier_spectrum_view.h"
#include "main/flip/deck/flip_deck.h"
#include "main/graphs/report_pictures.h"
#include "main/graphs/ui/output_wave_page.h"
#include "main/input/basic_conditions_page.h"
#include "main/input/flip_ground_dialogs.h"
#include "main/liquefaction/judgement.h"
#include "main/liquefaction/ui/flip_judgement_dialog.h"
#include "main/liquefaction/ui/flip_spt_dialog.h"
#include "main/liquefaction/ui/stress_history_picture.h"
#include "main/platform/prompter.h"
#include "main/waves/ui/flip_input_wave_dialog.h"
#include "main/waves/ui/input_wave_page.h"

namespace app {

void MainWindow::connectFlipNavigator() {
    if (!m_flipPage) return;
    auto* wavePage = qobject_cast<waves::InputWavePage*>(m_pages[3]);
    auto* outputPage = qobject_cast<graphs::OutputWavePage*>(m_pages[4]);
    flip::NavigatorHooks hooks;
    hooks.setCommandsEnabled = [this](bool enabled) { setCommandsEnabled(enabled); };
    hooks.refreshRecentFiles = [this] { getRecentFiles(); };
    hooks.writeEditSnapshot = [this] { return writeSnapshot("EDT"); };
    hooks.showPages = [this] { showPages(); };
    hooks.conditionWidgets = [this] {
        reports::ConditionWidgets w;
        w.smacFilter = m_data.options.applySmacFilter != 0;
        if (auto* basic = dynamic_cast<input::BasicConditionsPage*>(m_pages[0]))
            w.reverseFromSurface = basic->backAnalysisFromSurface();
        return w;
    };
    if (wavePage) {
        hooks.readInputWave = [wavePage](int format) {
            return wavePage->readWave(format == 0 ? waves::WaveFormat::Simple
                                                  : waves::WaveFormat::PortLab);
        };
        hooks.saveInputWavePicture = [this, wavePage] {
            wavePage->repaintGraph();
            return graphs::saveInputWavePicture(wavePage->graphBoxes(), m_data.switches.flipSw,
                                                m_programDir);
        };
    }
    if (outputPage) {
        hooks.saveFourierPicture = [outputPage] {
            outputPage->rescaleFourier();
            return outputPage->saveFourierPicture();
        };
        hooks.redrawFourier = [outputPage] { outputPage->rescaleFourier(); };
        // The pier graph is drawn from the spectrum just computed, while the FLIP set is
        // current, before it is composed.
        hooks.savePierPicture = [outputPage](QImage* composed) {
            outputPage->rescalePierSpectrum();
            return outputPage->savePierPicture(composed);
        };
        // The view copies the graph as it stands: drawn again after the FLIP set has been put
        // away, it would mark the one-dimensional set's natural period on the FLIP spectrum.
        hooks.showPierView = [this, outputPage] {
            dialogs::showPierSpectrumView(
                m_data, m_programDir,
                [outputPage](QImage* composed) { return outputPage->savePierPicture(composed); },
                m_pageServices.prompter, this);
        };
    }
    connectFlipDialogs(hooks);
    m_flipPage->setHooks(std::move(hooks));
}

// The dialogs of the other subsystems that the navigator's buttons open, on the FLIP set.
void MainWindow::connectFlipDialogs(flip::NavigatorHooks& hooks) {
    platform::PageServices& services = m_pageServices;
    hooks.showSoilColumnDialog = [this](const QImage& soilColumn) {
        input::FlipSoilColumnDialog view(soilColumn, this);
        view.exec();
    };
    hooks.showInputWaveDialog = [this, &services] {
        waves::FlipInputWaveDialog dialog(services, flip::flipCalHasAccMaxCard(m_programDir), this);
        dialog.exec();
    };
    hooks.showUnitWeightDialog = [this, &services] {
        input::FlipUnitWeightDialog dialog(services, this);
        dialog.exec();
    };
    hooks.showSoilDataDialog = [this, &services] {
        liquefaction::FlipSptDialog dialog(services, this);
        dialog.exec();
    };
    hooks.showVsDialog = [this, &services] {
        input::FlipVsDialog dialog(services, this);
        dialog.exec();
    };
    hooks.showFilterDialog = [this, &services](std::function<void()> resultShown) {
        analysis::FlipFilterDialog dialog(
            services, [resultShown](const analysis::FlipResultBlock&) { resultShown(); }, this);
        dialog.exec();
    };
    hooks.runViewLoop = [this, &services](flip::ViewLoop loop) {
        const dialogs::FlipViewServices views{m_data, m_programDir, *services.prompter,
                                              *services.settings, this};
        const dialogs::ChainDisplay display = loop == flip::ViewLoop::Results
                                                  ? dialogs::ChainDisplay::Result
                                                  : dialogs::ChainDisplay::Processed;
        dialogs::runFlipViewLoop(views, display, loop != flip::ViewLoop::Filtered,
                                 dialogs::flipOutputWaveStation(services, display, this));
    };
    hooks.runLiquefactionLoop = [this, &services] {
        // The judgement charts are a tab of the judgement dialog, so the loop is that dialog
        // alone; every way out of it ends the loop.
        liquefaction::FlipJudgementDialog dialog(services, this);
        dialog.exec();
    };
    hooks.saveFilterPicture = [this](const analysis::FilterPicture& picture) -> common::Status {
        common::Status saved = analysis::saveFilterPicture(m_programDir, picture);
        if (saved) return {};
        return common::fail(
            std::string(analysis::kCalculationFileError) + "\n" + saved.error().message,
            analysis::kFilterPictureFileName);
    };
    hooks.saveStressPictures = [this, &services] {
        project::DataSet& set = m_data.working;
        const auto histories =
            liquefaction::flipHistories(set, m_data.flipData, std::max(0, set.outputWave.count));
        const liquefaction::PictureRun run = liquefaction::saveStressPictures(
            set, histories, set.outputWave.dt, m_data.options.flipWaveformCorrection, true,
            m_programDir, [] { QApplication::processEvents(); });
        if (!run.unwritable.empty()) {
            std::string names;
            for (const auto& name : run.unwritable) names += "\n" + name;
            services.prompter->warning(
                QString(),
                QString::fromStdString("せん断応力時刻歴の図を保存できませんでした。" + names));
        }
    };
}

}  // namespace app
