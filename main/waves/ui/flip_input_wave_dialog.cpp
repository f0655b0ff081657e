/*
 * Shows the FLIP set's input wave and keeps its scaling and the mismatch flag up to date while the
 * user edits. The dialog works straight on the project data: an event first writes the switch or
 * target into the wave record, then redraw() and mark() read the record back, so the data must be
 * written before either is called. compareFlipWave() holds the comparison without touching any
 * widget. fill() puts the stored values into the boxes with the handlers held off by m_loading,
 * then marks and draws once itself.
 */
#include "main/waves/ui/flip_input_wave_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/listline.h"
#include "common/numfmt.h"
#include "main/platform/named_controls.h"
#include "main/platform/number_entry.h"
#include "main/platform/picture_box.h"
#include "main/platform/project_page.h"
#include "main/platform/prompter.h"
#include "main/waves/ui/target_box.h"

namespace waves {
namespace {

using platform::element;
using platform::namedLabel;

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

using platform::px;

QString general(double v) { return QString::fromStdString(common::formatGeneral(v)); }

// Changes the text colour alone, starting from the box's present palette, so its other colours
// stay as they are.
void setTextColor(QLineEdit* box, const QColor& color) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, color);
    box->setPalette(palette);
}

}  // namespace

FlipWaveMarks compareFlipWave(const project::WaveRecord& wave, long long count,
                              const std::array<double, 4>& condition, bool longForm,
                              FlipWaveCheck check) {
    FlipWaveMarks marks;
    // This test is exact: against a deck maximum of 250, a peak of -249.99996 is marked on
    // loading, while the tolerance below would let it pass.
    if (check == FlipWaveCheck::Loading && !wave.scaleToMax) {
        // The wave as read against the deck's own maximum: a peak that differs in any digit
        // shows, so the user sees that the deck was written for another wave.
        marks.maximum = std::fabs(wave.peak) != condition[0];
    } else {
        // Signs do not matter here: a target of 250 agrees with a deck value of -250. 250.00005
        // still agrees and 250.0002 does not. Written as "not below 0.0001", the test also marks a
        // NaN, for which a plain "0.0001 or more" would be false.
        const double shown = wave.scaleToMax ? std::fabs(wave.targetMax) : std::fabs(wave.peak);
        marks.maximum = !(std::fabs(std::fabs(condition[0]) - shown) < 0.0001);
    }
    // With the short form both marks keep their initial false, so whatever stands in condition[1]
    // and condition[2] cannot raise the warning.
    if (longForm) {
        marks.count = condition[1] != static_cast<double>(count);
        marks.timeStep = condition[2] != wave.dt;
    }
    return marks;
}

// The sign is dropped, so -300 gives 300. Both ends are left out: 0 and 2000 are refused, and so
// is NaN, which fails both comparisons.
std::optional<double> acceptedFlipTarget(double typed) {
    const double v = std::fabs(typed);
    if (v > 0 && v < 2000) return v;
    return std::nullopt;
}

// Keeps a reference to the project data, so services.data must be set and must outlive the dialog.
// Both frames have to be built before fill(), which writes into their boxes, and the size is fixed
// last, when the contents are known.
FlipInputWaveDialog::FlipInputWaveDialog(const platform::PageServices& services, bool longForm,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_data(*services.data),
      m_longForm(longForm) {
    setObjectName("Dialog3");
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, services.prompter);
    setWindowTitle(QStringLiteral("入力加速度波形"));
    setFont(platform::japaneseUiFont(9));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(px(120), px(120), px(120), px(120));
    column->setSpacing(px(120));
    const platform::TimeHistoryPanel p = platform::buildTimeHistoryPanel(
        this, {"Picture9", "Pic_gm5", "Pic_gm5x", "Pic_gm5y", "lbl_title2"}, Qt::white);
    m_boxes = {p.panel, p.plot, p.accAxis, p.timeAxis};
    m_title = p.title;
    m_title->setAttribute(Qt::WA_TranslucentBackground);
    column->addWidget(p.panel, 0, Qt::AlignLeft);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(px(180));
    bottom->addWidget(buildScaleFrame());
    bottom->addWidget(buildConditionFrame(), 1);
    auto* ok = platform::namedButton("OKButton", QStringLiteral("閉じる"), this);
    ok->setFixedSize(px(1215), px(375));
    // In a dialog a push button is otherwise pressed by Enter from an edit box, so ending a number
    // with Enter would close the dialog.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &FlipInputWaveDialog::closeAndStore);
    bottom->addWidget(ok, 0, Qt::AlignBottom);
    column->addLayout(bottom);

    fill();
    setFixedSize(sizeHint());
}

