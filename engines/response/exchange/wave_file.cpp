/*
 * Builds the engine's wave text in memory, a header line and then one line per sample, and hands
 * it whole to the work-file writer.
 */
#include "engines/response/exchange/wave_file.h"

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/numfmt.h"

namespace dravolt {

std::string waveFileText(std::span<const double> samples, double dt, double peakMs2) {
    std::string out = common::ListWriter()
                          .integer(static_cast<long long>(samples.size()))
                          .real(dt)
                          .real(peakMs2)
                          .str();
    out += "\r\n";
    // 18 bytes a sample hold -1234.0123456789 (16 characters) and its line end; longer values only
    // make the string grow.
    out.reserve(out.size() + samples.size() * 18);
    for (double a : samples) {
        out += common::formatPattern(a, "###0.0000000000");
        out += "\r\n";
    }
    return out;
}

common::Status writeWaveFile(const std::filesystem::path& dir, std::span<const double> samples,
                             double dt, double peakMs2) {
    return common::writeWorkFile(dir, kWaveFile, waveFileText(samples, dt, peakMs2));
}

}  // namespace dravolt
