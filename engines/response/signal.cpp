#include "engines/response/signal.h"

#include <cmath>
#include <utility>

namespace dravolt {

void trend(std::span<float> x, float dt) {
    const int n = static_cast<int>(x.size());
    if (n == 0) return;
    std::vector<float> t(n);
    float sumT = 0.0f, sumX = 0.0f;
    for (int i = 0; i < n; ++i) {
        t[i] = static_cast<float>(i) * dt;
        sumT += t[i];
        sumX += x[i];
    }
    const float meanT = sumT / static_cast<float>(n);
    const float meanX = sumX / static_cast<float>(n);
    float sxt = 0.0f, stt = 0.0f;
    for (int i = 0; i < n; ++i) {
        sxt += (x[i] - meanX) * (t[i] - meanT);
        stt += (t[i] - meanT) * (t[i] - meanT);
    }
    // A single sample has no slope; only its mean goes.
    const float b = stt > 0.0f ? sxt / stt : 0.0f;
    const float a = meanX - b * meanT;
    for (int i = 0; i < n; ++i) x[i] = x[i] - a - b * t[i];
}

float wmax(std::span<const float> x) {
    float peak = 0.0f;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    return peak;
}

float cross(std::span<const float> x, float dt) {
    float previous = 0.0f;
    float lastCrossing = 0.0f;
    float peak = 0.0f;
    bool peakFlag = false;
    float halfPeriod = 0.0f;
    const int n = static_cast<int>(x.size());
    for (int i = 1; i <= n; ++i) {
        const float v = x[i - 1];
        const float product = previous * v;
        bool crossing = false;
        float position = 0.0f;
        if (product < 0.0f) {
            crossing = true;
            position = static_cast<float>(i) - v / (v - previous);
        } else if (product == 0.0f && previous != 0.0f) {
            crossing = true;
            position = static_cast<float>(i);
        }
        if (crossing) {
            if (peakFlag) halfPeriod = position - lastCrossing;
            peakFlag = false;
            lastCrossing = position;
        }
        if (std::fabs(v) >= peak) {
            peak = std::fabs(v);
            peakFlag = true;
        }
        previous = v;
    }
    // Only a record without any crossing gets here with no half period: the whole record is
    // then its one half-wave.
    if (halfPeriod <= 0.0f) halfPeriod = static_cast<float>(n) - lastCrossing;
    if (halfPeriod <= 0.0f) return 0.0f;
    return 0.5f / (halfPeriod * dt);
}

void filter(std::span<Complex> x, int nh, float dt, float fcut, int mode) {
    const int n = static_cast<int>(x.size());
    const int k = static_cast<int>(static_cast<float>(n) * dt * fcut);
    if (mode <= 0) {
        for (int line = std::max(k, 0); line <= nh - 2; ++line) {
            x[line] = Complex(0.0f, 0.0f);
            if (line > 0) x[n - line] = Complex(0.0f, 0.0f);
        }
    } else {
        for (int line = 0; line <= k && line < n; ++line) x[line] = Complex(0.0f, 0.0f);
        for (int line = std::max(n - k, 0); line <= n - 1; ++line) x[line] = Complex(0.0f, 0.0f);
    }
}

int transformLength(int n) {
    int length = 2;
    while (length < n) length *= 2;
    return length;
}

FftPlan::FftPlan(int n) : m_n(n) {
    for (int i = 0, j = 0; i < n; ++i) {
        if (i < j) {
            m_swap.push_back(i);
            m_swap.push_back(j);
        }
        int m = n >> 1;
        while (m >= 1 && (j & m)) {
            j ^= m;
            m >>= 1;
        }
        j |= m;
    }
    // Twiddles in double, then rounded once: no drift along the tables.
    const double pi = 3.14159265358979323846;
    m_twiddle.resize(std::max(n / 2, 1));
    for (int m = 0; m < n / 2; ++m) {
        const double theta = -2.0 * pi * m / n;
        m_twiddle[m] =
            Complex(static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta)));
    }
    m_stage.resize(std::max(n - 1, 1));
    for (int half = 1; half < n; half *= 2)
        for (int m = 0; m < half; ++m) {
            const double theta = -pi * m / half;
            m_stage[half - 1 + m] =
                Complex(static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta)));
        }
    if (n >= 4) m_half = new FftPlan(n / 2);
}

