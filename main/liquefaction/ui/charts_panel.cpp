#include "main/liquefaction/ui/charts_panel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "main/platform/named_controls.h"
#include "main/platform/picture_box.h"

namespace liquefaction {
namespace {

// A caption of characters stacked one under the other in the place the layout gives it: the
// line height of a Japanese font is larger than its characters, so the lines are set at the
// height that lets all of them stand above the circles below, each character centred.
class StackedCaption : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        const QStringList lines = text().split(QLatin1Char('\n'));
        if (lines.isEmpty()) return;
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        const double step = static_cast<double>(height()) / static_cast<double>(lines.size());
        for (qsizetype k = 0; k < lines.size(); ++k)
            p.drawText(QRectF(0, step * static_cast<double>(k), width(), step), Qt::AlignCenter,
                       lines[k]);
    }
};

}  // namespace

ChartsPanel::ChartsPanel(int shift, int explainX, int explainY, QWidget* parent) : QWidget(parent) {
    // One ground colour behind the axis pictures, also on a tab page that draws a lighter one.
    setAutoFillBackground(true);
    auto box = [&](const char* name, int w, int h, platform::BorderStyle border, int x, int y) {
        auto* b = new platform::PictureBox(w, h, border, this);
        b->setObjectName(name);
        b->setPlaceTwips(x, y + shift);
        return b;
    };
    m_chartAxis = box("Pic_2", 6255, 6435, platform::BorderStyle::None, 120, 360);
    m_chart = box("Pic_1", 5500, 5500, platform::BorderStyle::FixedSingle, 720, 600);
    m_flAxis = box("Pic_4", 4095, 6435, platform::BorderStyle::None, 6960, 360);
    m_flChart = box("Pic_3", 3000, 5500, platform::BorderStyle::FixedSingle, 7800, 600);
    const QColor page = palette().color(QPalette::Window);
    m_chartAxis->setBackColor(page);
    m_flAxis->setBackColor(page);
    m_chart->setBackColor(Qt::white);
    m_flChart->setBackColor(Qt::white);
    const QFont font = platform::japaneseUiFont(9.0);
    m_chart->setTextFont(font);
    m_chartAxis->setTextFont(font);
    m_flAxis->setTextFont(platform::japaneseMonospaceFont(9.0));

    // Legend of the overlay: dark colours before, bright colours after the correction.
    m_legend = new QWidget(this);
    m_legend->setObjectName("Legend");
    m_legend->setGeometry(platform::twipsToPixels(6400), platform::twipsToPixels(4560 + shift),
                          platform::twipsToPixels(560), platform::twipsToPixels(1500));
    auto caption = [this](const char* name, const QString& text, int x) {
        auto* label = new StackedCaption(text, m_legend);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(platform::japaneseUiFont(8.0));
        // Down to the first row of circles, not into it.
        const int room = platform::twipsToPixels(5205 - 4560) - 1;
        label->setGeometry(platform::twipsToPixels(x - 6400), 0, platform::twipsToPixels(220),
                           room);
    };
    caption("lbl_sonota(113)", QStringLiteral("補\n正\n前"), 6480);
    caption("lbl_sonota(83)", QStringLiteral("補\n正\n後"), 6720);
    const int rowsY[] = {5205, 5400, 5595, 5805};
    for (int column = 0; column < 2; ++column) {
        for (int k = 0; k < 4; ++k) {
            auto* dot = new QLabel(m_legend);
            dot->setObjectName(platform::element("Shape1", column * 4 + k));
            const int size = platform::twipsToPixels(165);
            dot->setGeometry(platform::twipsToPixels((column ? 6720 : 6480) - 6400),
                             platform::twipsToPixels(rowsY[k] - 4560), size, size);
            const QColor c = chartColour(4 - k, column == 0);
            dot->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black; "
                                              "border-radius: %2px;")
                                   .arg(c.name())
                                   .arg(size / 2));
        }
    }
    auto* explain = platform::namedButton("Command22", QStringLiteral("領域の説明"), this);
    explain->setGeometry(platform::twipsToPixels(explainX), platform::twipsToPixels(explainY),
                         platform::twipsToPixels(1215), platform::twipsToPixels(375));
    connect(explain, &QPushButton::clicked, this, &ChartsPanel::explainRequested);
    setMinimumSize(platform::twipsToPixels(11000), platform::twipsToPixels(6900 + shift));
}

void ChartsPanel::draw(const ChartData& chart) {
    drawJudgementChart(*m_chart, chart);
    drawJudgementTicks(*m_chartAxis);
    drawFlChart(*m_flChart, *m_flAxis, chart);
    m_legend->setVisible(chart.overlay);
}

}  // namespace liquefaction
