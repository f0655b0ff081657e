#pragma once
// The SMAC-B2-equivalent filter step of the batch calculation: the input wave goes through
// the calculator in its filter-only mode and the filtered record becomes the engine wave file.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace waves {

// The failure text of the filter step, the batch calculation's and the wave editor's alike.
inline constexpr const char* kSmacFilterFailed = "SMAC相当フィルタの処理エラー。";
// The step's message: the failure text and, when a file was the cause, the lines of
// `fileReason` below it (the file that could not be written or read, and why).
std::string smacFilterFailureText(const std::string& fileReason);

// The filter-only run's result. A file that could not be read is the error's file, and its
// message names the file with why, in the user's words ("SMAC_OUT を読み込めません。" and the
// cause on the next line); the calculator's input files are written by merenix::writeSmacInputs.
//
// The calculator's SMAC_OUT in `dir`, whatever the case of its name.
common::Result<std::string> readSmacOutBytes(const std::filesystem::path& dir);
// The filtered record of `count` samples in `bytes`, which the step read from `file`.
common::Result<std::vector<double>> filteredRecord(std::string_view bytes,
                                                   const std::filesystem::path& file, size_t count);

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
    std::string detail;               // why it failed, for the log
    // When a file was the cause: that file and why, for the message (empty otherwise).
    std::string fileReason;
    std::vector<double> filtered;  // the filtered record on success
    double filteredPeak = 0;       // its first sample of largest magnitude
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
