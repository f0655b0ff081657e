/*
 * Steps a chain of masses and springs through time and returns its peak motions, strains and
 * stresses. rayleighDamping derives two damping factors from the shear-wave travel time, and
 * simulateColumn combines them with the masses, springs and base dashpot into one matrix. As dt
 * and the stiffness stay constant, TridiagonalSolver factors that matrix once; each step then
 * builds a right-hand side, solves it for the new displacements and updates velocity and
 * acceleration. The record lambda runs once a sample, after that sample's state is in place.
 */
#include "standins/flip/shear_column.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flipstandin {

// The damping ratio at angular frequency w is alpha / (2 w) + beta w / 2, so these factors give
// kDampingRatio at w1 and w2, less between them and more outside. Two rows of 1 m (1.8, 40000)
// over three of 2 m (2.0, 90000) give a travel time of 0.0417 s and f1 of about 6.0 Hz.
RayleighDamping rayleighDamping(const ColumnModel& model) {
    double travel = 0;  // vertical travel time of a shear wave through the column (s)
    for (const ColumnLayer& r : model.rows)
        travel += r.thickness / std::sqrt(r.shearModulus / r.density);
    RayleighDamping d;
    d.f1 = 1.0 / (4.0 * travel);
    const double w1 = 2.0 * std::numbers::pi * d.f1;
    const double w2 = kSecondDampingFrequencyFactor * w1;
    d.alpha = 2.0 * kDampingRatio * w1 * w2 / (w1 + w2);
    d.beta = 2.0 * kDampingRatio / (w1 + w2);
    return d;
}

namespace {

// y = K x for the chain of springs k[j] between levels j and j + 1.
void multiplyStiffness(const std::vector<double>& k, const std::vector<double>& x,
                       std::vector<double>& y) {
    // The loop accumulates into y, so it must start from zero; x and y hold one entry more than k.
    std::fill(y.begin(), y.end(), 0.0);
    for (size_t j = 0; j < k.size(); ++j) {
        const double f = k[j] * (x[j] - x[j + 1]);
        y[j] += f;
        y[j + 1] -= f;
    }
}

// Symmetric tridiagonal system, factored once (Thomas), solved once a step.
class TridiagonalSolver {
public:
    TridiagonalSolver(const std::vector<double>& diag, const std::vector<double>& off)
        : m_off(off), m_pivot(diag.size()) {
        m_pivot[0] = diag[0];
        // No row exchange is needed: the mass term makes each diagonal of simulateColumn's matrix
        // exceed the magnitudes beside it, which keeps the pivots positive.
        for (size_t k = 1; k < diag.size(); ++k)
            m_pivot[k] = diag[k] - off[k - 1] * off[k - 1] / m_pivot[k - 1];
    }
    // Overwrites rhs with the solution. With diag {2, 2} and off {-1} the pivots are 2 and 1.5,
    // and rhs {1, 0} becomes {0.667, 0.333}.
    void solve(std::vector<double>& rhs) const {
        const size_t n = rhs.size();
        for (size_t k = 1; k < n; ++k) rhs[k] -= m_off[k - 1] / m_pivot[k - 1] * rhs[k - 1];
        rhs[n - 1] /= m_pivot[n - 1];
        for (size_t k = n - 1; k-- > 0;) rhs[k] = (rhs[k] - m_off[k] * rhs[k + 1]) / m_pivot[k];
    }

private:
    std::vector<double> m_off;
    std::vector<double> m_pivot;
};

}  // namespace

