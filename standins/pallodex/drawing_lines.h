#pragma once
// Small readers and writers of a drawing's command lines that the viewer's own rules for what
// it shows (readable_layout.h) share.
#include <string>
#include <vector>

namespace pallodex {

// A coordinate as the drawings write it: a whole number of at least four digits.
std::string coordinate(double v);

// The fields from `first` on, as they stand, each after a blank.
std::string fieldsFrom(const std::vector<std::string>& fields, size_t first);

// Lines a command takes after its own: the text of a text box or a picture, the corners of a
// polygon.
size_t followingLines(const std::vector<std::string>& fields);

// A polygon's corner line: x and y.
bool cornerOf(const std::string& line, int& x, int& y);

}  // namespace pallodex
