/*
 * Formats numbers and names into the lines of the report files and writes the collected lines to
 * disk. The number formatters and arithmetic helpers throw instead of passing on a value that
 * cannot be printed, and a writer relies on this to end through `writeCollected` and `guarded`.
 * Text stays UTF-8 until `ReportFile::write` converts it, so column widths have to be worked out
 * for Shift-JIS beforehand.
 */
#include "main/reports/report_files.h"

#include <cmath>
#include <stdexcept>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/project/caltool.h"

namespace reports {

namespace {

void requireFinite(double value) {
    if (!std::isfinite(value)) throw std::domain_error("value is not finite");
}

}  // namespace

std::string pattern(double value, std::string_view pat) {
    requireFinite(value);
    // Blanks after a pattern are literal text; the exponent form would take them as its own.
    const size_t end = pat.find_last_not_of(' ');
    // "0000 " is split into the pattern "0000" and one literal blank, which is put back after
    // formatting.
    const std::string_view trailing = end == std::string_view::npos ? pat : pat.substr(end + 1);
    return common::formatPattern(value, pat.substr(0, pat.size() - trailing.size())) +
           std::string(trailing);
}

std::string general(double value) {
    requireFinite(value);
    return common::formatGeneral(value);
}

std::string numberItem(double value) {
    requireFinite(value);
    return common::formatPrintNumber(value);
}

std::string stampLine(const project::ProjectData& data) {
    std::string line;
    for (int i = 0; i < 3; ++i) line += project::padLeft(4, std::to_string(data.calcDate[i]));
    for (int i = 0; i < 3; ++i) line += project::padLeft(4, std::to_string(data.calcTime[i]));
    return line + std::string(8, ' ') + userText(data.projectTitle);
}

std::string fieldLine(int field, std::string_view value) {
    std::string tag = field < 10 ? "0" + std::to_string(field) : std::to_string(field);
    return tag + "  " + std::string(value);
}

std::string pageLine(std::string_view page) { return "$0  " + std::string(page); }

std::string drawingLine(std::string_view drawing) {
    return "$0" + std::string(18, ' ') + std::string(drawing);
}

std::string pageWithDrawingLine(std::string_view page, std::string_view drawing) {
    std::string line = "$0  " + std::string(page);
    // The drawing name starts after 20 characters, as in `drawingLine`. "$0  WAVE_STR.PFM" has 16
    // and gets 4 blanks; a page name of 16 characters or more gets none and is not cut.
    if (line.size() < 20) line.append(20 - line.size(), ' ');
    return line + std::string(drawing);
}

int sjisColumns(std::string_view utf8) {
    int columns = 0;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (len == 1) {
            columns += 1;
        } else if (len == 3 && c == 0xEF && i + 2 < utf8.size()) {
            // Half-width katakana U+FF61..U+FF9F are one column in Shift-JIS.
            unsigned cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            // The code point is rebuilt from the three bytes: EF BD B1 gives U+FF71, a half-width
            // letter of one column. Other characters with this lead byte take two.
            columns += (cp >= 0xFF61 && cp <= 0xFF9F) ? 1 : 2;
        } else {
            columns += 2;
        }
        i += len;
    }
    return columns;
}

std::string label(std::string_view words) {
    // A label of five full-width characters takes 10 columns and gets 17 blanks. One that already
    // fills 27 gets none, so `labelLine` can safely fill a filled label again.
    int pad = 27 - sjisColumns(words);
    return std::string(words) + std::string(pad > 0 ? pad : 0, ' ');
}

std::string labelLine(std::string_view lbl, std::string_view value, std::string_view unit) {
    return label(lbl) + std::string(value) + std::string(unit);
}

double divide(double numerator, double denominator) {
    if (denominator == 0) throw std::domain_error("division by zero");
    // The quotient is checked too, because a tiny divisor can overflow to infinity.
    double q = numerator / denominator;
    requireFinite(q);
    return q;
}

double naturalLog(double x) {
    // The negated comparison also catches NaN, which `x <= 0` would let through.
    if (!(x > 0)) throw std::domain_error("logarithm of a value that is not positive");
    return std::log(x);
}

void requireIndex(long long index, long long size, const char* what) {
    if (index < 0 || index >= size) throw std::out_of_range(what);
}

bool removeCalculationReportFiles(const std::filesystem::path& programDir) {
    std::vector<std::string> files(std::begin(kCalculationChapters),
                                   std::end(kCalculationChapters));
    for (const char* page : {"KEISAN.PFM", "WAVE_IN.PFM", "WAVE_ANS.PFM"}) files.push_back(page);
    for (const std::string& drawing : {responseProfileDrawing(false), judgementChartDrawing(false),
                                       soilColumnDrawing(false), flChartDrawing(false)})
        files.push_back(drawing);
    bool ok = true;
    for (const std::string& name : files) {
        // Removal is a statement of its own, so each file is still tried after a failure; only the
        // check below is cut short once `ok` is false.
        common::removeNoCase(programDir, name);
        ok = ok && !common::existsNoCase(programDir, name);
    }
    // The check list's pages and the per-point stress drawings, however many an earlier run
    // left.
    for (const char* pattern : {"C_LIST*.PFM", "STR*S.PZK"})
        ok = common::deleteMatchingNoCase(programDir, pattern) && ok;
    return ok;
}

bool ReportFile::write() const {
    std::string bytes;
    // Appending reads the old bytes and writes them back with the new lines after them. They are
    // already CP932 and must not be converted again. A missing file counts as empty. The lines are
    // kept after writing, so a second call in this mode would append them twice.
    if (m_mode == Mode::Append) {
        if (auto old = common::readFileBytes(m_path)) bytes = *old;
    }
    for (const std::string& line : m_lines) {
        bytes += common::utf8ToCp932(line);
        bytes += "\r\n";
    }
    return common::writeFileAtomic(m_path, bytes, common::FileRole::Work);
}

}  // namespace reports
