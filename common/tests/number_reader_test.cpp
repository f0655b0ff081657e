#include "common/number_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    const char* text;
    std::vector<double> values;  // read before the error, or all of them
    int errorLine;               // 0: no error
};

// Items end at a separator; what a number does not take of its item is skipped with it.
TEST(NumberReader, ItemsAsTheirTextStarts) {
    const Case cases[] = {
        {"1.5,2\r\n+3 \t-0.25", {1.5, 2, 3, -0.25}, 0},
        {"1.5abc,2", {1.5, 2}, 0},
        {"1e 7", {1, 7}, 0},
        {"0x10,5", {0, 5}, 0},
        {"1,\r\n2\r\nx,3", {1, 2}, 3},
        {"4,+,5", {4}, 1},
        {"4,++5", {4}, 1},
        {"1e999", {}, 1},
        {"inf", {}, 1},
        {"7\n\n", {7}, 3},  // the missing item's line
    };
    for (const Case& c : cases) {
        common::NumberReader in(c.text, "f");
        std::vector<double> got;
        const size_t asked = c.values.size() + 1;
        for (size_t i = 0; i < asked; ++i) {
            const double v = in.next();
            if (in.failed()) break;
            got.push_back(v);
        }
        if (c.errorLine == 0) {
            // The extra read past the end fails on the last line.
            EXPECT_EQ(got, c.values) << c.text;
            EXPECT_TRUE(in.failed()) << c.text;
            continue;
        }
        EXPECT_EQ(got, c.values) << c.text;
        ASSERT_TRUE(in.failed()) << c.text;
        EXPECT_EQ(in.error().line, c.errorLine) << c.text;
        EXPECT_EQ(in.next(), 0) << c.text;
    }
}

}  // namespace
