#pragma once
// The start of Quorvane: one instance, the optional updater run, then the main window.
namespace platform {
class SettingsStore;
class WorkerRunner;
}  // namespace platform

namespace app {

// "VerCheckFlag" of the settings: whether the updater runs at start-up.
bool readVersionCheckSetting(const platform::SettingsStore& settings);

// Runs the updater when the setting asks for it. False when the updater ended with exit code 3
// (it replaces the program, which must end before any window is shown).
bool runStartupUpdater(const platform::SettingsStore& settings, platform::WorkerRunner& runner);

// The whole program; returns its exit code.
int runQuorvane(int argc, char* argv[]);

}  // namespace app
