#include "common/typed_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A number followed by a unit is that number; full-width input reads as its ASCII form. A text
// without a leading number, one whose number goes on in letters typed for digits, and one where
// a mark, a sign or a word follows the number instead of a unit are typos, never a shorter
// number.
TEST(TypedNumber, ANumberWithAUnitIsThatNumberAndAnythingElseIsATypo) {
    const struct {
        const char* typed;
        std::optional<std::string> text;
    } cases[] = {{"12.5", "12.5"},
                 {" -3 ", "-3"},
                 {"12.5m", "12.5"},
                 {"1.5 m", "1.5"},
                 {"18kN/m3", "18"},
                 {"20 kN/m2", "20"},
                 {"20 kN/m3", "20"},
                 {"9.8m/s2", "9.8"},
                 {"1ｍ２", "1"},
                 {"50%", "50"},
                 {".5", ".5"},
                 {"12.", "12."},
                 {"1.5E+2", "1.5E+2"},
                 {"1e3", "1e3"},
                 {"1.5E-2", "1.5E-2"},
                 {"1d3", "1d3"},
                 {"1e-400", "1e-400"},
                 {"", ""},
                 {"  ", ""},
                 {"12 abc", "12"},
                 {"abc", std::nullopt},
                 {"m12", std::nullopt},
                 {"O.5", std::nullopt},
                 {"1O.5", std::nullopt},
                 {"1O", std::nullopt},
                 {"2OO", std::nullopt},
                 {"1l.5", std::nullopt},
                 {"2.O", std::nullopt},
                 {"1o", std::nullopt},
                 {"5I", std::nullopt},
                 {"12 O", std::nullopt},
                 {"12 l", std::nullopt},
                 {"1,5", std::nullopt},
                 {"1 2", std::nullopt},
                 {"1.2.3", std::nullopt},
                 {"-", std::nullopt},
                 {".", std::nullopt},
                 {"inf", std::nullopt},
                 {"1e400", std::nullopt},
                 {"1e999", std::nullopt},
                 // Marks of hexadecimal numbers and exponents are no units.
                 {"0x10", std::nullopt},
                 {"0x1", std::nullopt},
                 {"0X1F", std::nullopt},
                 {"5x10", std::nullopt},
                 {"1e", std::nullopt},
                 {"1E", std::nullopt},
                 {"1d", std::nullopt},
                 {"2 e", std::nullopt},
                 // A digit in a unit is a power right after a letter, nothing else.
                 {"12m5", std::nullopt},
                 {"12m22", std::nullopt},
                 {"12m/5", std::nullopt},
                 {"12 m 5", std::nullopt},
                 // What an input method types in full width reads as its ASCII form.
                 {"１２．５", "12.5"},
                 {"１２ｍ", "12"},
                 {"１２", "12"},
                 {"1２", "12"},
                 {"－３．５", "-3.5"},
                 {"＋２", "+2"},
                 {"　１２　", "12"},
                 {"１．５Ｅ＋２", "1.5E+2"},
                 {"12．5", "12.5"},
                 {"30％", "30"},
                 {"30 %", "30"},
                 {"5m/s", "5"},
                 {"20kN/㎡", "20"},
                 {"12㎝", "12"},
                 {"１２ａｂ", "12"},
                 {"０ｘ１０", std::nullopt},
                 // A mark between digits is no unit: the number is never cut short.
                 {"12。5", std::nullopt},
                 {"12｡5", std::nullopt},
                 {"1，000", std::nullopt},
                 {"1,000", std::nullopt},
                 {"2,000", std::nullopt},
                 {"3/4", std::nullopt},
                 {"12-5", std::nullopt},
                 {"12m.5", std::nullopt},
                 {"12 m，5", std::nullopt},
                 {"1L.5", std::nullopt},
                 {"1Ｏ", std::nullopt},
                 {"12万", std::nullopt},
                 {"Ｏ．５", std::nullopt}};
    for (const auto& c : cases) {
        const std::optional<common::TypedNumber> read = common::typedNumber(c.typed);
        EXPECT_EQ(read ? std::optional<std::string>(read->text) : std::nullopt, c.text) << c.typed;
    }
}

TEST(TypedNumber, TheValueIsTheNumbersWithoutItsUnit) {
    const std::pair<const char*, double> cases[] = {
        {"12.5m", 12.5}, {"1d3", 1000},   {"-.5", -0.5}, {"1.5E-2", 0.015},
        {"＋２", 2},     {"1e-400", 0.0}, {"", 0.0},     {"20 kN/m3", 20}};
    for (const auto& [typed, value] : cases) {
        const auto read = common::typedNumber(typed);
        ASSERT_TRUE(read) << typed;
        EXPECT_DOUBLE_EQ(read->value, value) << typed;
    }
}

}  // namespace
