#pragma once
// The user strain-dependence curve file ("材料特性ﾃﾞｰﾀ (*.csv)"): one curve as list lines in
// CP932 with CR LF: the quoted name, the point count, then one line "strain,G/G0,h" a point.
#include <filesystem>

#include "common/result.h"
#include "main/project/model.h"

namespace input {

// Writes the curve (atomically: a failed write leaves an existing file as it was).
common::Status writeCurveFile(const std::filesystem::path& path,
                              const project::MaterialCurveRecord& curve);

// Reads a curve. Items may be split by commas, blanks or line ends. Fails when the file cannot
// be read, an item is missing or not a number, or the count lies outside 0 to 101.
common::Result<project::MaterialCurveRecord> readCurveFile(const std::filesystem::path& path);

}  // namespace input
