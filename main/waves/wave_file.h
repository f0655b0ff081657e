#pragma once
// Readers of the two input earthquake wave file formats: the simple format (count, time step,
// then the samples as list items) and the port-laboratory format (a fixed-column header line,
// then the samples as list items). A reader fills a fresh WaveFile and hands it back only when
// the whole file was good, so a damaged file never replaces the wave loaded before.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace waves {

enum class WaveFormat { Simple, PortLab };

// The longest input wave the response engine takes; the FLIP data set has no such limit.
inline constexpr long long kMaxInputSamples = 32768;
// Shortest time step that counts as a wave.
inline constexpr double kMinTimeStep = 0.001;

struct WaveFile {
    double dt = 0;
    std::vector<double> acc;  // gal
    double peak = 0;          // the sample of largest magnitude with its sign; ties keep the first
    double peakTime = 0;      // (index + 1) * dt
    double headerPeak = 0;    // port-laboratory header columns 47-56 (gal); 0 for the simple format
};

enum class WaveReadError {
    None,
    CannotOpen,      // missing or unreadable file
    BadContent,      // text where a number belongs, fewer samples than announced
    TooManySamples,  // above kMaxInputSamples while the limit applies
    BadStepOrCount,  // time step below kMinTimeStep, or no samples
};

struct WaveReadResult {
    WaveFile wave;  // valid only when error is None
    WaveReadError error = WaveReadError::None;
    std::string detail;  // where and why, for the message
    bool ok() const { return error == WaveReadError::None; }
};

// Parses the bytes of a wave file (CP932 text). `lengthLimit` refuses more than
// kMaxInputSamples samples before any of them is read.
WaveReadResult parseWaveText(std::string_view bytes, WaveFormat format, bool lengthLimit);
WaveReadResult readWaveFile(const std::filesystem::path& path, WaveFormat format, bool lengthLimit);

// The message the user sees for a failed read.
std::string waveReadMessage(WaveReadError error);

// Peak of a record: the first sample of largest magnitude (strictly greater replaces), with
// its index; index -1 and value 0 when every sample is 0 or the record is empty.
struct PeakSample {
    double value = 0;
    long long index = -1;
};
PeakSample findPeak(const std::vector<double>& samples);

}  // namespace waves
