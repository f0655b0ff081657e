#pragma once
// The judgement chart: equivalent acceleration (gal, 0..600) across, equivalent N (0..30) up,
// cut into regions I to IV by fixed polygons; the FL of a point against the II/III boundary.
#include <span>
#include <utility>

#include "main/project/model.h"

namespace liquefaction {

// A vertex: (equivalent acceleration in gal, equivalent N), exact in single precision. A
// polygon closes back to its first vertex (0, 0).
using ChartVertex = std::pair<float, float>;
using ChartPolygon = std::span<const ChartVertex>;

// Regions I..IV (index 0..3) and the outline of regions I to III together.
ChartPolygon regionPolygon(int region);
ChartPolygon regionIToIIIOutline();

// 1 inside, -1 outside, -2 undecided (angle summation).
int pointInPolygon(double acc, double n, ChartPolygon polygon);
// Region 1..4, or 0 when the point lies in none.
int liquefactionRegion(double acc, double n);

// The II/III boundary line: its acceleration at an equivalent N, its N at an acceleration.
double boundaryAcc(double n);
double boundaryN(double acc);

// First index of a record's ChartBounds pair: before or after the wave-form correction.
inline constexpr int kBoundsBeforeCorrection = project::kBoundaryNAtAcc;
inline constexpr int kBoundsAfterCorrection = project::kCorrectedBoundaryNAtAcc;

// Relative height of n between the crossings of the vertical through acc with the outline of
// regions I to III; sets the record's pair to -1.0. Crossings that coincide (the vertical
// through a vertex of the outline) count once. Returns -1 when fewer than two crossings exist.
double positionBetweenBoundaries(project::SptRecord& record, int pair, double acc, double n);

// FL of a point with acc > 0; writes the record's boundary pair and reads its ChartFlag.
double liquefactionRatio(project::SptRecord& record, int pair, double acc, double n);

// For a point that gets no FL: both values of the pair -1.0, so no earlier run's boundary is
// printed beside it.
void clearBounds(project::SptRecord& record, int pair);

}  // namespace liquefaction
