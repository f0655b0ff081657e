#pragma once
// Giving a project its defaults and clearing the program folder of the previous project's work
// and result files.
#include <filesystem>

#include "main/flip/exchange/flip_files.h"
#include "main/project/marume.h"
#include "main/project/model.h"

namespace project {

inline constexpr const char* kDeleteFailedMessage = "使用済み処理ファイル消去に失敗しました。";

// The values of a reset: the working set, the options (rounding from `rounding`), the saved SPT
// points, the curves, the spectra and the response list. Touches no file and not the FLIP set.
void resetConditionValues(ProjectData& data, const RoundingDefaults& rounding);

// Deletes the work, exchange and result files of the previous project from the program folder
// (whatever the case of their names). Stops at the first file that cannot be deleted and
// returns false; the files after it stay.
bool deleteWorkFiles(const std::filesystem::path& programDir);

// The FLIP work files: WAVEFILE.txt, FLIP_CAL.dat and ff.* in the FLIP folder, the FLIP report
// chapters and pictures and SMAC_OUT in the program folder. False when one cannot be deleted.
// `keepDeck` spares FLIP_CAL.dat (the project reader has just written the project's own deck).
bool deleteFlipWorkFiles(const std::filesystem::path& programDir, bool keepDeck = false);

// initFlipValues, then deleteFlipWorkFiles.
bool initFlipData(ProjectData& data, const std::filesystem::path& programDir);

// How far a reset's deletions went. False as a whole when a file could not be deleted: the
// caller then shows kDeleteFailedMessage.
struct ResetOutcome {
    // The previous project's work and result files are gone. When not, the reset stopped
    // there: the caller leaves the result graphs with their pictures, and the FLIP set keeps
    // its previous values.
    bool workFilesDeleted = true;
    // The FLIP work files are gone (the FLIP set is reset either way).
    bool flipFilesDeleted = true;
    explicit operator bool() const { return workFilesDeleted && flipFilesDeleted; }
};

// The whole reset of start-up, a new project and the start of a read: values (rounding read
// from "marume.dat"), work files, then the FLIP set. The displays of the open project (the
// output folder box, the input-wave title label) and the graphs are the caller's.
ResetOutcome resetConditions(ProjectData& data, const std::filesystem::path& programDir);

// The FLIP work folder under the program folder.
std::filesystem::path flipFolder(const std::filesystem::path& programDir);

}  // namespace project
