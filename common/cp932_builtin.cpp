#include "common/cp932_builtin.h"

#include <algorithm>
#include <cstdint>

namespace common {
namespace {

// Character << 16 | code, by character; a code below 0x100 is one byte.
#include "common/cp932_table.inc"

// The character of a well-formed UTF-8 sequence at text[i], or -1; `length` gets its length.
long decode(std::string_view text, size_t i, size_t& length) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t n = 0;
    std::uint32_t cp = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        n = 2, cp = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        n = 3, cp = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        n = 4, cp = lead & 0x07, least = 0x10000;
    else
        return -1;
    if (i + n > text.size()) return -1;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    length = n;
    return static_cast<long>(cp);
}

}  // namespace

std::string utf8ToCp932Builtin(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        size_t length = 0;
        const long cp = decode(utf8, i, length);
        const std::uint32_t* at = std::end(kTable);
        if (cp >= 0 && cp <= 0xFFFF)
            at = std::lower_bound(std::begin(kTable), std::end(kTable),
                                  static_cast<std::uint32_t>(cp) << 16);
        if (at == std::end(kTable) || (*at >> 16) != static_cast<std::uint32_t>(cp)) {
            // As the converter goes on: the character (or a broken byte) marked once, and on
            // from the next.
            out.push_back('?');
            i += cp >= 0 ? length : 1;
            continue;
        }
        const std::uint32_t code = *at & 0xFFFF;
        if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
        i += length;
    }
    return out;
}

}  // namespace common