ColumnResponse simulateColumn(const ColumnModel& model, const std::vector<double>& acc, double dt,
                              int outputLevel, bool keepStressHistory) {
    const size_t rows = model.rows.size();
    const size_t levels = rows + 1;
    const size_t base = levels - 1;
    std::vector<double> mass(levels, 0.0), spring(rows);
    for (size_t j = 0; j < rows; ++j) {
        const ColumnLayer& r = model.rows[j];
        mass[j] += 0.5 * r.density * r.thickness;
        mass[j + 1] += 0.5 * r.density * r.thickness;
        spring[j] = r.shearModulus / r.thickness;
    }
    const double dashpot = model.baseDensity * model.baseVs;
    const RayleighDamping ray = rayleighDamping(model);

    // Newmark, average acceleration.
    const double cm = 4.0 / (dt * dt);
    const double cv = 4.0 / dt;
    const double cc = 2.0 / dt;
    std::vector<double> diag(levels), off(rows);
    // Displacement is the unknown: the new velocity is cc times the displacement step minus the
    // old velocity, which is why damping enters the matrix multiplied by cc.
    for (size_t k = 0; k < levels; ++k) diag[k] = mass[k] * (cm + cc * ray.alpha);
    for (size_t j = 0; j < rows; ++j) {
        const double s = spring[j] * (1.0 + cc * ray.beta);
        diag[j] += s;
        diag[j + 1] += s;
        off[j] = -s;
    }
    diag[base] += cc * dashpot;
    const TridiagonalSolver solver(diag, off);

    ColumnResponse out;
    out.maxAbsAcc.assign(levels, 0.0);
    out.maxRelDisp.assign(levels, 0.0);
    out.maxRelVel.assign(levels, 0.0);
    out.maxStrain.assign(rows, 0.0);
    out.maxStress.assign(rows, 0.0);
    out.outputAcc.reserve(acc.size());
    if (keepStressHistory) out.stressHistory.reserve(acc.size());

    // Relative to the outcrop motion; at rest at t = 0.
    std::vector<double> u(levels, 0.0), v(levels, 0.0), a(levels, acc.empty() ? 0.0 : -acc[0]);
    std::vector<double> w(levels), kw(levels), rhs(levels);
    auto record = [&](double ground) {
        for (size_t k = 0; k < levels; ++k) {
            out.maxAbsAcc[k] = std::max(out.maxAbsAcc[k], std::fabs(a[k] + ground));
            out.maxRelDisp[k] = std::max(out.maxRelDisp[k], std::fabs(u[k] - u[base]));
            out.maxRelVel[k] = std::max(out.maxRelVel[k], std::fabs(v[k] - v[base]));
        }
        out.outputAcc.push_back(a[outputLevel] + ground);
        if (keepStressHistory) out.stressHistory.emplace_back(rows);
        for (size_t j = 0; j < rows; ++j) {
            // Row 0 is on top, so strain is positive when the upper level moves further. Stress is
            // the spring part only, without the damping share.
            const double strain = (u[j] - u[j + 1]) / model.rows[j].thickness;
            const double stress = model.rows[j].shearModulus * strain;
            out.maxStrain[j] = std::max(out.maxStrain[j], std::fabs(strain));
            out.maxStress[j] = std::max(out.maxStress[j], std::fabs(stress));
            if (keepStressHistory) out.stressHistory.back()[j] = stress;
        }
    };
    // Without samples the maxima keep their full size, filled with zeros, and outputAcc stays
    // empty.
    if (acc.empty()) return out;
    record(acc[0]);
    for (size_t i = 1; i < acc.size(); ++i) {
        // rhs = -M·1·a(t+dt) + M (cm u + cv v + a) + C (cc u + v)
        for (size_t k = 0; k < levels; ++k) w[k] = cc * u[k] + v[k];
        multiplyStiffness(spring, w, kw);
        for (size_t k = 0; k < levels; ++k)
            rhs[k] = mass[k] * (-acc[i] + cm * u[k] + cv * v[k] + a[k]) +
                     ray.alpha * mass[k] * w[k] + ray.beta * kw[k];
        rhs[base] += dashpot * w[base];
        solver.solve(rhs);
        for (size_t k = 0; k < levels; ++k) {
            // aNew needs the old u, v and a, and the velocity update needs both accelerations, so
            // u[k] and a[k] are overwritten only after their last use.
            const double aNew = cm * (rhs[k] - u[k]) - cv * v[k] - a[k];
            v[k] += 0.5 * dt * (a[k] + aNew);
            a[k] = aNew;
            u[k] = rhs[k];
        }
        record(acc[i]);
    }
    return out;
}

}  // namespace flipstandin
