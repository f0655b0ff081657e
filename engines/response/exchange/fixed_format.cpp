#include "engines/response/exchange/fixed_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/decimal_digits.h"

namespace dravolt {

namespace {

void appendField(std::string& out, std::string_view text, int width) {
    if (static_cast<int>(text.size()) > width) {
        out.append(width, '*');
        return;
    }
    // One growth of the string for the whole field.
    const size_t at = out.size();
    out.append(width, ' ');
    std::memcpy(out.data() + at + (width - text.size()), text.data(), text.size());
}

// Powers of ten that a double holds exactly, as std::pow gives them.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kTabledDecimals = 22;
// Fields up to this width are built whole in a buffer: a tabled number takes at most
// 1 + 19 + 1 + 22 characters.
constexpr int kFieldRoom = 64;

// The `decimals` lowest digits of v ending at end, v divided by 10^decimals: for the counts the
// result files use most, the two parts are split by one division so that their digits come
// from two short chains of divisions instead of one long one.
template <int kDecimals>
char* putSplitDecimals(char* end, std::uint64_t& v) {
    constexpr std::uint64_t kScale = static_cast<std::uint64_t>(kPowersOfTen[kDecimals]);
    std::uint64_t low = v % kScale;
    v /= kScale;
    return common::putLowDigits(end, low, kDecimals);
}

char* putDecimals(char* end, std::uint64_t& v, int decimals) {
    switch (decimals) {
        case 4:
            return putSplitDecimals<4>(end, v);
        case 5:
            return putSplitDecimals<5>(end, v);
        case 6:
            return putSplitDecimals<6>(end, v);
        default:
            return common::putLowDigits(end, v, decimals);
    }
}

// Decimal digits of an unsigned integer.
std::string digitsOf(std::uint64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

}  // namespace

void appendI(std::string& out, long long value, int width) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    appendField(out, std::string(buf, end), width);
}

void appendF(std::string& out, float value, int width, int decimals) {
    if (!std::isfinite(value)) {
        out.append(width, '*');
        return;
    }
    // A float has 24 significant bits and 10^9 < 2^30, so the scaled value is exact in a double
    // and the half-away rounding below acts on the true binary value.
    const bool tabled = decimals >= 0 && decimals <= kTabledDecimals;
    double scaled = std::fabs(static_cast<double>(value)) *
                    (tabled ? kPowersOfTen[decimals] : std::pow(10.0, decimals));
    if (scaled >= 9.0e18) {
        out.append(width, '*');
        return;
    }
    // scaled + 0.5 is not negative and below 2^63: truncation is its floor.
    std::uint64_t units = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled + 0.5));
    if (tabled && width <= kFieldRoom) {
        // The listings print hundreds of thousands of numbers: built in place from the right in
        // a field of spaces, the decimals first (zeros where the units run out), then at least
        // one integer digit, and the field appended in one piece.
        char text[kFieldRoom];
        std::memset(text, ' ', sizeof text);
        char* const end = text + sizeof text;
        char* at = putDecimals(end, units, decimals);
        *--at = '.';
        const bool zeroBeforePoint = units == 0;
        at = common::putDigits(at, units);
        if (std::signbit(value)) *--at = '-';
        if (end - at > width && zeroBeforePoint) {
            // The zero before the point is optional: the sign, if any, takes its place.
            if (*at == '-') at[1] = '-';
            ++at;
        }
        if (end - at > width) {
            out.append(width, '*');
            return;
        }
        out.append(end - width, width);
        return;
    }
    if (tabled) {
        char text[64];
        int at = static_cast<int>(common::putLowDigits(text + sizeof text, units, decimals) - text);
        text[--at] = '.';
        const bool zeroBeforePoint = units == 0;
        at = static_cast<int>(common::putDigits(text + at, units) - text);
        if (std::signbit(value)) text[--at] = '-';
        int length = static_cast<int>(sizeof text) - at;
        if (length > width && zeroBeforePoint) {
            if (text[at] == '-') text[at + 1] = '-';
            ++at;
            --length;
        }
        appendField(out, std::string_view(text + at, length), width);
        return;
    }
    std::string digits = digitsOf(units);
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string text = std::signbit(value) ? "-" : "";
    text += digits.substr(0, digits.size() - decimals);
    text += '.';
    text += digits.substr(digits.size() - decimals);
    if (static_cast<int>(text.size()) > width) {
        // The zero before the point is optional.
        size_t zeroAt = text[0] == '-' ? 1 : 0;
        if (text[zeroAt] == '0' && text[zeroAt + 1] == '.') text.erase(zeroAt, 1);
    }
    appendField(out, text, width);
}

