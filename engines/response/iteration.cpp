#include "engines/response/iteration.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engines/response/curve_lines.h"
#include "engines/response/heap.h"
#include "engines/response/layer_sweep.h"
#include "engines/response/material_curves.h"
#include "engines/response/oscillator.h"
#include "engines/response/parallel.h"

namespace dravolt {

namespace {

// The first k of [first, last) for which below(k) is false (last if none), below holding on a
// leading run. (std::ranges::partition_point over an iota view would say the same, but clang 14
// cannot compile that view with GCC 12's standard library.) The ends are tried first: most
// runs of lines lie wholly on one side.
template <class Below>
int partitionPoint(int first, int last, Below below) {
    if (first == last || !below(first)) return first;
    if (below(last - 1)) return last;
    ++first;
    --last;
    while (first < last) {
        const int mid = first + (last - first) / 2;
        if (below(mid))
            first = mid + 1;
        else
            last = mid;
    }
    return first;
}

bool sameBits(const CurveValue& a, const CurveValue& b) {
    return std::bit_cast<std::uint32_t>(a.ratio) == std::bit_cast<std::uint32_t>(b.ratio) &&
           std::bit_cast<std::uint32_t>(a.damping) == std::bit_cast<std::uint32_t>(b.damping);
}

// G/G0 and damping of one material: the user's own table or a model.
class LayerCurve {
public:
    LayerCurve(const Material& m, bool shake)
        : m_material(&m),
          m_model(shake, m.type, m.p),
          m_table(m.strains),
          m_pieces(m.type == 0 ? m_table.pieces(m.ratios, m.dampings) : CurveModel{}) {}
    CurveValue at(float strain) const {
        if (m_material->type != 0) return m_model.at(strain);
        CurveValue v;
        m_table.pair(m_material->ratios, m_material->dampings, strain, v.ratio, v.damping);
        return v;
    }
    void many(const float* strain, int n, float* ratio, float* damping) const {
        if (m_material->type != 0) return m_model.many(strain, n, ratio, damping);
        if (!m_pieces.empty()) return curveLines(m_pieces, strain, n, ratio, damping);
        m_table.pairMany(m_material->ratios, m_material->dampings, strain, n, ratio, damping);
    }

private:
    const Material* m_material;
    MaterialModel m_model;
    StrainTable m_table;
    CurveModel m_pieces;  // of the user's table
};

// A damping model's value at frequency f (Hz); b and c are its two terms that do not depend
// on the frequency, taken once per model.
float dampingModelValue(const DampingModel& model, float f, float b, float c) {
    const auto& p = model.p;
    const float a = p[0] * std::pow(f, p[1]);
    const float ab = a >= b ? a : b;
    switch (model.type) {
        case 1:
            return ab <= c ? ab : c;
        case 2:
            return ab <= p[6] ? ab : p[6];
        case 3:
            if (f <= p[2]) return p[5];
            if (f <= p[4]) return p[5] + (c - p[5]) * (f - p[2]) / (p[3] - p[2]);
            return ab;
        case 4:
            if (f <= p[2]) return p[5];
            if (f <= p[3]) return p[5] + (p[6] - p[5]) * (f - p[2]) / (p[3] - p[2]);
            return ab <= p[6] ? ab : p[6];
        default:
            return 0.0f;
    }
}

// A pass runs over the lines in chunks of this many, each chunk on one worker; a multiple of
// every vector width, so that only the last chunk runs past its end.
constexpr int kChunk = 256;

int paddedLines(int nf) { return (nf + 15) / 16 * 16 + kSweepPadding; }

// The floats of a cache line: the blocks of lines start a whole number of them apart.
constexpr int kLineFloats = 16;
static_assert(kChunk % kLineFloats == 0);

// The lines that the cut-off at fcut keeps of a spectrum of transform length n with nf lines,
// as the cut-off of the completed spectrum has it: those below this count, and the Nyquist line.
int linesBelowCut(int n, int nf, float dt, float fcut) {
    // Clamped before the conversion: a corner frequency far above the Nyquist frequency keeps
    // every line, and its product need not fit an int.
    const float k = static_cast<float>(n) * dt * fcut;
    if (!(k > 0.0f)) return 0;
    if (k >= static_cast<float>(nf - 1)) return nf - 1;
    return static_cast<int>(k);
}

class Iteration : public FinalStates {
public:
    Iteration(const EngineInput& in, int workers, int groupLayers)
        : m_in(in),
          m_workers(std::max(workers, 1)),
          m_groupLayers(groupLayers),
          m_ns(in.ns),
          m_shake(in.shakeMethod()) {
        for (const Layer& layer : in.layers)
            m_curves.emplace_back(in.materials[layer.material - 1], m_shake);
    }

