#pragma once
// A user's own text (the job title, the project's file title, a wave's or a curve's file name,
// a typed angle) as the report writers copy it into a line of a report file.
#include <string>
#include <string_view>

namespace reports {

// The text on one line and never read as the viewer's markup: each line break becomes a blank,
// so that the text cannot end its line and start a directive of its own, and each "$" becomes
// the full-width "＄", so that no viewer takes a part of it for the markup that the program's
// own labels carry ("$U2$Z" for a superscript 2). A text with neither stays byte for byte.
std::string userText(std::string_view utf8);

}  // namespace reports
