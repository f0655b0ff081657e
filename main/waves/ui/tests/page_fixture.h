/*
 * Runs a wave input page without a user: scripted dialogs, prompts and runner answer it, and a
 * temporary directory serves as the program folder. A test queues answers first, then calls the
 * page, then looks at the data, the prompts or the files in the folder. The services struct holds
 * pointers into the fixture itself, so the page must not outlive it.
 */
#pragma once
// A program folder in a temporary directory, the scripted services and a page on them.
#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "calculator/exchange/output_files.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/platform/settings_store.h"
#include "main/platform/worker_runner.h"
#include "main/project/model.h"
#include "main/waves/ui/input_wave_page.h"
#include "tests/support/application.h"
#include "tests/support/fake_worker_runner.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace wavetest {

inline void app() {
    // Comes before the font line, because a QFont needs a running application. The static below is
    // set on the first call, so later calls leave the font alone.
    testsupport::ensureApplication();
    // The program's own form font, as the main program sets it at start-up.
    static bool fontSet = (QApplication::setFont(platform::japaneseUiFont(9.0)), true);
    (void)fontSet;
}

struct PageFixture {
    explicit PageFixture(const std::string& name) : m_temp("waves_ui_" + name), dir(m_temp.path()) {
        app();
        std::filesystem::create_directories(dir / "WAVE_DATA");
        services.data = &data;
        services.prompter = &prompter;
        services.settings = &settings;
        services.dialogs = &dialogs;
        services.runner = &runner;
        services.programDir = dir;
        page = std::make_unique<waves::InputWavePage>(services);
        page->showData(data);
    }
    // Ends the page while the data and services it points to still exist.
    ~PageFixture() { page.reset(); }
    // Writes a file into WAVE_DATA and returns its full name.
    QString put(const std::string& name, const std::string& bytes) {
        auto path = dir / "WAVE_DATA" / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its name is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return QString::fromStdString(path.string());
    }
    void putFilterResult(const std::string& rows) {
        std::ofstream(dir / merenix::kSmacOut, std::ios::binary) << rows;
    }
    const project::WaveRecord& wave() const { return data.working.inputWave; }
    int count() const { return data.working.counts.inputWaveCount; }
    template <class T>
    T* child(const char* name) {
        return page->findChild<T*>(QString::fromUtf8(name));
    }

private:
    // Stands before dir because members are initialised in declaration order and dir is taken from
    // it.
    testsupport::TempDir m_temp;

public:
    std::filesystem::path dir;
    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::MemorySettingsStore settings;
    platform::ScriptedFileDialogs dialogs;
    platform::FakeWorkerRunner runner;
    platform::PageServices services;
    std::unique_ptr<waves::InputWavePage> page;
};

}  // namespace wavetest
