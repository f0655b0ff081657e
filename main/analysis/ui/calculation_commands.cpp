/*
 * Carries out the user's calculation commands: the batch and filter runs, the response list and
 * spectrum, loading, saving and copying of waves, and the filter formula's picture. A run passes
 * through one gate that stores the pages and asks about saving, then hands a context to the
 * calculation code, which calls back through the nested host for workers, progress and messages.
 * The host keeps the cancel flag and the last worker's words, and is reset at the start of a run.
 * While a run is under way, a second run and the response spectrum are refused. What the commands
 * need from the pages comes through optional hooks, and an absent hook has a fixed default.
 */
#include "main/analysis/ui/calculation_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "engines/response/exchange/files.h"
#include "main/analysis/output_wave_loaders.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/picture_canvas.h"
#include "main/platform/prompter.h"
#include "main/platform/worker_runner.h"
#include "main/project/model.h"
#include "main/project/snapshot.h"
#include "main/widgets/formula_pictures.h"
#include "main/widgets/progress_window.h"

namespace analysis {

using widgets::ProgressWindow;

namespace {

const QString kListTitle = QStringLiteral("応答一覧");

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// Goes through UTF-16, whose character type tells the path its encoding, so a Japanese name does
// not depend on what narrow strings are taken to be.
std::filesystem::path toPath(const QString& s) { return std::filesystem::path(s.toStdU16String()); }

}  // namespace

// The run's window side: workers through the program's runner, the progress window, messages.
class CalculationCommands::Host : public RunHost {
public:
    // The owner is still under construction when this runs, so the reference is only stored here
    // and not used.
    Host(CalculationCommands& owner) : m(owner) {}

    // The words are cleared first, so that lastWorkerWords() cannot return those of an earlier
    // worker. After a cancel no further worker is started.
    bool runWorker(const std::string& program, bool shownWindow) override {
        m_words.clear();
        if (m_cancelled) return false;
        platform::WorkerRequest request;
        request.program = fromStd(program);
        request.mode = shownWindow ? platform::WindowMode::Shown : platform::WindowMode::Hidden;
        request.workingDirectory = m.m_services.programDir;
        const platform::WorkerResult result = m.m_services.runner->run(request);
        // The cancel action can set the flag while run() is under way, so it is tested again here.
        // A cancelled worker leaves no words and counts as failed even if it finished.
        if (!m_cancelled) m_words = platform::workerWords(program, result);
        return result.finished() && !m_cancelled;
    }
    std::string lastWorkerWords() const override { return m_words; }
    // A call while the window is open keeps it and only changes the message and position.
    void openProgress(const std::string& message) override {
        if (!m_window) {
            m_window = new ProgressWindow(m.m_window);
            m_window->setCancelAction([this] {
                // The flag is set before the runner is told to stop, so that runWorker() already
                // sees it when its run() returns.
                m_cancelled = true;
                m.m_services.runner->cancel();
            });
        }
        m_window->setMessage(fromStd(message));
        m_window->show();
        if (m.m_window) {
            const QRect owner = m.m_window->geometry();
            // Centres the window on its owner. An owner at (100, 100) of 800 by 600 has its centre
            // at (499, 399); a window of 300 by 100 has its own at (149, 49), so it moves to (350,
            // 350).
            m_window->move(owner.center() - m_window->rect().center());
        }
        m_window->repaint();
        // Lets the window appear before the work goes on. Clicks are handled here too, which is
        // one reason run() has to refuse a second start.
        QCoreApplication::processEvents();
    }
    void setProgressMessage(const std::string& message) override {
        if (m_window) m_window->setMessage(fromStd(message));
    }
    void setProgressBar(int done, int total) override {
        if (m_window) m_window->setProgress(done, total);
    }
    void hideProgressBar() override {
        if (m_window) m_window->hideBar();
    }
    // Clearing the pointer makes progressOpen() false and lets the next openProgress() create a
    // new window. The cancel flag stays set for the rest of the run.
    void closeProgress() override {
        if (m_window) m_window->finish();
        m_window = nullptr;
    }
    bool progressOpen() const override { return m_window != nullptr; }
    bool cancelled() const override { return m_cancelled; }
    void setCommandsEnabled(bool enabled) override {
        if (m.m_hooks.setCommandsEnabled) m.m_hooks.setCommandsEnabled(enabled);
        if (enabled && m.m_window) m.m_window->activateWindow();
    }
    void warning(const std::string& text) override {
        m.m_services.prompter->warning(platform::kProductTitle, fromStd(text));
    }
    void message(const std::string& text) override {
        m.m_services.prompter->ask({platform::kProductTitle, fromStd(text)});
    }
    // Without a hook the snapshot counts as written, whereas a missing filter step below counts as
    // failed.
    bool writeSnapshot(const char* ext) override {
        return !m.m_hooks.writeSnapshot || m.m_hooks.writeSnapshot(ext);
    }
    bool runSmacFilterStep() override {
        return m.m_hooks.runSmacFilterStep && m.m_hooks.runSmacFilterStep();
    }
    common::Status saveFilterPicture(const FilterPicture& picture) override {
        return analysis::saveFilterPicture(m.m_services.programDir, picture);
    }

