/*
 * Corrects the character codes that a PDF's glyph-to-Unicode maps give for its text, so that
 * copied or searched text holds the characters that were drawn. The file is read whole, its maps
 * are walked line by line, and a callback decides which code replaces a destination. That callback
 * looks for a drawn character sharing a glyph with the mapped one in the given fonts. Replacements
 * overwrite digits in place, so the length of the bytes and the offsets inside the PDF stay as
 * they were.
 */
#include "main/platform/pdf_text.h"

#include <QRawFont>
#include <QSet>
#include <cstdio>
#include <iterator>
#include <map>
#include <utility>

#include "common/cp932.h"

namespace platform {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "<XXXX>" at `at`: its value, or -1.
long hex4(const std::string& s, size_t at) {
    // Six characters must remain: the brackets and four digits. A longer destination, such as an
    // eight-digit surrogate pair, gives -1 and is left alone.
    if (at + 6 > s.size() || s[at] != '<' || s[at + 5] != '>') return -1;
    long v = 0;
    for (size_t k = 1; k <= 4; ++k) {
        const int d = hexDigit(s[at + k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

void putHex4(std::string& s, size_t at, char32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    // The lowest digit is written first, from the right: 0x4E00 fills positions 4 to 1 with 0, 0,
    // E, 4. The brackets stay untouched.
    for (int k = 4; k >= 1; --k) {
        s[at + static_cast<size_t>(k)] = digits[value & 0xF];
        value >>= 4;
    }
}

// One line of a map section: "<src> <dst>" (bfchar), "<first> <last> <dst>" or
// "<first> <last> [<dst> <dst> ...]" (bfrange). The destinations are mended; a range with one
// start value covers consecutive code points and is left alone unless it maps a single glyph.
int mendLine(std::string& s, size_t begin, size_t end, bool range,
             const std::function<char32_t(char32_t)>& meant) {
    std::vector<size_t> tokens;
    for (size_t i = begin; i < end; ++i)
        if (s[i] == '<') tokens.push_back(i);
    auto mendAt = [&](size_t at) {
        const long cp = hex4(s, at);
        if (cp < 0) return 0;
        const char32_t to = meant(static_cast<char32_t>(cp));
        // Four digits hold at most FFFF, so a larger code would not fit in place.
        if (to == static_cast<char32_t>(cp) || to == 0 || to > 0xFFFF) return 0;
        putHex4(s, at, to);
        return 1;
    };
    int mended = 0;
    if (!range) {
        if (tokens.size() == 2) mended += mendAt(tokens[1]);
        return mended;
    }
    if (tokens.size() < 3) return 0;
    // The search may run past this line, so a bracket counts only before `end`; npos is larger
    // than `end` and reads as no list.
    const bool list = s.find('[', tokens[1]) < end;
    if (list) {
        for (size_t k = 2; k < tokens.size(); ++k) mended += mendAt(tokens[k]);
    } else if (tokens.size() == 3 && hex4(s, tokens[0]) == hex4(s, tokens[1])) {
        mended += mendAt(tokens[2]);
    }
    return mended;
}

}  // namespace

// Returns how many destinations changed; `meant` returns its argument to keep a code. Maps are
// found by their plain keywords, so one inside a compressed stream is passed over.
int mendToUnicodeMaps(std::string& bytes, const std::function<char32_t(char32_t)>& meant) {
    int mended = 0;
    for (size_t at = 0; (at = bytes.find("begincmap", at)) != std::string::npos;) {
        const size_t stop = bytes.find("endcmap", at);
        if (stop == std::string::npos) break;
        bool inChar = false;
        bool inRange = false;
        for (size_t line = at; line < stop;) {
            size_t next = bytes.find('\n', line);
            // The last line is cut at endcmap, so nothing beyond the map is changed.
            if (next == std::string::npos || next > stop) next = stop;
            const std::string_view text(bytes.data() + line, next - line);
            if (text.find("beginbfchar") != std::string_view::npos) {
                inChar = true;
            } else if (text.find("endbfchar") != std::string_view::npos) {
                inChar = false;
            } else if (text.find("beginbfrange") != std::string_view::npos) {
                inRange = true;
            } else if (text.find("endbfrange") != std::string_view::npos) {
                inRange = false;
            } else if (inChar || inRange) {
                mended += mendLine(bytes, line, next, inRange, meant);
            }
            line = next + 1;
        }
        at = stop;
    }
    return mended;
}

int mendPdfText(std::string& bytes, const QString& drawn, const std::vector<QFont>& fonts) {
    // The characters drawn, by the glyph each font gives them.
    QSet<char32_t> drawnSet;
    for (char32_t c : drawn.toUcs4()) drawnSet.insert(c);
    std::vector<QRawFont> raws;
    std::vector<std::map<quint32, char32_t>> byGlyph;
    for (const QFont& font : fonts) {
        QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid()) continue;
        std::map<quint32, char32_t> glyphs;
        for (char32_t c : drawnSet) {
            if (c > 0xFFFF || c < 0x20) continue;
            const auto indexes =
                raw.glyphIndexesForString(QString(QChar(static_cast<char16_t>(c))));
            // Glyph 0 stands for a missing character, and unrelated characters would match through
            // it. The first character met for a glyph is kept.
            if (indexes.size() == 1 && indexes[0] != 0) glyphs.emplace(indexes[0], c);
        }
        // Both lists grow together, so index f means the same font in each.
        raws.push_back(raw);
        byGlyph.push_back(std::move(glyphs));
    }
    const auto meant = [&](char32_t cp) -> char32_t {
        // With U+4E00 drawn and U+2F00 in the map, a font giving both one glyph turns 2F00 into
        // 4E00. A code that was itself drawn is kept.
        if (drawnSet.contains(cp) || cp < 0x20) return cp;
        for (size_t f = 0; f < raws.size(); ++f) {
            const auto indexes =
                raws[f].glyphIndexesForString(QString(QChar(static_cast<char16_t>(cp))));
            if (indexes.size() != 1 || indexes[0] == 0) continue;
            if (auto it = byGlyph[f].find(indexes[0]); it != byGlyph[f].end()) return it->second;
        }
        return cp;
    };
    return mendToUnicodeMaps(bytes, meant);
}

int mendPdfText(const std::filesystem::path& pdf, const QString& drawn,
                const std::vector<QFont>& fonts) {
    auto read = common::readFileBytes(pdf);
    if (!read) return -1;
    std::string bytes = std::move(*read);
    const int mended = mendPdfText(bytes, drawn, fonts);
    // Without changes the file is not written at all; -1 is kept for a failed read or write.
    if (mended == 0) return 0;
    // In place of the file only when written whole: a full disk leaves it as it was.
    return common::writeFileAtomic(pdf, bytes) ? mended : -1;
}

}  // namespace platform
