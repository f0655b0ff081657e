#include "engines/response/exchange/fixed_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dravolt {
namespace {

struct FCase {
    float value;
    int width, decimals;
    const char* text;
};

TEST(FixedFormat, RealFields) {
    const FCase cases[] = {
        {12.5f, 15, 6, "      12.500000"},
        {-0.5f, 15, 6, "      -0.500000"},
        {0.0f, 12, 5, "     0.00000"},
        {0.125f, 5, 2, " 0.13"},  // exact tie rounds away from zero
        {-0.125f, 6, 2, " -0.13"},
        {0.5f, 4, 2, "0.50"},
        {0.5f, 3, 2, ".50"},  // the zero before the point gives way first
        {-0.5f, 4, 2, "-.50"},
        {123456.0f, 8, 2, "********"},
        {9.99999f, 6, 3, "10.000"},           // carry into a new digit
        {1234.5677f, 12, 4, "   1234.5677"},  // 1234.567749...
        {1234.5625f, 12, 3, "    1234.563"},
        {NAN, 6, 2, "******"},
        {3.5f, 4, 0, "  4."},
        {-0.25f, 2, 0, "-."},
        {0.0001f, 12, 6, "    0.000100"},
    };
    for (const FCase& c : cases) {
        std::string s;
        appendF(s, c.value, c.width, c.decimals);
        EXPECT_EQ(s, c.text) << c.value;
    }
}

TEST(FixedFormat, ExponentFields) {
    const FCase cases[] = {
        {12.5f, 15, 6, "   0.125000E+02"},
        {0.0f, 15, 6, "   0.000000E+00"},
        {-0.00123456789f, 15, 6, "  -0.123457E-02"},
        {0.5078125f, 15, 6, "   0.507813E+00"},  // exact tie rounds away from zero
        {9.9999999f, 15, 6, "   0.100000E+02"},
        {1.0f, 11, 6, ".100000E+01"},
        {1.0f, 10, 6, "**********"},
    };
    for (const FCase& c : cases) {
        std::string s;
        appendE(s, c.value, c.width, c.decimals);
        EXPECT_EQ(s, c.text) << c.value;
    }
}

TEST(FixedFormat, IntegerFieldsAndRecordEnd) {
    std::string s;
    appendI(s, 4096, 8);
    appendI(s, -12, 3);
    appendI(s, 123456789, 8);
    endRecord(s);
    EXPECT_EQ(s, "    4096-12********\r\n");
}

}  // namespace
}  // namespace dravolt
