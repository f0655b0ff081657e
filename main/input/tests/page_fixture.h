/*
 * Ties the test doubles into one PageServices, so that whatever a page does through services can
 * be inspected in the fixture's members. The constructor makes sure a Qt application exists before
 * any widget is built, then creates GH_DATA. The services hold pointers to members, so they are
 * valid only while the fixture lives.
 */
#pragma once
// What a page needs around it in a test: the project, scripted prompts and file dialogs, and
// a program folder of its own.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <ostream>
#include <string>

#include "main/platform/file_dialogs.h"
#include "main/platform/project_page.h"
#include "main/platform/prompter.h"
#include "main/platform/window_state.h"
#include "main/project/model.h"
#include "tests/support/application.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace input::testing {

class PageTest : public ::testing::Test {
protected:
    PageTest() : programDir(m_temp.path()) {
        testsupport::ensureApplication();
        std::filesystem::create_directories(programDir / "GH_DATA");
        services.data = &data;
        services.prompter = &prompter;
        services.dialogs = &dialogs;
        services.windowState = &windowState;
        services.programDir = programDir;
    }

    template <class T = QWidget>
    static T* child(const QWidget& page, const QString& name) {
        T* w = page.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Asks isHidden, not isVisible: the latter is false for every child of a page that was never
    // shown on screen.
    static bool shown(const QWidget& page, const QString& name) {
        QWidget* w = child(page, name);
        return w && !w->isHidden();
    }

private:
    // Declared before programDir, which is initialised from its path; members are built in
    // declaration order.
    testsupport::TempDir m_temp{"input_tests"};

protected:
    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs dialogs;
    platform::WindowState windowState;
    platform::PageServices services;
    std::filesystem::path programDir;
};

}  // namespace input::testing
