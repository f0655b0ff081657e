/*
 * Formats numbers by display patterns, working on decimal digits instead of binary fractions.
 * formatPattern picks the section for the value's sign and hands it to fixedSection or
 * exponentSection. Both turn the magnitude into a Decimal, round it with roundAt and read the
 * digits back through digitAt. They report through `zero` whether nothing but zeros remained, and
 * formatPattern then decides on the minus sign. roundHalfAway takes the same path and parses the
 * text again.
 */
#include "common/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace common {
namespace {

// A non-negative value as decimal digits with the point after `pointPos` digits, kept to the
// 15 significant digits that the display conversion works with.
struct Decimal {
    std::string digits;  // no leading zeros unless the value is zero
    int pointPos = 0;    // digits before the decimal point (may be <= 0 or > size)
};

Decimal toDecimal(double v) {
    Decimal d;
    if (v == 0) {
        d.digits = "0";
        d.pointPos = 1;
        return d;
    }
    char buf[64];
    // One digit before the point and 14 after it make 15. 123.456 gives "1.23456000000000e+02", so
    // the digits are "123456000000000" and pointPos is 3. This step also settles halves: 2.675,
    // stored slightly below that value, becomes exactly 2.67500000000000 and later rounds to 2.68.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);  // d.dddddddddddddde±XX
    size_t e = s.find('e');
    int exp = std::atoi(s.c_str() + e + 1);
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.pointPos = exp + 1;
    return d;
}

// Rounds half away from zero so that `decimals` digits stay after the point.
Decimal roundAt(Decimal d, int decimals) {
    // 123.456 to two decimals keeps 3 + 2 = 5 digits; the sixth is 6, so "12345" becomes "12346".
    // A negative count means that even the first digit lies beyond the rounding place, as with
    // 0.004 to one decimal.
    int keep = d.pointPos + decimals;  // digits kept
    if (keep < 0) return Decimal{"0", 1};
    if (keep >= static_cast<int>(d.digits.size())) return d;
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (d.digits[i] == '9') {
                d.digits[i] = '0';
            } else {
                ++d.digits[i];
                break;
            }
        }
        // The carry ran past the first digit: 9.96 to one decimal goes from "99" to "00" to "100"
        // with pointPos 2, which is 10.0. With no digits kept, 0.06 arrives here directly and
        // becomes 0.1.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    // Nothing was kept and nothing rounded up, as with 0.04 to one decimal.
    if (d.digits.empty()) return Decimal{"0", 1};
    return d;
}

