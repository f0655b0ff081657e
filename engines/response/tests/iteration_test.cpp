#include "engines/response/iteration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "engines/response/results.h"

namespace dravolt {
namespace {

// A two-layer column: a soft hyperbolic soil over a linear base.
EngineInput column(int ns) {
    EngineInput in;
    in.methodWord = "SHAK";
    in.ns = ns;
    in.nmat = 2;
    in.waveKind = 2;
    in.iterationLimit = 100;
    in.tolerance = 0.01f;
    in.inputLayer = ns;
    Material soil;
    soil.type = 1;
    soil.p = {0.0005f, 0.25f, 0.01f, 0.0f};
    Material base;
    base.type = -1;
    base.p[0] = 0.02f;
    in.materials = {soil, base};
    for (int i = 0; i < ns; ++i) {
        Layer l;
        l.rho = 1.8f;
        l.vs = i + 1 == ns ? 500.0f : 150.0f;
        l.thickness = i + 1 == ns ? 0.0f : 8.0f;
        l.material = i + 1 == ns ? 2 : 1;
        l.g0 = l.rho * l.vs * l.vs;
        in.layers.push_back(l);
    }
    in.ndata = 400;
    in.dt = 0.01f;
    for (int j = 0; j < in.ndata; ++j)
        in.samples.push_back(3.0f * std::sin(0.2f * j) * std::exp(-0.01f * j));
    return in;
}

TEST(Iteration, ConvergedRunEndsWithOneFinalPass) {
    EngineInput in = column(3);
    IterationResult r = runIteration(in, in.samples, FftPlan(512), 2);
    EXPECT_EQ(r.limitFlag, 0);
    EXPECT_GT(r.passes, 2);
    EXPECT_LT(r.ratio[0], 1.0f);  // strain softened the soil
    EXPECT_EQ(r.ratio[2], 1.0f);  // the base keeps its small-strain properties
    EXPECT_EQ(r.maxStrain[2], 0.0f);
    EXPECT_LE(r.largestChange, in.tolerance);
    EXPECT_EQ(r.n, 512);
    const FinalState s = r.finalStates->fill(0, 3);
    EXPECT_GE(s.stride, r.nf);
    EXPECT_EQ(s.layers, 3);
    // Every layer fixed: the block holds their e and f alone.
    EXPECT_TRUE(s.compact());
    EXPECT_GE(s.block.size(), size_t(4 * 3) * s.stride);
}

TEST(Iteration, ShakeCompatibleMethodUsesTwoThirdsOfThePeakStrain) {
    EngineInput in = column(3);
    in.tolerance = 1e-5f;
    IterationResult r = runIteration(in, in.samples, FftPlan(512), 2);
    ASSERT_EQ(r.limitFlag, 0);
    const MaterialParams& p = in.materials[0].p;
    const FinalState s = r.finalStates->fill(0, 3);
    for (int i = 0; i < 2; ++i) {
        const float expected = 1.0f / (1.0f + 0.65f * r.maxStrain[i] / p[0]);
        EXPECT_NEAR(r.ratio[i], expected, 1e-4f) << i;
        EXPECT_NEAR(r.damping[i], std::max(p[1] * (1.0f - expected), p[2]), 1e-4f) << i;
        // The final pass's modulus at every line is the complex modulus of that ratio.
        const float g = r.ratio[i] * in.layers[i].g0, h = r.damping[i];
        const Complex gstar = s.at(i, 17).gstar;
        EXPECT_NEAR(gstar.real(), g * (1 - 2 * h * h), 1e-5f * g);
        EXPECT_NEAR(gstar.imag(), 2 * h * g * std::sqrt(1 - h * h), 1e-5f * g);
    }
}

void checkModelDamping(float alpha, float beta, int n) {
    SCOPED_TRACE(testing::Message() << "alpha " << alpha << ", beta " << beta << ", n " << n);
    EngineInput in = column(2);
    in.noStrainDependence = 1;
    in.materials[0].alpha = alpha;
    in.materials[0].beta = beta;
    in.nx = 1;
    DampingModel model;
    model.type = 1;  // min(max(P1 f^P2, P1 P5^P2), P1 P4^P2)
    model.p = {0.07f, -0.5f, 0.0f, 0.5f, 5.0f, 0.0f, 0.0f};
    in.dampingModels = {model};
    in.layers[0].dampingModel = 1;
    IterationResult r = runIteration(in, in.samples, FftPlan(n), 1);
    const FinalState s = r.finalStates->fill(0, 2);
    const float hCurve = in.materials[0].p[2];  // hyperbolic at zero strain: hmin
    for (int k : {3, 100, 256, 257, 300, 700, 1024}) {
        if (k >= r.nf) continue;
        const float omega = r.omega[k], f = omega / kTwoPi;
        const float hModel =
            std::min(std::max(0.07f * std::pow(f, -0.5f), 0.07f * std::pow(5.0f, -0.5f)),
                     0.07f * std::pow(0.5f, -0.5f));
        const float h = (alpha / omega + beta * omega) * 0.5f + hModel + hCurve;
        const float g = in.layers[0].g0;
        const Complex gstar = s.at(0, k).gstar;
        EXPECT_NEAR(gstar.real(), g * (1 - 2 * h * h), 1e-5f * g) << k;
        EXPECT_NEAR(gstar.imag(), 2 * h * g * std::sqrt(1 - h * h), 1e-5f * g) << k;
    }
}

// With and without Rayleigh terms; the longer transform has blocks of lines over which the
// model's damping changes and blocks over which it holds.
TEST(Iteration, RayleighAndModelDampingAddToTheLayerDamping) {
    struct Case {
        float alpha, beta;
        int n;
    };
    for (const Case c : {Case{0.3f, 0.002f, 512}, Case{0.0f, 0.0f, 512}, Case{0.0f, 0.0f, 2048},
                         Case{0.3f, 0.002f, 2048}})
        checkModelDamping(c.alpha, c.beta, c.n);
}

TEST(Iteration, StrainInterpolatingMethodSoftensOnlyBelowTheCornerFrequency) {
    EngineInput in = column(2);
    in.methodWord = "RAVE";
    in.cornerFrequency = 6.0f;
    in.tolerance = 1e-4f;
    IterationResult r = runIteration(in, in.samples, FftPlan(512), 1);
    const float fc = r.dominantFrequency[0];
    ASSERT_GT(fc, 0.5f);
    ASSERT_LT(fc, 6.0f);
    const MaterialParams& p = in.materials[0].p;
    const float g0 = in.layers[0].g0;
    const FinalState s = r.finalStates->fill(0, 2);
    for (int k = 1; k < r.nf; ++k) {
        const float f = r.omega[k] / kTwoPi;
        const Complex gstar = s.at(0, k).gstar;
        if (f >= 6.0f) {
            // No effective strain: the small-strain modulus with the least damping.
            const Complex expected = Complex(g0, 0.0f) / Complex(1.0f, -2.0f * p[2]);
            EXPECT_NEAR(std::abs(gstar - expected), 0.0f, 1e-5f * g0) << f;
        } else if (f < 0.99f * fc) {
            // Below the dominant frequency the whole peak strain softens the layer (the peak
            // of the final pass differs from the one it started from by less than 1e-4).
            const float ratio = 1.0f / (1.0f + r.maxStrain[0] / p[0]);
            const float h = std::max(p[1] * (1.0f - ratio), p[2]);
            const Complex expected = Complex(ratio * g0, 0.0f) / Complex(1.0f, -2.0f * h);
            EXPECT_NEAR(std::abs(gstar - expected), 0.0f, 2e-3f * g0) << f;
        }
    }
}

TEST(Iteration, ACornerFrequencyFarAboveTheNyquistFrequencyKeepsEveryLine) {
    // Without strain dependence the corner frequency only chooses the lines of the filtered
    // strain whose crossings give the dominant frequency: any corner above the Nyquist
    // frequency (50 Hz here) keeps them all, also one whose line count overflows an int.
    auto dominant = [](float corner) {
        EngineInput in = column(2);
        in.methodWord = "RAVE";
        in.noStrainDependence = 1;
        in.cornerFrequency = corner;
        return runIteration(in, in.samples, FftPlan(512), 1).dominantFrequency[0];
    };
    const float kept = dominant(1.0e4f);
    ASSERT_GT(kept, 0.0f);
    EXPECT_EQ(dominant(9.0e36f), kept);
    EXPECT_EQ(dominant(std::numeric_limits<float>::max()), kept);
}

TEST(Iteration, WithoutStrainDependenceTheThirdPassIsFinal) {
    EngineInput in = column(3);
    in.noStrainDependence = 1;
    IterationResult r = runIteration(in, in.samples, FftPlan(512), 2);
    EXPECT_EQ(r.passes, 3);
    EXPECT_EQ(r.largestChange, 0.0f);
    EXPECT_EQ(r.ratio[0], 1.0f);
}

TEST(Iteration, LimitStopsTheOrdinaryPasses) {
    EngineInput in = column(3);
    in.iterationLimit = 2;
    in.tolerance = 1e-12f;
    IterationResult r = runIteration(in, in.samples, FftPlan(512), 2);
    EXPECT_EQ(r.passes, 4);  // passes 1 to 3 ordinary, then the final pass
    EXPECT_EQ(r.limitFlag, 1);
}

TEST(Iteration, SingleLayerHasNothingToIterate) {
    EngineInput in = column(1);
    IterationResult r = runIteration(in, in.samples, FftPlan(512), 1);
    EXPECT_EQ(r.passes, 2);
    // The input (E+F) is given at the top of the only layer: it is the surface motion.
    for (int k = 1; k < r.nf; ++k) EXPECT_EQ(r.trans[k], 1.0f);
}

TEST(Iteration, ResultsDoNotDependOnTheThreadCount) {
    EngineInput in = column(4);
    in.methodWord = "RAVE";
    IterationResult one = runIteration(in, in.samples, FftPlan(512), 1);
    IterationResult many = runIteration(in, in.samples, FftPlan(512), 5);
    EXPECT_EQ(one.passes, many.passes);
    EXPECT_EQ(one.maxStrain, many.maxStrain);
    EXPECT_EQ(one.dominantFrequency, many.dominantFrequency);
    EXPECT_GT(one.dominantFrequency[0], 0.0f);
}

// The final pass's state made a group of layers at a time is the state of the whole column made
// at once, to the bit, and both end at the base amplitudes the final pass itself reached: with
// the SHAKE-compatible method (layers fixed, and Rayleigh damping that is not) and with the
// strain-interpolating one; and at a time step of a millisecond, where the amplitudes of the
// high lines grow past the single-precision range and those lines are taken the careful way.
TEST(Iteration, FinalStateInGroupsIsTheWholeColumnsState) {
    for (const float dt : {0.01f, 0.001f})
        for (const char* method : {"SHAK", "RAVE"}) {
            SCOPED_TRACE(testing::Message() << method << " dt " << dt);
            EngineInput in = column(7);
            in.methodWord = method;
            in.dt = dt;
            in.cornerFrequency = 6.0f;
            in.materials[0].alpha = std::string(method) == "SHAK" ? 0.3f : 0.0f;
            in.layers[3].vs = 240.0f;
            in.layers[3].g0 = in.layers[3].rho * 240.0f * 240.0f;
            if (dt < 0.01f) {
                // A linear soil damped by 0.15, its layers fixed with either method.
                in.materials[0].type = -1;
                in.materials[0].p = {0.15f, 0.0f, 0.0f, 0.0f};
                in.materials[0].alpha = 0.0f;
            }
            const FftPlan plan(512);
            IterationResult whole = runIteration(in, in.samples, plan, 3, 7);
            IterationResult grouped = runIteration(in, in.samples, plan, 1, 2);
            ASSERT_EQ(whole.groupLayers, 7);
            ASSERT_EQ(grouped.groupLayers, 2);
            const FinalState all = whole.finalStates->fill(0, 7);
            for (int from = 0; from < 7; from += 2) {
                const int to = std::min(from + 2, 7);
                const FinalState part = grouped.finalStates->fill(from, to);
                for (int i = from; i < to; ++i)
                    for (int k = 1; k < whole.nf; ++k) {
                        const WaveState a = all.at(i, k), b = part.at(i, k);
                        ASSERT_EQ(a.kstar, b.kstar) << i << " " << k;
                        ASSERT_EQ(a.e, b.e) << i << " " << k;
                        ASSERT_EQ(a.f, b.f) << i << " " << k;
                        ASSERT_EQ(a.gstar, b.gstar) << i << " " << k;
                    }
            }
            for (int k = 1; k < whole.nf; ++k) {
                const WaveState base = all.at(6, k);
                ASSERT_EQ(whole.baseTop[k], base.e + base.f) << k;
                ASSERT_EQ(grouped.baseTop[k], whole.baseTop[k]) << k;
                ASSERT_EQ(grouped.den[k], whole.den[k]) << k;
                ASSERT_EQ(grouped.trans[k], whole.trans[k]) << k;
            }
            // The surface motion of the last line is smaller than the input by far more than the
            // sweep's own way takes amplitudes, and den still has parts of at most 4.
            if (dt < 0.01f) {
                EXPECT_LT(whole.trans[whole.nf - 1], 1e-30f);
                EXPECT_LE(std::abs(whole.den[whole.nf - 1]), 6.0f);
            }
            EXPECT_THROW(grouped.finalStates->fill(1, 3), std::invalid_argument);
        }
}

// The output points, made a group of layers at a time, give the same records, in the same
// order, and the same layer table whatever the groups and the thread count; and a record that
// is not finite stops the files at the same place (the stress file, whose points come after
// every acceleration point, then gets none).
TEST(Iteration, OutputPointsDoNotDependOnTheGroups) {
    EngineInput in = column(7);
    for (int i = 0; i < 7; ++i) {
        Layer& l = in.layers[i];
        l.top = 8.0f * static_cast<float>(i);
        l.accelPoints = {0.0f, 3.0f};
        l.accelRead = i % 3 == 0 ? 2 : i % 3 == 1 ? 1 : 0;
        l.stressPoints = i == 6 ? std::vector<float>{0.0f} : std::vector<float>{2.0f, 4.0f};
        l.stressRead = i == 6 ? 1 : i % 2 == 0 ? 2 : 0;
    }
    // Layer 0's first acceleration and stress points share their depth.
    in.layers[0].stressPoints = {0.0f, 5.0f, 4.0f};
    struct Output {
        std::string accel, acce2, stras;
        // What the record files were told to expect before the first record.
        size_t expectAccel = 0, expectAcce2 = 0, expectStras = 0;
        std::vector<LayerMaxima> layers;
        bool stopped = false;
    };
    auto points = [&](const EngineInput& model, int workers, int groupLayers) {
        const FftPlan plan(512);
        IterationResult it = runIteration(model, model.samples, plan, workers, groupLayers);
        ResponseResults res = computeSurface(model, model.samples, it, plan, workers);
        Output out;
        // As the engine's files do: a record holding a value that is not a number stops the run.
        auto sink = [](std::string& file) {
            return [&file](std::span<RecordWriter* const> records, bool finite) {
                bool scanned = true;
                for (RecordWriter* w : records) {
                    const std::string_view bytes = w->bytes();
                    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
                        float v;
                        std::memcpy(&v, bytes.data() + i, 4);
                        scanned = scanned && std::isfinite(v);
                    }
                }
                // The flag the records come with says what their values are; a refused record
                // comes alone.
                EXPECT_EQ(finite, scanned);
                if (!scanned) {
                    EXPECT_EQ(records.size(), 1u);
                    throw std::runtime_error("refused");
                }
                for (RecordWriter* w : records) {
                    file += w->bytes();
                    w->clear();
                }
            };
        };
        const RecordSinks sinks{sink(out.accel), sink(out.acce2), sink(out.stras),
                                [&out] { out.stras.clear(); },
                                [&out](size_t accel, size_t acce2, size_t stras) {
                                    EXPECT_TRUE(out.accel.empty() && out.stras.empty());
                                    out.expectAccel = accel;
                                    out.expectAcce2 = acce2;
                                    out.expectStras = stras;
                                }};
        try {
            computePoints(model, it, plan, workers, res, sinks);
        } catch (const std::runtime_error&) {
            out.stopped = true;
        }
        out.layers = res.layers;
        return out;
    };
    EngineInput deep = in;
    deep.layers[4].accelRead = 2;
    deep.layers[4].accelPoints = {0.0f, 1.0e5f};  // far below the layer: the waves overflow
    for (const EngineInput* model : {&in, &deep}) {
        const bool stops = model == &deep;
        SCOPED_TRACE(stops ? "a refused record" : "all records finite");
        const Output whole = points(*model, 1, 7);
        ASSERT_EQ(whole.stopped, stops);
        // Seven stress points (two in each of three layers, one in the base), each a peak and a
        // history for the strain and for the stress.
        ASSERT_EQ(whole.stras.size(),
                  stops ? 0 : size_t(7) * 2 * ((4 + 4 + 4) + (4 + 4 * 400 + 4)));
        ASSERT_GT(whole.accel.size(), 0u);
        // A finished run writes what the files were told to expect (they set aside the disk
        // blocks for it at once).
        if (!stops) {
            EXPECT_EQ(whole.expectAccel, whole.accel.size());
            EXPECT_EQ(whole.expectAcce2, whole.acce2.size());
            EXPECT_EQ(whole.expectStras, whole.stras.size());
        }
        for (auto [workers, layers] : {std::pair{1, 2}, {3, 3}, {3, 0}}) {
            const Output grouped = points(*model, workers, layers);
            EXPECT_EQ(grouped.stopped, stops);
            // (Compared whole, but not printed: the records run to kilobytes.)
            for (auto [got, want] : {std::pair{&grouped.accel, &whole.accel},
                                     {&grouped.acce2, &whole.acce2},
                                     {&grouped.stras, &whole.stras}}) {
                EXPECT_EQ(got->size(), want->size()) << workers << " " << layers;
                EXPECT_TRUE(*got == *want) << workers << " " << layers;
            }
            if (stops) continue;
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(grouped.layers[i].acceleration, whole.layers[i].acceleration) << i;
                EXPECT_EQ(grouped.layers[i].relativeDisplacement,
                          whole.layers[i].relativeDisplacement)
                    << i;
                EXPECT_EQ(grouped.layers[i].shearStress, whole.layers[i].shearStress) << i;
            }
        }
        if (!stops) {
            EXPECT_GT(whole.layers[6].shearStress, 0.0f);
        }
    }
    const Output finite = points(in, 1, 7);
    // Points that share a depth have the records they have apart.
    EngineInput accelOnly = in, stressOnly = in;
    accelOnly.layers[0].stressRead = 0;
    stressOnly.layers[0].accelRead = 0;
    EXPECT_TRUE(points(accelOnly, 1, 7).accel == finite.accel);
    EXPECT_TRUE(points(accelOnly, 1, 7).acce2 == finite.acce2);
    EXPECT_TRUE(points(stressOnly, 1, 7).stras == finite.stras);
    // A refused stress record comes after every acceleration point's records: those are all
    // written, and the stress file holds the points before it (two in layer 0, one in layer 2).
    EngineInput deepStress = in;
    deepStress.layers[2].stressPoints = {2.0f, 1.0e5f, 4.0f};
    const size_t strasBefore = size_t(3) * 2 * ((4 + 4 + 4) + (4 + 4 * 400 + 4));
    for (auto [workers, layers] : {std::pair{1, 7}, {1, 2}, {3, 3}, {3, 0}}) {
        SCOPED_TRACE(testing::Message() << "a refused stress record, " << workers << " workers, "
                                        << layers << " layers a group");
        const Output refused = points(deepStress, workers, layers);
        EXPECT_TRUE(refused.stopped);
        EXPECT_TRUE(refused.accel == finite.accel);
        EXPECT_TRUE(refused.acce2 == finite.acce2);
        ASSERT_EQ(refused.stras.size(), strasBefore);
        EXPECT_TRUE(refused.stras == finite.stras.substr(0, strasBefore));
    }
}

TEST(Iteration, InvalidWaveKindStopsUnlessBackAnalysis) {
    EngineInput in = column(2);
    in.waveKind = 0;
    EXPECT_THROW(runIteration(in, in.samples, FftPlan(512), 1), EngineStop);
    in.inputLayerFlag = 1;
    EXPECT_NO_THROW(runIteration(in, in.samples, FftPlan(512), 1));
}

}  // namespace
}  // namespace dravolt
