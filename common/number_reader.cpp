#include "common/number_reader.h"

#include <charconv>
#include <cmath>

#include "common/listline.h"

namespace common {

namespace {

bool separator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void NumberReader::skip() {
    while (m_pos < m_text.size() && separator(m_text[m_pos])) {
        if (m_text[m_pos] == '\n') ++m_line;
        ++m_pos;
    }
}

void NumberReader::fail(const char* what) {
    Error e{m_file + ": " + what, m_file, m_line, what};
    m_error = std::move(e);
}

double NumberReader::next() {
    if (m_error) return 0;
    skip();
    if (m_pos >= m_text.size()) {
        fail("データが足りません");
        return 0;
    }
    const char* first = m_text.data() + m_pos;
    const char* const textEnd = m_text.data() + m_text.size();
    if (*first == '+') ++first;
    double v = 0;
    // No separator can be part of a number: a conversion that stops at one (or at the end)
    // has taken the whole item, without a second pass to find where the item ends.
    auto res = std::from_chars(first, textEnd, v);
    if (res.ec == std::errc() && res.ptr != first && (res.ptr == textEnd || separator(*res.ptr))) {
        m_pos = static_cast<size_t>(res.ptr - m_text.data());
    } else {
        // Something follows the number inside the item: the number is what the item's text
        // starts with.
        size_t end = m_pos;
        while (end < m_text.size() && !separator(m_text[end])) ++end;
        m_pos = end;
        v = 0;
        res = std::from_chars(first, m_text.data() + end, v);
    }
    if (res.ec != std::errc() || res.ptr == first || !std::isfinite(v)) {
        fail("数値でない値があります");
        return 0;
    }
    return v;
}

std::optional<long long> NumberReader::count(long long max) {
    const double v = next();
    if (m_error) return std::nullopt;
    const long long n = roundHalfEven(v);
    if (n < 0 || n > max) {
        fail("データ数が正しくありません");
        return std::nullopt;
    }
    return n;
}

}  // namespace common
