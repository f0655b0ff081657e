#pragma once
// The small column of the worker-input tests: three soil layers and the base, the water table
// splitting the first layer, the second divided with a remainder, material codes 0, 3 (a user
// curve of three points) and -2, SPT points on boundaries and below the base, an output
// elevation, and a wave of three samples.
#include "main/project/model.h"
#include "main/project/reset.h"

namespace analysis::testing {

inline project::ProjectData sampleColumn() {
    project::ProjectData data;
    project::resetConditionValues(data, {});
    auto& set = data.working;
    struct L {
        double top, uw, suw, vs;
        std::int16_t material, damping;
        double alpha, beta, k0, thickness;
    };
    const L layers[] = {{5.0, 18, 9, 150, 0, 3, 0, 0, 0.5, 0},
                        {1.0, 19, 10, 200, 3, 2, 0.1, 0.002, 0, 1.5},
                        {-3.0, 20, 10, 300, -2, 4, 0, 0, 0, 0},
                        {-8.0, 21, 11, 500, 3, 0, 0, 0, 0, 2.0}};
    for (size_t i = 0; i < 4; ++i) {
        auto& r = set.layers[i];
        const L& l = layers[i];
        r.topElevation = l.top;
        r.unitWeight = l.uw;
        r.submergedUnitWeight = l.suw;
        r.vs = l.vs;
        r.materialNo = l.material;
        r.dampingNo = l.damping;
        r.rayleighAlpha = l.alpha;
        r.rayleighBeta = l.beta;
        r.k0 = l.k0;
        r.sublayerThickness = l.thickness;
    }
    set.counts.layerCount = 4;
    set.site.groundWaterElevation = 3.0;
    set.site.surcharge = 10.0;
    set.site.baseDamping = 0.05;
    const double depths[] = {0.0, 2.0, 4.5, 13.0, 15.0};
    for (size_t i = 0; i < 5; ++i) set.sptRecords[i].depth = depths[i];
    set.counts.sptCount = 5;
    auto& curve = data.materialCurves[0];
    curve.pointCount = 3;
    curve.strain = {1e-6, 1e-4, 1e-2};
    curve.gRatio = {1.0, 0.8, 0.2};
    curve.damping = {0.01, 0.05, 0.2};
    set.inputWave.dt = 0.01;
    set.inputWave.acc = {1.5, -2.0, 0.25, 0.0};
    set.counts.inputWaveCount = 3;
    set.inputWave.waveType = project::kWaveEF;
    set.inputWave.scaleToMax = 1;
    set.inputWave.targetMax = -200;
    set.inputWave.peak = -2.0;
    data.options.judgeLiquefaction = 1;
    data.options.outputAtElevation = 1;
    data.options.outputElevation = 0.0;
    return data;
}

}  // namespace analysis::testing
