/*
 * Places a value box over its label in a fixed-size cell, and paints three kinds of label that
 * choose or turn their text themselves. A PeriodLabel watches its box through an event filter, and
 * each show or hide leads to a repaint that picks the symbol or the whole caption. The labels that
 * shorten text do so only while painting, so text() stays complete.
 */
#include "main/widgets/page_widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace widgets {

// The cell takes over both widgets as their parent, so they are deleted with it.
QWidget* symbolCell(QLabel* label, QWidget* box, QWidget* parent) {
    auto* cell = new QWidget(parent);
    const int height = box->sizeHint().height();
    cell->setFixedSize(kSymbolWidth + kBoxWidth, height);
    label->setParent(cell);
    box->setParent(cell);
    label->setGeometry(2, 0, kSymbolWidth + kBoxWidth - 2, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->setGeometry(kSymbolWidth, 0, kBoxWidth, height);
    // The label reaches from 2 to 116 pixels and the box from 30 to 116, so the box has to be on
    // top to be seen and clicked.
    box->raise();
    // PeriodLabel has no Q_OBJECT macro, so qobject_cast cannot be used to recognise it.
    if (auto* period = dynamic_cast<PeriodLabel*>(label)) period->setCoveringBox(box);
    return cell;
}

PeriodLabel::PeriodLabel(const QString& name, const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(name);
}

// The former box is released first, so that it no longer causes repaints. The new box must exist
// as long as the label paints, because paintEvent asks it whether it is hidden.
void PeriodLabel::setCoveringBox(QWidget* box) {
    if (m_box) m_box->removeEventFilter(this);
    m_box = box;
    if (m_box) m_box->installEventFilter(this);
}

bool PeriodLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        update();
    // The event is only observed, and the box still handles it.
    return QLabel::eventFilter(watched, event);
}

void PeriodLabel::paintEvent(QPaintEvent* event) {
    const qsizetype equals = text().indexOf(QLatin1Char('='));
    // isHidden asks about the box itself, so a box on a page not yet shown still counts as
    // covering. "Tb = 0.412s" is then drawn as "Tb", and a text without an equals sign is drawn
    // whole.
    if (!m_box || m_box->isHidden() || equals < 0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    p.drawText(contentsRect(), static_cast<int>(alignment()), text().left(equals).trimmed());
}

ElidingLabel::ElidingLabel(const QString& name, const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(name);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidingLabel::minimumSizeHint() const {
    // Room for three ellipses, whatever the length of the text.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3,
            QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect area = contentsRect();
    p.drawText(area, static_cast<int>(alignment()),
               fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

VerticalLabel::VerticalLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text) {}

QSize VerticalLabel::sizeHint() const {
    const QFontMetrics fm(font());
    // Width and height are swapped for the turned text.
    return {fm.height() + 4, fm.horizontalAdvance(m_text) + 8};
}

void VerticalLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // The origin moves to the bottom left corner before the turn, so that x then runs up the
    // widget. The rectangle below is therefore height() long and width() deep.
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, m_text);
}

}  // namespace widgets
