#pragma once
// Built-in material curves of model types 4 to 14: constant tables of strain, modulus ratio
// G/G0 and damping ratio h, some of them scaled by the mean effective confining pressure.
#include <array>

namespace dravolt {

inline constexpr int kMaxTablePoints = 37;

// A curve built from a table and the material's parameters: nG points of G/G0 and nh points of
// damping over one ascending strain array that both start from (nh may exceed nG).
struct BuiltCurve {
    int nG = 0;
    int nh = 0;
    std::array<float, kMaxTablePoints> strain{};
    std::array<float, kMaxTablePoints> g{};
    std::array<float, kMaxTablePoints> h{};
};

// Builds the curve of `type` (4 to 14) from its parameters p1..p4 (p[0]..p[3]), in single
// precision. The pressure-dependent types take the pressure ratio
//   s = sigma_v' (1 + 2 K0) / (3 sigma_ref)
// with sigma_v', K0 and sigma_ref from the parameters of the type:
//   4: IP, sigma_v', K0, sigma_ref       5: sigma_v', K0, sigma_ref
//   7: sigma_v', K0, sigma_ref, hmax     14: sigma_v', D, K0, sigma_ref
// Returns false, leaving `out` untouched, for any other type and for parameters that have no
// curve: a reference pressure that is not positive (types 4, 5, 7, 14), a negative pressure
// ratio, for type 14 a coefficient parameter D that is not positive, and parameters that leave
// a G/G0 point at 0 or below.
bool buildTableCurve(int type, const std::array<float, 4>& p, BuiltCurve& out);

}  // namespace dravolt
