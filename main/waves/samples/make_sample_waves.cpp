// Writes the sample input waves of the program folder's WAVE_DATA: synthetic acceleration
// records with a ground-filtered spectrum (Kanai-Tajimi with a Clough-Penzien low-cut), a
// rise-plateau-decay envelope and a clean baseline, one in each input-wave file format. The
// output is committed; run it again only to change the samples:
//   make_sample_waves <folder>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "common/cp932.h"

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

struct Record {
    const char* file;
    const char* title;
    bool portLab;
    int count;
    double dt;
    double groundHz, groundDamping;  // dominant frequency of the ground filter
    double lowCutHz;                 // Clough-Penzien corner
    double rise, plateauEnd, decay;  // envelope (s, s, 1/s)
    double peak;                     // gal, with its sign
    uint64_t seed;
};

// A small generator of our own, so the data do not depend on a library's distribution.
struct Random {
    uint64_t state;
    double uniform() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    }
    double normal() { return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * kPi * uniform()); }
};

void fft(std::vector<Complex>& a, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        Complex w = std::polar(1.0, (inverse ? 2 : -2) * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            Complex wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                Complex u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    if (inverse)
        for (auto& x : a) x /= static_cast<double>(n);
}

// Shapes a spectrum in place: the ground filter, the low cut and a taper towards zero
// frequency that keeps the velocity and displacement free of drift.
void shape(std::vector<Complex>& spectrum, const Record& r) {
    const size_t n = spectrum.size();
    const double wg = 2 * kPi * r.groundHz, wf = 2 * kPi * r.lowCutHz;
    for (size_t k = 0; k <= n / 2; ++k) {
        double f = static_cast<double>(k) / (static_cast<double>(n) * r.dt);
        double w = 2 * kPi * f;
        Complex ground = Complex(wg * wg, 2 * r.groundDamping * wg * w) /
                         Complex(wg * wg - w * w, 2 * r.groundDamping * wg * w);
        Complex lowCut = Complex(-w * w, 0) / Complex(wf * wf - w * w, 2 * 0.6 * wf * w);
        double taper = f < 0.05 ? 0 : f < 0.2 ? 0.5 - 0.5 * std::cos(kPi * (f - 0.05) / 0.15) : 1;
        double highCut = f < 20 ? 1 : f < 25 ? 0.5 + 0.5 * std::cos(kPi * (f - 20) / 5) : 0;
        spectrum[k] *= ground * lowCut * taper * highCut;
        if (k > 0 && k < n / 2) spectrum[n - k] = std::conj(spectrum[k]);
    }
    spectrum[n / 2] = spectrum[n / 2].real();
}

// End velocity and end displacement of a record, integrated as running sums.
std::pair<double, double> ends(const std::vector<double>& a, double dt) {
    double v = 0, d = 0;
    for (double x : a) {
        v += x * dt;
        d += v * dt;
    }
    return {v, d};
}

// Subtracts the straight line c0 + c1 t that brings the record to rest at its end, at the
// place where it started: what a processed strong-motion record looks like.
void removeDrift(std::vector<double>& a, double dt) {
    std::vector<double> one(a.size(), 1.0), t(a.size());
    for (size_t i = 0; i < a.size(); ++i) t[i] = static_cast<double>(i) * dt;
    auto [v, d] = ends(a, dt);
    auto [v0, d0] = ends(one, dt);
    auto [v1, d1] = ends(t, dt);
    double det = v0 * d1 - v1 * d0;
    double c0 = (v * d1 - v1 * d) / det, c1 = (v0 * d - v * d0) / det;
    for (size_t i = 0; i < a.size(); ++i) a[i] -= c0 + c1 * t[i];
}

std::vector<double> synthesize(const Record& r) {
    size_t n = 1;
    while (n < static_cast<size_t>(r.count) * 2) n <<= 1;
    Random rnd{r.seed};
    std::vector<double> x(r.count);
    for (int i = 0; i < r.count; ++i) {
        double t = i * r.dt;
        double env = t < r.rise         ? (t / r.rise) * (t / r.rise)
                     : t < r.plateauEnd ? 1.0
                                        : std::exp(-r.decay * (t - r.plateauEnd));
        x[i] = env * rnd.normal();
    }
    // Filter the enveloped noise, then take out what the filter left at the ends.
    std::vector<Complex> spectrum(n);
    for (int i = 0; i < r.count; ++i) spectrum[i] = x[i];
    fft(spectrum, false);
    shape(spectrum, r);
    fft(spectrum, true);
    for (int i = 0; i < r.count; ++i) x[i] = spectrum[i].real();
    const int edge = static_cast<int>(1.0 / r.dt);
    for (int i = 0; i < edge && i < r.count; ++i) {
        double w = 0.5 - 0.5 * std::cos(kPi * i / edge);
        x[i] *= w;
        x[r.count - 1 - i] *= w;
    }
    removeDrift(x, r.dt);
    size_t at = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[at])) at = i;
    double scale = r.peak / x[at];  // the peak lands on the sign asked for
    for (double& v : x) v = std::round(v * scale * 1000) / 1000 + 0.0;  // no "-0.000"
    return x;
}

std::string fixed(double v, int width, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    return buf;
}

std::string padTo(std::string text, size_t characters) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    if (count < characters) text.append(characters - count, ' ');
    return text;
}

std::string simpleText(const Record& r, const std::vector<double>& x) {
    std::string out = std::to_string(r.count) + "," + fixed(r.dt, 0, 3) + "\r\n";
    for (size_t i = 0; i < x.size(); ++i) {
        out += fixed(x[i], 0, 3);
        out += (i % 8 == 7 || i + 1 == x.size()) ? "\r\n" : ",";
    }
    return out;
}

std::string portLabText(const Record& r, const std::vector<double>& x) {
    double peak = 0;
    for (double v : x)
        if (std::fabs(v) > std::fabs(peak)) peak = v;
    // Columns: 1-46 title, 47-56 peak, 57-69 unit and label, 70-75 time step, 76- count.
    std::string out = padTo(r.title, 46) + fixed(peak, 10, 3) +
                      " GAL    DT = " + fixed(r.dt, 6, 3) + fixed(r.count, 6, 0) + "\r\n";
    for (size_t i = 0; i < x.size(); ++i) {
        out += fixed(x[i], 9, 3);
        if (i % 10 == 9 || i + 1 == x.size()) out += "\r\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_waves <folder>\n");
        return 2;
    }
    const Record records[] = {
        // A crustal event on firm ground: 40 s, short strong phase.
        {"SAMPLE_SIMPLE.txt", "", false, 4000, 0.01, 2.5, 0.6, 0.5, 2.5, 12.0, 0.20, 286.4,
         20240101},
        // A long subduction-zone record at the engineering bedrock (2E): 81.92 s.
        {"SAMPLE_PORTLAB.txt", "模擬地震波 開放基盤波(2E) 海溝型", true, 8192, 0.01, 1.4, 0.5, 0.3,
         10.0, 40.0, 0.08, -182.7, 20240311},
    };
    std::filesystem::path dir = argv[1];
    for (const Record& r : records) {
        auto x = synthesize(r);
        std::string text = r.portLab ? portLabText(r, x) : simpleText(r, x);
        if (!common::writeFileAtomic(dir / r.file, common::utf8ToCp932(text))) {
            std::fprintf(stderr, "cannot write %s\n", r.file);
            return 1;
        }
    }
    return 0;
}
