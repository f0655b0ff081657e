#pragma once
// Lines of a FLIP deck as raw CP932 bytes, cut into columns by characters (a double-byte
// character is one column), as the deck's fixed columns were always counted.
#include <string>
#include <string_view>

namespace flip::detail {

// Byte offset of character column `column` (1-based) in `line`, or line.size() past its end.
size_t columnOffset(std::string_view line, int column);

// Characters `first` to `last` (1-based, inclusive); the characters that exist when the line is
// shorter.
std::string_view columns(std::string_view line, int first, int last);

// The number the field's text begins with, blanks ignored; 0 without one.
double fieldValue(std::string_view line, int first, int last);

// True when the line begins with `keyword` exactly.
bool startsWith(std::string_view line, std::string_view keyword);

// True when `needle` occurs in `line` starting at a character boundary.
size_t findText(std::string_view line, std::string_view needle, size_t from = 0);

}  // namespace flip::detail
