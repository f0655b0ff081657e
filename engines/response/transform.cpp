// The engine's FFT: radix-2 on split real and imaginary arrays, so that every butterfly
// stage from the fourth on runs on full vector registers. The bit-reversed reordering and the
// first three stages are one pass over tiles of 8 x 8 values; twiddles are tabled once per
// plan; the work arrays belong to the calling thread and are sized once, so a transform never
// allocates.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engines/response/transform.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// Must come after foreach_target.h.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "engines/response/signal.h"
#include "hwy/cache_control.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace dravolt {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <class D>
HWY_INLINE void stage(D d, float* HWY_RESTRICT re, float* HWY_RESTRICT im, int n, int half,
                      const float* HWY_RESTRICT wr, const float* HWY_RESTRICT wi) {
    const int lanes = static_cast<int>(hn::Lanes(d));
    for (int start = 0; start < n; start += 2 * half) {
        float* ar = re + start;
        float* ai = im + start;
        float* br = ar + half;
        float* bi = ai + half;
        for (int m = 0; m < half; m += lanes) {
            const auto xr = hn::LoadU(d, br + m), xi = hn::LoadU(d, bi + m);
            const auto cr = hn::LoadU(d, wr + m), ci = hn::LoadU(d, wi + m);
            const auto tr = hn::MulSub(cr, xr, hn::Mul(ci, xi));
            const auto ti = hn::MulAdd(cr, xi, hn::Mul(ci, xr));
            const auto pr = hn::LoadU(d, ar + m), pi = hn::LoadU(d, ai + m);
            hn::StoreU(hn::Add(pr, tr), d, ar + m);
            hn::StoreU(hn::Add(pi, ti), d, ai + m);
            hn::StoreU(hn::Sub(pr, tr), d, br + m);
            hn::StoreU(hn::Sub(pi, ti), d, bi + m);
        }
    }
}

// Two stages at once, of half-lengths h and 2h (h a multiple of the lanes): the same
// butterflies in the same order as two calls of stage, with half the loads and stores.
template <class D>
HWY_INLINE void stagePair(D d, float* HWY_RESTRICT re, float* HWY_RESTRICT im, int n, int h,
                          const float* HWY_RESTRICT wr, const float* HWY_RESTRICT wi) {
    const int lanes = static_cast<int>(hn::Lanes(d));
    const float *w1r = wr + h - 1, *w1i = wi + h - 1;
    const float *w2r = wr + 2 * h - 1, *w2i = wi + 2 * h - 1;
    for (int start = 0; start < n; start += 4 * h) {
        float* r0 = re + start;
        float* i0 = im + start;
        for (int m = 0; m < h; m += lanes) {
            const auto a0r = hn::LoadU(d, r0 + m), a0i = hn::LoadU(d, i0 + m);
            const auto a1r = hn::LoadU(d, r0 + h + m), a1i = hn::LoadU(d, i0 + h + m);
            const auto a2r = hn::LoadU(d, r0 + 2 * h + m), a2i = hn::LoadU(d, i0 + 2 * h + m);
            const auto a3r = hn::LoadU(d, r0 + 3 * h + m), a3i = hn::LoadU(d, i0 + 3 * h + m);
            auto cr = hn::LoadU(d, w1r + m), ci = hn::LoadU(d, w1i + m);
            auto tr = hn::MulSub(cr, a1r, hn::Mul(ci, a1i));
            auto ti = hn::MulAdd(cr, a1i, hn::Mul(ci, a1r));
            const auto b0r = hn::Add(a0r, tr), b0i = hn::Add(a0i, ti);
            const auto b1r = hn::Sub(a0r, tr), b1i = hn::Sub(a0i, ti);
            tr = hn::MulSub(cr, a3r, hn::Mul(ci, a3i));
            ti = hn::MulAdd(cr, a3i, hn::Mul(ci, a3r));
            const auto b2r = hn::Add(a2r, tr), b2i = hn::Add(a2i, ti);
            const auto b3r = hn::Sub(a2r, tr), b3i = hn::Sub(a2i, ti);
            cr = hn::LoadU(d, w2r + m);
            ci = hn::LoadU(d, w2i + m);
            tr = hn::MulSub(cr, b2r, hn::Mul(ci, b2i));
            ti = hn::MulAdd(cr, b2i, hn::Mul(ci, b2r));
            hn::StoreU(hn::Add(b0r, tr), d, r0 + m);
            hn::StoreU(hn::Add(b0i, ti), d, i0 + m);
            hn::StoreU(hn::Sub(b0r, tr), d, r0 + 2 * h + m);
            hn::StoreU(hn::Sub(b0i, ti), d, i0 + 2 * h + m);
            cr = hn::LoadU(d, w2r + h + m);
            ci = hn::LoadU(d, w2i + h + m);
            tr = hn::MulSub(cr, b3r, hn::Mul(ci, b3i));
            ti = hn::MulAdd(cr, b3i, hn::Mul(ci, b3r));
            hn::StoreU(hn::Add(b1r, tr), d, r0 + h + m);
            hn::StoreU(hn::Add(b1i, ti), d, i0 + h + m);
            hn::StoreU(hn::Sub(b1r, tr), d, r0 + 3 * h + m);
            hn::StoreU(hn::Sub(b1i, ti), d, i0 + 3 * h + m);
        }
    }
}

#if HWY_TARGET != HWY_SCALAR
// The twiddles of the stage of half-length eight (see stageEight), the same in both halves of a
// vector.
template <class D>
HWY_INLINE void eightTwiddles(D d, const float* HWY_RESTRICT wr, const float* HWY_RESTRICT wi,
                              hn::Vec<D>& cr, hn::Vec<D>& ci) {
    const hn::Half<D> dh;
    cr = hn::Combine(d, hn::LoadU(dh, wr + 7), hn::LoadU(dh, wr + 7));
    ci = hn::Combine(d, hn::LoadU(dh, wi + 7), hn::LoadU(dh, wi + 7));
}

