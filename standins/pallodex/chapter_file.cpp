/*
 * Reads a chapter file's lines into a title, a stamp and a list of directives in file order, and
 * holds the small readers that go with it. Each line is sorted by the tag in its first four
 * columns. The one state carried from line to line is the latest page placement, which collects
 * the numbered field lines that follow it. Lines with an unknown tag are kept rather than refused,
 * so parsing has no failure result.
 */
#include "standins/pallodex/chapter_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/cp932.h"
#include "common/filecase.h"

namespace pallodex {

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

// Reads the number at the start and ignores what follows, so "12 x" gives 12. Blanks alone, text
// or a value too large for int give nothing.
std::optional<int> toInt(const std::string& s) {
    int value = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && *b == ' ') ++b;
    // from_chars takes a minus sign but not a plus.
    if (b < e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, value);
    if (ec != std::errc() || p == b) return std::nullopt;
    return value;
}

// Both slashes are refused on every platform, which keeps the lookup in fileLines to a single name
// within its folder.
bool safeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != "..";
}

std::optional<std::vector<std::string>> fileLines(const std::filesystem::path& dir,
                                                  const std::string& name, bool utf8) {
    if (!safeName(name)) return std::nullopt;
    const std::filesystem::path file = common::findNoCase(dir, name);
    std::error_code ec;
    // The error_code form reports a missing file as false instead of throwing; a folder of that
    // name is turned away too.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    auto bytes = common::readFileBytes(file);
    if (!bytes) return std::nullopt;
    return common::splitLines(utf8 ? *bytes : common::cp932ToUtf8(*bytes));
}

bool isDataPage(const std::vector<std::string>& lines) {
    if (lines.size() < 2) return false;
    const std::string first = trimRight(lines[0]);
    // The name needs at least one character before the extension, in capitals. The count is tested
    // for being readable, not for its value, so 0 passes.
    return first.size() > 4 && first.substr(first.size() - 4) == ".PFM" && toInt(lines[1]);
}

std::string markup(std::string text) {
    // Each pass removes one marker and the replacement contains none, so the loop ends.
    for (size_t at; (at = text.find("$U2$Z")) != std::string::npos;) text.replace(at, 5, "²");
    return text;
}

namespace {

// Two digits, then a blank or the end: "07" and "07  abc" are field lines, "075" is not. A text
// line's "0" is followed by a blank, so the two cannot be confused.
bool isFieldTag(const std::string& line) {
    return line.size() >= 2 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) && (line.size() < 3 || line[2] == ' ');
}

// "$0  PAGE.PFM" (page in columns 5 to 20), "$0" + blanks + drawing from column 21, or both.
Directive placement(const std::string& line) {
    Directive d;
    std::string page = line.size() > 4 ? trimRight(line.substr(4, 16)) : std::string();
    page.erase(page.begin(),
               std::find_if(page.begin(), page.end(), [](char c) { return c != ' '; }));
    d.page = page;
    // With "$0", 18 blanks and "MAP", the page columns are empty and the drawing is "MAP".
    d.drawing = line.size() > 20 ? trimRight(line.substr(20)) : std::string();
    d.drawing.erase(d.drawing.begin(), std::find_if(d.drawing.begin(), d.drawing.end(),
                                                    [](char c) { return c != ' '; }));
    d.kind = d.page.empty() && d.drawing.empty() ? DirectiveKind::Unreadable : DirectiveKind::Place;
    if (d.kind == DirectiveKind::Unreadable) d.text = line;
    return d;
}

}  // namespace

ChapterFile parseChapter(const std::vector<std::string>& lines) {
    ChapterFile chapter;
    if (!lines.empty()) chapter.title = trimRight(lines[0]);
    if (lines.size() > 1) chapter.stamp = lines[1];
    // Field lines belong to the page placed just before them.
    std::optional<size_t> lastPlace;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& raw = lines[i];
        const std::string line = trimRight(raw);
        // A blank line leaves the current placement open, so fields after it still belong to that
        // page.
        if (line.empty()) continue;
        // Skipping the rest of the loop keeps the placement open for further field lines. With no
        // page open, the field line is dropped.
        if (isFieldTag(line)) {
            // The value runs to the end of the line, its own trailing blanks included.
            if (lastPlace) {
                // Taken from the raw line, as the trimmed one has lost the value's trailing
                // blanks.
                std::string value = raw.size() > 4 ? raw.substr(4) : std::string();
                if (!value.empty() && value.back() == '\r') value.pop_back();
                // "07  abc" sets field 7 to "abc"; a number that comes twice keeps the later
                // value.
                chapter.directives[*lastPlace].fields[(line[0] - '0') * 10 + (line[1] - '0')] =
                    value;
            }
            continue;
        }
        // The line is already trimmed, so a tag standing alone has lost its blanks; hence the
        // shorter spellings compared below.
        const std::string tag = line.substr(0, std::min<size_t>(4, line.size()));
        const std::string rest = line.size() > 4 ? line.substr(4) : std::string();
        Directive d;
        if (tag == "0" || tag.rfind("0 ", 0) == 0) {
            d.kind = DirectiveKind::Text;
            d.text = rest;
        } else if (tag == "$N0 ") {
            d.kind = DirectiveKind::Banner;
            d.text = rest;
        } else if (tag == "$M0 ") {
            d.kind = DirectiveKind::ChapterHeading;
            d.text = rest;
        } else if (tag == "$M1 ") {
            d.kind = DirectiveKind::SectionHeading;
            d.text = rest;
        } else if (tag == "$R  " || tag == "$R") {
            d.kind = DirectiveKind::Reserve;
            // A reservation without a readable number counts as 0 lines.
            d.count = toInt(rest).value_or(0);
        } else if (tag == "$H  " || tag == "$H") {
            d.page = trimRight(rest);
            d.kind = d.page.empty() ? DirectiveKind::TableEnd : DirectiveKind::TableStart;
        } else if (tag == "$0  " || tag == "$1  " || tag == "$0" || tag == "$1" ||
                   (line.size() > 2 && (line.rfind("$0 ", 0) == 0 || line.rfind("$1 ", 0) == 0))) {
            d = placement(line);
        } else {
            // The kind stays at its default, Unreadable.
            d.text = line;
        }
        // Worked out before the move below empties the directive. A placement with only a drawing
        // takes no fields.
        const bool page = d.kind == DirectiveKind::Place && !d.page.empty();
        chapter.directives.push_back(std::move(d));
        // An index stays valid when the vector grows, where a pointer would not. Any directive
        // without a placed page closes the previous one to fields.
        lastPlace = page ? std::optional<size_t>(chapter.directives.size() - 1) : std::nullopt;
    }
    return chapter;
}

}  // namespace pallodex
