/*
 * Paints a framed key with two sample lines, grey and thin above red and thick, each with its
 * label. Positions come in twips and are converted to pixels.
 */
#include "main/graphs/ui/filter_legend.h"

#include <QPainter>

#include "main/platform/picture_box.h"

namespace graphs {

namespace {
using platform::px;
}  // namespace

FilterLegend::FilterLegend(int widthTwips, int heightTwips, int firstRowTwips, int secondRowTwips,
                           QWidget* parent)
    : QWidget(parent), m_first(firstRowTwips), m_second(secondRowTwips) {
    setFixedSize(px(widthTwips), px(heightTwips));
}

void FilterLegend::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(platform::colorFromCode(0x80000018));
    // The half-pixel inset centres the one-pixel outline on whole pixels, so its outer edge is not
    // clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int rows[] = {px(m_first), px(m_second)};
    const QColor colors[] = {QColor(128, 128, 128), QColor(255, 0, 0)};
    const QString texts[] = {QStringLiteral("フィルター処理前"),
                             QStringLiteral("フィルター処理後")};
    p.setFont(platform::japaneseUiFont(9));
    for (int i = 0; i < 2; ++i) {
        p.setPen(QPen(colors[i], i == 0 ? 1 : 2));
        p.drawLine(px(360), rows[i], px(1200), rows[i]);
        p.setPen(QColor(0, 0, 0));
        // The 18-pixel box starts 9 above the line, which centres the text on it.
        p.drawText(QRect(px(1440), rows[i] - 9, width() - px(1440), 18),
                   Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
    }
}

}  // namespace graphs
