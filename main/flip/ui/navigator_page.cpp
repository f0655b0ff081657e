/*
 * Builds the FLIP navigator page and keeps its widgets in step with the project data and with a
 * Navigator that carries out the actions. A click on a numbered button passes through clicked() to
 * the Navigator, after which refresh() rewrites the widgets from the model and the Navigator's
 * fields. The page also serves the Navigator as its NavigatorServices: requests for dialogs, views
 * and pictures come back here and go on to the functions in m_hooks, with a fallback where one is
 * not set. While work is going on, setBusy() locks the commands and shows a progress window. The
 * Navigator must exist before the widgets are built, because their handlers call it.
 */
#include "main/flip/ui/navigator_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "common/numfmt.h"
#include "main/flip/deck/flip_deck.h"
#include "main/graphs/soil_column_figure.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/prompter.h"
#include "main/platform/settings_store.h"
#include "main/platform/worker_runner.h"
#include "main/project/flip_display.h"
#include "main/project/model.h"
#include "main/project/reset.h"
#include "main/widgets/progress_window.h"

namespace flip {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The yellow of the editable Vs column (VB's &HC0FFFF).
const QColor kVsColumnColor(0xFF, 0xFF, 0xC0);

// The layer grid: its columns are as wide as their texts and share what room is left, so a
// narrow window scrolls the grid rather than cutting its numbers.
class LayerGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Sets the widths from the contents first, so repeated calls do not add up, and then spreads
    // the room left over all columns but the first. With 8 columns and 100 pixels to spare, each
    // of the seven gets 14 and the last also takes the remaining 2.
    void fitColumns() {
        resizeColumnsToContents();
        int total = 0;
        for (int c = 0; c < columnCount(); ++c) total += columnWidth(c);
        const int room = viewport()->width() - total;
        // With no room left the columns keep the width of their contents and the grid scrolls. The
        // test for two columns also keeps the division below from dividing by zero.
        if (room <= 0 || columnCount() < 2) return;
        const int share = room / (columnCount() - 1);
        for (int c = 1; c < columnCount(); ++c)
            setColumnWidth(c, columnWidth(c) + share +
                                  (c == columnCount() - 1 ? room % (columnCount() - 1) : 0));
    }

protected:
    // The base class handles the new size first; the columns are then fitted again, as the room to
    // share has changed.
    void resizeEvent(QResizeEvent* event) override {
        QTableWidget::resizeEvent(event);
        fitColumns();
    }
};

// The index goes into the object name only and does not follow the number in the caption: step ０
// is Fra_FLIP(3) and step １ is Fra_FLIP(0).
QGroupBox* frame(const QString& caption, int index, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QStringLiteral("Fra_FLIP(%1)").arg(index));
    return box;
}

// The 0.000 is only a starting text; refresh() replaces it with the Navigator's result fields.
QLineEdit* resultBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(QStringLiteral("0.000"), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(78);
    return box;
}

// A label that is empty at times (the run's step, a caption of some structures only) keeps the
// height of a line of Japanese text: the Japanese font stands taller than the empty line, and a
// page whose height changed with each run would leave the page area's scroll bar behind.
void keepLineHeight(QLabel* label) {
    // Measures the label with a sample of Japanese text and then puts its own text back. The
    // minimum height stays when the text changes later. Call it after the style sheet is set,
    // since that can change the size hint.
    const QString text = label->text();
    label->setText(QStringLiteral("解析"));
    label->setMinimumHeight(label->sizeHint().height());
    label->setText(text);
}

QLabel* namedLabel(const QString& text, int index, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lbl_sonota(%1)").arg(index));
    return label;
}

}  // namespace

NavigatorPage::NavigatorPage(platform::PageServices& services, QWidget* parent)
    : ProjectPage(services, parent) {
    // The page hands itself over as the services the Navigator calls back. This comes before
    // buildPage(), whose handlers go through m_navigator.
    NavigatorServices& self = *this;
    m_navigator = std::make_unique<Navigator>(*services.data, services.programDir, self);
    buildPage();
}

NavigatorPage::~NavigatorPage() = default;

