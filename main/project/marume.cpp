/*
 * Reads and writes the two rounding defaults as lines of text in the program folder. Reader and
 * writer look the file up without regard to case and hold to the same ranges, so a pair that was
 * written is accepted when read back. readRoundingDefaults wraps readRoundingFile for callers that
 * need usable values and not the reason for a failure.
 */
#include "main/project/marume.h"

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"

namespace project {

common::Result<RoundingDefaults> readRoundingFile(const std::filesystem::path& programDir) {
    RoundingDefaults d;
    if (!common::existsNoCase(programDir, kRoundingFileName))
        return common::fail(std::string(kRoundingFileName) + " is missing", kRoundingFileName);
    auto bytes = common::readFileBytes(common::findNoCase(programDir, kRoundingFileName));
    if (!bytes)
        return common::fail(std::string(kRoundingFileName) + " cannot be opened",
                            kRoundingFileName);
    common::ListReader reader(*bytes);
    // The rule picks one of four options in the rounding dialog, so a value outside them must
    // never get through.
    if (auto rule = reader.integer(); rule && *rule >= 0 && *rule <= 3)
        d.rule = static_cast<std::int16_t>(*rule);
    if (auto digits = reader.integer(); digits && *digits >= 1 && *digits <= 3)
        d.digits = static_cast<std::int16_t>(*digits);
    return d;
}

RoundingDefaults readRoundingDefaults(const std::filesystem::path& programDir) {
    auto read = readRoundingFile(programDir);
    return read ? *read : RoundingDefaults{};
}

common::Status writeRoundingDefaults(const std::filesystem::path& programDir, int rule,
                                     int digits) {
    // Checked before the file is touched, so a refused pair leaves the old defaults in place.
    if (rule < 0 || rule > 3 || digits < 1 || digits > 3)
        return common::fail("rounding rule or decimals out of range", kRoundingFileName);
    std::string text = std::to_string(rule) + "\r\n" + std::to_string(digits) + "\r\n";
    if (!common::writeFileAtomic(common::findNoCase(programDir, kRoundingFileName), text))
        return common::fail(std::string(kRoundingFileName) + " cannot be written",
                            kRoundingFileName);
    return {};
}

}  // namespace project