QWidget* FlipInputWaveDialog::buildScaleFrame() {
    auto* frame = platform::namedFrame("Frame1", QStringLiteral("波形の最大値設定"), this);
    frame->setMinimumWidth(px(3855));
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 4, 10, 6);
    grid->setVerticalSpacing(4);
    m_scale =
        platform::namedCheck("Check4", QStringLiteral("最大値を指定して波形を変換する  "), frame);
    m_targetLabel = namedLabel(element("lbl_sonota", 61), QStringLiteral("最大値(gal)"), frame);
    m_target = new TargetBox(general, frame);
    m_target->setCaption(m_targetLabel->text());
    m_target->setObjectName(element("txt_gm3", 1));
    m_target->setAlignment(Qt::AlignRight);
    m_target->setFixedWidth(px(1035));
    grid->addWidget(m_scale, 0, 0, 1, 2);
    grid->addWidget(m_targetLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(m_target, 1, 1);
    grid->setColumnStretch(0, 1);
    // The handlers reach the condition boxes and the warning through mark(), and those do not
    // exist yet. Nothing may change the switch or the target between here and fill().
    connect(m_scale, &QCheckBox::toggled, this, &FlipInputWaveDialog::scaleToggled);
    connect(m_target, &QLineEdit::textChanged, this, &FlipInputWaveDialog::targetChanged);
    return frame;
}

QWidget* FlipInputWaveDialog::buildConditionFrame() {
    auto* frame = platform::namedFrame(
        "Frame2", QStringLiteral("FLIP解析データの波形条件 (読込波形と相違がある場合は赤字で表示)"),
        this);
    frame->setMinimumWidth(px(5775));
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 4, 10, 6);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(8);
    // Index 1 is missing because that name belongs to the target box in the other frame. The
    // position in m_conditions therefore differs from the number in the object name.
    const int boxIndex[] = {0, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(element("txt_gm3", boxIndex[i]));
        box->setReadOnly(true);
        // Keeps the Tab key and clicks from entering boxes that cannot be edited.
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(px(1035));
        m_conditions[i] = box;
    }
    grid->addWidget(namedLabel(element("Label1", 0), QStringLiteral("波形データ数"), frame), 0, 0);
    grid->addWidget(m_conditions[0], 0, 1);
    grid->addWidget(namedLabel(element("Label1", 1), QStringLiteral("観測間隔　(秒)"), frame), 0,
                    3);
    grid->addWidget(m_conditions[1], 0, 4);
    grid->addWidget(namedLabel(element("Label1", 2), QStringLiteral("加速度最大値　(Gal)"), frame),
                    1, 0);
    grid->addWidget(m_conditions[2], 1, 1);
    m_warning = namedLabel("Label2", QStringLiteral("FLIP解析ﾌｧｲﾙと矛盾があります"), frame);
    QFont bold = platform::japaneseUiFont(9);
    bold.setBold(true);
    m_warning->setFont(bold);
    QPalette red = m_warning->palette();
    red.setColor(QPalette::WindowText, kRed);
    m_warning->setPalette(red);
    m_warning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The place stays taken while the warning is hidden, so the frame does not change.
    QSizePolicy keep = m_warning->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_warning->setSizePolicy(keep);
    m_warning->hide();
    grid->addWidget(m_warning, 1, 2, 1, 3);
    grid->setColumnStretch(2, 1);
    return frame;
}

// Defined here because the header merely declares TargetBox; turning the pointer into a QLineEdit*
// needs the full type.
QLineEdit* FlipInputWaveDialog::targetBox() const { return m_target; }

