// The butterflies run in Highway's vectors on the widest instruction set of the processor, on
// the same products, sums and differences in the same order as the scalar stage: multiplies and
// adds stay apart (no fused forms), so the figures are the scalar ones, bit for bit.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "calculator/fft.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// Must come after foreach_target.h.
#include "calculator/fft.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace merenix {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One stage of half-length m, a whole number of vectors: see stage below. The factor's sine
// enters negated for the inverse.
template <bool kInverse>
HWY_INLINE void vectorStage(double* HWY_RESTRICT re, double* HWY_RESTRICT im, size_t n, size_t m,
                            const double* HWY_RESTRICT wr, const double* HWY_RESTRICT ws) {
    const hn::ScalableTag<double> d;
    const size_t lanes = hn::Lanes(d);
    for (size_t start = 0; start < n; start += 2 * m) {
        double* ar = re + start;
        double* ai = im + start;
        double* br = ar + m;
        double* bi = ai + m;
        for (size_t j = 0; j < m; j += lanes) {
            const auto cr = hn::LoadU(d, wr + j);
            const auto sine = hn::LoadU(d, ws + j);
            const auto ci = kInverse ? hn::Neg(sine) : sine;
            const auto xr = hn::LoadU(d, br + j), xi = hn::LoadU(d, bi + j);
            const auto tr = hn::Sub(hn::Mul(cr, xr), hn::Mul(ci, xi));
            const auto ti = hn::Add(hn::Mul(cr, xi), hn::Mul(ci, xr));
            const auto pr = hn::LoadU(d, ar + j), pi = hn::LoadU(d, ai + j);
            hn::StoreU(hn::Sub(pr, tr), d, br + j);
            hn::StoreU(hn::Sub(pi, ti), d, bi + j);
            hn::StoreU(hn::Add(pr, tr), d, ar + j);
            hn::StoreU(hn::Add(pi, ti), d, ai + j);
        }
    }
}

size_t stageLanes() { return hn::Lanes(hn::ScalableTag<double>()); }
void forwardStage(double* re, double* im, size_t n, size_t m, const double* wr, const double* ws) {
    vectorStage<false>(re, im, n, m, wr, ws);
}
void inverseStage(double* re, double* im, size_t n, size_t m, const double* wr, const double* ws) {
    vectorStage<true>(re, im, n, m, wr, ws);
}

}  // namespace HWY_NAMESPACE
}  // namespace merenix
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "common/simd_dispatch.h"

