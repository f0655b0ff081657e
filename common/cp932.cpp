#include "common/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace common {
namespace {

// The bytes of the character at the start of `in` when `in` is UTF-8: a well-formed sequence
// is one character; a broken byte stands alone.
size_t utf8CharacterLength(std::string_view in) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
    const unsigned char lead = byte(0);
    size_t n = 1;
    std::uint32_t cp = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        n = 2, cp = lead & 0x1Fu, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        n = 3, cp = lead & 0x0Fu, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        n = 4, cp = lead & 0x07u, least = 0x10000;
    else
        return 1;
    if (n > in.size()) return 1;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 1;
        cp = cp << 6 | (byte(k) & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
    return n;
}

// The bytes of the character at the start of `in` when `in` is code page 932: a lead byte with
// a trail byte after it is one character, even when the code names none.
size_t cp932CharacterLength(std::string_view in) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
    const bool lead = (byte(0) >= 0x81 && byte(0) <= 0x9F) || (byte(0) >= 0xE0 && byte(0) <= 0xFC);
    if (!lead || in.size() < 2) return 1;
    const bool trail = (byte(1) >= 0x40 && byte(1) <= 0x7E) || (byte(1) >= 0x80 && byte(1) <= 0xFC);
    return trail ? 2 : 1;
}

// Converts with iconv; a character that cannot be converted, or a broken byte, becomes one
// '?' and conversion goes on after it: a character lost is never several.
std::string convert(std::string_view in, const char* to, const char* from,
                    size_t (*characterLength)(std::string_view)) {
    std::string out;
    if (in.empty()) return out;
    // Both code pages write the ASCII characters as ASCII (the converter maps 0x5C and 0x7E to
    // themselves as well): most texts, numbers and file lines, need no converter opened.
    if (std::all_of(in.begin(), in.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(in);
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip the character of the source and mark it.
            const size_t skip = characterLength(std::string_view(src, srcLeft));
            out.push_back('?');
            src += skip;
            srcLeft -= skip;
        }
    }
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, dst - buf);
    iconv_close(cd);
    return out;
}

}  // namespace

std::string utf8ToCp932(std::string_view utf8) {
    return convert(utf8, "CP932", "UTF-8", utf8CharacterLength);
}

std::string cp932ToUtf8(std::string_view cp932) {
    return convert(cp932, "UTF-8", "CP932", cp932CharacterLength);
}

std::vector<std::string> cp932Unheld(std::string_view utf8) {
    std::vector<std::string> unheld;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = utf8CharacterLength(utf8.substr(i));
        const std::string_view c = utf8.substr(i, n);
        i += n;
        // Only '?' itself is written as '?'.
        if (static_cast<unsigned char>(c[0]) < 0x80 || utf8ToCp932(c) != "?") continue;
        if (std::find(unheld.begin(), unheld.end(), c) == unheld.end()) unheld.emplace_back(c);
    }
    return unheld;
}

std::string cp932Held(std::string_view utf8) {
    const std::vector<std::string> unheld = cp932Unheld(utf8);
    if (unheld.empty()) return std::string(utf8);
    std::string held;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = utf8CharacterLength(utf8.substr(i));
        const std::string_view c = utf8.substr(i, n);
        i += n;
        if (std::find(unheld.begin(), unheld.end(), c) == unheld.end()) held.append(c);
    }
    return held;
}

std::optional<std::vector<std::string>> readCp932Lines(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return splitLines(cp932ToUtf8(*bytes));
}

bool writeCp932Lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::error_code why;
    return writeCp932Lines(path, lines, why);
}

bool writeCp932Lines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                     std::error_code& why, FileRole role) {
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    return writeFileAtomic(path, utf8ToCp932(text), why, role);
}

}  // namespace common
