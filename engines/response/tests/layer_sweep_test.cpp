#include "engines/response/layer_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <complex>
#include <cstdint>
#include <vector>

namespace dravolt {
namespace {

using CD = std::complex<double>;

CD wide(Complex c) { return CD(c.real(), c.imag()); }

void expectClose(CD got, CD want, double relative, const char* what, int line, int layer) {
    EXPECT_LE(std::abs(got - want), relative * std::abs(want) + 1e-30)
        << what << " line " << line << " layer " << layer << ": " << got << " vs " << want;
}

// The eight arrays of a sweep's wave state (k, e, f and G*, real and imaginary parts).
SweepState stateIn(std::vector<std::vector<float>>& a, int stride) {
    return SweepState{stride,      a[0].data(), a[1].data(), a[2].data(), a[3].data(),
                      a[4].data(), a[5].data(), a[6].data(), a[7].data()};
}

// The strain rows of a column's layers above the base, real and imaginary parts.
struct StrainRows {
    StrainRows(int layers, int stride) : rows(2 * (layers - 1), std::vector<float>(stride)) {
        for (int i = 0; i + 1 < layers; ++i) {
            re.push_back(rows[2 * i].data());
            im.push_back(rows[2 * i + 1].data());
        }
    }
    std::vector<std::vector<float>> rows;
    std::vector<float*> re, im;
};

// A fixed layer, a thick one whose modulus depends on the line (Rayleigh damping) with phases
// well past where the vector sine and cosine hand over to the library, and the base. Each
// step of the sweep is checked in double precision from the values it started from. With a
// line step the fixed layer, or the same layer left to the sweep (steady over the block),
// carries its exponentials from line to line.
void checkEachLayerStep(double lineStep, bool fixedTop) {
    SCOPED_TRACE(testing::Message() << "line step " << lineStep << ", fixed top " << fixedTop);
    const int lines = 64, stride = lines + kSweepPadding;
    std::vector<float> omega(stride), vr(stride), vi(stride);
    for (int k = 0; k < stride; ++k) {
        omega[k] = 3.0f + 47.0f * static_cast<float>(std::min(k, lines - 1));
        vr[k] = 1.0f / (1.0f + k);
        vi[k] = -0.5f / (2.0f + k);
    }
    SweepColumn column;
    column.shake = true;
    column.omega = omega.data();
    column.lineStep = lineStep;
    column.vr = vr.data();
    column.vi = vi.data();
    column.layers.resize(3);
    SweepLayer& top = column.layers[0];
    top.rho = 1.8f, top.thickness = 7.5f, top.g0 = 3.0e4f, top.ratio = 0.8f, top.damping = 0.05f;
    top.fixed = fixedTop;
    top.gstar = Complex(0.8f * 3.0e4f * (1 - 2 * 0.0025f), 2 * 0.05f * 0.8f * 3.0e4f * 0.99875f);
    top.vstar = std::sqrt(top.gstar / top.rho);
    top.slowness = 1.0f / top.vstar;
    SweepLayer& thick = column.layers[1];
    thick.rho = 2.0f, thick.thickness = 900.0f, thick.g0 = 2.0e4f, thick.ratio = 1.0f;
    thick.damping = 0.0005f, thick.alpha = 0.002f;
    SweepLayer& base = column.layers[2];
    base.rho = 2.1f, base.g0 = 2.0e5f, base.ratio = 1.0f, base.damping = 0.01f;
    column.denLayer = 2, column.denE = 1.0f, column.denF = 1.0f, column.topLayer = 0;

    StrainRows strains(3, stride);
    std::vector<float> denR(stride), denI(stride), topR(stride), topI(stride);
    std::vector<std::vector<float>> arrays(8, std::vector<float>(3 * stride));
    const SweepState state = stateIn(arrays, stride);
    sweepLines(column, 1, lines - 1, strains.re.data(), strains.im.data(), denR.data(), denI.data(),
               topR.data(), topI.data(), {});
    sweepStates(column, 1, lines - 1, 0, 3, {}, state);

    bool pastHandOver = false;
    for (int k = 1; k < lines; ++k) {
        // which: 0 k, 1 e, 2 f, 3 G*; a fixed layer's k and G* are its constants, not rows.
        auto at = [&](int layer, int which) {
            const SweepLayer& l = column.layers[layer];
            if (l.fixed && which == 0)
                return CD(omega[k] * l.slowness.real(), omega[k] * l.slowness.imag());
            if (l.fixed && which == 3) return wide(l.gstar);
            const size_t i = static_cast<size_t>(layer) * stride + k;
            return CD(arrays[2 * which][i], arrays[2 * which + 1][i]);
        };
        const double w = omega[k];
        for (int i = 0; i < 3; ++i) {
            const SweepLayer& l = column.layers[i];
            double h = l.damping;
            if (l.alpha != 0.0f) h += 0.5 * l.alpha / w;
            const double g = l.ratio * l.g0;
            const CD gstar =
                l.fixed ? wide(l.gstar) : CD(g * (1 - 2 * h * h), 2 * h * g * std::sqrt(1 - h * h));
            expectClose(at(i, 3), gstar, 2e-6, "G*", k, i);
            expectClose(at(i, 0), w / std::sqrt(at(i, 3) / double(l.rho)), 2e-6, "k*", k, i);
        }
        CD mid[2];
        double tolerance[2];
        for (int i = 0; i < 2; ++i) {
            const SweepLayer& a = column.layers[i];
            const SweepLayer& b = column.layers[i + 1];
            const CD kk = at(i, 0), e = at(i, 1), f = at(i, 2);
            const double hz = a.thickness / 2.0;
            pastHandOver = pastHandOver || kk.real() * hz > 8192.0;
            const CD up = std::exp(CD(0, 1) * kk * hz), down = std::exp(CD(0, -1) * kk * hz);
            const CD alpha = (double(a.rho) * std::sqrt(at(i, 3) / double(a.rho))) /
                             (double(b.rho) * std::sqrt(at(i + 1, 3) / double(b.rho)));
            const CD eNext = 0.5 * ((1.0 + alpha) * up * up * e + (1.0 - alpha) * f * down * down);
            const CD fNext = 0.5 * ((1.0 - alpha) * up * up * e + (1.0 + alpha) * f * down * down);
            // A phase held in single precision is only as exact as its last bit: the tolerance
            // grows with the phase, relative to the size of the incoming waves.
            const double phaseBits = 3 * 2 * std::abs(kk.real() * hz) * 6e-8;
            tolerance[i] = phaseBits / 2 + 5e-6;
            const double scale = std::abs(e * up * up) + std::abs(f * down * down);
            EXPECT_LE(std::abs(at(i + 1, 1) - eNext), (phaseBits + 5e-6) * scale) << "E " << k;
            EXPECT_LE(std::abs(at(i + 1, 2) - fNext), (phaseBits + 5e-6) * scale) << "F " << k;
            mid[i] = CD(-kk.imag(), kk.real()) * (e * up - f * down);
        }
        const CD den = at(2, 1) + at(2, 2);
        expectClose(CD(denR[k], denI[k]), den, 1e-6, "den", k, 2);
        expectClose(CD(topR[k], topI[k]), at(0, 1), 0.0, "top", k, 0);
        const CD v(vr[k], vi[k]);
        for (int i = 0; i < 2; ++i) {
            const double size =
                std::abs(v / den) * std::abs(at(i, 0)) * (std::abs(at(i, 1)) + std::abs(at(i, 2))) *
                std::exp(std::abs(at(i, 0).imag()) * column.layers[i].thickness / 2);
            EXPECT_LE(
                std::abs(wide(Complex(strains.re[i][k], strains.im[i][k])) - v / den * mid[i]),
                tolerance[i] * size)
                << "strain line " << k << " layer " << i;
        }
    }
    EXPECT_TRUE(pastHandOver);
}

TEST(LayerSweep, EachLayerStepMatchesTheExactFormulas) {
    checkEachLayerStep(0.0, true);
    checkEachLayerStep(47.0, true);
    checkEachLayerStep(47.0, false);
}

// Lines lineStep apart (the padding's lines going on in the same steps) with a displacement
// spectrum, and a column of `layers` layers over them.
struct EvenLines {
    EvenLines(int lines, double step) : lineStep(step) {
        const int stride = lines + 1 + kSweepPadding;
        for (int k = 0; k < stride; ++k) {
            omega.push_back(static_cast<float>(k * lineStep));
            vr.push_back(1.0f / (1.0f + k));
            vi.push_back(0.25f / (3.0f + k));
        }
    }
    SweepColumn column(int layers) const {
        SweepColumn c;
        c.omega = omega.data();
        c.lineStep = lineStep;
        c.vr = vr.data();
        c.vi = vi.data();
        c.layers.resize(layers);
        return c;
    }
    double lineStep;
    std::vector<float> omega, vr, vi;
};

// A layer of the SHAKE-compatible method whose complex modulus is the same at every line, with
// its carried exponentials' steps.
void fixLayer(SweepLayer& s, double lineStep) {
    s.fixed = true;
    const float h = s.damping, g = s.ratio * s.g0;
    s.gstar = Complex(g * (1.0f - 2.0f * h * h), 2.0f * h * g * std::sqrt(1.0f - h * h));
    s.vstar = std::sqrt(s.gstar / s.rho);
    s.slowness = 1.0f / s.vstar;
    float step[4];
    s.stepLanes = sweepLanes();
    carrySteps(wide(s.slowness), s.thickness / 2.0, lineStep, s.stepLanes, step);
    s.upStep = Complex(step[0], step[1]), s.downStep = Complex(step[2], step[3]);
}

// The ratio to the layer below of each fixed layer above a fixed one.
void linkFixedLayers(SweepColumn& column) {
    for (size_t i = 0; i + 1 < column.layers.size(); ++i) {
        SweepLayer& s = column.layers[i];
        const SweepLayer& below = column.layers[i + 1];
        s.fixedRatio = s.fixed && below.fixed;
        if (s.fixedRatio) s.ratioBelow = (s.rho * s.vstar) / (below.rho * below.vstar);
    }
}

// A column of fixed layers sweeps its lines past the first of a block several vectors at a
// time: the amplitudes it marks are those of the sweep that stores the wave state, which takes
// the lines one vector at a time the long way, bit for bit, and so are its den and top.
TEST(LayerSweep, FixedColumnTakesTheAmplitudesOfTheLongWay) {
    const int layers = 6, lines = 200, stride = lines + 1 + kSweepPadding;
    const double lineStep = 2.0 * 3.141592653589793 / 40.96;
    const EvenLines even(lines, lineStep);
    const std::vector<float>&omega = even.omega, &vr = even.vr, &vi = even.vi;
    SweepColumn column = even.column(layers);
    for (int i = 0; i < layers; ++i) {
        SweepLayer& s = column.layers[i];
        s.rho = 1.7f + 0.05f * i, s.thickness = 1.5f + 0.5f * i;
        s.g0 = s.rho * (130.0f + 40.0f * i) * (130.0f + 40.0f * i);
        s.ratio = 0.6f + 0.05f * i, s.damping = 0.04f + 0.01f * i;
        fixLayer(s, lineStep);
    }
    linkFixedLayers(column);
    column.denLayer = layers - 1, column.denE = 1.0f, column.denF = 1.0f, column.topLayer = 0;

    StrainRows strains(layers, stride);
    std::vector<float> denR(stride), denI(stride), topR(stride), topI(stride);
    std::vector<int> place(layers);
    for (int i = 0; i < layers; ++i) place[i] = i;
    std::vector<float> marked(static_cast<size_t>(4 * layers) * stride);
    const SweepMarks marks{place.data(), marked.data(), stride};
    sweepLines(column, 1, lines, strains.re.data(), strains.im.data(), denR.data(), denI.data(),
               topR.data(), topI.data(), marks);
    std::vector<std::vector<float>> arrays(8, std::vector<float>(layers * stride));
    const SweepState state = stateIn(arrays, stride);
    sweepStates(column, 1, lines, 0, layers, {}, state);
    for (int i = 0; i < layers; ++i)
        for (int part = 0; part < 4; ++part)
            for (int k = 1; k <= lines; ++k)
                ASSERT_EQ(marked[static_cast<size_t>(4 * i + part) * stride + k],
                          arrays[2 + part][static_cast<size_t>(i) * stride + k])
                    << "layer " << i << " part " << part << " line " << k;
    // A fixed layer's state is its amplitudes: two vectors of lines go down such a group side
    // by side. The long way, which a group ending in a layer that is not fixed takes, gives
    // them to the bit, from the surface and from a layer's marked amplitudes.
    SweepColumn longWay = column;
    longWay.layers[layers - 1].fixed = false;
    for (const int from : {0, 2}) {
        std::vector<std::vector<float>> paired(8, std::vector<float>(layers * stride));
        std::vector<std::vector<float>> single(8, std::vector<float>(layers * stride));
        const SweepMarks start = from > 0 ? marks : SweepMarks{};
        sweepStates(column, 1, lines, from, layers, start, stateIn(paired, stride));
        sweepStates(longWay, 1, lines, from, layers, start, stateIn(single, stride));
        for (int i = 0; i < layers - from; ++i)
            for (int part = 2; part < 6; ++part)
                for (int k = 1; k <= lines; ++k) {
                    const size_t at = static_cast<size_t>(i) * stride + k;
                    ASSERT_EQ(paired[part][at], single[part][at])
                        << "from " << from << " layer " << i << " part " << part << " line " << k;
                    ASSERT_EQ(paired[part][at], arrays[part][(from + i) * stride + k]);
                }
    }
    // Rows that start the lines of a block on whole vectors take the pairs' amplitudes straight
    // from the sweep, and the block's first column through its run: the long way's to the bit,
    // in one block and in blocks of two runs.
    const int wholeStride = (stride + 15) / 16 * 16;
    for (const int block : {lines, 32}) {
        std::vector<float> storage(4 * static_cast<size_t>(layers) * wholeStride + 32);
        float* base = storage.data();
        while (reinterpret_cast<std::uintptr_t>(base + 1) % 64 != 0) ++base;
        float* part[4];
        for (int p = 0; p < 4; ++p) part[p] = base + static_cast<size_t>(p) * layers * wholeStride;
        // As the final state of a group of fixed layers holds them: e and f alone.
        const SweepState direct{wholeStride, part[0], part[1], part[0], part[1],
                                part[2],     part[3], part[0], part[1]};
        std::vector<std::vector<float>> single(8, std::vector<float>(layers * stride));
        const SweepState longRows = stateIn(single, stride);
        for (int first = 1; first <= lines; first += block) {
            const int count = std::min(block, lines + 1 - first);
            sweepStates(column, first, count, 0, layers, {}, direct);
            sweepStates(longWay, first, count, 0, layers, {}, longRows);
        }
        for (int i = 0; i < layers; ++i)
            for (int p = 0; p < 4; ++p)
                for (int k = 1; k <= lines; ++k)
                    ASSERT_EQ(part[p][static_cast<size_t>(i) * wholeStride + k],
                              single[2 + p][static_cast<size_t>(i) * stride + k])
                        << "block " << block << " layer " << i << " part " << p << " line " << k;
    }
    // The strains, which the paired columns write out a layer at a time while the next pair goes
    // down, are each line's own: v / den times i k (e exp(ik h/2) - f exp(-ik h/2)) of the
    // amplitudes marked at the layer's top, in blocks that start with a column of one vector and
    // end with one.
    for (const int block : {lines, 37}) {
        StrainRows rows(layers, stride);
        std::vector<float> dr(stride), di(stride), tr(stride), ti(stride);
        std::vector<float> amplitudes(static_cast<size_t>(4 * layers) * stride);
        const SweepMarks all{place.data(), amplitudes.data(), stride};
        for (int first = 1; first <= lines; first += block)
            sweepLines(column, first, std::min(block, lines + 1 - first), rows.re.data(),
                       rows.im.data(), dr.data(), di.data(), tr.data(), ti.data(), all);
        for (int i = 0; i + 1 < layers; ++i)
            for (int k = 1; k <= lines; ++k) {
                const auto amplitude = [&](int part) {
                    const size_t at = static_cast<size_t>(4 * i + part) * stride + k;
                    return CD(amplitudes[at], amplitudes[at + stride]);
                };
                const SweepLayer& l = column.layers[i];
                const CD kk = double(omega[k]) * wide(l.slowness);
                const double hz = l.thickness / 2.0;
                const CD up = std::exp(CD(0, 1) * kk * hz), down = std::exp(CD(0, -1) * kk * hz);
                const CD want = CD(vr[k], vi[k]) / CD(dr[k], di[k]) * CD(0, 1) * kk *
                                (amplitude(0) * up - amplitude(2) * down);
                expectClose(wide(Complex(rows.re[i][k], rows.im[i][k])), want, 1e-4, "strain", k,
                            i);
            }
    }
    const size_t base = static_cast<size_t>(layers - 1) * stride;
    for (int k = 1; k <= lines; ++k) {
        EXPECT_EQ(denR[k], arrays[2][base + k] + arrays[4][base + k]) << k;
        EXPECT_EQ(denI[k], arrays[3][base + k] + arrays[5][base + k]) << k;
        EXPECT_EQ(topR[k], arrays[2][k]) << k;
        EXPECT_EQ(topI[k], arrays[3][k]) << k;
    }
}

// Damped soft layers, one with Rayleigh damping (its modulus changes from line to line) and a
// thick one whose half alone grows the amplitudes by up to e^80 at the last line, over the
// base: towards the last lines the amplitudes grow through the column by up to e^170, far past
// the single-precision range, while their ratios to den stay small. Every line, taken the
// sweep's own way or the careful way, holds the ratios that double precision gives: top and
// strains over den, the marked amplitudes (with their powers of two) over den, and the wave
// state from the surface and from a marked layer; den of a careful line has parts of at most 4.
TEST(LayerSweep, CarefulLinesKeepTheRatiosPastTheSingleRange) {
    const int layers = 12, lines = 200, stride = lines + 1 + kSweepPadding;
    const double lineStep = 12.5;
    const EvenLines even(lines, lineStep);
    const std::vector<float>&omega = even.omega, &vr = even.vr, &vi = even.vi;
    SweepColumn column = even.column(layers);
    for (int i = 0; i < layers; ++i) {
        SweepLayer& s = column.layers[i];
        const float vs = i + 1 == layers ? 500.0f : 140.0f + 10.0f * i;
        s.rho = 1.8f, s.thickness = i == 9 ? 40.0f : 2.0f, s.g0 = s.rho * vs * vs;
        s.ratio = i + 1 == layers ? 1.0f : 0.7f, s.damping = i + 1 == layers ? 0.02f : 0.15f;
        if (i == 8)
            s.alpha = 0.5f, s.beta = 1e-4f;
        else
            fixLayer(s, lineStep);
    }
    linkFixedLayers(column);
    column.denLayer = layers - 1, column.denE = 2.0f, column.denF = 0.0f, column.topLayer = 0;

    StrainRows strains(layers, stride);
    std::vector<float> denR(stride), denI(stride), topR(stride), topI(stride);
    std::vector<int> place(layers, -1);
    place[4] = 0, place[10] = 1, place[11] = 2;
    std::vector<float> marked(4 * 3 * static_cast<size_t>(stride));
    std::vector<float> powers(4 * static_cast<size_t>(stride), -7.0f);
    const SweepMarks marks{place.data(), marked.data(), stride, powers.data()};
    sweepLines(column, 1, lines, strains.re.data(), strains.im.data(), denR.data(), denI.data(),
               topR.data(), topI.data(), marks);
    std::vector<std::vector<float>> whole(8, std::vector<float>(layers * stride));
    sweepStates(column, 1, lines, 0, layers, marks, stateIn(whole, stride));
    std::vector<std::vector<float>> lower(8, std::vector<float>(layers * stride));
    sweepStates(column, 1, lines, 4, layers, marks, stateIn(lower, stride));

    int careful = 0, representable = 0;
    for (int k = 1; k <= lines; ++k) {
        // The column in double precision from E = F = 1 at the surface.
        const double w = omega[k];
        std::vector<CD> kk(layers), e(layers), f(layers), mid(layers);
        std::vector<CD> impedance(layers);
        for (int i = 0; i < layers; ++i) {
            const SweepLayer& l = column.layers[i];
            double h = l.damping;
            if (l.alpha != 0.0f || l.beta != 0.0f) h += 0.5 * (l.alpha / w + l.beta * w);
            const double g = double(l.ratio) * l.g0;
            const CD gstar =
                l.fixed ? wide(l.gstar) : CD(g * (1 - 2 * h * h), 2 * h * g * std::sqrt(1 - h * h));
            const CD vstar = std::sqrt(gstar / double(l.rho));
            kk[i] = w / vstar;
            impedance[i] = double(l.rho) * vstar;
        }
        e[0] = f[0] = 1.0;
        for (int i = 0; i + 1 < layers; ++i) {
            const double hz = column.layers[i].thickness / 2.0;
            const CD up = std::exp(CD(0, 1) * kk[i] * hz), down = std::exp(CD(0, -1) * kk[i] * hz);
            mid[i] = CD(0, 1) * kk[i] * (e[i] * up - f[i] * down);
            const CD a = impedance[i] / impedance[i + 1];
            e[i + 1] = 0.5 * ((1.0 + a) * up * up * e[i] + (1.0 - a) * f[i] * down * down);
            f[i + 1] = 0.5 * ((1.0 - a) * up * up * e[i] + (1.0 + a) * f[i] * down * down);
        }
        const CD den = 2.0 * e[layers - 1];
        const CD gotDen(denR[k], denI[k]);
        const bool far = std::abs(den) > 2.0 * kCarefulAmplitude;
        careful += far;
        if (far) {
            EXPECT_LE(std::max(std::abs(gotDen.real()), std::abs(gotDen.imag())), 4.0) << k;
            representable += std::abs(1.0 / den) > 1e-30;
        }
        // A ratio of single-precision values: what lies below the range is 0.
        const auto expectRatio = [&](CD got, CD want, const char* what, int layer) {
            EXPECT_LE(std::abs(got - want), 2e-4 * std::abs(want) + 1e-30)
                << what << " line " << k << " layer " << layer << ": " << got << " vs " << want;
        };
        expectRatio(CD(topR[k], topI[k]) / gotDen, e[0] / den, "top", 0);
        const CD v(vr[k], vi[k]);
        for (int i = 0; i + 1 < layers; ++i)
            expectRatio(CD(strains.re[i][k], strains.im[i][k]), v / den * mid[i], "strain", i);
        for (const int i : {4, 10, 11}) {
            const auto part = [&](int p) {
                return double(marked[static_cast<size_t>(4 * place[i] + p) * stride + k]);
            };
            const double power =
                std::ldexp(1.0, static_cast<int>(powers[(1 + place[i]) * stride + k]));
            expectRatio(CD(part(0), part(1)) * power / gotDen, e[i] / den, "marked e", i);
            expectRatio(CD(part(2), part(3)) * power / gotDen, f[i] / den, "marked f", i);
        }
        for (int i = 0; i < layers; ++i) {
            const size_t at = static_cast<size_t>(i) * stride + k;
            expectRatio(CD(whole[2][at], whole[3][at]) / gotDen, e[i] / den, "state e", i);
            expectRatio(CD(whole[4][at], whole[5][at]) / gotDen, f[i] / den, "state f", i);
            if (i < 4) continue;
            for (int p = 2; p < 6; ++p)
                ASSERT_EQ(lower[p][(i - 4) * stride + k], whole[p][at])
                    << "from a mark: layer " << i << " part " << p << " line " << k;
        }
    }
    // Lines of both ways, and careful ones whose surface motion is still in range.
    EXPECT_GT(careful, lines / 4);
    EXPECT_LT(careful, lines - 40);
    EXPECT_GT(representable, 10);
}

// The steps of a layer's carried exponentials are kept for the arguments last asked: asked again,
// in another order and among more arguments than are kept, they are the steps first given, and
// those carry exp(+-i s z dw lanes) as they should.
TEST(LayerSweep, RecalledCarryStepsAreTheStepsFirstGiven) {
    struct Ask {
        CD slowness;
        double z, lineStep;
        int lanes;
        float step[4];
    };
    std::vector<Ask> asks;
    // A hundred slownesses, each with three depths, two line steps and two lane counts.
    for (int j = 0; j < 700; ++j) {
        const int k = j % 100;
        const CD s(1.0 / (90.0 + 0.37 * k), -1.0e-4 * (1 + k % 7));
        asks.push_back(
            {s, 0.5 + 0.25 * ((j / 100) % 3), 0.0192 * (1 + (j / 300) % 2), j < 600 ? 16 : 8, {}});
    }
    asks.push_back(asks[5]);  // the same arguments twice in a row
    asks.back().lanes = 16;
    for (Ask& a : asks) carrySteps(a.slowness, a.z, a.lineStep, a.lanes, a.step);
    for (const int round : {0, 1}) {
        for (size_t j = 0; j < asks.size(); ++j) {
            const Ask& a = asks[round == 0 ? asks.size() - 1 - j : (j * 37) % asks.size()];
            float step[4];
            carrySteps(a.slowness, a.z, a.lineStep, a.lanes, step);
            for (int p = 0; p < 4; ++p) ASSERT_EQ(step[p], a.step[p]) << j << " part " << p;
            const CD arg = CD(0.0, 1.0) * a.slowness * (a.z * a.lineStep * a.lanes);
            EXPECT_LT(std::abs(CD(step[0], step[1]) - std::exp(arg)), 1e-6) << j;
            EXPECT_LT(std::abs(CD(step[2], step[3]) - std::exp(-arg)), 1e-6) << j;
        }
    }
}

// A sweep told which layers' curve rows and model damping hold one value over the block gives
// the figures of one that looks for itself, bit for bit: a layer whose rows hold, one whose
// curve rows change, one whose model damping changes and one whose model damping holds.
TEST(LayerSweep, KnownSteadyRowsGiveTheFiguresOfRowsLookedAt) {
    const int lines = 40, stride = 64 + kSweepPadding;
    std::vector<float> omega(stride), vr(stride), vi(stride), model(stride);
    for (int k = 0; k < stride; ++k) {
        const int line = std::min(k, lines);
        omega[k] = 0.4f * static_cast<float>(line);
        vr[k] = 1.0f / (1.0f + k);
        vi[k] = -0.5f / (2.0f + k);
        model[k] = 0.02f + 0.001f * static_cast<float>(line);
    }
    const int ns = 4;
    std::vector<float> ratio(ns * stride), damping(ns * stride);
    for (int i = 0; i < ns; ++i)
        for (int j = 0; j < stride; ++j) {
            ratio[i * stride + j] = i == 1 ? 0.9f - 0.004f * static_cast<float>(j) : 0.8f;
            damping[i * stride + j] = i == 1 ? 0.03f + 0.001f * static_cast<float>(j) : 0.04f;
        }
    SweepColumn column;
    column.shake = false;
    column.omega = omega.data();
    column.lineStep = 0.4;
    column.vr = vr.data();
    column.vi = vi.data();
    column.curveRatio = ratio.data();
    column.curveDamping = damping.data();
    column.curveStride = stride;
    column.layers.resize(ns);
    for (int i = 0; i < ns; ++i) {
        SweepLayer& l = column.layers[i];
        l.rho = 1.8f + 0.1f * i, l.thickness = i + 1 == ns ? 0.0f : 6.0f + i;
        l.g0 = 4.0e4f * (1 + i);
    }
    const std::vector<float> flat(stride, 0.015f);
    column.layers[2].modelDamping = model.data();
    column.layers[3].modelDamping = flat.data();
    column.denLayer = ns - 1, column.denE = 1.0f, column.denF = 1.0f, column.topLayer = 0;
    auto sweep = [&](const SweepColumn& c) {
        std::vector<std::vector<float>> out(2 * (ns - 1) + 4, std::vector<float>(stride));
        std::vector<float*> sr, si;
        for (int i = 0; i + 1 < ns; ++i) {
            sr.push_back(out[2 * i].data());
            si.push_back(out[2 * i + 1].data());
        }
        const size_t d = 2 * (ns - 1);
        sweepLines(c, 1, lines, sr.data(), si.data(), out[d].data(), out[d + 1].data(),
                   out[d + 2].data(), out[d + 3].data(), {});
        std::vector<std::vector<float>> state(8, std::vector<float>(ns * stride));
        sweepStates(c, 1, lines, 0, ns, {}, stateIn(state, stride));
        out.insert(out.end(), state.begin(), state.end());
        return out;
    };
    const auto looked = sweep(column);
    const char curveSteady[ns] = {1, 0, 1, 1}, dampingSteady[ns] = {0, 0, 0, 1};
    column.curveSteady = curveSteady;
    column.dampingSteady = dampingSteady;
    const auto told = sweep(column);
    ASSERT_EQ(looked.size(), told.size());
    for (size_t a = 0; a < looked.size(); ++a)
        for (int k = 1; k <= lines; ++k)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(looked[a][k]),
                      std::bit_cast<std::uint32_t>(told[a][k]))
                << "array " << a << " line " << k;
}

// An acceleration and a stress point at one depth, made together, have the spectra of the two
// made apart, bit for bit, for a fixed layer and for one with rows of its own.
TEST(LayerSweep, MotionAndStressAtOneDepthAreTheTwoPointsApart) {
    const int nf = 45, stride = nf + kSweepPadding;
    std::vector<std::vector<float>> rows(15, std::vector<float>(stride));
    for (int r = 0; r < 15; ++r)
        for (int k = 0; k < stride; ++k)
            rows[r][k] = (r % 2 ? -0.3f : 0.7f) * static_cast<float>(1 + (k * (r + 3)) % 17) /
                         static_cast<float>(5 + r);
    for (int k = 0; k < stride; ++k) {
        rows[0][k] = 0.02f + 0.013f * static_cast<float>(k);      // k real
        rows[1][k] = -0.001f * static_cast<float>(k);             // k imaginary
        rows[14][k] = 2.0f * 3.1415927f * static_cast<float>(k);  // omega
    }
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed layer" : "layer with rows");
        PointLines p;
        p.nf = nf;
        p.kr = rows[0].data(), p.ki = rows[1].data(), p.er = rows[2].data();
        p.ei = rows[3].data(), p.fr = rows[4].data(), p.fi = rows[5].data();
        p.gr = rows[6].data(), p.gi = rows[7].data();
        p.q1r = rows[8].data(), p.q1i = rows[9].data(), p.q2r = rows[10].data();
        p.q2i = rows[11].data(), p.q3r = rows[12].data(), p.q3i = rows[13].data();
        p.fixed = fixed;
        p.slowness = Complex(0.004f, -0.0002f);
        p.gstar = Complex(4.0e4f, 3.0e3f);
        p.omega = rows[14].data();
        const float z = 3.7f;
        // Spectra a, b (motion) and c, e (stress) made apart, then together.
        std::vector<std::vector<float>> apart(8, std::vector<float>(stride));
        std::vector<std::vector<float>> together(8, std::vector<float>(stride));
        auto spectrum = [](std::vector<std::vector<float>>& arrays, int i) {
            return SplitSpectrum{arrays[2 * i].data(), arrays[2 * i + 1].data()};
        };
        pointSpectra(PointKind::Motion, p, z, spectrum(apart, 0), spectrum(apart, 1));
        pointSpectra(PointKind::Stress, p, z, spectrum(apart, 2), spectrum(apart, 3));
        motionAndStressSpectra(p, z, spectrum(together, 0), spectrum(together, 1),
                               spectrum(together, 2), spectrum(together, 3));
        for (int k = 1; k < nf; ++k) {
            for (int r = 0; r < 8; ++r) EXPECT_EQ(together[r][k], apart[r][k]) << r << " " << k;
            EXPECT_NE(together[4][k], 0.0f) << k;
        }
    }
}

