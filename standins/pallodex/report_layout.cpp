#include "standins/pallodex/report_layout.h"

#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "common/cp932.h"
#include "common/filecase.h"
#include "main/platform/pdf_text.h"
#include "main/reports/exchange/report_names.h"
#include "standins/pallodex/page_flow.h"
#include "standins/pallodex/pdf_pictures.h"
#include "standins/pallodex/picture_store.h"
#include "standins/pallodex/template_check.h"

namespace pallodex {

namespace fs = std::filesystem;

constexpr int kDpi = 600;

int characterColumns(const std::string& text, size_t i, int* length) {
    auto c = static_cast<unsigned char>(text[i]);
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + len > text.size()) len = static_cast<int>(text.size() - i);
    if (length) *length = len;
    if (len == 1) return 1;
    if (len == 2) {
        // "²" stands in for the markup of a superscript in a half-width text; the Greek and
        // the signs of code page 932 ("τ", "±", "°") are full-width there.
        return c == 0xC2 && static_cast<unsigned char>(text[i + 1]) == 0xB2 ? 1 : 2;
    }
    if (len == 3 && c == 0xEF) {
        unsigned cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                      (static_cast<unsigned char>(text[i + 2]) & 0x3F);
        if (cp >= 0xFF61 && cp <= 0xFF9F) return 1;
    }
    return 2;
}

int textColumns(const std::string& text) {
    int columns = 0;
    for (size_t k = 0; k < text.size();) {
        int len = 1;
        columns += characterColumns(text, k, &len);
        k += static_cast<size_t>(len);
    }
    return columns;
}

std::vector<std::string> splitFields(const std::string& line) {
    auto between = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::vector<std::string> fields;
    for (size_t at = 0; at < line.size();) {
        while (at < line.size() && between(line[at])) ++at;
        size_t end = at;
        while (end < line.size() && !between(line[end])) ++end;
        if (end > at) fields.emplace_back(line, at, end - at);
        at = end;
    }
    return fields;
}

