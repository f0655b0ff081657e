// The reader of the project file (.ZQT). A project that reads must also save again.
#include "main/project/project_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"

// Stores the bytes as a project file and reads them into a fresh project. A refused file ends the
// input quietly; an accepted one must also format as a condition file, or the process aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& dir = fuzzsupport::scratch();
    const auto programDir = dir / "program";
    std::filesystem::create_directories(programDir);
    fuzzsupport::writeFile(dir / "fuzz.ZQT",
                           std::string_view(reinterpret_cast<const char*>(data), size));
    project::ProjectData project;
    // The path goes in without its extension, although the file on disk is fuzz.ZQT.
    if (!project::readProjectFile(project, (dir / "fuzz").string(), programDir)) return 0;
    if (!project::formatConditionFile(project, programDir)) {
        std::fprintf(stderr, "a project that was read cannot be saved\n");
        std::abort();
    }
    return 0;
}
