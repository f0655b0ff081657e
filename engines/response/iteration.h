#pragma once
// The strain-compatible iteration: repeated linear analyses of the layered column in the
// frequency domain until the layers' maximum strains settle, then one final pass whose state
// the result files are built from.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engines/response/exchange/engine_input.h"
#include "engines/response/exchange/no_fill_allocator.h"
#include "engines/response/signal.h"

namespace dravolt {

// NoFillAllocator for arrays indexed by frequency line: places each array so that element 1 (the
// first line a block of lines can start at) starts a cache line. Blocks then start on cache lines,
// no two blocks share one, and whole vectors of lines may be streamed past the cache.
template <class T>
struct LineOneAllocator : NoFillAllocator<T> {
    template <class U>
    struct rebind {
        using other = LineOneAllocator<U>;
    };
    LineOneAllocator() = default;
    template <class U>
    LineOneAllocator(const LineOneAllocator<U>&) noexcept {}
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kShift = kLine - sizeof(T);
    T* allocate(std::size_t n) {
        char* block =
            static_cast<char*>(::operator new(n * sizeof(T) + kLine, std::align_val_t(kLine)));
        return reinterpret_cast<T*>(block + kShift);
    }
    void deallocate(T* p, std::size_t) noexcept {
        ::operator delete(reinterpret_cast<char*>(p) - kShift, std::align_val_t(kLine));
    }
};

// Per layer and frequency line of the final pass.
struct WaveState {
    Complex kstar;  // complex wave number
    Complex e;      // up-going amplitude at the layer top
    Complex f;      // down-going amplitude at the layer top
    Complex gstar;  // complex shear modulus
};

// The final pass's wave state of a group of layers, per layer and line 1..nf-1: eight split
// arrays (k, e, f and G*, real and imaginary parts) one after the other in one block, each at
// (layer - first) * stride + line. The sweep writes every line it is given, rounded up to whole
// vectors; line 0 and the lines past those are never read. A fixed layer's k and G* rows are
// not written: its k is omega times its slowness and its G* the same at every line.
struct FinalState {
    enum Part { kReal, kImag, eReal, eImag, fReal, fImag, gReal, gImag };
    int stride = 0;
    int first = 0;   // the layer of the first row
    int layers = 0;  // rows filled
    std::vector<float, LineOneAllocator<float>> block;
    // Per layer of the group: fixed or not, and a fixed layer's slowness and G*.
    std::vector<char> fixed;
    std::vector<Complex> slowness, gstar;
    const float* omega = nullptr;                                         // per line
    size_t part() const { return static_cast<size_t>(layers) * stride; }  // floats of one array
    // Every layer of the group fixed: the block holds the e and f arrays alone (a fixed layer's
    // k and G* are its constants, never read from rows).
    bool compact() const {
        return std::all_of(fixed.begin(), fixed.end(), [](char f) { return f != 0; });
    }
    int parts() const { return compact() ? 4 : 8; }
    // Where array p starts in the block (in a compact block, k and G* where e starts).
    size_t offset(Part p) const {
        if (!compact()) return p * part();
        return (p >= eReal && p <= fImag ? p - eReal : 0) * part();
    }
    const float* row(Part p, int layer) const {
        return block.data() + offset(p) + static_cast<size_t>(layer - first) * stride;
    }
    WaveState at(int layer, int line) const {
        auto value = [&](Part re, Part im) {
            return Complex(row(re, layer)[line], row(im, layer)[line]);
        };
        if (fixed[layer - first]) {
            const Complex s = slowness[layer - first];
            return WaveState{Complex(omega[line] * s.real(), omega[line] * s.imag()),
                             value(eReal, eImag), value(fReal, fImag), gstar[layer - first]};
        }
        return WaveState{value(kReal, kImag), value(eReal, eImag), value(fReal, fImag),
                         value(gReal, gImag)};
    }
};

// Makes the final pass's wave state again for a group of layers at a time: the state of the
// whole column of a large model runs to tens of megabytes, more than everything else a run
// holds, and fresh memory costs more than sweeping the column once more.
class FinalStates {
public:
    virtual ~FinalStates() = default;
    // Layers from .. to - 1, on the run's workers, in a block of the maker's that the next call
    // fills anew (the group the block holds is not made again). `from` is 0 or the first layer
    // of a group (a multiple of groupLayers); throws std::invalid_argument otherwise.
    virtual const FinalState& fill(int from, int to) = 0;
};

// The amplitudes of a line (den, u1, u2, baseTop and the final state's e and f) share one
// scale, a power of two where the sweep took the line the careful way (see sweepLines): only
// their ratios are results.
struct IterationResult {
    int n = 0;   // transform length
    int nf = 0;  // lines 0..nf-1, nf = n/2 + 1
    float df = 0.0f;
    int stride = 0;                // padded line count of the per-line arrays (nf and more)
    std::vector<float> omega;      // nf
    std::vector<Complex> x;        // input spectrum, n
    std::vector<Complex> v;        // input displacement spectrum, n
    std::vector<Complex> den;      // nf
    std::vector<Complex> u1;       // nf
    std::vector<Complex> u2;       // nf
    std::vector<float> trans;      // nf
    std::vector<Complex> baseTop;  // nf: e + f at the top of the base in the final pass
    // Per layer (ns entries; the base's stay 0 where it has no strain).
    std::vector<float> maxStrain;
    std::vector<float> relativeChange;
    std::vector<float> dominantFrequency;
    std::vector<float> ratio;    // SHAKE-compatible method only
    std::vector<float> damping;  // SHAKE-compatible method only
    float largestChange = 0.0f;
    int limitFlag = 0;  // 1: stopped by the iteration limit
    int passes = 0;
    // The final pass's wave state, made on demand in groups of groupLayers layers from the
    // surface down (the last group may have fewer).
    int groupLayers = 0;
    std::shared_ptr<FinalStates> finalStates;
};

// `record` is the detrended, scaled input. Throws EngineStop for an invalid wave kind. The
// result's finalStates reads `in` and runs on `workers`: `in` must outlive its use. The final
// pass's state comes in groups of at most groupLayers layers, or with 0 as many as the memory
// the passes' strains took holds (and at least two a worker).
IterationResult runIteration(const EngineInput& in, const std::vector<float>& record,
                             const FftPlan& plan, int workers, int groupLayers = 0);

}  // namespace dravolt
