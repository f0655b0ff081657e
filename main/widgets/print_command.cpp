#include "main/widgets/print_command.h"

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
void runViewer(const PrintServices& services, const char* program, const QString& argument) {
    if (services.setWindowEnabled) services.setWindowEnabled(false);
    platform::WorkerRequest request;
    request.program = QString::fromLatin1(program);
    request.arguments = {argument};
    request.mode = platform::WindowMode::Shown;
    request.workingDirectory = services.programDir;
    platform::WorkerResult result = services.runner.run(request);
    if (services.setWindowEnabled) services.setWindowEnabled(true);
    if (result.outcome == platform::WorkerResult::Outcome::NotStarted) {
        services.prompter.info(QString::fromUtf8(kPrintTitle),
                               viewerMissingText(QString::fromLatin1(program)));
        return;
    }
    const QString failure = viewerFailureText(QString::fromLatin1(program), result);
    if (!failure.isEmpty()) services.prompter.warning(QString::fromUtf8(kPrintTitle), failure);
}

}  // namespace

QString viewerMissingText(const QString& program) {
    return QStringLiteral(
               "帳票ビューア %1 を起動できませんでした。\r\nプログラムフォルダに %1 "
               "があるか確認してください。")
        .arg(program);
}

QString viewerFailureText(const QString& program, const platform::WorkerResult& result) {
    using Outcome = platform::WorkerResult::Outcome;
    if (result.outcome == Outcome::Crashed) {
        return QStringLiteral(
                   "帳票ビューア %1 が強制終了されました。\r\n帳票は作成されていません。")
            .arg(program);
    }
    if (result.outcome != Outcome::ExitCode ||
        (result.exitCode != reports::kViewerTemplatesFaulty &&
         result.exitCode != reports::kViewerOutputRefused))
        return {};
    QString text = QStringLiteral("帳票を作成できませんでした。");
    if (!result.lastLine.isEmpty()) text += QStringLiteral("\r\n") + result.lastLine;
    return text;
}

void printReport(const PrintServices& services, bool flipPageSelected,
                 const std::function<bool()>& storePages) {
    std::error_code ec;
    const fs::path& dir = services.programDir;
    if (flipPageSelected && !fs::exists(flip::workFolder(dir) / flip::kDeckFile, ec)) {
        nothingToPrint(services.prompter);
        return;
    }
    // An EDT that could not be written is an older state: it never vouches for the results.
    const bool current = !storePages || storePages();
    if (!flipPageSelected) {
        if (!project::snapshotExists(dir, "CAL")) {
            nothingToPrint(services.prompter);
            return;
        }
        if (!current || project::conditionFilesDiffer("CAL", "EDT", dir) == -1) {
            services.prompter.info(QString::fromUtf8(kPrintTitle),
                                   QStringLiteral("前回の計算よりデータが更新されています。\r\n"
                                                  "前回の計算結果の印刷を行います。"));
        }
    }
    runViewer(services, kReportViewer, QStringLiteral("/PDTOPEN"));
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
        fs::path from, to;
        ~Restore() {
            std::error_code e;
            fs::rename(from, to, e);
        }
    } restore{printed, stored};
    runViewer(services, kWaveReportViewer,
              QStringLiteral("/PDTOPEN=%1").arg(QString::fromLatin1(kWaveReportPrinted)));
}

}  // namespace widgets