    void reset() { m_cancelled = false; }
    ProgressWindow* window() const { return m_window; }

private:
    CalculationCommands& m;
    // Becomes null by itself if the window is destroyed elsewhere, for instance with its parent,
    // hence the test before each use.
    QPointer<ProgressWindow> m_window;
    bool m_cancelled = false;
    std::string m_words;
};

CalculationCommands::CalculationCommands(platform::PageServices& services, QWidget* window,
                                         CommandHooks hooks)
    : QObject(window),
      m_services(services),
      m_window(window),
      m_hooks(std::move(hooks)),
      m_host(std::make_unique<Host>(*this)) {}

// Defined here because the unique_ptr to Host needs the complete class to delete it.
CalculationCommands::~CalculationCommands() = default;

ProgressWindow* CalculationCommands::progressWindow() const { return m_host->window(); }

RunEnd CalculationCommands::run(bool batch) {
    if (m_running) return RunEnd::Refused;
    if (batch) {
        // The legends follow the stored switch before the save question, so that a Cancel there
        // still leaves them as the pages now say.
        if (m_hooks.storePages && !m_hooks.storePages()) return RunEnd::Refused;
        m_views->showRangeLegends(m_services.data->options.nRangeCheck != 0);
    }
    // Both kinds of run ask this. Nothing has been marked as running yet, so a refusal can simply
    // return.
    if (m_hooks.storeAndAskToSave && !m_hooks.storeAndAskToSave()) return RunEnd::Refused;
    m_running = true;
    // Drops a cancel left from the previous run, which would otherwise keep every worker from
    // starting.
    m_host->reset();
    RunContext ctx{*m_services.data,
                   m_services.programDir,
                   *m_host,
                   *m_views,
                   *m_liquefaction,
                   *m_reports,
                   m_hooks.engineControls ? m_hooks.engineControls() : EngineInputControls{},
                   m_hooks.outputFolder ? m_hooks.outputFolder() : std::filesystem::path{},
                   [] { return std::chrono::system_clock::now(); }};
    const RunEnd end = batch ? runBatchCalculation(ctx) : runFilterProcessing(ctx);
    m_running = false;
    return end;
}

RunEnd CalculationCommands::runBatch() { return run(true); }

RunEnd CalculationCommands::runFilter() { return run(false); }

void CalculationCommands::showResponseList() {
    auto& data = *m_services.data;
    // Without results the command says so before it reads the pages: a typo being typed stays
    // in its box or cell.
    if (data.response.respPointCount < 1) {
        m_services.prompter->ask(
            {platform::kProductTitle, QStringLiteral("未解析のため表示する項目がありません")});
        return;
    }
    if (m_hooks.storePages && !m_hooks.storePages()) return;
    // An EDT that could not be written is an older state: it never vouches for the results.
    const bool current = !m_hooks.writeSnapshot || m_hooks.writeSnapshot("EDT");
    const auto& dir = m_services.programDir;
    // CAL stands for the state of the last calculation and EDT, just written, for the present one.
    // Without CAL there is nothing to compare with.
    if (!project::snapshotExists(dir, "CAL")) {
        m_services.prompter->info(kListTitle,
                                  QStringLiteral("未解析のため表示する項目がありません。"));
        return;
    }
    if (!current || project::conditionFilesDiffer("CAL", "EDT", dir) == -1) {
        m_services.prompter->info(kListTitle,
                                  QStringLiteral("前回の計算よりデータが更新されています。"));
        return;
    }
    m_views->showResponseList();
    m_reports->startResponse();
    m_reports->response();
}

// Returns false without a message while a run is under way; a failed calculation is reported, and
// the views are told only of a success.
bool CalculationCommands::computeResponseSpectrum(SpectrumMode mode, const SpectrumProgress& bar) {
    if (m_running) return false;
    auto st = calcResponseSpectrum(*m_services.data, mode, m_services.programDir, bar);
    if (!st) {
        m_services.prompter->warning(platform::kProductTitle, fromStd(st.error().message));
        return false;
    }
    m_views->spectrumChanged(mode);
    return true;
}

bool CalculationCommands::loadWave(bool flip) {
    auto& data = *m_services.data;
    const auto& dir = m_services.programDir;
    if (data.switches.wavePath.empty()) data.switches.wavePath = (dir / "WAVE_DATA").string();
    const QString path = m_services.dialogs->openFile(QString(), fromStd(data.switches.wavePath),
                                                      QStringLiteral("すべてのファイル (*.*)|*.*"));
    if (path.isEmpty()) return false;
    // Remembered before the file is read, so the next dialog starts from this choice even if
    // loading fails.
    data.switches.wavePath = path.toStdString();
    auto refuse = [&](const std::string& message) {
        m_services.prompter->warning(platform::kProductTitle, fromStd(message));
        return false;
    };
    auto bytes = common::readFileBytes(toPath(path));
    if (!bytes) return refuse(kWaveLoadError);
    // The file's bytes are taken as CP932 and converted before either reader sees them.
    const std::string text = common::cp932ToUtf8(*bytes);
    auto wave = flip ? flipWaveCopy(text) : simpleWaveCopy(text);
    if (!wave) return refuse(wave.error().message);
    // The project's wave is touched only here, after reading and parsing have succeeded, so a file
    // refused earlier leaves it as it was.
    if (auto applied = applyLoadedWave(dir, data, *wave); !applied)
        return refuse(applied.error().message);
    // The file's name goes on the graph first; drawing the wave then titles it by the output
    // point, and a wave that cannot be drawn leaves the name.
    emit outputWaveLoaded(QFileInfo(path).fileName());
    m_views->fourierChanged();
    m_views->outputWaveChanged();
    return true;
}

bool CalculationCommands::loadSimpleWave() { return loadWave(false); }

bool CalculationCommands::loadFlipWave() { return loadWave(true); }

void CalculationCommands::saveWaveCopy() {
    const QString path = m_services.dialogs->saveFile(QString(), QString(),
                                                      QStringLiteral("波形ﾌｧｲﾙ (*.txt)|*.txt"));
    if (path.isEmpty()) return;
    // The file is looked up whatever the case of its name on disk.
    const auto from = common::findNoCase(m_services.programDir, dravolt::kWaveAnsFile);
    auto bytes = common::readFileBytes(from);
    // A copy that cannot be made says so: the user would otherwise take an old file for it.
    if (!bytes || !common::writeFileAtomic(toPath(path), *bytes))
        m_services.prompter->warning(platform::kProductTitle,
                                     QStringLiteral("波形ﾌｧｲﾙ(WAVE_ANS)を保存できませんでした。"));
}

// Gives one line per sample: time, tab, acceleration, CR LF. Time starts at one step, not zero:
// three samples at 0.01 give 0.01, 0.02 and 0.03. A negative count gives an empty text, and a
// count beyond the stored samples stops at the last one.
QString CalculationCommands::waveClipboardText(const project::OutputWaveRecord& wave) {
    QString text;
    const auto n = static_cast<size_t>(std::max(wave.count, 0));
    for (size_t i = 0; i < n && i < wave.acc.size(); ++i) {
        std::string line = common::formatPrintNumber(static_cast<double>(i + 1) * wave.dt);
        line.pop_back();  // the print form's trailing blank
        line += '\t';
        std::string value = common::formatPrintNumber(wave.acc[i]);
        value.pop_back();
        text += fromStd(line + value) + QStringLiteral("\r\n");
    }
    return text;
}

void CalculationCommands::copyWaveToClipboard() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(waveClipboardText(m_services.data->working.outputWave));
}