namespace {

// The mantissa digits and exponent of value's 0.ddd form, from the exact digits of the binary
// value, rounded half away from zero by hand.
void exactExponentDigits(float value, int decimals, std::string& mantissa, int& exponent) {
    char buf[160];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(value)),
                                   std::chars_format::scientific, decimals + 40);
    std::string s(buf, end);
    size_t ePos = s.find('e');
    int e10 = std::stoi(s.substr(ePos + 1));
    std::string all = s.substr(0, 1) + s.substr(2, ePos - 2);  // d.ddd -> dddd
    std::string kept = all.substr(0, decimals);
    bool up = all[decimals] >= '5';
    if (up) {
        int i = decimals - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++e10;
        }
    }
    mantissa = kept;
    exponent = e10 + 1;
}

// The same in double arithmetic, which the result files' hundreds of thousands of numbers
// need: the value scaled to `decimals` integer digits is off the true one by less than
// 2^-52 of itself, so it rounds the same way whenever it is further than that from a half.
// Returns false, leaving the work to the exact digits, when it is not.
[[gnu::always_inline]] inline bool fastExponentDigits(float value, int decimals, char* mantissa,
                                                      int& exponent) {
    if (decimals < 1 || decimals > 15) return false;
    const double a = std::fabs(static_cast<double>(value));
    // floor(log10 a) or one less, from the binary exponent (log10 2 ~ 78913 / 2^18): the loop
    // below settles it, and the digits do not depend on where it starts.
    const int e2 = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7FF) - 1023;
    int e10 = (e2 * 78913) >> 18;
    const double low = kPowersOfTen[decimals - 1], high = kPowersOfTen[decimals];
    double scaled = 0.0;
    for (int tries = 0;; ++tries) {
        const int k = decimals - 1 - e10;
        if (k > kTabledDecimals || -k > kTabledDecimals || tries == 3) return false;
        // One rounding: the powers are exact.
        scaled = k >= 0 ? a * kPowersOfTen[k] : a / kPowersOfTen[-k];
        if (scaled < low) {
            --e10;
        } else if (scaled >= high) {
            ++e10;
        } else {
            break;
        }
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= scaled * 0x1p-50) return false;
    auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (units >= static_cast<std::uint64_t>(high)) {
        units /= 10;
        ++e10;
    }
    // units has exactly `decimals` digits.
    if (decimals == 6) {
        // The result files' E15.6: two halves of three digits, each waiting on one division
        // instead of all on a chain of three.
        detail::putFixedDigits<6>(mantissa, units);
    } else {
        common::putLowDigits(mantissa + decimals, units, decimals);
    }
    exponent = e10 + 1;
    return true;
}

// A field made up by one of the append forms, copied into place: the rare values the direct
// forms leave to them.
template <typename Append>
char* putMadeUp(char* at, int width, Append append) {
    std::string field;
    append(field);
    std::memcpy(at, field.data(), static_cast<size_t>(width));
    return at + width;
}

}  // namespace

char* putI(char* at, long long value, int width) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    const auto length = static_cast<int>(end - buf);
    if (length > width) {
        std::memset(at, '*', static_cast<size_t>(width));
    } else {
        std::memset(at, ' ', static_cast<size_t>(width - length));
        std::memcpy(at + (width - length), buf, static_cast<size_t>(length));
    }
    return at + width;
}