unsigned rgbOfColour(const std::string& field) {
    if (field.size() < 3 || field[0] != '0' || (field[1] != 'x' && field[1] != 'X')) return 0;
    unsigned value = 0;
    auto [p, ec] = std::from_chars(field.data() + 2, field.data() + field.size(), value, 16);
    if (ec != std::errc() || p != field.data() + field.size()) return 0;
    const unsigned r = value & 0xFF, g = (value >> 8) & 0xFF, b = (value >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

std::vector<std::string> presentChapters(const fs::path& programDir) {
    std::vector<std::string> out;
    for (const char* name : reports::kReportChapters) {
        if (common::existsNoCase(programDir, name)) out.push_back(name);
    }
    return out;
}

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString fileName(const fs::path& p) { return qs(p.filename().string()); }

// Why the previous PDF still stands, after a failure.
QString keptNote(const fs::path& output) {
    std::error_code ec;
    return fs::exists(output, ec)
               ? QStringLiteral("以前の %1 はそのまま残してあります。").arg(fileName(output))
               : QStringLiteral("%1 は作成していません。").arg(fileName(output));
}

bool refuseTemplates(const LayoutRequest& request, LayoutResult& result) {
    const auto faults = checkTemplates(request.programDir, request.templateDir, request.chapters);
    if (faults.empty()) return false;
    result.failure = LayoutFailure::Templates;
    std::error_code ec;
    const QString folder = qs(request.templateDir.string());
    if (!fs::is_directory(request.templateDir, ec)) {
        result.summary = QStringLiteral("帳票のひな形フォルダ %1 がありません。").arg(folder);
        result.error = QStringLiteral(
                           "帳票のひな形フォルダがないため、帳票を作成できません。\n%1\n"
                           "%2\n\nプログラムを入れ直してから、もう一度印刷してください。")
                           .arg(folder, keptNote(request.output));
        return true;
    }
    QString list;
    QString oneLine;
    for (const TemplateFault& f : faults) {
        list += QStringLiteral("\n  %1: %2").arg(qs(f.name), qs(f.fault));
        if (!oneLine.isEmpty()) oneLine += QStringLiteral("、");
        oneLine += QStringLiteral("%1（%2）").arg(qs(f.name), qs(f.fault));
    }
    result.summary = QStringLiteral("帳票のひな形を読めません: ") + oneLine;
    result.error = QStringLiteral(
                       "次の帳票のひな形がないか壊れているため、帳票を作成できません。"
                       "\nひな形フォルダ: %1%2\n\n%3\nプログラムを入れ直すか、ひな形を"
                       "元に戻してから、もう一度印刷してください。")
                       .arg(folder, list, keptNote(request.output));
    return true;
}

void outputFailure(LayoutResult& result, QString summary, const QString& advice) {
    result.failure = LayoutFailure::Output;
    result.error = summary + QStringLiteral("\n") + advice;
    result.summary = std::move(summary);
}

// A read-only PDF was made read-only on purpose: it is not replaced behind the user's back.
bool refuseOutput(const LayoutRequest& request, LayoutResult& result) {
    std::error_code ec;
    const fs::file_status status = fs::status(request.output, ec);
    if (!fs::exists(status)) return false;
    const QString name = fileName(request.output);
    if (!fs::is_regular_file(status)) {
        outputFailure(result,
                      QStringLiteral("%1 はファイルではないため、置き換えられません。").arg(name),
                      QStringLiteral("同じ名前のフォルダなどを移すか名前を変えてから、もう一度印刷"
                                     "してください。"));
        return true;
    }
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        outputFailure(result, QStringLiteral("%1 は読み取り専用のため、置き換えません。").arg(name),
                      QStringLiteral("以前の %1 はそのまま残してあります。残しておく場合は別の"
                                     "名前で保存し、読み取り専用を解除してから、もう一度印刷して"
                                     "ください。")
                          .arg(name));
        return true;
    }
    return false;
}

// The PDF could not be written or put in place: most often another program holds it open, or
// the disk is full. `needed`, where known, is the size of the PDF that did not fit.
void unwritable(const LayoutRequest& request, LayoutResult& result, std::uintmax_t needed = 0) {
    const QString name = fileName(request.output);
    const fs::path folder = request.output.parent_path();
    std::error_code ec;
    const fs::space_info space = fs::space(folder, ec);
    if (!ec && needed > 0 && space.available < needed) {
        const auto kb = [](std::uintmax_t bytes) {
            return QString::number(static_cast<qulonglong>((bytes + 1023) / 1024));
        };
        outputFailure(result,
                      QStringLiteral("空き容量が足りないため、%1 を書き込めません。").arg(name),
                      QStringLiteral("フォルダ %1 の空きは %2 KB で、帳票には %3 KB 要ります。"
                                     "不要なファイルを消して空きを作ってから、もう一度印刷して"
                                     "ください。\n%4")
                          .arg(qs(folder.string()), kb(space.available), kb(needed),
                               keptNote(request.output)));
        return;
    }
    outputFailure(result, QStringLiteral("%1 を書き込めません。").arg(name),
                  QStringLiteral("%1 を PDF ビューアなどで開いている場合は閉じてから、もう一度"
                                 "印刷してください。フォルダ %2 に書き込めるか、空き容量があるかも"
                                 "確認してください。\n%3")
                      .arg(name, qs(folder.string()), keptNote(request.output)));
}

// A report whose characters no font draws would come out as boxes without text: refused, with
// the font it needs named.
bool refuseFonts(const LayoutRequest& request, const QString& drawn, const QFont& font,
                 LayoutResult& result) {
    constexpr int kShown = 20;
    const QList<uint> missing = undrawableCharacters(drawn, font).toUcs4();
    if (missing.isEmpty()) return false;
    QString shown = QString::fromUcs4(reinterpret_cast<const char32_t*>(missing.constData()),
                                      std::min<qsizetype>(missing.size(), kShown));
    if (missing.size() > kShown) shown += QStringLiteral("…");
    result.failure = LayoutFailure::Fonts;
    result.summary = QStringLiteral("帳票の文字を表示できるフォントがありません（%1 が必要です）。")
                         .arg(font.family());
    result.error = QStringLiteral(
                       "帳票の文字を表示できるフォントが見つからないため、帳票を作成できません。"
                       "\n必要なフォント: %1\n表示できない文字: %2\n\nフォント %1（パッケージ "
                       "fonts-noto-cjk）を入れてから、もう一度印刷してください。\n%3")
                       .arg(font.family(), shown, keptNote(request.output));
    return true;
}

// Writes the PDF into the device and closes it: false unless every byte was taken, and for a
// file, the flush and the sync to the disk went through. A full disk shows only here: the PDF
// writer does not report a write that fell short.
bool writeWhole(QIODevice& device, std::string_view pdf) {
    constexpr qint64 kPiece = qint64{1} << 20;
    for (size_t at = 0; at < pdf.size();) {
        const qint64 piece = std::min<qint64>(kPiece, static_cast<qint64>(pdf.size() - at));
        if (device.write(pdf.data() + at, piece) != piece) return false;
        at += static_cast<size_t>(piece);
    }
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (file && (!file->flush() || ::fsync(file->handle()) != 0)) return false;
    device.close();
    return !file || file->error() == QFileDevice::NoError;
}

// Writes the PDF into its staged copy, through the request's device where it gives one, and
// syncs it: false unless all of it went through.
bool writeStaged(common::StagedFile& staged, QIODevice* device, std::string_view pdf) {
    if (device) return writeWhole(*device, pdf) && staged.finish();
    constexpr size_t kPiece = size_t{1} << 20;
    for (size_t at = 0; at < pdf.size(); at += kPiece)
        if (!staged.append(pdf.substr(at, kPiece))) return false;
    return staged.finish();
}

// The staged copy holds the PDF as it was written, whole to its end and cross-references.
bool readsBackWhole(const fs::path& staged, const std::string& pdf) {
    const auto back = common::readFileBytes(staged);
    return back && *back == pdf && wholePdf(*back);
}

}  // namespace

