#pragma once
// The one reading of a number the user types into a table cell or a text box. Data files are
// read otherwise (listline.h: leadingNumber for fixed columns, strictNumber for list items).
#include <optional>
#include <string>
#include <string_view>

namespace common {

struct TypedNumber {
    std::string text;  // the number's ASCII text, without blanks and unit ("" for a blank entry)
    double value = 0;  // its value (0 for a blank entry)
};

// A typed number: what an input method types in full width reads as its ASCII form ("１２．５"
// is 12.5), blanks around it are dropped, and a unit after it is dropped ("12.5m", "18kN/m3",
// "20 kN/m2", "50%" are 12.5, 18, 20, 50). A unit is letters, "/", "%" or a squared unit sign
// ("㎡"), with a digit only as a power 2 or 3 right after a letter ("m2", "kN/m3", "m/s2"). It
// never starts with x or X (a hexadecimal number), nor with e, E, d or D (an exponent without
// digits), nor with O, o, l, I or L, letters typed for digits ("1O.5", "12 O"). Anything else is
// a typo, never a shorter number: no leading number ("abc", "O.5"), a mark or word after the
// number ("1,000", "12-5", "3/4", "12。5", "12万", "0x10", "12m5"), a number too large for a
// double ("1e999"). Nullopt for a typo; an empty or blank text reads as the blank entry.
std::optional<TypedNumber> typedNumber(std::string_view typed);

}  // namespace common
