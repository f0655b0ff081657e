#include "common/listline.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace common {

std::string formatGeneral(double value) {
    if (value == 0) return "0";  // also -0
    // to_chars, not printf: the C library's locale may use a comma as decimal separator.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::string formatPrintNumber(double value) {
    std::string s = formatGeneral(value);
    bool negative = !s.empty() && s[0] == '-';
    std::string body = negative ? s.substr(1) : s;
    if (body.size() > 1 && body[0] == '0' && body[1] == '.') body.erase(0, 1);
    return (negative ? "-" : " ") + body + " ";
}

void ListWriter::separator() {
    if (!m_line.empty()) m_line.push_back(',');
}

ListWriter& ListWriter::text(std::string_view s) {
    separator();
    m_line.push_back('"');
    m_line.append(s);
    m_line.push_back('"');
    return *this;
}

ListWriter& ListWriter::integer(long long v) {
    separator();
    m_line += std::to_string(v);
    return *this;
}

ListWriter& ListWriter::real(double v) {
    separator();
    m_line += formatGeneral(v);
    return *this;
}

namespace {
size_t charCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

PrintLine& PrintLine::add(std::string_view text) {
    m_line.append(text);
    return *this;
}

PrintLine& PrintLine::add(double number) { return add(formatPrintNumber(number)); }

PrintLine& PrintLine::zone() {
    size_t col = charCount(m_line);
    size_t target = (col / 14 + 1) * 14;
    m_line.append(target - col, ' ');
    return *this;
}

ListReader::ListReader(std::string_view text) : m_text(text) {}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace

void ListReader::skipSeparators() {
    // After an item: blanks, then at most one comma or one line end.
    while (m_pos < m_text.size() && isBlank(m_text[m_pos])) ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == ',') {
        ++m_pos;
    } else if (m_pos < m_text.size() && m_text[m_pos] == '\n') {
        ++m_pos;
        ++m_line;
    }
}

bool ListReader::atEnd() {
    size_t p = m_pos;
    while (p < m_text.size() && (isBlank(m_text[p]) || m_text[p] == '\n')) ++p;
    return p >= m_text.size();
}

bool ListReader::nextIsText() {
    size_t p = m_pos;
    while (p < m_text.size() && (isBlank(m_text[p]) || m_text[p] == '\n')) ++p;
    return p < m_text.size() && m_text[p] == '"';
}

std::optional<std::string> ListReader::item() {
    // Leading blanks and empty lines before an item are skipped.
    while (m_pos < m_text.size() && (isBlank(m_text[m_pos]) || m_text[m_pos] == '\n')) {
        if (m_text[m_pos] == '\n') ++m_line;
        ++m_pos;
    }
    if (m_pos >= m_text.size()) return std::nullopt;
    std::string out;
    if (m_text[m_pos] == '"') {
        size_t end = m_text.find_first_of("\"\n", m_pos + 1);
        if (end == std::string::npos) end = m_text.size();
        out = m_text.substr(m_pos + 1, end - m_pos - 1);
        if (!out.empty() && out.back() == '\r') out.pop_back();
        m_pos = (end < m_text.size() && m_text[end] == '"') ? end + 1 : end;
        // Anything up to the next separator belongs to nothing.
        while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '\n' &&
               !isBlank(m_text[m_pos]))
            ++m_pos;
    } else {
        size_t end = m_pos;
        while (end < m_text.size() && m_text[end] != ',' && m_text[end] != '\n' &&
               !isBlank(m_text[end]))
            ++end;
        out = m_text.substr(m_pos, end - m_pos);
        m_pos = end;
    }
    skipSeparators();
    return out;
}

namespace {
// Length of the leading number of s (after blanks were removed); 0 when there is none.
bool parseLeading(std::string_view text, double& value) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s.push_back(c);
    size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        num.push_back(s[i++]);
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            num.push_back(s[i++]);
            digits = true;
        }
    }
    if (!digits) {
        value = 0;
        return false;
    }
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        bool expDigits = false;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            exp.push_back(s[j++]);
            expDigits = true;
        }
        if (expDigits) num += exp;
    }
    // from_chars never looks at the locale (Qt sets LC_NUMERIC from the environment).
    const char* first = num.c_str();
    if (*first == '+') ++first;
    auto res = std::from_chars(first, num.c_str() + num.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large for a double is damage, not a number; an underflow is simply 0.
        value = 0;
        return num.find("e-") != std::string::npos;
    }
    return true;
}
}  // namespace