// Without a formula this succeeds and writes nothing, so a picture already in the folder stays.
common::Status saveFilterPicture(const std::filesystem::path& dir, const FilterPicture& picture) {
    if (!picture.formula) return {};
    // One pixel a pixel, at the size the report templates expect of the picture; the report
    // viewer scales it into its box.
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QTextDocument doc;
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    // Set in pixels, so the size of the text does not follow the screen's resolution.
    font.setPixelSize(20);
    doc.setDefaultFont(font);
    doc.setHtml(widgets::formulaText(QString::fromLatin1(picture.formula)));
    // A formula is never broken inside its expression: one too wide for the picture is drawn
    // smaller instead.
    doc.setTextWidth(-1);
    const QSizeF size = doc.size();
    // Keeps 20 pixels free on each side and never enlarges. A formula of 1200 by 80 in a picture
    // of 640 by 200 gives min(1, 600/1200, 160/80) = 0.5.
    const double scale =
        std::min({1.0, (picture.width - 40) / size.width(), (picture.height - 40) / size.height()});
    {
        // The braces end the painter before the image is written.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Moved before scaling, so the margin is in picture pixels. The formula starts at the left
        // margin and is centred in height: drawn 40 high in a picture of 200, it begins at 80.
        painter.translate(20, std::max(20.0, (picture.height - size.height() * scale) / 2));
        painter.scale(scale, scale);
        doc.drawContents(&painter);
    }
    const std::string name = kFilterPictureFileName;
    // The name's bytes are passed as UTF-8 explicitly, whatever the platform's narrow encoding.
    const auto target = dir / std::filesystem::path(std::u8string(name.begin(), name.end()));
    std::error_code why;
    // Written whole in place of the old picture (writeBmp24 stages it); the picture is then
    // the only one of its name, whatever the case of another.
    if (!platform::writeBmp24(image, target, &why, common::FileRole::Work))
        return common::inFile(
            common::fail(name + " を保存できません。\n" + common::writeFailureCause(target, why)),
            target.string());
    // Done only after the new picture is in place, so a failed write removes nothing.
    common::removeOtherSpellings(dir, name);
    return {};
}

}  // namespace analysis