// The stage of half-length eight on vectors of sixteen lanes: each vector holds a whole group,
// its first eight values against its last eight. Two groups' first halves are gathered into one
// vector and their second halves into another, so the butterflies run on full vectors; the same
// butterflies as stage.
template <class D>
HWY_INLINE void stageEight(D d, float* HWY_RESTRICT re, float* HWY_RESTRICT im, int n,
                           const float* HWY_RESTRICT wr, const float* HWY_RESTRICT wi) {
    hn::Vec<D> cr, ci;
    eightTwiddles(d, wr, wi, cr, ci);
    for (int start = 0; start < n; start += 32) {
        float* r = re + start;
        float* i = im + start;
        const auto r0 = hn::LoadU(d, r), r1 = hn::LoadU(d, r + 16);
        const auto i0 = hn::LoadU(d, i), i1 = hn::LoadU(d, i + 16);
        const auto ar = hn::ConcatLowerLower(d, r1, r0), ai = hn::ConcatLowerLower(d, i1, i0);
        const auto xr = hn::ConcatUpperUpper(d, r1, r0), xi = hn::ConcatUpperUpper(d, i1, i0);
        const auto tr = hn::MulSub(cr, xr, hn::Mul(ci, xi));
        const auto ti = hn::MulAdd(cr, xi, hn::Mul(ci, xr));
        const auto pr = hn::Add(ar, tr), pi = hn::Add(ai, ti);
        const auto br = hn::Sub(ar, tr), bi = hn::Sub(ai, ti);
        hn::StoreU(hn::ConcatLowerLower(d, br, pr), d, r);
        hn::StoreU(hn::ConcatUpperUpper(d, br, pr), d, r + 16);
        hn::StoreU(hn::ConcatLowerLower(d, bi, pi), d, i);
        hn::StoreU(hn::ConcatUpperUpper(d, bi, pi), d, i + 16);
    }
}

#endif

// What the last stage does with the values it keeps besides storing them: nothing.
struct Plain {
    static constexpr bool kStores = true;
    template <class D, class V>
    HWY_INLINE void take(D, V) {}
    void takeSome(const float*, int) {}
};

// Or, in place of storing them, the largest magnitude of them by the bits of the magnitudes:
// for numbers their order is that of the bits, so the largest bits are those of the peak.
template <class D>
struct PeakTaker {
    using DU = hn::RebindToUnsigned<D>;
    static constexpr bool kStores = false;
    PeakTaker() : bits(hn::Zero(DU())) {}
    template <class V>
    HWY_INLINE void take(D, V v) {
        const DU du;
        bits = hn::Max(bits, hn::And(hn::BitCast(du, v), hn::Set(du, 0x7FFFFFFFu)));
    }
    void takeSome(const float* v, int count) {
        for (int j = 0; j < count; ++j)
            rest = std::max(rest, std::bit_cast<uint32_t>(v[j]) & 0x7FFFFFFFu);
    }
    uint32_t largest() const {
        const DU du;
        return std::max(rest, static_cast<uint32_t>(hn::GetLane(hn::MaxOfLanes(du, bits))));
    }
    hn::Vec<DU> bits;
    uint32_t rest = 0;
};

// A vector of results at position p (a multiple of the lanes) as complex pairs at out + 2p, of
// which only the first `count` floats are kept: whole, in part or not at all; taker sees the
// kept ones, and stores them or not.
template <class D, class V, class Taker>
HWY_INLINE void storePairs(D d, V r, V i, int p, float* HWY_RESTRICT out, int count, Taker& taker) {
    const int lanes = static_cast<int>(hn::Lanes(d));
    if (2 * (p + lanes) <= count) {
        taker.take(d, r);
        taker.take(d, i);
        if constexpr (Taker::kStores) hn::StoreInterleaved2(r, i, d, out + 2 * p);
    } else if (2 * p < count) {
        HWY_ALIGN float pairs[2 * hn::MaxLanes(d)];
        hn::StoreInterleaved2(r, i, d, pairs);
        if constexpr (Taker::kStores) std::copy(pairs, pairs + (count - 2 * p), out + 2 * p);
        taker.takeSome(pairs, count - 2 * p);
    }
}

// Three stages at once, of half-lengths h, 2h and 4h (h a multiple of the lanes): the same
// butterflies in the same order as three calls of stage, with a third of the loads and stores.
// Its eight values and their twiddles fill the registers of the widest vectors only. With out
// (then 8h is n, the last three stages), the results go there as complex pairs (storePairs).
template <class D, class Taker = Plain>
HWY_INLINE void stageTriple(D d, float* HWY_RESTRICT re, float* HWY_RESTRICT im, int n, int h,
                            const float* HWY_RESTRICT wr, const float* HWY_RESTRICT wi,
                            float* HWY_RESTRICT out = nullptr, int count = 0,
                            Taker* taker = nullptr) {
    using V = hn::Vec<D>;
    const int lanes = static_cast<int>(hn::Lanes(d));
    // b times the twiddle c, then a +- that.
    const auto butterfly = [](V& ar, V& ai, V& br, V& bi, V cr, V ci) {
        const V tr = hn::MulSub(cr, br, hn::Mul(ci, bi));
        const V ti = hn::MulAdd(cr, bi, hn::Mul(ci, br));
        br = hn::Sub(ar, tr);
        bi = hn::Sub(ai, ti);
        ar = hn::Add(ar, tr);
        ai = hn::Add(ai, ti);
    };
    const float *w1r = wr + h - 1, *w1i = wi + h - 1;
    const float *w2r = wr + 2 * h - 1, *w2i = wi + 2 * h - 1;
    const float *w4r = wr + 4 * h - 1, *w4i = wi + 4 * h - 1;
    for (int start = 0; start < n; start += 8 * h) {
        float* r0 = re + start;
        float* i0 = im + start;
        for (int m = 0; m < h; m += lanes) {
            V xr[8], xi[8];
            for (int j = 0; j < 8; ++j) {
                xr[j] = hn::LoadU(d, r0 + j * h + m);
                xi[j] = hn::LoadU(d, i0 + j * h + m);
            }
            V cr = hn::LoadU(d, w1r + m), ci = hn::LoadU(d, w1i + m);
            for (int j = 0; j < 8; j += 2) butterfly(xr[j], xi[j], xr[j + 1], xi[j + 1], cr, ci);
            for (int q = 0; q < 8; q += 4)
                for (int j = 0; j < 2; ++j) {
                    cr = hn::LoadU(d, w2r + j * h + m);
                    ci = hn::LoadU(d, w2i + j * h + m);
                    butterfly(xr[q + j], xi[q + j], xr[q + j + 2], xi[q + j + 2], cr, ci);
                }
            for (int j = 0; j < 4; ++j) {
                cr = hn::LoadU(d, w4r + j * h + m);
                ci = hn::LoadU(d, w4i + j * h + m);
                butterfly(xr[j], xi[j], xr[j + 4], xi[j + 4], cr, ci);
            }
            for (int j = 0; j < 8; ++j) {
                if (out) {
                    storePairs(d, xr[j], xi[j], j * h + m, out, count, *taker);
                } else {
                    hn::StoreU(xr[j], d, r0 + j * h + m);
                    hn::StoreU(xi[j], d, i0 + j * h + m);
                }
            }
        }
    }
}

