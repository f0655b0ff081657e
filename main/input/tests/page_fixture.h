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

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace input::testing {

class PageTest : public ::testing::Test {
protected:
    PageTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        programDir = std::filesystem::temp_directory_path() /
                     (std::string("input_tests_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(programDir);
        std::filesystem::create_directories(programDir / "GH_DATA");
        services.data = &data;
        services.prompter = &prompter;
        services.dialogs = &dialogs;
        services.windowState = &windowState;
        services.programDir = programDir;
    }
    ~PageTest() override { std::filesystem::remove_all(programDir); }

    template <class T = QWidget>
    static T* child(const QWidget& page, const QString& name) {
        T* w = page.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static bool shown(const QWidget& page, const QString& name) {
        QWidget* w = child(page, name);
        return w && !w->isHidden();
    }

    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs dialogs;
    platform::WindowState windowState;
    platform::PageServices services;
    std::filesystem::path programDir;
};

}  // namespace input::testing
