/*
 * Keeps settings as texts under a section and a key, either in an INI file through QSettings or in
 * nested maps. The INI store joins both names with a slash, which QSettings reads as group and
 * key, so a save is found again by get and getSection.
 */
#include "main/platform/settings_store.h"

#include <QFileInfo>
#include <QSettings>

namespace platform {

IniSettingsStore::IniSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Sorvenda"),
                                             QString::fromLatin1(kSettingsApplication))) {}

IniSettingsStore::IniSettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::get(const QString& section, const QString& key,
                              const QString& defaultValue) const {
    const QVariant value = m_settings->value(section + QLatin1Char('/') + key);
    // Tests for presence, not content: a stored empty text comes back empty instead of as the
    // default.
    return value.isValid() ? value.toString() : defaultValue;
}

void IniSettingsStore::save(const QString& section, const QString& key, const QString& value) {
    m_settings->setValue(section + QLatin1Char('/') + key, value);
}

std::vector<std::pair<QString, QString>> IniSettingsStore::getSection(
    const QString& section) const {
    std::vector<std::pair<QString, QString>> result;
    // Until endGroup, key names are relative to the section; without that call, later lookups
    // would land inside it. childKeys leaves out keys that contain a further slash.
    m_settings->beginGroup(section);
    const QStringList keys = m_settings->childKeys();
    for (const QString& key : keys) result.emplace_back(key, m_settings->value(key).toString());
    m_settings->endGroup();
    return result;
}

void IniSettingsStore::sync() { m_settings->sync(); }

QString IniSettingsStore::fileName() const { return m_settings->fileName(); }

std::filesystem::path IniSettingsStore::besideSettings(const std::string& name) const {
    // An absolute name would replace the folder, as path's operator/ does.
    return std::filesystem::path(QFileInfo(fileName()).absolutePath().toStdU16String()) / name;
}

QString MemorySettingsStore::get(const QString& section, const QString& key,
                                 const QString& defaultValue) const {
    // find rather than [], so that asking for a missing section does not create it.
    const auto s = m_sections.find(section);
    if (s == m_sections.end()) return defaultValue;
    const auto k = s->second.find(key);
    return k == s->second.end() ? defaultValue : k->second;
}

void MemorySettingsStore::save(const QString& section, const QString& key, const QString& value) {
    m_sections[section][key] = value;
}

std::vector<std::pair<QString, QString>> MemorySettingsStore::getSection(
    const QString& section) const {
    std::vector<std::pair<QString, QString>> result;
    const auto s = m_sections.find(section);
    if (s != m_sections.end())
        for (const auto& [key, value] : s->second) result.emplace_back(key, value);
    return result;
}

}  // namespace platform