// The last stage (half-length n / 2) with its results stored as complex pairs, the first
// `count` floats of them: out[2j] = re[j], out[2j + 1] = im[j] as the stage would leave them,
// without another pass over the arrays. The same butterflies as stage. n / 2 is a multiple of
// the lanes.
template <class D, class Taker>
HWY_INLINE void lastStagePairs(D d, const float* HWY_RESTRICT re, const float* HWY_RESTRICT im,
                               int n, const float* HWY_RESTRICT wr, const float* HWY_RESTRICT wi,
                               float* HWY_RESTRICT out, int count, Taker& taker) {
    const int lanes = static_cast<int>(hn::Lanes(d));
    const int half = n / 2;
    for (int m = 0; m < half && 2 * m < count; m += lanes) {
        const auto xr = hn::LoadU(d, re + half + m), xi = hn::LoadU(d, im + half + m);
        const auto cr = hn::LoadU(d, wr + half - 1 + m), ci = hn::LoadU(d, wi + half - 1 + m);
        const auto tr = hn::MulSub(cr, xr, hn::Mul(ci, xi));
        const auto ti = hn::MulAdd(cr, xi, hn::Mul(ci, xr));
        const auto pr = hn::LoadU(d, re + m), pi = hn::LoadU(d, im + m);
        storePairs(d, hn::Add(pr, tr), hn::Add(pi, ti), m, out, count, taker);
        storePairs(d, hn::Sub(pr, tr), hn::Sub(pi, ti), half + m, out, count, taker);
    }
}

// Butterfly stages from half-length firstHalf on; wr/wi hold the stage tables at half - 1. The
// stages that stay within a block run block by block while the block is in the first-level
// cache. With out, the last stage stores its results as complex pairs there instead (see
// lastStagePairs); firstHalf is then at most n / 2, and n / 2 a multiple of the lanes.
template <class Taker>
HWY_INLINE void stagesFrom(float* HWY_RESTRICT re, float* HWY_RESTRICT im, int n, const float* wr,
                           const float* wi, int firstHalf, float* out, int count, Taker& taker) {
    const hn::ScalableTag<float> d;
    const hn::CappedTag<float, 4> d4;
    const int lanes = static_cast<int>(hn::Lanes(d));
    // Three stages at a time only where sixteen vectors and their twiddles fit the registers.
    constexpr bool kTriples = hn::MaxLanes(d) >= 16;
    auto run = [&](float* r, float* i, int length, int half) {
#if HWY_TARGET != HWY_SCALAR
        if constexpr (hn::MaxLanes(d) == 16) {
            if (half == 8 && lanes == 16 && length % 32 == 0)
                return stageEight(d, r, i, length, wr, wi);
        }
#endif
        if (half >= lanes)
            stage(d, r, i, length, half, wr + half - 1, wi + half - 1);
        else
            stage(d4, r, i, length, half, wr + half - 1, wi + half - 1);
    };
    // Stages below `limit` on length-`length` pieces, three or two at a time where all have
    // whole vectors.
    auto stages = [&](float* r, float* i, int length, int from, int limit) {
        int half = from;
        while (half < limit) {
            // Four stages left go as two pairs, not as three and one: fewer passes' loads and
            // stores.
            const bool four = half >= lanes && 8 * half < limit && 16 * half >= limit;
            if (kTriples && half >= lanes && 4 * half < limit && !four) {
                stageTriple(d, r, i, length, half, wr, wi);
                half *= 8;
            } else if (half >= lanes && 2 * half < limit) {
                stagePair(d, r, i, length, half, wr, wi);
                half *= 4;
            } else {
                run(r, i, length, half);
                half *= 2;
            }
        }
    };
    // The stages below this half-length run in place: with out, all but the last three, or
    // the last one where three do not fit.
    const bool lastThree = out && kTriples && n / 8 >= lanes && n / 8 >= firstHalf;
    const int inPlace = !out ? n : lastThree ? n / 8 : n / 2;
    const int block = std::min(n, 2048);
    for (int start = 0; start < n; start += block)
        stages(re + start, im + start, block, firstHalf, std::min(block, inPlace));
    stages(re, im, n, std::max(firstHalf, block), inPlace);
    if (lastThree)
        stageTriple(d, re, im, n, n / 8, wr, wi, out, count, &taker);
    else if (out)
        lastStagePairs(d, re, im, n, wr, wi, out, count, taker);
}

void fftStages(float* HWY_RESTRICT re, float* HWY_RESTRICT im, int n, const float* wr,
               const float* wi, int firstHalf, float* out, int count) {
    Plain plain;
    stagesFrom(re, im, n, wr, wi, firstHalf, out, count, plain);
}

// fftStages with out, the kept values not stored but the largest bits of their magnitudes
// returned (see PeakTaker).
uint32_t fftStagesPeak(float* HWY_RESTRICT re, float* HWY_RESTRICT im, int n, const float* wr,
                       const float* wi, int firstHalf, float* out, int count) {
    const hn::ScalableTag<float> d;
    PeakTaker<decltype(d)> taker;
    stagesFrom(re, im, n, wr, wi, firstHalf, out, count, taker);
    return taker.largest();
}

// Whether fftStages can store the last stage of a length-n transform as pairs here.
bool lastStageFits(int n) {
    const int lanes = static_cast<int>(hn::Lanes(hn::ScalableTag<float>()));
    return n >= 64 && (n / 2) % lanes == 0;
}

#if HWY_TARGET != HWY_SCALAR
#define DRAVOLT_TRANSPOSE8 1
// The first two steps of transposing 8 x 8 values, which stay within blocks of four lanes: u[i]
// holds, in each block, four values of one destination row.
template <class D, class V>
HWY_INLINE void transposeInBlocks(D d, const V* v, V* u) {
    const hn::Repartition<double, D> dd;
    V t[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = hn::InterleaveLower(d, v[i], v[i + 1]);
        t[i + 1] = hn::InterleaveUpper(d, v[i], v[i + 1]);
    }
    for (int i = 0; i < 8; i += 4)
        for (int j = 0; j < 2; ++j) {
            const auto a = hn::BitCast(dd, t[i + j]), b = hn::BitCast(dd, t[i + j + 2]);
            u[i + 2 * j] = hn::BitCast(d, hn::InterleaveLower(dd, a, b));
            u[i + 2 * j + 1] = hn::BitCast(d, hn::InterleaveUpper(dd, a, b));
        }
}

