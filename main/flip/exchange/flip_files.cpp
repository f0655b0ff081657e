/*
 * Locates the FLIP work folder, writes and reads the reason a run gives for stopping, and decides
 * which program names may be started. runErrorLine and runFailureReason are two halves of one
 * format and share the mark and the indent below, so a change to either must suit both. The name
 * check has two stages: isStorableProgramName looks at the text alone, and isInstalledFlipProgram
 * then looks at the disk.
 */
#include "main/flip/exchange/flip_files.h"

#include <string_view>
#include <system_error>

#include "common/cp932.h"
#include "common/filecase.h"

namespace flip {

namespace fs = std::filesystem;

fs::path workFolder(const fs::path& programDir) { return programDir / fs::u8path(kWorkFolder); }

namespace {

constexpr std::string_view kErrorMark = " ERROR: ";
// The indent of a reason's further lines: as deep as its first line's text.
const std::string kContinued(kErrorMark.size(), ' ');

// Also reduces a line of blanks to an empty one, which would otherwise pass for a further line of
// a reason.
void trimEnd(std::string& text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
}

}  // namespace

// "a\nb" becomes " ERROR: a", CR LF, eight blanks and "b". No line end follows the last line; the
// caller adds it.
std::string runErrorLine(const std::string& reason) {
    std::string out(kErrorMark);
    for (char c : reason) {
        if (c == '\n')
            out += "\r\n" + kContinued;
        else
            out.push_back(c);
    }
    return out;
}

std::string runFailureReason(const fs::path& programDir) {
    // A log that cannot be read gives the same empty result as one without an error line.
    auto lines = common::readCp932Lines(common::findNoCase(workFolder(programDir), kNodeFile));
    if (!lines) return {};
    std::string reason;
    bool inReason = false;
    for (std::string line : *lines) {
        trimEnd(line);
        if (line.starts_with(kErrorMark)) {
            // Assigns instead of appending, so a later error line replaces an earlier one together
            // with its further lines.
            reason = line.substr(kErrorMark.size());
            inReason = true;
        } else if (inReason && line.starts_with(kContinued) && line.size() > kContinued.size()) {
            reason += "\n" + line.substr(kContinued.size());
        } else {
            inReason = false;
        }
    }
    return reason;
}

bool isStorableProgramName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The bytes must be unsigned: where char is signed, the bytes of a Japanese name would be
    // negative and fail the test for control characters.
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7f || ch == '"' || ch == '/' || ch == '\\') return false;
    return true;
}

bool isInstalledFlipProgram(const fs::path& programDir, const std::string& name) {
    // The text is checked before the path is built, because joining an absolute name would discard
    // the work folder.
    if (!isStorableProgramName(name) || name == kProgramUnset) return false;
    std::error_code ec;
    // symlink_status: a link in the folder could start a program outside it.
    return fs::is_regular_file(fs::symlink_status(workFolder(programDir) / fs::u8path(name), ec));
}

}  // namespace flip