namespace merenix {
namespace {

// The factors of the last stage of a length, kept for the next transform of that length (a
// run does two): the tables of a long record are hundreds of kilobytes, and both their sines
// and cosines and their fresh pages cost more than the butterflies that read them.
struct Factors {
    size_t n = 0;
    std::vector<double> cosines, sines;
    // One stage's factors side by side, read from the last stage's at a stride (each stage
    // writes what it reads: no zeros first).
    std::unique_ptr<double[]> stageCos, stageSin;
};

// Each twiddle from its own angle, not by recurrence, so that long records do not accumulate
// rounding in the factors. The angles of every stage are among the last stage's: j pi / m is
// (j s) pi / (m s) for a power of two s, and scaling by a power of two commutes with rounding,
// so one table of the last stage's factors, read at a stride, gives every stage the very
// factors computed from its own angles. The table is of the forward angles (sign -1); the
// inverse's sines are their negatives, exactly, as negation commutes with rounding and the
// sine is odd.
Factors& factors(size_t n) {
    thread_local Factors f;
    if (f.n == n) return f;
    const double pi = std::acos(-1.0);
    const size_t last = n / 2;
    f.n = n;
    f.cosines.clear();
    f.sines.clear();
    f.cosines.reserve(last);
    f.sines.reserve(last);
    for (size_t j = 0; j < last; ++j) {
        const double theta = -static_cast<double>(j) * pi / static_cast<double>(last);
        f.cosines.push_back(std::cos(theta));
        f.sines.push_back(std::sin(theta));
    }
    f.stageCos.reset(new double[last / 2 + 1]);
    f.stageSin.reset(new double[last / 2 + 1]);
    return f;
}

constexpr auto kReversedBytes = [] {
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        for (int b = 0; b < 8; ++b) r |= (i >> b & 1) << (7 - b);
        table[i] = static_cast<std::uint8_t>(r);
    }
    return table;
}();

// The lowest `bits` bits of v in reverse order.
size_t reversed(size_t v, int bits) {
    const auto w = static_cast<std::uint32_t>(v);
    const std::uint32_t r = std::uint32_t{kReversedBytes[w & 0xFF]} << 24 |
                            std::uint32_t{kReversedBytes[w >> 8 & 0xFF]} << 16 |
                            std::uint32_t{kReversedBytes[w >> 16 & 0xFF]} << 8 |
                            kReversedBytes[w >> 24];
    return bits == 0 ? 0 : r >> (32 - bits);
}

// Puts element i of a transform of 2^bits points at the index with i's bits reversed. An index
// is its top eight bits, a middle and its low eight bits, and the reversed index has the low
// bits reversed on top, the middle reversed and the top bits reversed below: so the elements
// move in tiles of eight rows of eight, each row one piece of memory, from the tile of one
// middle to that of the reversed middle. Element by element, the moves would go to places
// across the whole record, each to memory that is not in the cache.
void bitReverse(double* re, double* im, int bits) {
    constexpr int kTile = 3;
    constexpr size_t kSide = size_t{1} << kTile;
    const size_t n = size_t{1} << bits;
    if (bits < 2 * kTile + 1) {
        for (size_t i = 1; i < n; ++i) {
            const size_t j = reversed(i, bits);
            if (i < j) {
                std::swap(re[i], re[j]);
                std::swap(im[i], im[j]);
            }
        }
        return;
    }
    const int middleBits = bits - 2 * kTile;
    const int topShift = bits - kTile;
    for (size_t middle = 0; middle < (size_t{1} << middleBits); ++middle) {
        const size_t other = reversed(middle, middleBits);
        if (other < middle) continue;  // moved with the other's tile
        for (size_t top = 0; top < kSide; ++top) {
            for (size_t low = 0; low < kSide; ++low) {
                const size_t i = top << topShift | middle << kTile | low;
                const size_t j =
                    reversed(low, kTile) << topShift | other << kTile | reversed(top, kTile);
                if (other != middle || i < j) {
                    std::swap(re[i], re[j]);
                    std::swap(im[i], im[j]);
                }
            }
        }
    }
}

// The butterflies of one stage of half-length m, for the stages shorter than a vector. The factor's
// sine enters with the transform's sign: for the inverse, wi x bi is the negative of the forward
// product, bit for bit, so the sums are those of the factors computed for the inverse's own angles.
template <bool kInverse>
void stage(double* re, double* im, size_t n, size_t m, const double* wr, const double* ws) {
    for (size_t start = 0; start < n; start += 2 * m) {
        double* ar = re + start;
        double* ai = im + start;
        double* br = ar + m;
        double* bi = ai + m;
        for (size_t j = 0; j < m; ++j) {
            const double wi = kInverse ? -ws[j] : ws[j];
            const double tr = wr[j] * br[j] - wi * bi[j];
            const double ti = wr[j] * bi[j] + wi * br[j];
            br[j] = ar[j] - tr;
            bi[j] = ai[j] - ti;
            ar[j] += tr;
            ai[j] += ti;
        }
    }
}

}  // namespace

void fft(std::vector<double>& re, std::vector<double>& im, int sign) {
    const size_t n = re.size();
    if (n < 2) return;

    bitReverse(re.data(), im.data(), std::countr_zero(n));

    Factors& f = factors(n);
    const size_t last = n / 2;
    for (size_t m = 1; m < n; m *= 2) {
        const double* wr = f.cosines.data();
        const double* ws = f.sines.data();
        if (m < last) {
            // Butterflies of one stage are independent: block by block, the factors along the
            // block, so that the loop runs on whole vectors.
            const size_t stride = last / m;
            for (size_t j = 0; j < m; ++j) {
                f.stageCos[j] = f.cosines[j * stride];
                f.stageSin[j] = f.sines[j * stride];
            }
            wr = f.stageCos.get();
            ws = f.stageSin.get();
        }
        if (m % SORVENDA_DISPATCH(stageLanes)() != 0) {
            if (sign < 0)
                stage<false>(re.data(), im.data(), n, m, wr, ws);
            else
                stage<true>(re.data(), im.data(), n, m, wr, ws);
        } else if (sign < 0) {
            SORVENDA_DISPATCH(forwardStage)(re.data(), im.data(), n, m, wr, ws);
        } else {
            SORVENDA_DISPATCH(inverseStage)(re.data(), im.data(), n, m, wr, ws);
        }
    }
}

}  // namespace merenix
#endif  // HWY_ONCE
