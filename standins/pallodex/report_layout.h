#pragma once
// The layout of the report-viewer stand-in: it reads the report files of the program folder
// (chapter files, data pages, drawings) with its own page and drawing templates, and lays them
// out on A4 pages of a PDF, vector, with the fonts embedded.
#include <QString>
#include <filesystem>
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
};

struct LayoutResult {
    bool ok = false;
    int pages = 0;
    QString error;                          // why no PDF was written
    std::vector<std::string> placeholders;  // files or lines shown as placeholders
};

// Writes the PDF (the old one removed first). Never throws on bad input: what cannot be read
// is shown as a framed placeholder.
LayoutResult layoutReport(const LayoutRequest& request);

// Shift-JIS columns of one character (UTF-8 lead byte at `text[i]`); `length` receives its
// byte count.
int characterColumns(const std::string& text, size_t i, int* length);

// Fields of a drawing command: split on runs of blanks.
std::vector<std::string> splitFields(const std::string& line);

// "0xBBGGRR" as a colour (0xFF0000 is blue); black when it does not read.
unsigned rgbOfColour(const std::string& field);

}  // namespace pallodex
