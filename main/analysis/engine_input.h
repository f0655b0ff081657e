#pragma once
// The response engine's input files of one batch calculation: input.dat (method, control
// record, sublayers, materials, damping sets, output points, spectrum record), the engine wave
// file, the point lists of the extraction programs (mdat_a.dat, mdat_s.dat for the liquefaction
// judgement, mdat_f.dat for the wave at an elevation).
//
// Everything is checked and composed in memory before the first file is touched, so a refused
// model leaves no half-written set behind, and nothing the engine would refuse or silently cut
// (it holds 98 sublayers and reads 97 points a sublayer) is ever handed to it.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "common/file_holds.h"
#include "common/result.h"
#include "main/project/model.h"

namespace analysis {

// Output points the engine reads per sublayer.
inline constexpr int kEngineMaxPointsPerLayer = 97;

// Values of the main window that the writer reads live: they are not project data.
struct EngineInputControls {
    bool backAnalysisFromSurface = false;  // UpDown_SW(0)
    bool ignoreStrainDependence = false;   // UpDown_SW(1)
    double linearDampingM2 = 0;            // txt_gm1(14): material -2
    double linearDampingM3 = 0;            // txt_gm1(15): material -3
    bool smacFilter = false;               // Chk_smac: the filter step writes the wave file
};

// The composed files (UTF-8 text with CR LF; all of them are plain ASCII).
struct EngineInputFiles {
    std::string inputDat;
    std::string wave;                            // empty when the filter step writes it
    std::optional<std::string> accelPoints;      // mdat_a.dat
    std::optional<std::string> stressPoints;     // mdat_s.dat
    std::optional<std::string> elevationPoints;  // mdat_f.dat
    int sublayerCount = 0;
    std::int16_t judgedSptCount = 0;
};

inline constexpr const char* kNoGroundMessage =
    "地盤条件が入力されていません。地盤の土層を2行以上（最下行が基盤）入力して下さい。";

// The engine's wave file made on a thread of its own from the moment a batch calculation
// starts, while the run removes the last results and writes its snapshot: it is the largest
// of the files to compose. The run changes nothing of the input wave until the engine has
// read it; the composer takes the text only when it was made from the same samples, time step
// and peak, and otherwise makes it itself. Nothing is made ahead when the filter step writes
// the wave file.
class EngineWaveAhead {
public:
    EngineWaveAhead(const project::ProjectData& data, const EngineInputControls& controls);
    ~EngineWaveAhead() = default;  // waits for the text
    EngineWaveAhead(const EngineWaveAhead&) = delete;
    EngineWaveAhead& operator=(const EngineWaveAhead&) = delete;

    // The text made for exactly these values (waits for it), once; nullopt otherwise.
    std::optional<std::string> take(std::span<const double> samples, double dt, double peakMs2);

private:
    std::span<const double> m_samples;
    double m_dt = 0;
    double m_peak = 0;
    std::optional<std::string> m_text;
    std::jthread m_thread;  // last: it ends before what it works on goes
};

// Composes the files from the working set and makes the writer's changes to it (reserved
// count, damping-set count, the row after the base, the base's sublayer thickness, and the
// judged SPT count when points are listed). An error carries the message to show; a ground
// model of fewer than two layer rows is refused with kNoGroundMessage.
// `ahead`, when given, may hold the wave file already made.
common::Result<EngineInputFiles> composeAnalysisInput(project::ProjectData& data,
                                                      const EngineInputControls& controls,
                                                      EngineWaveAhead* ahead = nullptr);

// What composeAnalysisInput would refuse, found without changing the data or making the wave
// file: the batch calculation asks before it removes the previous results, so that a refused
// ground model leaves them as they were.
common::Status checkAnalysisInput(const project::ProjectData& data,
                                  const EngineInputControls& controls);

// WriteAnalysisInput: composes, removes the previous point lists and STRAS.TXT, then writes
// the files into `dir`. An error carries the message to show. The files it removes or
// replaces go to `holds` when given: their disk blocks are given back where the caller lets
// them go.
common::Status writeAnalysisInput(const std::filesystem::path& dir, project::ProjectData& data,
                                  const EngineInputControls& controls,
                                  EngineWaveAhead* ahead = nullptr,
                                  common::FileHolds* holds = nullptr);

}  // namespace analysis
