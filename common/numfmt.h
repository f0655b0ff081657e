#pragma once
// Fixed display patterns: "0.000", "###0.000", "##0.000", "###0", "0.00", "0.0000E+00",
// " 0.00000;-0.00000". '0' is a digit that always shows, '#' a digit that shows only when
// significant ('#' never pads with blanks); other characters are literals. The value is taken
// to 15 significant digits and rounded half away from zero on that decimal value. A negative
// value that rounds to zero shows without its minus sign; a second section after ';' is used,
// without an automatic minus sign, for negative values.
#include <string>
#include <string_view>

namespace common {

std::string formatPattern(double value, std::string_view pattern);

// Half away from zero to `decimals` places on the decimal value (as the patterns round).
double roundHalfAway(double value, int decimals);

}  // namespace common
