#pragma once
// One linear analysis of the layered column at a block of frequency lines, run over the lines
// in vector registers: per layer the complex modulus, velocity and wave number, the up- and
// down-going amplitudes carried down the column, and the strain spectrum at each layer's
// middle. Per-line arrays are padded (kSweepPadding) so that a block may run past its end.
#include <vector>

#include "engines/response/signal.h"

namespace dravolt {

// What a vector of lines may read or write past the last line.
inline constexpr int kSweepPadding = 64;

// The size of an amplitude (the surface's being 1) beyond which a line is taken the careful
// way: 2^60, far enough below the largest float that no intermediate value of the sweep's own
// way overflows before it is seen, and the square in den's division stays in range.
inline constexpr float kCarefulAmplitude = 1.152921504606846976e18f;

struct SweepLayer {
    float rho = 0.0f;
    float thickness = 0.0f;
    float g0 = 0.0f;
    float alpha = 0.0f;  // Rayleigh terms
    float beta = 0.0f;
    float ratio = 1.0f;                   // SHAKE-compatible: G/G0 of the pass
    float damping = 0.0f;                 // SHAKE-compatible: h of the pass
    const float* modelDamping = nullptr;  // per line, or none
    // Fixed: the complex modulus is the same at every line (SHAKE-compatible, no Rayleigh or
    // model damping), computed once per pass.
    bool fixed = false;
    Complex gstar, vstar, slowness;  // fixed: G*, V* and 1/V*
    bool fixedRatio = false;         // this and the next layer fixed
    Complex ratioBelow;              // then: rho V* / (rho' V*') of the layer below
    // Fixed: carrySteps of the half layer for vectors of stepLanes lines (0: not taken).
    int stepLanes = 0;
    Complex upStep, downStep;
};

// The final pass's wave state as split arrays, index layer * stride + line (for a sweep of
// part of the column, the layer counted from the first one swept). The k and G* rows of a fixed
// layer are not written: they follow from its constants.
struct SweepState {
    int stride = 0;
    float *kr = nullptr, *ki = nullptr, *er = nullptr, *ei = nullptr;
    float *fr = nullptr, *fi = nullptr, *gr = nullptr, *gi = nullptr;
};

struct SweepColumn {
    bool shake = true;
    std::vector<SweepLayer> layers;
    const float* omega = nullptr;  // per line
    // The step of omega from one line to the next when the lines are evenly spaced, or 0:
    // then fixed layers carry their exponentials from line to line by one product.
    double lineStep = 0.0;
    const float* vr = nullptr;  // displacement spectrum per line
    const float* vi = nullptr;
    // Strain-interpolating method: G/G0 and the strain-dependent damping of layer i at line
    // first + j, at i * curveStride + j.
    const float* curveRatio = nullptr;
    const float* curveDamping = nullptr;
    int curveStride = 0;
    // Per layer, or none: its curve rows are known to hold one value (not a NaN) at every line
    // of the block, which spares the sweep looking.
    const char* curveSteady = nullptr;
    // Per layer, or none: its model damping is known to hold one value (not a NaN) at every line
    // the block's vectors read.
    const char* dampingSteady = nullptr;
    // The denominator: denE * e + denF * f at denLayer; the surface motion e at topLayer.
    int denLayer = 0;
    float denE = 0.0f, denF = 0.0f;
    int topLayer = 0;
};

// The amplitudes at the tops of chosen layers: e and f of layer i at
// rows + (4 * place[i] + part) * stride + line, parts e real, e imaginary, f real, f imaginary;
// place[i] < 0 for the layers not chosen.
// With scale rows, a line the sweep takes the careful way (see sweepLines) keeps its amplitudes
// there as parts of at most 2 and the power of two they are to be multiplied by, at
// scale + (1 + place[i]) * stride + line, and the power its surface amplitudes (1) are to be
// multiplied by at scale + line; every other line holds 0 there. Without them the marks hold the
// amplitudes themselves, which may then fall below the single-precision range.
struct SweepMarks {
    const int* place = nullptr;
    float* rows = nullptr;
    int stride = 0;
    float* scale = nullptr;
};

// Lines first .. first + count - 1 (first >= 1). Writes den and top per line, each layer's
// strain spectrum but the base's as split rows (strainR[i][line], strainI[i][line]), and when
// marks has rows the amplitudes it asks for.
// The amplitudes start at 1 at the surface and, with damping, grow by about exp(h omega H / Vs)
// a layer, beyond the single-precision range at the high lines of a short time step on a deep
// column, while their ratios (the strains, the transfer function) stay small. A vector of lines
// whose amplitudes at the base or den grow past kCarefulAmplitude is taken again the careful
// way: with its amplitudes held to parts of at most 2 and a power of two per line, and every
// value written scaled so that den has parts of at most 4 (values below the range then go to 0).
// All results are ratios to den, so the scale of a line does not change them.
void sweepLines(const SweepColumn& column, int first, int count, float* const* strainR,
                float* const* strainI, float* denR, float* denI, float* topR, float* topI,
                const SweepMarks& marks);

// The wave state of layers from .. to - 1 only, at the same lines and with the same values as
// a sweep of the whole column: the sweep starts at layer from with the amplitudes that start
// (the marks of such a sweep) holds for it, or at the surface. The amplitudes are written
// scaled as den was (see sweepLines): a line with a power of two in start's scale rows, or
// whose amplitudes grow past kCarefulAmplitude, is taken the careful way.
void sweepStates(const SweepColumn& column, int first, int count, int from, int to,
                 const SweepMarks& start, const SweepState& state);

// exp(+-i s z lanes dw) (up real and imaginary, then down): the factors that carry exp(+-i k z)
// of a layer of slowness s from one vector of `lanes` lines to the next, the lines lineStep (dw)
// apart. Taken in double precision and rounded once.
void carrySteps(std::complex<double> slowness, double z, double lineStep, int lanes, float step[4]);

// The lines of a vector of the sweep on this processor.
int sweepLanes();

// The spectra of one output point of the final pass, lines 1 .. nf-1 (line 0 untouched).
enum class PointKind {
    Motion,       // a = q1 (E e^ikz + F e^-ikz), b = q1 2 E e^ikz: total and incident motion at z
    Top,          // a = q1 (E + F), b = q2 (E + F): motion and displacement at the layer top
    Stress,       // a = q3 ik (E e^ikz - F e^-ikz), b = G* a: strain and stress at z
    StressAlone,  // b as for Stress, a untouched
};
struct PointLines {
    int nf = 0;
    // The layer's wave state by line (rows of SweepState; k and G* only where not fixed).
    const float *kr, *ki, *er, *ei, *fr, *fi, *gr, *gi;
    // Per-line factors: the spectra over the denominator.
    const float *q1r, *q1i, *q2r, *q2i, *q3r, *q3i;
    // A fixed layer (see SweepLayer) has no k and G* rows: its k is omega (per line) times its
    // slowness, as the sweep takes it, and its G* the same at every line.
    bool fixed = false;
    Complex slowness, gstar;
    const float* omega = nullptr;
};
// A spectrum as split arrays by line (padded for whole vectors), as the transform of a history
// takes it.
struct SplitSpectrum {
    float* re = nullptr;
    float* im = nullptr;
};
void pointSpectra(PointKind kind, const PointLines& lines, float z, SplitSpectrum a,
                  SplitSpectrum b);
// The Motion and the Stress spectra of one depth at once (the values of the two pointSpectra
// calls), from one exponential pair per line: an acceleration and a stress point often share
// their depth.
void motionAndStressSpectra(const PointLines& lines, float z, SplitSpectrum motionA,
                            SplitSpectrum motionB, SplitSpectrum stressA, SplitSpectrum stressB);

}  // namespace dravolt
