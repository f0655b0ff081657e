#pragma once
// WAVE_ANS as the response engine writes it: the surface acceleration that Merenix reads
// (merenix::readWave) and the main program charts. A line (I8, F15.6) with the sample count
// and the time step, then one sample a line (F15.6, gal).
#include <span>
#include <string>

#include "engines/response/exchange/files.h"

namespace dravolt {

std::string waveAnsFileText(int ndata, float dt, std::span<const float> samples);

}  // namespace dravolt
