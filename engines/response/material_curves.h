#pragma once
// Modulus ratio G/G0 and damping ratio h of a material at an effective shear strain.
#include <array>
#include <span>
#include <vector>

#include "engines/response/curve_lines.h"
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
    // pair(a, b, x[j], va[j], vb[j]) for j < n, the logarithms taken in vector registers:
    // the figures may differ from pair's in the last bit.
    void pairMany(std::span<const float> a, std::span<const float> b, const float* x, int n,
                  float* va, float* vb) const;
    // The curves of pairMany, for runs of strains of one pair of tables; empty where pairMany
    // takes one strain at a time (a value table empty or longer than the strains).
    CurveModel pieces(std::span<const float> a, std::span<const float> b) const;
    // Appends to `chain` the pieces of at(values, x) for the strains up to `cap`.
    void appendPieces(std::span<const float> values, float cap,
                      std::vector<CurvePiece>& chain) const;

private:
    // The k (from 1) whose segment of the first n strains holds x, or -1 for the first value,
    // -2 for the last.
    int segment(size_t n, float x) const;
    // The value of y in segment k (or -1, -2 as above) at log10(x / strain[k - 1]).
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
    // at(strain[j]) for j < n into ratio[j] and damping[j]; the table types take their
    // logarithms in vector registers, which may change the last bit.
    void many(const float* strain, int n, float* ratio, float* damping) const;

private:
    bool m_shake;
    int m_type;
    MaterialParams m_p;
    BuiltCurve m_curve;
    StrainTable m_table;
    CurveModel m_pieces;  // empty for the models taken one strain at a time
};

}  // namespace dravolt
