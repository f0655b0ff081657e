#pragma once
// The typeset formulas of the filter condition tab: the filter of each structure type, the
// reduction ratio p of the duration correction and the characteristic seismic coefficient.
// They are rendered text, so they stay sharp at any screen scale.
#include <QLabel>
#include <QString>

namespace widgets {

// The formula picture of that control name ("Image2" ... "Image15", "img_p(0)" ...
// "img_kh(4)"); an empty picture for an unknown name.
QLabel* makeFormulaPicture(const QString& objectName, QWidget* parent);

// The rich text of a formula picture (empty for an unknown name).
QString formulaText(const QString& objectName);

}  // namespace widgets
