/*
 * Reads two small CP932 files of the program folder and hands back one piece of text from each as
 * UTF-8. Both readers go through one helper that loads and converts the whole file, and a file
 * that cannot be read ends in nullopt.
 */
#include "main/app/program_files.h"

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readUtf8Text(const fs::path& path) {
    auto bytes = common::readFileBytes(path);
    if (!bytes) return std::nullopt;
    return common::cp932ToUtf8(*bytes);
}

}  // namespace

std::optional<std::string> readVersionText(const fs::path& programDir) {
    auto text = readUtf8Text(common::findNoCase(programDir, "SYSVER.DAT"));
    if (!text) return std::nullopt;
    common::ListReader reader(*text);
    return reader.item();
}

std::optional<std::string> readRevisionHistoryEntry(const fs::path& programDir) {
    auto text = readUtf8Text(common::findNoCase(programDir, "Renovo.inf"));
    if (!text) return std::nullopt;
    // Counted on the raw line ends: an empty line is still a line.
    int line = 1;
    size_t start = 0;
    while (line < 7) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) return std::nullopt;
        start = end + 1;
        ++line;
    }
    size_t end = text->find('\n', start);
    std::string seventh = text->substr(start, end == std::string::npos ? end : end - start);
    if (!seventh.empty() && seventh.back() == '\r') seventh.pop_back();
    // An empty seventh line counts only when a line feed ends it: a text that stops right after
    // its sixth line feed gives nullopt.
    if (seventh.empty() && end == std::string::npos) return std::nullopt;
    return seventh;
}

}  // namespace app
