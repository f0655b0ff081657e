#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <sstream>
#include <vector>

#include "common/cp932.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/record_file.h"
#include "engines/response/tests/engine_fixture.h"

namespace dravolt {
namespace {

using testing::crlfLines;
using testing::EngineFolder;
using Cd = std::complex<double>;

std::string waveText(const std::vector<double>& samples, double dt, double target) {
    std::ostringstream s;
    s << samples.size() << "," << dt << "," << target << "\r\n";
    s.precision(9);
    for (double v : samples) s << v << "\r\n";
    return s.str();
}

std::vector<double> testRecord(int n, double dt) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        x[i] = std::exp(-std::pow((t - 2.0) / 0.8, 2)) *
               (std::sin(2 * M_PI * 1.3 * t) + 0.4 * std::sin(2 * M_PI * 4.1 * t + 0.5));
    }
    return x;
}

// A record with a broad spectrum for a time step of a millisecond: a wave group and a sharp
// pulse.
std::vector<double> pulseRecord(int n, double dt) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        x[i] = std::exp(-std::pow((t - 0.8) / 0.3, 2)) *
                   (std::sin(2 * M_PI * 3.3 * t) + 0.4 * std::sin(2 * M_PI * 11.0 * t + 0.5)) +
               0.5 * std::exp(-std::pow((t - 1.3) / 0.003, 2));
    }
    return x;
}

std::vector<double> columnOf(const std::string& text, int skipLines) {
    std::vector<double> v;
    auto lines = crlfLines(text);
    for (size_t i = skipLines; i < lines.size(); ++i) v.push_back(std::stod(lines[i]));
    return v;
}

// One damped layer (rho1, vs1, h, thickness H), given to the engine as `sublayers` equal
// sublayers, over an elastic half-space (rho2, vs2).
struct UniformLayer {
    double rho1 = 1.8, vs1 = 180.0, h = 0.05, thickness = 24.0, rho2 = 2.0, vs2 = 700.0;
    bool shake = true;
    int sublayers = 1;
    // The layers (1 the top one, sublayers + 1 the base) with an acceleration point at their top.
    std::vector<int> points;

    int ns() const { return sublayers + 1; }
    std::string inputDat(int inputFlag) const {
        std::ostringstream s;
        s << (shake ? "SHAKE   6.0\r\n" : "RAVEX   6.0\r\n") << ns() << ",2,0,3,0,"
          << (points.empty() ? 0 : 1) << ",0,0,0\r\n"
          << inputFlag << ",0\r\n";
        for (int i = 0; i < sublayers; ++i)
            s << rho1 << "," << vs1 << "," << thickness / sublayers << ",1,0\r\n";
        s << rho2 << "," << vs2 << ",0,2,0\r\n"
          << "0,0\r\n-1\r\n"
          << h << "\r\n"
          << "0,0\r\n-1\r\n0\r\n";
        if (!points.empty())
            for (int i = 1; i <= ns(); ++i)
                s << (std::count(points.begin(), points.end(), i) ? "1\r\n0.0\r\n" : "0\r\n");
        return s.str();
    }
    // The layer's complex wave number with the method's complex modulus.
    Cd kstar(double f) const {
        const double omega = 2 * M_PI * f;
        const double g = rho1 * vs1 * vs1;
        const Cd gstar = shake ? Cd(g * (1 - 2 * h * h), 2 * h * g * std::sqrt(1 - h * h))
                               : g * Cd(1, 2 * h) / (1 + 4 * h * h);
        return omega / std::sqrt(gstar / rho1);
    }
    // cos k*H + i a* sin k*H
    Cd base(double f) const {
        const Cd k = kstar(f);
        const Cd a = rho1 * (2 * M_PI * f / k) / (rho2 * vs2);
        return std::cos(k * thickness) + Cd(0, 1) * a * std::sin(k * thickness);
    }
};

// The discrete Fourier transform of a power-of-two length, sum a(j) exp(sign 2 pi i j k / n).
void transform(std::vector<Cd>& a, int sign) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k) {
                const Cd w = std::polar(1.0, sign * 2 * M_PI * double(k) / double(len));
                const Cd u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
}

