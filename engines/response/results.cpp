#include "engines/response/results.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engines/response/exchange/fixed_format.h"
#include "engines/response/exchange/wave_ans_file.h"
#include "engines/response/layer_sweep.h"
#include "engines/response/oscillator.h"
#include "engines/response/parallel.h"

namespace dravolt {

namespace {

// The history of a spectrum given by its lines 0..nf-1: line 0 is cleared and the spectrum
// completed by conjugate symmetry, so the real part of its transform is all that is needed.
// Its peak and finiteness come with the scaling, while the history is still in the cache.
ScaledPeak history(std::span<Complex> s, const FftPlan& plan, float scale, std::vector<float>& out,
                   int ndata) {
    s[0] = Complex();
    out.resize(ndata);
    plan.inverseReal(s, out);
    return scaleAndPeak(out, scale);
}

void history(std::vector<Complex>& s, const FftPlan& plan, float scale, std::vector<float>& out,
             int ndata) {
    history(std::span<Complex>(s), plan, scale, out, ndata);
}

// An acceleration point and a stress point of a layer at the same depth (the n-th of each, as
// the main program places them) are one task: they share their exponentials.
enum class TaskKind { AccelRead, AccelAndStress, LayerTop, StressRead, MidLayer };

struct Task {
    TaskKind kind;
    int layer;
    float z;
    // A stress point's peak stands in the layer table only where the layer has no mid-layer
    // point, which comes after it and has the last word.
    bool tablePeak = true;
};

bool hasAccelRecords(TaskKind kind) {
    return kind == TaskKind::AccelRead || kind == TaskKind::AccelAndStress;
}
bool hasStressRecords(TaskKind kind) {
    return kind == TaskKind::StressRead || kind == TaskKind::AccelAndStress;
}

struct TaskOutput {
    // The layer table's peaks: layer top (acceleration, displacement, against the base) and
    // stress.
    float acceleration = 0.0f, displacement = 0.0f, relative = 0.0f, stress = 0.0f;
    // The task's records for ACCEL, ACCE2 and STRAS, made up by the worker that computed them:
    // writing them out is then only the copy into the files. Each with whether all its values
    // are finite.
    RecordWriter accel, acce2, stras;
    bool accelFinite = true, acce2Finite = true, strasFinite = true;
};

// Work arrays of one worker, sized once: up to four spectra as split arrays, and a history. Line
// 1 of every array starts a cache line (the stride is a whole number of them), as in the wave
// state: the point spectra are made in whole vectors from line 1 on, which then never straddle
// two lines. Neither is cleared first: a task writes every line and sample it reads (the point
// spectra lines 1 .. nf-1, the history its line 0, the transform the history).
struct Scratch {
    std::vector<float, LineOneAllocator<float>> spectra;
    int stride = 0;
    std::vector<float, NoFillAllocator<float>> d;
    SplitSpectrum spectrum(int which) {
        float* re = spectra.data() + static_cast<size_t>(2 * which) * stride;
        return {re, re + stride};
    }
};

// The history of a spectrum given by its lines 0..nf-1 (see the complex form above).
ScaledPeak history(SplitSpectrum s, const FftPlan& plan, float scale, std::span<float> out) {
    s.re[0] = s.im[0] = 0.0f;
    plan.inverseReal(s.re, s.im, out);
    return scaleAndPeak(out, scale);
}

// The peak of the history of a spectrum (see above) where the peak is all that is needed: taken
// as the transform makes the values, which are not stored.
float historyPeak(SplitSpectrum s, const FftPlan& plan, std::span<float> work) {
    s.re[0] = s.im[0] = 0.0f;
    return plan.peakOfInverseReal(s.re, s.im, work);
}

// The per-line factors of every point: the input, the filtered and the unfiltered
// displacement spectra over the denominator, as split arrays padded for whole vectors (line 1
// on a cache line, as in Scratch).
struct LineFactors {
    std::vector<float, LineOneAllocator<float>> q1r, q1i, q2r, q2i, q3r, q3i;
    LineFactors(const IterationResult& it, const ResponseResults& res) {
        const size_t size = it.stride;
        for (auto* v : {&q1r, &q1i, &q2r, &q2i, &q3r, &q3i}) v->assign(size, 0.0f);
        for (int k = 1; k < it.nf; ++k) {
            const Complex den = it.den[k];
            const Complex q1 = it.x[k] / den, q2 = it.v[k] / den, q3 = res.unfilteredV[k] / den;
            q1r[k] = q1.real(), q1i[k] = q1.imag();
            q2r[k] = q2.real(), q2i[k] = q2.imag();
            q3r[k] = q3.real(), q3i[k] = q3.imag();
        }
    }
    PointLines lines(const FinalState& s, int layer, int nf) const {
        using P = FinalState::Part;
        PointLines p;
        p.nf = nf;
        p.kr = s.row(P::kReal, layer);
        p.ki = s.row(P::kImag, layer);
        p.er = s.row(P::eReal, layer);
        p.ei = s.row(P::eImag, layer);
        p.fr = s.row(P::fReal, layer);
        p.fi = s.row(P::fImag, layer);
        p.gr = s.row(P::gReal, layer);
        p.gi = s.row(P::gImag, layer);
        p.q1r = q1r.data(), p.q1i = q1i.data();
        p.q2r = q2r.data(), p.q2i = q2i.data();
        p.q3r = q3r.data(), p.q3i = q3i.data();
        if (s.fixed[layer - s.first]) {
            p.fixed = true;
            p.slowness = s.slowness[layer - s.first];
            p.gstar = s.gstar[layer - s.first];
        }
        p.omega = s.omega;
        return p;
    }
};

// The bytes of the two records putPeakAndHistory writes.
size_t peakAndHistoryBytes(int ndata) { return 3 * 4 + (4 * static_cast<size_t>(ndata) + 8); }

// A peak record and a history record: the history made in the record by the transform, its peak
// filled in after it.
ScaledPeak putPeakAndHistory(RecordWriter& w, SplitSpectrum s, const FftPlan& plan, float scale,
                             int ndata) {
    const size_t peakAt = w.putPlaceholder();
    w.end();
    ScaledPeak peak;
    w.putMade(ndata, [&](std::span<float> values) { peak = history(s, plan, scale, values); });
    w.end();
    w.setValue(peakAt, peak.peak);
    return peak;
}

void runTask(const Task& t, const EngineInput& in, const IterationResult& it,
             const FinalState& state, const ResponseResults& res, const LineFactors& factors,
             const FftPlan& plan, Scratch& s, TaskOutput& out) {
    const int nf = it.nf, nd = in.ndata;
    const PointLines lines = factors.lines(state, t.layer, nf);
    const SplitSpectrum a = s.spectrum(0), b = s.spectrum(1);
    out.accelFinite = out.acce2Finite = out.strasFinite = true;
    // The records' buffers are sized once for what they take (grown by doubling, a buffer ends
    // up to twice that size, and a worker's buffers are many megabytes of fresh memory).
    const auto accelRecords = [&](SplitSpectrum motion, SplitSpectrum incident) {
        out.accel.reserve(peakAndHistoryBytes(nd));
        out.acce2.reserve(peakAndHistoryBytes(nd));
        out.accelFinite = putPeakAndHistory(out.accel, motion, plan, 100.0f, nd).finite;
        out.acce2Finite = putPeakAndHistory(out.acce2, incident, plan, 100.0f, nd).finite;
    };
    const auto stressRecords = [&](SplitSpectrum strain, SplitSpectrum stress) {
        out.stras.reserve(2 * peakAndHistoryBytes(nd));
        const bool strainFinite = putPeakAndHistory(out.stras, strain, plan, 1.0f, nd).finite;
        const ScaledPeak peak = putPeakAndHistory(out.stras, stress, plan, 1.0f, nd);
        out.strasFinite = strainFinite && peak.finite;
        out.stress = peak.peak;
    };
    switch (t.kind) {
        case TaskKind::AccelRead:
            pointSpectra(PointKind::Motion, lines, t.z, a, b);
            accelRecords(a, b);
            break;
        case TaskKind::AccelAndStress:
            motionAndStressSpectra(lines, t.z, a, b, s.spectrum(2), s.spectrum(3));
            accelRecords(a, b);
            stressRecords(s.spectrum(2), s.spectrum(3));
            break;
        case TaskKind::StressRead:
            pointSpectra(PointKind::Stress, lines, t.z, a, b);
            stressRecords(a, b);
            break;
        case TaskKind::LayerTop: {
            pointSpectra(PointKind::Top, lines, t.z, a, b);
            // Scaling by 100 keeps the order of the magnitudes: the peak of the scaled history
            // is the scaled peak.
            out.acceleration = 100.0f * historyPeak(a, plan, s.d);
            b.re[0] = b.im[0] = 0.0f;
            plan.inverseReal(b.re, b.im, s.d);
            const PeakAndDifference d = scaledPeakAndDifference(s.d, 100.0f, res.baseDisplacement);
            out.displacement = d.peak;
            out.relative = d.difference;
            break;
        }
        case TaskKind::MidLayer:
            pointSpectra(PointKind::StressAlone, lines, t.z, a, b);
            out.stress = historyPeak(b, plan, s.d);
            break;
    }
}

// The records of the tasks go to the three files in task order: the ACCEL and ACCE2 records
// of the acceleration points, the STRAS records of the stress points, all the acceleration
// points' records before any stress point's. A record holding a value that is not finite is
// refused by its file, which stops the run, and none after it is written: a refused ACCEL or
// ACCE2 record leaves STRAS with no records, a refused STRAS record comes after every ACCEL and
// ACCE2 record. The points are computed and their files written a batch at a time, in layer
// order; the stress points' records go out with the rest, and are taken back should an
// acceleration point's record be refused later.
struct AccelStop {
    int task = -1;  // -1: every record is finite
    int slot = 0;   // 0: the ACCEL record, 1: the ACCE2 record
};

AccelStop findAccelStop(const std::vector<Task>& tasks, size_t start,
                        const std::vector<TaskOutput>& out, size_t count) {
    for (size_t t = 0; t < count; ++t) {
        if (!hasAccelRecords(tasks[start + t].kind)) continue;
        if (!out[t].accelFinite) return {static_cast<int>(t), 0};
        if (!out[t].acce2Finite) return {static_cast<int>(t), 1};
    }
    return {};
}

int findStressStop(const std::vector<Task>& tasks, size_t start, const std::vector<TaskOutput>& out,
                   size_t count) {
    for (size_t t = 0; t < count; ++t)
        if (hasStressRecords(tasks[start + t].kind) && !out[t].strasFinite)
            return static_cast<int>(t);
    return -1;
}

enum RecordFileIndex { kAccel, kAcce2, kStras, kRecordFiles };

// The stops of a batch, and whether STRAS takes its records.
struct BatchStops {
    AccelStop accel;
    int stress = -1;
    bool strasOpen = true;
};

// The records of a batch for one file, up to its stop.
void storeFile(int file, const std::vector<Task>& tasks, size_t start, std::vector<TaskOutput>& out,
               size_t count, const BatchStops& stops, const RecordSinks& sinks) {
    // The batch's records go to their file together: it can write them out in one piece,
    // straight from the writers.
    std::vector<RecordWriter*> records;
    records.reserve(count);
    if (file == kStras) {
        if (!stops.strasOpen || stops.accel.task >= 0) return;
        const size_t end = stops.stress < 0 ? count : static_cast<size_t>(stops.stress);
        for (size_t t = 0; t < end; ++t)
            if (hasStressRecords(tasks[start + t].kind)) records.push_back(&out[t].stras);
        if (!records.empty()) sinks.stras(records, true);
        return;
    }
    const AccelStop stop = stops.accel;
    const size_t end = stop.task < 0 ? count : static_cast<size_t>(stop.task) + 1;
    for (size_t t = 0; t < end; ++t) {
        if (!hasAccelRecords(tasks[start + t].kind)) continue;
        const bool stopTask = static_cast<int>(t) == stop.task;
        if (file == kAccel && !(stopTask && stop.slot == 0)) records.push_back(&out[t].accel);
        if (file == kAcce2 && !stopTask) records.push_back(&out[t].acce2);
    }
    if (records.empty()) return;
    (file == kAccel ? sinks.accel : sinks.acce2)(records, true);
}

// The peaks of a computed task into the layer table.
void storeMaxima(const Task& task, const TaskOutput& out, LayerMaxima& m) {
    switch (task.kind) {
        case TaskKind::LayerTop:
            m.acceleration = out.acceleration;
            m.displacement = out.displacement;
            m.relativeDisplacement = out.relative;
            break;
        case TaskKind::AccelAndStress:
        case TaskKind::StressRead:
        case TaskKind::MidLayer:
            if (task.tablePeak) m.shearStress = out.stress;
            break;
        default:
            break;
    }
}

}  // namespace

ResponseResults computeSurface(const EngineInput& in, const std::vector<float>& record,
                               IterationResult& it, const FftPlan& plan, int workers) {
    ResponseResults res;
    const int n = it.n, nf = it.nf, nd = in.ndata;
    // The points read lines 0 .. nf-1 of it.
    res.unfilteredV.assign(it.v.begin(), it.v.begin() + nf);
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
    for (int k = 1; k < nf; ++k) {
        a[k] = 2.0f * it.u1[k] / it.den[k];
        b[k] = 2.0f * it.u2[k] / it.den[k];
        base[k] = it.v[k] * it.baseTop[k] / it.den[k];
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
        // Eight vectors of oscillators a task (see drespAccelerations) on the widest vectors, the
        // last task with the few left over.
        const int group = 128;
        const int groups = std::max(count / group, 1);
        parallelFor(2 * groups, workers, [&](int task, int) {
            const int first = (task / 2) * group;
            const int size = task / 2 == groups - 1 ? count - first : group;
            const bool output = task % 2 == 1;
            drespAccelerations(
                output ? res.aOut : res.aIn, in.dt,
                std::span<const float>(omegas).subspan(first, size), sp.damping,
                std::span<float>(output ? res.saOut : res.saIn).subspan(first, size));
        });
    }
    return res;
}

void computePoints(const EngineInput& in, const IterationResult& it, const FftPlan& plan,
                   int workers, ResponseResults& res, const RecordSinks& sinks) {
    // The points go a group of layers at a time, with the final pass's state of that group
    // made just before.
    struct Batch {
        size_t start = 0, count = 0;
        int from = 0, to = 0;  // the group's layers
        bool fill = false;     // the group's first batch
    };
    // Four tasks a worker: two batches' records are held at a time (one batch's with a single
    // worker), half a megabyte a task for the largest records, all of it fresh memory.
    const int batch = 4 * std::max(workers, 1);
    std::vector<Task> tasks;
    std::vector<Batch> batches;
    const int group = std::max(it.groupLayers, 1);
    for (int from = 0; from < in.ns; from += group) {
        const int to = std::min(from + group, in.ns);
        const size_t groupStart = tasks.size();
        for (int i = from; i < to; ++i) {
            const Layer& layer = in.layers[i];
            const bool base = i == in.ns - 1;
            for (int j = 0; j < std::max(layer.accelRead, layer.stressRead); ++j) {
                const bool accel = j < layer.accelRead, stress = j < layer.stressRead;
                // The same depth to the bit: 0 and -0 may give zeros of other signs.
                if (accel && stress &&
                    std::bit_cast<std::uint32_t>(layer.accelPoints[j]) ==
                        std::bit_cast<std::uint32_t>(layer.stressPoints[j])) {
                    tasks.push_back({TaskKind::AccelAndStress, i, layer.accelPoints[j], base});
                    continue;
                }
                if (accel) tasks.push_back({TaskKind::AccelRead, i, layer.accelPoints[j]});
                if (stress) tasks.push_back({TaskKind::StressRead, i, layer.stressPoints[j], base});
            }
            tasks.push_back({TaskKind::LayerTop, i, 0.0f});
            // The base layer's own point has no record and no column of its own.
            if (!base) tasks.push_back({TaskKind::MidLayer, i, layer.stressPoints.back()});
        }
        for (size_t start = groupStart; start < tasks.size(); start += batch)
            batches.push_back({start, std::min<size_t>(batch, tasks.size() - start), from, to,
                               start == groupStart});
    }
    if (sinks.expect) {
        size_t accel = 0, stress = 0;
        for (const Task& t : tasks) {
            accel += t.kind == TaskKind::AccelRead || t.kind == TaskKind::AccelAndStress;
            stress += t.kind == TaskKind::StressRead || t.kind == TaskKind::AccelAndStress;
        }
        const size_t record = peakAndHistoryBytes(in.ndata);
        sinks.expect(accel * record, accel * record, 2 * stress * record);
    }
    res.layers.assign(in.ns, LayerMaxima{});
    // Two sets of outputs: while the workers compute one batch, three of them write the batch
    // before it, one record file each, so the files' copying does not hold the others up. Each
    // file takes its records in task order, so the files come out the same with any thread
    // count. A single worker has nothing to overlap: it writes each batch as soon as it is
    // computed, from one set.
    const bool alongside = workers > 1;
    std::vector<TaskOutput> outputs[2] = {std::vector<TaskOutput>(batch),
                                          std::vector<TaskOutput>(alongside ? batch : 0)};
    std::vector<Scratch> scratch(std::max(workers, 1));
    const bool paired = std::any_of(tasks.begin(), tasks.end(), [](const Task& t) {
        return t.kind == TaskKind::AccelAndStress;
    });
    for (Scratch& w : scratch) {
        w.stride = it.stride;
        w.spectra.resize(static_cast<size_t>(paired ? 8 : 4) * it.stride);
        w.d.resize(in.ndata);
    }
    const LineFactors factors(it, res);
    const FinalState* state = nullptr;
    // A refused STRAS record waits here for the acceleration points' records after it.
    RecordWriter refusedStress;
    bool strasOpen = true;
    BatchStops stops;
    // The stores of a batch, as pieces 0 .. kRecordFiles - 1 of a round of work.
    auto store = [&](int file, const Batch& b, std::vector<TaskOutput>& out) {
        if (file == kAccel) {
            for (size_t t = 0; t < b.count; ++t)
                storeMaxima(tasks[b.start + t], out[t], res.layers[tasks[b.start + t].layer]);
        }
        storeFile(file, tasks, b.start, out, b.count, stops, sinks);
    };
    auto findStops = [&](const Batch& b, std::vector<TaskOutput>& out) {
        stops.accel = findAccelStop(tasks, b.start, out, b.count);
        stops.stress = strasOpen ? findStressStop(tasks, b.start, out, b.count) : -1;
        stops.strasOpen = strasOpen;
    };
    auto finish = [&](const Batch& b, std::vector<TaskOutput>& out) {
        if (stops.accel.task >= 0) {
            // An acceleration point's record is refused: the stress points' records go back.
            sinks.withdrawStras();
            TaskOutput& o = out[stops.accel.task];
            RecordWriter* const accel = &o.accel;
            RecordWriter* const acce2 = &o.acce2;
            if (stops.accel.slot == 0) sinks.accel({&accel, 1}, false);
            sinks.acce2({&acce2, 1}, false);
        }
        if (strasOpen && stops.stress >= 0) {
            strasOpen = false;
            std::swap(refusedStress, out[stops.stress].stras);
        }
        for (size_t t = 0; t < b.count; ++t) {
            out[t].accel.clear();
            out[t].acce2.clear();
            out[t].stras.clear();
        }
    };
    auto storeBatch = [&](const Batch& b, std::vector<TaskOutput>& out) {
        findStops(b, out);
        parallelFor(kRecordFiles, workers, [&](int file, int) { store(file, b, out); });
        finish(b, out);
    };
    int set = 0;
    for (size_t k = 0; k < batches.size(); ++k) {
        const Batch& b = batches[k];
        if (b.fill) state = &it.finalStates->fill(b.from, b.to);
        const int stores = alongside && k > 0 ? kRecordFiles : 0;
        std::vector<TaskOutput>& out = outputs[set];
        std::vector<TaskOutput>& previous = outputs[set ^ 1];
        if (stores > 0) findStops(batches[k - 1], previous);
        parallelFor(static_cast<int>(b.count) + stores, workers, [&](int t, int worker) {
            if (t < stores) return store(t, batches[k - 1], previous);
            t -= stores;
            runTask(tasks[b.start + t], in, it, *state, res, factors, plan, scratch[worker],
                    out[t]);
        });
        if (stores > 0) finish(batches[k - 1], previous);
        if (alongside)
            set ^= 1;
        else
            storeBatch(b, out);
    }
    if (alongside && !batches.empty()) storeBatch(batches.back(), outputs[set ^ 1]);
    // Every acceleration point's records are out: a refused STRAS record stops the run now.
    RecordWriter* const refused = &refusedStress;
    if (!strasOpen) sinks.stras({&refused, 1}, false);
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
    std::string s(10 + 47 * static_cast<size_t>(std::max(in.spectrum.count, 0)), ' ');
    char* p = putRecordEnd(putI(s.data(), in.spectrum.count, 8));
    for (int j = 0; j < in.spectrum.count; ++j) {
        p = putF<15, 6>(p, res.periods[j]);
        p = putF<15, 6>(p, res.saIn[j]);
        p = putF<15, 6>(p, res.saOut[j]);
        p = putRecordEnd(p);
    }
    return s;
}

std::string soepAnsText(const EngineInput& in, const IterationResult& it,
                        const ResponseResults& res) {
    std::string s;
    s.reserve(10 + 122 * static_cast<size_t>(std::max(in.ns - 1, 0)) + 50);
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
    std::string s(32 * static_cast<size_t>(std::max(it.nf, 1)), ' ');
    char* p = putRecordEnd(putE(putI(s.data(), it.nf - 1, 15), it.df, 15, 6));
    for (int j = 1; j < it.nf; ++j) {
        p = putE(p, static_cast<float>(j) * it.df, 15, 6);
        p = putE(p, it.trans[j], 15, 6);
        p = putRecordEnd(p);
    }
    return s;
}

std::string consoleListing(const EngineInput& in, const IterationResult& it,
                           const ResponseResults& res) {
    return consoleListing(in, it, res, 1, in.ndata + 1);
}

std::string consoleListing(const EngineInput& in, const IterationResult& it,
                           const ResponseResults& res, int first, int last) {
    const bool spectrum = in.spectrumFlag > 0;
    // Every field has its fixed width: the text's exact length is known, and it is laid out
    // whole before its first number. (A longest line for every line would ask twice the memory
    // of the largest listings, all of it fresh pages.)
    const auto linesUpTo = [&](int j) {
        return static_cast<size_t>(std::max(std::min(last, j + 1) - first, 0));
    };
    const int lastSpectral = spectrum ? std::max(in.ns - 1, in.spectrum.count) : 0;
    std::string s(50 * linesUpTo(last - 1) + 36 * linesUpTo(lastSpectral) +
                      (spectrum ? 24 : 36) * linesUpTo(in.ns - 1),
                  ' ');
    auto spectral = [&](const std::vector<float>& v, int j) {
        return j - 1 < static_cast<int>(v.size()) ? v[j - 1] : 0.0f;
    };
    char* p = s.data();
    for (int j = first; j < last; ++j) {
        p = putF<12, 4>(p, static_cast<float>(j) * in.dt);
        p = putF<12, 4>(p, res.aIn[j - 1]);
        p = putF<12, 4>(p, res.aOut[j - 1]);
        p = putF<12, 4>(p, res.dOut[j - 1]);
        if (j <= lastSpectral) {
            p = putF<12, 4>(p, spectral(res.periods, j));
            p = putF<12, 4>(p, spectral(res.saIn, j));
            p = putF<12, 4>(p, spectral(res.saOut, j));
        }
        if (j <= in.ns - 1) {
            p = putI(p, j, 12);
            p = putF<12, 5>(p, 100.0f * it.maxStrain[j - 1]);
            if (!spectrum) p = putF<12, 5>(p, it.ratio[j - 1]);
        }
        p = putRecordEnd(p);
    }
    return s;
}

}  // namespace dravolt
