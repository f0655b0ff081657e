#include "engines/response/exchange/fixed_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace dravolt {

namespace {

void appendField(std::string& out, std::string_view text, int width) {
    if (static_cast<int>(text.size()) > width) {
        out.append(width, '*');
        return;
    }
    out.append(width - text.size(), ' ');
    out += text;
}

// Powers of ten that a double holds exactly, as std::pow gives them.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kTabledDecimals = 22;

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
    std::uint64_t units = static_cast<std::uint64_t>(std::floor(scaled + 0.5));
    if (tabled) {
        // The listings print hundreds of thousands of numbers: built in place, no strings.
        char digits[24];
        const auto [digitsEnd, ec] = std::to_chars(digits, digits + sizeof digits, units);
        const int count = static_cast<int>(digitsEnd - digits);
        const int zeros = count <= decimals ? decimals + 1 - count : 0;  // a zero before the point
        char text[64];
        int length = 0;
        if (std::signbit(value)) text[length++] = '-';
        const int integerDigits = count + zeros - decimals;
        int taken = 0;
        auto digit = [&](int i) { return i < zeros ? '0' : digits[i - zeros]; };
        for (; taken < integerDigits; ++taken) text[length++] = digit(taken);
        text[length++] = '.';
        for (; taken < count + zeros; ++taken) text[length++] = digit(taken);
        std::string_view view(text, length);
        if (length > width) {
            // The zero before the point is optional.
            const int zeroAt = text[0] == '-' ? 1 : 0;
            if (text[zeroAt] == '0' && text[zeroAt + 1] == '.') {
                for (int i = zeroAt; i + 1 < length; ++i) text[i] = text[i + 1];
                view = std::string_view(text, length - 1);
            }
        }
        appendField(out, view, width);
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

void appendE(std::string& out, float value, int width, int decimals) {
    if (!std::isfinite(value)) {
        out.append(width, '*');
        return;
    }
    std::string text = std::signbit(value) ? "-0." : "0.";
    int exponent = 0;
    std::string mantissa(decimals, '0');
    if (value != 0.0f) {
        // Exact digits of the binary value, rounded half away from zero by hand.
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
        exponent = e10 + 1;  // 0.ddd form
    }
    text += mantissa;
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    int mag = std::abs(exponent);
    text += static_cast<char>('0' + mag / 10);
    text += static_cast<char>('0' + mag % 10);
    if (static_cast<int>(text.size()) > width) {
        size_t zeroAt = text[0] == '-' ? 1 : 0;
        text.erase(zeroAt, 1);
    }
    appendField(out, text, width);
}

}  // namespace dravolt
