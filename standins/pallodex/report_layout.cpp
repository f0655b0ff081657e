#include "standins/pallodex/report_layout.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/user_file.h"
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

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string current;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!current.empty()) fields.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) fields.push_back(std::move(current));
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

fs::path pendingPdf(const fs::path& output) {
    fs::path temp = output;
    temp += ".tmp~";
    return temp;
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

// The PDF could not be written or put in place: most often another program holds it open.
void unwritable(const LayoutRequest& request, LayoutResult& result) {
    const QString name = fileName(request.output);
    outputFailure(
        result, QStringLiteral("%1 を書き込めません。").arg(name),
        QStringLiteral("%1 を PDF ビューアなどで開いている場合は閉じてから、もう一度"
                       "印刷してください。フォルダ %2 に書き込めるか、空き容量があるかも"
                       "確認してください。\n%3")
            .arg(name, qs(request.output.parent_path().string()), keptNote(request.output)));
}

}  // namespace

LayoutResult layoutReport(const LayoutRequest& request) {
    LayoutResult result;
    if (refuseTemplates(request, result) || refuseOutput(request, result)) return result;
    const fs::path temp = pendingPdf(request.output);
    // The temporary file goes on every way out but the one that puts it in place; one left by
    // a viewer that was killed goes first. Only a file of ours: never a folder of that name.
    struct Remove {
        fs::path file;
        void now() const {
            std::error_code e;
            if (!file.empty() && fs::is_regular_file(fs::symlink_status(file, e)))
                fs::remove(file, e);
        }
        ~Remove() { now(); }
    } cleanup{temp};
    cleanup.now();
    // A folder that cannot take the file is told before the whole report is laid out for nothing.
    if (QFile probe(qs(temp.string())); !probe.open(QIODevice::WriteOnly)) {
        unwritable(request, result);
        return result;
    }
    std::error_code ec;
    // The pictures are made ready on other threads while the pages are laid out.
    PictureLoader loader(picturesOf(request));
    // Lays the report out into the temporary file; false when it could not be written.
    const auto write = [&](PictureCache& pictures) {
        result.pages = 0;
        result.placeholders.clear();
        QString drawn;
        std::vector<QFont> fonts;
        {
            QPdfWriter writer(qs(temp.string()));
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
        return fs::is_regular_file(temp, ec) && fs::file_size(temp, ec) > 0 &&
               platform::mendPdfText(temp, drawn, fonts) >= 0;
    };
    PictureCache marked(loader, true);
    if (!write(marked)) {
        unwritable(request, result);
        return result;
    }
    if (!marked.marked().empty()) {
        auto pdf = common::readUserFile(temp, std::numeric_limits<std::uint64_t>::max());
        if (!pdf) {
            unwritable(request, result);
            return result;
        }
        if (request.beforePictures) request.beforePictures(*pdf);
        if (placePictures(*pdf, marked.marked())) {
            if (!common::writeFileAtomic(temp, *pdf)) {
                unwritable(request, result);
                return result;
            }
        } else {
            // Not the file that was expected: laid out again with the pictures drawn as they
            // are, rather than a damaged PDF.
            PictureCache plain(loader, false);
            if (!write(plain)) {
                unwritable(request, result);
                return result;
            }
        }
    }
    fs::rename(temp, request.output, ec);
    if (ec) {
        unwritable(request, result);
        return result;
    }
    cleanup.file.clear();
    result.ok = true;
    return result;
}

}  // namespace pallodex
