/*
 * Runs the modal window in which earthquake waves are loaded, drawn, filtered or combined from two
 * components, and saved. Reading puts samples into the shared ProjectData and voids the previous
 * result; filtering, combining and rotating compute a new one there, set m_resultLength, redraw
 * the lower graph and write figures and a report to the program folder, in that order. Saving is
 * refused until m_resultLength is positive. m_waveMode records what was read last and steers both
 * the input drawing and the figure export. While the filter or the report viewer runs, m_busy
 * turns the commands away.
 */
#include "main/waves/ui/wave_editor_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/filecase.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/named_controls.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/platform/settings_store.h"
#include "main/platform/worker_runner.h"
#include "main/project/model.h"
#include "main/waves/editor/wave_editor_files.h"
#include "main/waves/editor/wave_editor_filter.h"
#include "main/waves/smac_filter.h"
#include "main/waves/wave_file.h"
#include "main/widgets/number_box.h"
#include "main/widgets/print_command.h"

namespace waves {
namespace {

using editor::Component;
using platform::namedButton;
using platform::namedLabel;
using platform::PictureBox;

const char* const kRecentSection = "Recent Files";
const char* const kRecentWaveKey = "RecentFile6";
// The text a file label carries while no file stands behind it; emptying a component puts it back.
const char* const kLabelDesign = "Label6";
const QColor kLightGrey(224, 224, 224);

using platform::px;

// Positions count from the corner of the widget's parent, so controls inside a frame are placed
// relative to that frame.
void placeTwips(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(px(x), px(y), px(width), px(height));
}

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// The file name after the last folder separator.
QString baseName(const QString& file) {
    // Either separator may come last. With none, both searches give -1 and the whole text is
    // returned; for "C:\w\a.txt" the cut is at 4 and "a.txt" remains.
    const int cut = std::max(file.lastIndexOf('\\'), file.lastIndexOf('/'));
    return file.mid(cut + 1);
}

// Restores the arrow when a long command ends, however it ends.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so each one set has to be restored exactly once; tying
    // the pair to a scope keeps that true on early returns and exceptions.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Builds the graphs and frames first, then the controls beside them, and last clears the editor's
// part of the shared project data, so opening the window discards components left there before.
WaveEditorDialog::WaveEditorDialog(platform::PageServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    setObjectName("Dialog7");
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, services.prompter);
    setWindowTitle(QStringLiteral("地震波形の編集"));
    // CustomizeWindowHint switches off the default title bar hints, which is why the title and the
    // close button are asked for by name.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setFixedSize(px(11580), px(6900));
    buildGraphs();
    buildFilterFrame();
    buildCombineFrame();

    m_print = namedButton("Command6", QStringLiteral("帳票印刷"), this);
    placeTwips(m_print, 8880, 6120, 1215, 615);
    connect(m_print, &QPushButton::clicked, this, &WaveEditorDialog::printReport);
    m_close = namedButton("CancelButton", QStringLiteral("閉じる"), this);
    placeTwips(m_close, 10200, 6120, 1215, 615);
    connect(m_close, &QPushButton::clicked, this, &WaveEditorDialog::closeEditor);
    // Never shown, but a click sent to it by the program still writes the figures and reports
    // those that failed.
    auto* exportButton = namedButton("Command7", QStringLiteral("C"), this);
    exportButton->hide();
    connect(exportButton, &QPushButton::clicked, this, [this] {
        editor::UnwrittenFiles unwritten;
        unwritten.add(exportFigures());
        tellUnwritten(unwritten);
    });

    // Index 0 belongs to the single wave, 1 to NS and 2 to EW. The labels stay hidden and serve as
    // storage: combine and rotate take the file names for their reports from labels 1 and 2.
    const char* labelNames[3] = {"wave0", "wave1", "wave2"};
    for (int i = 0; i < 3; ++i) {
        m_fileLabels[i] = namedLabel(labelNames[i], kLabelDesign, this);
        m_fileLabels[i]->hide();
    }
    // Holds the input graph's amplitude maximum as text, kept in step with m_inputAxisMax by
    // redrawInput.
    m_axisMaxLabel = namedLabel("Label5", QStringLiteral("Label5"), this);
    m_axisMaxLabel->hide();

