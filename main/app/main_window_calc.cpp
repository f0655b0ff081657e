// The Calculation menu of the main window: the run's commands get what only the window knows
// (its pages, its save question, its snapshots and the live controls the engine input reads).
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "main/analysis/kh_frame.h"
#include "main/analysis/ui/calculation_commands.h"
#include "main/app/main_window.h"
#include "main/dialogs/response_list_dialog.h"
#include "main/graphs/report_pictures.h"
#include "main/graphs/ui/output_wave_page.h"
#include "main/input/basic_conditions_page.h"
#include "main/input/ground_page.h"
#include "main/liquefaction/overburden.h"
#include "main/liquefaction/ui/judgement_command.h"
#include "main/liquefaction/ui/liquefaction_page.h"
#include "main/platform/prompter.h"
#include "main/platform/settings_store.h"
#include "main/project/project_file.h"
#include "main/reports/check_list_report.h"
#include "main/reports/condition_report.h"
#include "main/reports/kh_report.h"
#include "main/reports/liquefaction_report.h"
#include "main/reports/report_files.h"
#include "main/reports/response_report.h"
#include "main/waves/ui/input_wave_page.h"
#include "main/waves/ui/smac_filter_command.h"

namespace app {

namespace {

// The run's views are the window's pages and the response list.
class WindowViews : public analysis::ResultViews {
public:
    // Either page pointer may be null: buildCalculationCommands gets them by qobject_cast, which
    // yields null when the slot holds another type or nothing. The methods that use a page
    // therefore test it first and do nothing without it, so a run can go on without its display.
    // The folder is copied, while data, settings and window state are held by reference and must
    // outlive this object.
    WindowViews(project::ProjectData& data, platform::SettingsStore& settings,
                platform::WindowState& state, const std::filesystem::path& programDir,
                QWidget* window, waves::InputWavePage* wavePage, graphs::OutputWavePage* outputPage)
        : m_data(data),
          m_settings(settings),
          m_state(state),
          m_dir(programDir),
          m_window(window),
          m_wavePage(wavePage),
          m_outputPage(outputPage) {}