// The engine's surface record: the detrended input transformed, multiplied line by line by
// `transfer`, and transformed back, with its spectrum completed as the engine completes it.
std::vector<double> expectedOutput(std::vector<double> x, double dt,
                                   const std::function<Cd(double)>& transfer) {
    const int nd = static_cast<int>(x.size());
    int n = 2;
    while (n < nd) n *= 2;
    double st = 0, sx = 0;
    for (int i = 0; i < nd; ++i) st += i * dt, sx += x[i];
    const double mt = st / nd, mx = sx / nd;
    double sxt = 0, stt = 0;
    for (int i = 0; i < nd; ++i)
        sxt += (x[i] - mx) * (i * dt - mt), stt += std::pow(i * dt - mt, 2);
    const double b = sxt / stt, a = mx - b * mt;
    for (int i = 0; i < nd; ++i) x[i] -= a + b * i * dt;
    const int nf = n / 2 + 1;
    std::vector<Cd> spectrum(n);
    for (int j = 0; j < nd; ++j) spectrum[j] = x[j];
    transform(spectrum, -1);
    spectrum[0] = 0;
    for (int k = 1; k < nf; ++k) spectrum[k] *= transfer(k / (n * dt)) / double(n);
    for (int k = 1; k < nf - 1; ++k) spectrum[n - k] = std::conj(spectrum[k]);
    transform(spectrum, 1);
    std::vector<double> out(nd);
    for (int j = 0; j < nd; ++j) out[j] = 100.0 * spectrum[j].real();
    return out;
}

// `phase`, where given, is the phase through the column at a frequency (rad): a column of many
// layers holds each layer's phase in single precision, only as exact as its last bit, and the
// transfer function's tolerance grows with their sum.
void expectTransMatches(const std::string& trans, const std::function<double(double)>& expected,
                        int n, double dt, const std::function<double(double)>& phase = {}) {
    auto lines = crlfLines(trans);
    ASSERT_EQ(lines.size(), size_t(n / 2 + 1));
    EXPECT_EQ(std::stoi(lines[0].substr(0, 15)), n / 2);
    for (size_t j = 1; j < lines.size(); ++j) {
        const double f = std::stod(lines[j].substr(0, 15));
        const double t = std::stod(lines[j].substr(15, 15));
        EXPECT_NEAR(f, j / (n * dt), 1e-5 * f);
        const double relative = 2e-4 + (phase ? 8 * 6e-8 * phase(f) : 0.0);
        // What lies below the single-precision range is 0 there.
        EXPECT_NEAR(t, expected(f), relative * expected(f) + 1e-30) << "f = " << f;
    }
}

void expectWaveMatches(const std::string& waveAns, const std::vector<double>& expected) {
    std::vector<double> got = columnOf(waveAns, 1);
    ASSERT_EQ(got.size(), expected.size());
    double peak = 0;
    for (double v : expected) peak = std::max(peak, std::fabs(v));
    ASSERT_GT(peak, 1.0);
    for (size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j], expected[j], 2e-4 * peak) << j;
}

TEST(EngineClosedForm, DampedLayerOnElasticBase) {
    UniformLayer col;
    const double dt = 0.01;
    const auto record = testRecord(1000, dt);
    EngineFolder f;
    f.write(dravolt::kInputFile, col.inputDat(0));
    f.write(dravolt::kWaveFile, waveText(record, dt, 0.0));
    ASSERT_EQ(f.run(), 0) << f.console();
    expectTransMatches(
        f.read(dravolt::kTransFile), [&](double fr) { return 1.0 / std::abs(col.base(fr)); }, 1024,
        dt);
    expectWaveMatches(f.read(dravolt::kWaveAnsFile),
                      expectedOutput(record, dt, [&](double fr) { return 1.0 / col.base(fr); }));
}

// The histories of the points of a record file of a column of ns layers, `marked` of which have
// points.
std::vector<std::vector<float>> storedHistories(const std::string& bytes, const std::string& name,
                                                int ns, int marked) {
    RecordReader r(bytes, name);
    // NS, a header per layer, the positions of each marked one, NDATA and DT.
    for (int header = 0; header < 1 + ns + marked + 1; ++header) r.beginRecord();
    std::vector<std::vector<float>> all;
    while (!r.atEnd()) {
        r.beginRecord();  // peak
        r.beginRecord();
        std::vector<float> h(r.recordSize() / 4);
        r.getReals(h);
        all.push_back(std::move(h));
    }
    return all;
}

