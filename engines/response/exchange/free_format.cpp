#include "engines/response/exchange/free_format.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/cp932.h"

namespace dravolt {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What ends a value: a blank, a comma or the end of its line.
bool isSeparator(char c) { return isBlank(c) || c == ',' || c == '\n'; }

// Checks the Fortran real syntax. `direct`: from_chars takes the text as it stands (no leading
// '+', an exponent written with E or e).
bool isFortranReal(std::string_view text, bool& direct) {
    size_t i = 0;
    direct = true;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        direct = text[i] == '-';
        ++i;
    }
    int digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        direct = direct && (text[i] == 'E' || text[i] == 'e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        int expDigits = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == text.size();
}

// Powers of ten from 1e-53 to 1e38 as the nearest doubles: a number of up to 15 digits times
// one of them spans the floats' range.
constexpr int kLeastScale = -53;
constexpr double kScales[] = {
    1e-53, 1e-52, 1e-51, 1e-50, 1e-49, 1e-48, 1e-47, 1e-46, 1e-45, 1e-44, 1e-43, 1e-42,
    1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30,
    1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18,
    1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,
    1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,
    1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,
    1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30,
    1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38};
constexpr int kScaleCount = static_cast<int>(std::size(kScales));

// Powers of ten that a double holds exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int kExactPowers = 22;

// A decimal of up to 19 digits with an exponent of ten (E or D) or none, as the files hold
// their tens of thousands of values. Its digits as an integer up to 2^53 and a power of ten up
// to 10^22 are both exact in a double, so one product or quotient gives the value rounded once
// (and well inside the range of a float); that double rounds to the same float as the text's
// own value unless it lies exactly halfway between two floats, where the text's value may lie
// on either side. False for such values and any other text: from_chars then takes it.
bool parseShortDecimal(std::string_view text, float& value) {
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    for (; i < n && isDigit(text[i]); ++i, ++count)
        digits = 10 * digits + static_cast<std::uint64_t>(text[i] - '0');
    if (i < n && text[i] == '.') {
        for (++i; i < n && isDigit(text[i]); ++i, ++count, ++decimals)
            digits = 10 * digits + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (count == 0 || count > 19 || digits > (std::uint64_t{1} << 53)) return false;
    int exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        bool below = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) below = text[i++] == '-';
        int expDigits = 0;
        for (; i < n && isDigit(text[i]) && expDigits < 4; ++i, ++expDigits)
            exponent = 10 * exponent + (text[i] - '0');
        if (expDigits == 0) return false;
        if (below) exponent = -exponent;
    }
    if (i != n) return false;
    const int power = exponent - decimals;
    if (power > kExactPowers || power < -kExactPowers) return false;
    const double whole = static_cast<double>(digits);
    const double rounded = power >= 0 ? whole * kPowersOfTen[power] : whole / kPowersOfTen[-power];
    // The 29 bits a float does not keep: a one and 28 zeros is a float halfway point.
    if ((std::bit_cast<std::uint64_t>(rounded) & 0x1FFFFFFFu) == 0x10000000u) return false;
    const float f = static_cast<float>(rounded);
    value = negative ? -f : f;
    return true;
}

// The reader's own path for the values of a wave file: a sign, up to 15 digits with at most one
// point, an exponent of one or two digits written with E, and what ends the value, all taken
// from one 16-byte load, with no loop over the characters and no branch on their count. The
// value is the float nearest to the text, as parseFortranReal gives it; what it does not take
// (other forms, values near a halfway point between two floats or outside the floats' normal
// range) goes the long way.
constexpr size_t kPlainDecimalReach = 17;  // bytes of text it may read from the value's start

using Bytes16 = unsigned __int128;
constexpr Bytes16 kEveryByte = ~Bytes16{0} / 0xFF;

