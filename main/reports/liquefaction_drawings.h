#pragma once
// The liquefaction chapter's three drawings: the judgement chart ("EKIJYO20.PZK"), the FL depth
// chart ("EKIJYO40.PZK") and the soil column ("EKIJYO30.PZK"), and the rows they and the
// chapter share.
#include <string>
#include <vector>

#include "main/project/model.h"

namespace reports {

// The judged points (`JudgedSptCount`); throws std::out_of_range beyond the table.
int judgedPointCount(const project::ProjectData& data);
// The judged points before the first one that does not lie at least 0.0001 m above the top of
// the base: the rows of the chapter's tables and the chart markers.
int listedPointCount(const project::ProjectData& data);

// The corrected sections, drawings and chart points belong to the current mode's switch.
bool waveformEffect(const project::ProjectData& data);

// The drawings' lines. Each throws std::domain_error or std::out_of_range for data that
// cannot be drawn; `lines` keeps what was drawn until then.
void judgementChartLines(const project::ProjectData& data, std::vector<std::string>& lines);
void flChartLines(const project::ProjectData& data, std::vector<std::string>& lines);
void soilColumnLines(const project::ProjectData& data, std::vector<std::string>& lines);

// A point of the judgement chart: its number and what its judgement found.
struct ChartMark {
    int number = 0;
    double equivN = 0, equivAcc = 0, correctedEquivAcc = 0;
    int resultClass = 0, correctedClass = 0;  // below 0: not drawn
    bool chartFlag = false;
};
// The judgement chart of these points, in their order: with the wave-form correction
// (`waveform`) its circles are the corrected points, and with `overlay` the points before the
// correction are drawn first as triangles, with the legend of the two.
void judgementChartLines(const std::vector<ChartMark>& marks, bool waveform, bool overlay,
                         std::vector<std::string>& lines);

}  // namespace reports
