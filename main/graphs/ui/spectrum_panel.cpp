#include "main/graphs/ui/spectrum_panel.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "main/platform/number_entry.h"
#include "main/platform/text_fit.h"

namespace graphs {
namespace {

constexpr int kRangeWidth = 735;
constexpr int kRangeHeight = 270;

using platform::px;

platform::PictureBox* makeBox(QWidget* parent, const QString& name, QPoint place, int w, int h,
                              platform::BorderStyle border) {
    auto* box = new platform::PictureBox(w, h, border, parent);
    box->setObjectName(name);
    box->setPlaceTwips(place.x(), place.y());
    box->setTextFont(platform::japaneseMonospaceFont(9));
    // Every box of a spectrum graph is copied into its report picture.
    box->setPrintRatio(platform::kReportPrintRatio);
    return box;
}

// What a range box is called when it names a typo: the axis and its end.
QString rangeCaption(SpectrumPanelKind kind, int index) {
    const bool fourier = kind == SpectrumPanelKind::Fourier;
    const char* axis = index < 2 ? (fourier ? "振動数" : "周期")
                                 : (fourier ? "フーリエスペクトル" : "加速度応答スペクトル");
    return QString::fromUtf8(axis) +
           (index % 2 == 0 ? QStringLiteral("の最小値") : QStringLiteral("の最大値"));
}

}  // namespace

SpectrumPanelLayout frameSpectrumLayout() {
    return {{960, 60},
            {960, 5760},
            {0, 60},
            {120, 1740},
            {{{720, 5880}, {6240, 5880}, {120, 5520}, {120, 0}}},
            7000,
            6330};
}

SpectrumPanelLayout pierSpectrumLayout() {
    return {{1320, 540},
            {1320, 6240},
            {360, 540},
            {480, 2220},
            {{{1080, 6360}, {6600, 6360}, {480, 6000}, {480, 480}}},
            7400,
            6840};
}

SpectrumPanelLayout fourierViewLayout() {
    return {{1080, 300},
            {1080, 6000},
            {120, 300},
            {240, 1680},
            {{{840, 6120}, {6360, 6120}, {240, 5760}, {240, 240}}},
            7140,
            6560};
}

SpectrumGraphPanel::SpectrumGraphPanel(SpectrumPanelKind kind, const SpectrumPanelLayout& layout,
                                       const SpectrumPanelNames& names, QWidget* parent)
    : QWidget(parent), m_kind(kind) {
    setFixedSize(px(layout.widthTwips), px(layout.heightTwips));
    const QColor window = platform::colorFromCode(0x80000005);
    const QColor face = platform::colorFromCode(0x8000000F);
    using platform::BorderStyle;
    m_boxes.yAxis = makeBox(this, names.yAxis, layout.yAxis, 975, 5700, BorderStyle::None);
    platform::PictureBox* xAxis =
        makeBox(this, names.xAxis, layout.xAxis, 5700, 555, BorderStyle::None);
    m_boxes.xAxis = xAxis;
    m_boxes.plot = makeBox(this, names.plot, layout.plot, 5700, 5700, BorderStyle::FixedSingle);
    m_boxes.plot->setBackColor(window);
    m_boxes.xAxis->setBackColor(face);
    m_boxes.yAxis->setBackColor(face);
    m_boxes.xAxis->setScale(0, kXAxisBoxTop, 1, kXAxisBoxHeight);
    m_boxes.yAxis->setScale(0, 0, kYAxisBoxWidth, 1);

    const bool fourier = kind == SpectrumPanelKind::Fourier;
    m_title = fourier ? makeBox(this, names.title, layout.title, 240, 2940, BorderStyle::None)
                      : makeBox(this, names.title, layout.title, 345, 2520, BorderStyle::None);
    m_title->setBackColor(face);
    drawVerticalTitle(*m_title,
                      QString::fromUtf8(fourier ? kFourierAxisTitle : kResponseSpectrumAxisTitle));

    m_xTitle = new QLabel(fourier ? QStringLiteral("振動数 （Hz）") : QStringLiteral("周期 （秒）"),
                          xAxis);
    m_xTitle->setObjectName(names.xTitleLabel);
    m_xTitle->setFont(platform::japaneseUiFont(9));
    m_xTitle->setGeometry(px(fourier ? 2280 : 2400), px(300), px(1100), px(255));

    const char* initial[] = {"0.1", "10", "0.1", "1000"};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(QString::fromLatin1(initial[i]), this);
        box->setObjectName(names.ranges[static_cast<size_t>(i)]);
        box->setAlignment(Qt::AlignCenter);
        box->setGeometry(px(layout.ranges[static_cast<size_t>(i)].x()),
                         px(layout.ranges[static_cast<size_t>(i)].y()), px(kRangeWidth),
                         px(kRangeHeight));
        box->raise();
        box->installEventFilter(this);
        // A maximum of nine or ten digits in a box sized for four.
        platform::fitTextToBox(box);
        m_ranges[static_cast<size_t>(i)] = box;
        // The box keeps what is typed; a text left in it that is no number is named and goes
        // back to the range the graph is drawn with.
        auto* entry = new platform::NumberEntry(box, true);
        entry->setCaption(rangeCaption(kind, i));
        m_entries[static_cast<size_t>(i)] = entry;
        // The range boxes' Change handler: a new value above 0 redraws the graph.
        connect(box, &QLineEdit::textChanged, this, [this, i] { rangeChanged(i); });
    }
}

