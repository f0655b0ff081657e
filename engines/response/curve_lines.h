#pragma once
// The curve evaluations that the strain-interpolating method makes at every line of a pass, in
// vector registers: the effective strain of each line, and G/G0 and damping at those strains.
#include <vector>

namespace dravolt {

// One piece of a curve of the strain: the form the curve takes up to and including the strain
// upTo, from the end of the piece before (from below everything for the first piece).
struct CurvePiece {
    enum Kind {
        kConstant,           // a
        kLogLinear,          // b + c log10(x / a) / d: a table segment of width d in log10
        kStraight,           // 1 + a x / b
        kHyperbolic,         // 1 / (1 + x / a)
        kRatioDamping,       // a (1 - G/G0) / b
        kHyperbolicDamping,  // max(a (1 - G/G0), b)
    };
    float upTo;
    Kind kind;
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
};

// A curve as pieces in ascending strain.
class CurvePieces {
public:
    CurvePieces() = default;
    // From a chain of pieces: a strain belongs to the first piece whose upTo it does not exceed,
    // a strain beyond all of them (or not a number) to the last one, whatever its upTo. Pieces
    // that no strain reaches are left out.
    explicit CurvePieces(const std::vector<CurvePiece>& chain);
    const std::vector<CurvePiece>& pieces() const { return m_pieces; }
    // Per piece: the upTo of the piece before, below which the piece holds no strain.
    const std::vector<float>& from() const { return m_from; }
    // The piece of strain x.
    int find(float x) const;
    bool empty() const { return m_pieces.empty(); }

private:
    std::vector<CurvePiece> m_pieces;
    std::vector<float> m_from;
};

// Piecewise G/G0 and damping; a damping piece of the kinds that take G/G0 takes the ratio that
// the same strain has.
struct CurveModel {
    CurvePieces ratio, damping;
    bool empty() const { return ratio.empty() || damping.empty(); }
};

// ratio[j] and damping[j] at strain x[j] for j < n. The logarithms are taken in vector
// registers, which may change the last bit against the scalar forms.
void curveLines(const CurveModel& model, const float* x, int n, float* ratio, float* damping);

// The effective strain of n lines of angular frequencies omega[j]: the peak falls to zero as
// the square of log10(f / fc) / fall, f the line's frequency, and holds at zero beyond.
void strainLines(const float* omega, int n, float fc, float fall, float peak, float* x);

}  // namespace dravolt
