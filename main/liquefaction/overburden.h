#pragma once
// Effective overburden pressures of an SPT point and its equivalent N value (N)65, and the
// reset of the computed SPT values. All work on one data set (the working set, which is the
// FLIP set while the FLIP navigator has it loaded).
#include <functional>
#include <string>

#include "main/project/model.h"

namespace liquefaction {

// Shows one message (title, text) with an OK button and no icon; the run waits for it.
using MessageSink = std::function<void(const std::string& title, const std::string& text)>;

// Effective weight of the soil between the top of the model and elevation z (kN/m2): wet unit
// weight above the groundwater level, submerged below. Negative for z above the top.
double columnWeight(const project::DataSet& set, double z);

// Pressure for the equivalent acceleration: surcharge plus the column weight down to the point.
double effectiveOverburden(const project::DataSet& set, const project::SptRecord& point);
// Pressure for the equivalent N value: the extra overburden plus the column weight, measured
// from the ground surface at the time of the penetration test when the site names one.
double effectiveOverburdenForN(const project::DataSet& set, const project::SptRecord& point);

// Whether the validity range of the (N)65 formula is tested in this set.
bool rangeTestApplies(const project::AnalysisOptions& options, bool flipMode);

// Stores N65 of `row` from its OverburdenForN. With the range test on, a pressure outside
// 0..300 sets ResultClass -2 and an (N)65 outside 2..40 sets -3; the first failure of a run
// (messagePending still true) is shown through `show`, later ones only set the class.
void calcEquivalentN(project::DataSet& set, int row, bool rangeTest, bool& messagePending,
                     const MessageSink& show);

// Every computed value of all 101 rows back to its empty state; inputs, WaveShape, TauPeak
// and ChartBounds keep their values.
void clearLiquefactionResults(project::DataSet& set);

}  // namespace liquefaction
