#include "main/project/snapshot.h"

#include "common/cp932.h"
#include "common/filecase.h"
#include "main/project/project_file.h"

namespace project {

std::int16_t conditionFilesDiffer(const std::string& a, const std::string& b,
                                  const std::filesystem::path& programDir) {
    auto first = common::readFileBytes(snapshotPath(programDir, a));
    auto second = common::readFileBytes(snapshotPath(programDir, b));
    // A snapshot that cannot be read proves nothing about the data: ask rather than lose it.
    if (!first || !second) return -1;
    const auto linesA = common::splitLines(*first);
    if (linesA.empty()) return 0;
    return linesA == common::splitLines(*second) ? 0 : -1;
}

bool snapshotExists(const std::filesystem::path& programDir, const std::string& ext) {
    return common::existsNoCase(programDir, "ZQT_JKN." + ext);
}

}  // namespace project
