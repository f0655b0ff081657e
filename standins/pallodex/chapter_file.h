#pragma once
// A chapter file of the report (".PDT", CP932 read into UTF-8) as the viewer understands it:
// its title, its time stamp and its directives, each page placement with its field lines.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pallodex {

enum class DirectiveKind {
    Banner,          // "$N0 " a banner across the page
    ChapterHeading,  // "$M0 "
    SectionHeading,  // "$M1 "
    Reserve,         // "$R  " lines the next block wants on one page
    TableStart,      // "$H  NAME.PFM": a table with that header page
    TableEnd,        // "$H  " alone
    Place,           // "$0  " / "$1  ": a page, a drawing or both, with the page's fields
    Text,            // "0   " a text line
    Unreadable,      // anything else, shown as it stands
};

struct Directive {
    DirectiveKind kind = DirectiveKind::Unreadable;
    std::string text;     // words of a banner, heading or text line; an unreadable line
    std::string page;     // page of a placement, header page of a table
    std::string drawing;  // drawing of a placement
    int count = 0;        // lines of a reservation
    std::map<int, std::string> fields;
};

struct ChapterFile {
    std::string title;
    std::string stamp;  // the time-stamp line as it stands
    std::vector<Directive> directives;
};

ChapterFile parseChapter(const std::vector<std::string>& lines);

// Small readers shared by the viewer's parts.
std::string trimRight(std::string s);
std::optional<int> toInt(const std::string& s);
// A file name without a folder in it.
bool safeName(const std::string& name);
// The lines of the file `name` in `dir`, found whatever its case, CP932 read into UTF-8 unless
// `utf8`; nothing when the name has a folder in it or the file does not read.
std::optional<std::vector<std::string>> fileLines(const std::filesystem::path& dir,
                                                  const std::string& name, bool utf8);
// A data page that the system wrote: the layout it names ("*.PFM") and its line count on the
// first two lines.
bool isDataPage(const std::vector<std::string>& lines);
// "$U2$Z" (superscript 2) as the character it stands for.
std::string markup(std::string text);

}  // namespace pallodex
