/*
 * Compares padding, rounding, line, angle and rotation helpers with results worked out by hand.
 * Several write through reference arguments besides returning a value, so the tests load those
 * arguments first and check them again after the call.
 */
#include "main/project/caltool.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace project {
namespace {

TEST(PadLeft, CountsCharactersNotBytes) {
    EXPECT_EQ(padLeft(8, "12.5"), "    12.5");
    EXPECT_EQ(padLeft(4, "12.5"), "12.5");
    EXPECT_EQ(padLeft(5, "液状化"), "  液状化");
    EXPECT_EQ(padLeft(4, "ｶﾀｶﾅ"), "ｶﾀｶﾅ");
    EXPECT_EQ(padLeft(2, "12.5"), "12.5");  // too wide: unchanged, never truncated
}

TEST(RoundToUnit, ModesAndThresholds) {
    struct Case {
        double value, unit;
        int mode;
        double result, valueAfter;
    };
    // Mode 0 rounds up from a fraction between 0.4989 and 0.4991, mode 1 from one between 0.9989
    // and 0.9991. Both leave the unsigned quotient in the argument: 1.26 / 0.5 = 2.52, three
    // units, 1.5. Modes 5 and 9 leave it alone.
    const Case cases[] = {
        {1.26, 0.5, 0, 1.5, 2.52},   {2.4991, 1, 0, 3, 2.4991}, {2.4989, 1, 0, 2, 2.4989},
        {-2.6, 1, 0, -3, 2.6},       {2.9991, 1, 1, 3, 2.9991}, {2.9989, 1, 1, 2, 2.9989},
        {-2.9991, 1, 1, -3, 2.9991}, {7.7, 1, 5, 0, 7.7},       {-7.7, 0.1, 9, -7.7, -7.7},
        {0.0, 0.001, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double value = c.value;
        EXPECT_NEAR(roundToUnit(value, c.unit, c.mode), c.result, 1e-12)
            << c.value << " unit " << c.unit << " mode " << c.mode;
        EXPECT_NEAR(value, c.valueAfter, 1e-12) << c.value << " mode " << c.mode;
    }
}

TEST(RoundToUnit, ZeroUnitAndOverflowAreErrorsNotValues) {
    double v = 1.0;
    EXPECT_THROW(roundToUnit(v, 0.0, 0), std::domain_error);
    v = 1e300;
    EXPECT_THROW(roundToUnit(v, 1e-300, 1), std::domain_error);  // overflow
    v = 1.0;
    // Mode 9 hands the value back without dividing, so a zero unit is no error here.
    EXPECT_EQ(roundToUnit(v, 0.0, 9), 1.0);
}

TEST(IntersectLines, SegmentFlagsAndPoint) {
    struct Case {
        double p[8];
        int code;
        double x, y;
    };
    // The code adds 1 when the meeting point is outside the first segment and 2 when outside the
    // second; (3, 3) is outside both, hence 3.
    const Case cases[] = {
        {{0, 0, 2, 2, 0, 2, 2, 0}, 0, 1, 1}, {{0, 0, 1, 1, 0, 4, 4, 0}, 1, 2, 2},
        {{0, 0, 1, 1, 3, 0, 3, 1}, 3, 3, 3}, {{0, 0, 4, 0, 2, -1, 2, -0.5}, 2, 2, 0},
        {{0, 0, 1, 0, 1, 0, 1, 1}, 0, 1, 0},  // meeting at an end point counts as inside
    };
    for (const Case& c : cases) {
        double x = -7, y = -7;
        const auto& p = c.p;
        EXPECT_EQ(intersectLines(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], x, y), c.code);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
    }
    // Parallel lines must leave both outputs unwritten, which the odd start values reveal.
    double x = -7, y = -8;
    EXPECT_EQ(intersectLines(0, 0, 1, 1, 0, 1, 1, 2, x, y), -1);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -8);
}

TEST(VectorAngle, QuadrantsAndNoDirection) {
    EXPECT_DOUBLE_EQ(vectorAngle(1, 0), 0);
    EXPECT_NEAR(vectorAngle(0, 1), 1.570796326794895, 1e-15);
    EXPECT_NEAR(vectorAngle(0, -1), -1.570796326794895, 1e-15);
    EXPECT_DOUBLE_EQ(vectorAngle(-1, 0), 3.14159265358979);
    EXPECT_NEAR(vectorAngle(-1, -1), -3 * 3.14159265358979 / 4, 1e-14);
    // Outside the range of real angles, -100 cannot be mistaken for a direction.
    EXPECT_EQ(vectorAngle(0.0005, 0.0009), -100);
    EXPECT_EQ(vectorAngle(0.002, 0), 0);
}

TEST(RotateScale, TurnsScalesAndShifts) {
    double rx = 0, ry = 0;
    // The offset from (1, 1) is (2, 0); the shift (10, 20) is added last and the centre is not
    // added back.
    EXPECT_EQ(rotateScale(3, 1, 1, 1, 0, 1, 2, 10, 20, rx, ry), 0);
    EXPECT_DOUBLE_EQ(rx, 10);  // (2, 0) turned a quarter left is (0, 2), doubled (0, 4)
    EXPECT_DOUBLE_EQ(ry, 24);
}

}  // namespace
}  // namespace project
