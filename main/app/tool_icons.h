#pragma once
// Toolbar pictures, drawn at start-up so that they stay sharp at any scale and share one style.
#include <QIcon>

namespace app {

enum class ToolIcon { New, Open, Save, Calculate, Filter, Print, ZoomAll, ZoomIn, ZoomOut, Help };

QIcon toolIcon(ToolIcon kind);
// The program's own icon (window, about box).
QIcon programIcon();

}  // namespace app
