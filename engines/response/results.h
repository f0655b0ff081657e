#pragma once
// Time histories, maxima and spectra of the final pass, and the text of the result files.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engines/response/exchange/engine_input.h"
#include "engines/response/exchange/record_file.h"
#include "engines/response/iteration.h"

namespace dravolt {

struct LayerMaxima {
    float acceleration = 0.0f;          // gal, layer top
    float displacement = 0.0f;          // cm, layer top
    float relativeDisplacement = 0.0f;  // cm, against the base
    float shearStress = 0.0f;           // mid-layer
};

struct ResponseResults {
    std::vector<float> aIn, aOut, dOut;       // ndata each, gal and cm
    std::vector<float> periods, saIn, saOut;  // nsp + 1 each, with the spectrum flag
    std::vector<LayerMaxima> layers;
    std::vector<Complex>
        unfilteredV;  // nf lines: the stress points use the spectrum before the filter
    std::vector<float> baseDisplacement;  // cm
};

// Receives the point records in file order: ACCEL and ACCE2 per acceleration point read,
// STRAS per stress point read. Each call hands the records of some points in order, one writer
// a point, and whether all their values are finite (checked as the records were made); a record
// that is not is handed on alone, and is the last one handed on. The STRAS records are handed on
// alongside the others; should an ACCEL or ACCE2 record be refused, withdrawStras first takes
// back every STRAS record handed on (the stress points come after all the acceleration points).
struct RecordSinks {
    using Sink = std::function<void(std::span<RecordWriter* const>, bool finite)>;
    Sink accel;
    Sink acce2;
    Sink stras;
    std::function<void()> withdrawStras;
    // Told before the first record the bytes of records each file takes if the run finishes.
    std::function<void(size_t accel, size_t acce2, size_t stras)> expect;
};

// Output motion and spectra (before any text is written).
// Applies the displacement filter to it.v and it.u2.
ResponseResults computeSurface(const EngineInput& in, const std::vector<float>& record,
                               IterationResult& it, const FftPlan& plan, int workers);
// Layer maxima and the point records.
void computePoints(const EngineInput& in, const IterationResult& it, const FftPlan& plan,
                   int workers, ResponseResults& res, const RecordSinks& sinks);

std::string epsmaxText(const IterationResult& it);
std::string waveAnsText(const EngineInput& in, const ResponseResults& res);
std::string acspAnsText(const EngineInput& in, const ResponseResults& res);
std::string soepAnsText(const EngineInput& in, const IterationResult& it,
                        const ResponseResults& res);
std::string transText(const IterationResult& it);
std::string consoleListing(const EngineInput& in, const IterationResult& it,
                           const ResponseResults& res);
// Lines first .. last - 1 (1-based) of the listing: pieces made apart join into the whole.
std::string consoleListing(const EngineInput& in, const IterationResult& it,
                           const ResponseResults& res, int first, int last);

}  // namespace dravolt