std::vector<float> storedHistory(const std::string& bytes, const std::string& name) {
    return storedHistories(bytes, name, 2, 1).at(0);
}

double peakOf(const std::vector<double>& v) {
    double peak = 0;
    for (double x : v) peak = std::max(peak, std::fabs(x));
    return peak;
}

TEST(EngineClosedForm, BaseMotionAndFilteredDisplacements) {
    UniformLayer col;
    col.points = {2};
    const double dt = 0.01;
    const auto record = testRecord(1000, dt);
    EngineFolder f;
    f.write(dravolt::kInputFile, col.inputDat(0));
    f.write(dravolt::kWaveFile, waveText(record, dt, 0.0));
    ASSERT_EQ(f.run(), 0) << f.console();

    // At the top of the base the 2E motion is the input itself, the total motion cos k*H times
    // the surface motion.
    const auto kH = [&](double fr) { return col.kstar(fr) * col.thickness; };
    expectWaveMatches(f.read(dravolt::kWaveAnsFile),
                      expectedOutput(record, dt, [&](double fr) { return 1.0 / col.base(fr); }));
    const std::vector<float> acce2 =
        storedHistory(f.read(dravolt::kAcce2File), dravolt::kAcce2File);
    const std::vector<float> accel =
        storedHistory(f.read(dravolt::kAccelFile), dravolt::kAccelFile);
    const auto input = expectedOutput(record, dt, [](double) { return Cd(1); });
    const auto baseTotal =
        expectedOutput(record, dt, [&](double fr) { return std::cos(kH(fr)) / col.base(fr); });
    const double peak = peakOf(input);
    ASSERT_EQ(acce2.size(), input.size());
    for (size_t j = 0; j < input.size(); ++j) {
        EXPECT_NEAR(acce2[j], input[j], 2e-4 * peak) << j;
        EXPECT_NEAR(accel[j], baseTotal[j], 2e-4 * peak) << j;
    }

    // Displacements: the input divided by -omega^2, through the low-cut filter below the
    // Nyquist line; the relative displacement is taken against the top of the base.
    const double nyquist = 0.5 / dt;
    const auto displacement = [&](const std::function<Cd(double)>& motion) {
        return expectedOutput(record, dt, [&, motion](double fr) {
            Cd d = -motion(fr) / std::pow(2 * M_PI * fr, 2);
            if (fr < nyquist * (1 - 1e-9)) {
                const double c = (1.0 / 6.0) / fr, s = std::sqrt(std::pow(0.1 / fr, 2) + 1);
                d /= Cd(1 - c * c, -1.104 * c) * s;
            }
            return d;
        });
    };
    const double surface = peakOf(displacement([&](double fr) { return 1.0 / col.base(fr); }));
    const double relative =
        peakOf(displacement([&](double fr) { return (1.0 - std::cos(kH(fr))) / col.base(fr); }));
    const double base =
        peakOf(displacement([&](double fr) { return std::cos(kH(fr)) / col.base(fr); }));
    auto soep = crlfLines(f.read(dravolt::kSoepAnsFile));
    ASSERT_EQ(soep.size(), 3u);
    ASSERT_GT(relative, 0.01);
    EXPECT_NEAR(std::stod(soep[1].substr(24, 12)), surface, 1e-3 * surface);
    EXPECT_NEAR(std::stod(soep[1].substr(36, 12)), relative, 1e-3 * relative + 1e-5);
    EXPECT_NEAR(std::stod(soep[2].substr(24, 12)), base, 1e-3 * base);
    EXPECT_NEAR(std::stod(soep[2].substr(12, 12)), peakOf(baseTotal), 1e-3 * peak);
}