void SpectrumGraphPanel::setLogSwitch(QCheckBox* box) {
    m_log = box;
    connect(box, &QCheckBox::toggled, this, [this] {
        if (!rescale()) emit rescaleRefused();
    });
}

void SpectrumGraphPanel::setSelectOnFocus(bool on) { m_selectOnFocus = on; }

// A range box's number; a typo not yet left reads as the range the box held.
double SpectrumGraphPanel::rangeValue(int index) const {
    return m_entries[static_cast<size_t>(index)]->number();
}

SpectrumRange SpectrumGraphPanel::range() const {
    SpectrumRange r{rangeValue(0), rangeValue(1), rangeValue(2), rangeValue(3), true};
    if (m_kind != SpectrumPanelKind::Pier && m_log) r.logY = m_log->isChecked();
    return r;
}

bool SpectrumGraphPanel::rescale() {
    const SpectrumRange r = range();
    // The minimum box follows the axis mode as soon as the horizontal range has scaled, also
    // when the vertical range is then refused: a minimum that keeps a logarithmic axis from
    // being drawn stays in view, where it can be mended.
    if (horizontalRangeScales(r)) m_ranges[2]->setVisible(r.logY);
    if (!scaleSpectrumBoxes(m_boxes, r)) return false;
    // The title picture and the range boxes lie over the label box; the labels keep clear.
    // The pier's tab is never shown: its labels are seen only in the report picture, so what
    // lies over them on the tab does not move them.
    auto* yAxis = static_cast<platform::PictureBox*>(m_boxes.yAxis);
    m_boxes.yAxisCovered.clear();
    const QRect labels = yAxis->geometry();
    std::vector<QWidget*> covers;
    if (m_kind != SpectrumPanelKind::Pier) {
        covers.push_back(m_title);
        for (QLineEdit* box : m_ranges)
            if (!box->isHidden()) covers.push_back(box);
    }
    for (QWidget* cover : covers)
        if (cover->geometry().intersects(labels))
            m_boxes.yAxisCovered.push_back(QRectF(cover->geometry().translated(
                -labels.topLeft() - QPoint(yAxis->borderPixels(), yAxis->borderPixels()))));
    // The report picture copies the label box with the title picture over it elsewhere.
    m_boxes.yAxisCovered.push_back(pictureTitleOverLabels(*m_title));
    if (m_draw) m_draw(m_boxes, r);
    return true;
}

void SpectrumGraphPanel::rangeChanged(int index) {
    // A text that is no number (yet) redraws nothing, as one of 0 does.
    if (!(m_entries[static_cast<size_t>(index)]->typed().value_or(0) > 0)) return;
    if (!rescale()) emit rescaleRefused();
}

SpectrumPictureSource SpectrumGraphPanel::pictureSource() const {
    return {m_boxes.plot, m_boxes.yAxis, m_boxes.xAxis, m_title};
}

SpectrumPictureTexts SpectrumGraphPanel::pictureTexts() const {
    const SpectrumRange r = range();
    return {r.yMin, r.yMax, r.xMin, r.xMax,
            m_kind == SpectrumPanelKind::Fourier ? QStringLiteral("振動数(Hz)")
                                                 : QStringLiteral("周期 (秒)")};
}

bool SpectrumGraphPanel::eventFilter(QObject* watched, QEvent* event) {
    if (m_selectOnFocus && event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace graphs
