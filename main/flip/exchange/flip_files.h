#pragma once
// The files that Quorvane and FLIP hand each other in the FLIP work folder, named once: the
// folder itself, the deck, the input wave, the program-name file, the batch files that start
// FLIP and FLIP's result files; the one limit of a wave both sides accept; and the guard that
// decides whether a program name may be started. The navigator and the FLIP stand-in both link
// this library, so neither side can spell a name the other does not use. No Qt.
#include <filesystem>
#include <string>

namespace flip {

// The FLIP work folder under the program folder.
inline constexpr const char* kWorkFolder = "FLIP解析";
std::filesystem::path workFolder(const std::filesystem::path& programDir);

// The user's deck as imported (patched before every run) and its copy before the patch.
inline constexpr const char* kDeckFile = "FLIP_CAL.dat";
inline constexpr const char* kDeckBackupFile = "FLIP_CAL33.dat";
// The input wave in the layout the deck's input-wave card expects.
inline constexpr const char* kWaveFile = "WAVEFILE.txt";
// The chosen FLIP program's name and bit width.
inline constexpr const char* kExeNameFile = "EXE_NAME.DAT";
// The program name EXE_NAME.DAT holds while no FLIP program has been chosen.
inline constexpr const char* kProgramUnset = "未設定";
// The batch files that start the FLIP program named by their only argument.
inline constexpr const char* kBatch32File = "ff_cal_32bit.bat";
inline constexpr const char* kBatch64File = "ff_cal_64bit.bat";

// FLIP's result files: every one matches kResultPattern, which a run deletes first.
inline constexpr const char* kResultPattern = "ff.*";
inline constexpr const char* kNodeFile = "ff.10";  // run log: node coordinates, messages
inline constexpr const char* kFf21File = "ff.21";  // time histories, unformatted
inline constexpr const char* kFf24File = "ff.24";  // time histories, text
inline constexpr const char* kMaxDispFile = "ff.32";
inline constexpr const char* kMaxVelFile = "ff.33";
inline constexpr const char* kMaxAccFile = "ff.34";
inline constexpr const char* kMaxStrainFile = "ff.35";
inline constexpr const char* kStressFile = "ff.36";

// How a run that stops says why, in ff.10: a line " ERROR: " and the reason; a reason of
// several lines ("ff.24 を書き込めません。" and its cause) goes on with its further lines, each
// indented as far as the first, joined by CR LF. The log is CP932 text, as FLIP's own is.
// FLIP's own log has no such line; the navigator then shows only the exit code.
std::string runErrorLine(const std::string& reason);
// The reason of the last error line of ff.10 in the work folder (UTF-8), its further lines
// joined by "\n"; empty without one.
std::string runFailureReason(const std::filesystem::path& programDir);

// The most samples of a surface wave the system takes back from FLIP (WAVE_ANS holds no more):
// ff.24's surface wave and the element stress histories are read up to one row more (time 0).
// The wave handed to FLIP has no such limit; a run on a longer one ends at the import.
inline constexpr int kMaxWaveSamples = 32768;

// The program guard: true when `name` (from EXE_NAME.DAT, which anyone can edit) is a bare
// file name (no folder part, not "." or "..", no control characters, not kProgramUnset)
// naming a plain file (not a link) in the FLIP work folder. The run passes the name to the
// batch file as one argument and must not start anything outside the folder.
bool isInstalledFlipProgram(const std::filesystem::path& programDir, const std::string& name);
// Whether `name` can stand in EXE_NAME.DAT and on the batch file's command line at all.
bool isStorableProgramName(const std::string& name);

}  // namespace flip
