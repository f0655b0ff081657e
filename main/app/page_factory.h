#pragma once
// The pages of the main window, by index: the subsystems' own pages where they are built in,
// else the main window's stand-ins.
#include "main/platform/project_page.h"

namespace app {

platform::ProjectPage* createPage(int index, platform::PageServices& services, QWidget* parent);

}  // namespace app
