#pragma once
// The liquefaction judgement of the judged SPT points of one data set: overburden pressures,
// equivalent acceleration from the maximum shear stress, equivalent N with its fines or
// plasticity correction, region of the chart and FL.
#include <span>
#include <vector>

#include "common/result.h"
#include "main/liquefaction/overburden.h"
#include "main/project/model.h"

namespace liquefaction {

// Refuses an SPT table whose depth decreases from one row to the next (equal depths are
// fine), naming the first such row: the stresses are matched to points by their order.
common::Status checkDepthOrder(const project::DataSet& set);

// The FLIP result row a point takes its stress from: the first element whose lower elevation
// lies more than 0.0001 m below the point, else the last; -1 without output points.
int flipRowAt(const project::FlipData& flip, double elevation);
// TauMax of every judged row from FLIP's element maxima.
std::vector<double> flipTauMax(const project::DataSet& set, const project::FlipData& flip);

// The shear-stress history of every judged row of the FLIP set from FLIP's element histories,
// `steps` samples each (steps the import did not fill read as 0); empty histories without
// output points.
std::vector<std::vector<double>> flipHistories(const project::DataSet& flipSet,
                                               const project::FlipData& flip, int steps);

// Judges rows 0 .. JudgedSptCount - 1 with their maximum shear stresses. A point whose
// overburden for the acceleration is 0 or less, or whose equivalent acceleration is 0 or
// less, gets no region and no FL (class 0) and the run goes on.
void judgePoints(project::DataSet& set, std::span<const double> tauMax, bool rangeTest,
                 const MessageSink& show);

}  // namespace liquefaction
