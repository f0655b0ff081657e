#pragma once
// List lines: the data-file form of the system. Items are separated by commas (written
// without blanks); text items are in double quotes (an inner quote is not doubled); numbers
// in the general form. The reader is tolerant: items are separated by commas, blanks or line
// ends, so a header on one line or on two reads the same.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// General number form: shortest decimal text with at most 15 significant digits ("%.15G"
// trimmed), point as separator, no point for whole values (6.0 -> "6"), and the exponent form
// "1E-05", "1.5E+20" when the decimal exponent is below -4 or at least 15. Negative zero is "0".
std::string formatGeneral(double value);

// The print form of a number written into a text line: general form with one blank in front
// for a value that is not negative (the minus sign otherwise), no zero before the point when
// the magnitude is below 1 (" .01", "-.5"), and one blank behind: 21 -> " 21 ".
std::string formatPrintNumber(double value);

// Builds one list line (without its line end).
class ListWriter {
public:
    ListWriter& text(std::string_view s);  // "s"
    ListWriter& integer(long long v);      // decimal
    ListWriter& real(double v);            // formatGeneral
    const std::string& str() const { return m_line; }

private:
    void separator();
    std::string m_line;
};

// Print-style writer for text lines: items joined directly (`add`) or moved to the start of
// the next print zone of 14 columns (`zone`), as the print statement did.
class PrintLine {
public:
    PrintLine& add(std::string_view text);
    PrintLine& add(double number);  // formatPrintNumber
    PrintLine& zone();              // advance to the next 14-column print zone
    const std::string& str() const { return m_line; }

private:
    std::string m_line;
};

// Reads items from UTF-8 text (already converted from CP932). A stray CR counts as a blank.
class ListReader {
public:
    explicit ListReader(std::string_view text);

    bool atEnd();                       // no items left
    std::optional<std::string> item();  // next raw item, quotes removed from a text item
    bool nextIsText();                  // the next item begins with a double quote
    // Next item as a number (its leading numeric text); nullopt at the end, or when the item is
    // text or a number too large for a double.
    std::optional<double> real();
    std::optional<long long> integer();        // next item rounded to nearest, halves to even
    std::optional<std::string> lineText();     // rest of the current line as it stands
    int lineNumber() const { return m_line; }  // 1-based line of the next item

private:
    void skipSeparators();
    std::string m_text;
    size_t m_pos = 0;
    int m_line = 1;
    bool m_afterItem = false;
};

// The numeric value of a data file's field: the number formed by its leading characters, blanks
// ignored; 0 when it does not begin with a number (as a fixed column is read). What the user
// types is read by typedNumber (typed_number.h).
double leadingNumber(std::string_view text);
// A whole list item as a number, for data files: unlike a text box, a data file must not turn
// "12a" or "abc" into a value silently, so the item has to be a number and nothing else. One
// leading '+' is allowed, a Fortran D exponent reads as E, and infinities and NaN are refused.
// An empty item (two commas in a row) is 0, as list items have always read; a reader that
// needs a value there checks for the empty item itself.
std::optional<double> strictNumber(std::string_view item);
// A count taken from such a value: nearest integer, halves to even; a value beyond the range of
// long long gives its nearest end, NaN gives 0.
long long roundHalfEven(double value);

}  // namespace common
