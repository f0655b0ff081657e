/*
 * Runs the input wave page: it reads a wave file into the working set, lets the user choose wave
 * type and scaling, and draws the wave, with its filtered copy when there is one. Reading goes
 * from the file dialog through readWaveFile() and storeWave() to rememberWaveFile(), which drops
 * the filtered copy of the earlier wave and repaints. The target and the scale switch write to the
 * data as they change, whereas the wave type is fetched from its buttons in storeData().
 * showData() fills the widgets and sets off the same handlers, so the order of its steps matters.
 */
#include "main/waves/ui/input_wave_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "calculator/exchange/output_files.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/named_controls.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/platform/settings_store.h"
#include "main/project/model.h"
#include "main/waves/ui/target_box.h"
#include "main/waves/wave_record.h"

namespace waves {
namespace {

// initialFolder() reads this entry and rememberWaveFile() writes it, so both must use the same
// section and key.
const char* const kRecentSection = "Recent Files";
const char* const kRecentWaveKey = "RecentFile6";

using platform::element;
using platform::namedLabel;

// A command button whose caption wraps at its blanks, as the form's two-line buttons did; the
// caption text itself stays as it is.
class WrapButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // QPushButton does not wrap its caption, so the button is drawn without text and the text is
    // painted over it. simplified() trims the caption and shrinks its runs of blanks to one, which
    // leaves a single place to break between the two words of the longer caption; text() still
    // returns it unchanged.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap,
                         text().simplified());
    }
};

// The folder part of a full file name, up to and including its last separator.
QString folderOf(const QString& fileName) {
    // Takes whichever separator comes last, so both styles of path work: "C:\data/a.dat" gives
    // "C:\data/". A name without a separator gives an empty string, which initialFolder() takes as
    // no folder known.
    int cut = std::max(fileName.lastIndexOf('\\'), fileName.lastIndexOf('/'));
    return cut < 0 ? QString() : fileName.left(cut + 1);
}

}  // namespace

InputWavePage::InputWavePage(platform::PageServices& services, QWidget* parent)
    : platform::ProjectPage(services, parent) {
    setObjectName("tab_gm(3)");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tab_gm(3)_tabs");
    m_tabs->addTab(buildWaveTab(), QStringLiteral("入力地震波"));
    // Starts as an empty widget that has nothing but a layout to take its contents.
    m_spectrumTab = new QWidget(m_tabs);
    m_spectrumTab->setObjectName("fra_spectrum_in");
    new QVBoxLayout(m_spectrumTab);
    m_tabs->addTab(m_spectrumTab, QStringLiteral("加速度応答スペクトル"));
    layout->addWidget(m_tabs);
    // The basic conditions' response-spectrum option governs the spectrum tab.
    m_tabs->setTabEnabled(1, windowState().spectrumTabsEnabled());
    connect(&windowState(), &platform::WindowState::spectrumTabsEnabledChanged, m_tabs,
            [this](bool on) { m_tabs->setTabEnabled(1, on); });
}

QWidget* InputWavePage::buildWaveTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName("fra_input_wave");
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(buildReadFrame(tab));
    top->addWidget(buildTypeFrame(tab));
    top->addWidget(buildScaleFrame(tab), 1);
    column->addLayout(top);
    column->addWidget(buildGraphPanel(tab), 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    return tab;
}

