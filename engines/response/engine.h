#pragma once
// One run of the response engine over the files of a folder: input.dat and WAVE in; EPSMAX,
// WAVE_ANS, ACSP_ANS, SOEP_ANS, TRANS and the record files ACCEL, ACCE2 and STRAS out.
#include <filesystem>
#include <ostream>
#include <string_view>

namespace dravolt {

// "解析中...しばらくお待ち下さい", the console line of every run, in code page 932 as it stands:
// the run does not wait for the system's converter to load (a good part of a millisecond).
inline constexpr std::string_view kAnalysingLine =
    "\x89\xf0\x90\xcd\x92\x86...\x82\xb5\x82\xce\x82\xe7\x82\xad\x82\xa8\x91\xd2\x82\xbf"
    "\x89\xba\x82\xb3\x82\xa2";

// Returns the exit code: 0 after a normal end and after the engine's own input messages,
// non-zero when a file cannot be read or written or the input is refused.
int runEngine(const std::filesystem::path& folder, std::ostream& console);

}  // namespace dravolt
