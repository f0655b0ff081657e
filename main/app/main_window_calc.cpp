// The Calculation menu of the main window: the run's commands get what only the window knows
// (its pages, its save question, its snapshots and the live controls the engine input reads).
#include "main/analysis/ui/calculation_commands.h"
#include "main/app/main_window.h"
#include "main/input/basic_conditions_page.h"
#include "main/input/ground_page.h"
#include "main/project/project_file.h"
#include "main/waves/ui/input_wave_page.h"
#include "main/waves/ui/smac_filter_command.h"

namespace app {

void MainWindow::buildCalculationCommands() {
    analysis::CommandHooks hooks;
    hooks.storeAndAskToSave = [this] {
        return askToSaveChanges(QStringLiteral("検討条件が更新されています。保存しますか？"));
    };
    hooks.storePages = [this] { storePages(); };
    hooks.setCommandsEnabled = [this](bool enabled) { setCommandsEnabled(enabled); };
    hooks.writeSnapshot = [this](const char* ext) { return writeSnapshot(ext); };
    hooks.runSmacFilterStep = [this] {
        return waves::runSmacFilterStep(m_pageServices,
                                        qobject_cast<waves::InputWavePage*>(m_pages[3]));
    };
    hooks.engineControls = [this] {
        analysis::EngineInputControls controls;
        controls.smacFilter = m_data.options.applySmacFilter != 0;
        if (auto* basic = dynamic_cast<input::BasicConditionsPage*>(m_pages[0])) {
            controls.backAnalysisFromSurface = basic->backAnalysisFromSurface();
            controls.ignoreStrainDependence = basic->ignoreStrainDependence();
        }
        if (auto* ground = dynamic_cast<input::GroundPage*>(m_pages[1])) {
            controls.linearDampingM2 = ground->linearDamping(-2);
            controls.linearDampingM3 = ground->linearDamping(-3);
        }
        return controls;
    };
    hooks.outputFolder = [this]() -> std::filesystem::path {
        if (auto* basic = dynamic_cast<input::BasicConditionsPage*>(m_pages[0]))
            return std::filesystem::path(basic->outputFolder().toStdU16String());
        return m_programDir;
    };
    m_calculation = new analysis::CalculationCommands(m_pageServices, this, std::move(hooks),
                                                      m_commandLine.trimmed().toStdString());
}

void MainWindow::runBatchCalculation() { m_calculation->runBatch(); }

void MainWindow::runFilterProcessing() { m_calculation->runFilter(); }

void MainWindow::showResponseList() { m_calculation->showResponseList(); }

}  // namespace app
