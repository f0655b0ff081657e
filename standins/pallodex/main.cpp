// Pallodex2007 / Pallodex2 stand-in: lays the report of the program folder out as a PDF and
// opens it in the desktop's PDF viewer. "/PDTOPEN" takes the chapters present, in report
// order; "/PDTOPEN=NAME.PDT" the one chapter named. "/PDFONLY", or the environment variable
// SORVENDA_PDF_ONLY=1 when the caller fixes the command line (tests), writes the PDF without a
// window and without opening it. It ends with 0 only when the PDF is made; any other code (see
// the report names) leaves the previous PDF in place and says why on its last console line.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <filesystem>

#include "common/cp932.h"
#include "common/filecase.h"
#include "main/reports/exchange/report_names.h"
#include "standins/pallodex/report_layout.h"

namespace fs = std::filesystem;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).baseName();
    const QString product = program + QStringLiteral(" 代替版 (Sorvenda)");
    QApplication::setApplicationName(product);

    QString chapter;
    bool open = false;
    bool pdfOnly = qEnvironmentVariable("SORVENDA_PDF_ONLY") == QStringLiteral("1");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.compare(QStringLiteral("/PDTOPEN"), Qt::CaseInsensitive) == 0) {
            open = true;
        } else if (arg.startsWith(QStringLiteral("/PDTOPEN="), Qt::CaseInsensitive)) {
            open = true;
            chapter = arg.mid(9);
        } else if (arg.compare(QStringLiteral("/PDFONLY"), Qt::CaseInsensitive) == 0) {
            pdfOnly = true;
        }
    }
    // The reason goes to the console in one line as well, CP932 as the workers write: the
    // program that started the viewer shows the last line with its exit code.
    auto fail = [&](const QString& text, int code = reports::kViewerRefused,
                    const QString& summary = QString()) {
        const QString line = (summary.isEmpty() ? text : summary).simplified();
        if (pdfOnly) {
            std::fprintf(stderr, "%s\n", common::utf8ToCp932(text.toStdString()).c_str());
            std::fflush(stderr);
        } else if (code == reports::kViewerRefused) {
            QMessageBox::information(nullptr, product, text);
        } else {
            QMessageBox::warning(nullptr, product, text);
        }
        std::printf("%s\n", common::utf8ToCp932(line.toStdString()).c_str());
        std::fflush(stdout);
        return code;
    };
    if (!open)
        return fail(QStringLiteral("使い方: %1 /PDTOPEN または /PDTOPEN=ファイル名").arg(program));

    pallodex::LayoutRequest request;
    request.programDir = fs::current_path();
    request.templateDir = common::programFolder() / "Pallodex";
    request.footer = product;
    if (chapter.isEmpty()) {
        request.chapters = pallodex::presentChapters(request.programDir);
        request.output = request.programDir / reports::kReportPdf;
    } else {
        if (chapter.contains('/') || chapter.contains('\\')) {
            return fail(QStringLiteral("帳票ファイル名 %1 は使えません。").arg(chapter));
        }
        request.chapters = {chapter.toStdString()};
        const bool waveEditor = chapter.compare(QString::fromUtf8(reports::kWaveEditorChapter),
                                                Qt::CaseInsensitive) == 0;
        request.output = request.programDir /
                         (waveEditor ? std::string(reports::kWaveEditorPdf)
                                     : QFileInfo(chapter).baseName().toStdString() + ".pdf");
        if (!common::existsNoCase(request.programDir, chapter.toStdString())) {
            return fail(QStringLiteral("帳票ファイル %1 がありません。").arg(chapter));
        }
    }
    if (request.chapters.empty()) return fail(QStringLiteral("印刷する帳票ファイルがありません。"));

    QWidget progress;
    if (!pdfOnly) {
        progress.setWindowTitle(product);
        auto* column = new QVBoxLayout(&progress);
        auto* label =
            new QLabel(QStringLiteral("帳票を作成しています…\n%1").arg(product), &progress);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        progress.resize(360, 120);
        progress.show();
        QApplication::processEvents();
    }
    const pallodex::LayoutResult result = pallodex::layoutReport(request);
    progress.close();
    if (!result.ok) {
        using pallodex::LayoutFailure;
        return fail(result.error,
                    result.failure == LayoutFailure::Templates ? reports::kViewerTemplatesFaulty
                    : result.failure == LayoutFailure::Output  ? reports::kViewerOutputRefused
                    : result.failure == LayoutFailure::Fonts   ? reports::kViewerFontsMissing
                                                               : reports::kViewerRefused,
                    result.summary);
    }
    if (!pdfOnly) {
        const QString pdf =
            QDir::toNativeSeparators(QString::fromStdString(fs::absolute(request.output).string()));
        // Without a PDF viewer on the desktop the report would sit in the folder unannounced.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pdf))) {
            QMessageBox::information(
                nullptr, product,
                QStringLiteral("帳票を次の PDF ファイルに保存しました。\n%1\n\n"
                               "PDF を表示できるプログラムが見つからないため、表示できません。"
                               "このファイルを PDF ビューアで開いてください。")
                    .arg(pdf));
        }
    }
    return reports::kViewerDone;
}
