#pragma once
// Every control carries the control name of its original form as objectName, so that a reader
// and a test can find it; an element of a control array is named "name(index)".
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

namespace platform {

inline QString element(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

// A control of type W built with its text (or title) and named.
template <class W>
W* named(const QString& name, const QString& text, QWidget* parent) {
    auto* w = new W(text, parent);
    w->setObjectName(name);
    return w;
}

inline QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent) {
    return named<QLabel>(name, text, parent);
}
inline QRadioButton* namedRadio(const QString& name, const QString& text, QWidget* parent) {
    return named<QRadioButton>(name, text, parent);
}
inline QCheckBox* namedCheck(const QString& name, const QString& text, QWidget* parent) {
    return named<QCheckBox>(name, text, parent);
}
inline QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent) {
    return named<QPushButton>(name, text, parent);
}
inline QGroupBox* namedFrame(const QString& name, const QString& title, QWidget* parent) {
    return named<QGroupBox>(name, title, parent);
}

}  // namespace platform
