#pragma once
// Change tests by comparing condition snapshots written in the project-file layout.
#include <cstdint>
#include <filesystem>
#include <string>

namespace project {

// -1 when "ZQT_JKN." + a differs line by line from "ZQT_JKN." + b in programDir, 0 when they
// count as equal. An empty first snapshot equals anything; a missing or unreadable snapshot
// counts as different.
std::int16_t conditionFilesDiffer(const std::string& a, const std::string& b,
                                  const std::filesystem::path& programDir);

// Whether the snapshot "ZQT_JKN." + ext exists (a calculation was started since the last reset
// when ext is "CAL").
bool snapshotExists(const std::filesystem::path& programDir, const std::string& ext);

}  // namespace project
