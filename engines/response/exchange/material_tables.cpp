/*
 * Turns a material type and its four parameters into a BuiltCurve. buildTableCurve first derives
 * the pressure ratio s and rejects unusable parameters, then copies a fixed table or calls a
 * buildType function that scales one by powers of s. The result grows in a local curve and reaches
 * the caller only after every G/G0 point has proved positive. Entry k of a strain table belongs to
 * entry k of its ratio and damping tables, so they must be edited together.
 */
#include "engines/response/exchange/material_tables.h"

#include <algorithm>
#include <cmath>

namespace dravolt {

namespace {

// Type 4: exponents A and factors B of G/G0 = B s^A by plasticity-index category (8, 9 and 10
// points of G/G0 are used), damping h1 for the first two categories and h2 for the third.
// Type 5: G/G0 = min(B s^A, 1) up to point 9, then point 9 times B.
// Type 6, 8 to 13: fixed curves. Type 7: G/G0 = min(B s^A, 1), h = hmax (1 - G/G0).
// Type 14: G/G0 = min((a + b L) s^(c + d L), 1) with L = log10(D); damping at the strains of
// points 1, 3 and 5 from (a' + b' L) s^(c' + d' L).
constexpr float kT4Strain[10] = {0.000001f, 0.00001f, 0.00005f, 0.0001f, 0.00025f,
                                 0.0005f,   0.001f,   0.0025f,  0.005f,  0.01f};
// Rows are the plasticity categories. The third row is all zeros, and since pow(s, 0) is 1, that
// category does not depend on the pressure and accepts even s = 0.
constexpr float kT4A[3][10] = {
    {0.0f, 0.01f, 0.03f, 0.05f, 0.1f, 0.16f, 0.22f, 0.3f, 0.34f, 0.36f},
    {0.0f, 0.0f, 0.01f, 0.02f, 0.05f, 0.09f, 0.16f, 0.22f, 0.26f, 0.28f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
};
// At s = 1 the power is 1, so these factors are then G/G0 itself.
constexpr float kT4B[3][10] = {
    {1.0f, 0.93f, 0.83f, 0.75f, 0.56f, 0.43f, 0.3f, 0.15f, 0.0811f, 0.0423f},
    {1.0f, 0.96f, 0.91f, 0.84f, 0.74f, 0.59f, 0.45f, 0.26f, 0.12f, 0.0638f},
    {1.0f, 0.97f, 0.93f, 0.89f, 0.82f, 0.7f, 0.58f, 0.42f, 0.28f, 0.18f},
};
constexpr float kT4H1[10] = {0.026f, 0.03f, 0.033f, 0.037f, 0.055f,
                             0.08f,  0.12f, 0.174f, 0.2f,   0.22f};
constexpr float kT4H2[10] = {0.025f, 0.03f,  0.034f, 0.038f, 0.05f,
                             0.066f, 0.086f, 0.118f, 0.144f, 0.175f};
constexpr float kT5Strain[16] = {0.000001f, 0.000002f, 0.000005f, 0.00001f, 0.00002f, 0.00005f,
                                 0.0001f,   0.0002f,   0.0005f,   0.001f,   0.002f,   0.005f,
                                 0.01f,     0.02f,     0.05f,     0.1f};
// The rise from 0.705 to 0.831 at the tenth entry is intended: from there on the entries multiply
// point 9 instead of standing for G/G0. At s = 1 the tenth point is 0.705 * 0.831, about 0.586.
constexpr float kT5B[16] = {1.0f,   0.991f, 0.965f, 0.938f, 0.908f, 0.863f, 0.82f, 0.78f,
                            0.705f, 0.831f, 0.655f, 0.431f, 0.282f, 0.17f,  0.06f, 0.03f};
constexpr float kT5A[9] = {0.0f,    0.00258f, 0.016f, 0.0275f, 0.0443f,
                           0.0727f, 0.101f,   0.129f, 0.185f};
constexpr float kT5H[16] = {0.02f,  0.023f, 0.028f, 0.032f, 0.036f, 0.044f, 0.051f, 0.057f,
                            0.073f, 0.092f, 0.11f,  0.14f,  0.161f, 0.176f, 0.192f, 0.2f};
constexpr float kT6Strain[20] = {0.000001f, 0.000002f, 0.000005f, 0.00001f, 0.00002f,
                                 0.00003f,  0.00005f,  0.0001f,   0.0002f,  0.0003f,
                                 0.0005f,   0.0007f,   0.001f,    0.0015f,  0.002f,
                                 0.003f,    0.005f,    0.007f,    0.01f,    0.1f};
// The last two ratios are equal, as are the last two dampings, so the curve is flat between
// strains 0.01 and 0.1.
constexpr float kT6G[20] = {1.0f,   0.99f,  0.97f,  0.95f,  0.928f, 0.908f, 0.88f,
                            0.834f, 0.769f, 0.715f, 0.627f, 0.563f, 0.491f, 0.415f,
                            0.362f, 0.288f, 0.2f,   0.145f, 0.085f, 0.085f};
constexpr float kT6H[20] = {0.007f, 0.009f, 0.013f, 0.016f, 0.019f, 0.023f, 0.028f,
                            0.037f, 0.05f,  0.063f, 0.084f, 0.099f, 0.119f, 0.142f,
                            0.158f, 0.183f, 0.217f, 0.233f, 0.264f, 0.264f};
constexpr float kT7Strain[16] = {0.000001f, 0.000002f, 0.000005f, 0.00001f, 0.00002f, 0.00003f,
                                 0.00005f,  0.0001f,   0.0002f,   0.0003f,  0.0005f,  0.001f,
                                 0.002f,    0.003f,    0.005f,    0.01f};
constexpr float kT7B[16] = {1.0f,   0.989f, 0.978f, 0.959f, 0.928f, 0.905f, 0.867f, 0.789f,
                            0.689f, 0.606f, 0.5f,   0.356f, 0.228f, 0.17f,  0.108f, 0.058f};
constexpr float kT7A[16] = {0.0f,   0.018f, 0.028f, 0.04f, 0.058f, 0.064f, 0.08f,  0.116f,
                            0.156f, 0.19f,  0.26f,  0.35f, 0.422f, 0.448f, 0.476f, 0.48f};
constexpr float kT8Strain[37] = {
    0.00001f, 0.00002f, 0.00003f, 0.00004f, 0.00005f, 0.00006f, 0.00007f, 0.00008f,
    0.00009f, 0.0001f,  0.0002f,  0.0003f,  0.0004f,  0.0005f,  0.0006f,  0.0007f,
    0.0008f,  0.0009f,  0.001f,   0.002f,   0.003f,   0.004f,   0.005f,   0.006f,
    0.007f,   0.008f,   0.009f,   0.01f,    0.02f,    0.03f,    0.04f,    0.05f,
    0.06f,    0.07f,    0.08f,    0.09f,    0.1f};
// Row 0 belongs to type 8 and row 1 to type 9, here and in the damping table.
constexpr float kT8G[2][37] = {
    {1.0f,   0.99f,  0.983f, 0.975f, 0.966f, 0.957f, 0.948f, 0.939f, 0.93f,  0.92f,
     0.834f, 0.763f, 0.706f, 0.659f, 0.62f,  0.587f, 0.558f, 0.533f, 0.511f, 0.377f,
     0.311f, 0.269f, 0.24f,  0.219f, 0.202f, 0.188f, 0.176f, 0.167f, 0.114f, 0.091f,
     0.077f, 0.068f, 0.062f, 0.056f, 0.052f, 0.049f, 0.046f},
    {1.0f,   0.979f, 0.962f, 0.942f, 0.922f, 0.901f, 0.881f, 0.861f, 0.842f, 0.823f,
     0.678f, 0.583f, 0.517f, 0.468f, 0.429f, 0.398f, 0.373f, 0.351f, 0.333f, 0.23f,
     0.183f, 0.155f, 0.137f, 0.123f, 0.112f, 0.104f, 0.097f, 0.091f, 0.06f,  0.047f,
     0.04f,  0.035f, 0.031f, 0.028f, 0.026f, 0.024f, 0.023f},
};
constexpr float kT8H[2][37] = {
    {0.02f,  0.02f,  0.02f,  0.02f,  0.02f,  0.02f,  0.02f,  0.02f,  0.02f,  0.021f,
     0.044f, 0.062f, 0.077f, 0.089f, 0.1f,   0.108f, 0.116f, 0.122f, 0.128f, 0.163f,
     0.181f, 0.192f, 0.199f, 0.205f, 0.209f, 0.213f, 0.216f, 0.218f, 0.232f, 0.238f,
     0.242f, 0.244f, 0.248f, 0.247f, 0.248f, 0.249f, 0.25f},
    {0.02f,  0.02f,  0.02f,  0.02f,  0.022f, 0.028f, 0.034f, 0.039f, 0.045f, 0.05f,
     0.091f, 0.118f, 0.137f, 0.151f, 0.162f, 0.17f,  0.177f, 0.184f, 0.189f, 0.218f,
     0.231f, 0.239f, 0.244f, 0.248f, 0.251f, 0.254f, 0.256f, 0.257f, 0.266f, 0.27f,
     0.272f, 0.273f, 0.274f, 0.275f, 0.276f, 0.276f, 0.277f},
};
constexpr float kT10Strain[10] = {0.000001f, 0.00001f, 0.00005f, 0.0001f, 0.00025f,
                                  0.0005f,   0.001f,   0.0025f,  0.005f,  0.01f};
constexpr float kT10G[4][10] = {
    {1.0f, 0.99f, 0.9f, 0.82f, 0.64f, 0.48f, 0.32f, 0.15f, 0.08f, 0.06f},
    {1.0f, 0.99f, 0.89f, 0.8f, 0.66f, 0.5f, 0.32f, 0.12f, 0.06f, 0.05f},
    {1.0f, 0.98f, 0.9f, 0.8f, 0.59f, 0.4f, 0.27f, 0.16f, 0.1f, 0.07f},
    {1.0f, 0.98f, 0.85f, 0.77f, 0.65f, 0.55f, 0.46f, 0.32f, 0.2f, 0.12f},
};
// Rows 0 to 3 are types 10 to 13. Damping falls again at the last strain in rows 0, 1 and 3, so
// code using these curves must not assume that it grows with strain.
constexpr float kT10H[4][10] = {
    {0.02f, 0.024f, 0.045f, 0.058f, 0.077f, 0.093f, 0.111f, 0.126f, 0.124f, 0.122f},
    {0.005f, 0.007f, 0.036f, 0.064f, 0.114f, 0.174f, 0.235f, 0.284f, 0.29f, 0.282f},
    {0.03f, 0.032f, 0.041f, 0.051f, 0.069f, 0.09f, 0.115f, 0.151f, 0.172f, 0.18f},
    {0.02f, 0.02f, 0.02f, 0.023f, 0.025f, 0.04f, 0.071f, 0.12f, 0.151f, 0.145f},
};
constexpr float kT14Strain[6] = {0.0001f, 0.0003f, 0.001f, 0.003f, 0.01f, 0.03f};
constexpr float kT14A[6] = {0.827f, 0.67f, 0.387f, 0.189f, 0.061f, 0.041f};
// The factors are negative, so a smaller D raises the ratio: D = 0.001 gives L = -3 and a first
// factor of 0.827 + 0.132 = 0.959. In the other direction, D above about 13.5 turns the fifth
// factor negative, and buildTableCurve then returns false.
constexpr float kT14B[6] = {-0.044f, -0.068f, -0.099f, -0.089f, -0.054f, -0.019f};
constexpr float kT14C[6] = {0.056f, 0.184f, 0.277f, 0.315f, 0.365f, 0.403f};
constexpr float kT14D[6] = {0.026f, 0.086f, 0.13f, 0.147f, 0.167f, 0.183f};
// The damping formula's points lie at the table's strains 0, 2 and 4 (1e-4, 1e-3, 1e-2).
constexpr float kT14hA[3] = {0.035f, 0.136f, 0.234f};
constexpr float kT14hB[3] = {0.005f, 0.036f, 0.037f};
// Negative exponents lower the damping as pressure rises; the zero in this and the next table
// keeps the third point independent of pressure.
constexpr float kT14hC[3] = {-0.559f, -0.375f, 0.0f};
constexpr float kT14hD[3] = {-0.258f, -0.173f, 0.0f};

// N is deduced from the table, so a table of any length up to kMaxTablePoints fits. Entries behind
// it keep the zeros of BuiltCurve's initialiser, and nG and nh must be set to exclude them.
template <int N>
void copyColumn(const float (&from)[N], std::array<float, kMaxTablePoints>& to) {
    std::copy(std::begin(from), std::end(from), to.begin());
}

// Mean of the vertical stress and two horizontal ones of k0 times its size, over the reference:
// 100, 0.5 and 100 give 100 * 2 / 300, about 0.667. The caller makes sure that sigmaRef is
// positive.
float pressureRatio(float sigmaV, float k0, float sigmaRef) {
    return sigmaV * (1.0f + 2.0f * k0) / (3.0f * sigmaRef);
}

void buildType4(float ip, float s, BuiltCurve& c) {
    // Both limits belong to the lower category: 9.4 is still in the first and 30 in the second.
    int category = ip <= 9.4f ? 0 : (ip <= 30.0f ? 1 : 2);
    // Only the ratios are shortened. Damping keeps all ten points, so in the first two categories
    // it reaches larger strains than G/G0 does.
    c.nG = 8 + category;
    c.nh = 10;
    copyColumn(kT4Strain, c.strain);
    for (int k = 0; k < c.nG; ++k) c.g[k] = kT4B[category][k] * std::pow(s, kT4A[category][k]);
    copyColumn(category < 2 ? kT4H1 : kT4H2, c.h);
}

void buildType5(float s, BuiltCurve& c) {
    c.nG = c.nh = 16;
    copyColumn(kT5Strain, c.strain);
    for (int k = 0; k < 9; ++k) c.g[k] = std::min(kT5B[k] * std::pow(s, kT5A[k]), 1.0f);
    // Needs c.g[8] from the loop above, already scaled and capped, so the pressure effect at point
    // 9 carries over to all larger strains.
    for (int k = 9; k < 16; ++k) c.g[k] = c.g[8] * kT5B[k];
    copyColumn(kT5H, c.h);
}

void buildType7(float s, float hmax, BuiltCurve& c) {
    // A parameter of 0 or less selects the default maximum damping of 0.3.
    if (hmax <= 0.0f) hmax = 0.3f;
    c.nG = c.nh = 16;
    copyColumn(kT7Strain, c.strain);
    for (int k = 0; k < 16; ++k) {
        c.g[k] = std::min(kT7B[k] * std::pow(s, kT7A[k]), 1.0f);
        // Uses the capped ratio, so damping cannot become negative. The first point always has
        // ratio 1 and damping 0; at s = 1 and strain 0.001 the ratio 0.356 gives 0.3 * 0.644,
        // about 0.193, with the default hmax.
        c.h[k] = hmax * (1.0f - c.g[k]);
    }
}

void buildType14(float s, float d, BuiltCurve& c) {
    const float l = std::log10(d);
    // At D = 0.007, L is about -2.155 and the first exponent is 0.056 - 0.026 * 2.155, practically
    // 0; the others are also within 0.01 of 0. Setting them to 0 at and below this limit therefore
    // causes hardly any jump, and keeps their signs from reversing for smaller D.
    const bool pressureDependent = d > 0.007f;
    c.nG = c.nh = 6;
    copyColumn(kT14Strain, c.strain);
    for (int k = 0; k < 6; ++k) {
        float e = pressureDependent ? kT14C[k] + kT14D[k] * l : 0.0f;
        c.g[k] = std::min((kT14A[k] + kT14B[k] * l) * std::pow(s, e), 1.0f);
    }
    for (int j = 0; j < 3; ++j) {
        float e = pressureDependent ? kT14hC[j] + kT14hD[j] * l : 0.0f;
        c.h[2 * j] = (kT14hA[j] + kT14hB[j] * l) * std::pow(s, e);
    }
    // Despite its name, g is the strain array here, not the modulus ratio c.g.
    const auto& g = c.strain;
    // Points 2 and 4 are interpolated on the logarithm of strain, so the loop above must have
    // filled their neighbours. For 0.0003 between 0.0001 and 0.001 the weight is log10(3) /
    // log10(10), about 0.477.
    c.h[1] = c.h[0] + (c.h[2] - c.h[0]) * std::log10(g[1] / g[0]) / std::log10(g[2] / g[0]);
    c.h[3] = c.h[2] + (c.h[4] - c.h[2]) * std::log10(g[3] / g[2]) / std::log10(g[4] / g[2]);
    // At pressure ratios of several hundred G/G0 reaches 1 at point 5 and the ratio below
    // would divide by zero; the damping then stays at its point-5 value.
    const float below = 1.0f - c.g[4];
    // Beyond the formula's last point, damping grows in proportion to 1 - G/G0. With D = 1 and s =
    // 1 this is 0.234 * 0.959 / 0.939, about 0.239.
    c.h[5] = below > 0.0f ? c.h[4] * (1.0f - c.g[5]) / below : c.h[4];
}

}  // namespace

bool buildTableCurve(int type, const std::array<float, 4>& p, BuiltCurve& out) {
    BuiltCurve c;
    // Types without a pressure ratio keep this 1, which passes the common check below.
    float s = 1.0f;
    switch (type) {
        case 4:
            // The -1 marks an unusable reference pressure and is rejected together with real
            // negative ratios after the switch.
            s = p[3] > 0.0f ? pressureRatio(p[1], p[2], p[3]) : -1.0f;
            break;
        case 5:
        case 7:
            s = p[2] > 0.0f ? pressureRatio(p[0], p[1], p[2]) : -1.0f;
            break;
        case 14:
            // Written as a negation so that NaN is refused too; buildType14 takes the logarithm of
            // this value.
            if (!(p[1] > 0.0f)) return false;
            s = p[3] > 0.0f ? pressureRatio(p[0], p[2], p[3]) : -1.0f;
            break;
        default:
            break;
    }
    // The first test catches the -1 marker, negative ratios and NaN, the second an overflow to
    // infinity. Zero passes, because whether it leaves a usable curve depends on the exponents and
    // is decided by the final loop.
    if (!(s >= 0.0f) || !std::isfinite(s)) return false;
    switch (type) {
        case 4:
            buildType4(p[0], s, c);
            break;
        case 5:
            buildType5(s, c);
            break;
        case 6:
            c.nG = c.nh = 20;
            copyColumn(kT6Strain, c.strain);
            copyColumn(kT6G, c.g);
            copyColumn(kT6H, c.h);
            break;
        case 7:
            buildType7(s, p[3], c);
            break;
        case 8:
        case 9:
            c.nG = c.nh = 37;
            copyColumn(kT8Strain, c.strain);
            // The case labels keep the row index within the table: type 8 gives 0 and type 9 gives
            // 1.
            copyColumn(kT8G[type - 8], c.g);
            copyColumn(kT8H[type - 8], c.h);
            break;
        case 10:
        case 11:
        case 12:
        case 13:
            c.nG = c.nh = 10;
            copyColumn(kT10Strain, c.strain);
            copyColumn(kT10G[type - 10], c.g);
            copyColumn(kT10H[type - 10], c.h);
            break;
        case 14:
            buildType14(s, p[1], c);
            break;
        // An unknown type gets through the first switch with s = 1 and is turned away here.
        default:
            return false;
    }
    // A point without stiffness (a pressure ratio of 0 with a positive exponent) would leave a
    // layer with no wave number once its strain reached that point.
    for (int k = 0; k < c.nG; ++k)
        if (!(c.g[k] > 0.0f)) return false;
    out = c;
    return true;
}

}  // namespace dravolt
