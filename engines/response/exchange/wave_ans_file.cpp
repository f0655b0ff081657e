#include "engines/response/exchange/wave_ans_file.h"

#include "engines/response/exchange/fixed_format.h"

namespace dravolt {

std::string waveAnsFileText(int ndata, float dt, std::span<const float> samples) {
    std::string s;
    s.reserve(17 * (samples.size() + 2));
    appendI(s, ndata, 8);
    appendF(s, dt, 15, 6);
    endRecord(s);
    for (float v : samples) {
        appendF(s, v, 15, 6);
        endRecord(s);
    }
    return s;
}

}  // namespace dravolt