FftPlan::~FftPlan() { delete m_half; }

FftPlan::FftPlan(FftPlan&& other) noexcept
    : m_n(other.m_n),
      m_swap(std::move(other.m_swap)),
      m_twiddle(std::move(other.m_twiddle)),
      m_stage(std::move(other.m_stage)),
      m_half(other.m_half) {
    other.m_half = nullptr;
}

void FftPlan::transform(std::span<Complex> x, int sign) const {
    const int n = m_n;
    if (n < 2) return;
    for (size_t s = 0; s < m_swap.size(); s += 2) std::swap(x[m_swap[s]], x[m_swap[s + 1]]);
    float* data = reinterpret_cast<float*>(x.data());
    const float sgn = sign < 0 ? 1.0f : -1.0f;  // the tables hold the sign -1 twiddles
    for (int start = 0; start < n; start += 2) {
        float* a = data + 2 * start;
        const float br = a[2], bi = a[3];
        a[2] = a[0] - br;
        a[3] = a[1] - bi;
        a[0] += br;
        a[1] += bi;
    }
    for (int half = 2; half < n; half *= 2) {
        const Complex* w = m_stage.data() + (half - 1);
        for (int start = 0; start < n; start += 2 * half) {
            float* a = data + 2 * start;
            float* b = a + 2 * half;
            for (int m = 0; m < half; ++m) {
                const float wr = w[m].real(), wi = sgn * w[m].imag();
                const float tr = wr * b[2 * m] - wi * b[2 * m + 1];
                const float ti = wr * b[2 * m + 1] + wi * b[2 * m];
                b[2 * m] = a[2 * m] - tr;
                b[2 * m + 1] = a[2 * m + 1] - ti;
                a[2 * m] += tr;
                a[2 * m + 1] += ti;
            }
        }
    }
}

void FftPlan::inverseReal(std::span<Complex> x, std::span<float> out) const {
    const int n = m_n;
    if (n < 4) {
        std::vector<Complex> full(n);
        full[0] = Complex(x[0].real(), 0.0f);
        if (n == 2) full[1] = Complex(x[1].real(), 0.0f);
        transform(full, 1);
        for (size_t j = 0; j < out.size(); ++j) out[j] = full[j].real();
        return;
    }
    // Even and odd samples as the real and imaginary parts of one half-length transform.
    const int m = n / 2;
    const Complex i1(0.0f, 1.0f);
    const float x0 = x[0].real(), xm = x[m].real();
    x[0] = Complex(x0 + xm, x0 - xm);
    for (int k = 1; k <= m / 2; ++k) {
        const int j = m - k;
        const Complex a = x[k], b = std::conj(x[j]);
        const Complex even = a + b;
        const Complex oddK = (a - b) * std::conj(m_twiddle[k]);
        const Complex oddJ = -std::conj(a - b) * std::conj(m_twiddle[j]);
        x[k] = even + i1 * oddK;
        x[j] = std::conj(even) + i1 * oddJ;
    }
    m_half->transform(x.first(m), 1);
    for (size_t j = 0; j < out.size(); ++j)
        out[j] = (j % 2 == 0) ? x[j / 2].real() : x[j / 2].imag();
}

ExpPair expPair(Complex k, float z) {
    const float phase = k.real() * z;
    const float decay = k.imag() * z;
    float sn, cs;
    ::sincosf(phase, &sn, &cs);
    const float grow = std::exp(-decay);
    const float shrink = std::exp(decay);
    return {Complex(grow * cs, grow * sn), Complex(shrink * cs, -shrink * sn)};
}

Complex principalRoot(Complex z) {
    const float x = z.real(), y = z.imag();
    const float r = std::sqrt(x * x + y * y);
    if (r == 0.0f) return Complex();
    if (x >= 0.0f) {
        const float t = std::sqrt((r + x) * 0.5f);
        return Complex(t, y / (2.0f * t));
    }
    const float t = std::sqrt((r - x) * 0.5f);
    return Complex(std::fabs(y) / (2.0f * t), std::copysign(t, y));
}

void fast(std::span<Complex> x, int sign) {
    if (x.size() < 2) return;
    FftPlan(static_cast<int>(x.size())).transform(x, sign);
}

}  // namespace dravolt
