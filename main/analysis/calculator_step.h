#pragma once
// The calculator's part of every run that computes a seismic coefficient (the batch
// calculation, the filter processing, the FLIP navigator's spectrum and coefficient): Merenix
// started, its spectrum and filtered wave read back, and the coefficient taken from sek_kh.dat
// or from the pier's response spectrum and settled. The callers name the stage that failed in
// their own words; the steps and their order are the same for all of them.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "main/project/model.h"

namespace analysis {

// Where the calculator step stopped.
enum class CalculatorFault {
    Run,       // Merenix did not end with 0
    Spectrum,  // fu_spc.csv could not be read
    Filtered,  // kekks.csv could not be read
};

// Starts Merenix through `start` (false when it did not end with 0), then reads fu_spc.csv into
// the set's Fourier spectrum and, when `filtered`, kekks.csv into its filtered wave. A filtered
// wave whose every sample is 0 leaves the set's filtered peak as it was (the runs clear it
// before they start). Nothing of the set changes before the stage that failed.
std::optional<CalculatorFault> runCalculatorStep(project::DataSet& set,
                                                 const std::filesystem::path& dir, bool filtered,
                                                 const std::function<bool()>& start);

// Where taking the coefficient from the calculator's results stopped.
enum class KhStage {
    PierSpectrum,  // `pierSpectrum` returned false
    Read,          // sek_kh.dat could not be read
    Settle,        // the coefficient was refused; the message says why
};

struct KhFault {
    KhStage stage;
    std::string message;  // only for Settle
};

// The coefficient of the working set: the open-type pier's from its response spectrum
// (`pierSpectrum` computes it and keeps what the caller shows of it), every other filtered
// structure's from sek_kh.dat; then settled.
std::optional<KhFault> takeCalculatorKh(project::ProjectData& data,
                                        const std::filesystem::path& dir, bool pier,
                                        const std::function<bool()>& pierSpectrum);

}  // namespace analysis
