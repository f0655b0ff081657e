#pragma once
// Record routines of the response engine: trend removal, peak, zero-crossing frequency,
// spectral cut-off and the complex FFT. Records and spectra are 0-based here: element j of a
// spectrum holds frequency line j.
#include <complex>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace dravolt {

using Complex = std::complex<float>;

// Single-precision constants of the engine.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

// Removes the least-squares straight line over the sample times (i * dt).
void trend(std::span<float> x, float dt);

// Largest |x(i)|; 0 for an empty record.
float wmax(std::span<const float> x);

// Multiplies x by scale (a scale of 1 leaves it as it is), then takes its wmax and whether all
// of it is finite, in one pass over the record.
struct ScaledPeak {
    float peak = 0.0f;
    bool finite = true;
};
ScaledPeak scaleAndPeak(std::span<float> x, float scale);

// scaleAndPeak(x, scale).peak, and wmax of the differences of the scaled values and y (at least
// as long as x), in one pass that leaves x as it is.
struct PeakAndDifference {
    float peak = 0.0f;
    float difference = 0.0f;
};
PeakAndDifference scaledPeakAndDifference(std::span<const float> x, float scale,
                                          std::span<const float> y);

// Dominant frequency (Hz) of a record from the half-wave in which its running peak was last
// reached or raised. A record without any sign change counts as one half-wave. Returns 0 for
// an empty record.
float cross(std::span<const float> x, float dt);

// Cuts a conjugate-symmetric spectrum of n = x.size() lines at fcut: mode <= 0 keeps the lines
// below fcut (and the Nyquist line), mode >= 1 removes the lines up to fcut. nh is n/2 + 1.
void filter(std::span<Complex> x, int nh, float dt, float fcut, int mode);

// Complex transform of a power-of-two length, in place, unscaled:
// x(k) = sum_j x(j) exp(sign * i * 2 pi j k / n). A plan is shared by threads; each thread
// keeps its own work arrays, so no call allocates once the thread has done one.
class FftPlan {
public:
    explicit FftPlan(int n);
    ~FftPlan();
    FftPlan(FftPlan&&) noexcept;
    int size() const { return m_n; }
    void transform(std::span<Complex> x, int sign) const;
    // The real part of the sign +1 transform of a spectrum completed to conjugate symmetry
    // from its lines 0..n/2 (line 0 and line n/2 count by their real parts, as they do in the
    // real part of the full transform). Writes out.size() <= n values. Half the work of the
    // full transform.
    void inverseReal(std::span<const Complex> x, std::span<float> out) const;
    // The same with the lines' real and imaginary parts in two arrays. Lines nonZeroLines
    // up to n/2 - 1 may be declared zero: both their parts must then be +0, and the work on
    // them is left out where that gives the same bits as doing it.
    void inverseReal(const float* re, const float* im, std::span<float> out,
                     int nonZeroLines = std::numeric_limits<int>::max()) const;
    // wmax of the work.size() values of inverseReal(re, im, work), where none of them is a
    // NaN. Where the last stage can take the peak of the values as it makes them, they are not
    // stored: work then holds nothing of them.
    float peakOfInverseReal(const float* re, const float* im, std::span<float> work) const;

private:
    struct Tables;
    // A plan whose stage tables are the first of parent's (the half-length plan of inverseReal).
    FftPlan(int n, const Tables* parent);
    void run(const Complex* src, int sign, float* re, float* im) const;
    // run, with the results as complex pairs, the first count floats of them, in out (which
    // may be src); re and im are its work arrays.
    // src from zeroFrom up to zeroTo may be a fold's known zeros (see reorderTiles).
    // With peak, where the last stage stores the pairs itself, it stores none but sets *peak to
    // the largest magnitude of the kept values.
    void runToPairs(const Complex* src, int sign, float* re, float* im, float* out, int count,
                    int zeroFrom = 0, int zeroTo = 0, float* peak = nullptr) const;
    void splitInverse(const float* re, const float* im, std::span<float> out, int nonZeroLines,
                      float* peak) const;
    // Whether runToPairs stores the last stage of a length-n transform as pairs itself.
    static bool pairsFit(int n);
    int m_n;
    std::unique_ptr<Tables> m_t;
};

// exp(i k z) and exp(-i k z) for a complex wave number k and a real z, sharing one sine and
// cosine.
struct ExpPair {
    Complex up;    // exp(i k z)
    Complex down;  // exp(-i k z)
};
ExpPair expPair(Complex k, float z);

// Principal square root (non-negative real part), without the special-value handling of the
// library routine: the engine never meets infinities or NaNs here.
Complex principalRoot(Complex z);

// One-off transform (builds a plan each call).
void fast(std::span<Complex> x, int sign);

// Smallest power of two that is at least n, and at least 2.
int transformLength(int n);

}  // namespace dravolt
