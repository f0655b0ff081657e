#pragma once
// The two records of one calculator run: the filter conditions read from ksq_dat.ksq with the
// intermediate values of the filter and of the kh formula, and the record with its spectrum
// and statistics.
#include <array>
#include <vector>

namespace merenix {

// Filter codes written into ksq_dat.ksq by the main program.
namespace code {
constexpr int kSpectrumOnly = -1;
constexpr int kBreakwater = 0;
constexpr int kGravityQuay = 1;
constexpr int kVerticalAnchor = 2;
constexpr int kCoupledAnchor = 3;
constexpr int kDeepMixing = 4;
constexpr int kUserDefined = 5;
constexpr int kCantilever = 6;
constexpr int kPierRetaining = 7;
constexpr int kDoubleSheetPile = 9;
constexpr int kFishingQuay = 11;
constexpr int kSmacB2 = 99;
}  // namespace code

struct CFilter {
    int filterCode = 0;
    double wallHeight = 0;         // H (m)
    double refHeight = 15;         // Hr (m); code 6 uses 8
    double periodTb = 0;           // Tb (s)
    double refPeriodTb = 0.8;      // Tr (s)
    double periodTu = 0;           // Tu (s)
    double refPeriodTu = 0.4;      // Tur (s)
    double subgradeK = 1.0;        // lateral subgrade reaction (code 6)
    double refSubgradeK = 1000;    // 1000 on C-type ground, 550 on S-type ground
    int sGround = 0;               // code 6: 0 C-type, otherwise S-type ground
    double coefB = 0;              // filter coefficient b
    double reductionP = 0;         // reduction ratio p
    double correctedAcc = 0;       // p x peak (gal)
    double reducedAcc = 0;         // correctedAcc x reductionCoef (gal)
    int matUsed = 0;               // code 0: friction-increasing mat
    double waveAsymmetry = 0;      // code 0: asymmetry ratio of the record
    double targetDeformation = 0;  // code 0: target residual deformation (cm)
    // Codes other than 0: the allowable deformation Da read from the file (cm);
    // code 0: the deformation D computed by the breakwater filter.
    double deformation = 0;
    std::array<double, 6> userFilter{};  // code 5: b formula and damping factor S
    std::array<double, 5> userKh{};      // code 5: p and kh formulas
    std::array<double, 5> userLimits{};  // code 5: limits of b
    double coefA0 = 0;                   // code 0: coefficient a, 5 decimals
    double coefB0 = 0;                   // code 0: coefficient b, 5 decimals
    double reductionCoef = 0;            // reduction coefficient c
};

struct CCalculate {
    // The record as read and padded, then its spectrum, the filtered spectrum and last the
    // filtered record.
    std::vector<double> re;
    std::vector<double> im;
    std::vector<double> freqAxis;   // i / timeStep / N
    std::vector<double> ampBefore;  // Fourier amplitude before the filter (gal s)
    double timeStep = 0;
    double fftLength = 0;   // N
    double fftDivisor = 0;  // N
    double sampleCount = 0;
    double beforeMax = 0;  // 3 decimals
    double beforeMin = 0;
    double beforeAbsMax = 0;
    double afterMax = 0;  // unrounded
    double afterMin = 0;
    double afterAbsMax = 0;
    double afterRss = 0;
    double asymmetryRatio = 0;  // 5 decimals
    double kh = 0;
    double khImproved = 0;
    CFilter filter;
};

}  // namespace merenix