// Transposes eight vectors of eight lanes (v[row] lane col becomes v[col] lane row).
template <class D, class V>
HWY_INLINE void transpose8(D d, V* v) {
    V u[8];
    transposeInBlocks(d, v, u);
    for (int i = 0; i < 4; ++i) {
        v[i] = hn::ConcatLowerLower(d, u[i + 4], u[i]);
        v[i + 4] = hn::ConcatUpperUpper(d, u[i + 4], u[i]);
    }
}

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
#define DRAVOLT_TILE_PAIRS 1
// Two tiles transposed at once, one in each half of eight vectors of sixteen lanes, whose
// destination rows lie next to each other (tile A's row, then tile B's): the stage of
// half-length eight is a butterfly of each row of A with the same row of B, with the twiddles
// of stageEight (cr, ci), and is taken on the way out. Row lo goes to re and im + base[lo].
template <class D, class V>
HWY_INLINE void transposeEightStore(D d, const V* vr, const V* vi, V cr, V ci, const int* base,
                                    float* HWY_RESTRICT re, float* HWY_RESTRICT im) {
    V ur[8], ui[8];
    transposeInBlocks(d, vr, ur);
    transposeInBlocks(d, vi, ui);
    // In each vector u[i] (lanes 0-15) and u[i + 4] (16-31), blocks of four: A's rows i and
    // i + 4 in the first half, B's in the second. P takes A's rows i and i + 4, Q B's.
    const __m512i rowsA = _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
    const __m512i rowsB = _mm512_add_epi32(rowsA, _mm512_set1_epi32(8));
    // Row i (the first halves of P and Q) and row i + 4 (the second halves).
    const __m512i first = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    const __m512i second = _mm512_add_epi32(first, _mm512_set1_epi32(8));
    for (int i = 0; i < 4; ++i) {
        const V ar{_mm512_permutex2var_ps(ur[i].raw, rowsA, ur[i + 4].raw)};
        const V ai{_mm512_permutex2var_ps(ui[i].raw, rowsA, ui[i + 4].raw)};
        const V xr{_mm512_permutex2var_ps(ur[i].raw, rowsB, ur[i + 4].raw)};
        const V xi{_mm512_permutex2var_ps(ui[i].raw, rowsB, ui[i + 4].raw)};
        const V tr = hn::MulSub(cr, xr, hn::Mul(ci, xi));
        const V ti = hn::MulAdd(cr, xi, hn::Mul(ci, xr));
        const V pr = hn::Add(ar, tr), pi = hn::Add(ai, ti);
        const V br = hn::Sub(ar, tr), bi = hn::Sub(ai, ti);
        hn::StoreU(V{_mm512_permutex2var_ps(pr.raw, first, br.raw)}, d, re + base[i]);
        hn::StoreU(V{_mm512_permutex2var_ps(pr.raw, second, br.raw)}, d, re + base[i + 4]);
        hn::StoreU(V{_mm512_permutex2var_ps(pi.raw, first, bi.raw)}, d, im + base[i]);
        hn::StoreU(V{_mm512_permutex2var_ps(pi.raw, second, bi.raw)}, d, im + base[i + 4]);
    }
}
#else
#define DRAVOLT_TILE_PAIRS 0
#endif
#else
#define DRAVOLT_TRANSPOSE8 0
#define DRAVOLT_TILE_PAIRS 0
#endif

// The first three stages of a tile as one radix-8 butterfly on its eight rows, written out so
// that the tile stays in registers: twiddles 1 and +-i are exact, only the odd eighths take a
// product. wr and wi are the stage tables at half - 1: wi[2] is the quarter turn's sine,
// exactly -1 or +1.
template <class D, class V>
HWY_INLINE void radix8(D d, V* vr, V* vi, const float* wr, const float* wi) {
    const V quarterSign = hn::Set(d, wi[2]);
    const V w1r = hn::Set(d, wr[4]), w1i = hn::Set(d, wi[4]);
    const V w3r = hn::Set(d, wr[6]), w3i = hn::Set(d, wi[6]);
    auto butterfly = [&](int a, int b, V xr, V xi) {
        vr[b] = hn::Sub(vr[a], xr);
        vi[b] = hn::Sub(vi[a], xi);
        vr[a] = hn::Add(vr[a], xr);
        vi[a] = hn::Add(vi[a], xi);
    };
    // b times +-i (the sign of the transform).
    auto quarter = [&](int a, int b) {
        butterfly(a, b, hn::Neg(hn::Mul(quarterSign, vi[b])), hn::Mul(quarterSign, vr[b]));
    };
    auto twiddled = [&](int a, int b, V cr, V ci) {
        butterfly(a, b, hn::MulSub(cr, vr[b], hn::Mul(ci, vi[b])),
                  hn::MulAdd(cr, vi[b], hn::Mul(ci, vr[b])));
    };
    butterfly(0, 1, vr[1], vi[1]);
    butterfly(2, 3, vr[3], vi[3]);
    butterfly(4, 5, vr[5], vi[5]);
    butterfly(6, 7, vr[7], vi[7]);
    butterfly(0, 2, vr[2], vi[2]);
    quarter(1, 3);
    butterfly(4, 6, vr[6], vi[6]);
    quarter(5, 7);
    butterfly(0, 4, vr[4], vi[4]);
    twiddled(1, 5, w1r, w1i);
    quarter(2, 6);
    twiddled(3, 7, w3r, w3i);
}

// Three bits reversed.
static constexpr int kReverse3[8] = {0, 4, 2, 6, 1, 5, 3, 7};

