#include "main/platform/text_fit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace platform {
namespace {

// The blank that the line edit keeps on each side of its text, inside its contents.
constexpr int kLineEditMargin = 2;
// Below this the digits blur into each other; the box still gets the size that fits best.
constexpr double kSmallestPoints = 4.0;

class TextFitter : public QObject {
public:
    explicit TextFitter(QLineEdit* box)
        : QObject(box),
          m_box(box),
          m_ownFont(box->testAttribute(Qt::WA_SetFont)),
          m_font(box->font()) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] { fit(); });
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_box &&
            (event->type() == QEvent::Resize || event->type() == QEvent::ParentChange))
            fit();
        return false;
    }

private:
    // The type the box has when nobody shrinks it: its own, or its parent's.
    QFont naturalFont() const {
        if (m_ownFont || !m_box->parentWidget()) return m_font;
        return m_box->parentWidget()->font();
    }

    void fit() {
        const double room = textRoom(m_box);
        const QFont natural = naturalFont();
        if (QFontMetricsF(natural).horizontalAdvance(m_box->text()) <= room) {
            if (m_shrunk) m_box->setFont(m_ownFont ? m_font : QFont());
            m_shrunk = false;
            return;
        }
        // Narrower letters first, which keep their height, then a smaller type. The advance
        // follows neither exactly (hinting), so the metrics decide at each step.
        QFont font = natural;
        auto fits = [&] { return QFontMetricsF(font).horizontalAdvance(m_box->text()) <= room; };
        for (int stretch : {87, 75}) {
            font.setStretch(stretch);
            if (fits()) break;
        }
        if (!fits()) {
            const double naturalPoints =
                natural.pixelSize() > 0 ? natural.pixelSize() * 72.0 / 96.0 : natural.pointSizeF();
            const double advance = QFontMetricsF(font).horizontalAdvance(m_box->text());
            double points = std::max(kSmallestPoints, naturalPoints * room / advance);
            font.setPointSizeF(points);
            while (points > kSmallestPoints && !fits()) {
                points = std::max(kSmallestPoints, points - 0.25);
                font.setPointSizeF(points);
            }
        }
        m_box->setFont(font);
        m_shrunk = true;
        // The start of the text, not the cursor's end of it, if it still does not fit.
        if (!m_box->hasFocus()) m_box->setCursorPosition(0);
    }

    QLineEdit* m_box;
    bool m_ownFont;
    QFont m_font;
    bool m_shrunk = false;
};

}  // namespace

int textRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly()) option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    // One pixel more for the cursor at the end of the text.
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin - 1;
}

void fitTextToBox(QLineEdit* box) { new TextFitter(box); }

}  // namespace platform
