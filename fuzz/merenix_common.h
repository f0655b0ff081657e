#pragma once
// Merenix on a scratch folder: ksq_dat.ksq and the wave file, then the check that a successful
// run wrote only finite numbers.
#include <sstream>
#include <string_view>

#include "calculator/exchange/input_files.h"
#include "calculator/run.h"
#include "fuzz/fuzz_support.h"

// The user-defined filter with its reduction formula: every result file is written.
inline constexpr const char* kFuzzSettings = "0.01\r\n1\r\n10\r\n0.5\r\n0.3\r\n10\r\n1\r\n";
inline constexpr const char* kFuzzWave =
    " 8           .01 \r\n 1 \r\n-2 \r\n 3 \r\n-4 \r\n 35 \r\n"
    "-6 \r\n 7 \r\n-8 \r\n";

inline void runMerenix(std::string_view settings, std::string_view wave) {
    const auto& dir = fuzzsupport::scratch();
    fuzzsupport::clearFolder(dir);
    fuzzsupport::writeFile(dir / merenix::kSettingsFile, settings);
    fuzzsupport::writeFile(dir / "wave_ans", wave);
    fuzzsupport::writeFile(dir / merenix::kSmacWaveFile, wave);
    std::ostringstream console;
    if (merenix::run(dir, console) == merenix::kExitOk)
        fuzzsupport::requireFiniteFolder(
            dir, {merenix::kSettingsFile, "wave_ans", merenix::kSmacWaveFile});
}
