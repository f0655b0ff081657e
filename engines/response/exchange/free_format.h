#pragma once
// Free-format (list-directed) reading of the engines' text input: input.dat, the wave file and
// mdat_f.dat. Values are separated by commas, blanks or line ends. Every read starts on a new
// line, runs on over as many lines as it needs, and whatever is left on the last line it
// touched is skipped. A CR or a tab counts as a blank.
//
// Anything that cannot be read (a missing file, the end of the file inside a read, a value that
// is not a number of the asked kind, an empty value between two commas) throws ReadError, whose
// message names the file and the line, so the program can print it and end with a non-zero
// code instead of working on half-read data.
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dravolt {

class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FreeFormatReader {
public:
    // `name` is the file name used in error messages.
    FreeFormatReader(std::string_view text, std::string name);
    // Reads the whole file; throws ReadError when it cannot be opened.
    static FreeFormatReader fromFile(const std::filesystem::path& path, std::string name);

    // One read of the given integers and reals, in order: read(ns, nmat, tolerance).
    template <typename... T>
    void read(T&... values) {
        beginRead();
        (take(values), ...);
        endRead();
    }
    // One read of values.size() reals or integers. A read of no values still takes one line.
    void readReals(std::span<float> values);
    void readInts(std::span<int> values);

    // The next line as it stands (without its line end), for fixed-column records.
    std::string readLine();

    bool atEnd() const { return m_nextLine >= m_text.size(); }
    // 1-based number of the line the next read starts on.
    int nextLineNumber() const { return static_cast<int>(m_nextLineIndex) + 1; }
    const std::string& name() const { return m_name; }

private:
    void beginRead();
    void endRead();
    void skipToValue();            // throws at the end of the file
    std::string_view nextToken();  // throws at the end of the file
    void take(int& value);
    void take(float& value);
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void failAtEnd() const;

    // The reads walk the file's text itself: a wave file holds tens of thousands of lines, and
    // a copy of each would cost more than reading its value.
    std::string m_name;
    std::string m_text;
    size_t m_nextLine = 0;       // offset of the first line of the next read
    size_t m_nextLineIndex = 0;  // and its 0-based number
    size_t m_readStart = 0;      // offset where the read began
    size_t m_pos = 0;            // offset in the line being read
    size_t m_lineIndex = 0;      // 0-based number of the line being read
    bool m_sawSeparatorComma = true;
};

// The fixed-column first record of input.dat: a word in columns 1 to 4 (raw bytes, blanks
// when the line is shorter), columns 5 and 6 skipped, and a real in columns 7 to 12 with two
// implied decimals.
struct MethodRecord {
    std::string word;
    float frequency = 0.0f;
};
// Reads the next line as that record; throws ReadError at the end of the file or when columns
// 7 to 12 do not hold a number.
MethodRecord readMethodRecord(FreeFormatReader& reader);

// Number conversions of the free-format reads; false when the text is not such a number.
// Integers: optional sign and digits. Reals: optional sign, digits with an optional point, an
// optional exponent written with E or D (either case). Infinity and NaN are not numbers here.
bool parseFortranInt(std::string_view text, int& value);
bool parseFortranReal(std::string_view text, float& value);

// A real in a fixed field with `decimals` implied decimals: blanks are ignored, a value with its
// own point keeps it, an all-blank field is 0. False when the field holds anything else.
bool parseImpliedDecimal(std::string_view field, int decimals, float& value);

// Columns [first, first + width) of a line (1-based first column), padded with blanks when the
// line is shorter.
std::string fixedField(std::string_view line, int firstColumn, int width);

}  // namespace dravolt
