#include "main/reports/exchange/report_text.h"

namespace reports {

std::string userText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (c == '\r' || c == '\n') {
            out.push_back(' ');
        } else if (c == '$') {
            out += "＄";  // in Shift-JIS too a character of its own (0x81 0x90)
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace reports
