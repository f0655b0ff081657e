#include "main/analysis/response_spectrum.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "engines/response/exchange/files.h"
#include "main/analysis/peak_response.h"

namespace analysis {

namespace {

// The constant of the original computation, kept so that the spectra reproduce.
constexpr double kPi = 3.14159265;
constexpr double kTwoPi = kPi + kPi;
constexpr size_t kMaxRecord = 65537;

double roundToMilli(double s) {
    const double m = std::fabs(s / 0.001);
    return std::floor(m + 0.501) * (s < 0 ? -1.0 : 1.0) * 0.001;
}

}  // namespace

namespace {

// A spectrum ready to run: the record as the oscillators see it and their frequencies (the
// axis's periods, then the pier's period in the pier mode).
struct SpectrumJob {
    std::vector<double> record;
    double dt = 0;
    std::vector<double> omegas;
    std::vector<double> peaks;
    SpectrumResult result;
    bool pier = false;
};

common::Result<SpectrumJob> prepare(std::span<const double> record, double dt, double damping,
                                    const PeriodAxis& axis, const double* rescaleTarget,
                                    const double* pierPeriod) {
    const size_t n = record.size();
    if (n < 2) return common::fail("応答スペクトル：波形のデータ数が2未満です。");
    if (n > kMaxRecord) return common::fail("応答スペクトル：波形のデータ数が多すぎます。");
    if (!(dt > 0) || !std::isfinite(dt))
        return common::fail("応答スペクトル：時間間隔が0以下です。");
    if (!(axis.periodMin > 0) || !std::isfinite(axis.periodMin))
        return common::fail("応答スペクトル：最小周期が0以下です。");
    if (!(axis.periodMax > axis.periodMin) || !std::isfinite(axis.periodMax))
        return common::fail("応答スペクトル：最大周期が最小周期以下です。");
    if (axis.divisions < 1) return common::fail("応答スペクトル：周期の分割数が1未満です。");
    if (pierPeriod && !(*pierPeriod > 0))
        return common::fail("応答スペクトル：桟橋の固有周期が0以下です。");
    if (!std::isfinite(damping))
        return common::fail("応答スペクトル：減衰定数が正しくありません。");

    SpectrumJob job;
    job.dt = dt;
    std::vector<double>& x = job.record;
    x.assign(record.begin(), record.end());
    // Least-squares trend against time, removed.
    double tm = 0, xm = 0;
    for (size_t i = 0; i < n; ++i) {
        tm += static_cast<double>(i) * dt;
        xm += x[i];
    }
    tm /= static_cast<double>(n);
    xm /= static_cast<double>(n);
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        const double ti = static_cast<double>(i) * dt;
        sxy += (ti - tm) * (x[i] - xm);
        sxx += (ti - tm) * (ti - tm);
    }
    const double b = sxy / sxx;
    const double a = xm - b * tm;
    for (size_t i = 0; i < n; ++i) x[i] = (x[i] - a) - b * (static_cast<double>(i) * dt);
    for (double v : x)
        if (!std::isfinite(v))
            return common::fail("応答スペクトル：波形に数値でない値があります。");

    if (rescaleTarget) {
        double p = 0;
        for (double v : x) p = std::max(p, std::fabs(v));
        if (p > 0.0001) {
            const double f = std::fabs(*rescaleTarget) / p;
            for (double& v : x) v *= f;
        }
    }

