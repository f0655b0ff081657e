/*
 * Builds a complete ProjectData by value, so each test gets its own copy to change. Records go
 * into fixed slots, and a separate count says how many are in use, so the two must be changed
 * together. The tests compare against these literals, among them the six layers, the nine curve
 * points and the name of curve 0, so a change here can break expectations elsewhere.
 */
#pragma once
// A realistic quay-wall model: five soil layers over the base, SPT points, a user curve and
// the natural-period tables, as an engineer would enter them.
#include "main/project/model.h"

namespace input::testing {

inline project::ProjectData sampleModel() {
    project::ProjectData d;
    d.options.jobName = "○○港岸壁（-12m）耐震性能照査";
    d.options.calculateKh = true;
    d.options.judgeLiquefaction = true;
    d.options.waveformCorrection = true;
    d.options.roundingDigits = 2;
    d.materialCurves = {};
    // Every curve gets its default name first; curve 0 is renamed further down.
    for (int k = 0; k < project::kUserCurves; ++k)
        d.materialCurves[k].name = project::defaultCurveName(k);

    auto& set = d.working;
    struct Row {
        double top, wet, sub, vs;
        int material, damping;
        double alpha, beta, k0, sublayer;
    };
    // Tops fall from row to row and Vs and the weights stay above 0, because the ground page warns
    // about rows that break this. A test that expects no message relies on it.
    const Row rows[] = {{3.0, 18.0, 10.0, 140, 0, 3, 0.0, 0.0, 0.5, 1.0},
                        {-2.0, 19.0, 9.0, 170, 3, 3, 0.0, 0.0, 0.5, 1.0},
                        {-9.5, 17.0, 7.0, 190, 2, 1, 0.0, 0.002, 0.6, 1.5},
                        {-18.0, 19.5, 9.7, 260, 1, 2, 0.0, 0.0, 0.5, 2.0},
                        {-26.0, 20.0, 10.2, 380, 0, 4, 0.0, 0.0, 0.0, 2.0},
                        {-32.0, 21.0, 11.0, 450, 0, 0, 0.0, 0.0, 0.0, 0.0}};
    int i = 0;
    for (const Row& r : rows) {
        auto& l = set.layers[i++];
        // Filled by position, so the order must match the layer record's fields. The casts are
        // needed because braces do not allow an int variable to narrow to 16 bits.
        l = {r.top,
             r.wet,
             r.sub,
             r.vs,
             static_cast<std::int16_t>(r.material),
             static_cast<std::int16_t>(r.damping),
             r.alpha,
             r.beta,
             r.k0,
             r.sublayer};
    }
    set.counts.layerCount = 6;
    set.site.groundWaterElevation = 1.0;
    set.site.surcharge = 10.0;
    set.site.baseDamping = 0.02;

    const double depths[] = {1.3, 3.3, 5.3, 7.3, 9.3, 11.3, 14.3, 17.3, 20.3, 23.3, 26.3};
    const double n[] = {6, 8, 5, 9, 12, 4, 3, 6, 15, 22, 34};
    for (int p = 0; p < 11; ++p) {
        set.sptRecords[p].depth = depths[p];
        set.sptRecords[p].n = n[p];
    }
    set.counts.sptCount = 11;

    auto& c = set.conditions;
    c.structureType = project::kGravityQuayWall;
    // The defaults replace the whole table, so they must come before the single values set below.
    c.structParams = project::defaultStructParams();
    c.structParams[project::kParamH][1] = 15.5;
    c.structParams[project::kParamTb][1] = 0.45;
    c.structParams[project::kParamTu][1] = 0.62;
    c.structParams[project::kParamDa][1] = 15.0;
    c.targetResidual = 30.0;
    c.periodFromGround = true;
    c.pierDamping = 0.2;
    c.lateralK25 = 1000.0;
    c.lateralK35 = 550.0;
    set.tuLayers[0] = {8.0, 190};
    set.tuLayers[1] = {8.0, 260};
    set.tuLayers[2] = {6.0, 380};
    set.counts.tuLayerCount = 3;
    // These repeat the top two soil layers as thickness and Vs: 3.0 - (-2.0) = 5.0 with 140, and
    // -2.0 - (-9.5) = 7.5 with 170.
    set.tbLayers[0] = {5.0, 140};
    set.tbLayers[1] = {7.5, 170};
    set.counts.tbLayerCount = 2;

    auto& curve = d.materialCurves[0];
    curve.name = "砂質土（豊浦砂）";
    // The three arrays are read by the same index, so each needs nine values, matching the loop
    // and pointCount. Strain rises from point to point while the ratio falls and the damping
    // grows.
    const double strain[] = {1e-6, 3e-6, 1e-5, 3e-5, 1e-4, 3e-4, 1e-3, 3e-3, 1e-2};
    const double g[] = {1.0, 0.99, 0.96, 0.9, 0.78, 0.58, 0.36, 0.18, 0.08};
    const double h[] = {0.01, 0.012, 0.02, 0.035, 0.06, 0.1, 0.15, 0.2, 0.23};
    for (int p = 0; p < 9; ++p) {
        curve.strain[p] = strain[p];
        curve.gRatio[p] = g[p];
        curve.damping[p] = h[p];
    }
    curve.pointCount = 9;
    return d;
}

}  // namespace input::testing