char* putF(char* at, float value, int width, int decimals) {
    return putMadeUp(at, width, [&](std::string& s) { appendF(s, value, width, decimals); });
}

namespace {

[[gnu::always_inline]] inline char* putExponentField(char* at, float value, int width,
                                                     int decimals) {
    // Finite non-zero values whose digits the double arithmetic settles, in a field with room
    // for the zero before the point: the TRANS table's every number. The digits go straight to
    // their place (not through a buffer read back in pieces other than they were written).
    const auto madeUp = [&] {
        return putMadeUp(at, width, [&](std::string& s) { appendE(s, value, width, decimals); });
    };
    const int length = (std::signbit(value) ? 1 : 0) + 2 + decimals + 4;
    if (length > width || !std::isfinite(value) || value == 0.0f) return madeUp();
    char* const end = at + width;
    char* p = end - length + (std::signbit(value) ? 1 : 0);
    int exponent = 0;
    if (!fastExponentDigits(value, decimals, p + 2, exponent)) return madeUp();
    // Spaces up to the digits, a length known when compiled: the sign, zero and point follow.
    std::memset(at, ' ', static_cast<size_t>(width - decimals - 4));
    if (std::signbit(value)) p[-1] = '-';
    p[0] = '0';
    p[1] = '.';
    p += 2 + decimals;
    p[0] = 'E';
    p[1] = exponent < 0 ? '-' : '+';
    const int mag = std::abs(exponent);
    p[2] = static_cast<char>('0' + mag / 10);
    p[3] = static_cast<char>('0' + mag % 10);
    return end;
}

}  // namespace

char* putE(char* at, float value, int width, int decimals) {
    // TRANS's E15.6 with its sizes known when compiled: the copies and fills of fixed length,
    // not calls.
    if (width == 15 && decimals == 6) return putExponentField(at, value, 15, 6);
    return putExponentField(at, value, width, decimals);
}

void appendE(std::string& out, float value, int width, int decimals) {
    if (!std::isfinite(value)) {
        out.append(width, '*');
        return;
    }
    // The digits the fast form makes fit here; more take the exact form's string.
    char text[32];
    int length = 0;
    const auto add = [&](char c) { text[length++] = c; };
    std::string exact;
    if (std::signbit(value)) add('-');
    add('0');
    add('.');
    int exponent = 0;
    if (value == 0.0f) {
        if (decimals > 15) {
            exact.assign(decimals, '0');
        } else {
            for (int i = 0; i < decimals; ++i) add('0');
        }
    } else if (fastExponentDigits(value, decimals, text + length, exponent)) {
        length += decimals;
    } else {
        exactExponentDigits(value, decimals, exact, exponent);
    }
    std::string_view tail(text, length);
    std::string whole;
    if (!exact.empty()) {
        whole.assign(text, length);
        whole += exact;
        tail = whole;
    }
    char end[4] = {'E', exponent < 0 ? '-' : '+'};
    const int mag = std::abs(exponent);
    end[2] = static_cast<char>('0' + mag / 10);
    end[3] = static_cast<char>('0' + mag % 10);
    const size_t total = tail.size() + 4;
    // The zero before the point is optional.
    const size_t zeroAt = tail[0] == '-' ? 1 : 0;
    const bool dropZero = static_cast<int>(total) > width;
    const size_t shown = total - (dropZero ? 1 : 0);
    if (static_cast<int>(shown) > width) {
        out.append(width, '*');
        return;
    }
    const size_t at = out.size();
    out.append(width, ' ');
    char* p = out.data() + at + (width - shown);
    if (dropZero) {
        std::memcpy(p, tail.data(), zeroAt);
        std::memcpy(p + zeroAt, tail.data() + zeroAt + 1, tail.size() - zeroAt - 1);
        p += tail.size() - 1;
    } else {
        std::memcpy(p, tail.data(), tail.size());
        p += tail.size();
    }
    std::memcpy(p, end, 4);
}

}  // namespace dravolt