QString undrawableCharacters(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    QSet<char32_t> seen;
    QList<char32_t> missing;
    for (char32_t c : text.toUcs4()) {
        if (seen.contains(c)) continue;
        seen.insert(c);
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Separator_Space || category == QChar::Other_Control ||
            category == QChar::Other_Format || category == QChar::Other_PrivateUse)
            continue;
        if (!metrics.inFontUcs4(c)) missing.push_back(c);
    }
    return QString::fromUcs4(missing.constData(), missing.size());
}

LayoutResult layoutReport(const LayoutRequest& request) {
    LayoutResult result;
    if (refuseTemplates(request, result) || refuseOutput(request, result)) return result;
    // The PDF is staged under a name of its own beside it, made new: never through a link,
    // never another viewer's copy. The copy goes on every way out but the one that puts it in
    // place. A folder that cannot take the file is told before the whole report is laid out for
    // nothing. The PDF is made anew on every print: one another user printed in a shared
    // program folder is replaced where the folder lets this user write (one made read-only was
    // refused above).
    common::StagedFile staged(common::FileRole::Work);
    bool opened = staged.open(request.output);
    std::unique_ptr<QIODevice> pending;
    if (opened && request.openPending) {
        pending = request.openPending(staged.stagedPath());
        opened = pending && pending->isOpen();
    }
    if (!opened) {
        unwritable(request, result);
        return result;
    }
    // The pictures are made ready on other threads while the pages are laid out.
    PictureLoader loader(picturesOf(request));
    // The PDF is laid out in memory and goes to the disk once, when it is complete.
    std::string pdf;
    QString drawn;
    std::vector<QFont> fonts;
    const auto lay = [&](PictureCache& pictures) {
        result.pages = 0;
        result.placeholders.clear();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(kDpi);
            writer.setCreator(request.footer);
            writer.setTitle(QStringLiteral("帳票"));
            PageFlow flow(writer, request, result, pictures);
            for (const std::string& chapter : request.chapters) flow.chapter(chapter);
            flow.finish();
            drawn = flow.drawnText();
            fonts = flow.fonts();
        }
        pdf.assign(buffer.data().constData(), static_cast<size_t>(buffer.data().size()));
        platform::mendPdfText(pdf, drawn, fonts);
    };
    PictureCache marked(loader, true);
    lay(marked);
    if (refuseFonts(request, drawn, fonts.front(), result)) return result;
    if (!marked.marked().empty()) {
        if (request.beforePictures) request.beforePictures(pdf);
        // Not the file that was expected: laid out again with the pictures drawn as they are,
        // rather than a damaged PDF.
        if (!placePictures(pdf, marked.marked())) {
            PictureCache plain(loader, false);
            lay(plain);
        }
    }
    if (!wholePdf(pdf) || !writeStaged(staged, pending.get(), pdf) ||
        !readsBackWhole(staged.stagedPath(), pdf)) {
        pending.reset();
        // The part written goes before the space is measured: it is not the PDF's to keep.
        staged.discard();
        unwritable(request, result, pdf.size());
        return result;
    }
    pending.reset();
    if (!staged.commit()) {
        unwritable(request, result);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace pallodex
