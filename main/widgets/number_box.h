#pragma once
// The numeric text boxes of the condition pages: the whole text is selected when the box gets
// the focus, so typing replaces it, and the text is rewritten as its number in a fixed pattern
// when the box loses the focus. Boxes that hold free text (the job name, curve names) keep it,
// all but the characters the project file (code page 932) cannot hold: those are refused as
// they are typed or pasted, and the box says so.
#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace widgets {

// The number at the start of a text (blanks skipped, point and exponent accepted, 0 when the
// text does not begin with a number): the reading of table cells, which hold ASCII numbers.
double leadingNumber(const QString& text);
// The number a box's text reads as, as a table cell reads a typed number: full width as ASCII
// ("１２．５" is 12.5), a unit after it dropped ("12m" is 12), an empty text 0; nullopt for a
// typo that would otherwise be cut short ("1,000", "12-5", "1O.5", "abc").
std::optional<double> typedNumber(const QString& text);
// A 16-bit count taken from a number: to the nearest integer, halves to even, held at the
// 16-bit range's ends.
int wholeCount(double value);
// The count of a box's text; a typo counts 0.
int leadingCount(const QString& text);
// A number written with a display pattern ("###0.000", "###0", "0.000" ...).
QString formatNumber(double value, const char* pattern);
// Whether a text reads as a number (typedNumber): a text such as "1O.5" or "1,000" does not,
// and the user must hear of it.
bool isNumberText(const QString& text);
// The warning that names such a text left in a box, as the tables name a refused cell; the box
// then shows what it held before.
QString notANumberWarning(const QString& field, const QString& text);

// The last text of a box that read as a number and was not being typed (set by the program, or
// put there when the box was left), so that a typo left in the box goes back to it instead of
// being read as the number it begins with.
class HeldText : public QObject {
public:
    explicit HeldText(QLineEdit* box);
    QString text() const { return m_text; }
    double number() const { return typedNumber(m_text).value_or(0); }
    // The box's number: its text's while that reads whole (also while it is being typed),
    // else the held one.
    double boxNumber() const;
    // Puts the held text back when the box holds a typo; returns the typo, or an empty text when
    // the box read whole.
    QString restoreTypo();

private:
    QLineEdit* m_box;
    QString m_text;
};

// The warning of a free-text box that refused characters the project file cannot hold.
QString unheldCharactersWarning(const QString& field, const QString& characters);

class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    // pattern: nullptr keeps the text as typed on leaving (free text, without the characters
    // the project file cannot hold); otherwise the display pattern.
    explicit NumberBox(const QString& objectName, const char* pattern = "###0.000",
                       QWidget* parent = nullptr);

    // A clamp applied before the pattern when the box is left (the period divisions).
    void setClamp(double low, double high) { m_clamp = std::make_pair(low, high); }
    void clearClamp() { m_clamp.reset(); }

    // The number the box holds; a typo not yet refused reads as what the box held before it.
    double number() const { return m_held->boxNumber(); }
    void setNumber(double value);
    // Applies the leaving rule as if the box lost the focus; a text that does not read as a
    // number is named through notANumber and the box goes back to what it held.
    void reformat();
    // What the box is called on its page: its caption set here, else the label beside it in
    // its frame's grid, else the frame's title.
    void setCaption(const QString& caption) { m_caption = caption; }
    QString caption() const;

signals:
    // The text being left was no number; `warning` names the box and the text. The pages show
    // it.
    void notANumber(const QString& warning);
    // A free-text box refused characters typed or pasted into it; `warning` names the box and
    // the characters. Sent once the typing is over; the pages show it.
    void textRefused(const QString& warning);
    // The box got the focus (the curve name boxes select their curve with it).
    void focused();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Drops from a typed text the characters the project file cannot hold.
    void keepFileCharacters(const QString& text);
    const char* m_pattern;
    HeldText* m_held;
    QString m_caption;
    std::optional<std::pair<double, double>> m_clamp;
};

// Every number box among `owner`'s children hands its warnings to `show`.
void connectNumberWarnings(QWidget* owner, const std::function<void(const QString&)>& show);

}  // namespace widgets
