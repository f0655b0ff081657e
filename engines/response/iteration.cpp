#include "engines/response/iteration.h"

#include <cmath>

#include "engines/response/material_curves.h"
#include "engines/response/oscillator.h"
#include "engines/response/parallel.h"

namespace dravolt {

namespace {

// G/G0 and damping of one material: the user's own table or a model.
class LayerCurve {
public:
    LayerCurve(const Material& m, bool shake) : m_material(&m), m_model(shake, m.type, m.p) {}
    CurveValue at(float strain) const {
        if (m_material->type != 0) return m_model.at(strain);
        return CurveValue{hokan(m_material->strains, m_material->ratios, strain),
                          hokan(m_material->strains, m_material->dampings, strain)};
    }

private:
    const Material* m_material;
    MaterialModel m_model;
};

// A damping model's value at frequency f (Hz).
float dampingModelValue(const DampingModel& model, float f) {
    const auto& p = model.p;
    const float a = p[0] * std::pow(f, p[1]);
    const float b = p[0] * std::pow(p[4], p[1]);
    const float c = p[0] * std::pow(p[3], p[1]);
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

class Iteration {
public:
    Iteration(const EngineInput& in, const FftPlan& plan, int workers)
        : m_in(in), m_plan(plan), m_workers(workers), m_ns(in.ns), m_shake(in.shakeMethod()) {
        for (const Layer& layer : in.layers)
            m_curves.emplace_back(in.materials[layer.material - 1], m_shake);
    }

    IterationResult run(const std::vector<float>& record);

private:
    void setUp(const std::vector<float>& record);
    void layerProperties();
    void frequencySteps(int first, int last, bool finalPass);
    void strainHistories();

    const EngineInput& m_in;
    const FftPlan& m_plan;
    int m_workers;
    int m_ns;
    bool m_shake;
    std::vector<LayerCurve> m_curves;
    IterationResult m_r;
    std::vector<float> m_damping;                // nx * nf
    std::vector<std::vector<Complex>> m_strain;  // per layer but the base, lines 0..nf-1
    int m_notConverged = 0;
    std::vector<char> m_fixed;  // SHAKE-compatible layers whose modulus is the same at all lines
    std::vector<Complex> m_fixedGstar, m_fixedVstar, m_fixedRatio;
};

void Iteration::setUp(const std::vector<float>& record) {
    IterationResult& r = m_r;
    const int n = m_plan.size();
    r.n = n;
    r.nf = n / 2 + 1;
    r.df = 1.0f / (static_cast<float>(n) * m_in.dt);
    r.x.assign(n, Complex());
    for (int j = 0; j < m_in.ndata; ++j) r.x[j] = Complex(record[j], 0.0f);
    m_plan.transform(r.x, -1);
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

    m_damping.assign(static_cast<size_t>(m_in.nx) * r.nf, 0.0f);
    for (int j = 0; j < m_in.nx; ++j)
        for (int k = 1; k < r.nf; ++k)
            m_damping[static_cast<size_t>(j) * r.nf + k] =
                dampingModelValue(m_in.dampingModels[j], r.omega[k] / kTwoPi);

    r.den.assign(r.nf, Complex());
    r.u1.assign(r.nf, Complex());
    r.u2.assign(r.nf, Complex());
    r.trans.assign(r.nf, 0.0f);
    r.maxStrain.assign(m_ns, 0.0f);
    r.relativeChange.assign(m_ns, 0.0f);
    r.dominantFrequency.assign(m_ns, 0.0f);
    r.ratio.assign(m_ns, 0.0f);
    r.damping.assign(m_ns, 0.0f);
    m_strain.assign(m_ns - 1, std::vector<Complex>(r.nf));
}

// The SHAKE-compatible method fixes each layer's properties for the whole pass.
void Iteration::layerProperties() {
    for (int i = 0; i < m_ns; ++i) {
        const float strain =
            m_in.noStrainDependence == 0 && i < m_ns - 1 ? 0.65f * m_r.maxStrain[i] : 0.0f;
        const CurveValue v = m_curves[i].at(strain);
        m_r.ratio[i] = v.ratio;
        m_r.damping[i] = v.damping;
    }
    // Layers without Rayleigh or model damping have the same complex modulus at every line
    // of a pass: computed here once, with the same arithmetic as the per-line form.
    m_fixed.assign(m_ns, 0);
    m_fixedGstar.assign(m_ns, Complex());
    m_fixedVstar.assign(m_ns, Complex());
    m_fixedRatio.assign(m_ns, Complex());
    for (int i = 0; i < m_ns; ++i) {
        const Layer& layer = m_in.layers[i];
        const Material& mat = m_in.materials[layer.material - 1];
        if (mat.alpha != 0.0f || mat.beta != 0.0f || (m_in.nx > 0 && layer.dampingModel > 0))
            continue;
        const float h = 0.0f + m_r.damping[i];
        const float g = m_r.ratio[i] * layer.g0;
        const float root = std::sqrt(std::max(1.0f - h * h, 0.0f));
        m_fixed[i] = 1;
        m_fixedGstar[i] = Complex(g * (1.0f - 2.0f * h * h), 2.0f * h * g * root);
        m_fixedVstar[i] = principalRoot(m_fixedGstar[i] / layer.rho);
    }
    for (int i = 0; i + 1 < m_ns; ++i)
        if (m_fixed[i] && m_fixed[i + 1])
            m_fixedRatio[i] = (m_in.layers[i].rho * m_fixedVstar[i]) /
                              (m_in.layers[i + 1].rho * m_fixedVstar[i + 1]);
}

void Iteration::frequencySteps(int first, int last, bool finalPass) {
    IterationResult& r = m_r;
    const int ns = m_ns;
    std::vector<Complex> gstar(ns), vstar(ns), kstar(ns), e(ns), f(ns);
    for (int k = first; k < last; ++k) {
        const float omega = r.omega[k];
        const float freq = omega / kTwoPi;
        for (int i = 0; i < ns; ++i) {
            const Layer& layer = m_in.layers[i];
            const Material& mat = m_in.materials[layer.material - 1];
            float ratio = 0.0f, hc = 0.0f;
            if (!m_shake) {
                const float strain =
                    m_in.noStrainDependence == 0 && i < ns - 1
                        ? estran(freq, m_in.cornerFrequency, r.dominantFrequency[i], r.maxStrain[i])
                        : 0.0f;
                const CurveValue v = m_curves[i].at(strain);
                ratio = v.ratio;
                hc = v.damping;
            }
            if (m_shake && m_fixed[i]) {
                gstar[i] = m_fixedGstar[i];
                vstar[i] = m_fixedVstar[i];
                kstar[i] = Complex(omega, 0.0f) / vstar[i];
                continue;
            }
            float h = (mat.alpha / omega + mat.beta * omega) * 0.5f + hc;
            if (m_in.nx > 0 && layer.dampingModel > 0)
                h = h + m_damping[static_cast<size_t>(layer.dampingModel - 1) * r.nf + k];
            if (m_shake) {
                h = h + r.damping[i];
                const float g = r.ratio[i] * layer.g0;
                // A damping of 1 or more has no real root left; the imaginary part then ends at 0.
                const float root = std::sqrt(std::max(1.0f - h * h, 0.0f));
                gstar[i] = Complex(g * (1.0f - 2.0f * h * h), 2.0f * h * g * root);
            } else {
                const float g = ratio * layer.g0;
                gstar[i] = Complex(g, 0.0f) / Complex(1.0f, -2.0f * h);
            }
            vstar[i] = principalRoot(gstar[i] / layer.rho);
            kstar[i] = Complex(omega, 0.0f) / vstar[i];
        }
        e[0] = f[0] = Complex(1.0f, 0.0f);
        for (int i = 0; i + 1 < ns; ++i) {
            const Layer& a = m_in.layers[i];
            const Layer& b = m_in.layers[i + 1];
            const Complex alpha = m_shake && m_fixed[i] && m_fixed[i + 1]
                                      ? m_fixedRatio[i]
                                      : (a.rho * vstar[i]) / (b.rho * vstar[i + 1]);
            // exp(-i k* H) stands for the division by exp(i k* H).
            const ExpPair q = expPair(kstar[i], a.thickness);
            const Complex one(1.0f, 0.0f);
            e[i + 1] = 0.5f * ((one + alpha) * q.up * e[i] + (one - alpha) * f[i] * q.down);
            f[i + 1] = 0.5f * ((one - alpha) * q.up * e[i] + (one + alpha) * f[i] * q.down);
        }
        Complex den;
        const int l = m_in.inputLayer - 1;
        if (m_in.backAnalysis()) {
            den = 2.0f * e[0];
        } else {
            switch (m_in.waveKind) {
                case 1:
                    den = e[l];
                    break;
                case 2:
                    den = e[l] + f[l];
                    break;
                case 3:
                    den = 2.0f * e[l];
                    break;
                default:
                    den = f[l];
                    break;
            }
        }
        const Complex top = m_in.backAnalysis() ? e[ns - 1] : e[0];
        r.den[k] = den;
        r.u1[k] = r.x[k] * top;
        r.u2[k] = r.v[k] * top;
        r.trans[k] = std::abs(2.0f * top / den);
        for (int i = 0; i + 1 < ns; ++i) {
            const float z = m_in.layers[i].thickness / 2.0f;
            const Complex ik(-kstar[i].imag(), kstar[i].real());
            const ExpPair w = expPair(kstar[i], z);
            m_strain[i][k] = r.v[k] * ik * (e[i] * w.up - f[i] * w.down) / den;
        }
        if (finalPass)
            for (int i = 0; i < ns; ++i)
                r.finalState[static_cast<size_t>(i) * (r.nf - 1) + (k - 1)] =
                    WaveState{kstar[i], e[i], f[i], gstar[i]};
    }
}

void Iteration::strainHistories() {
    IterationResult& r = m_r;
    const int n = r.n;
    const int layers = m_ns - 1;
    std::vector<std::vector<Complex>> scratch(m_workers);
    std::vector<float> change(std::max(layers, 0), 0.0f);
    std::vector<char> unsettled(std::max(layers, 0), 0);
    parallelFor(layers, m_workers, [&](int i, int worker) {
        std::vector<Complex>& s = m_strain[i];
        std::vector<float> history(m_in.ndata);
        s[0] = Complex();
        if (!m_shake) {
            std::vector<Complex>& c = scratch[worker];
            c.assign(n, Complex());
            std::copy(s.begin(), s.begin() + r.nf, c.begin());
            filter(c, r.nf, m_in.dt, m_in.cornerFrequency, -1);
            m_plan.inverseReal(c, history);
            r.dominantFrequency[i] = cross(history, m_in.dt);
        }
        m_plan.inverseReal(s, history);
        const float peak = wmax(history);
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

IterationResult Iteration::run(const std::vector<float>& record) {
    setUp(record);
    IterationResult& r = m_r;
    const int chunk = 256;
    const int chunks = (r.nf - 1 + chunk - 1) / chunk;
    bool finalPass = false;
    for (;;) {
        ++r.passes;
        if (m_shake) layerProperties();
        if (finalPass) r.finalState.assign(static_cast<size_t>(m_ns) * (r.nf - 1), WaveState{});
        parallelFor(chunks, m_workers, [&](int c, int) {
            const int first = 1 + c * chunk;
            frequencySteps(first, std::min(first + chunk, r.nf), finalPass);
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
    return std::move(m_r);
}

}  // namespace

IterationResult runIteration(const EngineInput& in, const std::vector<float>& record,
                             const FftPlan& plan, int workers) {
    if (!in.backAnalysis() && (in.waveKind < 1 || in.waveKind > 4))
        throw EngineStop("INPUT ERROR(WAVE KIND?)", 0);
    return Iteration(in, plan, workers).run(record);
}

}  // namespace dravolt
