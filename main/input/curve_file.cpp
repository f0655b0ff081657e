#include "main/input/curve_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/listline.h"

namespace input {

bool writeCurveFile(const std::filesystem::path& path, const project::MaterialCurveRecord& curve) {
    std::vector<std::string> lines;
    lines.push_back(common::ListWriter().text(curve.name).str());
    lines.push_back(common::ListWriter().integer(curve.pointCount).str());
    const int count = std::clamp<int>(curve.pointCount, 0, project::kCurvePoints);
    for (int p = 0; p < count; ++p) {
        const auto i = static_cast<size_t>(p);
        lines.push_back(common::ListWriter()
                            .real(curve.strain[i])
                            .real(curve.gRatio[i])
                            .real(curve.damping[i])
                            .str());
    }
    return common::writeCp932Lines(path, lines);
}

std::optional<project::MaterialCurveRecord> readCurveFile(const std::filesystem::path& path) {
    const auto bytes = common::readFileBytes(path);
    if (!bytes) return std::nullopt;
    common::ListReader reader(common::cp932ToUtf8(*bytes));
    project::MaterialCurveRecord curve;
    const auto name = reader.item();
    if (!name) return std::nullopt;
    curve.name = *name;
    const auto count = reader.integer();
    if (!count || *count < 0 || *count > project::kCurvePoints) return std::nullopt;
    curve.pointCount = static_cast<std::int16_t>(*count);
    for (long long p = 0; p < *count; ++p) {
        const auto strain = reader.real();
        const auto gRatio = reader.real();
        const auto damping = reader.real();
        if (!strain || !gRatio || !damping) return std::nullopt;
        const auto i = static_cast<size_t>(p);
        curve.strain[i] = *strain;
        curve.gRatio[i] = *gRatio;
        curve.damping[i] = *damping;
    }
    return curve;
}

}  // namespace input