QWidget* InputWavePage::buildReadFrame(QWidget* parent) {
    auto* frame = new QGroupBox(QStringLiteral("入力地震波の読込み"), parent);
    frame->setObjectName("Fra_read_wave");
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(8);
    const QString captions[] = {QStringLiteral("簡易フォーマット"),
                                QStringLiteral("   港湾施設研究室   フォーマット")};
    for (int i = 0; i < 2; ++i) {
        m_readButtons[i] = new WrapButton(captions[i], frame);
        m_readButtons[i]->setObjectName(element("Command3", i));
        m_readButtons[i]->setFixedSize(118, 36);
        // The buttons span two rows each, 0 to 1 and 3 to 4, beside the five text lines, with row
        // 2 as the gap between them.
        grid->addWidget(m_readButtons[i], i == 0 ? 0 : 3, 0, 2, 1, Qt::AlignVCenter);
        // Worked out per button and captured by value, because the loop index is gone by the time
        // the button is clicked.
        const WaveFormat format = i == 0 ? WaveFormat::Simple : WaveFormat::PortLab;
        connect(m_readButtons[i], &QPushButton::clicked, this,
                [this, format] { readWave(format); });
    }
    // The first number is the index in the label's object name, not its place; the order of this
    // table sets the rows.
    const std::pair<int, const char*> lines[] = {
        {5, "入力地震波の簡易フォーマットは以下の順"},
        {4, "・加速度波形データ数"},
        {59, "・時間間隔（秒）"},
        {60, "・加速度波形値（gal） データ数繰返し"},
        {58, "（データ区切りはカンマ、スペース、改行など）"},
    };
    for (int row = 0; row < 5; ++row) {
        QLabel* label = namedLabel(element("lbl_sonota", lines[row].first),
                                   QString::fromUtf8(lines[row].second), frame);
        QFont small = label->font();
        small.setPointSizeF(8);
        label->setContentsMargins(0, 0, 0, 0);
        // Holds the label to the height of the small font, which keeps the five lines as tight as
        // the two buttons beside them need.
        label->setFixedHeight(QFontMetrics(small).height());
        label->setFont(small);
        grid->addWidget(label, row, 1);
    }
    grid->setColumnStretch(1, 1);
    return frame;
}

QWidget* InputWavePage::buildTypeFrame(QWidget* parent) {
    auto* frame = new QGroupBox(QStringLiteral("入力波のタイプ"), parent);
    frame->setObjectName("Fra_wave_type");
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 2, 6, 4);
    grid->setVerticalSpacing(0);
    const char* captions[] = {"上昇波 （E）", "観測波 （E+F）", "開放基盤波 （2E）",
                              "下降波 （F）"};
    // Button i stands for waveType i + 1; showData() and storeData() both count on this order.
    // Sharing one parent makes the buttons exclude each other without a button group.
    for (int i = 0; i < 4; ++i) {
        m_waveTypes[i] = new QRadioButton(QString::fromUtf8(captions[i]), frame);
        m_waveTypes[i]->setObjectName(element("Opt_jk3", i));
        grid->addWidget(m_waveTypes[i], i, 0);
    }
    return frame;
}