// The spectra of a point made a block of vectors at a time have the bits of those made one
// vector at a time, with some lines past the phase the vector sine takes; the stress alone is
// the stress of the strain and stress.
TEST(LayerSweep, PointSpectraOfABlockAreThoseOfItsVectors) {
    const int nf = 150, stride = nf + kSweepPadding, lanes = sweepLanes();
    std::vector<std::vector<float>> rows(15, std::vector<float>(stride));
    for (int r = 0; r < 15; ++r)
        for (int k = 0; k < stride; ++k)
            rows[r][k] = (r % 2 ? -0.4f : 0.6f) * static_cast<float>(1 + (k * (r + 5)) % 19) /
                         static_cast<float>(3 + r);
    for (int k = 0; k < stride; ++k) {
        rows[0][k] = 0.03f + 0.011f * static_cast<float>(k);
        rows[1][k] = -0.002f * static_cast<float>(k);
        rows[14][k] = 2.0f * 3.1415927f * static_cast<float>(k);
    }
    // A phase beyond the vector sine's range in one line of the middle.
    rows[0][nf / 2] = 4000.0f;
    rows[14][nf / 2] = 1.0e6f;
    const float z = 2.9f;
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed layer" : "layer with rows");
        // The lines from `from` on, as a point of nf - from lines.
        auto linesFrom = [&](int from, int count) {
            PointLines p;
            p.nf = count;
            const float* at[15];
            for (int r = 0; r < 15; ++r) at[r] = rows[r].data() + from;
            p.kr = at[0], p.ki = at[1], p.er = at[2], p.ei = at[3], p.fr = at[4], p.fi = at[5];
            p.gr = at[6], p.gi = at[7], p.q1r = at[8], p.q1i = at[9], p.q2r = at[10];
            p.q2i = at[11], p.q3r = at[12], p.q3i = at[13], p.omega = at[14];
            p.fixed = fixed;
            p.slowness = Complex(0.004f, -0.0003f);
            p.gstar = Complex(5.0e4f, 2.0e3f);
            return p;
        };
        std::vector<std::vector<float>> stress;
        for (int kind = 0; kind < 5; ++kind) {
            SCOPED_TRACE(kind);
            auto make = [&](const PointLines& p, std::vector<std::vector<float>>& out, int from) {
                SplitSpectrum s[4];
                for (int i = 0; i < 4; ++i)
                    s[i] = {out[2 * i].data() + from, out[2 * i + 1].data() + from};
                if (kind == 4) return motionAndStressSpectra(p, z, s[0], s[1], s[2], s[3]);
                const PointKind kinds[4] = {PointKind::Motion, PointKind::Top, PointKind::Stress,
                                            PointKind::StressAlone};
                pointSpectra(kinds[kind], p, z, s[0], s[1]);
            };
            std::vector<std::vector<float>> block(8, std::vector<float>(stride + lanes));
            std::vector<std::vector<float>> apart = block;
            make(linesFrom(0, nf), block, 0);
            // Each vector alone: the lines from its first on, as line 1 of a point of its own.
            for (int first = 1; first < nf; first += lanes)
                make(linesFrom(first - 1, std::min(lanes + 1, nf - first + 1)), apart, first - 1);
            for (size_t r = 0; r < block.size(); ++r)
                for (int k = 1; k < nf; ++k)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(block[r][k]),
                              std::bit_cast<std::uint32_t>(apart[r][k]))
                        << "array " << r << " line " << k;
            // The stress alone: the stress of both, the strain untouched.
            if (kind == 2) stress = block;
            if (kind == 3) {
                for (int k = 0; k < stride; ++k) {
                    ASSERT_EQ(block[0][k], 0.0f);
                    ASSERT_EQ(block[1][k], 0.0f);
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(block[2][k]),
                              std::bit_cast<std::uint32_t>(stress[2][k]));
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(block[3][k]),
                              std::bit_cast<std::uint32_t>(stress[3][k]));
                }
            }
        }
    }
}

}  // namespace
}  // namespace dravolt
