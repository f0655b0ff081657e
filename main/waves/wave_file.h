#pragma once
// Readers of the two input earthquake wave file formats: the simple format (count, time step,
// then the samples as list items) and the port-laboratory format (a fixed-column header line,
// then the samples as list items). A reader fills a fresh WaveFile and hands it back only when
// the whole file was good, so a damaged file never replaces the wave loaded before.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engines/response/exchange/wave_limits.h"
#include "main/project/model.h"

namespace waves {

enum class WaveFormat { Simple, PortLab };

// The longest input wave the response engine takes; the FLIP data set has no such limit.
inline constexpr long long kMaxInputSamples = dravolt::kMaxSamples;
// Shortest time step that counts as a wave.
inline constexpr double kMinTimeStep = 0.001;
// Largest time step, sample and header peak: what the engine's wave file carries (every time
// derived from the step stays a number too).
inline constexpr double kMaxTimeStep = dravolt::kMaxWaveValue;
inline constexpr double kMaxSampleValue = dravolt::kMaxWaveValue;

struct WaveFile {
    double dt = 0;
    std::vector<double> acc;  // gal
    double peak = 0;          // the sample of largest magnitude with its sign; ties keep the first
    double peakTime = 0;      // (index + 1) * dt
    double headerPeak = 0;    // port-laboratory header columns 47-56 (gal); 0 for the simple format
};

// The headlines of a failed read. The error's message is the headline with the reason under
// it (where in the file, and what); its detail names the fault in a few English words.
inline constexpr const char* kWaveUnreadableMessage = "波形ﾌｧｲﾙが読み込み出来ません。";
inline constexpr const char* kWaveTooLongMessage = project::kWaveTooLongMessage;

// Parses the bytes of a wave file (CP932 text). `lengthLimit` refuses more than
// kMaxInputSamples samples (kWaveTooLongMessage) before any of them is read; any other fault
// (text where a number belongs, fewer samples than announced, a time step below kMinTimeStep
// or above kMaxTimeStep, a sample or a header peak beyond kMaxSampleValue, no samples) gives
// kWaveUnreadableMessage, with the line in the error and in the reason.
common::Result<WaveFile> parseWaveText(std::string_view bytes, WaveFormat format, bool lengthLimit);
// As parseWaveText; a missing or unreadable file gives kWaveUnreadableMessage too. The error
// names the file, and the reason under the headline starts with the file's name.
common::Result<WaveFile> readWaveFile(const std::filesystem::path& path, WaveFormat format,
                                      bool lengthLimit);

// True for an error of a file whose samples were all read but whose count (below 1) or time
// step (below kMinTimeStep) is refused: the wave editor still keeps it as the last wave file.
bool isStepOrCountRefusal(const common::Error& error);

// Peak of a record: the first sample of largest magnitude (strictly greater replaces), with
// its index; index -1 and value 0 when every sample is 0 or the record is empty.
struct PeakSample {
    double value = 0;
    long long index = -1;
};
PeakSample findPeak(const std::vector<double>& samples);

}  // namespace waves
