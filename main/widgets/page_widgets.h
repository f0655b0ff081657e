#pragma once
// Small builders shared by the condition pages: named controls, framed groups and the period
// cell in which a value box lies over the right part of its computed-period label.
#include <QLabel>

#include "main/platform/named_controls.h"

namespace widgets {

using platform::element;
using platform::namedButton;
using platform::namedCheck;
using platform::namedFrame;
using platform::namedLabel;
using platform::namedRadio;

// Width of the numeric boxes and of the symbol column before them, in pixels.
inline constexpr int kBoxWidth = 86;
inline constexpr int kSymbolWidth = 30;

// A cell of a parameter row: a symbol label ("H", "Da") or a period label ("Tb = 0.412s"),
// with the value box over the label's right part. When the box is hidden the whole label shows.
QWidget* symbolCell(QLabel* label, QWidget* box, QWidget* parent);

// A period label ("Tb = 0.412s") that a value box covers while the box is shown: it then
// draws only its symbol ("Tb"), as the other rows show theirs, so that no cut-off piece of
// the caption shows beside the box; with the box hidden it is an ordinary label. Its text is
// always the whole caption.
class PeriodLabel : public QLabel {
public:
    PeriodLabel(const QString& name, const QString& text, QWidget* parent);
    void setCoveringBox(QWidget* box);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Showing or hiding the box repaints only the place it covers; the caption beside it
    // changes too (symbol or whole caption), so the whole label is painted again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_box = nullptr;
};

// A label that takes the width its layout gives it: a text that does not fit ends in "…"
// instead of widening the window. Its text is always the whole caption.
class ElidingLabel : public QLabel {
public:
    ElidingLabel(const QString& name, const QString& text, QWidget* parent);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label that draws its text turned a quarter to the left, read from bottom to top.
class VerticalLabel : public QWidget {
public:
    VerticalLabel(const QString& text, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

}  // namespace widgets