double leadingNumber(std::string_view text) {
    double v = 0;
    parseLeading(text, v);
    return v;
}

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

bool asciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether a unit begins at `at`: a letter, a percent sign, or one of the squared unit signs of
// the Japanese character set ("㎡", "㎝", "㎏" ...).
bool unitStart(std::string_view text, size_t at) {
    if (at >= text.size()) return false;
    if (asciiLetter(text[at]) || text[at] == '%') return true;
    const char32_t c = codePointAt(text, at).first;
    return c >= 0x3380 && c <= 0x33FF;
}

// A mark that reads as a decimal point or a thousands mark between digits.
size_t decimalMarkLength(std::string_view text, size_t at) {
    if (text[at] == '.' || text[at] == ',') return 1;
    const char32_t c = codePointAt(text, at).first;
    // "。", "、" and their half-width forms, and the middle dots.
    if (c == 0x3002 || c == 0x3001 || c == 0xFF61 || c == 0xFF64 || c == 0x30FB || c == 0xFF65 ||
        c == 0x00B7)
        return codePointAt(text, at).second;
    return 0;
}

}  // namespace

std::optional<std::string> enteredNumber(std::string_view typed) {
    const std::string normal = asciiForm(typed);
    std::string_view text = normal;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::string();
    const auto digit = [&](size_t k) {
        return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
    };
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    bool digits = false;
    for (; digit(i); ++i) digits = true;
    if (i < text.size() && text[i] == '.')
        for (++i; digit(i); ++i) digits = true;
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (digit(j)) {
            while (digit(j)) ++j;
            i = j;
        }
    }
    // A number too large for a double ("1e400") would be read as 0.
    double value = 0;
    if (!parseLeading(text.substr(0, i), value)) return std::nullopt;
    const std::string_view rest = text.substr(i);
    if (rest.empty()) return std::string(text.substr(0, i));
    // A letter that stands for a digit right after the number is a typo ("1O.5", "2.O", "1l").
    if (std::string_view("OolIL").find(rest.front()) != std::string_view::npos) return std::nullopt;
    // What follows is a unit only when it starts with one ("m", " kN/m3", "%") and does not go
    // on with digits after a decimal mark ("12m.5"). Anything else would cut the number short:
    // "1,000", "12-5", "3/4", "12。5".
    size_t k = 0;
    while (k < rest.size() && blank(rest[k])) ++k;
    if (!unitStart(rest, k)) return std::nullopt;
    for (; k < rest.size(); ++k) {
        const size_t mark = decimalMarkLength(rest, k);
        if (mark > 0 && k + mark < rest.size() &&
            std::isdigit(static_cast<unsigned char>(rest[k + mark])))
            return std::nullopt;
    }
    return std::string(text.substr(0, i));
}

std::optional<double> enteredValue(std::string_view typed) {
    const std::optional<std::string> number = enteredNumber(typed);
    if (!number) return std::nullopt;
    return leadingNumber(*number);
}

long long roundHalfEven(double value) {
    const double r = std::nearbyint(value);
    // The cast of a value beyond the range is undefined: a count that large is held at the edge,
    // and NaN counts nothing.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(r)) return 0;
    if (r >= kLimit) return std::numeric_limits<long long>::max();
    if (r < -kLimit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

std::optional<double> ListReader::real() {
    auto s = item();
    if (!s) return std::nullopt;
    double v = 0;
    if (!parseLeading(*s, v) && !s->empty()) return std::nullopt;
    return v;
}

std::optional<long long> ListReader::integer() {
    auto v = real();
    if (!v) return std::nullopt;
    return roundHalfEven(*v);
}

std::optional<std::string> ListReader::lineText() {
    if (m_pos >= m_text.size()) return std::nullopt;
    size_t end = m_text.find('\n', m_pos);
    std::string out =
        m_text.substr(m_pos, end == std::string::npos ? std::string::npos : end - m_pos);
    if (!out.empty() && out.back() == '\r') out.pop_back();
    m_pos = end == std::string::npos ? m_text.size() : end + 1;
    if (end != std::string::npos) ++m_line;
    return out;
}

}  // namespace common

namespace common {

std::optional<double> strictNumber(std::string_view item) {
    if (item.empty()) return 0.0;
    std::string s(item);
    for (char& c : s)
        if (c == 'D' || c == 'd') c = 'e';  // Fortran-written records use D exponents
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') ++first;
    if (first == last || *first == '+') return std::nullopt;
    double v = 0;
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace common
