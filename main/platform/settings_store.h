#pragma once
// Per-user settings: named sections of key/value texts, as the program kept them under the
// application name "Pelvar_xxx" (sections "Settings" and "Recent Files").
#include <QString>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QSettings;

namespace platform {

inline constexpr const char* kSettingsApplication = "Pelvar_xxx";

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or `defaultValue` when the key is missing.
    virtual QString get(const QString& section, const QString& key,
                        const QString& defaultValue = {}) const = 0;
    virtual void save(const QString& section, const QString& key, const QString& value) = 0;
    // Every key of a section with its value; empty when the section does not exist.
    virtual std::vector<std::pair<QString, QString>> getSection(const QString& section) const = 0;
    // Writes pending changes to their storage (a no-op where there is nothing to flush).
    virtual void sync() {}
    // A file of that name in the folder of the stored settings, for what the program keeps per
    // user outside them; empty where the settings are kept in memory only.
    virtual std::filesystem::path besideSettings(const std::string& name) const {
        (void)name;
        return {};
    }
};

// QSettings in INI form. The default constructor uses the user's own file
// (~/.config/Sorvenda/Pelvar_xxx.ini on Linux); the other takes an explicit file (tests).
class IniSettingsStore : public SettingsStore {
public:
    IniSettingsStore();
    explicit IniSettingsStore(const QString& iniPath);
    ~IniSettingsStore() override;

    QString get(const QString& section, const QString& key,
                const QString& defaultValue = {}) const override;
    void save(const QString& section, const QString& key, const QString& value) override;
    std::vector<std::pair<QString, QString>> getSection(const QString& section) const override;
    void sync() override;
    std::filesystem::path besideSettings(const std::string& name) const override;
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

// In-memory store for tests.
class MemorySettingsStore : public SettingsStore {
public:
    QString get(const QString& section, const QString& key,
                const QString& defaultValue = {}) const override;
    void save(const QString& section, const QString& key, const QString& value) override;
    std::vector<std::pair<QString, QString>> getSection(const QString& section) const override;

private:
    std::map<QString, std::map<QString, QString>> m_sections;
};

}  // namespace platform
