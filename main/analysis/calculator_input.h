#pragma once
// The calculator's input written by the main program: the condition file ksq_dat.ksq in its
// normal form (time step, filter code, the structure's parameters) and the surface-wave file
// wave_ans from the output wave held in memory.
#include <filesystem>
#include <string>
#include <system_error>

#include "common/file_holds.h"
#include "common/result.h"
#include "main/project/model.h"

namespace analysis {

// The message of a calculation file (or picture) that cannot be written.
inline constexpr const char* kCalculationFileError = "計算用ﾌｧｲﾙの出力エラー";

// kCalculationFileError for a file that a worker reads and that could not be written, or whose
// older copy could not be removed (`removing`): the file and, where the system gave one, why, on
// the lines under it (a full disk shows here first).
common::Error calculationFileError(const std::filesystem::path& file,
                                   const std::error_code& why = {}, bool removing = false);

// The report picture of the filter formula (read by the report viewer's templates).
inline constexpr const char* kFilterPictureFileName = "フィルター.BMP";

// Which formula the report picture "フィルター.BMP" shows.
struct FilterPicture {
    const char* formula = nullptr;  // control name of the formula text ("Image7"); null: none
    int width = 0;
    int height = 0;
};

struct KhConditionFile {
    std::string text;  // one item a line, CR LF
    int filterCode = -1;
    FilterPicture picture;
};

// Whether the run computes only the Fourier spectrum: no coefficient requested, the open-type
// pier of the port standard (its coefficient comes from the response spectrum) and the
// fishing-port general structure (from the peak of the wave).
bool spectrumOnly(const project::ProjectData& data);

// Composes ksq_dat.ksq from the working set. Refused with the message to show: a structure
// without a filter (the arbitrary quay, an unknown type), where the file would stay empty and
// the calculator would read nothing, and natural periods from the ground that cannot be
// computed (0 s would make the filter's coefficients meaningless).
common::Result<KhConditionFile> composeKhConditionFile(const project::ProjectData& data);

// wave_ans: a print line with the count and, from column 15, the time step; then each sample.
std::string responseWaveText(const project::OutputWaveRecord& wave);

// Writes ksq_dat.ksq (the picture is the caller's: it is drawn by the window layer).
// The files it removes or replaces go to `holds` when given (see FileHolds).
common::Result<KhConditionFile> writeKhConditionFile(const std::filesystem::path& dir,
                                                     const project::ProjectData& data,
                                                     common::FileHolds* holds = nullptr);
// Writes wave_ans from the working set's output wave.
common::Status writeResponseWaveFile(const std::filesystem::path& dir,
                                     const project::OutputWaveRecord& wave,
                                     common::FileHolds* holds = nullptr);

}  // namespace analysis
