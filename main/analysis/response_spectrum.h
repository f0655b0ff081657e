#pragma once
// Acceleration response spectra: for each natural period of the period axis, the largest
// absolute acceleration of a damped single-degree-of-freedom oscillator driven by a record
// (linear acceleration method, the record's trend removed first).
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"

namespace analysis {

enum class SpectrumMode { Input = 0, Output = 1, Pier = 2 };

struct PeriodAxis {
    double periodMin = 0.1;
    double periodMax = 10.0;
    int divisions = 256;
};

struct SpectrumResult {
    std::vector<double> periods;  // K periods, k x dT + PeriodMin
    std::vector<double> values;   // gal
    double damping = 0;
    double pierSa = 0;  // pier mode: Sa at the pier's period, rounded to 0.001 gal
};

// Called after each period with (periods done, periods in all).
using SpectrumProgress = std::function<void(int done, int total)>;

// The spectrum of `record` (gal) with time step dt and damping h. The record is detrended; in
// the input mode it is then rescaled to |target| when its peak exceeds 0.0001. Refused (never a
// NaN): a record of fewer than two samples or more than 65,537, a time step or a shortest
// period of 0 or less, a longest period not above the shortest, fewer than one division, and
// in the pier mode a pier period of 0 or less.
common::Result<SpectrumResult> responseSpectrum(std::span<const double> record, double dt,
                                                double damping, const PeriodAxis& axis,
                                                const double* rescaleTarget = nullptr,
                                                const double* pierPeriod = nullptr,
                                                const SpectrumProgress& progress = {});

// acsp_ans: the title of the mode, "減衰定数=" with h, then "period, Sa" a line in print zones.
std::string spectrumFileText(SpectrumMode mode, const SpectrumResult& result);

// CalcResponseSpectrum: computes the spectrum of the mode from the working set, writes acsp_ans
// into `dir` and stores it (the shared period axis, the mode's own values and periods, and in
// the pier mode PierSa and the damping shown). A record without samples changes nothing.
// On a failure nothing is stored.
common::Status calcResponseSpectrum(project::ProjectData& data, SpectrumMode mode,
                                    const std::filesystem::path& dir,
                                    const SpectrumProgress& progress = {});

// The input spectrum computed ahead, on a thread of its own, while the caller waits for other
// work (the response engine's run), from the working set as it stands at the start (the record
// and the settings are copied). Given to calcResponseSpectra, it hands over its result for the
// input mode when that mode's record and settings are still the same; otherwise, and where it
// gains nothing (fewer than four cores), the spectrum is computed there as ever.
class InputSpectrumAhead {
public:
    explicit InputSpectrumAhead(const project::ProjectData& data);
    ~InputSpectrumAhead();  // leaves unfinished work, after the piece in hand
    InputSpectrumAhead(const InputSpectrumAhead&) = delete;
    InputSpectrumAhead& operator=(const InputSpectrumAhead&) = delete;

private:
    struct State;
    friend struct SpectrumAheadAccess;
    std::unique_ptr<State> m_state;
};

// The spectra of several modes at once: the oscillators of all of them share the threads, and
// progress counts the periods of all. Each is then stored as calcResponseSpectrum stores it,
// in the given order, and `stored` is called after each. A mode that is refused stops there:
// the modes before it are computed and stored, and its refusal is returned.
common::Status calcResponseSpectra(project::ProjectData& data, std::span<const SpectrumMode> modes,
                                   const std::filesystem::path& dir,
                                   const SpectrumProgress& progress = {},
                                   const std::function<void(SpectrumMode)>& stored = {},
                                   InputSpectrumAhead* ahead = nullptr);

}  // namespace analysis
