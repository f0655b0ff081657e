/*
 * Turns character positions in CP932 lines into byte offsets, with nextChar as the one stepping
 * rule behind both column cutting and text search.
 */
#include "main/flip/deck/deck_lines.h"

#include "common/listline.h"

namespace flip::detail {

namespace {
bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

size_t nextChar(std::string_view line, size_t at) {
    if (at >= line.size()) return line.size();
    const size_t step = isLeadByte(static_cast<unsigned char>(line[at])) ? 2 : 1;
    // A lead byte that ends the line would step past it; the clamp keeps the offset valid for
    // substr.
    return at + step > line.size() ? line.size() : at + step;
}
}  // namespace

size_t columnOffset(std::string_view line, int column) {
    size_t at = 0;
    // For the bytes 82 A0 41, column 2 starts at offset 2 and column 3 gives 3, the line's size.
    for (int c = 1; c < column && at < line.size(); ++c) at = nextChar(line, at);
    return at;
}

std::string_view columns(std::string_view line, int first, int last) {
    const size_t begin = columnOffset(line, first);
    size_t end = begin;
    for (int c = first; c <= last && end < line.size(); ++c) end = nextChar(line, end);
    return line.substr(begin, end - begin);
}

double fieldValue(std::string_view line, int first, int last) {
    return common::leadingNumber(columns(line, first, last));
}

bool startsWith(std::string_view line, std::string_view keyword) {
    return line.substr(0, keyword.size()) == keyword;
}

size_t findText(std::string_view line, std::string_view needle, size_t from) {
    // Stepping by characters keeps a trail byte from matching an ASCII needle; `from` must itself
    // be a character boundary.
    for (size_t at = from; at < line.size(); at = nextChar(line, at))
        if (line.substr(at, needle.size()) == needle) return at;
    return std::string_view::npos;
}

}  // namespace flip::detail
