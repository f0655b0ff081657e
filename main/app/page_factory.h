#pragma once
// The pages of the main window, by index: the subsystems' own pages where they are built in,
// else the main window's stand-ins.
#include "main/platform/project_page.h"

namespace app {

// What one page needs of another, wired once all pages exist.
void connectPages(platform::ProjectPage* const* pages, int count);

// What one page needs of another, wired once all pages exist.
void connectPages(platform::ProjectPage* const* pages, int count, platform::PageServices& services);

platform::ProjectPage* createPage(int index, platform::PageServices& services, QWidget* parent);

}  // namespace app
