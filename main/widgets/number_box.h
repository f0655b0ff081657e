#pragma once
// The numeric text boxes of the condition pages: the whole text is selected when the box gets
// the focus, so typing replaces it, and the text is rewritten as its number in a fixed pattern
// when the box loses the focus. Boxes that hold free text (the job name, curve names) keep it.
#include <QLineEdit>
#include <QString>
#include <optional>
#include <string>

namespace widgets {

// The number at the start of a text (blanks skipped, point and exponent accepted, 0 when the
// text does not begin with a number), as every box and grid cell is read.
double leadingNumber(const QString& text);
// A 16-bit count taken from a text: the leading number to the nearest integer, halves to even.
int leadingCount(const QString& text);
// A number written with a display pattern ("###0.000", "###0", "0.000" ...).
QString formatNumber(double value, const char* pattern);

class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    // pattern: nullptr keeps the text as typed on leaving; otherwise the display pattern.
    explicit NumberBox(const QString& objectName, const char* pattern = "###0.000",
                       QWidget* parent = nullptr);

    // A clamp applied before the pattern when the box is left (the period divisions).
    void setClamp(double low, double high) { m_clamp = std::make_pair(low, high); }

    double number() const { return leadingNumber(text()); }
    void setNumber(double value);
    // Applies the leaving rule as if the box lost the focus.
    void reformat();

signals:
    // The box got the focus (the curve name boxes select their curve with it).
    void focused();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const char* m_pattern;
    std::optional<std::pair<double, double>> m_clamp;
};

}  // namespace widgets
