/*
 * Judges whether an input wave can go to the solver and turns the layer columns into display text,
 * reading the project data without changing it.
 */
#include <algorithm>

#include "common/numfmt.h"
#include "main/flip/navigator/navigator.h"
#include "main/project/flip_display.h"

// The rules of the page that tests call without a click.
namespace flip {

std::string unusableWaveReason(const project::ProjectData& data, bool longForm) {
    const project::WaveRecord& wave = data.flip.inputWave;
    const int n = std::max<int>(0, data.flip.counts.inputWaveCount);
    if (longForm) return wave.peak == 0 ? kZeroPeak : std::string();
    if (wave.targetMax == 0) return kZeroSamples;
    // The scan stops at the shorter of the count and the stored samples: a count of 1000 over 10
    // samples reads 10. A count of zero or less reads none, so the wave is reported as zero
    // samples.
    for (int i = 0; i < n && i < static_cast<int>(wave.acc.size()); ++i)
        if (wave.acc[i] != 0) return {};
    return kZeroSamples;
}

int judgedPointCount(const project::DataSet& set) { return project::pointsAboveBase(set); }

std::vector<std::vector<std::string>> flipGridTexts(const project::ProjectData& data) {
    const auto& columns = data.flipData.flipLayerColumns;
    const int layers = std::clamp<int>(data.flip.counts.layerCount, 0, project::kTableRows);
    std::vector<std::vector<std::string>> grid;
    grid.emplace_back(project::kFlipLayerGridHeaders.begin(), project::kFlipLayerGridHeaders.end());
    for (int i = 0; i < layers; ++i) {
        std::vector<std::string> row{std::to_string(i + 1)};
        for (int c = 0; c < 7; ++c) {
            // A column shorter than the layer count gives 0.0 for its missing rows, so a row still
            // has its number and seven values.
            const double v = i < static_cast<int>(columns[c].size()) ? columns[c][i] : 0.0;
            row.push_back(common::formatPattern(v, project::kFlipLayerGridPatterns[c]));
        }
        grid.push_back(std::move(row));
    }
    return grid;
}

}  // namespace flip
