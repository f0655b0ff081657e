// The deck's wave form and the stress-output patch written before every FLIP run.
#include <cctype>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "main/flip/deck/deck_lines.h"
#include "main/flip/deck/flip_deck.h"

namespace flip {
namespace fs = std::filesystem;
using detail::startsWith;

namespace {

// The line that makes FLIP write the element stresses of every step.
const std::string kStressOutputLine =
    "STRS" + std::string(15, ' ') + "1" + std::string(9, ' ') + "3";

// True when the line carries the count as a whole number after a blank: 4000 is not 400.
bool carriesCount(std::string_view line, const std::string& digits) {
    const std::string needle = " " + digits;
    for (size_t at = detail::findText(line, needle); at != std::string_view::npos;
         at = detail::findText(line, needle, at + 1)) {
        const size_t after = at + needle.size();
        if (after >= line.size() ||
            (!std::isdigit(static_cast<unsigned char>(line[after])) && line[after] != '.'))
            return true;
    }
    return false;
}

// An STNM or STSM line after the loop that asks for stress type 3 asks for type 1 instead.
std::string stressTypeOne(const std::string& line) {
    if (!(startsWith(line, "STNM") || startsWith(line, "STSM"))) return line;
    if (common::roundHalfEven(detail::fieldValue(line, 21, 30)) != 3) return line;
    std::string out = line;
    for (size_t at = detail::columnOffset(out, 21); at < out.size();) {
        const size_t next = detail::columnOffset(std::string_view(out).substr(at), 2) + at;
        if (out[at] == '3') out[at] = '1';
        at = next;
    }
    return out;
}

std::vector<std::string> patched(const std::vector<std::string>& lines, std::int32_t count) {
    const std::string digits = std::to_string(count);
    std::vector<std::string> out;
    out.reserve(lines.size() + 1);
    size_t k = 0;
    while (k < lines.size()) {
        const std::string& line = lines[k++];
        out.push_back(line);
        if (detail::findText(line, "LOOP") != std::string_view::npos && carriesCount(line, digits))
            break;
        if (k == lines.size()) return out;  // no time loop: the deck stays as it is
    }
    int depth = 1;
    while (k < lines.size()) {
        const std::string& line = lines[k++];
        if (startsWith(line, "NEXT")) {
            if (--depth == 0) {
                out.push_back(kStressOutputLine);
                out.push_back(line);
                break;
            }
        } else if (startsWith(line, "LOOP")) {
            ++depth;
        } else if (startsWith(line, "STRS")) {
            continue;
        }
        out.push_back(line);
    }
    while (k < lines.size()) out.push_back(stressTypeOne(lines[k++]));
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

}  // namespace

bool flipCalHasAccMaxCard(const fs::path& programDir) {
    const fs::path folder = workFolder(programDir);
    auto bytes = common::readFileBytes(common::findNoCase(folder, kDeckFile));
    if (!bytes) return true;
    const std::vector<std::string> lines = common::splitLines(*bytes);
    for (const std::string& line : lines)
        if (startsWith(line, "#---ACCMAX")) return line == kLongFormAccMaxCard;
    return !lines.empty() && lines.back() == kLongFormAccMaxCard;
}

common::Status patchFlipCalStressOutput(const fs::path& programDir, std::int32_t inputWaveCount) {
    const fs::path folder = workFolder(programDir);
    const fs::path deck = common::findNoCase(folder, kDeckFile);
    auto bytes = common::readFileBytes(deck);
    if (!bytes) return common::alreadyReported("the deck cannot be read", deck.string());
    const std::vector<std::string> lines = common::splitLines(*bytes);
    const fs::path backup = common::findNoCase(folder, kDeckBackupFile);
    // A file the disk does not take is named with why: FLIP would otherwise run nothing and
    // nobody would know.
    const auto unwritten = [](const fs::path& file, const std::error_code& why,
                              const char* detail) {
        common::Error e = common::fail(common::unwrittenFileText(file, why), file.string());
        e.detail = detail;
        return e;
    };
    std::error_code why;
    if (!common::writeFileAtomic(backup, joined(lines), why, common::FileRole::Work))
        return unwritten(backup, why, "the copy of the deck cannot be written");
    if (!common::writeFileAtomic(deck, joined(patched(lines, inputWaveCount)), why,
                                 common::FileRole::Work))
        return unwritten(deck, why, "the patched deck cannot be written");
    return {};
}

}  // namespace flip