// Each widget made here has a parent, so Qt deletes it along with the page and the members are
// plain pointers to it. The texts that depend on the project are filled in later by refresh().
void NavigatorPage::buildPage() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tab_gm(5)"));
    outer->addWidget(tabs);
    auto* pane = new QWidget(tabs);
    tabs->addTab(pane, QStringLiteral("FLIP解析ﾅﾋﾞｹﾞｰﾀ"));

    // One index ties together the object name, the action sent to clicked() and the slot in
    // m_buttons, so it must be unique and within that array. setBusy() locks what it finds in
    // m_buttons; a button made without this helper has to be locked there by name, as m_choose is.
    auto makeButton = [this](const QString& caption, int index, QWidget* parent) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QStringLiteral("Cmd_FLIP(%1)").arg(index));
        b->setMinimumHeight(30);
        b->setMinimumWidth(88);
        connect(b, &QPushButton::clicked, this, [this, index] { clicked(index); });
        m_buttons[index] = b;
        return b;
    };

    // 0: the analysis environment.
    auto* setup = frame("０：解析環境設定（下記の解析ﾌｫﾙﾀﾞにてFLIP解析を実行します）", 3, pane);
    m_folder = new QLineEdit(setup);
    m_folder->setObjectName("txt_flip(3)");
    m_folder->setReadOnly(true);
    m_program = new QLineEdit(QString::fromUtf8(kNotSet), setup);
    m_program->setObjectName("txt_flip(4)");
    m_program->setReadOnly(true);
    m_choose = new QPushButton("選択", setup);
    m_choose->setObjectName("Command8");
    // Choosing a program does not pass through clicked(), so actionFinished is not emitted for it.
    // While work is going on, it is setBusy() that keeps the button from being pressed.
    connect(m_choose, &QPushButton::clicked, this, [this] {
        m_navigator->chooseProgram();
        refresh();
    });
    m_bit32 = new QRadioButton("32bit版", setup);
    m_bit32->setObjectName("opt_bit(0)");
    m_bit64 = new QRadioButton("64bit版", setup);
    m_bit64->setObjectName("opt_bit(1)");
    // Checked before the handler below is connected, so building the page does not write to the
    // Navigator's fields.
    m_bit32->setChecked(true);
    // The two radio buttons share a parent and exclude each other, so the toggling of the 64-bit
    // one reports both choices: true when it is chosen, false when the 32-bit one takes over.
    connect(m_bit64, &QRadioButton::toggled, this,
            [this](bool on) { m_navigator->fields().is64Bit = on; });
    auto* setupGrid = new QGridLayout(setup);
    setupGrid->addWidget(new QLabel("解析ﾌｫﾙﾀﾞ", setup), 0, 0);
    setupGrid->addWidget(m_folder, 0, 1, 1, 4);
    setupGrid->addWidget(new QLabel("FLIPﾌﾟﾛｸﾞﾗﾑ", setup), 1, 0);
    setupGrid->addWidget(m_program, 1, 1);
    setupGrid->addWidget(m_choose, 1, 2);
    setupGrid->addWidget(m_bit32, 1, 3);
    setupGrid->addWidget(m_bit64, 1, 4);
    setupGrid->setColumnStretch(1, 1);

    auto* read = frame("１：データ読込み", 0, pane);
    auto* readRow = new QHBoxLayout(read);
    readRow->addWidget(makeButton("FLIP解析ﾌｧｲﾙ", kImportDeck, read));
    readRow->addWidget(makeButton("土層図表示", kShowSoilColumn, read));
    readRow->addWidget(makeButton("Vsの編集", kEditVs, read));

    auto* wave = frame("２：入力地震波の読込み", 1, pane);
    auto* waveRow = new QHBoxLayout(wave);
    waveRow->addWidget(makeButton("簡易ﾌｫｰﾏｯﾄ", kReadSimpleWave, wave));
    waveRow->addWidget(makeButton("港湾施設研究室ﾌｫｰﾏｯﾄ", kReadPortLabWave, wave));
    waveRow->addWidget(makeButton("入力波形表示", kShowInputWave, wave));

    auto* run = frame("３：解析実行", 2, pane);
    auto* runRow = new QHBoxLayout(run);
    runRow->addWidget(makeButton("解析実行", kRun, run));
    runRow->addWidget(makeButton("解析結果表示", kShowResults, run));
    runRow->addStretch(1);
    runRow->addWidget(new QLabel("標高：", run));
    m_elevation = namedLabel(QString(), 73, run);
    m_elevation->setMinimumWidth(90);
    runRow->addWidget(m_elevation);

    auto* liquefaction = frame("４：液状化判定", 4, pane);
    auto* liqRow = new QHBoxLayout(liquefaction);
    liqRow->addWidget(makeButton("単重設定", kUnitWeight, liquefaction));
    liqRow->addWidget(makeButton("土質設定", kSoilData, liquefaction));
    liqRow->addWidget(makeButton("予測・判定", kJudgeLiquefaction, liquefaction));

    auto* kh = frame("５：設計震度", 5, pane);
    auto* khRow = new QHBoxLayout(kh);
    khRow->addWidget(makeButton("震度算出", kSeismicCoefficient, kh));
    khRow->addWidget(makeButton("ﾌｨﾙﾀｰ設定", kFilterSettings, kh));
    khRow->addWidget(makeButton("処理波形表示", kShowProcessedWave, kh));

    auto* convert = frame("解析諸元の変換", 6, pane);
    auto* convertRow = new QHBoxLayout(convert);
    convertRow->addWidget(makeButton("FLIP解析　→　等価線形解析", kConvert, convert));

    // The imported deck and its layers.
    auto* deck = new QGroupBox("FLIP解析ﾌｧｲﾙ", pane);
    auto* deckColumn = new QVBoxLayout(deck);
    m_dataFile = namedLabel(QString::fromUtf8(kNoDataFile), 85, deck);
    m_dataFile->setFrameShape(QFrame::StyledPanel);
    m_dataFile->setFrameShadow(QFrame::Sunken);
    m_dataFile->setMinimumHeight(24);
    deckColumn->addWidget(m_dataFile);
    // fillGrid() casts m_grid back to LayerGrid to fit the columns, so no other kind of table may
    // be put here.
    m_grid = new LayerGrid(deck);
    m_grid->setObjectName("Aflg_FP");
    m_grid->setColumnCount(8);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setFixedHeight(48);
    m_grid->setWordWrap(true);
    // The headers wrap at their blank, or after their first word, as the original's word wrap
    // did in its tall header row.
    QStringList headers;
    for (const char* h : project::kFlipLayerGridHeaders) {
        QString text = QString::fromUtf8(h);
        // A text with a blank breaks there. Without one, a text of more than four characters
        // breaks in the middle, with the larger part on top: seven characters give four and three.
        // Shorter texts stay on one line.
        const int blank = text.indexOf(' ');
        if (blank > 0)
            text[blank] = '\n';
        else if (text.size() > 4)
            text.insert((text.size() + 1) / 2, '\n');
        headers << text;
    }
    m_grid->setHorizontalHeaderLabels(headers);

    m_grid->setToolTip("せん断波速度 Vs の列をダブルクリックすると編集できます");
    // Column 7 is the Vs column that fillGrid() colours. The double click takes the same way as
    // the Vs button, so it refreshes the page and reports the action just as the button does.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == 7 && !m_navigator->running()) clicked(kEditVs);
    });
    // The grid stands only for a FLIP set with layers; its place stays, so the page keeps its
    // shape whether it shows or not.
    QSizePolicy keep = m_grid->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_grid->setSizePolicy(keep);
    m_grid->hide();
    deckColumn->addWidget(m_grid, 1);

    // The result box.
    auto* results = new QGroupBox("解析結果", pane);
    auto* resultGrid = new QGridLayout(results);
    const char* peakCaptions[] = {"入力地震波　(gal)", "FLIP解析　(gal)", "ﾌｨﾙﾀｰ処理後　(gal)"};
    for (int i = 0; i < 3; ++i) {
        // Only the third caption changes with the structure type, so it alone is kept in a member
        // for refresh() and has its line height held for the times when it is empty.
        QLabel* caption = i == 2 ? namedLabel(peakCaptions[i], 66, results)
                                 : new QLabel(peakCaptions[i], results);
        if (i == 2) {
            m_filteredLabel = caption;
            keepLineHeight(caption);
        }
        m_peaks[i] = resultBox(QStringLiteral("txt_flip(%1)").arg(i), results);
        resultGrid->addWidget(caption, i, 0);
        resultGrid->addWidget(m_peaks[i], i, 1);
    }
    m_structure = namedLabel("構造物タイプ", 67, results);
    m_structure->setStyleSheet("QLabel { font-weight: bold; }");
    resultGrid->addWidget(m_structure, 0, 2, 1, 2);
    // The coefficients start one row down, below the structure caption in row 0, so the third
    // stands in row 3, under the last of the peaks. The second and third captions stay empty until
    // refresh() fills them.
    for (int i = 0; i < 3; ++i) {
        m_khLabels[i] = namedLabel(i == 0 ? "照査用設計震度" : "", 68 + i, results);
        m_kh[i] = resultBox(QStringLiteral("snd_ks%1").arg(i + 1), results);
        resultGrid->addWidget(m_khLabels[i], i + 1, 2);
        resultGrid->addWidget(m_kh[i], i + 1, 3);
    }
    resultGrid->setColumnStretch(4, 1);
    resultGrid->setColumnMinimumWidth(2, 110);

    m_status = new QLabel(pane);
    m_status->setObjectName("flipStatus");
    m_status->setStyleSheet("QLabel { color: #205080; }");
    // The line is empty except while work is going on; holding its height keeps the page from
    // moving when a step text comes or goes.
    keepLineHeight(m_status);

    auto* steps = new QVBoxLayout();
    steps->addWidget(read);
    steps->addWidget(wave);
    steps->addWidget(run);
    steps->addWidget(liquefaction);
    steps->addWidget(kh);
    steps->addWidget(convert);
    steps->addStretch(1);

    auto* right = new QVBoxLayout();
    right->addWidget(deck, 1);
    right->addWidget(results);

    auto* body = new QHBoxLayout();
    body->addLayout(steps, 0);
    body->addLayout(right, 1);

    auto* column = new QVBoxLayout(pane);
    column->addWidget(setup);
    column->addLayout(body, 1);
    column->addWidget(m_status);
}

