#pragma once
// A linear lumped-mass shear column on a viscous base, in the time domain.
//
// Levels carry half the mass of the element rows above and below them; row j joins levels j
// and j + 1 with the spring G / h. The base level hangs on a dashpot of ρVs (the impedance of
// the half-space) and is driven by the outcrop (2E) motion: written relative to the outcrop
// motion, the dashpot acts on the relative velocity and the load is -M·1·a. Rayleigh damping
// of 2 % at f1 = 1 / (4 Σ h / Vs) and at 5·f1; Newmark's average acceleration (γ = 1/2,
// β = 1/4), unconditionally stable, with the tridiagonal system factored once.
#include <vector>

namespace flipstandin {

struct ColumnLayer {
    double density = 0;       // t/m3
    double shearModulus = 0;  // kN/m2
    double thickness = 0;     // m
};

struct ColumnModel {
    std::vector<ColumnLayer> rows;  // top first; levels = rows + 1
    double baseDensity = 0;         // t/m3
    double baseVs = 0;              // m/s
};

inline constexpr double kDampingRatio = 0.02;
inline constexpr double kSecondDampingFrequencyFactor = 5.0;

struct RayleighDamping {
    double f1 = 0;     // Hz
    double alpha = 0;  // 1/s, times the mass
    double beta = 0;   // s, times the stiffness
};

RayleighDamping rayleighDamping(const ColumnModel& model);

struct ColumnResponse {
    std::vector<double> maxAbsAcc;   // a level, absolute acceleration (m/s2)
    std::vector<double> maxRelDisp;  // a level, displacement relative to the base level (m)
    std::vector<double> maxRelVel;   // a level, velocity relative to the base level (m/s)
    std::vector<double> maxStrain;   // a row, shear strain
    std::vector<double> maxStress;   // a row, shear stress (kN/m2)
    std::vector<double> outputAcc;   // a sample, absolute acceleration of the output level
    // stressHistory[step][row] (kN/m2, sign kept), filled only when asked for.
    std::vector<std::vector<double>> stressHistory;
};

// `acc` is the outcrop acceleration (m/s2) at steps of `dt` from t = 0.
ColumnResponse simulateColumn(const ColumnModel& model, const std::vector<double>& acc, double dt,
                              int outputLevel, bool keepStressHistory);

}  // namespace flipstandin
