#include "engines/response/results.h"

#include <cmath>

#include "engines/response/exchange/fixed_format.h"
#include "engines/response/exchange/wave_ans_file.h"
#include "engines/response/oscillator.h"
#include "engines/response/parallel.h"

namespace dravolt {

namespace {

// The history of a spectrum given by its lines 0..nf-1: line 0 is cleared and the spectrum
// completed by conjugate symmetry, so the real part of its transform is all that is needed.
void history(std::vector<Complex>& s, const FftPlan& plan, float scale, std::vector<float>& out,
             int ndata) {
    s[0] = Complex();
    out.resize(ndata);
    plan.inverseReal(s, out);
    if (scale != 1.0f)
        for (float& v : out) v = scale * v;
}

enum class TaskKind { AccelRead, LayerTop, StressRead, MidLayer };

struct Task {
    TaskKind kind;
    int layer;
    float z;
};

struct TaskOutput {
    std::vector<float> first, second;  // E+F and 2E, or strain and stress
    float firstPeak = 0.0f, secondPeak = 0.0f, thirdPeak = 0.0f;
};

struct Scratch {
    std::vector<Complex> a, b;
    std::vector<float> d;
};

void runTask(const Task& t, const EngineInput& in, const IterationResult& it,
             const ResponseResults& res, const FftPlan& plan, Scratch& s, TaskOutput& out) {
    const int nf = it.nf, nd = in.ndata;
    s.a.assign(nf, Complex());
    s.b.assign(nf, Complex());
    const int i = t.layer;
    for (int k = 1; k < nf; ++k) {
        const WaveState& w = it.state(i, k);
        const Complex den = it.den[k];
        switch (t.kind) {
            case TaskKind::AccelRead: {
                const ExpPair p = expPair(w.kstar, t.z);
                const Complex up = w.e * p.up;
                const Complex u = up + w.f * p.down;
                s.a[k] = it.x[k] * u / den;
                s.b[k] = it.x[k] * (2.0f * up) / den;
                break;
            }
            case TaskKind::LayerTop:
                s.a[k] = it.x[k] * (w.e + w.f) / den;
                s.b[k] = it.v[k] * (w.e + w.f) / den;
                break;
            case TaskKind::StressRead:
            case TaskKind::MidLayer: {
                const Complex ik(-w.kstar.imag(), w.kstar.real());
                const ExpPair p = expPair(w.kstar, t.z);
                const Complex g = res.unfilteredV[k] * ik * (w.e * p.up - w.f * p.down) / den;
                s.a[k] = g;
                s.b[k] = w.gstar * g;
                break;
            }
        }
    }
    switch (t.kind) {
        case TaskKind::AccelRead:
            history(s.a, plan, 100.0f, out.first, nd);
            history(s.b, plan, 100.0f, out.second, nd);
            out.firstPeak = wmax(out.first);
            out.secondPeak = wmax(out.second);
            break;
        case TaskKind::LayerTop: {
            history(s.a, plan, 100.0f, s.d, nd);
            out.firstPeak = wmax(s.d);
            history(s.b, plan, 100.0f, s.d, nd);
            out.secondPeak = wmax(s.d);
            for (int j = 0; j < nd; ++j) s.d[j] = s.d[j] - res.baseDisplacement[j];
            out.thirdPeak = wmax(s.d);
            break;
        }
        case TaskKind::StressRead:
            history(s.a, plan, 1.0f, out.first, nd);
            history(s.b, plan, 1.0f, out.second, nd);
            out.firstPeak = wmax(out.first);
            out.secondPeak = wmax(out.second);
            break;
        case TaskKind::MidLayer:
            history(s.b, plan, 1.0f, s.d, nd);
            out.secondPeak = wmax(s.d);
            break;
    }
}

void putPeakAndHistory(RecordWriter& w, const std::function<void(RecordWriter&)>& sink, float peak,
                       const std::vector<float>& history) {
    w.put(peak).end();
    w.put(std::span<const float>(history)).end();
    sink(w);
}

}  // namespace

ResponseResults computeSurface(const EngineInput& in, const std::vector<float>& record,
                               IterationResult& it, const FftPlan& plan, int workers) {
    ResponseResults res;
    const int n = it.n, nf = it.nf, nd = in.ndata;
    res.unfilteredV = it.v;
    for (int k = 1; k < nf - 1; ++k) {
        const float f = static_cast<float>(k) * it.df;
        const float c = 0.16666667f / f;
        const float s = std::sqrt((0.1f / f) * (0.1f / f) + 1.0f);
        const Complex factor = Complex(1.0f - c * c, -1.104f * c) * s;
        it.v[k] = it.v[k] / factor;
        it.u2[k] = it.u2[k] / factor;
        it.v[n - k] = std::conj(it.v[k]);
    }
    std::vector<Complex> a(nf), b(nf), base(nf);
    const int last = in.ns - 1;
    for (int k = 1; k < nf; ++k) {
        a[k] = 2.0f * it.u1[k] / it.den[k];
        b[k] = 2.0f * it.u2[k] / it.den[k];
        const WaveState& w = it.state(last, k);
        base[k] = it.v[k] * (w.e + w.f) / it.den[k];
    }
    parallelFor(3, workers, [&](int which, int) {
        if (which == 0) history(a, plan, 100.0f, res.aOut, nd);
        if (which == 1) history(b, plan, 100.0f, res.dOut, nd);
        if (which == 2) history(base, plan, 100.0f, res.baseDisplacement, nd);
    });
    res.aIn.resize(nd);
    for (int j = 0; j < nd; ++j) res.aIn[j] = 100.0f * record[j];

    if (in.spectrumFlag > 0) {
        const SpectrumRecord& sp = in.spectrum;
        const int count = sp.count + 1;
        const float step = (sp.lastPeriod - sp.firstPeriod) / static_cast<float>(sp.count);
        res.periods.resize(count);
        res.saIn.resize(count);
        res.saOut.resize(count);
        std::vector<float> omegas(count);
        for (int j = 0; j < count; ++j) {
            res.periods[j] = sp.firstPeriod + static_cast<float>(j) * step;
            omegas[j] = kTwoPi / res.periods[j];
        }
        std::vector<OscillatorPeaks> in8(count), out8(count);
        const int group = 8;
        const int groups = (count + group - 1) / group;
        parallelFor(2 * groups, workers, [&](int task, int) {
            const int first = (task / 2) * group;
            const int size = std::min(group, count - first);
            const bool output = task % 2 == 1;
            drespMany(output ? res.aOut : res.aIn, in.dt,
                      std::span<const float>(omegas).subspan(first, size), sp.damping,
                      std::span<OscillatorPeaks>(output ? out8 : in8).subspan(first, size));
        });
        for (int j = 0; j < count; ++j) {
            res.saIn[j] = in8[j].sa;
            res.saOut[j] = out8[j].sa;
        }
    }
    return res;
}

void computePoints(const EngineInput& in, const IterationResult& it, const FftPlan& plan,
                   int workers, ResponseResults& res, const RecordSinks& sinks) {
    std::vector<Task> tasks;
    for (int i = 0; i < in.ns; ++i) {
        const Layer& layer = in.layers[i];
        for (int j = 0; j < layer.accelRead; ++j)
            tasks.push_back({TaskKind::AccelRead, i, layer.accelPoints[j]});
        tasks.push_back({TaskKind::LayerTop, i, 0.0f});
    }
    for (int i = 0; i < in.ns; ++i) {
        const Layer& layer = in.layers[i];
        for (int j = 0; j < layer.stressRead; ++j)
            tasks.push_back({TaskKind::StressRead, i, layer.stressPoints[j]});
        // The base layer's own point has no record and no column of its own.
        if (i < in.ns - 1) tasks.push_back({TaskKind::MidLayer, i, layer.stressPoints.back()});
    }
    res.layers.assign(in.ns, LayerMaxima{});
    const int batch = std::max(4 * workers, 16);
    std::vector<TaskOutput> outputs(batch);
    std::vector<Scratch> scratch(workers);
    RecordWriter writer;
    for (size_t start = 0; start < tasks.size(); start += batch) {
        const int count = static_cast<int>(std::min<size_t>(batch, tasks.size() - start));
        parallelFor(count, workers, [&](int t, int worker) {
            runTask(tasks[start + t], in, it, res, plan, scratch[worker], outputs[t]);
        });
        for (int t = 0; t < count; ++t) {
            const Task& task = tasks[start + t];
            const TaskOutput& out = outputs[t];
            LayerMaxima& m = res.layers[task.layer];
            switch (task.kind) {
                case TaskKind::AccelRead:
                    putPeakAndHistory(writer, sinks.accel, out.firstPeak, out.first);
                    putPeakAndHistory(writer, sinks.acce2, out.secondPeak, out.second);
                    break;
                case TaskKind::LayerTop:
                    m.acceleration = out.firstPeak;
                    m.displacement = out.secondPeak;
                    m.relativeDisplacement = out.thirdPeak;
                    break;
                case TaskKind::StressRead:
                    writer.put(out.firstPeak).end();
                    writer.put(std::span<const float>(out.first)).end();
                    writer.put(out.secondPeak).end();
                    writer.put(std::span<const float>(out.second)).end();
                    sinks.stras(writer);
                    m.shearStress = out.secondPeak;
                    break;
                case TaskKind::MidLayer:
                    m.shearStress = out.secondPeak;
                    break;
            }
        }
    }
}

std::string epsmaxText(const IterationResult& it) {
    std::string s = it.limitFlag ? "1" : "0";
    s += "    ";
    appendF(s, 100.0f * it.largestChange, 12, 3);
    endRecord(s);
    return s;
}

std::string waveAnsText(const EngineInput& in, const ResponseResults& res) {
    return waveAnsFileText(in.ndata, in.dt, res.aOut);
}

std::string acspAnsText(const EngineInput& in, const ResponseResults& res) {
    std::string s;
    appendI(s, in.spectrum.count, 8);
    endRecord(s);
    for (int j = 0; j < in.spectrum.count; ++j) {
        appendF(s, res.periods[j], 15, 6);
        appendF(s, res.saIn[j], 15, 6);
        appendF(s, res.saOut[j], 15, 6);
        endRecord(s);
    }
    return s;
}

std::string soepAnsText(const EngineInput& in, const IterationResult& it,
                        const ResponseResults& res) {
    std::string s;
    appendI(s, in.ns, 8);
    endRecord(s);
    for (int i = 0; i + 1 < in.ns; ++i) {
        const Layer& layer = in.layers[i];
        const LayerMaxima& m = res.layers[i];
        appendF(s, layer.top, 12, 5);
        appendF(s, m.acceleration, 12, 5);
        appendF(s, m.displacement, 12, 5);
        appendF(s, m.relativeDisplacement, 12, 5);
        appendF(s, m.shearStress, 12, 5);
        appendF(s, 100.0f * it.maxStrain[i], 12, 6);
        appendF(s, layer.g0, 12, 2);
        appendF(s, it.ratio[i] * layer.g0, 12, 2);
        appendF(s, it.damping[i], 12, 5);
        appendF(s, 100.0f * it.relativeChange[i], 12, 5);
        endRecord(s);
    }
    const LayerMaxima& base = res.layers[in.ns - 1];
    appendF(s, in.layers[in.ns - 1].top, 12, 5);
    appendF(s, base.acceleration, 12, 5);
    appendF(s, base.displacement, 12, 5);
    appendF(s, 0.0f, 12, 5);
    endRecord(s);
    return s;
}

std::string transText(const IterationResult& it) {
    std::string s;
    s.reserve(32 * it.nf);
    appendI(s, it.nf - 1, 15);
    appendE(s, it.df, 15, 6);
    endRecord(s);
    for (int j = 1; j < it.nf; ++j) {
        appendE(s, static_cast<float>(j) * it.df, 15, 6);
        appendE(s, it.trans[j], 15, 6);
        endRecord(s);
    }
    return s;
}

std::string consoleListing(const EngineInput& in, const IterationResult& it,
                           const ResponseResults& res) {
    std::string s;
    s.reserve(110 * static_cast<size_t>(in.ndata));
    const bool spectrum = in.spectrumFlag > 0;
    auto spectral = [&](const std::vector<float>& v, int j) {
        return j - 1 < static_cast<int>(v.size()) ? v[j - 1] : 0.0f;
    };
    for (int j = 1; j <= in.ndata; ++j) {
        appendF(s, static_cast<float>(j) * in.dt, 12, 4);
        appendF(s, res.aIn[j - 1], 12, 4);
        appendF(s, res.aOut[j - 1], 12, 4);
        appendF(s, res.dOut[j - 1], 12, 4);
        const bool layerLine = j <= in.ns - 1;
        if (spectrum && (layerLine || j <= in.spectrum.count)) {
            appendF(s, spectral(res.periods, j), 12, 4);
            appendF(s, spectral(res.saIn, j), 12, 4);
            appendF(s, spectral(res.saOut, j), 12, 4);
        }
        if (layerLine) {
            appendI(s, j, 12);
            appendF(s, 100.0f * it.maxStrain[j - 1], 12, 5);
            if (!spectrum) appendF(s, it.ratio[j - 1], 12, 5);
        }
        endRecord(s);
    }
    return s;
}

}  // namespace dravolt
