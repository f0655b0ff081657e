#pragma once
// The two print commands: the main window's "帳票印刷" (the report of the last calculation) and
// the wave editor's (its own report). The system prints nothing itself: it starts the report
// viewer in the program folder and waits until the viewer has ended; a viewer that ends
// without a PDF because its templates or the PDF file failed it is reported.
#include <QString>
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

// Why the viewer made no PDF, with its own last console line; empty when it made one or has
// told the user itself (nothing to print). A viewer that was killed said nothing.
QString viewerFailureText(const QString& program, const platform::WorkerResult& result);

}  // namespace widgets