    void clearOutputWavePage() override {
        if (m_outputPage) m_outputPage->clearGraphs();
    }
    // The array order is the box order: coefficient box 0 takes the design value, 1 the body value
    // and 2 the improved body value. Reordering the array would put the numbers under the wrong
    // boxes.
    void showKh(double designKh, double bodyKh, double improvedBodyKh) override {
        if (!m_outputPage) return;
        const double values[3] = {designKh, bodyKh, improvedBodyKh};
        for (int i = 0; i < 3; ++i)
            m_outputPage->coefficientBox(i)->setText(
                QString::fromStdString(analysis::khBoxText(values[i])));
    }
    void showKhFrame() override {
        if (m_outputPage) m_outputPage->showCoefficientFrame();
    }
    // This goes to the window state, not to a page, so it needs no null test and takes effect
    // without an output-wave page too.
    void showRangeLegends(bool visible) override { m_state.setRangeLegendsShown(visible); }
    void repaintInputWave() override {
        if (m_wavePage) m_wavePage->repaintGraph();
    }
    void outputWaveChanged() override {
        if (m_outputPage) m_outputPage->redrawOutputWave();
    }
    // The input spectrum is redrawn through its tab's panel, which may be null on its own even
    // when the page exists; the other two modes go through methods of the page. There is no
    // default case, so a mode added to the enum changes nothing on screen until it gets a case
    // here.
    void spectrumChanged(analysis::SpectrumMode mode) override {
        if (!m_outputPage) return;
        switch (mode) {
            case analysis::SpectrumMode::Input:
                if (auto* panel = m_outputPage->inputSpectrum().panel) panel->rescale();
                break;
            case analysis::SpectrumMode::Output:
                m_outputPage->rescaleOutputSpectrum();
                break;
            case analysis::SpectrumMode::Pier:
                m_outputPage->rescalePierSpectrum();
                break;
        }
    }
    void fourierChanged() override {
        if (m_outputPage) m_outputPage->rescaleFourier();
    }
    // The dialog lives on the stack and exec() is modal, so the call returns only after the user
    // has closed the list, and the step that asked for it waits until then.
    void showResponseList() override {
        dialogs::ResponseListDialog view(dialogs::ResponseListKind::OneDimensional, m_data,
                                         m_settings, m_window);
        view.exec();
    }
    // Without a wave page there is no picture to save, and the default Status returned is the same
    // value that judge() gives at its normal end, so the missing page does not count as a failure.
    // The four picture methods below follow the same rule.
    common::Status saveInputWavePicture() override {
        if (!m_wavePage) return {};
        return graphs::saveInputWavePicture(m_wavePage->graphBoxes(), m_data.switches.flipSw,
                                            m_dir);
    }
    common::Status saveOutputWavePicture() override {
        return m_outputPage ? m_outputPage->saveOutputWavePicture() : common::Status{};
    }
    common::Status saveFourierPicture() override {
        return m_outputPage ? m_outputPage->saveFourierPicture() : common::Status{};
    }
    common::Status saveResponseSpectrumPictures() override {
        return m_outputPage ? m_outputPage->saveResponseSpectrumPictures() : common::Status{};
    }
    common::Status savePierSpectrumPicture() override {
        return m_outputPage ? m_outputPage->savePierPicture() : common::Status{};
    }

private:
    project::ProjectData& m_data;
    platform::SettingsStore& m_settings;
    platform::WindowState& m_state;
    std::filesystem::path m_dir;
    QWidget* m_window;
    waves::InputWavePage* m_wavePage;
    graphs::OutputWavePage* m_outputPage;
};

// The report writers of the run: each failure is shown with its writer's message and the
// information icon, and the run goes on; a failure of the general structure's chapter ends the
// run through its stage.
class WindowReports : public analysis::ReportWriters {
public:
    // The controls come as a function, not as values: widgets() calls it again for each report
    // that needs them, so a report sees the state at the time of writing and not the state when
    // the window was built.
    WindowReports(project::ProjectData& data, platform::Prompter& prompter,
                  platform::SettingsStore& settings, const std::filesystem::path& programDir,
                  std::function<analysis::EngineInputControls()> controls)
        : m_data(data),
          m_prompter(prompter),
          m_settings(settings),
          m_dir(programDir),
          m_controls(std::move(controls)) {}

    void checkList() override { report(reports::writeCheckListReport(m_data, m_dir)); }
    void conditions() override { report(reports::writeConditionReport(m_data, widgets(), m_dir)); }
    void inputWave() override { report(reports::writeInputWaveReport(m_data, widgets(), m_dir)); }
    void ground() override { report(reports::writeGroundReport(m_data, m_dir)); }
    void outputWaveForm() override {
        report(reports::writeOutputWaveForm(m_data, widgets(), m_dir));
    }
    void startResponse() override { report(reports::startResponseReport(m_data, m_dir)); }
    // The print setting is read from the store on every call, so a changed setting counts from the
    // next report on without rebuilding this object. The liquefaction report works the same way
    // with its own key.
    void response() override {
        const auto flag = reports::printSettingNumber(printSetting(reports::kResponseListPrintKey));
        report(reports::writeResponseReport(m_data, flag, m_dir));
    }
    void liquefaction() override {
        const auto flag = reports::printSettingNumber(printSetting(reports::kLiqChartPrintKey));
        report(reports::writeLiquefactionReport(m_data, flag, m_dir));
    }
    // The caller needs the outcome, so this returns a bool and shows its own warning instead of
    // passing through report(). False means that the earlier report files could not be removed and
    // that the user has already been told.
    bool removeCalculationFiles() override {
        if (reports::removeCalculationReportFiles(m_dir)) return true;
        m_prompter.warning(platform::kProductTitle,
                           QStringLiteral("前回の帳票ファイルを削除できません。"
                                          "他のプログラムで開かれていないか確認して下さい。"));
        return false;
    }
    void kh() override { report(reports::writeKhReport(m_data, m_dir)); }
    // Unlike its neighbours this hands the Status back without calling report(), so no message is
    // shown here and the caller has the error to deal with.
    common::Status generalKh() override { return reports::writeGeneralKhReport(m_data, m_dir); }

private:
    // Only two of the engine controls are passed on to the reports. With an empty function the
    // defaults of ConditionWidgets stay; the test is needed because calling an empty std::function
    // throws.
    reports::ConditionWidgets widgets() const {
        reports::ConditionWidgets w;
        if (m_controls) {
            const analysis::EngineInputControls c = m_controls();
            w.reverseFromSurface = c.backAnalysisFromSurface;
            w.smacFilter = c.smacFilter;
        }
        return w;
    }
    // "0" is passed as the fallback for a key that is not in the settings, so the callers have a
    // number to convert even before the user has chosen anything.
    std::string printSetting(const char* key) const {
        return m_settings
            .get(QString::fromUtf8(reports::kPrintSettingsSection), QString::fromUtf8(key),
                 QStringLiteral("0"))
            .toStdString();
    }
    // A failure already marked as reported is not shown a second time. The test of the status
    // comes first because error() is read only for a failed one.
    void report(const common::Status& status) {
        if (!status && !status.error().reported)
            m_prompter.info(platform::kProductTitle,
                            QString::fromStdString(status.error().message));
    }

