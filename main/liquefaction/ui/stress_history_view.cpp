/*
 * Shows the shear-stress history of one chosen point in a dialog, with its peak, a threshold line
 * and either its wave type or its number of large excursions. The caller prepares a
 * JudgedHistories, which the dialog keeps for its lifetime. Choosing a point runs load, which
 * selects the history and fills in a missing end time; redraw then rebuilds the three drawing
 * boxes from the current state of the controls. The setters work by changing those controls, so
 * their signals do the drawing. The exports write the whole record as text, or the boxes as they
 * are currently drawn as one picture.
 */
#include "main/liquefaction/ui/stress_history_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/cp932.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/liquefaction/judgement.h"
#include "main/liquefaction/ui/stress_history_picture.h"
#include "main/liquefaction/waveform.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/named_controls.h"
#include "main/platform/number_entry.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"

namespace liquefaction {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGrey(224, 224, 224);

QString qs(const std::string& s) { return QString::fromStdString(s); }

using platform::px;

}  // namespace

// Gathers what the view needs to draw the judged points. Column i belongs to point i + 1, and
// listed marks the points that are not excluded; a column beyond kTableRows gets no entry there,
// so the view does not offer it.
JudgedHistories judgedHistories(const project::DataSet& set, const project::AnalysisOptions& o,
                                const std::vector<std::vector<double>>& columns) {
    JudgedHistories h;
    h.dt = set.outputWave.dt;
    h.steps = set.outputWave.count;
    h.columns = columns;
    for (size_t i = 0; i < columns.size() && i < project::kTableRows; ++i)
        h.listed.push_back(set.sptRecords[i].excluded == 0);
    // The second, dashed line needs both the wave-form correction and the liquefaction judgement
    // switched on.
    h.mirroredLine = o.waveformCorrection == 1 && o.judgeLiquefaction == 1;
    return h;
}

JudgedHistories flipJudgedHistories(const project::ProjectData& data) {
    const project::DataSet& set = data.working;
    JudgedHistories h =
        judgedHistories(set, data.options, flipHistories(set, data.flipData, set.outputWave.count));
    // Replaces the value judgedHistories derived from the page's options, because the FLIP set has
    // its own correction option.
    h.mirroredLine = data.options.flipWaveformCorrection == 1;
    return h;
}

// Finds the first sample of largest magnitude and keeps its sign. The time counts the samples up
// to and including the peak, so index 99 at a dt of 0.01 gives 1 s.
HistoryPeak historyPeak(std::span<const double> h, double dt) {
    HistoryPeak p;
    // Magnitudes are compared in single precision with a strict test. A later sample that exceeds
    // the peak by less than a float can resolve, such as 10.00000001 after 10, does not replace
    // it.
    float largest = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        if (static_cast<float>(std::fabs(h[i])) > largest) {
            largest = static_cast<float>(std::fabs(h[i]));
            p.value = h[i];
            p.index = static_cast<long>(i);
            p.time = static_cast<double>(i + 1) * dt;
        }
    }
    return p;
}

// Counts the stretches between sign changes in which the history reaches 0.65 of the peak
// magnitude, each at most once. With a peak of 10 the threshold is 6.5, and the samples 7, 3, 8,
// -7, 2 give 2: the 8 belongs to the stretch the 7 has already counted, and the -7 opens the
// second.
int excursionCount(std::span<const double> h, double peakMagnitude) {
    const double threshold = 0.65 * peakMagnitude;
    int count = 0;
    bool open = false;
    for (size_t k = 0; k < h.size(); ++k) {
        if (!open && std::fabs(h[k]) >= threshold) {
            open = true;
            ++count;
        }
        // Closing comes after the threshold test, so sample k is still counted with its own
        // stretch. Zero ranks with the positive values: a step from -1 to 0 ends a stretch, one
        // from 0 to 5 does not.
        if (k + 1 < h.size() && (h[k] < 0) != (h[k + 1] < 0)) open = false;
    }
    return count;
}

// One line per sample with CR LF, starting at time 0.000 for the first.
std::string historyText(std::span<const double> h, double dt) {
    std::string out;
    for (size_t i = 0; i < h.size(); ++i) {
        std::string time = common::formatPattern(static_cast<double>(i) * dt, "0.000");
        // Pads the time so that the stresses start in column 15: "1.250" gets nine blanks. A
        // longer time is kept whole and pushes its stress to the right.
        if (time.size() < 14) time.append(14 - time.size(), ' ');
        out += time + common::formatPattern(h[i], "0.000") + "\r\n";
    }
    return out;
}

