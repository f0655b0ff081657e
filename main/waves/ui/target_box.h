#pragma once
// The target-maximum box of the input-wave page and of the FLIP input-wave dialog: the whole
// text is selected on entry, so typing replaces it, and the number is written again in the
// box's own form when it is left.
#include <QLineEdit>
#include <QString>
#include <functional>

namespace waves {

class TargetBox : public QLineEdit {
public:
    // `format` writes the box's number (its leading number) when the box is left.
    TargetBox(std::function<QString(double)> format, QWidget* parent = nullptr);
    double number() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<QString(double)> m_format;
};

}  // namespace waves
