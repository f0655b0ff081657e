#pragma once
// The target-maximum box of the input-wave page and of the FLIP input-wave dialog: the whole
// text is selected on entry, so typing replaces it, and the number is written again in the
// box's own form when it is left. A text that does not read as a number is named as the number
// boxes of the condition pages name it, and the box goes back to what it held.
#include <QLineEdit>
#include <QString>
#include <functional>

namespace platform {
class NumberEntry;
}

namespace waves {

class TargetBox : public QLineEdit {
    Q_OBJECT
public:
    // `format` writes the box's number when the box is left.
    TargetBox(std::function<QString(double)> format, QWidget* parent = nullptr);
    double number() const;
    // Takes the text as if the box were left: a typo is named and goes back (false then), a
    // number is written again in the box's form.
    bool leave();
    // What the box is called in the warning (the label beside it).
    void setCaption(const QString& caption);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<QString(double)> m_format;
    platform::NumberEntry* m_entry;
};

}  // namespace waves
