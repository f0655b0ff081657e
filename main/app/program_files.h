#pragma once
// Small files of the program folder that the main window reads at start-up and from the Help
// menu: the version text, the FLIP work folder's program name, the updater's information file.
#include <filesystem>
#include <optional>
#include <string>

#include "main/flip/results/flip_run_files.h"

namespace app {

// The first item of "SYSVER.DAT"; nullopt when the file is missing or holds no item.
std::optional<std::string> readVersionText(const std::filesystem::path& programDir);

// The FLIP work folder's program name file is read where it is written.
using flip::FlipProgramSetting;
using flip::prepareFlipWorkFolder;

// The seventh line of "Renovo.inf" (what the revision-history command opens); nullopt when the
// file is missing or shorter.
std::optional<std::string> readRevisionHistoryEntry(const std::filesystem::path& programDir);

}  // namespace app