bool isZero(const Decimal& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

// Digit at position p counted from the point (p = 0 the units digit, p < 0 decimals).
char digitAt(const Decimal& d, int p) {
    // With digits "12346" and pointPos 3, p = 0 gives index 2, the '3', and p = -2 gives index 4,
    // the '6'. Places outside the stored digits read as '0', so callers need no padding of their
    // own.
    int idx = d.pointPos - 1 - p;
    if (idx < 0 || idx >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[idx];
}

std::string fixedSection(double value, std::string_view pat, bool& zero) {
    size_t first = pat.find_first_of("0#");
    size_t last = pat.find_last_of("0#");
    if (first == std::string_view::npos) {
        zero = false;
        return std::string(pat);
    }
    std::string prefix(pat.substr(0, first)), suffix(pat.substr(last + 1));
    std::string_view body = pat.substr(first, last - first + 1);
    size_t point = body.find('.');
    std::string_view intPat = body.substr(0, point);
    std::string_view decPat = point == std::string_view::npos ? "" : body.substr(point + 1);
    int decimals = static_cast<int>(decPat.size());
    // Decimals before the first '#' always show; zeros behind them are trimmed. With "0.0##", 1.5
    // gives "500" and then "5", while 2 keeps one zero: "2.0".
    int minDecimals = static_cast<int>(
        decPat.find('#') == std::string_view::npos ? decPat.size() : decPat.find('#'));
    int minInt = 0;
    for (char c : intPat)
        if (c == '0') ++minInt;

    Decimal d = roundAt(toDecimal(std::fabs(value)), decimals);
    zero = isZero(d);
    std::string intDigits;
    for (int p = std::max(d.pointPos, 1) - 1; p >= 0; --p) intDigits.push_back(digitAt(d, p));
    size_t nz = intDigits.find_first_not_of('0');
    // Leading zeros are dropped first and put back only as far as the pattern's '0' places ask:
    // 0.5 shows as ".5" with "#.0" and as "0.5" with "0.0".
    intDigits = nz == std::string::npos ? "" : intDigits.substr(nz);
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, minInt - intDigits.size(), '0');
    std::string decDigits;
    for (int p = -1; p >= -decimals; --p) decDigits.push_back(digitAt(d, p));
    while (static_cast<int>(decDigits.size()) > minDecimals && decDigits.back() == '0')
        decDigits.pop_back();
    std::string out = prefix + intDigits;
    if (point != std::string_view::npos) out += "." + decDigits;
    return out + suffix;
}

std::string exponentSection(double value, std::string_view pat, bool& zero) {
    size_t e = pat.find_first_of("Ee");
    // Literal text before the first digit and after the exponent's digits shows as written.
    size_t firstDigit = pat.find_first_of("0#");
    if (firstDigit == std::string_view::npos || firstDigit > e) firstDigit = e;
    std::string_view prefix = pat.substr(0, firstDigit);
    std::string_view mant = pat.substr(firstDigit, e - firstDigit);
    // formatPattern has checked that a sign follows the E, so this index is within the pattern.
    char sign = pat[e + 1];
    std::string_view expPat = pat.substr(e + 2);
    size_t lastDigit = expPat.find_last_of("0#");
    std::string_view suffix =
        lastDigit == std::string_view::npos ? expPat : expPat.substr(lastDigit + 1);
    expPat = expPat.substr(0, expPat.size() - suffix.size());
    int expDigits = 0;
    for (char c : expPat)
        if (c == '0' || c == '#') ++expDigits;
    size_t point = mant.find('.');
    int decimals = point == std::string_view::npos ? 0 : static_cast<int>(mant.size() - point - 1);
    int intDigits = 0;
    for (size_t i = 0; i < (point == std::string_view::npos ? mant.size() : point); ++i)
        if (mant[i] == '0' || mant[i] == '#') ++intDigits;
    if (intDigits < 1) intDigits = 1;

    double a = std::fabs(value);
    Decimal d = toDecimal(a);
    // The exponent makes up for moving the point behind the mantissa's whole digits. With
    // "0.0000E+00", 12345.678 has pointPos 5 and one whole digit, so exp is 4 and the result
    // "1.2346E+04".
    int exp = a == 0 ? 0 : d.pointPos - intDigits;
    d.pointPos = intDigits;  // mantissa
    if (a == 0) d = Decimal{"0", 1};
    d = roundAt(d, decimals);
    if (d.pointPos > intDigits) {  // 9.99995 rounded up to 10.0000
        d.pointPos = intDigits;
        ++exp;
        d = roundAt(d, decimals);
    }
    zero = isZero(d);
    std::string out;
    for (int p = intDigits - 1; p >= 0; --p) out.push_back(digitAt(d, p));
    if (point != std::string_view::npos) {
        out.push_back('.');
        for (int p = -1; p >= -decimals; --p) out.push_back(digitAt(d, p));
    }
    out.push_back(pat[e]);
    // A negative exponent shows its sign under either pattern; a plus appears only when the
    // pattern has "E+".
    if (exp < 0)
        out.push_back('-');
    else if (sign == '+')
        out.push_back('+');
    std::string ed = std::to_string(std::abs(exp));
    if (static_cast<int>(ed.size()) < expDigits) ed.insert(0, expDigits - ed.size(), '0');
    return std::string(prefix) + out + ed + std::string(suffix);
}

}  // namespace

std::string formatPattern(double value, std::string_view pattern) {
    std::string_view pos = pattern, neg;
    size_t semi = pattern.find(';');
    if (semi != std::string_view::npos) {
        pos = pattern.substr(0, semi);
        neg = pattern.substr(semi + 1);
    }
    // An empty second section counts as absent: the first one is used and the minus sign added
    // below.
    bool useNeg = value < 0 && !neg.empty();
    std::string_view pat = useNeg ? neg : pos;
    bool zero = false;
    size_t e = pat.find_first_of("Ee");
    // An E without a sign behind it is no exponent, and the pattern is treated as a fixed one.
    bool expForm = e != std::string_view::npos && e + 1 < pat.size() &&
                   (pat[e + 1] == '+' || pat[e + 1] == '-');
    std::string body = expForm ? exponentSection(value, pat, zero) : fixedSection(value, pat, zero);
    // A negative value that rounds to zero shows without its minus sign.
    if (value < 0 && !useNeg && !zero) body.insert(0, "-");
    return body;
}

double roundHalfAway(double value, int decimals) {
    // Zero or negative `decimals` round to a whole number.
    std::string s = formatPattern(value, decimals > 0 ? "0." + std::string(decimals, '0') : "0");
    double v = 0;
    const char* first = s.c_str();
    std::from_chars(first, first + s.size(), v);
    return v;
}

}  // namespace common