    const double step = (axis.periodMax - axis.periodMin) / axis.divisions;
    const int k = static_cast<int>(std::min<size_t>(static_cast<size_t>(axis.divisions), n));
    SpectrumResult& out = job.result;
    out.damping = damping;
    out.periods.resize(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) out.periods[static_cast<size_t>(i)] = i * step + axis.periodMin;
    job.omegas.reserve(out.periods.size() + 1);
    for (double period : out.periods) job.omegas.push_back(kTwoPi / period);
    if (pierPeriod) {
        job.pier = true;
        job.omegas.push_back(kTwoPi / *pierPeriod);
    }
    job.peaks.resize(job.omegas.size());
    return job;
}

// The cores this process may run on (a CPU set or taskset confines it to fewer).
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// Runs the jobs' oscillators, a piece of them at a time: helpers take pieces while this
// thread, which also takes its share, reports the progress (and so keeps the window alive)
// as the axes' periods done against the periods of all jobs.
// `helperLimit` caps the helpers; `stop`, when set, makes every thread leave after its piece
// (the results are then incomplete).
void run(std::span<SpectrumJob* const> jobs, const SpectrumProgress& progress,
         unsigned helperLimit = 7, const std::atomic<bool>* stop = nullptr) {
    // Four AVX-512 vectors of oscillators: what one kernel call keeps in flight.
    constexpr size_t kPiece = 32;
    struct Piece {
        SpectrumJob* job;
        size_t first, count;
    };
    std::vector<Piece> pieces;
    size_t work = 0;
    int total = 0;
    for (SpectrumJob* job : jobs) {
        for (size_t i = 0; i < job->omegas.size(); i += kPiece)
            pieces.push_back({job, i, std::min(kPiece, job->omegas.size() - i)});
        work += job->omegas.size() * job->record.size();
        total += static_cast<int>(job->result.periods.size());
    }
    std::atomic<size_t> next{0};
    std::atomic<int> done{0};
    auto take = [&] {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        const size_t i = next.fetch_add(1);
        if (i >= pieces.size()) return false;
        const Piece& p = pieces[i];
        SpectrumJob& job = *p.job;
        peakResponses(job.record, job.dt, job.result.damping,
                      std::span(job.omegas).subspan(p.first, p.count),
                      std::span(job.peaks).subspan(p.first, p.count));
        // The pier's own oscillator is not one of the axis's periods.
        const size_t axisPeriods = job.result.periods.size();
        done.fetch_add(static_cast<int>(std::min(p.first + p.count, axisPeriods) -
                                        std::min(p.first, axisPeriods)));
        return true;
    };
    {
        // A helper pays for itself from about a million oscillator steps (a millisecond).
        const size_t wanted = std::min(work / 1000000, pieces.size() - 1);
        const unsigned helpers = static_cast<unsigned>(
            std::min<size_t>(wanted, std::min({usableCores(), 8u, helperLimit + 1}) - 1));
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < helpers; ++t)
            pool.emplace_back([&] {
                while (take()) {
                }
            });
        while (take())
            if (progress) progress(done.load(), total);
    }
    if (progress) progress(total, total);
    for (SpectrumJob* job : jobs) {
        const size_t axisPeriods = job->result.periods.size();
        job->result.values.assign(job->peaks.begin(),
                                  job->peaks.begin() + static_cast<std::ptrdiff_t>(axisPeriods));
        if (job->pier) job->result.pierSa = roundToMilli(job->peaks[axisPeriods]);
    }
    if (progress) progress(0, total);
}

}  // namespace

common::Result<SpectrumResult> responseSpectrum(std::span<const double> record, double dt,
                                                double damping, const PeriodAxis& axis,
                                                const double* rescaleTarget,
                                                const double* pierPeriod,
                                                const SpectrumProgress& progress) {
    auto job = prepare(record, dt, damping, axis, rescaleTarget, pierPeriod);
    if (!job) return job.error();
    SpectrumJob* jobs[] = {&*job};
    run(jobs, progress);
    return std::move(job->result);
}

std::string spectrumFileText(SpectrumMode mode, const SpectrumResult& result) {
    static const char* const kTitles[3] = {"入力波形の応答スペクトル", "出力波形の応答スペクトル",
                                           "桟橋用の応答スペクトル"};
    std::string out = kTitles[static_cast<int>(mode)];
    out += "\r\n";
    out += common::PrintLine().add("減衰定数=").add(result.damping).str() + "\r\n";
    for (size_t k = 0; k < result.periods.size(); ++k)
        out +=
            common::PrintLine().add(result.periods[k]).zone().add(result.values[k]).str() + "\r\n";
    return out;
}

namespace {

struct ModeJob {
    SpectrumMode mode;
    std::optional<SpectrumJob> job;  // none: the record has no samples
};

common::Result<ModeJob> prepareMode(const project::ProjectData& data, SpectrumMode mode) {
    const auto& set = data.working;
    const auto& opt = data.options;
    std::span<const double> record;
    double dt = 0;
    if (mode == SpectrumMode::Input) {
        const auto n = static_cast<size_t>(std::max(set.counts.inputWaveCount, 0));
        record = std::span<const double>(set.inputWave.acc.data(),
                                         std::min(n, set.inputWave.acc.size()));
        dt = set.inputWave.dt;
    } else {
        const auto n = static_cast<size_t>(std::max(set.outputWave.count, 0));
        record = std::span<const double>(set.outputWave.acc.data(),
                                         std::min(n, set.outputWave.acc.size()));
        dt = set.outputWave.dt;
    }
    if (record.empty()) return ModeJob{mode, std::nullopt};
    const PeriodAxis axis{opt.periodMin, opt.periodMax, opt.periodDivisions};
    const double target =
        set.inputWave.scaleToMax == 1 ? set.inputWave.targetMax : set.inputWave.peak;
    const bool pier = mode == SpectrumMode::Pier;
    const double damping = pier ? set.conditions.pierDamping : opt.spectrumDamping;
    auto job = prepare(record, dt, damping, axis, mode == SpectrumMode::Input ? &target : nullptr,
                       pier ? &set.conditions.pierPeriod : nullptr);
    if (!job) return job.error();
    return ModeJob{mode, std::move(*job)};
}

common::Status store(project::ProjectData& data, SpectrumMode mode,
                     const std::filesystem::path& dir, const SpectrumResult& result,
                     bool writeFile) {
    if (writeFile) {
        common::removeNoCase(dir, dravolt::kAcspAnsFile);
        if (!common::writeFileAtomic(dir / dravolt::kAcspAnsFile,
                                     common::utf8ToCp932(spectrumFileText(mode, result)),
                                     common::FileRole::Work))
            return common::inFile(common::fail("応答スペクトルのファイルに書き込み出来ません。"),
                                  dravolt::kAcspAnsFile);
    }

    auto& s = data.spectra;
    const auto k = result.periods.size();
    s.specCount = static_cast<std::int32_t>(k);
    s.specPeriod = result.periods;
    s.specPeriod.push_back(0.0);
    std::vector<double> values = result.values;
    values.push_back(0.0);
    std::vector<double> periods = s.specPeriod;
    switch (mode) {
        case SpectrumMode::Input:
            s.specInput = std::move(values);
            s.inputPeriods = std::move(periods);
            break;
        case SpectrumMode::Output:
            s.specOutput = std::move(values);
            s.outputPeriods = std::move(periods);
            break;
        case SpectrumMode::Pier:
            s.specPier = std::move(values);
            s.pierPeriods = std::move(periods);
            s.specDampingShown = result.damping;
            data.working.conditions.pierSa = result.pierSa;
            break;
    }
    return {};
}

}  // namespace

