#pragma once
// The two print commands: the main window's "帳票印刷" (the report of the last calculation) and
// the wave editor's (its own report). The system prints nothing itself: it starts the report
// viewer in the program folder and waits until the viewer has ended; a viewer that ends
// without a PDF because its templates, its fonts or the PDF file failed it is reported, and so
// is one that was killed, each with what it left at the PDF's name.
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "main/waves/editor/wave_editor_files.h"

namespace platform {
class Prompter;
class WorkerRunner;
struct WorkerResult;
}  // namespace platform

namespace widgets {

inline constexpr const char* kPrintTitle = "帳票印刷";
inline constexpr const char* kNothingToPrint = "未計算の為、印刷する帳票はありません。";
inline constexpr const char* kReportViewer = "Pallodex2007";
inline constexpr const char* kWaveReportViewer = "Pallodex2";
// The wave editor's chapter as it keeps it; the print copies it to the name the viewer opens.
inline constexpr const char* kWaveReportStored = reports::kWaveEditorReport;
inline constexpr const char* kWaveReportPrinted = reports::kWaveEditorChapter;

struct PrintServices {
    platform::Prompter& prompter;
    platform::WorkerRunner& runner;
    std::filesystem::path programDir;
    // Blocks or frees the calling window's commands while the viewer runs.
    std::function<void(bool enabled)> setWindowEnabled;
};

// The main print command. `flipPageSelected`: the FLIP navigator page is shown.
// `storePages` stores the pages into the data and writes the snapshot "ZQT_JKN.EDT"; false when
// the snapshot could not be written (after its own message): the conditions then count as
// changed since the calculation.
void printReport(const PrintServices& services, bool flipPageSelected,
                 const std::function<bool()>& storePages);

// The wave editor's print command; its report keeps the name "WAVE_EDIT.PDR" on every way out.
void printWaveEditorReport(const PrintServices& services);

// The message shown when the viewer program cannot be started.
QString viewerMissingText(const QString& program);

// The file at a PDF's name as it stands: what tells, after the viewer has ended, whether the
// viewer put a new PDF there.
struct PdfOnDisk {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    bool whole = false;         // starts as a PDF and ends with its end-of-file mark

    bool sameFile(const PdfOnDisk& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified == other.modified;
    }
};
PdfOnDisk pdfOnDisk(const std::filesystem::path& pdf);

// What the viewer left at the PDF's name: nothing, the previous PDF as it was, no PDF where
// one was, a new whole PDF, or a new one cut short.
enum class PdfLeft { Nothing, Kept, Gone, New, Partial };
PdfLeft pdfLeft(const PdfOnDisk& before, const PdfOnDisk& after);

// Why the viewer made no PDF, with its own last console line and what stands at the PDF's
// name `pdfName`; empty when it made one or has told the user itself (nothing to print). A
// viewer that was killed said nothing: what it left is told.
QString viewerFailureText(const QString& program, const platform::WorkerResult& result,
                          const QString& pdfName, PdfLeft left);

}  // namespace widgets
