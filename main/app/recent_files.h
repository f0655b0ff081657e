#pragma once
// The list of recent projects kept in the per-user settings ("Recent Files": RecentFile1 to
// RecentFile4, most recent first, no file twice), and the two further entries that the FLIP
// navigator (RecentFile5) and the wave reader (RecentFile6) keep there.
#include <QString>
#include <array>

namespace platform {
class SettingsStore;
}

namespace app {

inline constexpr const char* kRecentSection = "Recent Files";
inline constexpr int kRecentProjects = 4;
inline constexpr int kRecentEntries = 6;

QString recentKey(int n);  // "RecentFile" + n

// Position (1 to 4) of `fileName` among the recent projects, compared as exact text; 4 when it
// is not there, so that the last entry drops off when a new name is put first.
int recentPosition(const platform::SettingsStore& settings, const QString& fileName);

// Puts `fileName` first and moves the entries above position `npos` down by one.
void writeRecentFiles(platform::SettingsStore& settings, const QString& fileName, int npos);

// recentPosition and writeRecentFiles together: the file moves to the front of the list.
void pushRecentProject(platform::SettingsStore& settings, const QString& fileName);

// The six entries as the File menu shows them (index 0 = RecentFile1); empty texts are missing.
std::array<QString, kRecentEntries> readRecentEntries(const platform::SettingsStore& settings);

// The folder part of a recent entry up to and including its last separator; empty when the
// text holds none.
QString folderOfEntry(const QString& entry);

}  // namespace app