QWidget* InputWavePage::buildScaleFrame(QWidget* parent) {
    auto* frame = new QGroupBox(QStringLiteral("波形の最大値設定"), parent);
    frame->setObjectName("Fra_wave_max");
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(8, 2, 6, 4);
    grid->setVerticalSpacing(2);
    m_scale = new QCheckBox(QStringLiteral("変換する  "), frame);
    m_scale->setObjectName("Check1");
    m_targetLabel = namedLabel(element("lbl_sonota", 2), QStringLiteral("最大値(gal)"), frame);
    auto* target = new TargetBox(
        [](double v) { return QString::fromStdString(common::formatPattern(v, "###0.000")); },
        frame);
    target->setCaption(m_targetLabel->text());
    m_target = target;
    m_target->setObjectName(element("txt_gm3", 0));
    m_target->setAlignment(Qt::AlignRight);
    m_target->setFixedWidth(84);
    QLabel* hint = namedLabel(
        element("lbl_sonota", 3),
        QStringLiteral("設定した値を最大とする波形に変換します （絶対値で設定）"), frame);
    hint->setWordWrap(true);
    grid->addWidget(m_scale, 0, 0, 1, 2);
    grid->addWidget(m_targetLabel, 1, 0);
    grid->addWidget(m_target, 1, 1);
    grid->addWidget(hint, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    // textChanged and toggled fire for the program's own changes too, as the handlers must.
    connect(m_target, &QLineEdit::textChanged, this, [this] { targetTextChanged(); });
    connect(m_scale, &QCheckBox::toggled, this, [this] { scaleSwitchToggled(); });
    return frame;
}

QWidget* InputWavePage::buildGraphPanel(QWidget* parent) {
    const platform::TimeHistoryPanel p = platform::buildTimeHistoryPanel(
        parent, {"Picture2", "Pic_gm3", "Pic_gm3x", "Pic_gm3y", "lbl_title"}, Qt::white);
    m_boxes = {p.panel, p.plot, p.accAxis, p.timeAxis};
    m_title = p.title;
    return p.panel;
}

// The handlers use the page's own data through this, so services().data must be set before any of
// them can fire.
project::ProjectData& InputWavePage::data() { return *services().data; }

void InputWavePage::showData(project::ProjectData& d) {
    const int type = d.working.inputWave.waveType;
    // The stored type counts from 1 and the buttons from 0: type 3 checks button 2. Type 0 shows
    // as the first button, like type 1, and a value outside 0 to 4 leaves the buttons as they
    // were.
    if (type >= 0 && type <= 4) m_waveTypes[std::max(type - 1, 0)]->setChecked(true);
    // Must come before the switch is set. When the switch turns on, scaleSwitchToggled() copies
    // the box into the data, and a box still showing the previous number would overwrite the
    // target.
    m_target->setText(
        QString::fromStdString(common::formatPattern(d.working.inputWave.targetMax, "##0.000")));
    m_scale->setChecked(d.working.inputWave.scaleToMax);
    // toggled does not fire when the switch already has the right state, so the two widgets are
    // set here in any case. The repaint that follows is there for the same reason.
    m_target->setEnabled(m_scale->isChecked());
    m_targetLabel->setEnabled(m_scale->isChecked());
    repaintGraph();
    if (m_spectrumRescale) m_spectrumRescale();
}

void InputWavePage::storeData(project::ProjectData& d) {
    // If no button is checked, the stored type stays as it was.
    for (int i = 0; i < 4; ++i)
        if (m_waveTypes[i]->isChecked())
            d.working.inputWave.waveType = static_cast<std::int16_t>(i + 1);
    // The old target is kept to see whether the graph is out of date. repaintGraph() draws the
    // page's own data, so storing into some other ProjectData calls for no repaint.
    const double before = d.working.inputWave.targetMax;
    d.working.inputWave.targetMax = std::fabs(m_target->number());
    // Typing takes only targets below 2000 gal into the graph; a larger one reaches the data
    // here, and the graph follows it instead of showing the old scale beside the new value.
    if (d.working.inputWave.targetMax != before && &d == &data()) repaintGraph();
}

// Takes a number while it is typed if its magnitude lies between 0 and 2000, both left out. At 0
// or from 2000 up, the data and the graph keep the last target taken; typing 3000 passes 3, 30 and
// 300 and stays at 300 until storeData().
void InputWavePage::targetTextChanged() {
    const double v = m_target->number();
    if (std::fabs(v) > 0 && std::fabs(v) < 2000) {
        data().working.inputWave.targetMax = std::fabs(v);
        repaintGraph();
    }
}

void InputWavePage::scaleSwitchToggled() {
    project::WaveRecord& wave = data().working.inputWave;
    wave.scaleToMax = m_scale->isChecked();
    m_target->setEnabled(wave.scaleToMax);
    m_targetLabel->setEnabled(wave.scaleToMax);
    // Switching on takes the number in the box whatever its size. Switching off keeps the target,
    // so it comes back with the switch.
    if (wave.scaleToMax) wave.targetMax = std::fabs(m_target->number());
    repaintGraph();
}

void InputWavePage::repaintGraph() {
    graphs::clearInputWaveGraph(m_boxes);
    const project::DataSet& set = data().working;
    // The count comes from the set, not from the size of acc, since storeWave() puts a closing
    // zero behind the samples.
    const long long count = set.counts.inputWaveCount;
    std::optional<std::vector<double>> filtered;
    // The filtered copy is shown while its file exists; one that cannot be read is left out.
    if (count > 0 && common::existsNoCase(services().programDir, merenix::kSmacOut)) {
        if (auto read = merenix::readSmacOut(services().programDir, static_cast<size_t>(count)))
            filtered = std::move(read).value();
    }
    // A null pointer means that the wave is drawn alone. Without a caption the title keeps its
    // text.
    auto caption =
        graphs::drawInputWaveGraph(m_boxes, set.inputWave, count, filtered ? &*filtered : nullptr);
    if (caption) m_title->setText(QString::fromStdString(*caption));
}

// Gives the folder of the last wave file opened or, without settings or a remembered path,
// WAVE_DATA below the program folder.
QString InputWavePage::initialFolder() {
    QString last =
        services().settings ? services().settings->get(kRecentSection, kRecentWaveKey) : QString();
    QString folder = folderOf(last);
    if (folder.isEmpty())
        folder = QString::fromStdString((services().programDir / "WAVE_DATA").string());
    return folder;
}

// Returns true when a wave was stored, and false when the dialog was cancelled or the file
// refused; in the second case the user has already been told why.
bool InputWavePage::readWave(WaveFormat format) {
    project::ProjectData& d = data();
    const QString folder = initialFolder();
    // The path is set to the folder before the dialog opens, so after a cancel it holds the
    // folder. Once a file is chosen it holds that file, even if the file is then refused.
    d.switches.wavePath = folder.toStdString();
    const QString chosen = services().dialogs->openFile(
        QStringLiteral("ファイルを開く"), folder, QStringLiteral("すべてのファイル (*.*)|*.*"));
    if (chosen.isEmpty()) return false;
    d.switches.wavePath = chosen.toStdString();
    const std::filesystem::path path = std::filesystem::path(chosen.toStdString());

    // The length limit applies unless flipSw is set; with it, waves of more than 32768 samples are
    // taken too.
    auto read = readWaveFile(path, format, !d.switches.flipSw);
    if (!read) {
        // The wave read before stays as it was: nothing of the file is taken. A file read
        // whole whose time step or count is refused still counts as the last wave file opened,
        // and the filtered copy of the wave before it is gone, as after a good read.
        if (isStepOrCountRefusal(read.error())) rememberWaveFile(chosen);
        services().prompter->warning(platform::kProductTitle,
                                     QString::fromStdString(read.error().message));
        return false;
    }
    // Without a separator lastIndexOf() gives -1, so the cut starts at 0 and the whole name
    // becomes the title.
    const QString title =
        chosen.mid(std::max(chosen.lastIndexOf('\\'), chosen.lastIndexOf('/')) + 1);
    // storeWave() leaves type and scaling as they were, so the header's values have to be applied
    // after it. rememberWaveFile() comes last because its repaint must show the final scaling and
    // put back the caption that applyPortLabHeader() clears.
    storeWave(d.working, *read, title.toStdString());
    if (format == WaveFormat::PortLab) applyPortLabHeader(read->headerPeak);
    rememberWaveFile(chosen);
    return true;
}

void InputWavePage::rememberWaveFile(const QString& chosen) {
    if (services().settings) services().settings->save(kRecentSection, kRecentWaveKey, chosen);
    // Has to go before the repaint: repaintGraph() shows the filtered copy for as long as its file
    // exists, and this one belongs to the earlier wave.
    common::removeNoCase(services().programDir, merenix::kSmacOut);
    repaintGraph();
    emit recentWaveFileChanged();
}

void InputWavePage::clearTitle() { m_title->clear(); }

void InputWavePage::applyPortLabHeader(double headerPeak) {
    project::WaveRecord& wave = data().working.inputWave;
    // The header's peak shows as the file gives it, with its sign; the target is its magnitude.
    m_target->setText(QString::fromStdString(common::formatPattern(headerPeak, "###0.000")));
    // Needed beside targetTextChanged(), which passes over 0 and magnitudes from 2000 up. A header
    // peak of -312.456 stays in the box as it is and gives a target of 312.456; a blank one
    // arrives as 0 and gives 0.
    wave.targetMax = std::fabs(m_target->number());
    // Selects the third button, 開放基盤波 (2E). No handler follows these buttons, so the type reaches
    // the data with the next storeData().
    m_waveTypes[2]->setChecked(true);
    m_scale->setChecked(true);
    // Set here as well because the line above fires no signal when the switch was already on.
    wave.scaleToMax = true;
    m_title->clear();
}

}  // namespace waves
