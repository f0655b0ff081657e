#pragma once
// Modulus ratio G/G0 and damping ratio h of a material at an effective shear strain.
#include <array>
#include <span>
#include <vector>

#include "engines/response/exchange/engine_input.h"  // MaterialParams
#include "engines/response/exchange/material_tables.h"

namespace dravolt {

// Interpolation linear in log10 of the strain; end values held outside the table.
// Strains must be positive and ascending.
float hokan(std::span<const float> strains, std::span<const float> values, float x);

// hokan for value tables that share one strain table: the segment widths are taken once, and
// two tables read at one strain share the logarithm of its place in the segment. The figures
// are exactly those of hokan.
class StrainTable {
public:
    StrainTable() = default;
    explicit StrainTable(std::span<const float> strains);
    // hokan(strains.first(values.size()), values, x).
    float at(std::span<const float> values, float x) const;
    // at(a, x) and at(b, x).
    void pair(std::span<const float> a, std::span<const float> b, float x, float& va,
              float& vb) const;

private:
    int segment(size_t n, float x) const;
    float value(std::span<const float> y, int k, float logPlace) const;
    std::vector<float> m_strains, m_widths;  // widths[k] = log10(strain[k] / strain[k-1])
};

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
    StrainTable m_table;
};

}  // namespace dravolt
