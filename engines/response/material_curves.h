#pragma once
// Modulus ratio G/G0 and damping ratio h of a material at an effective shear strain.
#include <array>
#include <span>

#include "engines/response/exchange/engine_input.h"  // MaterialParams
#include "engines/response/exchange/material_tables.h"

namespace dravolt {

// Interpolation linear in log10 of the strain; end values held outside the table.
// Strains must be positive and ascending.
float hokan(std::span<const float> strains, std::span<const float> values, float x);

struct CurveValue {
    float ratio = 1.0f;    // G/G0
    float damping = 0.0f;  // h
};

// Evaluates a material of any type but the user curve (type 0 reads as hyperbolic here).
// `shakeMethod` selects how the built-in tables are extended beyond their strains.
CurveValue hisen(bool shakeMethod, int type, const MaterialParams& p, float strain);

// The same with the built-in table (types 4 to 14) built once and reused, for the inner loops.
class MaterialModel {
public:
    MaterialModel(bool shakeMethod, int type, const MaterialParams& p);
    CurveValue at(float strain) const;

private:
    bool m_shake;
    int m_type;
    MaterialParams m_p;
    BuiltCurve m_curve;
};

}  // namespace dravolt
