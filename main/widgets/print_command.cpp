/*
 * Prints a report by running a viewer program that leaves a PDF in the program folder, then tells
 * the user if something went wrong. Both print commands first check that there is something to
 * print and then go through runViewer. That function records the PDF's state before and after the
 * run, and the difference together with the viewer's outcome decides the message. The wave
 * editor's report is also renamed for the length of the run.
 */
#include "main/widgets/print_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "common/filecase.h"
#include "main/flip/exchange/flip_files.h"
#include "main/platform/prompter.h"
#include "main/platform/worker_runner.h"
#include "main/project/snapshot.h"
#include "main/reports/exchange/report_names.h"

namespace widgets {

namespace fs = std::filesystem;

namespace {

void nothingToPrint(platform::Prompter& prompter) {
    prompter.info(QString::fromUtf8(kPrintTitle), QString::fromUtf8(kNothingToPrint));
}

// Starts the viewer and waits for it with the window's commands blocked; the window is freed
// again whatever happened to the viewer.
// The viewer's PDF is `pdf` in the program folder.
void runViewer(const PrintServices& services, const char* program, const QString& argument,
               const char* pdf) {
    const fs::path pdfPath = services.programDir / pdf;
    // Must be taken before the viewer starts, or an older PDF could not be told from a new one.
    const PdfOnDisk before = pdfOnDisk(pdfPath);
    if (services.setWindowEnabled) services.setWindowEnabled(false);
    platform::WorkerRequest request;
    request.program = QString::fromLatin1(program);
    request.arguments = {argument};
    request.mode = platform::WindowMode::Shown;
    request.workingDirectory = services.programDir;
    platform::WorkerResult result = services.runner.run(request);
    // Freed before any of the messages below are shown.
    if (services.setWindowEnabled) services.setWindowEnabled(true);
    // Dealt with here because viewerFailureText returns an empty text for this outcome.
    if (result.outcome == platform::WorkerResult::Outcome::NotStarted) {
        services.prompter.info(QString::fromUtf8(kPrintTitle),
                               viewerMissingText(QString::fromLatin1(program)));
        return;
    }
    const QString failure =
        viewerFailureText(QString::fromLatin1(program), result, QString::fromUtf8(pdf),
                          pdfLeft(before, pdfOnDisk(pdfPath)));
    // An empty text means that there is nothing to say, which covers a normal end and also exit
    // codes that viewerFailureText does not name.
    if (!failure.isEmpty()) services.prompter.warning(QString::fromUtf8(kPrintTitle), failure);
}

}  // namespace

QString viewerMissingText(const QString& program) {
    return QStringLiteral(
               "帳票ビューア %1 を起動できませんでした。\r\nプログラムフォルダに %1 "
               "があるか確認してください。")
        .arg(program);
}

// Describes the file by identity, size and time, so that two states can be compared, and checks
// whether it looks complete. A missing path or one that is not a regular file returns the default
// state.
PdfOnDisk pdfOnDisk(const fs::path& pdf) {
    PdfOnDisk state;
    struct stat st {};
    if (::stat(pdf.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return state;
    state.exists = true;
    state.device = static_cast<std::uint64_t>(st.st_dev);
    state.inode = static_cast<std::uint64_t>(st.st_ino);
    state.size = static_cast<std::uint64_t>(st.st_size);
    // In nanoseconds, so that two writes within the same second can still differ where the file
    // system records them.
    state.modified =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    // Its head and its tail: a PDF cut short has lost the end-of-file mark.
    constexpr std::streamoff kTail = 1024;
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    // A file of fewer than five bytes fails the read. It still counts as existing, but is not
    // marked whole.
    if (!in.read(head.data(), 5) || head != "%PDF-") return state;
    const auto size = static_cast<std::streamoff>(state.size);
    // Starts 1024 bytes before the end, but not before the header: a file of 3000 bytes is read
    // from 1976, one of 600 bytes from 5.
    in.seekg(std::max<std::streamoff>(5, size - kTail));
    std::string tail(static_cast<size_t>(size - in.tellg()), '\0');
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return state;
    const size_t end = tail.find_last_not_of(" \r\n\t\f");
    // end is the index of the last character that is not white space, so the five characters of
    // the mark begin at end - 4. The test end >= 4 keeps that subtraction from wrapping below
    // zero.
    state.whole = end != std::string::npos && end >= 4 && tail.compare(end - 4, 5, "%%EOF") == 0;
    return state;
}

PdfLeft pdfLeft(const PdfOnDisk& before, const PdfOnDisk& after) {
    if (!after.exists) return before.exists ? PdfLeft::Gone : PdfLeft::Nothing;
    // Tested before completeness, so an older PDF the viewer did not touch is Kept even if it is
    // cut short.
    if (after.sameFile(before)) return PdfLeft::Kept;
    return after.whole ? PdfLeft::New : PdfLeft::Partial;
}

// Puts together what happened to the viewer and what is now on disk. The sentence about the disk
// stays empty when there was no PDF before or after, and it is used only if the outcome calls for
// a message.
QString viewerFailureText(const QString& program, const platform::WorkerResult& result,
                          const QString& pdfName, PdfLeft left) {
    using Outcome = platform::WorkerResult::Outcome;
    QString onDisk;
    switch (left) {
        case PdfLeft::Nothing:
            break;
        case PdfLeft::Kept:
            onDisk = QStringLiteral("以前の %1 はそのまま残っています。").arg(pdfName);
            break;
        case PdfLeft::Gone:
            onDisk = QStringLiteral("以前の %1 はなくなっています。").arg(pdfName);
            break;
        case PdfLeft::New:
            onDisk = QStringLiteral("新しい帳票が %1 に作成されています。").arg(pdfName);
            break;
        case PdfLeft::Partial:
            onDisk = QStringLiteral(
                         "%1 は途中までしか書き込まれていないため、開けません。"
                         "もう一度印刷してください。")
                         .arg(pdfName);
            break;
    }
    if (result.outcome == Outcome::Crashed) {
        // Killed after it put a PDF in place, it has made the report all the same.
        const bool made = left == PdfLeft::New || left == PdfLeft::Partial;
        // With a new or partial PDF its own sentence is enough. Otherwise the text says that no
        // report was made, followed by what became of the older PDF, if there was one.
        return QStringLiteral("帳票ビューア %1 が強制終了されました。\r\n").arg(program) +
               (made ? onDisk : QStringLiteral("帳票は作成されていません。") + onDisk);
    }
    // Only the three exit codes named here count as a failed report; every other ending that
    // reaches this point gives an empty text.
    if (result.outcome != Outcome::ExitCode ||
        (result.exitCode != reports::kViewerTemplatesFaulty &&
         result.exitCode != reports::kViewerOutputRefused &&
         result.exitCode != reports::kViewerFontsMissing))
        return {};
    QString text = QStringLiteral("帳票を作成できませんでした。");
    if (!result.lastLine.isEmpty()) text += QStringLiteral("\r\n") + result.lastLine;
    if (!onDisk.isEmpty()) text += QStringLiteral("\r\n") + onDisk;
    return text;
}

void printReport(const PrintServices& services, bool flipPageSelected,
                 const std::function<bool()>& storePages) {
    std::error_code ec;
    const fs::path& dir = services.programDir;
    // The error code overload does not throw, so a folder that cannot be read is treated like a
    // missing deck file. This return comes before storePages is called.
    if (flipPageSelected && !fs::exists(flip::workFolder(dir) / flip::kDeckFile, ec)) {
        nothingToPrint(services.prompter);
        return;
    }
    // An EDT that could not be written is an older state: it never vouches for the results.
    const bool current = !storePages || storePages();
    // storePages has been called for both kinds of page by now, but its result matters only inside
    // this block.
    if (!flipPageSelected) {
        if (!project::snapshotExists(dir, "CAL")) {
            nothingToPrint(services.prompter);
            return;
        }
        // When current is false the files are not compared at all. The notice does not stop the
        // printing: the results of the last calculation are still printed.
        if (!current || project::conditionFilesDiffer("CAL", "EDT", dir) == -1) {
            services.prompter.info(QString::fromUtf8(kPrintTitle),
                                   QStringLiteral("前回の計算よりデータが更新されています。\r\n"
                                                  "前回の計算結果の印刷を行います。"));
        }
    }
    runViewer(services, kReportViewer, QStringLiteral("/PDTOPEN"), reports::kReportPdf);
}

void printWaveEditorReport(const PrintServices& services) {
    std::error_code ec;
    const fs::path stored = common::findNoCase(services.programDir, kWaveReportStored);
    if (!fs::is_regular_file(stored, ec)) {
        nothingToPrint(services.prompter);
        return;
    }
    // A name the viewer is given that is left from an earlier run is an older report: the one
    // stored now replaces it.
    const fs::path printed = services.programDir / kWaveReportPrinted;
    // The rename below would replace only a file of exactly this name. Copies whose name differs
    // in upper and lower case have to be removed beforehand.
    common::removeNoCase(services.programDir, kWaveReportPrinted);
    fs::rename(stored, printed, ec);
    if (ec) {
        services.prompter.info(QString::fromUtf8(kPrintTitle),
                               QStringLiteral("帳票ファイル %1 の準備に失敗しました。")
                                   .arg(QString::fromLatin1(kWaveReportStored)));
        return;
    }
    // The report goes back to its stored name however the viewer ends, so that the "*.PDT"
    // clean-up of a reset never takes it.
    struct Restore {
        // The guard is created only after the rename has succeeded, so the early returns above do
        // not trigger it.
        fs::path from, to;
        // Uses the error code overload because an exception leaving a destructor would end the
        // program. If the rename fails, the report keeps its print name.
        ~Restore() {
            std::error_code e;
            fs::rename(from, to, e);
        }
    } restore{printed, stored};
    // The runner waits for the viewer, so the file is renamed back only after the viewer has
    // finished with it.
    runViewer(services, kWaveReportViewer,
              QStringLiteral("/PDTOPEN=%1").arg(QString::fromLatin1(kWaveReportPrinted)),
              reports::kWaveEditorPdf);
}

}  // namespace widgets