// An action can let events through while it runs, as setBusy() does, so a second click may arrive
// before the first has returned; the test on running() drops it. The widgets are refreshed before
// the signal, so a receiver finds the page up to date.
void NavigatorPage::clicked(int index) {
    if (m_navigator->running()) return;
    m_navigator->click(index);
    refresh();
    emit actionFinished(index);
}

// The argument is not used, since refresh() reads the model through services().
void NavigatorPage::showData(project::ProjectData&) { refresh(); }

// Copies one way, from the model and the Navigator's fields to the widgets. A value written only
// to a widget is lost at the next call, which is why setFlipProgram() writes to the fields as
// well.
void NavigatorPage::refresh() {
    const project::ProjectData& model = *services().data;
    const PageFields& f = m_navigator->fields();
    // The path travels as UTF-16, so its Japanese folder name does not depend on the narrow
    // encoding of the platform.
    m_folder->setText(
        QString::fromStdU16String(project::flipFolder(services().programDir).u16string()));
    // Checking a radio button below can fire the toggled handler. It writes back the same value
    // that was just read, so the fields do not change.
    m_program->setText(qs(f.programName));
    (f.is64Bit ? m_bit64 : m_bit32)->setChecked(true);
    m_elevation->setText(qs(common::formatPattern(model.options.flipOutputElevation, "0.000")) +
                         "m");
    m_dataFile->setText(qs(model.flipData.flipDataFile.empty() ? std::string(kNoDataFile)
                                                               : model.flipData.flipDataFile));
    m_peaks[0]->setText(qs(f.inputPeak));
    m_peaks[1]->setText(qs(f.surfacePeak));
    m_peaks[2]->setText(qs(f.filteredPeak));
    for (int i = 0; i < 3; ++i) m_kh[i]->setText(qs(f.kh[i]));

    const project::ConditionsRecord& c = model.flip.conditions;
    const project::FlipStructureDisplay display = project::flipStructureDisplay(c);
    m_structure->setText(display.caption.empty() ? QStringLiteral("構造物タイプ")
                                                 : qs(display.caption));
    // The first coefficient is shown for each structure type; the second and third appear
    // together, only where the structure has three.
    for (int i = 0; i < 3; ++i) {
        m_khLabels[i]->setText(qs(display.coefficientLabels[i]));
        const bool shown = i == 0 || display.threeCoefficients;
        m_khLabels[i]->setVisible(shown);
        m_kh[i]->setVisible(shown);
    }
    // The open-type pier is tested first, so it has its own caption whatever filteredPeakVisible
    // says. For other structures the caption comes and goes together with the box beside it.
    m_filteredLabel->setText(c.structureType == project::kOpenTypePier
                                 ? QStringLiteral("固有周期対応 (gal)")
                             : display.filteredPeakVisible ? QStringLiteral("ﾌｨﾙﾀｰ処理後　(gal)")
                                                           : QString());
    m_peaks[2]->setVisible(display.filteredPeakVisible);
    m_buttons[kShowProcessedWave]->setVisible(display.filteredPeakVisible);
    // setBusy(false) enables all the numbered buttons, this one included. The refresh() at the end
    // of clicked() comes after it and puts back the state held in m_processedWaveEnabled.
    m_buttons[kShowProcessedWave]->setEnabled(m_processedWaveEnabled);
    fillGrid();
}