struct InputSpectrumAhead::State {
    std::optional<SpectrumJob> job;
    std::atomic<bool> stop{false};
    bool complete = false;
    std::jthread thread;  // last: it ends before what it works on goes
};

InputSpectrumAhead::InputSpectrumAhead(const project::ProjectData& data)
    : m_state(std::make_unique<State>()) {
    // With few cores the engine that runs meanwhile has them all: nothing is gained.
    if (usableCores() < 4) return;
    auto prepared = prepareMode(data, SpectrumMode::Input);
    if (!prepared || !prepared->job) return;
    m_state->job = std::move(prepared->job);
    State* state = m_state.get();
    try {
        state->thread = std::jthread([state] {
            SpectrumJob* jobs[] = {&*state->job};
            run(jobs, {}, 0, &state->stop);
            state->complete = !state->stop.load();
        });
    } catch (const std::system_error&) {
        m_state->job.reset();  // no thread to be had: computed when asked for, as ever
    }
}

InputSpectrumAhead::~InputSpectrumAhead() { m_state->stop.store(true); }

struct SpectrumAheadAccess {
    // Waits for the work; its result when it was made from the same job as `job`.
    static const SpectrumResult* resultFor(InputSpectrumAhead& ahead, const SpectrumJob& job);
};

const SpectrumResult* SpectrumAheadAccess::resultFor(InputSpectrumAhead& ahead,
                                                     const SpectrumJob& job) {
    InputSpectrumAhead::State& state = *ahead.m_state;
    if (!state.job) return nullptr;
    if (state.thread.joinable()) state.thread.join();
    // Only for the same record and settings (the working set may have changed since).
    if (!state.complete || job.record != state.job->record || job.dt != state.job->dt ||
        job.omegas != state.job->omegas || job.result.damping != state.job->result.damping ||
        job.result.periods != state.job->result.periods)
        return nullptr;
    return &state.job->result;
}

common::Status calcResponseSpectra(project::ProjectData& data, std::span<const SpectrumMode> modes,
                                   const std::filesystem::path& dir,
                                   const SpectrumProgress& progress,
                                   const std::function<void(SpectrumMode)>& stored,
                                   InputSpectrumAhead* ahead) {
    // The modes up to the first that is refused; the refusal is returned once they are stored.
    std::vector<ModeJob> prepared;
    common::Status refused;
    for (SpectrumMode mode : modes) {
        auto job = prepareMode(data, mode);
        if (!job) {
            refused = job.error();
            break;
        }
        prepared.push_back(std::move(*job));
    }
    std::vector<SpectrumJob*> jobs;
    for (ModeJob& m : prepared) {
        if (!m.job) continue;
        if (ahead && m.mode == SpectrumMode::Input)
            if (const SpectrumResult* done = SpectrumAheadAccess::resultFor(*ahead, *m.job)) {
                m.job->result = *done;
                continue;
            }
        jobs.push_back(&*m.job);
    }
    if (!jobs.empty()) run(jobs, progress);
    // Every mode's spectrum goes to the one file acsp_ans, each replacing the one before: only
    // the last is written (written and synced to the disk, the others would take as long).
    const auto last = std::find_if(prepared.rbegin(), prepared.rend(),
                                   [](const ModeJob& m) { return m.job.has_value(); });
    for (ModeJob& m : prepared) {
        if (m.job)
            if (auto st = store(data, m.mode, dir, m.job->result, &m == &*last); !st) return st;
        if (stored) stored(m.mode);
    }
    return refused;
}

common::Status calcResponseSpectrum(project::ProjectData& data, SpectrumMode mode,
                                    const std::filesystem::path& dir,
                                    const SpectrumProgress& progress) {
    const SpectrumMode modes[] = {mode};
    return calcResponseSpectra(data, modes, dir, progress, {});
}

}  // namespace analysis
