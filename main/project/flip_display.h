#pragma once
// What the FLIP navigator page shows of a loaded FLIP data set: the structure caption and the
// seismic-coefficient boxes, the input-peak box and the layer grid. Plain data for the page.
#include <array>
#include <string>

#include "main/project/model.h"

namespace project {

struct FlipStructureDisplay {
    std::string caption;  // empty: the caption stays as it is
    // Deep mixing shows three coefficient boxes ("土圧算定用震度", "本体工作用震度",
    // "改良体作用震度"); every other type one ("照査用設計震度").
    bool threeCoefficients = false;
    std::array<std::string, 3> coefficientLabels;
    bool filteredWaveButtonEnabled = true;  // "処理波形表示"
    bool filteredPeakVisible = true;        // the filtered-peak box and the button
};

FlipStructureDisplay flipStructureDisplay(const ConditionsRecord& flipConditions);

// The input-peak box: the target when the wave is scaled to it, else the peak.
std::string flipInputPeakText(const WaveRecord& flipInputWave);

// The FLIP layer grid: column headers (column 0 is the layer number) and the display patterns
// of columns 1 to 7.
extern const std::array<const char*, 8> kFlipLayerGridHeaders;
extern const std::array<const char*, 7> kFlipLayerGridPatterns;

}  // namespace project
