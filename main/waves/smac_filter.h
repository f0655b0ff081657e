#pragma once
// The SMAC-B2-equivalent filter step of the batch calculation: the input wave goes through
// the calculator in its filter-only mode and the filtered record becomes the engine wave file.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace waves {

// The input wave as the step needs it.
struct FilterInput {
    double dt = 0;
    std::span<const double> samples;
    bool scaleToMax = false;
    double targetMax = 0;
    double peak = 0;  // signed peak of the samples as read
};

struct FilterOutcome {
    bool ok = false;
    bool calculatorFinished = false;  // the calculator ran and ended with exit code 0
    std::string detail;               // why it failed, for the log and the message
    std::vector<double> filtered;     // the filtered record on success
    double filteredPeak = 0;          // its first sample of largest magnitude
};

// Starts the calculator in the program folder and waits for it; returns its exit code, or
// nullopt when it could not be started.
using CalculatorRun = std::function<std::optional<int>()>;

// Whether the step may start the calculator at all.
bool filterInputUsable(const FilterInput& input);

// The whole step in `dir`. The engine wave file and the previous filtered record are removed
// first, so that after a failure nothing from an earlier run can pass for this run's result.
FilterOutcome runSmacFilter(const std::filesystem::path& dir, const FilterInput& input,
                            const CalculatorRun& runCalculator);

}  // namespace waves
