/*
 * Formats numbers and fields for a drawing's command lines and parses them back, with stateless
 * helpers that report input they can't read through their return value.
 */
#include "standins/pallodex/drawing_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "standins/pallodex/chapter_file.h"
#include "standins/pallodex/report_layout.h"

namespace pallodex {

std::string coordinate(double v) {
    // As "%04ld" writes it: at least four characters, a minus sign among them, zeros after it.
    const long whole = std::lround(v);
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, whole);
    std::string text(digits, end);
    // Zeros go in behind the sign, so -5 becomes "-005" and 7.6, rounded first, "0008".
    const size_t sign = whole < 0 ? 1 : 0;
    if (ec == std::errc() && text.size() < 4) text.insert(sign, 4 - text.size(), '0');
    return text;
}

std::string fieldsFrom(const std::vector<std::string>& fields, size_t first) {
    std::string out;
    for (size_t k = first; k < fields.size(); ++k) out += " " + fields[k];
    return out;
}

size_t followingLines(const std::vector<std::string>& fields) {
    if (fields.empty()) return 0;
    if (fields[0] == "K" || fields[0] == "B") return 1;
    // A missing, unreadable or negative count gives 0; cast unclamped, -1 would become a huge
    // size_t.
    if (fields[0] == "D" && fields.size() > 1)
        return static_cast<size_t>(std::max(0, toInt(fields[1]).value_or(0)));
    return 0;
}

// Both numbers are parsed before either is stored, so x and y stay unchanged on false; further
// fields are ignored.
bool cornerOf(const std::string& line, int& x, int& y) {
    const auto v = splitFields(line);
    if (v.size() < 2) return false;
    const auto vx = toInt(v[0]), vy = toInt(v[1]);
    if (!vx || !vy) return false;
    x = *vx;
    y = *vy;
    return true;
}

}  // namespace pallodex
