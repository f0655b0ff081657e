#pragma once
// The layout of the report-viewer stand-in: it reads the report files of the program folder
// (chapter files, data pages, drawings) with its own page and drawing templates, and lays them
// out on A4 pages of a PDF, vector, with the fonts embedded.
#include <QFont>
#include <QIODevice>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pallodex {

// Device units of a millimetre at the PDF's 600 dots per inch.
inline constexpr double kMm = 600 / 25.4;

// The chapter files present in the folder, in the order of the report.
std::vector<std::string> presentChapters(const std::filesystem::path& programDir);

struct LayoutRequest {
    std::filesystem::path programDir;
    std::filesystem::path templateDir;  // the stand-in's own templates
    std::vector<std::string> chapters;  // chapter file names in the program folder
    std::filesystem::path output;       // the PDF
    QString footer;                     // the stand-in's name, in every footer
    // Called with the PDF as the layout wrote it, before its pictures go in (tests damage it
    // here, to take the way that draws the pictures as they are).
    std::function<void(std::string&)> beforePictures;
    // Opens a device that writes the PDF into its staged copy (the path given) in place of the
    // viewer's own writes; nothing when it cannot be opened. Not set: the viewer writes the copy
    // itself (tests give a device that fails as a full disk does).
    std::function<std::unique_ptr<QIODevice>(const std::filesystem::path& pending)> openPending;
};

enum class LayoutFailure {
    None,
    Templates,  // a template the report uses is missing or damaged
    Output,     // the PDF cannot be written or may not be replaced
    Fonts,      // no font on the machine draws the report's text
};

struct LayoutResult {
    bool ok = false;
    int pages = 0;
    LayoutFailure failure = LayoutFailure::None;
    QString error;                          // why no PDF was written, with what to do
    QString summary;                        // the same in one line
    std::vector<std::string> placeholders;  // files or lines shown as placeholders
};

// Writes the PDF to a staged copy beside it and puts it in place of the old one only when
// it is complete (every write and the flush went through, and the file reads back whole): a
// report that fails leaves the previous PDF as it was. Nothing is laid out while a template the
// report uses is missing or damaged, nothing is written when no font draws the report's text,
// and a read-only PDF is never replaced. Never throws on bad input: a report file that cannot
// be read is shown as a framed placeholder.
LayoutResult layoutReport(const LayoutRequest& request);

// The characters of `text` that neither `font` nor any font the system falls back on draws,
// each once, in the order of their first use. Blanks, controls and the private use area (the
// user-defined characters of code page 932, which no font has) are left out.
QString undrawableCharacters(const QString& text, const QFont& font);

// Shift-JIS columns of one character (UTF-8 lead byte at `text[i]`); `length` receives its
// byte count.
int characterColumns(const std::string& text, size_t i, int* length);
// Shift-JIS columns of a whole text.
int textColumns(const std::string& text);

// Fields of a drawing command: split on runs of blanks.
std::vector<std::string> splitFields(const std::string& line);

// "0xBBGGRR" as a colour (0xFF0000 is blue); black when it does not read.
unsigned rgbOfColour(const std::string& field);

}  // namespace pallodex
