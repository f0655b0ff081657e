#include "main/project/caltool.h"

#include <cmath>
#include <stdexcept>

namespace project {

namespace {

// Characters of a UTF-8 text: every byte that does not continue a sequence starts one.
int characterCount(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string padLeft(int width, std::string_view text) {
    int n = width - characterCount(text);
    std::string out(n > 0 ? n : 0, ' ');
    out.append(text);
    return out;
}

double cross2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
               double y4) {
    return (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
}

std::int16_t intersectLines(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4, double& x, double& y) {
    const double d = cross2D(x1, y1, x2, y2, x3, y3, x4, y4);
    if (std::fabs(d) < 1e-10) return -1;
    const double t = cross2D(x1, y1, x3, y3, x3, y3, x4, y4) / d;
    const double s =
        cross2D(x3, y3, x1, y1, x1, y1, x2, y2) / cross2D(x3, y3, x4, y4, x1, y1, x2, y2);
    // The parameter nearer zero loses the least precision.
    if (std::fabs(s) < std::fabs(t)) {
        x = (1 - s) * x3 + s * x4;
        y = (1 - s) * y3 + s * y4;
    } else {
        x = (1 - t) * x1 + t * x2;
        y = (1 - t) * y1 + t * y2;
    }
    std::int16_t code = 0;
    if (t < 0 || t > 1) code += 1;
    if (s < 0 || s > 1) code += 2;
    return code;
}

std::int16_t rotateScale(double x, double y, double x0, double y0, double c, double s, double k,
                         double ox, double oy, double& rx, double& ry) {
    const double dx = x - x0;
    const double dy = y - y0;
    rx = (dx * c - dy * s) * k + ox;
    ry = (dx * s + dy * c) * k + oy;
    return 0;
}

double vectorAngle(double x, double y) {
    // The decimal value the angles were always computed with, not the full-precision pi.
    constexpr double kP = 3.14159265358979;
    if (std::fabs(x) <= 0.001 && std::fabs(y) <= 0.001) return -100;
    double a;
    if (std::fabs(y) > std::fabs(x)) {
        a = kP / 2 - std::atan(x / y);
        if (y >= 0) return a;
    } else {
        a = std::atan(y / x);
        if (x >= 0) return a;
    }
    return a > 0 ? a - kP : a + kP;
}

double roundToUnit(double& value, double unit, int mode) {
    if (mode == 9) return value;
    // A unit of 0 or an overflowing quotient is an arithmetic fault for the caller's error exit,
    // never an infinite or undefined "rounded" value.
    const double quotient = value / unit;
    if (!std::isfinite(quotient)) throw std::domain_error("roundToUnit: quotient not finite");
    value = quotient;
    double sign = 1;
    if (value < 0) {
        sign = -1;
        value = -value;
    }
    double r = 0;
    if (mode == 0) {
        r = std::floor(value + 0.501);
    } else if (mode == 1) {
        r = std::floor(value + 0.001);
    }
    return r * sign * unit;
}

}  // namespace project
