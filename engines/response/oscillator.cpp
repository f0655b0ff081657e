#include "engines/response/oscillator.h"

#include <algorithm>
#include <cmath>

namespace dravolt {

float estran(float f, float p, float fc, float gammaMax) {
    if (fc == 0.0f) return 0.0f;
    if (f < fc) return gammaMax;
    // p equal to fc leaves no range to fall in: the strain drops to zero at fc itself.
    if (p == fc) return 0.0f;
    const float r = std::log10(f / fc) / std::log10(p / fc);
    return std::max(gammaMax * (1.0f - r * r), 0.0f);
}

OscillatorPeaks dresp(std::span<const float> a, float dt, float omega, float h) {
    OscillatorPeaks peaks;
    drespMany(a, dt, std::span<const float>(&omega, 1), h, std::span<OscillatorPeaks>(&peaks, 1));
    return peaks;
}

void drespMany(std::span<const float> a, float dt, std::span<const float> omegas, float h,
               std::span<OscillatorPeaks> out) {
    constexpr int kLanes = 8;
    const float dt2 = dt * dt;
    for (size_t first = 0; first < omegas.size(); first += kLanes) {
        const int lanes = static_cast<int>(std::min<size_t>(kLanes, omegas.size() - first));
        float d[kLanes], c[kLanes], w2[kLanes], x[kLanes], v[kLanes], u[kLanes];
        float sa[kLanes], sv[kLanes], sd[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            const float omega = omegas[first + std::min(l, lanes - 1)];
            const float wdt = omega * dt;
            d[l] = 1.0f + h * omega * dt + wdt * wdt / 6.0f;
            c[l] = 2.0f * h * omega;
            w2[l] = omega * omega;
            x[l] = 0.0f;
            v[l] = a.empty() ? 0.0f : -a[0] * dt;
            u[l] = a.empty() ? 0.0f : (c[l] * dt - 1.0f) * a[0];
            sa[l] = a.empty() ? 0.0f : std::fabs(u[l] + a[0]);
            sv[l] = std::fabs(v[l]);
            sd[l] = 0.0f;
        }
        for (size_t i = 1; i < a.size(); ++i) {
            const float ai = a[i];
            for (int l = 0; l < kLanes; ++l) {
                const float vh = v[l] + u[l] * dt / 2.0f;
                const float xp = x[l] + v[l] * dt + u[l] * dt2 / 3.0f;
                u[l] = -(w2[l] * xp + c[l] * vh + ai) / d[l];
                v[l] = vh + u[l] * dt / 2.0f;
                x[l] = xp + u[l] * dt2 / 6.0f;
                sa[l] = std::max(sa[l], std::fabs(u[l] + ai));
                sv[l] = std::max(sv[l], std::fabs(v[l]));
                sd[l] = std::max(sd[l], std::fabs(x[l]));
            }
        }
        for (int l = 0; l < lanes; ++l) out[first + l] = OscillatorPeaks{sa[l], sv[l], sd[l]};
    }
}

}  // namespace dravolt
