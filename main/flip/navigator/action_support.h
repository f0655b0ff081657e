#pragma once
// Small conversions the action files share (internal to the navigator library).
#include <QString>
#include <filesystem>
#include <string>

#include "common/numfmt.h"
#include "main/reports/exchange/report_names.h"

namespace flip::detail {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string utf8(const QString& s) { return s.toStdString(); }
inline std::filesystem::path pathOf(const QString& s) {
    return std::filesystem::path(s.toStdU16String());
}
inline QString qpath(const std::filesystem::path& p) {
    return QString::fromStdU16String(p.u16string());
}
inline std::string fileTitle(const std::filesystem::path& p) {
    return utf8(QString::fromStdU16String(p.filename().u16string()));
}
inline std::string fixed3(double value) { return common::formatPattern(value, "0.000"); }

// A print setting of the settings store as its number (0 when absent, none when not a number).
template <class Settings>
std::optional<double> printSetting(Settings& settings, const char* key) {
    return reports::printSettingNumber(
        utf8(settings.get(QString::fromUtf8(reports::kPrintSettingsSection), QString::fromUtf8(key),
                          QStringLiteral("0"))));
}

}  // namespace flip::detail