// The result fields and the state of the processed-wave button are renewed first, because
// refresh() shows both. A state set earlier by the filter dialog is replaced by what the
// conditions of the structure say.
void NavigatorPage::projectChanged() {
    m_navigator->resetResultFields();
    m_processedWaveEnabled =
        project::flipStructureDisplay(services().data->flip.conditions).filteredWaveButtonEnabled;
    refresh();
}

void NavigatorPage::projectRead() {
    const project::ProjectData& model = *services().data;
    // Files before version 3 carry no FLIP part: the box keeps what the reset gave it.
    if (model.projectFileVersion >= 3) {
        // Only the input peak is worked out from the wave in the model; the other result fields
        // are left as they are.
        m_navigator->fields().inputPeak = project::flipInputPeakText(model.flip.inputWave);
    }
    refresh();
}

void NavigatorPage::fillGrid() {
    const project::ProjectData& model = *services().data;
    const auto texts = flipGridTexts(model);
    // The first row of the texts is the header, so the layers number one less and are read at r +
    // 1. An empty list would give -1, which the max below turns into no rows.
    const int rows = static_cast<int>(texts.size()) - 1;
    // Painting is held back until the rows are filled and the columns fitted, so the half-built
    // grid is not drawn.
    m_grid->setUpdatesEnabled(false);
    m_grid->setRowCount(std::max(rows, 0));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(qs(texts[r + 1][c]));
            item->setTextAlignment(c == 0 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
            if (c == 7) item->setBackground(kVsColumnColor);
            // The table takes ownership of the item and deletes the one that stood in the cell
            // before.
            m_grid->setItem(r, c, item);
        }
        m_grid->setRowHeight(r, 22);
    }
    static_cast<LayerGrid*>(m_grid)->fitColumns();
    m_grid->setUpdatesEnabled(true);
    m_grid->setVisible(rows >= 1);
}

