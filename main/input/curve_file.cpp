/*
 * Converts one material curve between its record and a list file, in both directions. Writing
 * collects all lines in memory and hands them over in a single call. Reading takes the whole file,
 * decodes it and then pulls items in the order they were written: name, count, and three numbers a
 * point. Failures come back as error values carrying the path, and content errors found while
 * parsing also carry a line number.
 */
#include "main/input/curve_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/listline.h"
#include "common/user_file.h"

namespace input {

common::Status writeCurveFile(const std::filesystem::path& path,
                              const project::MaterialCurveRecord& curve) {
    std::vector<std::string> lines;
    lines.push_back(common::ListWriter().text(curve.name).str());
    lines.push_back(common::ListWriter().integer(curve.pointCount).str());
    // Keeps the loop inside the record's fixed arrays; a negative count writes no point lines.
    const int count = std::clamp<int>(curve.pointCount, 0, project::kCurvePoints);
    for (int p = 0; p < count; ++p) {
        const auto i = static_cast<size_t>(p);
        lines.push_back(common::ListWriter()
                            .real(curve.strain[i])
                            .real(curve.gRatio[i])
                            .real(curve.damping[i])
                            .str());
    }
    if (!common::writeCp932Lines(path, lines))
        return common::fail("the curve file cannot be written", path.string());
    return {};
}

common::Result<project::MaterialCurveRecord> readCurveFile(const std::filesystem::path& path) {
    const auto file = common::readUserFile(path);
    if (!file) return file.error();
    const std::string_view bytes = common::withoutUtf8Mark(*file);
    // UTF-16 must be refused before the decoding below, which takes the bytes as CP932.
    if (auto utf16 = common::utf16Reason(bytes, path.filename().string()); !utf16.empty())
        return common::fail(utf16, path.string());
    common::ListReader reader(common::cp932ToUtf8(bytes));
    auto bad = [&](const char* why) {
        return common::fail(why, path.string(), reader.lineNumber());
    };
    project::MaterialCurveRecord curve;
    const auto name = reader.item();
    if (!name) return bad("no curve name");
    curve.name = *name;
    // Taken before the read, so that the error names the line where reading of the count began,
    // not where the reader stopped.
    const int countLine = reader.lineNumber();
    const auto count = reader.integer();
    // Checked before the cast and before any array is indexed. A count of 0 is valid and gives a
    // curve without points.
    if (!count || *count < 0 || *count > project::kCurvePoints)
        return common::fail("the point count is not a number from 0 to 101", path.string(),
                            countLine);
    curve.pointCount = static_cast<std::int16_t>(*count);
    for (long long p = 0; p < *count; ++p) {
        const int line = reader.lineNumber();
        const auto strain = reader.real();
        const auto gRatio = reader.real();
        const auto damping = reader.real();
        // All three values are tested before any is stored. Items after the last counted point are
        // not looked at.
        if (!strain || !gRatio || !damping)
            return common::fail("a point is missing or not a number", path.string(), line);
        const auto i = static_cast<size_t>(p);
        curve.strain[i] = *strain;
        curve.gRatio[i] = *gRatio;
        curve.damping[i] = *damping;
    }
    return curve;
}

}  // namespace input