#if DRAVOLT_TILE_PAIRS
// reorderTiles two tiles at a time on vectors of sixteen lanes: the tiles whose destinations
// lie next to each other, each in one half of the lanes, so that a row of each comes in with
// one load and a row of both goes out whole with one store, with the fourth stage (half-length
// eight, which pairs such rows) taken on the way. The same operations on every value as
// reorderTiles and stageEight; with kBand the same known zeros as reorderTiles takes, tile by
// tile.
template <bool kBand>
HWY_INLINE void reorderTilePairs(const float* HWY_RESTRICT src, const int* HWY_RESTRICT rev, int n,
                                 float* HWY_RESTRICT re, float* HWY_RESTRICT im, const float* wr,
                                 const float* wi, int zeroFrom, int zeroTo) {
    const hn::ScalableTag<float> d;
    using V = hn::Vec<decltype(d)>;
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    const int shift = bits - 3;
    V cr, ci;
    eightTwiddles(d, wr, wi, cr, ci);
    // A known zero line as complex pairs: +0 real parts, imaginary parts +0 below n / 2 and -0
    // from there.
    const V zero = hn::Zero(d), minusZero = hn::Set(d, -0.0f);
    const V zeroPairsAbove = hn::InterleaveLower(d, zero, minusZero);
    for (int revMid = 0; revMid < (n >> 3); revMid += 16) {
        const int midA = rev[revMid] >> 3, midB = rev[revMid + 8] >> 3;
        V vr[8], vi[8];
        for (int p = 0; p < 8; ++p) {
            const int row = kReverse3[p] << shift;
            if (kBand && p != 0 && p != 7) {
                vr[p] = zero;
                vi[p] = kReverse3[p] < 4 ? zero : minusZero;
                continue;
            }
            // The tile's eight lines of row p, or their known zeros.
            const auto lines = [&](int mid) {
                const int at = row | (mid << 3);
                if (kBand && at >= zeroFrom && at + 8 <= zeroTo)
                    return kReverse3[p] < 4 ? zero : zeroPairsAbove;
                return hn::LoadU(d, src + 2 * at);
            };
            const V a = lines(midA), b = lines(midB);
            vr[p] = hn::ConcatEven(d, b, a);
            vi[p] = hn::ConcatOdd(d, b, a);
        }
        radix8(d, vr, vi, wr, wi);
        int base[8];
        for (int lo = 0; lo < 8; ++lo) base[lo] = (kReverse3[lo] << shift) | revMid;
        transposeEightStore(d, vr, vi, cr, ci, base, re, im);
    }
}
#endif

// The reordering and the first three stages, in 8 x 8 tiles so that every cache line read is
// used whole: index (hi, mid, lo) of 3, b - 6 and 3 bits goes to (rev lo, rev mid, rev hi),
// and the eight values of one (mid, lo) land side by side. The tile's eight rows (hi) are
// vectors over lo, so the three stages run on all eight columns at once.
// With kBand, src is the fold of a spectrum whose lines from a cut on are zero (see
// inverseReal): its values from zeroFrom up to zeroTo are zeros as the fold makes them, +0
// real parts and imaginary parts +0 below n / 2 and -0 from there, and need not be there.
// zeroFrom is at most n / 8 and zeroTo at least n - n / 8, so rows 1 to 6 of every tile are
// such zeros: they are not read, and the arithmetic on them is what the compiler can fold
// without changing a bit (x - 0 = x, x + (-0) = x, 0 + 0 ...); rows 0 and 7 are read where
// they are not in the band.
template <bool kBand>
HWY_INLINE void reorderTiles(const float* HWY_RESTRICT src, const int* HWY_RESTRICT rev, int n,
                             float* HWY_RESTRICT re, float* HWY_RESTRICT im, const float* wr,
                             const float* wi, int zeroFrom, int zeroTo) {
    const hn::CappedTag<float, 8> d;
    using V = hn::Vec<decltype(d)>;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const int* r3 = kReverse3;
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    const int shift = bits - 3;
    HWY_ALIGN float tr[8][8], ti[8][8];
    // The tiles in the order of their destination, so that the writes run along the arrays.
    for (int revMid = 0; revMid < (n >> 3); revMid += 8) {
        const int mid = rev[revMid] >> 3;
        for (int lo0 = 0; lo0 < 8; lo0 += lanes) {
            V vr[8], vi[8];
            // Position p of a column holds row hi = rev(p).
            if constexpr (kBand) {
                const V zero = hn::Zero(d), minusZero = hn::Set(d, -0.0f);
                for (int p = 0; p < 8; ++p) {
                    const int at = (r3[p] << shift) | (mid << 3) | lo0;
                    if ((p != 0 && p != 7) || (at >= zeroFrom && at + lanes <= zeroTo)) {
                        vr[p] = zero;
                        vi[p] = r3[p] < 4 ? zero : minusZero;
                    } else {
                        hn::LoadInterleaved2(d, src + 2 * at, vr[p], vi[p]);
                    }
                }
            } else {
                for (int p = 0; p < 8; ++p)
                    hn::LoadInterleaved2(d, src + 2 * ((r3[p] << shift) | (mid << 3) | lo0), vr[p],
                                         vi[p]);
            }
            radix8(d, vr, vi, wr, wi);
#if DRAVOLT_TRANSPOSE8
            if constexpr (hn::MaxLanes(d) == 8) {
                // Columns to rows in registers: each row is one destination run of eight.
                transpose8(d, vr);
                transpose8(d, vi);
                for (int lo = 0; lo < 8; ++lo) {
                    const int base = (r3[lo] << shift) | revMid;
                    hn::StoreU(vr[lo], d, re + base);
                    hn::StoreU(vi[lo], d, im + base);
                }
                continue;
            }
#endif
            for (int p = 0; p < 8; ++p) {
                hn::Store(vr[p], d, tr[p] + lo0);
                hn::Store(vi[p], d, ti[p] + lo0);
            }
        }
        if (DRAVOLT_TRANSPOSE8 && hn::MaxLanes(d) == 8) continue;
        for (int lo = 0; lo < 8; ++lo) {
            const int base = (r3[lo] << shift) | revMid;
            for (int p = 0; p < 8; ++p) {
                re[base + p] = tr[p][lo];
                im[base + p] = ti[p][lo];
            }
        }
    }
}

// Returns the half-length of the first stage left.
int reorderFirstStages(const float* HWY_RESTRICT src, const int* HWY_RESTRICT rev, int n,
                       float* HWY_RESTRICT re, float* HWY_RESTRICT im, const float* wr,
                       const float* wi, int zeroFrom, int zeroTo) {
    const bool band = zeroFrom < zeroTo;
#if DRAVOLT_TILE_PAIRS
    if (hn::Lanes(hn::ScalableTag<float>()) == 16 && n >= 128) {
        if (band)
            reorderTilePairs<true>(src, rev, n, re, im, wr, wi, zeroFrom, zeroTo);
        else
            reorderTilePairs<false>(src, rev, n, re, im, wr, wi, 0, 0);
        return 16;
    }
#endif
    if (band)
        reorderTiles<true>(src, rev, n, re, im, wr, wi, zeroFrom, zeroTo);
    else
        reorderTiles<false>(src, rev, n, re, im, wr, wi, 0, 0);
    return 8;
}

