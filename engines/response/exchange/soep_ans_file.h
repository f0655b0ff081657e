#pragma once
// SOEP_ANS, the response maxima per sublayer that the engine writes (soepAnsText) and the main
// program reads into its response list: the row count, then a row of ten values per sublayer
// top (level, acceleration, displacement, relative displacement, shear stress, strain %, G0,
// converged G, converged damping, convergence error %) and the base row of the first four.
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engines/response/exchange/files.h"

namespace dravolt {

// Rows the main program's response list holds.
inline constexpr int kMaxSoepAnsRows = 101;

// The rows in file order; the base row's last six values are 0. Fails as a whole on a negative
// or excessive count, a short file or an item that is no number.
common::Result<std::vector<std::array<double, 10>>> parseSoepAnsFile(std::string_view text);
common::Result<std::vector<std::array<double, 10>>> readSoepAnsFile(
    const std::filesystem::path& dir);

}  // namespace dravolt
