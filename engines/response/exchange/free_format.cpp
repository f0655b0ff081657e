#include "engines/response/exchange/free_format.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "common/cp932.h"

namespace dravolt {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Lines end at LF; the CR of a CR LF pair is dropped, any other CR stays and reads as a blank.
std::vector<std::string> splitAtLineFeeds(std::string_view text) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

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

FreeFormatReader::FreeFormatReader(std::string_view text, std::string name)
    : m_name(std::move(name)), m_lines(splitAtLineFeeds(text)) {}

FreeFormatReader FreeFormatReader::fromFile(const std::filesystem::path& path, std::string name) {
    auto bytes = common::readFileBytes(path);
    if (!bytes) throw ReadError(name + ": the file cannot be opened");
    return FreeFormatReader(*bytes, std::move(name));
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
    return m_lines[m_nextLine++];
}

void FreeFormatReader::beginRead() {
    m_line = m_nextLine;
    m_pos = 0;
    // A comma before the first value of a read would stand for an empty value.
    m_sawSeparatorComma = true;
}

void FreeFormatReader::endRead() {
    // Even a read of no values uses up a line.
    if (m_line >= m_lines.size()) failAtEnd();
    m_nextLine = m_line + 1;
}

std::string_view FreeFormatReader::nextToken() {
    for (;;) {
        if (m_line >= m_lines.size()) failAtEnd();
        const std::string& line = m_lines[m_line];
        while (m_pos < line.size() && (isBlank(line[m_pos]) || line[m_pos] == ',')) {
            if (line[m_pos] == ',') {
                if (m_sawSeparatorComma) fail("an empty value between commas");
                m_sawSeparatorComma = true;
            }
            ++m_pos;
        }
        if (m_pos < line.size()) break;
        ++m_line;
        m_pos = 0;
    }
    const std::string& line = m_lines[m_line];
    size_t start = m_pos;
    while (m_pos < line.size() && !isBlank(line[m_pos]) && line[m_pos] != ',') ++m_pos;
    m_sawSeparatorComma = false;
    return std::string_view(line).substr(start, m_pos - start);
}

void FreeFormatReader::take(int& value) {
    std::string_view token = nextToken();
    if (!parseFortranInt(token, value))
        fail("\"" + std::string(token) + "\" is not a whole number");
}

void FreeFormatReader::take(float& value) {
    std::string_view token = nextToken();
    if (!parseFortranReal(token, value)) fail("\"" + std::string(token) + "\" is not a number");
}

void FreeFormatReader::fail(const std::string& what) const {
    throw ReadError(m_name + ", line " + std::to_string(m_line + 1) + ": " + what);
}

void FreeFormatReader::failAtEnd() const {
    throw ReadError(m_name + ": the file ends (after line " + std::to_string(m_lines.size()) +
                    ") before all values were read");
}

}  // namespace dravolt