#undef DRAVOLT_TRANSPOSE8
#undef DRAVOLT_TILE_PAIRS

// out[2j] = re[j], out[2j+1] = im[j] for 2j < count.
void interleave(const float* HWY_RESTRICT re, const float* HWY_RESTRICT im, int count,
                float* HWY_RESTRICT out) {
    const hn::ScalableTag<float> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    int j = 0;
    for (; 2 * (j + lanes) <= count; j += lanes)
        hn::StoreInterleaved2(hn::LoadU(d, re + j), hn::LoadU(d, im + j), d, out + 2 * j);
    for (; 2 * j < count; ++j) {
        out[2 * j] = re[j];
        if (2 * j + 1 < count) out[2 * j + 1] = im[j];
    }
}

// One vector of the fold: lines k... with their mirror lines j0... (b = conj(x[m - k]),
// lanes reversed), twisted by the twiddles of both and stored as complex pairs. tw holds the
// fold's four tables, each `stride` long: at line k, conj(w_k) and conj(w_(m - k)) as split
// parts, so that one plain load of each gives a vector's twiddles.
template <class D, class V>
HWY_INLINE void foldVector(D d, V ar, V ai, V br, V bi, const float* HWY_RESTRICT tw, int stride,
                           int k, int j0, float* HWY_RESTRICT z) {
    const auto ckr = hn::LoadU(d, tw + k), cki = hn::LoadU(d, tw + stride + k);
    const auto cjr = hn::LoadU(d, tw + 2 * stride + k), cji = hn::LoadU(d, tw + 3 * stride + k);
    const auto er = hn::Add(ar, br), ei = hn::Add(ai, bi);
    const auto dr = hn::Sub(ar, br), di = hn::Sub(ai, bi);
    const auto okr = hn::MulSub(dr, ckr, hn::Mul(di, cki));
    const auto oki = hn::MulAdd(dr, cki, hn::Mul(di, ckr));
    const auto ojr = hn::Neg(hn::MulAdd(dr, cjr, hn::Mul(di, cji)));
    const auto oji = hn::Neg(hn::MulSub(dr, cji, hn::Mul(di, cjr)));
    hn::StoreInterleaved2(hn::Sub(er, oki), hn::Add(ei, okr), d, z + 2 * k);
    hn::StoreInterleaved2(hn::Reverse(d, hn::Sub(er, oji)), hn::Reverse(d, hn::Sub(ojr, ei)), d,
                          z + 2 * j0);
}

// The folding of a half spectrum into one half-length transform (see inverseReal) for lines
// k = 1, 2 ... in whole vectors while their mirror lines m - k lie above m / 2; tw and stride
// as in foldVector. Returns the first line left to do.
int foldLines(const float* HWY_RESTRICT x, const float* HWY_RESTRICT tw, int stride, int m,
              float* HWY_RESTRICT z) {
    const hn::ScalableTag<float> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    int k = 1;
    for (; k + lanes - 1 < m / 2; k += lanes) {
        const int j0 = m - (k + lanes - 1);  // lowest mirror line of this vector
        hn::Vec<decltype(d)> ar, ai, br, bi;
        hn::LoadInterleaved2(d, x + 2 * k, ar, ai);
        hn::LoadInterleaved2(d, x + 2 * j0, br, bi);
        br = hn::Reverse(d, br);
        bi = hn::Neg(hn::Reverse(d, bi));  // b = conj(x[m - k])
        foldVector(d, ar, ai, br, bi, tw, stride, k, j0, z);
    }
    return k;
}

// foldLines for a half spectrum held as split real and imaginary parts: the same figures,
// with no shuffles on the way in. With ahead > 0 the lines that many further on from both ends
// are asked for (a prefetch, only a hint) while the vector is folded.
// Only the vectors from lines up to last are done.
int foldSplitLines(const float* HWY_RESTRICT xr, const float* HWY_RESTRICT xi,
                   const float* HWY_RESTRICT tw, int stride, int m, int last, int ahead,
                   float* HWY_RESTRICT z) {
    const hn::ScalableTag<float> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    int k = 1;
    for (; k + lanes - 1 < m / 2 && k <= last; k += lanes) {
        const int j0 = m - (k + lanes - 1);  // lowest mirror line of this vector
        if (ahead > 0 && k + ahead < j0 - ahead) {
            hwy::Prefetch(xr + k + ahead);
            hwy::Prefetch(xi + k + ahead);
            hwy::Prefetch(xr + j0 - ahead);
            hwy::Prefetch(xi + j0 - ahead);
        }
        const auto ar = hn::LoadU(d, xr + k), ai = hn::LoadU(d, xi + k);
        const auto br = hn::Reverse(d, hn::LoadU(d, xr + j0));
        const auto bi = hn::Neg(hn::Reverse(d, hn::LoadU(d, xi + j0)));  // b = conj(x[m - k])
        foldVector(d, ar, ai, br, bi, tw, stride, k, j0, z);
    }
    return k;
}

}  // namespace HWY_NAMESPACE
}  // namespace dravolt
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "common/simd_dispatch.h"