void FlipInputWaveDialog::fill() {
    const project::WaveRecord& wave = m_data.flip.inputWave;
    const auto& condition = m_data.flipData.flipWaveCond;
    // The boxes' own handlers would only take back the values they are given.
    m_loading = true;
    m_target->setText(general(wave.targetMax));
    m_scale->setChecked(wave.scaleToMax);
    // scaleToggled() returns at once while m_loading is set, so the target and its label are
    // enabled or greyed here.
    m_target->setEnabled(wave.scaleToMax);
    m_targetLabel->setEnabled(wave.scaleToMax);
    // The deck's array and the boxes are ordered differently: condition holds maximum, count,
    // step, and m_conditions holds count, step, maximum.
    m_conditions[2]->setText(general(condition[0]));
    if (m_longForm) {
        m_conditions[0]->setText(QString::fromStdString(common::formatPattern(condition[1], "0")));
        m_conditions[1]->setText(
            QString::fromStdString(common::formatPattern(condition[2], "0.000")));
    } else {
        m_conditions[0]->setText(QStringLiteral("未定義"));
        m_conditions[1]->setText(QStringLiteral("未定義"));
    }
    m_loading = false;
    // The one place that asks for the strict comparison of an unscaled peak; later events use the
    // tolerance.
    mark(FlipWaveCheck::Loading);
    redraw();
}

void FlipInputWaveDialog::scaleToggled() {
    if (m_loading) return;
    project::WaveRecord& wave = m_data.flip.inputWave;
    wave.scaleToMax = m_scale->isChecked();
    m_target->setEnabled(wave.scaleToMax);
    m_targetLabel->setEnabled(wave.scaleToMax);
    // Switching on takes the number in the box as it stands, without the range test of
    // acceptedFlipTarget(). Switching off leaves targetMax alone, so the target is still there
    // when scaling is switched on again.
    if (wave.scaleToMax) wave.targetMax = std::fabs(m_target->number());
    redraw();
    mark(FlipWaveCheck::Scale);
}

// Runs at each change of the text. While 2500 is typed, 2, 25 and 250 are taken in turn and 2500
// is not, so record and graph stay at 250 until closeAndStore() or the scale switch reads the box.
void FlipInputWaveDialog::targetChanged() {
    if (m_loading) return;
    if (auto target = acceptedFlipTarget(m_target->number())) {
        m_data.flip.inputWave.targetMax = *target;
        redraw();
    }
    // Marks even when the number was refused: the comparison then uses the last target taken, and
    // a maximum left black by the scale switch goes back to blue.
    mark();
}

void FlipInputWaveDialog::closeAndStore() {
    // "閉じる" is clicked, and the click leaves the box being typed in before this runs; what is
    // still being typed when it runs otherwise is read as if left, so that a typo there is named
    // and the dialog stays.
    if (!platform::leaveBoxBeingTyped(this)) return;
    project::WaveRecord& wave = m_data.flip.inputWave;
    wave.scaleToMax = m_scale->isChecked();
    // Stored as a magnitude and without the 2000 gal limit of targetChanged(), so a larger number
    // in the box does reach the record here.
    wave.targetMax = std::fabs(m_target->number());
    // The target may just have changed, and the FLIP run looks at the flag after the dialog is
    // gone, so the comparison is made once more before closing.
    mark();
    accept();
}

// Compares the records, not the texts in the boxes, so rounding for display cannot cause or hide a
// difference. Colours, warning and flag are set from one result and cannot disagree.
void FlipInputWaveDialog::mark(FlipWaveCheck check) {
    const FlipWaveMarks marks =
        compareFlipWave(m_data.flip.inputWave, m_data.flip.counts.inputWaveCount,
                        m_data.flipData.flipWaveCond, m_longForm, check);
    setTextColor(m_conditions[0], marks.count ? kRed : kBlue);
    setTextColor(m_conditions[1], marks.timeStep ? kRed : kBlue);
    // The scale switch leaves a maximum that agrees in black, the other events in the deck's blue.
    setTextColor(m_conditions[2], marks.maximum                   ? kRed
                                  : check == FlipWaveCheck::Scale ? kBlack
                                                                  : kBlue);
    // The label and the switch the FLIP run tests always say the same.
    m_warning->setVisible(marks.any());
    m_data.flipData.flipWaveMismatch = marks.any();
}

void FlipInputWaveDialog::redraw() {
    // The old curve is wiped first, so a wave that cannot be drawn leaves an empty graph. In that
    // case no caption comes back and the title keeps its text.
    graphs::clearInputWaveGraph(m_boxes);
    const project::DataSet& set = m_data.flip;
    if (auto caption =
            graphs::drawInputWaveGraph(m_boxes, set.inputWave, set.counts.inputWaveCount, nullptr))
        m_title->setText(QString::fromStdString(*caption));
}

}  // namespace waves
