#pragma once
// WAVEFILE.txt, the input wave that the deck's "#---ACCMAX" card expects.
// Long form: one normalised sample a line; the count and time step come from the card, the
// samples are multiplied by ACCMAX. Short form: a header (count and time step on line 1, seven
// more lines) and the samples in fields of 16 characters, five a line; the samples are
// rescaled so that their peak magnitude is ACCMAX.
#include <string>
#include <vector>

#include "common/result.h"
#include "main/flip/exchange/flip_files.h"
#include "standins/flip/column_deck.h"

namespace flipstandin {

// Samples are capped at what the five-column counts of the result files' headers hold (one row
// a sample). FLIP takes waves longer than the system takes back; the import then refuses them.
inline constexpr int kMaxSamples = 99999;

struct InputWave {
    double dt = 0;            // s
    std::vector<double> acc;  // outcrop (2E) acceleration, m/s2
};

common::Result<InputWave> readInputWave(const std::vector<std::string>& lines,
                                        const WaveCard& card);

}  // namespace flipstandin
