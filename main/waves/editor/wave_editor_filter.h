#pragma once
// The editor's SMAC-B2-equivalent filtering of its single wave through the calculator (filter
// code 99). The main window keeps its own filter result in SMAC_OUT: the run sets that file
// aside (a copy stays as ORG_SMAC_OUT) and puts it back on every way out, failures included,
// so the main window's result is never replaced by the editor's. The editor's result is kept
// as SMAC_OUT2.
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/waves/smac_filter.h"

namespace waves::editor {

inline constexpr const char* kEditorResultName = "SMAC_OUT2";
inline constexpr const char* kSavedResultName = "ORG_SMAC_OUT";

// The filtered wave (one value per sample), or why the run failed: a file that could not be
// written or read is the error's file, and its message names it with why, as the failure
// message shows it on its next lines; other failures name no file. The calculator is started
// only for at least one sample and a time step of at least 0.0001 s; ksq_dat.ksq and wave_in
// are written in every case, so they show what the run was given.
common::Result<std::vector<double>> runEditorFilter(const std::filesystem::path& dir,
                                                    std::span<const double> samples, double dt,
                                                    const CalculatorRun& runCalculator);

// Removes the editor's filter result files, as every opening of the editor does.
void removeEditorFilterFiles(const std::filesystem::path& dir);

}  // namespace waves::editor
