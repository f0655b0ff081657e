#pragma once
// The wave editor's computations on its own three records of the project data (NS and EW
// components, and the result): reading a component, the checks before a combination, the
// combination over 72 directions, the rotation by an angle and the saved wave file. None of
// this touches the project's input wave.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "main/project/model.h"
#include "main/waves/editor/unwritten_files.h"
#include "main/waves/wave_file.h"

namespace waves::editor {

inline constexpr int kDirections = 72;  // every 5 degrees, clockwise from N
// The decimal value the editor's angles were always computed with.
inline constexpr double kPi = 3.14159265358979;

enum class Component { Ns, Ew };

// The record and count of one component.
project::WaveRecord& record(project::ProjectData& data, Component c);
std::int32_t& count(project::ProjectData& data, Component c);
const project::WaveRecord& record(const project::ProjectData& data, Component c);
std::int32_t count(const project::ProjectData& data, Component c);

// The state of a fresh dialog: no component, no time step, no titles. Peaks, samples and the
// result's time step stay as they were (with both counts 0 nothing is shown of them).
void resetEditor(project::ProjectData& data);

// A component without samples: count, peak, its time, target, title and time step all 0 or
// empty, so that a stale time step cannot pass the checks of a combination.
void emptyComponent(project::ProjectData& data, Component c);

// Stores a wave that was read in full as the component, with `title` ("NS成分：name", ...).
void storeComponent(project::ProjectData& data, Component c, const WaveFile& wave,
                    const std::string& title);

// The larger of the two component counts: the length of a combined or rotated wave.
long long combinedLength(const project::ProjectData& data);

// What the combination and the rotation find before they compute.
enum class ComponentCheck {
    Ready,           // go on
    Nothing,         // no samples at all, or both time steps 0: end without a message
    DifferentSteps,  // "2成分の波形間隔が異なります。"
    EwNotReady,      // "EW成分の波形が準備できていません。"
    NsNotReady,      // NS message (the combination and the rotation word it differently)
};
ComponentCheck checkComponents(const project::ProjectData& data);

// The results of one combination besides the combined wave.
struct DirectionResults {
    std::array<double, kDirections> extreme{};  // signed value of largest magnitude
    std::array<double, kDirections> maximum{};  // largest positive value (0 when none)
    double maxDirectionAngle = 0;               // 5-degree direction of the largest maximum
    double maxDirectionValue = 0;
    double resultantAngle = 0;  // direction of the largest resultant, 0.1 degree
};

// The combination over 72 directions of the two components (samples beyond a component's
// count read as 0). When `rows` is given, the 72 direction values of every sample are
// appended to it as the CSV lines of 角度補正.csv (without the header).
DirectionResults combineDirections(const project::ProjectData& data, std::string* rows = nullptr);

// The direction of the largest resultant NS-EW vector in degrees (0 to 360, 0.1 degree); 0
// when every resultant is 0 or too small to have a direction.
double resultantAngle(const project::ProjectData& data);

// Rebuilds the combined wave as the component in the direction `degrees` (clockwise from N)
// over `combinedLength` samples, with the EW time step and `title`.
void rotateInto(project::ProjectData& data, double degrees, const std::string& title);

// The filtered single wave as the combined wave: NS time step, no title.
void storeFiltered(project::ProjectData& data, const std::vector<double>& filtered);

// Peak of the combined wave over its first `length` samples (earliest of equal magnitudes).
void setCombinedPeak(project::WaveRecord& wave, long long length);

// A simple-format wave file of the first `length` samples of `wave` (CP932, CR LF): the count
// and the time step as printed numbers, then one sample a line with eight decimals.
std::string savedWaveText(const project::WaveRecord& wave, long long length);
Written saveWave(const std::filesystem::path& file, const project::WaveRecord& wave,
                 long long length);

}  // namespace waves::editor
