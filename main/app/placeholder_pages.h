#pragma once
// Pages of the main window whose inputs come with later parts of the program: each has its
// container with its sub-tabs and the show and store operations, which for now keep the data
// as it is. Page 5 is the FLIP navigator (main/flip/ui).
#include <QStringList>

#include "main/flip/ui/navigator_page.h"
#include "main/platform/project_page.h"

class QTabWidget;

namespace app {

// The sub-tab captions of page `index` (0 to 5).
QStringList subTabCaptions(int index);

class PlaceholderPage : public platform::ProjectPage {
public:
    PlaceholderPage(int index, platform::PageServices& services, QWidget* parent = nullptr);
    void showData(project::ProjectData& data) override;
    void storeData(project::ProjectData& data) override;

    QTabWidget* tabs() const { return m_tabs; }

private:
    int m_index;
    QTabWidget* m_tabs;
};

// Page 5 is the FLIP navigator's own page.
using FlipNavigatorPage = flip::NavigatorPage;

}  // namespace app
