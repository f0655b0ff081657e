// The FLIP navigator page gets what only the window has: its menus to block while FLIP or the
// calculator runs, the recent-file items, the snapshots, and the input-wave and output-wave
// pages whose reading, graphs and pictures the navigator's steps reuse on the FLIP set.
#include "main/app/main_window.h"
#include "main/app/placeholder_pages.h"
#include "main/graphs/report_pictures.h"
#include "main/graphs/ui/output_wave_page.h"
#include "main/input/basic_conditions_page.h"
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
        // The pier graph is drawn from the spectrum just computed before it is composed.
        hooks.savePierPicture = [outputPage](QImage* composed) {
            outputPage->rescalePierSpectrum();
            return outputPage->savePierPicture(composed);
        };
    }
    m_flipPage->setHooks(std::move(hooks));
}

}  // namespace app
