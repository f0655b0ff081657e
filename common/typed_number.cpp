#include "common/typed_number.h"

#include <charconv>
#include <cstddef>
#include <utility>

namespace common {
namespace {

// The code point of the UTF-8 sequence at `at` and its length; a stray byte stands for itself.
std::pair<char32_t, size_t> codePointAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 1;
    if (length == 1 || at + length > text.size()) return {lead, 1};
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return {lead, 1};
        c = (c << 6) | (byte(at + k) & 0x3F);
    }
    return {c, length};
}

// A typed text with what an input method types in full width in its ASCII form: digits, signs,
// decimal marks, letters and the ideographic blank ("１２．５ｍ" is "12.5m"). Anything else stays
// as typed.
std::string asciiForm(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto [c, length] = codePointAt(text, i);
        if (c >= 0xFF01 && c <= 0xFF5E)
            out.push_back(static_cast<char>(c - 0xFEE0));
        else if (c == 0x3000)
            out.push_back(' ');
        else if (c == 0x2212)  // the minus sign of the JIS table
            out.push_back('-');
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool asciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool exponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The length of a squared unit sign of the Japanese character set ("㎡", "㎝", "㎏" ...) at `at`,
// else 0.
size_t unitSignLength(std::string_view text, size_t at) {
    const auto [c, length] = codePointAt(text, at);
    return c >= 0x3380 && c <= 0x33FF ? length : 0;
}

// Whether `rest`, what follows a number, names a unit (or is empty).
bool isUnit(std::string_view rest) {
    size_t k = 0;
    while (k < rest.size() && blank(rest[k])) ++k;
    if (k == rest.size()) return k == 0;  // blanks alone were trimmed before
    const char first = rest[k];
    // Letters typed for digits ("1O.5", "12 O"), a hexadecimal mark, an exponent without digits.
    if (std::string_view("OolILxXeEdD").find(first) != std::string_view::npos) return false;
    if (!asciiLetter(first) && first != '%' && unitSignLength(rest, k) == 0) return false;
    bool afterLetter = false;
    while (k < rest.size()) {
        const char c = rest[k];
        if (asciiLetter(c)) {
            afterLetter = true;
            ++k;
        } else if (c == '/' || c == '%') {
            afterLetter = false;
            ++k;
        } else if ((c == '2' || c == '3') && afterLetter) {
            afterLetter = false;  // "m2", never "m22"
            ++k;
        } else if (const size_t sign = unitSignLength(rest, k)) {
            afterLetter = false;
            k += sign;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<TypedNumber> typedNumber(std::string_view typed) {
    const std::string normal = asciiForm(typed);
    std::string_view text = normal;
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return TypedNumber{};
    const auto digitAt = [&](size_t k) { return k < text.size() && digit(text[k]); };
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    bool digits = false;
    for (; digitAt(i); ++i) digits = true;
    if (i < text.size() && text[i] == '.')
        for (++i; digitAt(i); ++i) digits = true;
    if (!digits) return std::nullopt;
    size_t mantissaEnd = i;
    if (i < text.size() && exponentMark(text[i])) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (digitAt(j)) {
            while (digitAt(j)) ++j;
            i = j;
        }
    }
    if (!isUnit(text.substr(i))) return std::nullopt;
    // from_chars never looks at the locale (Qt sets LC_NUMERIC from the environment); a Fortran
    // D exponent reads as E.
    std::string number(text.substr(0, i));
    if (i > mantissaEnd) number[mantissaEnd] = 'e';
    const char* first = number.c_str();
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, number.c_str() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large for a double is no number; a value too small for one is simply 0.
        if (number.find("e-") == std::string::npos) return std::nullopt;
        value = 0;
    } else if (ec != std::errc() || end != number.c_str() + number.size()) {
        return std::nullopt;
    }
    return TypedNumber{std::string(text.substr(0, i)), value};
}

}  // namespace common
