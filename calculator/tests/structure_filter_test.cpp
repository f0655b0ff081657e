/*
 * Checks the frequency filters one spectral line at a time, then over a whole spectrum.
 * applyStructureFilter and applyDeformationFilter change re and im in place and also write the
 * coefficients they worked out back into the CFilter, so the tests read both. filterSpectrum runs
 * over the lines of a CCalculate, and its tests fix how the upper half follows the lower one and
 * what happens with only one or two lines.
 */
#include "calculator/structure_filter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace merenix {
namespace {

// Sets only the fields the quay formulas share; the rest keep their defaults, and helpers for
// other types add to it.
CFilter quay(int code, double h, double tb, double tu) {
    CFilter f;
    f.filterCode = code;
    f.wallHeight = h;
    f.periodTb = tb;
    f.periodTu = tu;
    return f;
}

struct CoefCase {
    const char* what;
    CFilter filter;
    double b;
};

// GoogleTest picks this up by overload and names a failing case by its text rather than by its raw
// bytes.
void PrintTo(const CoefCase& c, std::ostream* os) { *os << c.what; }

class CoefficientBTest : public testing::TestWithParam<CoefCase> {};

// At 0 Hz every gain is the real b, so a unit line shows b itself.
TEST_P(CoefficientBTest, LimitsThenFloorGiveB) {
    CFilter f = GetParam().filter;
    double re = 1, im = 0;
    applyStructureFilter(0.0, f, re, im);
    EXPECT_NEAR(f.coefB, GetParam().b, 1e-12);
    EXPECT_NEAR(re, GetParam().b, 1e-12);
    EXPECT_EQ(im, 0);
}

CFilter cantilever(double h, double tb, double tu, int sGround, double k) {
    CFilter f = quay(code::kCantilever, h, tb, tu);
    f.sGround = sGround;
    f.subgradeK = k;
    // The reference stiffness must go with the ground type: 550 when sGround is set, 1000
    // otherwise.
    f.refSubgradeK = sGround ? 550 : 1000;
    return f;
}

// Only the floor varies, so the two user cases differ in nothing else: with 0.3 the computed
// 1.2958 stands, with 2.0 the floor replaces it.
CFilter user(double floor) {
    CFilter f = quay(code::kUserDefined, 10, 0.5, 0.3);
    f.userFilter = {2.0, -0.5, 0.5, -0.1, 99.0, 5.0};
    f.userLimits = {0.05, 0.1, 0.05, 0.9, floor};
    return f;
}

// The floor is applied after the limits and so wins over them. The cantilever has none and may go
// negative, as -0.12 shows. For code 99 coefB is expected to be 1, the gain at 0 Hz.
INSTANTIATE_TEST_SUITE_P(
    MerenixFilter, CoefficientBTest,
    testing::Values(
        CoefCase{"gravity quay: lower limit, then the floor", quay(1, 2, 0.5, 0.3), 0.28},
        CoefCase{"gravity quay: upper limit", quay(1, 30, 0.5, 0.3), 1.64},
        CoefCase{"deep mixing shares the quay formula", quay(4, 30, 0.5, 0.3), 1.64},
        CoefCase{"pier retaining: its own upper limit", quay(7, 30, 0.5, 0.3), 2.04},
        CoefCase{"pier retaining: floor", quay(7, 2, 0.5, 0.3), 0.28},
        CoefCase{"vertical anchor: floor above the upper limit", quay(2, 2, 0.5, 0.3), 0.41},
        CoefCase{"vertical anchor: within limits", quay(2, 12, 0.6, 0.3), 0.9},
        CoefCase{"coupled anchor: within limits", quay(3, 12, 0.6, 0.3), 1.1},
        CoefCase{"coupled anchor: upper limit", quay(3, 12, 0.2, 0.6), 1.4},
        CoefCase{"double sheet pile: within limits", quay(9, 12, 0.6, 0.3), 1.01},
        CoefCase{"double sheet pile: upper limit", quay(9, 12, 0.2, 0.6), 1.27},
        CoefCase{"cantilever: no floor", cantilever(1, 0.5, 0.3, 0, 1.0), -0.12},
        CoefCase{"cantilever S ground: lower limit", cantilever(6, 0.5, 0.3, 1, 550), 1.63},
        CoefCase{"cantilever: upper limit", cantilever(2, 0.1, 0.8, 0, 1000), 1.29},
        CoefCase{"fishing quay: formula", quay(11, 6, 0.4, 0.3), 0.662},
        CoefCase{"fishing quay: floor only", quay(11, 0, 0, 1), 0.28},
        CoefCase{"fishing quay: no upper limit", quay(11, 30, 1, 0), 2.8425},
        CoefCase{"user coefficients", user(0.3), 1.2958333333333333},
        CoefCase{"user floor", user(2.0), 2.0}, CoefCase{"wave filter", quay(99, 0, 0, 0), 1.0}));

TEST(MerenixFilter, CornerLineGetsTheRealGainAndTheNextOneIsComplex) {
    // Pairs of filter code and corner frequency in Hz. The first entry spells out std::pair so
    // that the type is deduced and the others can be bare braces.
    for (auto [code, corner] : {std::pair{1, 1.0}, {2, 1.0}, {6, 1.5}, {11, 1.2}}) {
        CFilter f = quay(code, 10, 0.5, 0.3);
        double re = 2, im = -1;
        // The corner itself still belongs to the flat part: both components are scaled by the same
        // real b.
        applyStructureFilter(corner, f, re, im);
        EXPECT_DOUBLE_EQ(re, 2 * f.coefB) << code;
        EXPECT_DOUBLE_EQ(im, -1 * f.coefB) << code;
        // Starting from im = 0, a real gain would leave it at 0, so a nonzero value just above the
        // corner proves a complex one.
        re = 2, im = 0;
        applyStructureFilter(corner + 0.01, f, re, im);
        EXPECT_NE(im, 0) << code;
    }
}

TEST(MerenixFilter, CantileverWithNegativeBTurnsTheLowLinesOver) {
    CFilter f = cantilever(1, 0.5, 0.3, 0, 1.0);
    // b is -0.12 here, so 10 becomes -1.2 and 4 becomes -0.48: the sign turns and nothing clamps
    // it to zero.
    double re = 10, im = 4;
    applyStructureFilter(1.5, f, re, im);
    EXPECT_NEAR(re, -1.2, 1e-12);
    EXPECT_NEAR(im, -0.48, 1e-12);
    // The helper does not set refHeight; it is read here as the filter call leaves it.
    EXPECT_EQ(f.refHeight, 8);
}

TEST(MerenixFilter, WaveFilterAtItsCornerHalvesTheAmplitude) {
    CFilter f = quay(99, 0, 0, 0);
    double re = 3, im = 4;
    applyStructureFilter(7.14, f, re, im);
    EXPECT_NEAR(re, 2.0, 1e-12);  // (3 + 4i) / 2i
    EXPECT_NEAR(im, -1.5, 1e-12);
    EXPECT_NEAR(std::hypot(re, im), 2.5, 1e-12);
}

TEST(MerenixFilter, UnknownCodeLeavesLineAndCoefficient) {
    CFilter f = quay(8, 10, 0.5, 0.3);
    // A preset value shows that an unknown code leaves coefB alone instead of resetting it.
    f.coefB = 0.7;
    double re = 3, im = 4;
    applyStructureFilter(2.0, f, re, im);
    EXPECT_EQ(re, 3);
    EXPECT_EQ(im, 4);
    EXPECT_EQ(f.coefB, 0.7);
}

TEST(MerenixFilter, BreakwaterCoefficientsFromThirtyCentimetres) {
    CFilter f;
    f.targetDeformation = 30;
    f.waveAsymmetry = 0.2;
    double re = 1, im = 0;
    // The expected gain equals 1 / (1 + b f + a f^2): at 2 Hz, 1 + 2.56314 + 3.46483 = 7.02797.
    // With a and b rounded to five decimals it would be off by about 3e-7, far beyond the
    // tolerance below.
    applyDeformationFilter(2.0, f, re, im);
    EXPECT_DOUBLE_EQ(f.deformation, 48.85993);
    EXPECT_DOUBLE_EQ(f.coefA0, 0.86621);
    EXPECT_DOUBLE_EQ(f.coefB0, 1.28157);
    // The gain takes the unrounded a = 0.8662067540 and b = 1.2815693350.
    EXPECT_NEAR(re, 1 / 7.0279656862, 1e-10);
    EXPECT_EQ(im, 0);

    f.matUsed = 1;
    // At 0 Hz the gain is 1 and the line stays as it is, yet the coefficients are still worked out
    // anew. The assignments yield re and im themselves, so the call can write to them.
    applyDeformationFilter(0.0, f, re = 5, im = 1);
    EXPECT_DOUBLE_EQ(f.deformation, 43.22767);
    EXPECT_DOUBLE_EQ(f.coefA0, 0.6048);
    EXPECT_DOUBLE_EQ(f.coefB0, 1.17408);
    EXPECT_EQ(re, 5);
    EXPECT_EQ(im, 1);
}

CCalculate spectrum(int code, std::vector<double> re, std::vector<double> im, double dt) {
    CCalculate c;
    c.filter.filterCode = code;
    c.timeStep = dt;
    // The length is taken before re is moved from. Line i lies at i / (n dt): four lines at 0.1 s
    // give 0, 2.5, 5 and 7.5 Hz.
    const size_t n = re.size();
    for (size_t i = 0; i < n; ++i) c.freqAxis.push_back(double(i) / dt / double(n));
    c.re = std::move(re);
    c.im = std::move(im);
    return c;
}

TEST(MerenixFilter, SingleLineIsFilteredAlone) {
    // With one line there is no half to mirror; the same quay as in the first coefficient case
    // gives the floor 0.28.
    CCalculate c = spectrum(code::kGravityQuay, {5}, {0}, 0.01);
    c.filter.wallHeight = 2;
    c.filter.periodTb = 0.5;
    c.filter.periodTu = 0.3;
    filterSpectrum(c);
    EXPECT_NEAR(c.re[0], 5 * 0.28, 1e-12);
}

TEST(MerenixFilter, TwoLinesAreBothFilteredAndNotMirrored) {
    // Line 1 sits at 7.14 Hz, where the wave filter divides by 2i.
    CCalculate c = spectrum(code::kSmacB2, {1, 3}, {0, 4}, 1 / 14.28);
    filterSpectrum(c);
    EXPECT_NEAR(c.re[0], 1, 1e-12);
    EXPECT_NEAR(c.re[1], 2, 1e-12);
    EXPECT_NEAR(c.im[1], -1.5, 1e-12);
}

TEST(MerenixFilter, UpperHalfBecomesTheConjugateOfTheFilteredLowerHalf) {
    CCalculate c = spectrum(code::kSmacB2, {1, 2, 3, 40}, {0, 1, 0, 50}, 0.1);
    filterSpectrum(c);
    EXPECT_DOUBLE_EQ(c.re[3], c.re[1]);
    EXPECT_DOUBLE_EQ(c.im[3], -c.im[1]);
    EXPECT_NE(c.im[2], 0);  // the middle line is filtered with a complex gain, not mirrored
}

TEST(MerenixFilter, BreakwaterScalesTheUpperHalfAtTheMirrorFrequency) {
    CCalculate c = spectrum(code::kBreakwater, {1, 2, 3, 2}, {0, 1, 0, -1}, 0.1);
    c.filter.targetDeformation = 30;
    c.asymmetryRatio = 0.2;
    filterSpectrum(c);
    // The ratio is set on the calculation, and filterSpectrum has to hand it on to the filter.
    EXPECT_EQ(c.filter.waveAsymmetry, 0.2);
    EXPECT_DOUBLE_EQ(c.re[3], c.re[1]);
    EXPECT_DOUBLE_EQ(c.im[3], -c.im[1]);
    EXPECT_LT(c.re[2], 3);
}

}  // namespace
}  // namespace merenix
