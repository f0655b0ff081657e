#include "standins/pallodex/report_layout.h"

#include <QPageSize>
#include <QPdfWriter>
#include <charconv>
#include <system_error>

#include "common/filecase.h"
#include "main/platform/pdf_text.h"
#include "main/reports/exchange/report_names.h"
#include "standins/pallodex/page_flow.h"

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

LayoutResult layoutReport(const LayoutRequest& request) {
    LayoutResult result;
    std::error_code ec;
    fs::remove(request.output, ec);
    if (fs::exists(request.output, ec)) {
        result.error = QStringLiteral("以前の %1 を削除できません。")
                           .arg(QString::fromStdString(request.output.filename().string()));
        return result;
    }
    QString drawn;
    std::vector<QFont> fonts;
    {
        QPdfWriter writer(QString::fromStdString(request.output.string()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(kDpi);
        writer.setCreator(request.footer);
        writer.setTitle(QStringLiteral("帳票"));
        PageFlow flow(writer, request, result);
        for (const std::string& chapter : request.chapters) flow.chapter(chapter);
        flow.finish();
        drawn = flow.drawnText();
        fonts = flow.fonts();
    }
    if (!fs::exists(request.output, ec) || fs::file_size(request.output, ec) == 0) {
        result.error = QStringLiteral("%1 を書き込めません。")
                           .arg(QString::fromStdString(request.output.filename().string()));
        return result;
    }
    if (platform::mendPdfText(request.output, drawn, fonts) < 0) {
        result.error = QStringLiteral("%1 を書き込めません。")
                           .arg(QString::fromStdString(request.output.filename().string()));
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace pallodex