int firstMarkedByte(Bytes16 marks) {  // marks != 0; a mark is the top bit of its byte
    const auto low = static_cast<std::uint64_t>(marks);
    return (low != 0 ? std::countr_zero(low)
                     : 64 + std::countr_zero(static_cast<std::uint64_t>(marks >> 64))) /
           8;
}

// Eight digit values (0..9) in text order, first in the lowest byte, as one number.
std::uint64_t eightDigits(std::uint64_t v) {
    v = v * 10 + (v >> 8);
    return ((v & 0x000000FF000000FFu) * (100 + (std::uint64_t{1000000} << 32)) +
            ((v >> 16) & 0x000000FF000000FFu) * (1 + (std::uint64_t{10000} << 32))) >>
           32;
}

// `text` holds at least kPlainDecimalReach bytes. The length of the value when it is such a
// plain decimal followed by a blank, a comma or a line end; 0 when the long way has to take it.
size_t readPlainDecimal(const char* text, float& value) {
    static_assert(std::endian::native == std::endian::little);
    const bool negative = text[0] == '-';
    const size_t sign = negative || text[0] == '+' ? 1 : 0;
    Bytes16 bytes;
    std::memcpy(&bytes, text + sign, sizeof bytes);
    const Bytes16 values = bytes ^ (kEveryByte * '0');  // a digit's byte is its value
    // The top bit of every byte that is not a digit (a value of 10 or more).
    const Bytes16 others =
        (((values & (kEveryByte * 0x7F)) + kEveryByte * 0x76) | values) & (kEveryByte * 0x80);
    if (others == 0) return 0;
    int end = firstMarkedByte(others);
    int count = end;
    int decimals = 0;
    Bytes16 digits = values;
    if (static_cast<char>(bytes >> (8 * end)) == '.') {
        if (end > 14) return 0;
        const Bytes16 after = others & (~Bytes16{0} << (8 * end + 8));
        if (after == 0) return 0;
        const int point = end;
        end = firstMarkedByte(after);
        decimals = end - point - 1;
        count = end - 1;
        const Bytes16 before = (Bytes16{1} << (8 * point)) - 1;
        digits = (values & before) | ((values >> 8) & ~before);
    }
    if (count == 0) return 0;
    int power = -decimals;
    char next = static_cast<char>(bytes >> (8 * end));
    if ((next == 'E' || next == 'e') && end < 14) {
        int at = end + 1;
        const char exponentSign = static_cast<char>(bytes >> (8 * at));
        const bool below = exponentSign == '-';
        if (below || exponentSign == '+') ++at;
        const Bytes16 after = others & (~Bytes16{0} << (8 * at));
        if (after == 0) return 0;
        end = firstMarkedByte(after);
        int exponent = static_cast<int>(static_cast<std::uint8_t>(values >> (8 * at)));
        if (end - at == 2)
            exponent =
                10 * exponent + static_cast<int>(static_cast<std::uint8_t>(values >> (8 * at + 8)));
        else if (end - at != 1)
            return 0;
        power += below ? -exponent : exponent;
        if (power < kLeastScale || power > kLeastScale + kScaleCount - 1) return 0;
        next = static_cast<char>(bytes >> (8 * end));
    }
    if (!isSeparator(next)) return 0;
    digits <<= 8 * (16 - count);  // leading zeros before the digits, the rest dropped
    const std::uint64_t whole = eightDigits(static_cast<std::uint64_t>(digits)) * 100000000u +
                                eightDigits(static_cast<std::uint64_t>(digits >> 64));
    // Two roundings (of the power and of the product) put the product at most two units of
    // the double's last place from the text's value, so it rounds to the same float unless a
    // halfway point between two floats (a one and 28 zeros in the 29 bits a float does not
    // keep) lies within four units of it.
    const double scaled = static_cast<double>(whole) * kScales[power - kLeastScale];
    const auto dropped =
        static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(scaled)) & 0x1FFFFFFFu;
    if (dropped - (0x10000000u - 4) <= 8) return 0;
    // Overflow and the subnormal floats, rounded in other places, are left to the long way.
    if (!(scaled < 0x1p127) || (scaled < 0x1p-125 && whole != 0)) return 0;
    const float f = static_cast<float>(scaled);
    value = negative ? -f : f;
    return sign + static_cast<size_t>(end);
}

