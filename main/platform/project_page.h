#pragma once
// A page of the main window. The main window shows a page from the project data when it is
// entered and stores it back when it is left (and before every save, run, print or close).
#include <QWidget>
#include <filesystem>

#include "main/platform/prompter.h"
#include "main/platform/window_state.h"

namespace project {
struct ProjectData;
}

namespace platform {

class SettingsStore;
class FileDialogs;
class WorkerRunner;

// What a page or dialog may use of the program; owned by the main window, outlives the pages.
struct PageServices {
    project::ProjectData* data = nullptr;
    Prompter* prompter = nullptr;
    SettingsStore* settings = nullptr;
    FileDialogs* dialogs = nullptr;
    WorkerRunner* runner = nullptr;
    // The window's pages, tabs and commands as the pages' options allow them.
    WindowState* windowState = nullptr;
    std::filesystem::path programDir;
};

class ProjectPage : public QWidget {
public:
    // The page speaks through the services' prompter: what its boxes and tables refuse is said
    // there.
    ProjectPage(PageServices& services, QWidget* parent = nullptr)
        : QWidget(parent), m_services(services) {
        if (services.prompter) setPrompterOf(this, services.prompter);
    }
    // Data to controls.
    virtual void showData(project::ProjectData& data) = 0;
    // Controls to data. Pages without inputs leave the data alone.
    virtual void storeData(project::ProjectData& data) = 0;

protected:
    PageServices& services() { return m_services; }
    // The window's state; a page without a window (in a test) keeps one of its own.
    WindowState& windowState() {
        return m_services.windowState ? *m_services.windowState : m_ownState;
    }

private:
    PageServices& m_services;
    WindowState m_ownState;
};

}  // namespace platform
