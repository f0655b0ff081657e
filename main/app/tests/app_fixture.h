#pragma once
// A main window on a temporary program folder with scripted dialogs, settings and workers.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "main/app/main_window.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/prompter.h"
#include "main/platform/settings_store.h"
#include "main/platform/worker_runner.h"
#include "tests/support/fake_worker_runner.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"

namespace app::testing {

// Makes the QApplication that widget tests need (once per process).
void ensureApplication();

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // A new window on the folder; `load` runs its start-up.
    MainWindow& openWindow(bool load = true);
    std::filesystem::path dir() const { return m_dirPath; }
    std::filesystem::path path(const std::string& name) const { return m_dirPath / name; }
    // Changes the project as a user would: in the data, then shown on the pages so that the
    // next store keeps it.
    void editJobName(const std::string& name);

    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs dialogs;
    platform::MemorySettingsStore settings;
    platform::FakeWorkerRunner runner;
    std::unique_ptr<MainWindow> window;

private:
    QTemporaryDir m_dir;
    std::filesystem::path m_dirPath;
};

}  // namespace app::testing
