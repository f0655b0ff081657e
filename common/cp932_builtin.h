#pragma once
// UTF-8 to code page 932 without the system's converter: from a table made with it when the
// programs are built. For a program linked with the C library itself (no shared libraries to
// load at each start), where the converter would have to load its modules from the system's
// library of another version. Converts exactly as utf8ToCp932 does.
#include <string>
#include <string_view>

namespace common {

std::string utf8ToCp932Builtin(std::string_view utf8);

}  // namespace common
