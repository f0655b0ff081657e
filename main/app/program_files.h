#pragma once
// Small files of the program folder that the main window reads at start-up and from the Help
// menu: the version text, the FLIP work folder's program name, the updater's information file.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The first item of "SYSVER.DAT"; nullopt when the file is missing or holds no item.
std::optional<std::string> readVersionText(const std::filesystem::path& programDir);

inline constexpr const char* kFlipFolder = "FLIP解析";
inline constexpr const char* kFlipExeFile = "EXE_NAME.DAT";

struct FlipProgramSetting {
    std::string programName;  // first item of EXE_NAME.DAT
    bool is64Bit = false;     // a second item other than "32"
};

// Prepares the FLIP work folder: creates "EXE_NAME.DAT" holding "未設定" when it is missing and
// reads it. nullopt when the folder itself does not exist or the file cannot be written.
std::optional<FlipProgramSetting> prepareFlipWorkFolder(const std::filesystem::path& programDir);

// The seventh line of "Renovo.inf" (what the revision-history command opens); nullopt when the
// file is missing or shorter.
std::optional<std::string> readRevisionHistoryEntry(const std::filesystem::path& programDir);

}  // namespace app