    project::ProjectData& m_data;
    platform::Prompter& m_prompter;
    platform::SettingsStore& m_settings;
    std::filesystem::path m_dir;
    std::function<analysis::EngineInputControls()> m_controls;
};

// The liquefaction step of the run on the liquefaction page. The judgement starts the outside
// extraction programs itself.
class WindowLiquefaction : public analysis::LiquefactionSteps {
public:
    WindowLiquefaction(project::ProjectData& data, platform::PageServices& services,
                       liquefaction::LiquefactionPage* page)
        : m_data(data), m_services(services), m_page(page) {}

    void initGrids() override {
        if (m_page) m_page->initResultGrids();
    }
    void clearResults() override { liquefaction::clearLiquefactionResults(m_data.working); }
    // There are three outcomes. An error goes back to the caller; a step that did not run counts
    // as success and leaves the page as it is; a step that ran is shown on the page. The judgement
    // itself does not depend on the page, so without one only the display is skipped.
    common::Status judge() override {
        auto step = liquefaction::runJudgement(m_data, m_services.programDir, *m_services.runner,
                                               *m_services.prompter);
        if (!step) return step.error();
        if (m_page && step->ran) m_page->showJudgement(*step);
        return {};
    }

private:
    project::ProjectData& m_data;
    platform::PageServices& m_services;
    liquefaction::LiquefactionPage* m_page;
};

// A page button's progress bar, following the periods of its spectrum.
analysis::SpectrumProgress barOf(QProgressBar* bar) {
    // The range is set before the value because QProgressBar ignores a value outside its current
    // range: after a run of 10 periods, value 20 of 50 would be dropped if it came first. The
    // maximum is at least 1 because a range of 0 to 0 turns the bar into a busy indicator; with a
    // total of 0 the range becomes 0 to 1.
    return [bar](int done, int total) {
        if (!bar) return;
        bar->setRange(0, std::max(total, 1));
        bar->setValue(done);
    };
}

}  // namespace

// The pages must already be in m_pages when this runs. The hooks look their pages up at each call,
// but the views and the liquefaction steps keep the pointers found here, so a page put in later
// would never be reached by them.
void MainWindow::buildCalculationCommands() {
    analysis::CommandHooks hooks;
    // The runs keep the conditions in memory: they go on whatever the save did.
    hooks.storeAndAskToSave = [this] {
        return askToSaveChanges(QStringLiteral("検討条件が更新されています。保存しますか？"), true);
    };
    hooks.storePages = [this] { return storePages(); };
    hooks.setCommandsEnabled = [this](bool enabled) { setCommandsEnabled(enabled); };
    hooks.writeSnapshot = [this](const char* ext) { return writeSnapshot(ext); };
    hooks.runSmacFilterStep = [this] {
        return waves::runSmacFilterStep(m_pageServices,
                                        qobject_cast<waves::InputWavePage*>(m_pages[3]));
    };
    // One function serves both the engine input and the report writers, so both read the controls
    // in the same way. A control whose page is absent keeps its default.
    auto engineControls = [this] {
        analysis::EngineInputControls controls;
        // This flag comes from the project data and not from a page, so a choice made on a page
        // counts only once it has been stored; the controls below are read from the pages
        // directly.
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
    hooks.engineControls = engineControls;
    hooks.outputFolder = [this]() -> std::filesystem::path {
        // The path is built from UTF-16 text so that folder names with Japanese characters do not
        // pass through a narrow code page on Windows. The folder is read when the hook is called,
        // and the program folder stands in when there is no basic conditions page.
        if (auto* basic = dynamic_cast<input::BasicConditionsPage*>(m_pages[0]))
            return std::filesystem::path(basic->outputFolder().toStdU16String());
        return m_programDir;
    };
    // The window is the Qt parent and deletes the commands object. The hooks are moved away here,
    // so anything to be added to them must be set above this line.
    m_calculation = new analysis::CalculationCommands(m_pageServices, this, std::move(hooks));
    auto* wavePage = qobject_cast<waves::InputWavePage*>(m_pages[3]);
    auto* outputPage = qobject_cast<graphs::OutputWavePage*>(m_pages[4]);
    m_views = std::make_unique<WindowViews>(m_data, m_settings, m_windowState, m_programDir, this,
                                            wavePage, outputPage);
    // The commands get plain pointers while the window keeps ownership in its unique_ptr members.
    // Replacing one of these objects later means calling its setter again, or the commands would
    // keep a dangling pointer.
    m_calculation->setResultViews(m_views.get());
    m_reports = std::make_unique<WindowReports>(m_data, m_prompter, m_settings, m_programDir,
                                                engineControls);
    m_calculation->setReportWriters(m_reports.get());
    m_liquefaction = std::make_unique<WindowLiquefaction>(
        m_data, m_pageServices, qobject_cast<liquefaction::LiquefactionPage*>(m_pages[2]));
    m_calculation->setLiquefactionSteps(m_liquefaction.get());
    // Everything below belongs to the output-wave page, so wiring that does not depend on that
    // page has to go above this return.
    if (!outputPage) return;
    // The output-wave page's commands.
    for (QPushButton* button : {outputPage->loadSimpleButton(), outputPage->loadFlipButton(),
                                outputPage->saveWaveButton(), outputPage->clipboardButton()})
        button->setEnabled(true);
    connect(outputPage->loadSimpleButton(), &QPushButton::clicked, m_calculation,
            &analysis::CalculationCommands::loadSimpleWave);
    connect(outputPage->loadFlipButton(), &QPushButton::clicked, m_calculation,
            &analysis::CalculationCommands::loadFlipWave);
    connect(outputPage->saveWaveButton(), &QPushButton::clicked, m_calculation,
            &analysis::CalculationCommands::saveWaveCopy);
    connect(outputPage->clipboardButton(), &QPushButton::clicked, m_calculation,
            &analysis::CalculationCommands::copyWaveToClipboard);
    // The page is the context object of this connection, so Qt drops it when the page is destroyed
    // and the captured pointer is not used after that.
    connect(m_calculation, &analysis::CalculationCommands::outputWaveLoaded, outputPage,
            [outputPage](const QString& title) { outputPage->titleLabel()->setText(title); });
    outputPage->computeSpectrumButton()->setEnabled(true);
    connect(outputPage->computeSpectrumButton(), &QPushButton::clicked, this, [this, outputPage] {
        m_calculation->computeResponseSpectrum(analysis::SpectrumMode::Output,
                                               barOf(outputPage->outputSpectrumProgress()));
    });
    const graphs::InputSpectrumTab& input = outputPage->inputSpectrum();
    if (input.computeButton) {
        input.computeButton->setEnabled(true);
        // The tab is captured by copy although `input` is a reference, so its pointers are those
        // of this moment and stay usable after the function returns. The output spectrum's handler
        // above asks the page for its progress bar at each click instead.
        connect(input.computeButton, &QPushButton::clicked, this, [this, input] {
            m_calculation->computeResponseSpectrum(analysis::SpectrumMode::Input,
                                                   barOf(input.progress));
        });
    }
}

// This and the two commands below use m_calculation without a test, so buildCalculationCommands
// must have run before any menu item or button can reach them.
void MainWindow::runBatchCalculation() { m_calculation->runBatch(); }

void MainWindow::runFilterProcessing() { m_calculation->runFilter(); }

void MainWindow::showResponseList() { m_calculation->showResponseList(); }

}  // namespace app