// Writes to the fields as well as to the widgets, because the next refresh() fills the widgets
// from the fields.
void NavigatorPage::setFlipProgram(const QString& name, bool is64Bit) {
    m_navigator->fields().programName = name.toStdString();
    m_navigator->fields().is64Bit = is64Bit;
    m_program->setText(name);
    (is64Bit ? m_bit64 : m_bit32)->setChecked(true);
}

// This and the getters that follow return what the widgets show, so they are as recent as the last
// refresh() or setFlipProgram().
QString NavigatorPage::flipProgram() const { return m_program->text(); }
bool NavigatorPage::is64Bit() const { return m_bit64->isChecked(); }
QString NavigatorPage::analysisFolderText() const { return m_folder->text(); }
QString NavigatorPage::elevationText() const { return m_elevation->text(); }
QString NavigatorPage::dataFileText() const { return m_dataFile->text(); }

// NavigatorServices.

platform::Prompter& NavigatorPage::prompter() { return *services().prompter; }
// These accessors pass on the objects behind services(); a pointer must be set there before an
// action asks for its object.
platform::FileDialogs& NavigatorPage::fileDialogs() { return *services().dialogs; }
platform::WorkerRunner& NavigatorPage::runner() { return *services().runner; }
platform::SettingsStore& NavigatorPage::settings() { return *services().settings; }

// Called with true for each step of the work and with false at its end. The commands are locked
// before the window is shown, so a click that comes in during processEvents() meets disabled
// buttons.
void NavigatorPage::setBusy(bool busy, const std::string& step) {
    if (m_hooks.setCommandsEnabled) m_hooks.setCommandsEnabled(!busy);
    // A slot of the array may be null, as not every index needs to have a button on this page.
    for (QPushButton* b : m_buttons)
        if (b) b->setEnabled(!busy);
    m_choose->setEnabled(!busy);
    m_grid->setEnabled(!busy);
    m_status->setText(busy ? qs(step) : QString());
    if (busy) {
        // The window is made at the first step and kept for the later ones, which only change its
        // message.
        if (!m_progress) {
            m_progress = new widgets::ProgressWindow(window());
            // Stopping only asks the runner to cancel; the window stays until setBusy(false) takes
            // it away.
            m_progress->setCancelAction([this] { runner().cancel(); });
        }
        m_progress->setMessage(qs(step));
        m_progress->hideBar();
        m_progress->show();
        // Lets the window be painted now, before the work that follows can hold up the event loop.
        QApplication::processEvents();
    } else if (m_progress) {
        // Gone at once: a deferred deletion waits for the loop the click came from, so the
        // window would stand behind the result views that the action opens next. Nothing of the
        // window is on the stack here: its stop button only asked the runner to stop.
        m_progress->finish();
        // The member is cleared before the window is destroyed, so it does not point to a dying
        // object, and the next busy step makes a new window.
        delete std::exchange(m_progress, nullptr);
    }
}

