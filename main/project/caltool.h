#pragma once
// Small stateless helpers: right-aligning text in fixed columns, two-dimensional geometry and
// rounding to a multiple of a unit.
#include <cstdint>
#include <string>
#include <string_view>

namespace project {

// `text` preceded by blanks up to `width` characters (a Japanese character counts as one).
// A text already wider than `width` is returned unchanged.
std::string padLeft(int width, std::string_view text);

// Cross product of the vectors P1->P2 and P3->P4.
double cross2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
               double y4);

// Intersection of the lines through P1, P2 and through P3, P4. -1 when they are parallel
// (x, y untouched); otherwise x, y receive the point and the result is 0, plus 1 when it lies
// outside the segment P1 P2, plus 2 when outside P3 P4.
std::int16_t intersectLines(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4, double& x, double& y);

// Turns (x, y) about (x0, y0) by the angle of cosine c and sine s, scales the offset by k and
// moves it to (ox, oy). Always returns 0.
std::int16_t rotateScale(double x, double y, double x0, double y0, double c, double s, double k,
                         double ox, double oy, double& rx, double& ry);

// Angle of (x, y) from the positive x axis in (-P, P], P = 3.14159265358979; -100 when both
// components are within 0.001 of zero.
double vectorAngle(double x, double y);

// Rounds to a multiple of `unit`: mode 0 takes the integer part of |value/unit| + 0.501, mode 1
// of |value/unit| + 0.001, with the sign put back; mode 9 returns value unchanged; any other mode
// gives 0. For every mode but 9, `value` is left holding |value/unit|, as callers rely on.
// Throws std::domain_error for a unit of 0 or a quotient that overflows (modes other than 9).
double roundToUnit(double& value, double unit, int mode);

}  // namespace project
