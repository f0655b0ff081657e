#pragma once
// The typed values a run hands to a worker, checked before anything of the last results goes:
// a value no real project has (a groundwater level of 1E+29 m, a target maximum of 0 that
// would leave the wave's samples in gal to be read as m/s²) is named with the box or the
// ground-table row it was typed in and the range that is taken, instead of reaching a worker
// that refuses it in its own words, prints it as asterisks or computes with it.
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/analysis/engine_input.h"
#include "main/project/model.h"

namespace analysis {

// The values with a range. The ranges are wide: no real project leaves them.
enum class RunValue {
    TargetMax,
    GroundWater,
    Surcharge,
    BaseDamping,
    ElasticLimitFrequency,
    LinearDamping,
    TopElevation,
    UnitWeight,
    SubmergedUnitWeight,
    Vs,
    DampingNo,
    RayleighAlpha,
    RayleighBeta,
    K0,
    SublayerThickness,
    SptDepth,
    WallHeight,
    PeriodTb,
    PeriodTu,
    PeriodTuCaisson,
    AllowableDeformation,
    ReductionFactor,
    LateralK25,
    LateralK35,
    TargetResidual,
};

struct ValueRange {
    RunValue value;
    const char* name;  // as the box or the column is captioned
    double low;
    double high;
    bool lowIncluded;  // false: the value must lie above `low`
    bool zeroAllowed;  // 0 stands for a standard value (outside the range otherwise)
};

// The range of a value, from the one table of them.
const ValueRange& rangeOf(RunValue value);

// The range in words, e.g. "0 より大きく 10000 以下".
std::string rangeText(const ValueRange& range);

// Whether a value lies in its range (NaN and infinities never do).
bool inRange(const ValueRange& range, double value);

// One line per value out of its range among those the batch calculation (`batch`) or the
// filter processing hands to its workers; empty when all are in range.
std::vector<std::string> runValueFaults(const project::ProjectData& data,
                                        const EngineInputControls& controls, bool batch);

// The message that refuses a run for those lines (at most a screenful of them).
common::Status checkRunValues(const project::ProjectData& data, const EngineInputControls& controls,
                              bool batch);

// The response engine's last console line as the user reads it: a refusal of its input (an
// English line naming the engine's own sublayers) becomes a Japanese sentence on the ground
// model; any other line is kept.
std::string engineWordsForUser(const std::string& words);

}  // namespace analysis
