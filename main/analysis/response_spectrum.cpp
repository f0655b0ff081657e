#include "main/analysis/response_spectrum.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "engines/response/exchange/files.h"

namespace analysis {

namespace {

// The constant of the original computation, kept so that the spectra reproduce.
constexpr double kPi = 3.14159265;
constexpr double kTwoPi = kPi + kPi;
constexpr size_t kMaxRecord = 65537;

// Largest |r + x| of the oscillator of circular frequency w over the record.
double peakResponse(const std::vector<double>& x, double dt, double h, double w) {
    const double d0 = (w * dt) * (w * dt) / 6.0 + (h * w * dt + 1.0);
    double d = 0;
    double v = -x[0] * dt;
    double r = (2.0 * h * w * dt - 1.0) * x[0];
    double s = std::fabs(r + x[0]);
    const double dt2 = dt * dt;
    for (size_t j = 1; j < x.size(); ++j) {
        const double u = r * dt / 2.0 + v;
        const double e = dt2 * r / 3.0 + (v * dt + d);
        const double rn = -(w * w * e + (2.0 * h * w * u + x[j])) / d0;
        v = rn * dt / 2.0 + u;
        d = dt2 * rn / 6.0 + e;
        r = rn;
        const double a = std::fabs(r + x[j]);
        if (a > s) s = a;
    }
    return s;
}

double roundToMilli(double s) {
    const double m = std::fabs(s / 0.001);
    return std::floor(m + 0.501) * (s < 0 ? -1.0 : 1.0) * 0.001;
}

}  // namespace

common::Result<SpectrumResult> responseSpectrum(std::span<const double> record, double dt,
                                                double damping, const PeriodAxis& axis,
                                                const double* rescaleTarget,
                                                const double* pierPeriod,
                                                const SpectrumProgress& progress) {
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

    std::vector<double> x(record.begin(), record.end());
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
    SpectrumResult out;
    out.damping = damping;
    out.periods.resize(static_cast<size_t>(k));
    out.values.resize(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) out.periods[static_cast<size_t>(i)] = i * step + axis.periodMin;
    // The periods are independent: helpers take them one by one while this thread, which also
    // takes its share, reports the progress (and so keeps the window alive).
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    auto take = [&] {
        const int i = next.fetch_add(1);
        if (i >= k) return false;
        out.values[static_cast<size_t>(i)] =
            peakResponse(x, dt, damping, kTwoPi / out.periods[static_cast<size_t>(i)]);
        done.fetch_add(1);
        return true;
    };
    {
        const size_t work = static_cast<size_t>(k) * n;
        const unsigned helpers =
            work < 200000 ? 0u
                          : std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u) - 1;
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < helpers; ++t)
            pool.emplace_back([&] {
                while (take()) {
                }
            });
        while (take())
            if (progress) progress(done.load(), k);
    }
    if (progress) progress(k, k);
    if (pierPeriod) out.pierSa = roundToMilli(peakResponse(x, dt, damping, kTwoPi / *pierPeriod));
    if (progress) progress(0, k);
    return out;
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

common::Status calcResponseSpectrum(project::ProjectData& data, SpectrumMode mode,
                                    const std::filesystem::path& dir,
                                    const SpectrumProgress& progress) {
    auto& set = data.working;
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
    if (record.empty()) return {};
    const PeriodAxis axis{opt.periodMin, opt.periodMax, opt.periodDivisions};
    const double target =
        set.inputWave.scaleToMax == 1 ? set.inputWave.targetMax : set.inputWave.peak;
    const bool pier = mode == SpectrumMode::Pier;
    const double damping = pier ? set.conditions.pierDamping : opt.spectrumDamping;
    auto result =
        responseSpectrum(record, dt, damping, axis, mode == SpectrumMode::Input ? &target : nullptr,
                         pier ? &set.conditions.pierPeriod : nullptr, progress);
    if (!result) return result.error();

    common::removeNoCase(dir, dravolt::kAcspAnsFile);
    if (!common::writeFileAtomic(dir / dravolt::kAcspAnsFile,
                                 common::utf8ToCp932(spectrumFileText(mode, *result))))
        return common::inFile(common::fail("応答スペクトルのファイルに書き込み出来ません。"),
                              dravolt::kAcspAnsFile);

    auto& s = data.spectra;
    const auto k = result->periods.size();
    s.specCount = static_cast<std::int32_t>(k);
    s.specPeriod = result->periods;
    s.specPeriod.push_back(0.0);
    std::vector<double> values = result->values;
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
            s.specDampingShown = damping;
            set.conditions.pierSa = result->pierSa;
            break;
    }
    return {};
}

}  // namespace analysis