    IterationResult run(const std::vector<float>& record, const FftPlan& plan);
    const FinalState& fill(int from, int to) override;

private:
    // Work arrays of one worker, sized once for the run.
    struct Scratch {
        std::vector<float> curveRatio, curveDamping;  // ns x (kChunk + padding)
        std::vector<float> strains;                   // kChunk
        // Per layer: whether its curve rows hold one value at every line, and which; and
        // whether that value also compares equal to itself (no NaN), which the sweep's test
        // of a steady layer asks.
        std::vector<char> rowHeld;
        std::vector<CurveValue> rowValue;
        std::vector<char> rowSteady;
        std::vector<float> history;               // ndata
        std::vector<float> filteredR, filteredI;  // nf
    };

    void setUp(const std::vector<float>& record);
    // The SHAKE-compatible method's layers without Rayleigh or model damping: the same complex
    // modulus at every line of a pass.
    bool fixedLayer(int i) const {
        const Layer& layer = m_in.layers[i];
        const Material& mat = m_in.materials[layer.material - 1];
        return m_shake && mat.alpha == 0.0f && mat.beta == 0.0f &&
               !(m_in.nx > 0 && layer.dampingModel > 0);
    }
    void columnSetUp();
    void layerProperties();
    void curveTables(int first, int count, int from, int to, const float* peaks,
                     const float* dominant, Scratch& scratch) const;
    void frequencySteps(int first, int count, bool finalPass, Scratch& scratch);
    void strainHistories();

