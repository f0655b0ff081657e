#pragma once
// The report data files that the report viewer lays out: chapter files (".PDT"), data pages
// (".PFM") and drawings (".PZK"), all CP932 with CR LF after every line. A writer collects its
// lines in a ReportFile and writes them at the end or at its failure exit, so that what it had
// written before a failure stays, as the viewer expects of a chapter cut short.
#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"
#include "main/reports/exchange/report_names.h"
#include "main/reports/exchange/report_text.h"

namespace reports {

// A number with a display pattern ("0.000", "0 ", "0000 ", "0.0000E+00 " ...). Throws
// std::domain_error for a value that is not finite, so no "inf" or "nan" reaches a report.
std::string pattern(double value, std::string_view pattern);
// The general form ("7", "21", "12.5"); throws like `pattern`.
std::string general(double value);
// The print form with its blanks (" 21 "); throws like `pattern`.
std::string numberItem(double value);

// The time-stamp line: the calculation date and time, each right-aligned in 4 columns, 8 blanks
// and the project title.
std::string stampLine(const project::ProjectData& data);

// Directive lines.
std::string fieldLine(int field, std::string_view value);  // "05  " + value
std::string pageLine(std::string_view page);               // "$0  KEISAN.PFM"
std::string drawingLine(std::string_view drawing);         // "$0" + 18 blanks + name
std::string pageWithDrawingLine(std::string_view page, std::string_view drawing);
// A data-page content line: the label (already filled to 27 columns), value and unit.
std::string labelLine(std::string_view label, std::string_view value, std::string_view unit = {});
// A label filled with blanks to 27 Shift-JIS columns.
std::string label(std::string_view words);

// Columns of a text in Shift-JIS: full-width characters take two, ASCII and half-width
// katakana one.
int sjisColumns(std::string_view utf8);

class ReportFile {
public:
    enum class Mode { Create, Append };
    ReportFile(std::filesystem::path path, Mode mode) : m_path(std::move(path)), m_mode(mode) {}
    ReportFile& operator<<(std::string line) {
        m_lines.push_back(std::move(line));
        return *this;
    }
    const std::vector<std::string>& lines() const { return m_lines; }
    // Writes the collected lines (a new file replaces the old one; an appending writer creates
    // a missing file). False when the file could not be written.
    bool write() const;

private:
    std::filesystem::path m_path;
    Mode m_mode;
    std::vector<std::string> m_lines;
};

// The report files a batch calculation removes before its writers run: the one-dimensional
// chapter files, and the data pages and drawings that its writers replace, so that a writer that
// fails leaves no figure of an earlier calculation to be printed with the new one. The FLIP
// files are the FLIP navigator's. Returns false when one of them could not be removed.
bool removeCalculationReportFiles(const std::filesystem::path& programDir);

// Arithmetic that a writer must not let through: a zero divisor, the logarithm of a value that
// is not positive, an index outside a table. Each throws std::domain_error, which the writer's
// failure exit turns into its message.
double divide(double numerator, double denominator);
double naturalLog(double x);
void requireIndex(long long index, long long size, const char* what);

// Runs a writer's body. A false result or an exception ends the writer with its message (the
// lines it collected so far have been written by `writeCollected`).
template <class Body>
common::Status guarded(const char* message, Body&& body) {
    try {
        if (!body()) return common::fail(message);
    } catch (const std::exception& e) {
        common::Error error = common::fail(message);
        error.detail = e.what();
        return error;
    }
    return {};
}

// Fills a report file and writes it; when the filling throws, what was collected is written
// first, so that a chapter cut short keeps its lines, and the exception goes on.
template <class Fill>
bool writeCollected(ReportFile& file, Fill&& fill) {
    try {
        fill(file);
    } catch (...) {
        file.write();
        throw;
    }
    return file.write();
}

}  // namespace reports
