/*
 * Keeps the recent-file list as numbered keys in the settings store. A push first looks up where
 * the file stands, then shifts the entries above that position down and writes the file into the
 * first key, so the position found decides which old entry is overwritten.
 */
#include "main/app/recent_files.h"

#include "main/platform/settings_store.h"

namespace app {

QString recentKey(int n) { return QStringLiteral("RecentFile%1").arg(n); }

int recentPosition(const platform::SettingsStore& settings, const QString& fileName) {
    for (int n = 1; n <= kRecentProjects; ++n) {
        if (settings.get(kRecentSection, recentKey(n)) == fileName) return n;
    }
    return kRecentProjects;
}

void writeRecentFiles(platform::SettingsStore& settings, const QString& fileName, int npos) {
    // Goes from the bottom up so that each value is copied before its key is overwritten: with
    // npos 3, entry 2 moves to 3, then entry 1 to 2. With npos 1 nothing moves.
    for (int n = npos - 1; n >= 1; --n) {
        QString value = settings.get(kRecentSection, recentKey(n));
        if (!value.isEmpty()) settings.save(kRecentSection, recentKey(n + 1), value);
    }
    settings.save(kRecentSection, recentKey(1), fileName);
    settings.sync();
}

void pushRecentProject(platform::SettingsStore& settings, const QString& fileName) {
    writeRecentFiles(settings, fileName, recentPosition(settings, fileName));
}

std::array<QString, kRecentEntries> readRecentEntries(const platform::SettingsStore& settings) {
    std::array<QString, kRecentEntries> entries;
    for (int n = 1; n <= kRecentEntries; ++n) {
        entries[n - 1] = settings.get(kRecentSection, recentKey(n));
    }
    return entries;
}

QString folderOfEntry(const QString& entry) {
    qsizetype cut = std::max(entry.lastIndexOf('/'), entry.lastIndexOf('\\'));
    return cut < 0 ? QString() : entry.left(cut + 1);
}

}  // namespace app