// A checked real in the form from_chars takes: no '+' before the number, E for D.
std::string fromCharsForm(std::string_view text) {
    if (text.front() == '+') text.remove_prefix(1);
    std::string out(text);
    for (char& c : out)
        if (c == 'D' || c == 'd') c = 'E';
    return out;
}

}  // namespace

bool parseFortranInt(std::string_view text, int& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    int result = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = result;
    return true;
}

bool parseFortranReal(std::string_view text, float& value) {
    if (parseShortDecimal(text, value)) return true;
    bool direct = true;
    if (!isFortranReal(text, direct)) return false;
    // Most values (every value the programs write) go to from_chars as they stand.
    std::string converted;
    if (!direct) {
        converted = fromCharsForm(text);
        text = converted;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    float f = 0.0f;
    auto [end, ec] = std::from_chars(first, last, f);
    if (ec == std::errc() && end == last) {
        value = f;
        return true;
    }
    if (ec != std::errc::result_out_of_range) return false;
    // Underflow reads as the nearest float (0 or subnormal); overflow is an error.
    double d = 0.0;
    auto [dend, dec] = std::from_chars(first, last, d);
    if (dec != std::errc() || dend != last || std::fabs(d) > FLT_MAX) return false;
    value = static_cast<float>(d);
    return true;
}

bool parseImpliedDecimal(std::string_view field, int decimals, float& value) {
    std::string packed;
    for (char c : field)
        if (c != ' ' && c != '\t' && c != '\r') packed += c;
    if (packed.empty()) {
        value = 0.0f;
        return true;
    }
    if (packed.find('.') != std::string::npos) return parseFortranReal(packed, value);
    // No point of its own: the last `decimals` digits of the mantissa are the fraction.
    size_t expAt = packed.find_first_of("EeDd");
    std::string mantissa = packed.substr(0, expAt);
    std::string exponent = expAt == std::string::npos ? "" : packed.substr(expAt);
    std::string sign;
    if (!mantissa.empty() && (mantissa[0] == '+' || mantissa[0] == '-')) {
        sign = mantissa.substr(0, 1);
        mantissa.erase(0, 1);
    }
    if (mantissa.empty()) return false;
    for (char c : mantissa)
        if (!isDigit(c)) return false;
    if (static_cast<int>(mantissa.size()) <= decimals)
        mantissa.insert(0, decimals + 1 - mantissa.size(), '0');
    mantissa.insert(mantissa.size() - decimals, ".");
    return parseFortranReal(sign + mantissa + exponent, value);
}

std::string fixedField(std::string_view line, int firstColumn, int width) {
    std::string field;
    for (int c = firstColumn - 1; c < firstColumn - 1 + width; ++c)
        field += c >= 0 && c < static_cast<int>(line.size()) ? line[c] : ' ';
    return field;
}

MethodRecord readMethodRecord(FreeFormatReader& reader) {
    int lineNumber = reader.nextLineNumber();
    std::string line = reader.readLine();
    MethodRecord record;
    record.word = fixedField(line, 1, 4);
    std::string field = fixedField(line, 7, 6);
    if (!parseImpliedDecimal(field, 2, record.frequency))
        throw ReadError(reader.name() + ", line " + std::to_string(lineNumber) + ": \"" + field +
                        "\" in columns 7 to 12 is not a number");
    return record;
}

// Lines end at LF; the CR of a CR LF pair is dropped, any other CR stays and reads as a blank.
// A last line without an LF is a line too.
FreeFormatReader::FreeFormatReader(std::string_view text, std::string name)
    : m_name(std::move(name)), m_text(text) {}

FreeFormatReader FreeFormatReader::fromFile(const std::filesystem::path& path, std::string name) {
    auto bytes = common::readFileBytes(path);
    if (!bytes) throw ReadError(name + ": the file cannot be opened");
    FreeFormatReader reader({}, std::move(name));
    reader.m_text = std::move(*bytes);
    return reader;
}

void FreeFormatReader::readReals(std::span<float> values) {
    beginRead();
    for (float& v : values) take(v);
    endRead();
}

void FreeFormatReader::readInts(std::span<int> values) {
    beginRead();
    for (int& v : values) take(v);
    endRead();
}

std::string FreeFormatReader::readLine() {
    if (atEnd()) failAtEnd();
    const size_t lineFeed = m_text.find('\n', m_nextLine);
    const size_t end = lineFeed == std::string::npos ? m_text.size() : lineFeed;
    std::string_view line = std::string_view(m_text).substr(m_nextLine, end - m_nextLine);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    m_nextLine = lineFeed == std::string::npos ? m_text.size() : lineFeed + 1;
    ++m_nextLineIndex;
    return std::string(line);
}

void FreeFormatReader::beginRead() {
    m_readStart = m_pos = m_nextLine;
    m_lineIndex = m_nextLineIndex;
    // A comma before the first value of a read would stand for an empty value.
    m_sawSeparatorComma = true;
}

void FreeFormatReader::endRead() {
    // Even a read of no values uses up a line (a read that took a value has one).
    if (m_pos == m_readStart && m_pos >= m_text.size()) failAtEnd();
    const size_t lineFeed = m_text.find('\n', m_pos);
    m_nextLine = lineFeed == std::string::npos ? m_text.size() : lineFeed + 1;
    m_nextLineIndex = m_lineIndex + 1;
}

void FreeFormatReader::skipToValue() {
    const char* text = m_text.data();
    const size_t size = m_text.size();
    for (;; ++m_pos) {
        if (m_pos >= size) failAtEnd();
        const char c = text[m_pos];
        if (c == '\n') {
            ++m_lineIndex;
        } else if (c == ',') {
            if (m_sawSeparatorComma) fail("an empty value between commas");
            m_sawSeparatorComma = true;
        } else if (!isBlank(c)) {
            return;
        }
    }
}

std::string_view FreeFormatReader::nextToken() {
    skipToValue();
    const size_t start = m_pos;
    while (m_pos < m_text.size() && !isSeparator(m_text[m_pos])) ++m_pos;
    m_sawSeparatorComma = false;
    return std::string_view(m_text).substr(start, m_pos - start);
}

void FreeFormatReader::take(int& value) {
    std::string_view token = nextToken();
    if (!parseFortranInt(token, value))
        fail("\"" + std::string(token) + "\" is not a whole number");
}

void FreeFormatReader::take(float& value) {
    skipToValue();
    if (m_text.size() - m_pos >= kPlainDecimalReach) {
        if (const size_t length = readPlainDecimal(m_text.data() + m_pos, value)) {
            m_pos += length;
            m_sawSeparatorComma = false;
            return;
        }
    }
    std::string_view token = nextToken();
    if (!parseFortranReal(token, value)) fail("\"" + std::string(token) + "\" is not a number");
}

void FreeFormatReader::fail(const std::string& what) const {
    throw ReadError(m_name + ", line " + std::to_string(m_lineIndex + 1) + ": " + what);
}

void FreeFormatReader::failAtEnd() const {
    const size_t lines = static_cast<size_t>(std::count(m_text.begin(), m_text.end(), '\n')) +
                         (!m_text.empty() && m_text.back() != '\n' ? 1 : 0);
    throw ReadError(m_name + ": the file ends (after line " + std::to_string(lines) +
                    ") before all values were read");
}

}  // namespace dravolt
