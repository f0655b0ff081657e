#include "common/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace common {
namespace {

// Converts with iconv; an unconvertible or broken sequence becomes '?' and conversion goes on.
std::string convert(std::string_view in, const char* to, const char* from) {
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
            // EILSEQ or EINVAL: skip one byte of the source and mark it.
            out.push_back('?');
            ++src;
            --srcLeft;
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

std::string utf8ToCp932(std::string_view utf8) { return convert(utf8, "CP932", "UTF-8"); }

std::string cp932ToUtf8(std::string_view cp932) { return convert(cp932, "UTF-8", "CP932"); }

std::optional<std::vector<std::string>> readCp932Lines(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return splitLines(cp932ToUtf8(*bytes));
}

bool writeCp932Lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    return writeFileAtomic(path, utf8ToCp932(text));
}

}  // namespace common
