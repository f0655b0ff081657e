#pragma once
// Natural period of the ground, Tg = 4 x sum(H / Vs), from a {thickness, Vs} table: the
// backfill table gives Tb, the table below the sea bed or the caisson gives Tu.
#include <span>

#include "main/project/model.h"

namespace analysis {

// The sum over rows 0..count-1 of 4H/Vs, each term rounded to 0.001 before it is added (half
// up, halves reached 0.001 early). Any fault (a Vs of 0, a count beyond the table, an
// overflow) makes the whole result 0; so does a count of 0 or less.
double groundPeriod(std::span<const project::PeriodLayerRecord> rows, int count);

// The period of one table of the data: selector 0 the backfill table (Tb), any other value
// the table below the sea bed or the caisson (Tu); the FLIP set's tables while flipSw is set.
double groundPeriod(const project::ProjectData& data, int selector);

}  // namespace analysis