void NavigatorPage::refreshRecentFiles() {
    if (m_hooks.refreshRecentFiles) m_hooks.refreshRecentFiles();
}

bool NavigatorPage::writeEditSnapshot() {
    // Without a hook there is no snapshot to write and the answer is true, so the caller is not
    // told of a failure. readInputWave() answers false instead, since without its hook no wave has
    // been read.
    return m_hooks.writeEditSnapshot ? m_hooks.writeEditSnapshot() : true;
}

void NavigatorPage::drawSoilColumn() {
    // The image is kept in m_soilColumn, and showSoilColumnDialog() passes on that stored copy.
    // After a change of the layers it must be drawn again, or the dialog shows the earlier figure.
    m_soilColumn = graphs::flipSoilColumnImage(*services().data);
    if (m_hooks.drawSoilColumn) m_hooks.drawSoilColumn();
}

common::Status NavigatorPage::saveInputWavePicture() {
    return m_hooks.saveInputWavePicture ? m_hooks.saveInputWavePicture() : common::Status{};
}

common::Status NavigatorPage::saveFourierPicture() {
    return m_hooks.saveFourierPicture ? m_hooks.saveFourierPicture() : common::Status{};
}

void NavigatorPage::redrawFourier() {
    if (m_hooks.redrawFourier) m_hooks.redrawFourier();
}

common::Status NavigatorPage::savePierSpectrumPicture() {
    return m_hooks.savePierPicture ? m_hooks.savePierPicture(nullptr) : common::Status{};
}

common::Status NavigatorPage::saveFilterPicture(const analysis::FilterPicture& picture) {
    return m_hooks.saveFilterPicture ? m_hooks.saveFilterPicture(picture) : common::Status{};
}

void NavigatorPage::saveStressPictures() {
    if (m_hooks.saveStressPictures) m_hooks.saveStressPictures();
}

bool NavigatorPage::readInputWave(int format) {
    return m_hooks.readInputWave ? m_hooks.readInputWave(format) : false;
}

void NavigatorPage::showPages() {
    if (m_hooks.showPages) m_hooks.showPages();
}

void NavigatorPage::showSoilColumnDialog() {
    if (m_hooks.showSoilColumnDialog) m_hooks.showSoilColumnDialog(m_soilColumn);
}

void NavigatorPage::showInputWaveDialog() {
    if (m_hooks.showInputWaveDialog) m_hooks.showInputWaveDialog();
}

void NavigatorPage::showUnitWeightDialog() {
    if (m_hooks.showUnitWeightDialog) m_hooks.showUnitWeightDialog();
}

void NavigatorPage::showSoilDataDialog() {
    if (m_hooks.showSoilDataDialog) m_hooks.showSoilDataDialog();
}

void NavigatorPage::showVsDialog() {
    if (m_hooks.showVsDialog) m_hooks.showVsDialog();
    // The grid shows the Vs values that this dialog is there to edit, so it is filled again once
    // the hook returns.
    refresh();
}

void NavigatorPage::showFilterDialog() {
    if (m_hooks.showFilterDialog) {
        // The dialog is given a callback instead of a result: each call enables the processed-wave
        // button and redraws the page. It captures this, so it must not be called after the page
        // is gone.
        m_hooks.showFilterDialog([this] {
            m_processedWaveEnabled = true;
            refresh();
        });
    }
}

void NavigatorPage::showPierView() {
    if (m_hooks.showPierView) m_hooks.showPierView();
}

void NavigatorPage::runViewLoop(ViewLoop loop) {
    if (m_hooks.runViewLoop) m_hooks.runViewLoop(loop);
}

void NavigatorPage::runLiquefactionLoop() {
    if (m_hooks.runLiquefactionLoop) m_hooks.runLiquefactionLoop();
}

reports::ConditionWidgets NavigatorPage::conditionWidgets() {
    // Without a hook the caller receives an empty ConditionWidgets, so it has to cope with its
    // default members.
    return m_hooks.conditionWidgets ? m_hooks.conditionWidgets() : reports::ConditionWidgets{};
}

}  // namespace flip
