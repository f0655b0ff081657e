#pragma once
// Small conversions the action files share (internal to the navigator library).
#include <QString>
#include <filesystem>
#include <string>

#include "common/numfmt.h"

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

// The FLIP chapters a new wave or run makes stale.
inline constexpr const char* kFlipChapters[] = {"KTW00F10.PDT", "KTW00F20.PDT", "KTW00F30.PDT",
                                                "KTW00F40.PDT"};

}  // namespace flip::detail
