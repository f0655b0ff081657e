/*
 * Writes and reads comma-separated list lines and converts numbers to and from text independently
 * of the locale. ListWriter and PrintLine append to one string and return themselves, so calls
 * chain. ListReader keeps its own copy of the text and moves a position and a line count forward
 * through it: item() takes a raw item with the separator behind it, real() parses that item, and
 * integer() rounds the parsed value. leadingNumber accepts a number with other text behind it,
 * strictNumber refuses such a remainder.
 */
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
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3", not
    // "0.30000000000000004".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::string formatPrintNumber(double value) {
    std::string s = formatGeneral(value);
    // The sign is set aside so that the zero test sees the first digit: -0.5 becomes "0.5", then
    // ".5", and leaves as "-.5 ".
    bool negative = !s.empty() && s[0] == '-';
    std::string body = negative ? s.substr(1) : s;
    if (body.size() > 1 && body[0] == '0' && body[1] == '.') body.erase(0, 1);
    return (negative ? "-" : " ") + body + " ";
}

void ListWriter::separator() {
    // An empty line stands for "no item yet". Even an empty text item leaves its two quotes, so
    // the item after it still gets its comma.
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
// Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are passed over, so a
// three-byte character takes one column.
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
    // Moves to the next multiple of 14 beyond the column: 5 goes to 14, and 14 goes on to 28, so
    // at least one blank is added.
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
    // Only one comma is taken: in "a,,b" the second one stays, and item() then returns an empty
    // item for it.
    if (m_pos < m_text.size() && m_text[m_pos] == ',') {
        ++m_pos;
    } else if (m_pos < m_text.size() && m_text[m_pos] == '\n') {
        ++m_pos;
        ++m_line;
    }
}

bool ListReader::atEnd() {
    // Looks ahead with a copy of the position, so neither the position nor the line count changes.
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
        // A text item ends at the next quote or, without one, at the line end, so a lost quote
        // cannot swallow the following lines. The newline itself is left for skipSeparators(),
        // which counts it.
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
    // Blanks inside the text go as well, so "1 234" reads as 1234.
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
        // The exponent is gathered apart and joined only once it has a digit: "12E+" reads as 12,
        // while "1.5D3" becomes "1.5e3".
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
    // from_chars accepts a minus sign but no plus sign.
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

long long roundHalfEven(double value) {
    const double r = std::nearbyint(value);
    // The cast of a value beyond the range is undefined: a count that large is held at the edge,
    // and NaN counts nothing.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(r)) return 0;
    // 2^63 is exact as a double but one more than the largest long long, hence >= here. -2^63
    // itself still fits, hence the strict < below.
    if (r >= kLimit) return std::numeric_limits<long long>::max();
    if (r < -kLimit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

std::optional<double> ListReader::real() {
    auto s = item();
    if (!s) return std::nullopt;
    double v = 0;
    // An empty item is 0; other items without a leading number give nullopt. The item is consumed
    // either way, so the next call continues behind it.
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
    // After item() has taken the last item of a line, the position is already on the next line,
    // and that line is returned. An empty line gives an empty string, not nullopt.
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
    // from_chars stops at the first character that does not fit, so "12a" fails the end test. It
    // also accepts "inf" and "nan", which the finite test refuses. An underflow such as "1e-400"
    // is refused too, where leadingNumber gives 0.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace common
