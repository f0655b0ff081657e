#pragma once
// A FLIP set as the navigator leaves it after importing a quay-wall deck and running FLIP:
// eight layers from the backfill down to the base, FLIP's output points every metre with
// their maximum stresses and histories, and twelve SPT points judged from them. The
// one-dimensional working set holds a different, smaller model, so that a test sees which set
// a dialog touched.
#include <cmath>
#include <numbers>

#include "main/liquefaction/judgement.h"
#include "main/project/model.h"

namespace liquefaction::testing {

inline project::ProjectData flipSample(bool judge = true) {
    project::ProjectData d;
    d.options.flipWaveformCorrection = true;
    d.options.flipNRangeCheck = true;
    d.normalModelLoaded = true;

    // The working set: a two-layer column with three points.
    d.working.counts.layerCount = 2;
    d.working.layers[0] = {2.0, 18.0, 9.0, 150};
    d.working.layers[1] = {-20.0, 20.0, 10.0, 400};
    d.working.counts.sptCount = 3;
    for (int i = 0; i < 3; ++i) d.working.sptRecords[i].depth = 3.0 + 4 * i;
    d.working.outputWave.count = 10;
    d.working.outputWave.dt = 0.02;

    project::DataSet& f = d.flip;
    struct Layer {
        double top, wet, sub, vs, phi;
    };
    const Layer layers[] = {{3.0, 18.0, 10.0, 152.4, 35},   {1.0, 19.0, 9.5, 163.8, 36},
                            {-4.0, 19.5, 9.8, 184.2, 37},   {-10.0, 16.5, 6.7, 141.6, 0},
                            {-16.0, 19.0, 9.6, 221.3, 38},  {-22.0, 17.0, 7.2, 262.9, 0},
                            {-28.0, 20.0, 10.5, 351.0, 40}, {-34.0, 21.0, 11.0, 452.5, 40}};
    const int n = 8;
    f.counts.layerCount = n;
    for (auto& column : d.flipData.flipLayerColumns) column.assign(n + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const Layer& l = layers[i];
        f.layers[i] = {l.top, l.wet, l.sub, l.vs};
        const double rho = l.wet / 9.80665;
        auto& c = d.flipData.flipLayerColumns;
        c[0][i] = l.top;
        c[1][i] = 98.0;
        c[2][i] = std::round(rho * l.vs * l.vs);
        c[3][i] = std::round(rho * 100) / 100;
        c[4][i] = l.phi > 0 ? 0.0 : 30.0 + 2.0 * i;
        c[5][i] = l.phi;
        c[6][i] = l.vs;
    }
    f.site.groundWaterElevation = 1.0;
    f.site.sptOwnSurface = 1;
    f.site.sptGroundElevation = 1.0;
    f.site.extraOverburden = 5.0;

    const double depth[] = {2.3, 4.3, 6.3, 8.3, 10.3, 12.3, 14.3, 16.3, 18.3, 20.3, 22.3, 24.3};
    const double nValue[] = {6, 5, 8, 10, 7, 3, 4, 12, 15, 18, 22, 35};
    const double fc[] = {8, 12, 10, 6, 20, 80, 75, 15, 10, 12, 30, 8};
    const double ip[] = {0, 0, 0, 0, 12, 25, 28, 0, 0, 0, 15, 0};
    f.counts.sptCount = 12;
    for (int i = 0; i < 12; ++i) {
        auto& r = f.sptRecords[i];
        r.depth = depth[i], r.n = nValue[i], r.fc = fc[i], r.ip = ip[i];
        r.excluded = i == 5 || i == 6;  // the clay is not judged
    }

    // FLIP's output points every metre, 3 m down to -34 m; 2048 steps of 0.01 s.
    auto& r = d.flipData;
    r.flipPointCount = 38;
    for (int j = 0; j < r.flipPointCount; ++j) r.flipElevation[j] = 3.0 - j;
    const int steps = 2048;
    f.outputWave.count = steps;
    f.outputWave.dt = 0.01;
    r.flipStressHistory.assign(r.flipPointCount, std::vector<double>(steps, 0.0));
    for (int j = 0; j < r.flipPointCount - 1; ++j) {
        const double tauMax = 6.0 + 2.4 * j;
        double peak = 0;
        auto& h = r.flipStressHistory[j];
        for (int s = 0; s < steps; ++s) {
            const double t = s * 0.01;
            const double envelope = t / 3.0 * std::exp(1.0 - t / 3.0);
            const double phase = 2 * std::numbers::pi * (1.1 + 0.01 * j) * t;
            h[s] = envelope * (std::sin(phase) + 0.35 * std::sin(2.7 * phase + j));
            peak = std::max(peak, std::fabs(h[s]));
        }
        for (double& v : h) v *= tauMax / peak;
        r.flipMaxStress[j] = tauMax;
    }
    f.counts.judgedSptCount = 12;
    if (judge) judgePoints(f, flipTauMax(f, r), d.options.flipNRangeCheck, {});
    return d;
}

}  // namespace liquefaction::testing
