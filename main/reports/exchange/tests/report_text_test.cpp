#include "main/reports/exchange/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace reports {
namespace {

TEST(ReportText, UserTextStaysOnItsLineAndIsNoMarkup) {
    const std::pair<std::string, std::string> cases[] = {
        // Ordinary texts stay byte for byte.
        {"港湾A 岸壁 (改良後)", "港湾A 岸壁 (改良後)"},
        {"kobe_ns.txt", "kobe_ns.txt"},
        {"", ""},
        // Line breaks of every kind become blanks.
        {"ew\n$M0 偽の章見出し\n$0  KEISAN.PFM", "ew ＄M0 偽の章見出し ＄0  KEISAN.PFM"},
        {"a\r\nb\rc", "a  b c"},
        // The superscript's markup prints as typed.
        {"$U2$Z は上付き2になるか", "＄U2＄Z は上付き2になるか"},
    };
    for (const auto& [text, written] : cases) EXPECT_EQ(userText(text), written) << text;
}

}  // namespace
}  // namespace reports
