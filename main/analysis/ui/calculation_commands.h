#pragma once
// The commands of the analysis run on the main window: the batch calculation (menu `cal`,
// toolbar button 5), the filter processing (`fill`, button 6), the response list on demand
// (`ans`) and the output-wave page's commands (loading a wave, saving a copy of WAVE_ANS, the
// wave to the clipboard). The window hands in what only it can do (store its pages and ask the
// save question, block its commands, write snapshots, run the filter step, read its live
// controls); the result views, the liquefaction steps and the report writers are set by their
// subsystems and default to doing nothing.
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>

#include "main/analysis/analysis_run.h"
#include "main/platform/project_page.h"

class QWidget;

namespace widgets {
class ProgressWindow;
}

namespace analysis {

struct CommandHooks {
    // Stores pages 0 to 3 and asks the save question; false: the command stops (Cancel).
    std::function<bool()> storeAndAskToSave;
    // Stores pages 0 to 3; false when the box being typed in held a typo: the command stops.
    std::function<bool()> storePages;
    std::function<void(bool)> setCommandsEnabled;
    // Writes "ZQT_JKN." + ext; false after its own message.
    std::function<bool(const char*)> writeSnapshot;
    // The SMAC-B2-equivalent filter step; false after its own message.
    std::function<bool()> runSmacFilterStep;
    std::function<EngineInputControls()> engineControls;
    // The text of `wave_fname`.
    std::function<std::filesystem::path()> outputFolder;
};

class CalculationCommands : public QObject {
    Q_OBJECT
public:
    CalculationCommands(platform::PageServices& services, QWidget* window, CommandHooks hooks);
    ~CalculationCommands() override;

    void setResultViews(ResultViews* views) { m_views = views ? views : &m_noViews; }
    void setLiquefactionSteps(LiquefactionSteps* steps) {
        m_liquefaction = steps ? steps : &m_noLiquefaction;
    }
    void setReportWriters(ReportWriters* writers) { m_reports = writers ? writers : &m_noReports; }

    // cal_Click and fill_Click; what the run ended with (Refused also for Cancel).
    RunEnd runBatch();
    RunEnd runFilter();
    // ans_Click.
    void showResponseList();
    // "応答スペクトルの計算" of the input-wave page (Input) and of the output-wave page (Output):
    // the spectrum of the wave as last stored, its graph redrawn; a computation that cannot be
    // made says why. `bar` follows the periods (the page's own progress bar).
    bool computeResponseSpectrum(SpectrumMode mode, const SpectrumProgress& bar = {});
    // Command5 "簡易ﾌｫｰﾏｯﾄ", Command7 "FLIPﾌｫｰﾏｯﾄ": true when a wave was loaded.
    bool loadSimpleWave();
    bool loadFlipWave();
    // Command19 "名前を付けて保存" and Command20 "→ Clipboard".
    void saveWaveCopy();
    void copyWaveToClipboard();
    // The clipboard text of the output wave: "time<TAB>value" lines.
    static QString waveClipboardText(const project::OutputWaveRecord& wave);

    // The progress window while a run shows it (tests look at it).
    widgets::ProgressWindow* progressWindow() const;
    bool running() const { return m_running; }

signals:
    // A wave is being loaded from the file named: its page titles the graph with the name
    // before the wave is drawn.
    void outputWaveLoaded(const QString& fileTitle);

private:
    RunEnd run(bool batch);
    bool loadWave(bool flip);

    platform::PageServices& m_services;
    QPointer<QWidget> m_window;
    CommandHooks m_hooks;
    ResultViews m_noViews;
    LiquefactionSteps m_noLiquefaction;
    ReportWriters m_noReports;
    ResultViews* m_views = &m_noViews;
    LiquefactionSteps* m_liquefaction = &m_noLiquefaction;
    ReportWriters* m_reports = &m_noReports;
    class Host;
    std::unique_ptr<Host> m_host;
    bool m_running = false;
};

// Renders the filter formula of a structure as the report picture "フィルター.BMP"; a failure
// names the picture and why.
common::Status saveFilterPicture(const std::filesystem::path& dir, const FilterPicture& picture);

}  // namespace analysis
