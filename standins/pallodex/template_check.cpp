/*
 * Decides whether the templates a report relies on are intact before any page is made.
 * checkTemplates has neededTemplates walk the chapters' directives for names, then hands each name
 * to templateFault, which compares the file with the built-in list kTemplates and stops at the
 * first mismatch. Existence, kind and size are tested before the bytes are read, and the text
 * rules come last. No state outlives a call: the lookup maps live inside neededTemplates, and
 * faults travel back as strings, an empty one meaning none.
 */
#include "standins/pallodex/template_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <system_error>

#include "common/cp932.h"
#include "common/filecase.h"
#include "standins/pallodex/chapter_file.h"

namespace pallodex {

namespace fs = std::filesystem;

namespace {

struct KnownTemplate {
    const char* name;
    std::uintmax_t size;
};

constexpr KnownTemplate kTemplates[] = {
#include "standins/pallodex/template_list.inc"
};

// The pointer leads into the static table, so it stays valid after the call; null means the name
// is not listed.
const KnownTemplate* known(const std::string& name) {
    for (const KnownTemplate& t : kTemplates)
        if (common::equalsNoCase(t.name, name)) return &t;
    return nullptr;
}

// Well-formed UTF-8 with no control character but the line ends and tabs.
bool isText(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\r' && c != '\n' && c != '\t') || c == 0x7F) return false;
            ++i;
            continue;
        }
        // Length 0 marks a byte that cannot start a sequence: a continuation byte, C0 or C1 (which
        // could only begin overlong forms), or F5 and above.
        const int length = c >= 0xC2 && c <= 0xDF   ? 2
                           : c >= 0xE0 && c <= 0xEF ? 3
                           : c >= 0xF0 && c <= 0xF4 ? 4
                                                    : 0;
        // The bound is checked before the inner loop, which reads up to `length - 1` bytes
        // further.
        if (length == 0 || i + length > bytes.size()) return false;
        // The mask keeps the payload bits of the lead byte. For E3 81 82 the length is 3 and the
        // mask 0x0F, so cp goes 0x3, 0xC1, 0x3042.
        std::uint32_t cp = c & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes
        // to 0, below 0x800, and is refused as overlong; surrogates and values above 0x10FFFF are
        // refused too.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

// Every line ended by CR LF, the last one included, and no CR or LF alone.
bool wholeLines(const std::string& bytes) {
    // An empty file fails here, as it has no line end at all.
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
    }
    return true;
}

// The name must be longer than the extension, which also keeps the substr start from wrapping
// below zero.
bool isDrawing(const std::string& name) {
    return name.size() > 4 && common::equalsNoCase(name.substr(name.size() - 4), ".PZK");
}

// A drawing names itself on its first line and gives its height in lines on the second.
bool drawingHead(const std::string& name, const std::vector<std::string>& lines) {
    if (lines.size() < 2 || !common::equalsNoCase(trimRight(lines[0]), name)) return false;
    const std::string size = trimRight(lines[1]);
    if (size.rfind("46,", 0) != 0) return false;
    // The height follows the three characters "46,": "46,34" gives 34, while "46,0" and "46,64"
    // are refused.
    const auto height = toInt(size.substr(3));
    return height && *height > 0 && *height <= 63;
}

bool regularFile(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(common::findNoCase(dir, name), ec);
}

}  // namespace

bool isOwnTemplate(const std::string& name) { return known(name) != nullptr; }

std::string templateFault(const fs::path& templateDir, const std::string& name) {
    // Without an entry there is no size to compare with, so an unlisted name is a fault in itself.
    const KnownTemplate* t = known(name);
    if (!t) return "ひな形ではありません";
    std::error_code ec;
    if (!fs::is_directory(templateDir, ec)) return "ありません";
    const fs::path file = common::findNoCase(templateDir, name);
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return "ありません";
    // Never opened unless it is a plain file: a pipe would hold the viewer until written to.
    if (!fs::is_regular_file(status)) return "ファイルではありません";
    // On failure file_size returns the largest value, so `ec` must be looked at before the
    // comparisons, or the file would be reported as too big.
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return "読み込めません";
    if (size < t->size) return "途中で切れています";
    if (size > t->size) return "大きさが違います（壊れています）";
    const auto bytes = common::readFileBytes(file);
    if (!bytes) return "読み込めません";
    // Counted again on the bytes actually read, since the file can change after its size was
    // asked.
    if (bytes->size() != t->size) return "途中で切れています";
    if (!isText(*bytes)) return "文字として読めません（壊れています）";
    if (!wholeLines(*bytes)) return "行の区切りが壊れています";
    if (isDrawing(name) && !drawingHead(name, common::splitLines(*bytes)))
        return "図面の形式が違います";
    return {};
}

std::vector<std::string> neededTemplates(const fs::path& programDir,
                                         const std::vector<std::string>& chapters) {
    // A vector with a linear search, not a set, keeps the order of first use.
    std::vector<std::string> needed;
    auto need = [&](const std::string& name) {
        if (!isOwnTemplate(name)) return;
        const bool listed = std::any_of(needed.begin(), needed.end(), [&](const std::string& n) {
            return common::equalsNoCase(n, name);
        });
        if (!listed) needed.push_back(name);
    };
    // The chapters of a large report place the same pages and drawings hundreds of times, and
    // a name that is not in the program folder costs a look at each of its files: each name
    // is looked up once.
    std::map<std::string, std::string> pageNeeds;
    // Both maps compare exact spelling, so two spellings of one name are looked up twice; need()
    // still merges them.
    std::map<std::string, bool> drawingPresent;
    for (const std::string& name : chapters) {
        const auto lines = fileLines(programDir, name, false);
        if (!lines) continue;
        for (const Directive& d : parseChapter(*lines).directives) {
            if (d.kind == DirectiveKind::TableStart) need(d.page);
            if (d.kind != DirectiveKind::Place) continue;
            if (!d.page.empty()) {
                // A data page counts as the layout named on its first line; a page that is absent
                // or not a data page counts under its own name.
                auto page = pageNeeds.find(d.page);
                if (page == pageNeeds.end()) {
                    const auto data = fileLines(programDir, d.page, false);
                    page = pageNeeds
                               .emplace(d.page,
                                        data && isDataPage(*data) ? trimRight((*data)[0]) : d.page)
                               .first;
                }
                need(page->second);
            }
            if (!d.drawing.empty()) {
                // A drawing present in the program folder takes precedence, so the template of
                // that name is not required.
                auto drawing = drawingPresent.find(d.drawing);
                if (drawing == drawingPresent.end())
                    drawing =
                        drawingPresent.emplace(d.drawing, regularFile(programDir, d.drawing)).first;
                if (!drawing->second) need(d.drawing);
            }
        }
    }
    return needed;
}

// Templates the chapters do not use are not examined, so damage to one of them goes unreported
// here.
std::vector<TemplateFault> checkTemplates(const fs::path& programDir, const fs::path& templateDir,
                                          const std::vector<std::string>& chapters) {
    std::vector<TemplateFault> faults;
    for (const std::string& name : neededTemplates(programDir, chapters)) {
        std::string fault = templateFault(templateDir, name);
        if (!fault.empty()) faults.push_back({name, std::move(fault)});
    }
    return faults;
}

}  // namespace pallodex
