/*
 * Builds the page with the output wave, its response and Fourier spectra and the pier spectrum,
 * and separately the matching tab for the input spectrum. The constructor creates the widgets,
 * gives each spectrum panel a callback that reads the project data when it draws, and then
 * rescales the panels. The wave takes another path: it is cleared and drawn directly from the data
 * and the axis maximum controls. Spectrum pictures are composed in one shared container, the wave
 * picture on its own panel. setInputSpectrum hands the input tab over so that its picture is saved
 * along with the output one.
 */
#include "main/graphs/ui/output_wave_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/listline.h"
#include "common/numfmt.h"
#include "main/analysis/kh_frame.h"
#include "main/graphs/ui/filter_legend.h"
#include "main/platform/named_controls.h"
#include "main/platform/number_entry.h"
#include "main/platform/prompter.h"
#include "main/platform/window_state.h"
#include "main/project/model.h"

namespace graphs {

using platform::element;
using platform::namedButton;
using platform::namedCheck;
using platform::namedFrame;
using platform::namedLabel;

namespace {

using platform::px;

// The index array picks which four elements of the ranges control array serve as range boxes.
// Their order matters, and it need not be ascending: the Fourier panel passes 7, 4, 5, 6.
SpectrumPanelNames namesOf(const QString& plot, const QString& x, const QString& y,
                           const QString& title, const QString& label, const QString& ranges,
                           std::array<int, 4> index) {
    return {plot,
            x,
            y,
            title,
            label,
            {element(ranges, index[0]), element(ranges, index[1]), element(ranges, index[2]),
             element(ranges, index[3])}};
}

// A progress bar of the spectrum computation, hidden while nothing is computed.
QProgressBar* spectrumBar(const QString& name, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFixedHeight(px(255));
    return bar;
}

// The frame "グラフの描画" with the compute button and its bar, disabled until the analysis
// run wires the button.
QGroupBox* drawFrame(const QString& buttonName, QPushButton*& button, QProgressBar* bar,
                     QWidget* parent) {
    // The button goes back to the caller through the reference. The bar comes in without a parent
    // and belongs to the frame from here on.
    auto* frame = namedFrame(QString(), QStringLiteral("グラフの描画"), parent);
    auto* column = new QVBoxLayout(frame);
    button = namedButton(buttonName, QStringLiteral("応答スペクトルの計算"), frame);
    button->setEnabled(false);
    column->addWidget(button);
    bar->setParent(frame);
    column->addWidget(bar);
    return frame;
}

QGroupBox* logFrame(const QString& title, QCheckBox*& check, const QString& checkName,
                    QWidget* parent) {
    auto* frame = namedFrame(QString(), title, parent);
    auto* column = new QVBoxLayout(frame);
    check = namedCheck(checkName, QStringLiteral("対数グラフにて表示"), frame);
    // Ticked before the caller passes the box to setLogSwitch, so this change cannot reach a panel
    // as a toggle.
    check->setChecked(true);
    column->addWidget(check);
    return frame;
}

// A tab whose graph stands at the top left with its frames to the right.
QWidget* graphTab(QWidget* graph, const std::vector<QWidget*>& side, QWidget* parent) {
    // The graph and side widgets usually arrive without a parent; as children of the tab they are
    // deleted with it. The two stretches take up spare room, so the graph and frames keep their
    // place at the top left when the window grows.
    auto* tab = new QWidget(parent);
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(graph, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* column = new QVBoxLayout;
    for (QWidget* w : side) column->addWidget(w);
    column->addStretch(1);
    row->addLayout(column);
    row->addStretch(1);
    graph->setParent(tab);
    for (QWidget* w : side) w->setParent(tab);
    return tab;
}

// txt_gm4(11) selects its text on entry.
class SelectOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QLineEdit*>(watched);
        // The selection waits for the next turn of the event loop, because the mouse press that
        // gave the focus would otherwise place the cursor and drop it. With the box as context,
        // the call is dropped if the box is deleted first.
        if (box && event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        // The base class returns false, so the box still receives the event itself.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// The tabs are built first, since the code below uses the panels and legends they create. Their
// order is fixed: the tab calls here and in showData address the response spectrum as index 1 and
// the pier tab as index 3.
OutputWavePage::OutputWavePage(platform::PageServices& services, QWidget* parent)
    : platform::ProjectPage(services, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tab_gm(4)");
    m_tabs->addTab(buildWaveTab(), QStringLiteral("加速度波形"));
    m_tabs->addTab(buildSpectrumTab(), QStringLiteral("加速度応答スペクトル"));
    m_tabs->addTab(buildFourierTab(), QStringLiteral("加速度フーリエスペクトル"));
    m_tabs->addTab(buildPierTab(), QStringLiteral("横桟橋-震度算出用"));
    m_tabs->setTabVisible(3, false);
    // The spectrum tab follows the basic conditions' spectrum option.
    m_tabs->setTabEnabled(1, windowState().spectrumTabsEnabled());
    connect(&windowState(), &platform::WindowState::spectrumTabsEnabledChanged, m_tabs,
            [this](bool on) { m_tabs->setTabEnabled(1, on); });
    layout->addWidget(m_tabs);

    setUpSpectrumContainer(m_container);

    // The callbacks look up the data at each drawing and pass pointers to its arrays, so a redraw
    // shows the current spectrum without the panel being told of new results.
    m_outputSpectrum->setDrawing([this](const SpectrumBoxes& b, const SpectrumRange& r) {
        const auto& s = data().spectra;
        drawResponseSpectrum(b, r, {&s.specPeriod, &s.specOutput, s.specCount});
    });
    m_pier->setDrawing([this](const SpectrumBoxes& b, const SpectrumRange& r) {
        const auto& s = data().spectra;
        const auto& c = data().working.conditions;
        drawPierSpectrum(b, r, {&s.specPeriod, &s.specPier, s.specCount}, c.pierPeriod, c.pierSa);
    });
    m_fourier->setDrawing([this](const SpectrumBoxes& b, const SpectrumRange& r) {
        const auto& f = data().working.fourierSpectrum;
        // The drawing itself reports whether a legend is due, so the legend follows each redraw,
        // including one after the filter switch has changed.
        const bool legend =
            drawFourierSpectrum(b, r, {&f.freq, &f.amp, &f.ampFiltered, f.count}, filtered());
        m_fourierLegend->setVisible(legend);
    });
    // The callbacks are in place before the first rescale, so a panel that draws while rescaling
    // finds one.
    rescaleOutputSpectrum();
    rescalePierSpectrum();
    rescaleFourier();
}

void OutputWavePage::setInputSpectrum(const InputSpectrumTab& tab) { m_inputSpectrum = tab; }

// services().data must point to a project before anything here reads it, and that includes the
// panel callbacks.
project::ProjectData& OutputWavePage::data() { return *services().data; }
bool OutputWavePage::filtered() { return data().switches.filterSw; }
bool OutputWavePage::flip() { return data().switches.flipSw; }

QWidget* OutputWavePage::buildWaveTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName("fra_output_wave");
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(4);
    column->addWidget(buildTopBand(tab));
    column->addWidget(buildWavePanel(tab), 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    return tab;
}

QWidget* OutputWavePage::buildTopBand(QWidget* parent) {
    auto* band = new QWidget(parent);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    auto* read = namedFrame(QString(), QStringLiteral("波形読込"), band);
    auto* readColumn = new QVBoxLayout(read);
    // Slots 0 to 3 hold the read and save buttons of this band; slot 4 is filled by
    // buildSpectrumTab with the spectrum button.
    m_commands[0] = namedButton("Command5", QStringLiteral("簡易ﾌｫｰﾏｯﾄ"), read);
    m_commands[1] = namedButton("Command7", QStringLiteral("FLIPﾌｫｰﾏｯﾄ"), read);
    readColumn->addWidget(m_commands[0]);
    readColumn->addWidget(m_commands[1]);
    row->addWidget(read);

    auto* out = namedFrame(QString(), QStringLiteral("波形出力"), band);
    auto* outColumn = new QVBoxLayout(out);
    m_commands[2] = namedButton("Command19", QStringLiteral("名前を付けて保存"), out);
    m_commands[3] = namedButton("Command20", QStringLiteral("→ Clipboard"), out);
    outColumn->addWidget(m_commands[2]);
    outColumn->addWidget(m_commands[3]);
    row->addWidget(out);
    for (int i = 0; i < 4; ++i) m_commands[static_cast<size_t>(i)]->setEnabled(false);

    // The legend keeps its place while hidden, so the frames do not move when it shows.
    auto* legendPlace = new QWidget(band);
    legendPlace->setFixedSize(px(3495), px(675));
    m_waveLegend = new FilterLegend(3495, 675, 180, 480, legendPlace);
    m_waveLegend->setObjectName("Shape30(3)");
    m_waveLegend->hide();
    row->addWidget(legendPlace, 0, Qt::AlignVCenter);

    m_khFrame = namedFrame("Fra_sonota(11)", QStringLiteral("フィルター処理後の設計震度"), band);
    auto* kh = new QGridLayout(m_khFrame);
    kh->setVerticalSpacing(1);
    const char* labels[] = {"本体工に作用する震度", "照査用設計震度", "改良体に作用する震度",
                            "土圧計算に用いる震度"};
    for (int i = 0; i < 4; ++i)
        m_khLabels[static_cast<size_t>(i)] =
            namedLabel(element("lbl_gm4", i), QString::fromUtf8(labels[i]), m_khFrame);
    // The boxes take the elements 8 to 10 of txt_gm4; the axis maximum further down is element 11.
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(QStringLiteral("0.000"), m_khFrame);
        box->setObjectName(element("txt_gm4", 8 + i));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(px(1000));
        m_kh[static_cast<size_t>(i)] = box;
        kh->addWidget(box, i, 2);
    }
    // Labels 1 and 3 share the first row because they are not shown together: one box goes with
    // label 1, three boxes go with labels 3, 0 and 2 from top to bottom. showCoefficientFrame
    // switches between the two sets.
    kh->addWidget(m_khLabels[1], 0, 0);
    kh->addWidget(m_khLabels[3], 0, 1);
    kh->addWidget(m_khLabels[0], 1, 0, 1, 2);
    kh->addWidget(m_khLabels[2], 2, 0, 1, 2);
    // Starts in the one-box arrangement, with label 1 and the first box visible.
    for (int i : {0, 2, 3}) m_khLabels[static_cast<size_t>(i)]->hide();
    m_kh[1]->hide();
    m_kh[2]->hide();
    m_khFrame->setFixedHeight(px(1335));
    row->addWidget(m_khFrame, 0, Qt::AlignTop);

    m_axisMaxFrame = namedFrame("Fra_sonota(12)", QStringLiteral("加速度軸の最大値設定"), band);
    auto* axis = new QGridLayout(m_axisMaxFrame);
    m_check3 = namedCheck("Check3", QStringLiteral("適用する  "), m_axisMaxFrame);
    m_axisMax = new QLineEdit(QStringLiteral("300"), m_axisMaxFrame);
    m_axisMax->setObjectName(element("txt_gm4", 11));
    m_axisMax->setAlignment(Qt::AlignRight);
    m_axisMax->setFixedWidth(px(735));
    // The filter is a child of the box it watches, so both go together.
    m_axisMax->installEventFilter(new SelectOnEntry(m_axisMax));
    // Written "###0" when left; a text that is no number is named and goes back.
    m_axisMaxEntry = new platform::NumberEntry(m_axisMax, true);
    m_axisMaxEntry->setCaption(QStringLiteral("最大値(gal)"));
    // When this changes the text, textChanged fires as well, and a positive number then redraws
    // the wave through the connection below.
    m_axisMaxEntry->setRewrite([this] {
        m_axisMax->setText(
            QString::fromStdString(common::formatPattern(m_axisMaxEntry->number(), "###0")));
    });
    axis->addWidget(m_check3, 0, 0);
    axis->addWidget(
        namedLabel(element("lbl_gm4", 5), QStringLiteral("最大値(gal)"), m_axisMaxFrame), 0, 1);
    axis->addWidget(m_axisMax, 0, 2);
    // The original Click also ran when code set the box; toggled fires in both cases.
    connect(m_check3, &QCheckBox::toggled, this, [this] { fixedMaximumClicked(); });
    // Text without a number counts as 0 and is ignored, so clearing the box in order to type a new
    // value does not redraw the graph.
    connect(m_axisMax, &QLineEdit::textChanged, this, [this] {
        if (m_axisMaxEntry->typed().value_or(0) > 0) fixedMaximumClicked();
    });
    row->addWidget(m_axisMaxFrame, 0, Qt::AlignTop);
    row->addStretch(1);
    return band;
}

QWidget* OutputWavePage::buildWavePanel(QWidget* parent) {
    const platform::TimeHistoryPanel p = platform::buildTimeHistoryPanel(
        parent, {"Picture6", "Pic_gm4", "Pic_gm4x", "Pic_gm4y", "lbl_title_aux"},
        platform::colorFromCode(0x80000005));
    // m_wave holds plain pointers to the panel and its three canvases for drawing, clearing and
    // saving.
    m_wave = {p.panel, p.plot, p.accAxis, p.timeAxis};
    m_title = p.title;
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TranslucentBackground);
    return p.panel;
}

QWidget* OutputWavePage::buildSpectrumTab() {
    m_outputSpectrum =
        new SpectrumGraphPanel(SpectrumPanelKind::Response, frameSpectrumLayout(),
                               namesOf("Pic_gm4_01", "Pic_gm4_02", "Pic_gm4_03", "Picture4",
                                       element("lbl_sonota", 117), "txt_gm4", {0, 1, 2, 3}));
    m_progress[0] = spectrumBar(element("PrgBar_01", 1), nullptr);
    QCheckBox* log = nullptr;
    QGroupBox* axis = logFrame(QStringLiteral("加速度応答スペクトル軸"), log, "Chk_gf2", nullptr);
    m_outputSpectrum->setLogSwitch(log);
    QGroupBox* draw = drawFrame("Command12", m_commands[4], m_progress[0], nullptr);
    m_pierFrame = namedFrame("Fra_sonota(16)", QStringLiteral("横桟橋用"), nullptr);
    auto* pierColumn = new QVBoxLayout(m_pierFrame);
    m_pierView = namedButton(
        "Command13", QStringLiteral("　　横桟橋の震度算出に使用する　　　応答スペクトル図を表示"),
        m_pierFrame);
    m_pierView->setMinimumHeight(px(600));
    m_pierView->setStyleSheet("text-align: center;");
    // Replaces the text given at creation: the line break fixes where it wraps, and the minimum
    // height leaves room for two lines.
    m_pierView->setText(QStringLiteral("横桟橋の震度算出に使用する\n応答スペクトル図を表示"));
    pierColumn->addWidget(m_pierView);
    // Hidden until showCoefficientFrame finds that the project calls for it.
    m_pierFrame->hide();
    return graphTab(m_outputSpectrum, {draw, axis, m_pierFrame}, this);
}

QWidget* OutputWavePage::buildFourierTab() {
    auto* graph = new QWidget;
    // The Fourier boxes are elements 4 to 7 of the same txt_gm4 array that gives 0 to 3 to the
    // response spectrum and 8 to 11 to the wave tab. A new box needs an index outside these, or
    // two controls would share a name.
    m_fourier = new SpectrumGraphPanel(SpectrumPanelKind::Fourier, frameSpectrumLayout(),
                                       namesOf("Pic_gm4_04", "Pic_gm4_05", "Pic_gm4_06", "Picture3",
                                               "Label52", "txt_gm4", {7, 4, 5, 6}),
                                       graph);
    QCheckBox* log = nullptr;
    QGroupBox* axis =
        logFrame(QStringLiteral("加速度フーリエスペクトル軸"), log, "Chk_gf1", nullptr);
    m_fourier->setLogSwitch(log);
    // The holder keeps its size while the legend is hidden, so the axis frame below does not jump.
    auto* legendPlace = new QWidget;
    legendPlace->setFixedSize(px(3015), px(1275));
    m_fourierLegend = new FilterLegend(3015, 1275, 360, 900, legendPlace);
    m_fourierLegend->setObjectName("Shape30(2)");
    m_fourierLegend->hide();
    auto* layout = new QVBoxLayout(graph);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fourier);
    return graphTab(graph, {legendPlace, axis}, this);
}

QWidget* OutputWavePage::buildPierTab() {
    // This panel has its own layout and its own range array, txt_gm33, and is given no log switch.
    m_pier =
        new SpectrumGraphPanel(SpectrumPanelKind::Pier, pierSpectrumLayout(),
                               namesOf("Pic_gm33_01", "Pic_gm33_02", "Pic_gm33_03", "Picture33",
                                       element("lbl_sonota", 119), "txt_gm33", {0, 1, 2, 3}));
    m_progress[1] = spectrumBar(element("PrgBar_01", 2), nullptr);
    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    auto* scale = namedButton("cmd_osp_sanbashi", QStringLiteral("Command1"), side);
    connect(scale, &QPushButton::clicked, this, [this] { rescalePierSpectrum(); });
    column->addWidget(scale);
    m_progress[1]->setParent(side);
    column->addWidget(m_progress[1]);
    return graphTab(m_pier, {side}, this);
}

// Hides the pier tab again, so that it does not stay open from the data shown before. The graphs
// are not redrawn here; only the coefficient frame and the controls beside it follow the new data.
void OutputWavePage::showData(project::ProjectData&) {
    m_tabs->setTabVisible(3, false);
    showCoefficientFrame();
}

// khFrameLayout decides everything from the project data and this method only applies it.
// threeBoxes moves all labels and the two lower boxes together; setting just some of them would
// leave two labels side by side in the first row.
void OutputWavePage::showCoefficientFrame() {
    const analysis::KhFrameLayout f = analysis::khFrameLayout(data());
    for (int i : {0, 2, 3}) m_khLabels[static_cast<size_t>(i)]->setVisible(f.threeBoxes);
    m_khLabels[1]->setVisible(!f.threeBoxes);
    m_kh[1]->setVisible(f.threeBoxes);
    m_kh[2]->setVisible(f.threeBoxes);
    m_khFrame->setTitle(QString::fromStdString(f.caption));
    // The design height, but never less than the frame's title and row need here.
    m_axisMaxFrame->setFixedHeight(
        std::max(px(f.limitFrameHeightTwips), m_axisMaxFrame->minimumSizeHint().height()));
    // The texts go into all the boxes, hidden ones too, so f.texts must have an entry for each.
    for (size_t i = 0; i < m_kh.size(); ++i) m_kh[i]->setText(QString::fromStdString(f.texts[i]));
    m_pierFrame->setVisible(f.pierFrame);
    m_khFrame->setEnabled(f.enabled);
}

void OutputWavePage::clearOutputWave() { clearOutputWaveGraph(m_wave); }

// Draws over what is there, so callers that replace a wave go through redrawOutputWave. The typed
// maximum applies only while Check3 is ticked; otherwise fixedMax keeps its default.
void OutputWavePage::drawOutputWave() {
    const project::ProjectData& d = data();
    OutputWaveOptions options;
    options.filtered = d.switches.filterSw;
    if (m_check3->isChecked()) options.fixedMax = m_axisMaxEntry->number();
    const OutputWaveDrawn drawn = drawOutputWaveGraph(m_wave, d.working.outputWave, options);
    // With nothing drawn, the legend and title stay as they were.
    if (!drawn.drawn) return;
    m_waveLegend->setVisible(drawn.legendVisible);
    // The callback is optional; without one the title is made as for no back analysis.
    const bool back = m_backAnalysis ? m_backAnalysis() : false;
    m_title->setText(QString::fromStdString(
        outputWaveTitle(d.options.outputAtElevation == 1, d.options.outputElevation, back)));
}

void OutputWavePage::redrawOutputWave() {
    clearOutputWave();
    drawOutputWave();
}

void OutputWavePage::fixedMaximumClicked() {
    // Runs on ticking, on unticking and while a maximum is typed. 999 redraws at once, whereas
    // 1000 or more in size leaves the graph as it stands.
    if (std::fabs(m_axisMaxEntry->number()) < 1000) redrawOutputWave();
}

bool OutputWavePage::rescaleOutputSpectrum() { return m_outputSpectrum->rescale(); }
bool OutputWavePage::rescalePierSpectrum() { return m_pier->rescale(); }
bool OutputWavePage::rescaleFourier() { return m_fourier->rescale(); }

// Empties the canvases without setting a scale, and puts the coefficients back to zero.
// resetGraphs differs: it rescales the spectrum panels and leaves the coefficients alone.
void OutputWavePage::clearGraphs() {
    clearOutputWave();
    for (SpectrumGraphPanel* p : {m_outputSpectrum, m_fourier, m_pier}) {
        const SpectrumBoxes b = p->boxes();
        b.plot->clear();
        b.xAxis->clear();
        b.yAxis->clear();
    }
    for (QLineEdit* box : m_kh) box->setText(QStringLiteral("0.000"));
}

void OutputWavePage::resetGraphs() {
    clearOutputWave();
    rescaleOutputSpectrum();
    rescalePierSpectrum();
    rescaleFourier();
}

common::Status OutputWavePage::saveOutputWavePicture() {
    // The plot and axes are composed onto the panel first, because the panel is what gets saved.
    // This happens even when no file name results.
    composeTimeHistory(*m_wave.panel, *m_wave.plot, *m_wave.accAxis, *m_wave.timeAxis);
    const auto name = outputWavePictureName(flip(), data().switches.filterSw);
    // Some combinations of the flip and filter switches may have no picture name; then nothing is
    // written and a default Status goes back.
    if (!name) return {};
    return savePicture(*m_wave.panel, services().programDir, *name);
}

common::Status OutputWavePage::saveFourierPicture() {
    common::Status saved = saveSpectrumPicture(
        m_container, m_fourier->pictureSource(), m_fourier->pictureTexts(), services().programDir,
        fourierPictureName(flip(), data().switches.filterSw));
    return saved;
}

common::Status OutputWavePage::saveResponseSpectrumPictures() {
    common::Status first = saveSpectrumPicture(m_container, m_outputSpectrum->pictureSource(),
                                               m_outputSpectrum->pictureTexts(),
                                               services().programDir, outputSpectrumPictureName());
    // The input picture is tried only after the output one was saved, and only if setInputSpectrum
    // has supplied a panel. A failure of the first is thus reported and not overwritten by the
    // second.
    if (!first || !m_inputSpectrum.panel) return first;
    const SpectrumGraphPanel& input = *m_inputSpectrum.panel;
    return saveSpectrumPicture(m_container, input.pictureSource(), input.pictureTexts(),
                               services().programDir, inputSpectrumPictureName());
}

common::Status OutputWavePage::savePierPicture(QImage* composed) {
    return saveSpectrumPicture(m_container, m_pier->pictureSource(), m_pier->pictureTexts(),
                               services().programDir, pierPictureName(flip()), composed);
}

// Builds the name in the same way as savePierPicture, so it finds that file as long as the flip
// switch has not changed in between. u8path is needed because the name is read as UTF-8, whatever
// the system's code page.
std::filesystem::path OutputWavePage::pierPicturePath() {
    return services().programDir / std::filesystem::u8path(pierPictureName(flip()));
}

// The caller gets the compute button still disabled, together with its bar, and has to connect it.
// The widgets belong to the tab, so the returned pointers are good only as long as it exists.
InputSpectrumTab buildInputSpectrumTab(QWidget* tab, project::ProjectData& data) {
    auto* panel =
        new SpectrumGraphPanel(SpectrumPanelKind::Response, frameSpectrumLayout(),
                               namesOf("Pic_gm3_01", "Pic_gm3_02", "Pic_gm3_03", "Picture32",
                                       element("lbl_sonota", 128), "txt_gm32", {0, 1, 2, 3}));
    QCheckBox* log = nullptr;
    QGroupBox* axis = logFrame(QStringLiteral("加速度応答スペクトル軸"), log, "Chk_gf3", nullptr);
    panel->setLogSwitch(log);
    QPushButton* compute = nullptr;
    QProgressBar* bar = spectrumBar(element("PrgBar_01", 0), nullptr);
    QGroupBox* draw = drawFrame("Command11", compute, bar, nullptr);
    // Captures data by reference, so the project must outlive the panel.
    panel->setDrawing([&data](const SpectrumBoxes& b, const SpectrumRange& r) {
        const auto& s = data.spectra;
        drawResponseSpectrum(b, r, {&s.specPeriod, &s.specInput, s.specCount});
    });
    QWidget* content = graphTab(panel, {draw, axis}, tab);
    // A widget can hold only one layout, so an existing one is reused; its margins are set to zero
    // in either case.
    if (!tab->layout()) new QVBoxLayout(tab);
    tab->layout()->setContentsMargins(0, 0, 0, 0);
    tab->layout()->addWidget(content);
    panel->rescale();
    return {panel, compute, bar};
}

}  // namespace graphs