    // A fresh editor: no component, and no filter result of an earlier session on show.
    editor::resetEditor(*m_services.data);
    editor::removeEditorFilterFiles(m_services.programDir);
}

// Makes one graph: a grey container with the plot, its two axis strips and the title label as
// children. Qt deletes them with their parents, so the returned GraphBoxes only refers to them.
// The label comes back through titleLabel because it is not part of the GraphBoxes. The child
// offsets are the editor's shared constants, which keeps the screen layout tied to them.
editor::GraphBoxes WaveEditorDialog::buildGraph(int topTwips, const char* container,
                                                const char* plot, const char* accAxis,
                                                const char* timeAxis, const char* title,
                                                QLabel** titleLabel) {
    auto picture = [](QWidget* parent, const char* name, int x, int y, int width, int height,
                      const QColor& back) {
        auto* p = new PictureBox(width, height, platform::BorderStyle::None, parent);
        p->setObjectName(name);
        p->setPlaceTwips(x, y);
        p->setBackColor(back);
        p->setTextFont(platform::japaneseMonospaceFont(9.0));
        // Every box of the graph goes into the editor's report figures.
        p->setPrintRatio(platform::kReportPrintRatio);
        return p;
    };
    auto* box = picture(this, container, 120, topTwips, 8535, 3135, kLightGrey);
    editor::GraphBoxes b;
    b.container = box;
    b.plot = picture(box, plot, editor::kPlotX, editor::kPlotY, 7000, 2200, Qt::white);
    PictureBox* strip =
        picture(box, accAxis, editor::kAxisX, editor::kPlotY, 615, 2200, kLightGrey);
    b.accAxis = strip;
    b.timeAxis = picture(box, timeAxis, editor::kPlotX, editor::kTimeY, 7000, 495, kLightGrey);
    // The strip overlaps the plot's left edge: it lies over it, as in the figure files.
    strip->raise();
    *titleLabel = namedLabel(title, QString(), box);
    // Taller than the form had it: the toolkit font needs the room below its baseline.
    placeTwips(*titleLabel, 840, 105, 6975, 270);
    (*titleLabel)->setAlignment(Qt::AlignCenter);
    (*titleLabel)->setAttribute(Qt::WA_TranslucentBackground);
    return b;
}

// The graphs stand one above the other: the upper one runs from 120 to 3255 twips, the lower one
// from 3600 to 6735, inside the window height of 6900.
void WaveEditorDialog::buildGraphs() {
    m_input =
        buildGraph(120, "Picture2", "Pic_gm6", "Pic_gm6x", "Pic_gm6y", "lbl_title", &m_inputTitle);
    m_corrected =
        buildGraph(3600, "Picture5", "Pic_gm3", "Pic_gm3x", "Pic_gm3y", "Label1", &m_resultTitle);
    // The components alone, drawn on the input graph's scale for the figure files only.
    const char* names[2] = {"Pic_gm61", "Pic_gm62"};
    // Points at the members themselves, so the loop can fill them in. It has to run after m_input
    // is assigned above, because that assignment replaces the whole structure and would lose the
    // two pointers.
    platform::PictureCanvas** hidden[2] = {&m_input.nsPlot, &m_input.ewPlot};
    for (int i = 0; i < 2; ++i) {
        // The same size and font as the visible input plot, so a component drawn here matches the
        // combined drawing.
        auto* p = new PictureBox(7000, 2200, platform::BorderStyle::None, this);
        p->setObjectName(names[i]);
        p->setBackColor(Qt::white);
        p->setTextFont(platform::japaneseMonospaceFont(9.0));
        p->setPrintRatio(platform::kReportPrintRatio);
        p->hide();
        *hidden[i] = p;
    }
}

void WaveEditorDialog::buildFilterFrame() {
    m_filterFrame = platform::namedFrame("Frame1", QStringLiteral("SMAC-B2フィルタ"), this);
    placeTwips(m_filterFrame, 8880, 120, 2535, 1935);
    auto* read = namedButton("Command2", QStringLiteral("波形読込"), m_filterFrame);
    placeTwips(read, 240, 360, 2055, 375);
    auto* run = namedButton("Command3", QStringLiteral("SMAC-B2相当波補正"), m_filterFrame);
    placeTwips(run, 240, 840, 2055, 375);
    auto* save = namedButton("Command4", QStringLiteral("名前を付けて保存"), m_filterFrame);
    placeTwips(save, 240, 1320, 2055, 375);
    connect(read, &QPushButton::clicked, this, &WaveEditorDialog::readSingleWave);
    connect(run, &QPushButton::clicked, this, &WaveEditorDialog::filter);
    // This frame saves by the length of the single wave, the other frame by the combined length;
    // both buttons lead to the same method.
    connect(save, &QPushButton::clicked, this, [this] { saveResult(SavedLength::SingleWave); });
}

// Holds the two-component commands: load NS and EW, turn to the direction of the maximum, or turn
// by the angle typed in the box. The frames are kept as members so that setBusy can disable their
// contents in one step.
void WaveEditorDialog::buildCombineFrame() {
    m_combineFrame = platform::namedFrame("Frame2", QStringLiteral("2成分合成-角度補正"), this);
    placeTwips(m_combineFrame, 8880, 2400, 2535, 3495);
    auto* ns = namedButton("cmd_ns", QStringLiteral("NS成分波読込"), m_combineFrame);
    placeTwips(ns, 240, 360, 2055, 375);
    auto* ew = namedButton("cmd_ew", QStringLiteral("EW成分波読込"), m_combineFrame);
    placeTwips(ew, 240, 840, 2055, 375);
    auto* combine = namedButton("cmd_nsew", QStringLiteral("最大補正"), m_combineFrame);
    placeTwips(combine, 1320, 1320, 975, 375);
    auto* label = namedLabel("Label2", QStringLiteral("N軸回転角"), m_combineFrame);
    placeTwips(label, 240, 1680, 975, 195);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Selects its whole text on entry and shows its number in whole degrees when it is left,
    // so a rotation always turns by whole degrees; a typo left there goes back to the angle
    // the box held.
    m_angle = new widgets::NumberBox("txt_rad", "###0", m_combineFrame);
    m_angle->setText(QStringLiteral("0"));
    m_angle->setCaption(label->text());
    placeTwips(m_angle, 360, 1875, 855, 300);
    m_angle->setAlignment(Qt::AlignRight);
    auto* rotate = namedButton("Command1", QStringLiteral("角度補正"), m_combineFrame);
    placeTwips(rotate, 1320, 1800, 975, 375);
    auto* save = namedButton("Command5", QStringLiteral("名前を付けて保存"), m_combineFrame);
    placeTwips(save, 240, 2280, 2055, 375);
    auto* note = namedLabel("Label3", QStringLiteral("※回転角は時計回り"), m_combineFrame);
    placeTwips(note, 240, 2760, 2055, 240);
    note->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    connect(ns, &QPushButton::clicked, this, [this] { readComponent(Component::Ns); });
    connect(ew, &QPushButton::clicked, this, [this] { readComponent(Component::Ew); });
    connect(combine, &QPushButton::clicked, this, &WaveEditorDialog::combine);
    connect(rotate, &QPushButton::clicked, this, &WaveEditorDialog::rotate);
    connect(save, &QPushButton::clicked, this, [this] { saveResult(SavedLength::Combined); });
}

void WaveEditorDialog::warn(const QString& text) {
    m_services.prompter->warning(platform::kProductTitle, text);
}

// Says nothing when every file was written, so callers can pass their collected list without
// testing it first.
void WaveEditorDialog::tellUnwritten(const editor::UnwrittenFiles& unwritten) {
    if (!unwritten.empty()) warn(fromStd(unwritten.text()));
}

// Opens the file dialog where the last wave file was and returns the choice, or an empty string on
// cancel. m_wavePath holds the starting folder while the dialog is open and the full file path
// after a choice.
QString WaveEditorDialog::chooseWaveFile() {
    const QString last = m_services.settings->get(kRecentSection, kRecentWaveKey, QString());
    const int cut = std::max(last.lastIndexOf('\\'), last.lastIndexOf('/'));
    // No separator in the remembered path, as when nothing is stored yet, means the WAVE_DATA
    // folder of the program. Otherwise the folder is kept with its trailing separator.
    m_wavePath =
        cut < 0 ? fromStd((m_services.programDir / "WAVE_DATA").string()) : last.left(cut + 1);
    const QString file = m_services.dialogs->openFile(QString(), m_wavePath,
                                                      QStringLiteral("すべてのファイル (*.*)|*.*"));
    if (!file.isEmpty()) m_wavePath = file;
    return file;
}

// Cancelling the file dialog leaves the loaded components and the current result as they are.
void WaveEditorDialog::readComponent(Component component) {
    if (m_busy) return;
    const QString file = chooseWaveFile();
    if (file.isEmpty()) return;
    readInto(component, file, false);
}

void WaveEditorDialog::readSingleWave() {
    if (m_busy) return;
    const QString file = chooseWaveFile();
    if (file.isEmpty()) return;
    project::ProjectData& model = *m_services.data;
    // Both components go, but only after a file has been chosen. The single wave then takes the NS
    // place, which is where filter looks for its samples.
    editor::emptyComponent(model, Component::Ew);
    editor::emptyComponent(model, Component::Ns);
    m_fileLabels[1]->setText(kLabelDesign);
    m_fileLabels[2]->setText(kLabelDesign);
    readInto(Component::Ns, file, true);
}

// Loads one file into a component and has three ways to fail. A wave that is too long empties the
// component and redraws the input graph; an unreadable file empties it and leaves the graphs
// standing; a refused step or count still counts as a file read, so it is remembered and both
// graphs are cleared before the warning.
void WaveEditorDialog::readInto(Component component, const QString& file, bool single) {
    project::ProjectData& model = *m_services.data;
    const QString name = baseName(file);
    QLabel* label = m_fileLabels[single ? 0 : component == Component::Ns ? 1 : 2];
    label->setText(name);
    // Whatever the read gives, a result computed from the waves before it is no longer the
    // result of the waves loaded.
    m_resultLength = 0;
    // Drops the samples and the file name together, so a report cannot name a file whose wave is
    // gone.
    auto empty = [&] {
        editor::emptyComponent(model, component);
        label->setText(kLabelDesign);
    };

    const common::Result<WaveFile> read =
        readWaveFile(std::filesystem::path(file.toStdString()), WaveFormat::Simple, true);
    // Tested before the general failure below, which would otherwise catch this error and give the
    // less exact message. The comparison is by prefix, so text after the standard message does not
    // matter.
    if (!read && read.error().message.starts_with(kWaveTooLongMessage)) {
        empty();
        warn(QString::fromUtf8(kWaveTooLongMessage));
        editor::clearGraph(m_input);
        redrawInput();
        return;
    }
    if (!read && !isStepOrCountRefusal(read.error())) {
        empty();
        warn(QString::fromUtf8(kWaveUnreadableMessage));
        return;
    }
    // The samples were read: the file is the last wave file even when its step is refused.
    m_services.settings->save(kRecentSection, kRecentWaveKey, file);
    emit recentWaveFileChanged();
    // The result file on disk belongs to the waves before this read, so it goes together with the
    // result.
    common::removeNoCase(m_services.programDir, editor::kEditorResultName);
    // 1 is a single wave, 2 the NS and 3 the EW component. It is set before redrawInput, which
    // passes it on to the drawing.
    m_waveMode = single ? 1 : component == Component::Ns ? 2 : 3;
    clearAllGraphs();
    m_resultTitle->setText(QString());
    if (!read) {
        empty();
        warn(QString::fromUtf8(kWaveUnreadableMessage));
        return;
    }
    // The title carries the component's prefix only when two components are in play; a single wave
    // is titled by its bare file name.
    const std::string title =
        single ? name.toStdString()
               : (component == Component::Ns ? "NS成分：" : "EW成分：") + name.toStdString();
    editor::storeComponent(model, component, *read, title);
    redrawInput();
}

void WaveEditorDialog::clearAllGraphs() {
    editor::clearGraph(m_input);
    editor::clearGraph(m_corrected);
}

// The two parts of the outcome are taken over separately. A record too short for a time axis gives
// a maximum without a title, and a part that is absent leaves the earlier value in place.
void WaveEditorDialog::redrawInput() {
    const editor::InputGraphOutcome out =
        editor::drawInputGraph(m_input, *m_services.data, m_waveMode);
    if (out.axisMax) {
        m_inputAxisMax = *out.axisMax;
        m_axisMaxLabel->setText(fromStd(common::formatGeneral(m_inputAxisMax)));
    }
    if (out.title) m_inputTitle->setText(*out.title);
}

// Cleared first, because the drawing may give no caption, in which case the old one stays. The
// input maximum is handed over so that the corrected wave is drawn on at least the same axis.
void WaveEditorDialog::redrawCorrected() {
    editor::clearGraph(m_corrected);
    if (auto caption = editor::drawCorrectedGraph(m_corrected, *m_services.data, m_inputAxisMax))
        m_resultTitle->setText(*caption);
}

// Copies what the canvases show at this moment, so the callers redraw the corrected graph before
// they come here.
editor::Written WaveEditorDialog::exportFigures() {
    return editor::exportFigures(m_input, m_corrected, m_waveMode, m_services.programDir);
}

// Returns true only when both components can be computed together, and otherwise tells the user
// why. With nothing loaded it returns false without a message.
bool WaveEditorDialog::checkComponents(bool rotation) {
    switch (editor::checkComponents(*m_services.data)) {
        case editor::ComponentCheck::Ready:
            return true;
        case editor::ComponentCheck::Nothing:
            return false;
        case editor::ComponentCheck::DifferentSteps:
            warn(QStringLiteral("2成分の波形間隔が異なります。"));
            return false;
        case editor::ComponentCheck::EwNotReady:
            warn(QStringLiteral("EW成分の波形が準備できていません。"));
            return false;
        case editor::ComponentCheck::NsNotReady:
            warn(rotation ? QStringLiteral("NS成分の波形が準備できていません。")
                          : QStringLiteral("NS成分の波形が準備てきていません。"));
            return false;
    }
    return false;
}

// Searches the directions for the maximum, turns the waves to that angle and writes the tables,
// figures, report and polar file. The rotation comes before the drawing and the report values,
// since both read the turned wave from the model.
void WaveEditorDialog::combine() {
    if (m_busy || !checkComponents(false)) return;
    BusyCursor busy;
    project::ProjectData& model = *m_services.data;
    const auto& dir = m_services.programDir;
    // A file that is not written does not stop the others; the user hears of all of them once.
    editor::UnwrittenFiles unwritten;
    std::string rows;
    const editor::DirectionResults r = editor::combineDirections(model, &rows);
    unwritten.add(editor::writeAngleCsv(dir, rows));
    // The row text is no longer needed once its file has been written, so it is let go before the
    // drawing starts.
    rows = std::string();
    unwritten.add(editor::writeMaximumCsv(dir, r));

    editor::rotateInto(model, r.resultantAngle, common::formatGeneral(r.resultantAngle));
    m_resultLength = editor::combinedLength(model);
    redrawCorrected();
    unwritten.add(exportFigures());

    editor::ReportValues v = editor::reportValues(model);
    v.nsFileName = m_fileLabels[1]->text().toStdString();
    v.ewFileName = m_fileLabels[2]->text().toStdString();
    v.angleText = common::formatPrintNumber(r.resultantAngle);
    unwritten.add(editor::writeReport(dir, editor::ReportForm::Combination, v));
    unwritten.add(editor::writePolar(dir, r.maximum, v.peakMagnitude));
    tellUnwritten(unwritten);
}

// Turns the waves by the angle in the box. The box is reformatted before its number is read, so
// the wave is turned by the same value that is shown and then printed in the report.
void WaveEditorDialog::rotate() {
    if (m_busy) return;
    // Read as the box reads it once left; a typo there is named and nothing turns.
    if (!m_angle->reformat()) return;
    const double angle = m_angle->number();
    if (!checkComponents(true)) return;
    BusyCursor busy;
    project::ProjectData& model = *m_services.data;
    editor::rotateInto(model, angle, common::formatGeneral(angle));
    m_resultLength = editor::combinedLength(model);
    redrawCorrected();
    editor::UnwrittenFiles unwritten;
    unwritten.add(exportFigures());

    editor::ReportValues v = editor::reportValues(model);
    v.nsFileName = m_fileLabels[1]->text().toStdString();
    v.ewFileName = m_fileLabels[2]->text().toStdString();
    v.angleText = m_angle->text().toStdString();
    unwritten.add(editor::writeReport(m_services.programDir, editor::ReportForm::Rotation, v));
    tellUnwritten(unwritten);
}

// Sets the flag as well as the controls: disabling stops clicks, while the flag also covers ways
// in that need no button, such as Escape through reject.
void WaveEditorDialog::setBusy(bool busy) {
    // A second run started while the calculator works would write the same files.
    m_busy = busy;
    m_filterFrame->setEnabled(!busy);
    m_combineFrame->setEnabled(!busy);
    m_print->setEnabled(!busy);
    m_close->setEnabled(!busy);
}

void WaveEditorDialog::printReport() {
    if (m_busy) return;
    // The editor's commands wait for the viewer: a correction meanwhile would rewrite the
    // report it shows.
    widgets::printWaveEditorReport({*m_services.prompter, *m_services.runner, m_services.programDir,
                                    [this](bool enabled) { setBusy(!enabled); }});
}

// Sends the loaded wave through the external filter program and makes its output the new result. A
// failure up to that point leaves the model and the previous result untouched.
void WaveEditorDialog::filter() {
    if (m_busy) return;
    project::ProjectData& model = *m_services.data;
    const long long n = std::max(0, model.working.counts.nsWaveCount);
    // The stored count can differ from the number of samples held, so the smaller one is used: a
    // count of 4096 over 4000 samples gives a span of 4000, and a negative count gives an empty
    // one.
    const std::span<const double> samples(
        model.nsWave.acc.data(), std::min<size_t>(static_cast<size_t>(n), model.nsWave.acc.size()));
    setBusy(true);
    auto result = editor::runEditorFilter(
        m_services.programDir, samples, model.nsWave.dt, [this]() -> std::optional<int> {
            platform::WorkerRequest request;
            request.program = QStringLiteral("Merenix");
            request.mode = platform::WindowMode::Hidden;
            request.workingDirectory = m_services.programDir;
            // A program that did not start or crashed has no exit code to judge, so an empty value
            // is returned; otherwise the code goes back to runEditorFilter, which decides on it.
            const platform::WorkerResult r = m_services.runner->run(request);
            if (r.outcome == platform::WorkerResult::Outcome::NotStarted ||
                r.outcome == platform::WorkerResult::Outcome::Crashed)
                return std::nullopt;
            return r.exitCode;
        });
    // Released before the outcome is looked at, so the failure path also gives the commands back.
    setBusy(false);
    if (!result) {
        // A file that could not be written or read is named, with why, below the failure text.
        const common::Error& error = result.error();
        warn(fromStd(smacFilterFailureText(error.file.empty() ? std::string() : error.message)));
        return;
    }
    editor::storeFiltered(model, *result);
    // The length comes from the filter's own output here, whereas combine and rotate take it from
    // the two components.
    m_resultLength = static_cast<long long>(result->size());
    redrawCorrected();
    // The figures and the report belong to the filtering: one that is not written fails it.
    editor::UnwrittenFiles unwritten;
    unwritten.add(exportFigures());
    editor::ReportValues v = editor::reportValues(model);
    unwritten.add(editor::writeReport(m_services.programDir, editor::ReportForm::Filtering, v));
    if (!unwritten.empty()) warn(fromStd(smacFilterFailureText(unwritten.text())));
}

// Writes the current result to a file of the user's choice. m_resultLength only decides whether
// there is a result; the number of samples written comes from the frame whose button was pressed.
void WaveEditorDialog::saveResult(SavedLength length) {
    if (m_busy) return;
    if (m_resultLength <= 0) {
        m_services.prompter->info(platform::kProductTitle,
                                  QStringLiteral("保存する補正後の波形がありません。"));
        return;
    }
    const QString file = m_services.dialogs->saveFile(QStringLiteral("名前を付けて保存"), QString(),
                                                      QStringLiteral("波形ﾌｧｲﾙ (*.txt)|*.txt"));
    if (file.isEmpty()) return;
    const project::ProjectData& model = *m_services.data;
    // Each frame saves as many samples as its own waves hold: past the end of the result the
    // saved samples are 0.
    const long long samples = length == SavedLength::SingleWave
                                  ? std::max(0, model.working.counts.nsWaveCount)
                                  : editor::combinedLength(model);
    // The file is named as the user chose it, folder and all.
    editor::UnwrittenFiles unwritten;
    unwritten.add(
        editor::saveWave(std::filesystem::path(file.toStdString()), model.combinedWave, samples),
        file.toStdString());
    tellUnwritten(unwritten);
}

// Escape arrives here, so the busy test keeps the window open while the filter or the viewer still
// depends on it.
void WaveEditorDialog::reject() {
    if (m_busy) return;
    QDialog::reject();
}

void WaveEditorDialog::closeEditor() {
    if (m_busy) return;
    // The report is removed on leaving with the close button, before accept ends the dialog.
    common::removeNoCase(m_services.programDir, editor::kReportName);
    accept();
}

}  // namespace waves