// A damped layer of thirty one-metre sublayers at a time step of a millisecond: at the high
// lines the amplitudes grow down the column far past the single-precision range (by about e^100
// at the Nyquist line), while the transfer function and every motion stay small. TRANS follows
// the closed form at every line, and so do the surface record and the total and incident
// motions at the tops of the first sublayer, of one in the middle and of the base; with a short
// record and with the longest.
TEST(EngineClosedForm, DeepDampedColumnAtAMillisecondStep) {
    for (const int samples : {2000, 32768}) {
        SCOPED_TRACE(samples);
        UniformLayer col;
        col.vs1 = 140.0, col.h = 0.15, col.thickness = 30.0, col.vs2 = 400.0;
        col.sublayers = 30;
        col.points = {1, 16, 31};
        const double dt = 0.001;
        const auto record = pulseRecord(samples, dt);
        EngineFolder f;
        f.write(dravolt::kInputFile, col.inputDat(0));
        f.write(dravolt::kWaveFile, waveText(record, dt, 0.0));
        ASSERT_EQ(f.run(), 0) << f.console();
        int n = 2;
        while (n < samples) n *= 2;
        expectTransMatches(
            f.read(dravolt::kTransFile), [&](double fr) { return 1.0 / std::abs(col.base(fr)); }, n,
            dt, [&](double fr) { return std::abs(col.kstar(fr).real()) * col.thickness; });
        expectWaveMatches(f.read(dravolt::kWaveAnsFile), expectedOutput(record, dt, [&](double fr) {
                              return 1.0 / col.base(fr);
                          }));
        const auto accel = storedHistories(f.read(dravolt::kAccelFile), dravolt::kAccelFile, 31, 3);
        const auto acce2 = storedHistories(f.read(dravolt::kAcce2File), dravolt::kAcce2File, 31, 3);
        ASSERT_EQ(accel.size(), 3u);
        ASSERT_EQ(acce2.size(), 3u);
        for (int p = 0; p < 3; ++p) {
            const double z = col.points[p] - 1.0;  // one metre a sublayer
            SCOPED_TRACE(z);
            const auto total = expectedOutput(
                record, dt, [&](double fr) { return std::cos(col.kstar(fr) * z) / col.base(fr); });
            // The incident wave 2E: in the layer, the surface's e^ikz; in the base, the input.
            const auto incident = expectedOutput(record, dt, [&](double fr) {
                return z < col.thickness ? std::exp(Cd(0, 1) * col.kstar(fr) * z) / col.base(fr)
                                         : Cd(1);
            });
            const double peak = std::max(peakOf(total), peakOf(incident));
            ASSERT_EQ(accel[p].size(), total.size());
            ASSERT_EQ(acce2[p].size(), incident.size());
            for (size_t j = 0; j < total.size(); ++j) {
                ASSERT_NEAR(accel[p][j], total[j], 2e-4 * peak) << j;
                ASSERT_NEAR(acce2[p][j], incident[j], 2e-4 * peak) << j;
            }
        }
    }
}

TEST(EngineClosedForm, StrainInterpolatingModulusOnALinearLayer) {
    UniformLayer col;
    col.shake = false;
    col.h = 0.08;
    const double dt = 0.02;
    const auto record = testRecord(500, dt);
    EngineFolder f;
    f.write(dravolt::kInputFile, col.inputDat(0));
    f.write(dravolt::kWaveFile, waveText(record, dt, 0.0));
    ASSERT_EQ(f.run(), 0) << f.console();
    expectTransMatches(
        f.read(dravolt::kTransFile), [&](double fr) { return 1.0 / std::abs(col.base(fr)); }, 512,
        dt);
    expectWaveMatches(f.read(dravolt::kWaveAnsFile),
                      expectedOutput(record, dt, [&](double fr) { return 1.0 / col.base(fr); }));
}

TEST(EngineClosedForm, BackAnalysisGivesTheBaseMotionAndIgnoresTheWaveKind) {
    UniformLayer col;
    const double dt = 0.01;
    const auto record = testRecord(700, dt);
    EngineFolder f;
    std::string input = col.inputDat(1);
    input.replace(input.find("2,2,0,3"), 7, "2,2,0,9");
    f.write(dravolt::kInputFile, input);
    f.write(dravolt::kWaveFile, waveText(record, dt, 0.0));
    ASSERT_EQ(f.run(), 0) << f.console();
    expectTransMatches(
        f.read(dravolt::kTransFile), [&](double fr) { return std::abs(col.base(fr)); }, 1024, dt);
    expectWaveMatches(f.read(dravolt::kWaveAnsFile),
                      expectedOutput(record, dt, [&](double fr) { return col.base(fr); }));
}

}  // namespace
}  // namespace dravolt