StressHistoryView::StressHistoryView(JudgedHistories histories, platform::FileDialogs& dialogs,
                                     platform::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_data(std::move(histories)), m_dialogs(dialogs) {
    setObjectName("Dialog15");
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, &prompter);
    setWindowTitle(QStringLiteral("せん断応力時刻歴"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(px(11835), px(5565));

    m_container = new platform::PictureBox(11535, 4695, platform::BorderStyle::FixedSingle, this);
    m_container->setObjectName("Picture10");
    m_container->setPlaceTwips(120, 120);
    m_container->setBackColor(kGrey);
    m_container->setTextFont(platform::japaneseUiFont(9.0));
    m_title = new QLabel(m_container);
    m_title->setObjectName("lbl_title3");
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(px(2040), px(120), px(7935), px(195) + 4);
    const QFont mono = platform::japaneseMonospaceFont(9.0);
    // The drawing boxes are children of the dialog, not of the panel they lie on, so their places
    // are in dialog coordinates. Being separate widgets, they are missing from the panel's own
    // picture until exportPicture copies them in.
    auto strip = [&](const char* name, int x, int y, int w, int h, const QColor& back) {
        auto* box = new platform::PictureBox(w, h, platform::BorderStyle::None, this);
        box->setObjectName(name);
        box->setPlaceTwips(x, y);
        box->setBackColor(back);
        box->setTextFont(mono);
        return box;
    };
    // The stress strip has the plot's top and height, and the time strip the plot's left edge and
    // width. With matching scales this puts each tick level with the curve, so resizing one box
    // means resizing its partner.
    m_stressAxis = strip("Pic_gm6x", 360, 540, 615, 3555, kGrey);
    m_plot = strip("Pic_gm6", 960, 540, 10335, 3555, Qt::white);
    m_timeAxis = strip("Pic_gm6y", 960, 4080, 10335, 495, kGrey);

    auto place = [](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(px(x), px(y), px(width), px(height));
    };
    auto* text = platform::namedButton("Command3", QStringLiteral("ﾃﾞｼﾞﾀﾙ"), this);
    place(text, 120, 5040, 855, 375);
    connect(text, &QPushButton::clicked, this, &StressHistoryView::exportText);
    auto* image = platform::namedButton("Command4", QStringLiteral("ｲﾒｰｼﾞ"), this);
    place(image, 1080, 5040, 855, 375);
    connect(image, &QPushButton::clicked, this, &StressHistoryView::exportPicture);
    m_waveType = platform::namedRadio("Option1(0)", QStringLiteral("波形タイプ"), this);
    place(m_waveType, 2040, 5000, 1215, 255);
    m_excursions = platform::namedRadio("Option1(1)", QStringLiteral("0.65τmax"), this);
    place(m_excursions, 2040, 5200, 1215, 255);
    m_waveType->setChecked(true);
    auto* no = platform::namedLabel("Label1", QStringLiteral("No."), this);
    no->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(no, 2880, 5160, 975, 195);
    m_points = new QComboBox(this);
    m_points->setObjectName("Combo1");
    place(m_points, 3900, 5100, 1575, 300);

    auto* frame = platform::namedFrame("Frame1", QStringLiteral("時間軸ｵﾌﾟｼｮﾝ"), this);
    place(frame, 5640, 4920, 4215, 555);
    // The frame's caption stands higher in this platform's font than the row of boxes under it
    // allows: the row comes down just as far as the caption needs to show whole. The check box
    // lies clear of the caption and keeps its place.
    const int captionDrop = std::max(0, frame->fontMetrics().height() - px(180));
    auto inFrame = [&](QWidget* w, int x, int y, int width, int height, int drop = 0) {
        w->setParent(frame);
        w->setGeometry(px(x), px(y) + drop, px(width), px(height));
    };
    inFrame(platform::namedLabel("Label2", QStringLiteral("開始"), frame), 360, 240, 420, 255,
            captionDrop);
    m_start = new QLineEdit(QStringLiteral("0"), frame);
    m_start->setObjectName("Text1");
    inFrame(m_start, 780, 180, 495, 270, captionDrop);
    inFrame(platform::namedLabel("Label3", QStringLiteral("秒"), frame), 1320, 240, 300, 255,
            captionDrop);
    m_endLabel = platform::namedLabel("Label5", QStringLiteral("終了"), frame);
    inFrame(m_endLabel, 1680, 240, 420, 255, captionDrop);
    m_end = new QLineEdit(QStringLiteral("0"), frame);
    m_end->setObjectName("Text2");
    inFrame(m_end, 2080, 180, 495, 270, captionDrop);
    m_endUnit = platform::namedLabel("Label4", QStringLiteral("秒"), frame);
    inFrame(m_endUnit, 2640, 240, 300, 255, captionDrop);
    m_endAtPeak = platform::namedCheck("Check1", QStringLiteral("最大値"), frame);
    inFrame(m_endAtPeak, 3120, 120, 1035, 375);

    auto* close = platform::namedButton("OKButton", QStringLiteral("閉じる"), this);
    place(close, 10440, 5040, 1215, 375);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The view has no default button: Enter in the time boxes only ends the typing (the view
    // follows every change of them), instead of pressing the first button, the text export.
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // Excluded points are left out, so a position in the list is not a point number. That is why
    // load and choosePoint go by the text of an entry.
    for (size_t i = 0; i < m_data.listed.size(); ++i)
        if (m_data.listed[i]) m_points->addItem(QString::number(i + 1));
    // Qt selects the first item added to an empty combo box; this undoes that, so the view opens
    // with no point chosen. The signals are connected further down, which keeps this setup from
    // triggering a load.
    m_points->setCurrentIndex(-1);
    clearPictures();

    // Both signals are needed: choosing the current entry again sends just activated, and a change
    // made by choosePoint sends just currentIndexChanged. When the user picks another entry both
    // arrive, and load runs twice with the same result.
    connect(m_points, &QComboBox::activated, this, [this] { load(); });
    connect(m_points, &QComboBox::currentIndexChanged, this, [this] { load(); });
    // The two radio buttons exclude each other, so a change of either one also toggles this one.
    connect(m_waveType, &QRadioButton::toggled, this, [this] { load(); });
    // The time boxes keep what is typed; a text left in one that is no number is named and goes
    // back to the time the view is drawn with.
    m_startEntry = new platform::NumberEntry(m_start, true);
    m_startEntry->setCaption(QStringLiteral("開始"));
    m_endEntry = new platform::NumberEntry(m_end, true);
    m_endEntry->setCaption(m_endLabel->text());
    // A text that is no number (yet) redraws nothing: the view stays as it is drawn.
    connect(m_start, &QLineEdit::textChanged, this, [this] {
        if (m_startEntry->typed()) redraw();
    });
    connect(m_end, &QLineEdit::textChanged, this, [this] {
        const std::optional<double> end = m_endEntry->typed();
        // An end past the record leaves the drawing as it is. With a record of 40 s, typing 50
        // redraws at the 5 but not at the 50.
        if (end && *end <= static_cast<double>(recordSeconds(m_data.steps, m_data.dt))) redraw();
    });
    // With the box checked the end comes from the peak, so the typed end is disabled but keeps its
    // text for when the box is cleared.
    connect(m_endAtPeak, &QCheckBox::toggled, this, [this](bool on) {
        redraw();
        m_end->setEnabled(!on);
        m_endLabel->setEnabled(!on);
        m_endUnit->setEnabled(!on);
    });
}

// Returns false for a point that is excluded or has no history, and leaves the current choice
// alone. Otherwise the change of index loads and draws the point; if it was already current,
// nothing is redrawn.
bool StressHistoryView::choosePoint(int number) {
    const int at = m_points->findText(QString::number(number));
    if (at < 0) return false;
    m_points->setCurrentIndex(at);
    return true;
}

void StressHistoryView::setCountMode(bool excursions) {
    (excursions ? m_excursions : m_waveType)->setChecked(true);
}

// Each box redraws through its own textChanged, so the first redraw may still use the old end. A
// window set before a point is chosen survives the loading, unless its end is 0, which load
// replaces.
void StressHistoryView::setWindow(double start, double end) {
    m_start->setText(qs(common::formatGeneral(start)));
    m_end->setText(qs(common::formatGeneral(end)));
}

void StressHistoryView::setEndAtPeak(bool on) { m_endAtPeak->setChecked(on); }

// QDialog sends accept, reject and the window's close button through here, so this one test can
// hold the dialog open while a time box refuses to be left.
void StressHistoryView::done(int result) {
    if (!platform::leaveBoxBeingTyped(this)) return;
    QDialog::done(result);
}

void StressHistoryView::clearPictures() {
    m_plot->clear();
    m_stressAxis->clear();
    m_timeAxis->clear();
}

void StressHistoryView::load() {
    // The list holds the point numbers the view wrote.
    const int b = m_points->currentText().toInt();
    // With no usable choice the previous history stays selected and drawn.
    if (b < 1 || b > static_cast<int>(m_data.columns.size()) || m_data.steps <= 0) return;
    // Points into m_data.columns, so that vector must not be changed or resized while the view is
    // in use.
    m_history = &m_data.columns[b - 1];
    // An end of 0 counts as not set and becomes the whole record: 4000 steps at 0.01 s give 40.
    if (m_endEntry->number() == 0) {
        // Setting the end redraws through its own change.
        m_end->setText(QString::number(recordSeconds(m_data.steps, m_data.dt)));
    }
    redraw();
}

// Rebuilds the drawing from the controls and m_history. The boxes are cleared first, so a missing
// history or an empty window shows blank boxes instead of an outdated curve.
void StressHistoryView::redraw() {
    clearPictures();
    if (!m_history) return;
    const std::vector<double>& h = *m_history;
    const double dt = m_data.dt;
    m_title->setText(QStringLiteral("No.") + m_points->currentText() +
                     QStringLiteral(" せん断応力時刻歴"));
    auto& panel = *m_container;
    panel.setTwipScale();
    panel.setForeColor(kBlack);
    // The panel is not cleared between redraws, so the label's place is painted over first;
    // otherwise smoothed text would darken each time it is printed on itself.
    auto unitLabel = [&panel](double x, double y, const QString& text) {
        panel.box(x, y, x + panel.textWidth(text), y + panel.textHeight(text), panel.backColor(),
                  true);
        panel.printAt(x, y, text);
    };
    unitLabel(11160, 4200, QStringLiteral("(秒)"));
    unitLabel(240, 180, QStringLiteral("(kN/m2)"));

    const HistoryPeak peak = historyPeak(h, dt);
    // The plot works in tenths of kN/m2. A peak of -37.2 gives a half-span of 38 and a yRange of
    // 380, from which top becomes 405 and height about -810.7; the height is negative because the
    // scale runs downwards from top.
    const double yRange = 10.0 * stressAxisHalfSpan(std::fabs(peak.value));
    const long long record = recordSeconds(m_data.steps, dt);
    long long tEnd = 0;
    if (m_endAtPeak->isChecked()) {
        // Rounds up to a whole second so that the peak lies inside the window: 12.34 s ends it at
        // 13. A peak less than a thousandth past a whole second does not add another one.
        tEnd = static_cast<long long>(std::floor(peak.time + 0.999));
    } else {
        tEnd = common::roundHalfEven(m_endEntry->number());
        // The end box does not redraw for an end past the record, but the other controls do while
        // such a text stands in it, so the end is limited here as well.
        if (tEnd > record) tEnd = record;
    }
    // A window never starts before the record.
    const long long tStart =
        std::max<long long>(0, static_cast<long long>(std::floor(m_startEntry->number())));
    const long long length = tEnd - tStart;
    // A start at or after the end leaves the boxes blank, and the scales below are not set with a
    // zero or negative width.
    if (length <= 0) return;
    const double l = static_cast<double>(length);
    const double top = std::floor(yRange * 1.06666666);
    const double height = -std::floor(2 * yRange) * 1.06666666;
    // Leaves a margin of a sixtieth of the window on both sides: 30 s give a scale from -0.5 to
    // 30.5. The time strip uses the same left edge and width, and the stress strip the same top
    // and height.
    m_plot->setScale(-l / 60.0, top, l * 1.03333333333, height);
    m_timeAxis->setScale(-l / 60.0, 10, l * 1.03333333333, -10);
    m_stressAxis->setScale(0, top, 10, height);

    auto& plot = *m_plot;
    plot.setDrawWidth(1);
    plot.setDrawStyle(platform::DrawStyle::Solid);
    // The first step to draw: a start of 10 s at a dt of 0.01 is step 1000. The curve is drawn
    // with that step at x = 0, so x is the time since the window's start and the strip's labels
    // add tStart back.
    const long long s0 = common::roundHalfEven(static_cast<double>(tStart) / dt);
    plot.setForeColor(kBlack);
    drawHistoryCurve(plot, h, dt, static_cast<size_t>(std::max<long long>(s0, 0)));

    const double w = plot.scaleWidth(), hh = plot.scaleHeight();
    const double right = 0.75 * w;
    const double left = 0.0;
    // Places a text row the fraction f of the height below the top of a scale centred on zero. As
    // hh is negative, an hh of -800 gives 360 for 0.05 and 320 for 0.1.
    auto rowY = [&](double f) { return f * hh - 0.5 * hh; };
    plot.setForeColor(kBlack);
    plot.printAt(right, rowY(0.05),
                 qs("　　最大値 " + common::formatPattern(peak.value, "0.000") + "kN/m2"));
    plot.printAt(right, rowY(0.1), qs("      時間 " + common::formatGeneral(peak.time) + "sec"));
    // The threshold lines run to the end of the record, not of the window: a record of 60 s viewed
    // from 10 s gives 50, even when the window ends sooner.
    const double spanEnd = static_cast<double>(record - tStart);
    if (m_waveType->isChecked()) {
        // The walk ends at the peak printed above, whose magnitudes were compared in single
        // precision; the correction's own peak may be a later sample of the same magnitude.
        const int shape = classifyWaveShape(std::span<const double>(h), peak.value, peak.index);
        plot.printAt(left, rowY(0.05), qs(std::string("波形タイプ：") + waveShapeText(shape)));
        plot.setForeColor(kRed);
        plot.printAt(
            right, rowY(0.15),
            qs("　　　x0.6 " + common::formatPattern(0.6 * peak.value, "0.000") + "kN/m2"));
        // 0.6 of the peak in the plot's tenths of kN/m2, hence the factor 6: a peak of -37.2 puts
        // the line at -223.2, below the axis.
        plot.line(0, 6 * peak.value, spanEnd, 6 * peak.value, kRed);
        if (m_data.mirroredLine) {
            plot.setDrawStyle(platform::DrawStyle::Dash);
            plot.line(0, -6 * peak.value, spanEnd, -6 * peak.value, kRed);
            plot.setDrawStyle(platform::DrawStyle::Solid);
        }
    } else {
        // Counted over the whole history, like the peak, so changing the window does not change
        // the number shown.
        const int count = excursionCount(h, std::fabs(peak.value));
        plot.printAt(left, rowY(0.05), qs("0.65τmaxの波数：" + common::formatPrintNumber(count)));
        plot.setForeColor(kRed);
        plot.printAt(
            right, rowY(0.15),
            qs("　　 x0.65 " + common::formatPattern(0.65 * peak.value, "0.000") + "kN/m2"));
        // The factor 6.5 is 0.65 in tenths of kN/m2. This mode draws the opposite line regardless
        // of mirroredLine, because excursionCount compares magnitudes and both signs count.
        plot.line(0, 6.5 * peak.value, spanEnd, 6.5 * peak.value, kRed);
        plot.setDrawStyle(platform::DrawStyle::Dash);
        plot.line(0, -6.5 * peak.value, spanEnd, -6.5 * peak.value, kRed);
        plot.setDrawStyle(platform::DrawStyle::Solid);
    }
    // length spaces the ticks from x = 0, and tStart makes their labels show the time in the
    // record.
    drawTimeStrip(*m_timeAxis, length, tStart);
    drawStressStrip(*m_stressAxis, yRange);
}

void StressHistoryView::exportText() {
    const QString file =
        m_dialogs.saveFile(QString(), QString(), QStringLiteral("時刻歴ﾌｧｲﾙ (*.txt)|*.txt"));
    // Cancelling the dialog gives an empty name. Without a chosen point nothing is written either,
    // even if a name was given.
    if (file.isEmpty() || !m_history) return;
    // Exports the whole record, not just the window, and leaves out samples beyond the wave's step
    // count. The end of the range cannot fall before its start, because load accepts a history
    // only when steps is positive.
    const std::vector<double> steps(
        m_history->begin(),
        m_history->begin() + std::min<long>(m_data.steps, static_cast<long>(m_history->size())));
    common::writeFileAtomic(file.toStdString(), historyText(steps, m_data.dt));
}

void StressHistoryView::exportPicture() {
    const QString file =
        m_dialogs.saveFile(QString(), QString(), QStringLiteral("時刻歴ｲﾒｰｼﾞ (*.bmp)|*.bmp"));
    if (file.isEmpty()) return;
    // The positions are those of the boxes in the dialog less the panel's own offset of 120 twips:
    // the plot at (960, 540) goes to (840, 420). Copying has to come before saveBmp, or the file
    // would lack the curve and both strips.
    m_plot->copyInto(*m_container, 840, 420);
    m_stressAxis->copyInto(*m_container, 240, 420);
    m_timeAxis->copyInto(*m_container, 840, 3960);
    m_container->refresh();
    m_container->saveBmp(file.toStdString());
}

}  // namespace liquefaction
