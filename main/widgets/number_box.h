#pragma once
// The numeric text boxes of the condition pages: the whole text is selected when the box gets
// the focus, so typing replaces it, and the text is rewritten as its number in a fixed pattern
// when the box loses the focus. Boxes that hold free text (the job name, curve names) keep it,
// all but the characters the project file (code page 932) cannot hold: those are refused as
// they are typed or pasted, and the box says so. Both refusals are said by the box itself,
// through the prompter of its window (platform::prompterOf).
#include <QLineEdit>
#include <QString>
#include <optional>
#include <string>
#include <utility>

#include "main/platform/number_entry.h"

namespace widgets {

// A 16-bit count taken from a number: to the nearest integer, halves to even, held at the
// 16-bit range's ends.
int wholeCount(double value);
// A number written with a display pattern ("###0.000", "###0", "0.000" ...).
QString formatNumber(double value, const char* pattern);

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
    double number() const;
    void setNumber(double value);
    // Applies the leaving rule as if the box lost the focus; a text that does not read as a
    // number is named and the box goes back to what it held. False then.
    bool reformat();
    // What the box is called on its page: its caption set here, else the label beside it in
    // its frame's grid, else the frame's title.
    void setCaption(const QString& caption) { m_caption = caption; }
    QString caption() const;

signals:
    // The box got the focus (the curve name boxes select their curve with it).
    void focused();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Drops from a typed text the characters the project file cannot hold.
    void keepFileCharacters(const QString& text);
    // Writes the box's number in its pattern, after the clamp.
    void rewrite();
    const char* m_pattern;
    platform::NumberEntry* m_entry = nullptr;  // none for a free-text box
    QString m_caption;
    std::optional<std::pair<double, double>> m_clamp;
};

}  // namespace widgets
