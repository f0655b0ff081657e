#pragma once
// The files a FLIP run hands to FLIP and takes back in the FLIP work folder: the program name
// file EXE_NAME.DAT, the input wave WAVEFILE.txt in the two layouts a deck may expect, the
// conversion of FLIP's unformatted time histories ff.21 into the text file ff.24, and the copy
// of a chosen FLIP program into the folder. Errors carry the message the user is shown.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "main/flip/exchange/flip_files.h"
#include "main/project/model.h"

namespace flip {

// What start-up shows of EXE_NAME.DAT: the program's file name and the bit width.
struct FlipProgramSetting {
    std::string programName;  // first item
    bool is64Bit = false;     // a second item other than "32"
};

// Creates EXE_NAME.DAT holding kProgramUnset when it is missing, then reads it. nullopt when
// the FLIP work folder does not exist or the file cannot be written or read.
std::optional<FlipProgramSetting> prepareFlipWorkFolder(const std::filesystem::path& programDir);

// EXE_NAME.DAT anew: the program name as a text item, then 32 or 64. A file the disk does not
// take (this and WAVEFILE.txt) is named with why, in the message.
common::Status writeExeNameFile(const std::filesystem::path& programDir,
                                const std::string& programName, bool is64Bit);

// WAVEFILE.txt from the FLIP set's input wave. The long form holds the samples divided by the
// magnitude of the peak; the short form a FLIP card header, then the samples times TargetMax,
// five to a line. Refused: no samples, a zero peak (long form), a sample too wide for its field.
common::Status writeFlipWaveFile(const std::filesystem::path& programDir,
                                 const project::ProjectData& data, bool longForm);

// The message when a short-form deck leaves no readable time histories.
extern const char* const kVer33Message;

// ff.21 -> ff.24. A missing, empty or malformed ff.21 (a record marker that does not match its
// record, a block cut short) gives kVer33Message and no ff.24; ff.21 is never created.
common::Status convertFf21ToFf24(const std::filesystem::path& programDir);
// The conversion on bytes, for the file function and the benchmark.
common::Result<std::string> ff24TextOf(std::string_view ff21);

// Copies the chosen program file into the FLIP work folder under its own file name, unless a
// file of that name is there already (it is never replaced), and returns the name. The name is
// later passed to the batch file as one argument, so only a plain file whose name can stand in
// EXE_NAME.DAT is accepted.
common::Result<std::string> installFlipProgram(const std::filesystem::path& programDir,
                                               const std::filesystem::path& chosen);

}  // namespace flip