    const EngineInput& m_in;
    const FftPlan* m_plan = nullptr;  // while run() runs: the object outlives it (finalStates)
    int m_workers;
    int m_groupLayers;  // 0: as many as the strains' block holds
    int m_ns;
    bool m_shake;
    std::vector<LayerCurve> m_curves;
    IterationResult m_r;
    int m_nf = 0;                            // lines 0 .. m_nf - 1
    int m_stride = 0;                        // padded line count of the per-line arrays
    std::vector<float> m_omega, m_vr, m_vi;  // per line, padded
    std::vector<float> m_frequency;          // per line: omega / 2 pi (Hz)
    std::vector<float> m_damping;            // nx rows of m_stride
    std::vector<char> m_dampingSteady;       // per chunk and layer (see SweepColumn)
    // Strain spectra per layer but the base, padded lines, as rows of real and of imaginary
    // parts (the transform's fold then reads them without shuffles) in one block whose rows
    // are a cache line longer than a power-of-two multiple: the sweep writes all rows at one
    // line, and rows a power of two apart would fall on the same cache sets.
    std::vector<float, LineOneAllocator<float>> m_strain, m_strainRest;
    std::vector<float*> m_strainR, m_strainI;
    std::vector<float> m_denR, m_denI, m_topR, m_topI;
    // The final pass's amplitudes at the top of each group's first layer and of the base (see
    // SweepMarks), and the strains and frequencies its curves were taken at.
    std::vector<int> m_markPlace;
    std::vector<float> m_marks;
    std::vector<float> m_markScale;  // the marks' powers of two (see SweepMarks)
    std::vector<float> m_finalPeaks, m_finalDominant;
    FinalState m_group;                          // the group last made
    std::vector<CurveValue> m_atPeak, m_atZero;  // per layer and pass, strain-interpolating
    std::vector<Scratch> m_scratch;
    SweepColumn m_column;
    int m_notConverged = 0;
};

void Iteration::setUp(const std::vector<float>& record) {
    IterationResult& r = m_r;
    const int n = m_plan->size();
    r.n = n;
    r.nf = n / 2 + 1;
    r.df = 1.0f / (static_cast<float>(n) * m_in.dt);
    r.x.assign(n, Complex());
    for (int j = 0; j < m_in.ndata; ++j) r.x[j] = Complex(record[j], 0.0f);
    m_plan->transform(r.x, -1);
    const float scale = static_cast<float>(n);
    for (Complex& c : r.x) c = Complex(c.real() / scale, c.imag() / scale);
    r.omega.assign(r.nf, 0.0f);
    for (int k = 0; k < r.nf; ++k) r.omega[k] = static_cast<float>(k) * kTwoPi * r.df;
    r.v.assign(n, Complex());
    for (int k = 1; k < r.nf; ++k) {
        const float w2 = r.omega[k] * r.omega[k];
        r.v[k] = -r.x[k] / w2;
    }
    for (int k = 1; k < r.nf - 1; ++k) r.v[n - k] = std::conj(r.v[k]);

    // The lines past the last repeat it, so that a vector running past the end computes
    // something finite.
    m_nf = r.nf;
    m_stride = paddedLines(r.nf);
    r.stride = m_stride;
    m_omega.assign(m_stride, r.omega[r.nf - 1]);
    std::copy(r.omega.begin(), r.omega.end(), m_omega.begin());
    m_frequency.resize(m_stride);
    for (int k = 0; k < m_stride; ++k) m_frequency[k] = m_omega[k] / kTwoPi;
    m_vr.assign(m_stride, 0.0f);
    m_vi.assign(m_stride, 0.0f);
    for (int k = 0; k < r.nf; ++k) {
        m_vr[k] = r.v[k].real();
        m_vi[k] = r.v[k].imag();
    }
    // The damping models some layer uses, per line; the lines past the last repeat it.
    m_damping.assign(static_cast<size_t>(m_in.nx) * m_stride, 0.0f);
    for (int j = 0; j < m_in.nx; ++j) {
        if (std::none_of(m_in.layers.begin(), m_in.layers.end(),
                         [&](const Layer& layer) { return layer.dampingModel == j + 1; }))
            continue;
        const DampingModel& model = m_in.dampingModels[j];
        const auto& p = model.p;
        const float b = p[0] * std::pow(p[4], p[1]);
        const float c = p[0] * std::pow(p[3], p[1]);
        float* row = m_damping.data() + static_cast<size_t>(j) * m_stride;
        for (int k = 1; k < r.nf; ++k) row[k] = dampingModelValue(model, m_omega[k] / kTwoPi, b, c);
        std::fill(row + r.nf, row + m_stride, row[r.nf - 1]);
    }
    // Whether a layer's model damping holds one value (not a NaN) over the lines a sweep of
    // each chunk reads, whole vectors of them: the same in every pass, so taken once here.
    const int chunks = (r.nf - 1 + kChunk - 1) / kChunk;
    const int lanes = sweepLanes();
    m_dampingSteady.assign(static_cast<size_t>(chunks) * m_ns, 0);
    std::vector<char> modelSteady(std::max(m_in.nx, 0));
    for (int c = 0; c < chunks; ++c) {
        const int first = 1 + c * kChunk;
        const int touched = (std::min(kChunk, r.nf - first) + lanes - 1) / lanes * lanes;
        for (int j = 0; j < m_in.nx; ++j) {
            const float* v = m_damping.data() + static_cast<size_t>(j) * m_stride + first;
            modelSteady[j] = std::all_of(v, v + touched, [&](float x) { return x == v[0]; });
        }
        for (int i = 0; i < m_ns; ++i) {
            const int model = m_in.layers[i].dampingModel;
            if (m_in.nx > 0 && model > 0)
                m_dampingSteady[static_cast<size_t>(c) * m_ns + i] = modelSteady[model - 1];
        }
    }

    r.den.assign(r.nf, Complex());
    r.u1.assign(r.nf, Complex());
    r.u2.assign(r.nf, Complex());
    r.trans.assign(r.nf, 0.0f);
    r.maxStrain.assign(m_ns, 0.0f);
    r.relativeChange.assign(m_ns, 0.0f);
    r.dominantFrequency.assign(m_ns, 0.0f);
    r.ratio.assign(m_ns, 0.0f);
    r.damping.assign(m_ns, 0.0f);
    const size_t strainStride = static_cast<size_t>(m_stride) + kLineFloats;
    const size_t strainRows = 2 * static_cast<size_t>(std::max(m_ns - 1, 0));
    // The final pass's state is made again a group of layers at a time, in the strains' memory
    // (see run): as many layers as it holds, which keeps the amplitudes kept at the groups'
    // tops few, and at least two a worker, so that the output points of a group keep all
    // workers busy.
    const size_t held = strainRows * strainStride / (8 * static_cast<size_t>(m_stride));
    const int most = std::clamp(
        m_groupLayers > 0 ? m_groupLayers
                          : std::max(static_cast<int>(std::min<size_t>(held, m_ns)), 2 * m_workers),
        1, m_ns);
    const int groups = (m_ns + most - 1) / most;
    r.groupLayers = (m_ns + groups - 1) / groups;
    // Every line a pass reads is written by the sweep first. Rows a whole number of cache lines
    // long keep the block's placement of line 1 in every row. The rows go in two blocks: the
    // first, which takes over the groups' state, as large as a group needs; the rest, freed
    // after the passes, are memory the results after them take instead of fresh pages.
    // A column of fixed layers only keeps their e and f (see FinalState::compact): the rest of
    // the strains' block goes back after the passes.
    bool allFixed = true;
    for (int i = 0; i < m_ns; ++i) allFixed = allFixed && fixedLayer(i);
    const size_t groupFloats = (allFixed ? 4 : 8) * static_cast<size_t>(r.groupLayers) * m_stride;
    const size_t firstRows = std::min(strainRows, (groupFloats + strainStride - 1) / strainStride);
    m_strain.resize(firstRows * strainStride);
    m_strainRest.resize((strainRows - firstRows) * strainStride);
    m_strainR.clear();
    m_strainI.clear();
    const auto row = [&](size_t k) {
        return k < firstRows ? m_strain.data() + k * strainStride
                             : m_strainRest.data() + (k - firstRows) * strainStride;
    };
    for (int i = 0; i + 1 < m_ns; ++i) {
        m_strainR.push_back(row(2 * static_cast<size_t>(i)));
        m_strainI.push_back(row(2 * static_cast<size_t>(i) + 1));
    }
    m_denR.assign(m_stride, 0.0f);
    m_denI.assign(m_stride, 0.0f);
    m_topR.assign(m_stride, 0.0f);
    m_topI.assign(m_stride, 0.0f);
    m_atPeak.assign(m_ns, CurveValue{});
    m_atZero.assign(m_ns, CurveValue{});
    m_scratch.assign(m_workers, Scratch{});
    for (Scratch& s : m_scratch) {
        if (!m_shake) {
            s.curveRatio.assign(static_cast<size_t>(m_ns) * (kChunk + kSweepPadding), 0.0f);
            s.curveDamping.assign(s.curveRatio.size(), 0.0f);
            s.strains.assign(kChunk, 0.0f);
            s.rowHeld.assign(m_ns, 0);
            s.rowSteady.assign(m_ns, 0);
            s.rowValue.assign(m_ns, CurveValue{});
        }
        s.history.assign(m_in.ndata, 0.0f);
        if (!m_shake) {
            s.filteredR.assign(r.nf, 0.0f);
            s.filteredI.assign(r.nf, 0.0f);
        }
    }
    // The largest blocks of the passes are brought in here at once rather than page by page by
    // their workers.
    bringIn(m_strain.data(), m_strain.size() * sizeof(float));
    bringIn(m_strainRest.data(), m_strainRest.size() * sizeof(float));
    m_markPlace.assign(m_ns, -1);
    int places = 0;
    for (int i = r.groupLayers; i < m_ns; i += r.groupLayers) m_markPlace[i] = places++;
    if (m_markPlace[m_ns - 1] < 0) m_markPlace[m_ns - 1] = places++;
    m_marks.assign(static_cast<size_t>(4 * places) * m_stride, 0.0f);
    m_markScale.assign(static_cast<size_t>(1 + places) * m_stride, 0.0f);
    r.baseTop.assign(r.nf, Complex());
    columnSetUp();
}

// What stays the same in every pass.
void Iteration::columnSetUp() {
    SweepColumn& c = m_column;
    c.shake = m_shake;
    c.omega = m_omega.data();
    c.lineStep = static_cast<double>(kTwoPi) * static_cast<double>(m_r.df);
    c.vr = m_vr.data();
    c.vi = m_vi.data();
    c.curveStride = kChunk + kSweepPadding;
    c.layers.assign(m_ns, SweepLayer{});
    for (int i = 0; i < m_ns; ++i) {
        const Layer& layer = m_in.layers[i];
        const Material& mat = m_in.materials[layer.material - 1];
        SweepLayer& s = c.layers[i];
        s.rho = layer.rho;
        s.thickness = layer.thickness;
        s.g0 = layer.g0;
        s.alpha = mat.alpha;
        s.beta = mat.beta;
        if (m_in.nx > 0 && layer.dampingModel > 0)
            s.modelDamping =
                m_damping.data() + static_cast<size_t>(layer.dampingModel - 1) * m_stride;
    }
    const int l = m_in.inputLayer - 1;
    if (m_in.backAnalysis()) {
        c.denLayer = 0;
        c.denE = 2.0f;
        c.denF = 0.0f;
        c.topLayer = m_ns - 1;
        return;
    }
    c.denLayer = l;
    c.topLayer = 0;
    switch (m_in.waveKind) {
        case 1:
            c.denE = 1.0f, c.denF = 0.0f;
            break;
        case 2:
            c.denE = 1.0f, c.denF = 1.0f;
            break;
        case 3:
            c.denE = 2.0f, c.denF = 0.0f;
            break;
        default:
            c.denE = 0.0f, c.denF = 1.0f;
            break;
    }
}

// The SHAKE-compatible method fixes each layer's properties for the whole pass; the
// strain-interpolating method's curves at the two strains most lines have are taken once.
void Iteration::layerProperties() {
    for (int i = 0; i < m_ns; ++i) {
        const bool dependent = m_in.noStrainDependence == 0 && i < m_ns - 1;
        if (!m_shake) {
            m_atZero[i] = m_curves[i].at(0.0f);
            m_atPeak[i] = dependent ? m_curves[i].at(m_r.maxStrain[i]) : m_atZero[i];
            continue;
        }
        const float strain = dependent ? 0.65f * m_r.maxStrain[i] : 0.0f;
        const CurveValue v = m_curves[i].at(strain);
        m_r.ratio[i] = v.ratio;
        m_r.damping[i] = v.damping;
    }
    // Layers without Rayleigh or model damping have the same complex modulus at every line
    // of a pass: computed here once.
    for (int i = 0; i < m_ns; ++i) {
        SweepLayer& s = m_column.layers[i];
        s.ratio = m_r.ratio[i];
        s.damping = m_r.damping[i];
        s.fixed = fixedLayer(i);
        if (!s.fixed) continue;
        const float h = s.damping;
        const float g = s.ratio * s.g0;
        const float root = std::sqrt(std::max(1.0f - h * h, 0.0f));
        s.gstar = Complex(g * (1.0f - 2.0f * h * h), 2.0f * h * g * root);
        s.vstar = principalRoot(s.gstar / s.rho);
        s.slowness = Complex(1.0f, 0.0f) / s.vstar;
        // The carried exponentials' steps, the same in every block of lines of the pass.
        if (m_column.lineStep > 0.0) {
            float step[4];
            s.stepLanes = sweepLanes();
            carrySteps(std::complex<double>(s.slowness.real(), s.slowness.imag()),
                       static_cast<double>(s.thickness) / 2.0, m_column.lineStep, s.stepLanes,
                       step);
            s.upStep = Complex(step[0], step[1]);
            s.downStep = Complex(step[2], step[3]);
        }
    }
    for (int i = 0; i < m_ns; ++i) {
        SweepLayer& s = m_column.layers[i];
        s.fixedRatio = i + 1 < m_ns && s.fixed && m_column.layers[i + 1].fixed;
        if (s.fixedRatio) {
            const SweepLayer& below = m_column.layers[i + 1];
            s.ratioBelow = (s.rho * s.vstar) / (below.rho * below.vstar);
        }
    }
}

// G/G0 and damping of the strain-interpolating method per layer and line of a chunk: the
// strain falls from the peak below the layer's dominant frequency to zero at the corner
// frequency, and only the lines in between need the curve itself.
void Iteration::curveTables(int first, int count, int from, int to, const float* peaks,
                            const float* dominant, Scratch& scratch) const {
    const int stride = m_column.curveStride;
    const float corner = m_in.cornerFrequency;
    for (int i = from; i < to; ++i) {
        const bool dependent = m_in.noStrainDependence == 0 && i < m_ns - 1;
        const float fc = dominant[i];
        const float peak = peaks[i];
        float* ratio = scratch.curveRatio.data() + static_cast<size_t>(i) * stride;
        float* damping = scratch.curveDamping.data() + static_cast<size_t>(i) * stride;
        auto fill = [&](int begin, int end, const CurveValue& v) {
            std::fill(ratio + begin, ratio + end, v.ratio);
            std::fill(damping + begin, damping + end, v.damping);
        };
        // Most chunks lie wholly above the corner frequency, where every line of a layer takes
        // one value: a row that holds it at every line from the worker's chunk before stays.
        auto whole = [&](const CurveValue& v) {
            scratch.rowSteady[i] = v.ratio == v.ratio && v.damping == v.damping;
            if (scratch.rowHeld[i] && sameBits(scratch.rowValue[i], v)) return;
            fill(0, stride, v);
            scratch.rowHeld[i] = 1;
            scratch.rowValue[i] = v;
        };
        if (!dependent || fc == 0.0f) {
            whole(m_atZero[i]);
            continue;
        }
        // The frequency grows with the line: the lines below fc and those from the corner on
        // are two runs, found by bisection with the same comparisons the lines would make.
        auto freqAt = [&](int j) { return m_frequency[first + j]; };
        const int below = partitionPoint(0, count, [&](int k) { return freqAt(k) < fc; });
        const int upTo =
            corner == fc  ? below
            : corner < fc ? count
                          : partitionPoint(below, count, [&](int k) { return freqAt(k) < corner; });
        if (upTo == 0 || below == count) {
            whole(upTo == 0 ? m_atZero[i] : m_atPeak[i]);
            continue;
        }
        scratch.rowHeld[i] = 0;
        scratch.rowSteady[i] = 0;
        fill(0, below, m_atPeak[i]);
        // The strains of the lines in between, then their curve values.
        const int run = upTo - below;
        if (run > 0) {
            // The effective strain's fall as estran has it, its divisor taken once: only
            // for a run of lines that needs it, which most chunks have not.
            const float fall = corner != fc && fc != 0.0f ? std::log10(corner / fc) : 1.0f;
            float* x = scratch.strains.data();
            strainLines(m_omega.data() + first + below, run, fc, fall, peak, x);
            m_curves[i].many(x, run, ratio + below, damping + below);
        }
        fill(upTo, count, m_atZero[i]);
        for (int j = count; j < stride; ++j) {
            ratio[j] = ratio[count - 1];
            damping[j] = damping[count - 1];
        }
    }
}

void Iteration::frequencySteps(int first, int count, bool finalPass, Scratch& scratch) {
    IterationResult& r = m_r;
    SweepColumn column = m_column;
    column.dampingSteady = m_dampingSteady.data() + static_cast<size_t>(first / kChunk) * m_ns;
    if (!m_shake) {
        curveTables(first, count, 0, m_ns, r.maxStrain.data(), r.dominantFrequency.data(), scratch);
        column.curveRatio = scratch.curveRatio.data();
        column.curveDamping = scratch.curveDamping.data();
        column.curveSteady = scratch.rowSteady.data();
    }
    SweepMarks marks;
    if (finalPass)
        marks = SweepMarks{m_markPlace.data(), m_marks.data(), m_stride, m_markScale.data()};
    sweepLines(column, first, count, m_strainR.data(), m_strainI.data(), m_denR.data(),
               m_denI.data(), m_topR.data(), m_topI.data(), marks);
    // Only the final pass's motion and transfer function are results.
    if (!finalPass) return;
    const float* base = m_marks.data() + static_cast<size_t>(4 * m_markPlace[m_ns - 1]) * m_stride;
    const float* baseScale =
        m_markScale.data() + static_cast<size_t>(1 + m_markPlace[m_ns - 1]) * m_stride;
    for (int k = first; k < first + count; ++k) {
        const Complex den(m_denR[k], m_denI[k]);
        const Complex top(m_topR[k], m_topI[k]);
        r.den[k] = den;
        r.u1[k] = r.x[k] * top;
        r.u2[k] = r.v[k] * top;
        r.trans[k] = std::abs(2.0f * top / den);
        r.baseTop[k] = Complex(base[k], base[m_stride + k]) +
                       Complex(base[2 * m_stride + k], base[3 * m_stride + k]);
        // A line taken the careful way keeps its amplitudes with a power of two.
        if (baseScale[k] != 0.0f) {
            const int power = static_cast<int>(baseScale[k]);
            r.baseTop[k] = Complex(std::ldexp(r.baseTop[k].real(), power),
                                   std::ldexp(r.baseTop[k].imag(), power));
        }
    }
}

const FinalState& Iteration::fill(int from, int to) {
    if (from < 0 || to > m_ns || from >= to || (from > 0 && m_markPlace[from] < 0))
        throw std::invalid_argument("final state: not a group of layers");
    FinalState& g = m_group;
    if (g.first == from && g.layers == to - from) return g;
    g.stride = m_stride;
    g.first = from;
    g.layers = to - from;
    g.fixed.assign(g.layers, 0);
    g.slowness.assign(g.layers, Complex());
    g.gstar.assign(g.layers, Complex());
    for (int i = from; i < to; ++i) {
        const SweepLayer& layer = m_column.layers[i];
        g.fixed[i - from] = layer.fixed;
        g.slowness[i - from] = layer.slowness;
        g.gstar[i - from] = layer.gstar;
    }
    const size_t floats = g.parts() * g.part();
    // The block took over the strains' memory (see run), which the passes have just used: as
    // long as a group fits in it, no fresh memory is needed. The parts start a whole number
    // of cache lines apart, as the strain rows did.
    if (g.block.size() < floats) {
        const bool fresh = g.block.capacity() < floats;
        g.block.resize(floats);
        if (fresh) bringIn(g.block.data(), g.block.size() * sizeof(float));
    }
    g.omega = m_omega.data();
    using P = FinalState::Part;
    const auto at = [&](P p) { return g.block.data() + g.offset(p); };
    const SweepState state{g.stride,     at(P::kReal), at(P::kImag), at(P::eReal), at(P::eImag),
                           at(P::fReal), at(P::fImag), at(P::gReal), at(P::gImag)};
    const SweepMarks start{m_markPlace.data(), m_marks.data(), m_stride, m_markScale.data()};
    const int lines = m_nf - 1;
    parallelFor((lines + kChunk - 1) / kChunk, m_workers, [&](int c, int worker) {
        const int first = 1 + c * kChunk;
        const int count = std::min(kChunk, m_nf - first);
        SweepColumn column = m_column;
        column.dampingSteady = m_dampingSteady.data() + static_cast<size_t>(c) * m_ns;
        if (!m_shake) {
            Scratch& scratch = m_scratch[worker];
            curveTables(first, count, from, to, m_finalPeaks.data(), m_finalDominant.data(),
                        scratch);
            column.curveRatio = scratch.curveRatio.data();
            column.curveDamping = scratch.curveDamping.data();
            column.curveSteady = scratch.rowSteady.data();
        }
        sweepStates(column, first, count, from, to, start, state);
    });
    return g;
}

void Iteration::strainHistories() {
    IterationResult& r = m_r;
    const int layers = m_ns - 1;
    std::vector<float> change(std::max(layers, 0), 0.0f);
    std::vector<char> unsettled(std::max(layers, 0), 0);
    parallelFor(layers, m_workers, [&](int i, int worker) {
        Scratch& scratch = m_scratch[worker];
        float* sr = m_strainR[i];
        float* si = m_strainI[i];
        std::vector<float>& history = scratch.history;
        sr[0] = si[0] = 0.0f;
        if (!m_shake) {
            // The lines the cut-off clears stay clear in the worker's copy from the run's
            // start: only the kept ones are copied.
            const int kept = linesBelowCut(r.n, r.nf, m_in.dt, m_in.cornerFrequency);
            std::copy(sr, sr + kept, scratch.filteredR.begin());
            std::copy(si, si + kept, scratch.filteredI.begin());
            scratch.filteredR[r.nf - 1] = sr[r.nf - 1];
            scratch.filteredI[r.nf - 1] = si[r.nf - 1];
            m_plan->inverseReal(scratch.filteredR.data(), scratch.filteredI.data(), history, kept);
            r.dominantFrequency[i] = cross(history, m_in.dt);
        }
        const float peak = m_plan->peakOfInverseReal(sr, si, history);
        const float old = r.maxStrain[i];
        const float larger = old > peak ? old : peak;
        // A layer without strain in two passes has not changed at all.
        change[i] = larger > 0.0f ? std::fabs(peak - old) / larger : 0.0f;
        unsettled[i] = change[i] > m_in.tolerance;
        r.relativeChange[i] = change[i];
        r.maxStrain[i] = peak;
    });
    r.largestChange = 0.0f;
    m_notConverged = 0;
    for (int i = 0; i < layers; ++i) {
        r.largestChange = std::max(r.largestChange, std::fabs(change[i]));
        m_notConverged += unsettled[i];
    }
}

IterationResult Iteration::run(const std::vector<float>& record, const FftPlan& plan) {
    m_plan = &plan;
    setUp(record);
    IterationResult& r = m_r;
    const int lines = r.nf - 1;
    const int chunks = (lines + kChunk - 1) / kChunk;
    bool finalPass = false;
    for (;;) {
        ++r.passes;
        layerProperties();
        if (finalPass) {
            m_finalPeaks = r.maxStrain;
            m_finalDominant = r.dominantFrequency;
        }
        parallelFor(chunks, m_workers, [&](int c, int worker) {
            const int first = 1 + c * kChunk;
            frequencySteps(first, std::min(kChunk, r.nf - first), finalPass, m_scratch[worker]);
        });
        strainHistories();
        if (finalPass) break;
        if (m_notConverged == 0) {
            r.limitFlag = 0;
            finalPass = true;
        } else if (r.passes > m_in.iterationLimit) {
            r.limitFlag = 1;
            finalPass = true;
        }
    }
    if (!m_shake) {
        std::fill(r.ratio.begin(), r.ratio.end(), 0.0f);
        std::fill(r.damping.begin(), r.damping.end(), 0.0f);
    }
    // The strains are done with: their block holds the state of the output points' groups.
    m_strainR.clear();
    m_strainI.clear();
    m_group.block = std::move(m_strain);
    m_group.block.clear();
    decltype(m_strainRest)().swap(m_strainRest);
    m_plan = nullptr;
    return std::move(m_r);
}

}  // namespace

IterationResult runIteration(const EngineInput& in, const std::vector<float>& record,
                             const FftPlan& plan, int workers, int groupLayers) {
    if (!in.backAnalysis() && (in.waveKind < 1 || in.waveKind > 4))
        throw EngineStop("INPUT ERROR(WAVE KIND?)", 0);
    auto iteration = std::make_shared<Iteration>(in, workers, groupLayers);
    IterationResult r = iteration->run(record, plan);
    r.finalStates = std::move(iteration);
    return r;
}

}  // namespace dravolt
