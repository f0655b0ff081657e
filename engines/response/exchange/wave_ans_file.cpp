/*
 * Writes a wave as fixed-width lines, and reads one as free items while tracking its signed peak.
 */
#include "engines/response/exchange/wave_ans_file.h"

#include <cmath>

#include "common/number_reader.h"
#include "engines/response/exchange/fixed_format.h"

namespace dravolt {

std::string waveAnsFileText(int ndata, float dt, std::span<const float> samples) {
    // Sized exactly, as the puts write through a bare pointer: 8 + 15 + 2 = 25 characters for the
    // first line, 15 + 2 = 17 a sample.
    std::string s(25 + 17 * samples.size(), ' ');
    char* p = putRecordEnd(putF(putI(s.data(), ndata, 8), dt, 15, 6));
    for (float v : samples) p = putRecordEnd(putF<15, 6>(p, v));
    return s;
}

common::Result<WaveAnsRecord> parseWaveAnsFile(std::string_view text) {
    common::NumberReader in(text, kWaveAnsFile);
    const auto n = in.count(kMaxWaveAnsSamples);
    WaveAnsRecord w;
    w.dt = in.next();
    // Comes before the first use of *n, which needs an accepted count.
    if (in.failed()) return in.error();
    w.count = static_cast<int>(*n);
    w.acc.assign(static_cast<size_t>(*n) + 1, 0.0);
    double largest = 0;
    for (long long i = 0; i < *n; ++i) {
        const double a = in.next();
        if (in.failed()) return in.error();
        w.acc[static_cast<size_t>(i)] = a;
        // Strictly larger, so the first of equals stays: 3, -5, 5 at dt 0.01 give peak -5 at 0.02.
        if (std::fabs(a) > largest) {
            largest = std::fabs(a);
            w.peak = a;
            w.peakTime = static_cast<double>(i + 1) * w.dt;
        }
    }
    return w;
}

}  // namespace dravolt