namespace dravolt {

namespace {

// A float array whose element `phase` (and every sixteenth one from it) starts a 64-byte cache
// line, so that the full vectors of the kernels at those elements never straddle two lines.
class LineArray {
public:
    void assign(size_t n, size_t phase) {
        store_.assign(n + 16, 0.0f);
        const uintptr_t at = reinterpret_cast<uintptr_t>(store_.data() + phase);
        data_ = store_.data() + (64 - at % 64) % 64 / sizeof(float);
    }
    float* data() { return data_; }
    const float* data() const { return data_; }
    float& operator[](size_t i) { return data_[i]; }
    const float& operator[](size_t i) const { return data_[i]; }

private:
    std::vector<float> store_;
    float* data_ = nullptr;
};

// Per-thread work arrays, grown to the largest transform seen and then reused.
// The imaginary parts start a little past a power-of-two distance from the real parts, so
// that the two streams of a butterfly do not fall on the same cache sets.
// All start on cache lines (the skew is a whole number of them).
struct Work {
    LineArray data;
    LineArray folded;  // the fold of inverseReal, as complex pairs
    int size = 0, foldedSize = 0;
    void reserve(int n) {
        if (size < n) {
            size = n;
            data.assign(2 * static_cast<size_t>(n) + kSkew, 0);
        }
    }
    Complex* fold(int m) {
        if (foldedSize < m) {
            foldedSize = m;
            folded.assign(2 * static_cast<size_t>(m), 0);
        }
        return reinterpret_cast<Complex*>(folded.data());
    }
    float* re() { return data.data(); }
    float* im() { return data.data() + size + kSkew; }
    static constexpr int kSkew = 48;
};

Work& work() {
    thread_local Work w;
    return w;
}

// The lines of the fold that foldLines leaves, from done up to m / 2; at(k) is line k.
template <class At>
void foldRest(int done, int m, const float* tw, int stride, Complex* z, At at) {
    for (int k = done; k <= m / 2; ++k) {
        const int j = m - k;
        const Complex a = at(k), b = at(j);
        const float ar = a.real(), ai = a.imag();
        const float br = b.real(), bi = -b.imag();
        const float er = ar + br, ei = ai + bi;
        const float dr = ar - br, di = ai - bi;
        // (a - b) conj(w_k) and -conj(a - b) conj(w_j).
        const float ckr = tw[k], cki = tw[stride + k];
        const float cjr = tw[2 * stride + k], cji = tw[3 * stride + k];
        const float okr = dr * ckr - di * cki, oki = dr * cki + di * ckr;
        const float ojr = -(dr * cjr + di * cji), oji = -(dr * cji - di * cjr);
        z[k] = Complex(er - oki, ei + okr);
        z[j] = Complex(er - oji, -ei + ojr);
    }
}

}  // namespace

struct FftPlan::Tables {
    std::vector<int> reverse;  // bit-reversed index of each position
    // Stage tables at half - 1: exp(-+ i pi m / half), each stage's run on cache lines.
    LineArray wr, wiMinus, wiPlus;
    // The fold's tables (see foldVector), w_m = exp(-i 2 pi m / n), for lines 1..n/4, each
    // foldStride long; line 1 and every sixteenth from it start a cache line.
    LineArray fold;
    int foldStride = 0;
    std::unique_ptr<FftPlan> half;  // length n/2, for inverseReal
};

FftPlan::FftPlan(int n) : FftPlan(n, nullptr) {}

FftPlan::FftPlan(int n, const Tables* parent) : m_n(n), m_t(std::make_unique<Tables>()) {
    Tables& t = *m_t;
    t.reverse.assign(n, 0);
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    for (int i = 1; i < n; ++i) t.reverse[i] = (t.reverse[i >> 1] >> 1) | ((i & 1) << (bits - 1));
    // Stage tables in double, then rounded once: no drift along the tables. Only the largest
    // stage's angles are taken afresh: -pi m / half scaled by a power of two rounds to the same
    // double, so every smaller stage's values are the largest one's at a stride, bit for bit.
    const double pi = 3.14159265358979323846;
    const size_t stages = std::max(n - 1, 1);
    t.wr.assign(stages, 15);
    t.wiMinus.assign(stages, 15);
    t.wiPlus.assign(stages, 15);
    const int top = n / 2;
    if (parent) {
        std::copy_n(parent->wr.data(), n - 1, t.wr.data());
        std::copy_n(parent->wiMinus.data(), n - 1, t.wiMinus.data());
    } else if (top >= 1) {
        for (int m = 0; m < top; ++m) {
            const double theta = -pi * m / top;
            t.wr[top - 1 + m] = static_cast<float>(std::cos(theta));
            t.wiMinus[top - 1 + m] = static_cast<float>(std::sin(theta));
        }
        for (int half = top / 2; half >= 1; half /= 2)
            for (int m = 0; m < half; ++m) {
                t.wr[half - 1 + m] = t.wr[top - 1 + m * (top / half)];
                t.wiMinus[half - 1 + m] = t.wiMinus[top - 1 + m * (top / half)];
            }
    }
    for (size_t i = 0; i < stages; ++i) t.wiPlus[i] = -t.wiMinus[i];
    // exp(-i 2 pi m / n) is the largest stage's value at m, by the same scaling.
    const int stride = (top / 2 + 16) / 16 * 16;
    t.foldStride = stride;
    t.fold.assign(4 * static_cast<size_t>(stride), 1);
    for (int k = 1; k <= top / 2; ++k) {
        t.fold[k] = t.wr[top - 1 + k];
        t.fold[stride + k] = -t.wiMinus[top - 1 + k];
        t.fold[2 * stride + k] = t.wr[top - 1 + top - k];
        t.fold[3 * stride + k] = -t.wiMinus[top - 1 + top - k];
    }
    if (n >= 4) t.half.reset(new FftPlan(n / 2, m_t.get()));
}

FftPlan::~FftPlan() = default;
FftPlan::FftPlan(FftPlan&&) noexcept = default;

// Takes src in bit-reversed order into the split arrays, doing the first two stages on the
// way (their twiddles are 1 and -+i), then the vector stages.
void FftPlan::run(const Complex* src, int sign, float* re, float* im) const {
    const int n = m_n;
    const Tables& t = *m_t;
    const int* rev = t.reverse.data();
    if (n < 4) {
        const Complex a = src[0], b = n == 2 ? src[1] : Complex();
        re[0] = a.real() + b.real();
        im[0] = a.imag() + b.imag();
        if (n == 2) {
            re[1] = a.real() - b.real();
            im[1] = a.imag() - b.imag();
        }
        return;
    }
    const float* wr = t.wr.data();
    const float* wi = (sign < 0 ? t.wiMinus : t.wiPlus).data();
    if (n < 64) {
        // The second stage's odd twiddle, -i for sign -1 and +i for sign +1, times b.
        const float s = sign < 0 ? 1.0f : -1.0f;
        for (int q = 0; q < n; q += 4) {
            const Complex a0 = src[rev[q]], a1 = src[rev[q + 1]];
            const Complex a2 = src[rev[q + 2]], a3 = src[rev[q + 3]];
            const float b0r = a0.real() + a1.real(), b0i = a0.imag() + a1.imag();
            const float b1r = a0.real() - a1.real(), b1i = a0.imag() - a1.imag();
            const float b2r = a2.real() + a3.real(), b2i = a2.imag() + a3.imag();
            const float b3r = a2.real() - a3.real(), b3i = a2.imag() - a3.imag();
            const float tr = s * b3i, ti = -s * b3r;
            re[q] = b0r + b2r;
            im[q] = b0i + b2i;
            re[q + 2] = b0r - b2r;
            im[q + 2] = b0i - b2i;
            re[q + 1] = b1r + tr;
            im[q + 1] = b1i + ti;
            re[q + 3] = b1r - tr;
            im[q + 3] = b1i - ti;
        }
        SORVENDA_DISPATCH(fftStages)(re, im, n, wr, wi, 4, nullptr, 0);
        return;
    }
    const int next = SORVENDA_DISPATCH(reorderFirstStages)(reinterpret_cast<const float*>(src), rev,
                                                           n, re, im, wr, wi, 0, 0);
    SORVENDA_DISPATCH(fftStages)(re, im, n, wr, wi, next, nullptr, 0);
}

bool FftPlan::pairsFit(int n) {
    static const auto fits = SORVENDA_DISPATCH(lastStageFits);
    return fits(n);
}

void FftPlan::runToPairs(const Complex* src, int sign, float* re, float* im, float* out, int count,
                         int zeroFrom, int zeroTo, float* peak) const {
    const int n = m_n;
    if (!pairsFit(n)) {
        run(src, sign, re, im);
        SORVENDA_DISPATCH(interleave)(re, im, count, out);
        return;
    }
    const Tables& t = *m_t;
    const float* wi = (sign < 0 ? t.wiMinus : t.wiPlus).data();
    const int next =
        SORVENDA_DISPATCH(reorderFirstStages)(reinterpret_cast<const float*>(src), t.reverse.data(),
                                              n, re, im, t.wr.data(), wi, zeroFrom, zeroTo);
    if (peak) {
        *peak = std::bit_cast<float>(
            SORVENDA_DISPATCH(fftStagesPeak)(re, im, n, t.wr.data(), wi, next, out, count));
        return;
    }
    SORVENDA_DISPATCH(fftStages)(re, im, n, t.wr.data(), wi, next, out, count);
}

void FftPlan::transform(std::span<Complex> x, int sign) const {
    const int n = m_n;
    if (n < 2) return;
    if (n == 2) {
        const Complex a = x[0], b = x[1];
        x[0] = a + b;
        x[1] = a - b;
        return;
    }
    Work& w = work();
    w.reserve(n);
    // The pairs go back over the input, which the reordering has read whole.
    runToPairs(x.data(), sign, w.re(), w.im(), reinterpret_cast<float*>(x.data()), 2 * n);
}

void FftPlan::inverseReal(std::span<const Complex> x, std::span<float> out) const {
    const int n = m_n;
    if (n < 4) {
        Complex full[2] = {Complex(x[0].real(), 0.0f), Complex()};
        if (n == 2) full[1] = Complex(x[1].real(), 0.0f);
        transform(std::span<Complex>(full, n), 1);
        for (size_t j = 0; j < out.size(); ++j) out[j] = full[j].real();
        return;
    }
    // Even and odd samples as the real and imaginary parts of one half-length transform.
    const int m = n / 2;
    Work& w = work();
    w.reserve(m);
    Complex* z = w.fold(m);
    const float* tw = m_t->fold.data();
    const int stride = m_t->foldStride;
    const float x0 = x[0].real(), xm = x[m].real();
    z[0] = Complex(x0 + xm, x0 - xm);
    const int done = SORVENDA_DISPATCH(foldLines)(reinterpret_cast<const float*>(x.data()), tw,
                                                  stride, m, reinterpret_cast<float*>(z));
    foldRest(done, m, tw, stride, z, [&](int k) { return x[k]; });
    const int count = static_cast<int>(std::min<size_t>(out.size(), n));
    m_t->half->runToPairs(z, 1, w.re(), w.im(), out.data(), count);
}

void FftPlan::inverseReal(const float* re, const float* im, std::span<float> out,
                          int nonZeroLines) const {
    splitInverse(re, im, out, nonZeroLines, nullptr);
}

float FftPlan::peakOfInverseReal(const float* re, const float* im, std::span<float> work) const {
    // A peak taken is at least +0, or a NaN.
    float peak = -1.0f;
    splitInverse(re, im, work, std::numeric_limits<int>::max(), &peak);
    return peak != -1.0f ? peak : wmax(work);
}

void FftPlan::splitInverse(const float* re, const float* im, std::span<float> out, int nonZeroLines,
                           float* peak) const {
    const int n = m_n;
    if (n < 4) {
        Complex x[2] = {Complex(re[0], im[0]), n == 2 ? Complex(re[1], im[1]) : Complex()};
        inverseReal(std::span<const Complex>(x, n / 2 + 1), out);
        return;
    }
    const int m = n / 2;
    Work& w = work();
    w.reserve(m);
    Complex* z = w.fold(m);
    const float* tw = m_t->fold.data();
    const int stride = m_t->foldStride;
    const int count = static_cast<int>(std::min<size_t>(out.size(), n));
    z[0] = Complex(re[0] + re[m], re[0] - re[m]);
    // The fold of two zero lines k and m - k is a zero at both, which the first stages need
    // not read: lines from `band` up to m - band of the fold are left unmade where the first
    // stages can take them as known zeros (see reorderTiles). Line 0 is always made.
    const int band = (std::clamp(nonZeroLines, 1, m) + 7) / 8 * 8;
    // A peak is taken of a row the sweep has just streamed to memory, which the fold reads from
    // both ends at once: it asks for the lines 2 KB ahead of each end, further than the
    // processor's own prefetching keeps ahead of two such streams. (The spectra of the other
    // transforms are in the cache already.)
    const int ahead = peak ? 512 : 0;
    if (m >= 64 && band <= m / 8 && pairsFit(m)) {
        SORVENDA_DISPATCH(foldSplitLines)
        (re, im, tw, stride, m, band, ahead, reinterpret_cast<float*>(z));
        m_t->half->runToPairs(z, 1, w.re(), w.im(), out.data(), count, band, m - band, peak);
        return;
    }
    const int done = SORVENDA_DISPATCH(foldSplitLines)(re, im, tw, stride, m, m, ahead,
                                                       reinterpret_cast<float*>(z));
    foldRest(done, m, tw, stride, z, [&](int k) { return Complex(re[k], im[k]); });
    m_t->half->runToPairs(z, 1, w.re(), w.im(), out.data(), count, 0, 0, peak);
}

}  // namespace dravolt
#endif  // HWY_ONCE
