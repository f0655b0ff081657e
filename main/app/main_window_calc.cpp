// The Calculation menu of the main window: the run's commands get what only the window knows
// (its pages, its save question, its snapshots and the live controls the engine input reads).
#include <QDir>

#include "main/analysis/ui/calculation_commands.h"
#include "main/app/main_window.h"
#include "main/project/project_file.h"
#ifdef SORVENDA_HAVE_INPUT_PAGES
#include "main/input/basic_conditions_page.h"
#include "main/input/ground_page.h"
#endif
#ifdef SORVENDA_HAVE_WAVE_PAGE
#include "main/waves/ui/input_wave_page.h"
#include "main/waves/ui/smac_filter_command.h"
#endif

namespace app {

void MainWindow::buildCalculationCommands() {
    analysis::CommandHooks hooks;
    hooks.storeAndAskToSave = [this] {
        return askToSaveChanges(QStringLiteral("検討条件が更新されています。保存しますか？"));
    };
    hooks.storePages = [this] { storePages(); };
    hooks.setCommandsEnabled = [this](bool enabled) { setCommandsEnabled(enabled); };
    hooks.writeSnapshot = [this](const char* ext) { return writeSnapshot(ext); };
#ifdef SORVENDA_HAVE_WAVE_PAGE
    hooks.runSmacFilterStep = [this] {
        return waves::runSmacFilterStep(m_pageServices,
                                        qobject_cast<waves::InputWavePage*>(m_pages[3]));
    };
#endif
    hooks.engineControls = [this] {
        analysis::EngineInputControls controls;
        controls.smacFilter = m_data.options.applySmacFilter != 0;
#ifdef SORVENDA_HAVE_INPUT_PAGES
        if (auto* basic = dynamic_cast<input::BasicConditionsPage*>(m_pages[0])) {
            controls.backAnalysisFromSurface = basic->backAnalysisFromSurface();
            controls.ignoreStrainDependence = basic->ignoreStrainDependence();
        }
        if (auto* ground = dynamic_cast<input::GroundPage*>(m_pages[1])) {
            controls.linearDampingM2 = ground->linearDamping(-2);
            controls.linearDampingM3 = ground->linearDamping(-3);
        }
#endif
        return controls;
    };
    hooks.outputFolder = [this]() -> std::filesystem::path {
#ifdef SORVENDA_HAVE_INPUT_PAGES
        if (auto* basic = dynamic_cast<input::BasicConditionsPage*>(m_pages[0]))
            return std::filesystem::path(basic->outputFolder().toStdU16String());
#endif
        return m_programDir;
    };
    m_calculation = new analysis::CalculationCommands(m_pageServices, this, std::move(hooks),
                                                      m_commandLine.trimmed().toStdString());
}

void MainWindow::runBatchCalculation() { m_calculation->runBatch(); }

void MainWindow::runFilterProcessing() { m_calculation->runFilter(); }

void MainWindow::showResponseList() { m_calculation->showResponseList(); }

}  // namespace app
