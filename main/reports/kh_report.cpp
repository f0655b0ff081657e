/*
 * Writes the report chapter on the seismic coefficient for verification from results already
 * stored in the project data. The structure type and design standard are first reduced to one
 * variant, and small lookup functions turn that variant into form pages and constants. A chapter
 * object then writes the sections in printed order: filter, filtered wave, duration correction,
 * coefficient. Piers take a short path of their own. The second public writer produces a simpler
 * chapter from the output wave's peak alone. Some intermediate values are recomputed for printing,
 * but nothing is written back to the project.
 */
#include "main/reports/kh_report.h"

#include <cmath>
#include <optional>

#include "main/analysis/ground_period.h"
#include "main/analysis/kh_settlement.h"
#include "main/analysis/rounding.h"
#include "main/project/caltool.h"
#include "main/reports/report_files.h"

namespace reports {

namespace {

using project::ConditionsRecord;
using project::ProjectData;
using Slot = std::optional<int>;
namespace fs = std::filesystem;

// In gal, the unit of the peaks it divides: a filtered peak of 245 gal prints as 245 / 980 =
// 0.25000.
constexpr double kGravity = 980.0;
const char* const kChapter = kKhChapter;

// The key to every choice in the chapter. A new value needs a decision in filterConstants,
// durationConstants and khPage, whose defaults otherwise leave out the matching content without an
// error.
enum class Variant {
    Breakwater,
    GravityQuay,
    VerticalAnchor,
    CoupledAnchor,
    DeepMixing,
    ArbitraryQuay,
    Pier,
    CantileverC,
    CantileverS,
    DoubleSheetPile,
    FishingGravityQuay,
    FishingOther,
};

// A nonzero design standard takes precedence: structureType is then not looked at, and only
// fishingStructure decides. Under the standard 0, type 5 and any unlisted number become
// ArbitraryQuay.
Variant variantOf(const ProjectData& data) {
    const auto& c = data.working.conditions;
    if (data.options.designStandard != 0) {
        return c.fishingStructure == 1 ? Variant::FishingGravityQuay : Variant::FishingOther;
    }
    switch (c.structureType) {
        case 0:
            return Variant::Breakwater;
        case 1:
            return Variant::GravityQuay;
        case 2:
            return Variant::VerticalAnchor;
        case 3:
            return Variant::CoupledAnchor;
        case 4:
            return Variant::DeepMixing;
        case 6:
            return Variant::Pier;
        case 7:
            return Variant::CantileverC;
        case 8:
            return Variant::CantileverS;
        case 9:
            return Variant::DoubleSheetPile;
        default:
            return Variant::ArbitraryQuay;
    }
}

// Constants of the structure filter b = cH H / Hr + cTb Tb / 0.8 + cTu Tu / 0.4 + c0, their
// printed lines and the limits by the wall height (lower, upper = slope H + offset).
struct FilterConstants {
    const char* page;
    double cH, hr, cTb, cTu, c0;
    // The coefficients again as ready field lines, printed as they stand. They are not derived
    // from the numbers above, so a changed coefficient must be changed in both places or the
    // report shows a formula that differs from the one computed.
    const char* literal[4];
    double loSlope, loOffset, hiSlope, hiOffset;
};

// Returns none for a variant without this formula, and write() then leaves the filter page out.
// pierRetaining matters for the gravity quay only, where it doubles the slope of the upper limit:
// at H = 10 the upper limit is 0.04 * 10 + 0.44 = 0.84, or 0.08 * 10 + 0.44 = 1.24 with it, while
// the lower limit stays 0.48.
std::optional<FilterConstants> filterConstants(Variant v, bool pierRetaining) {
    switch (v) {
        case Variant::GravityQuay:
        case Variant::DeepMixing: {
            const bool retaining = v == Variant::GravityQuay && pierRetaining;
            return FilterConstants{"FILTER.PFM",
                                   1.05,
                                   15,
                                   -0.88,
                                   0.96,
                                   -0.23,
                                   {"00  1.050", "01  -0.880", "02  +0.960", "03  -0.230"},
                                   0.04,
                                   0.08,
                                   retaining ? 0.08 : 0.04,
                                   0.44};
        }
        case Variant::VerticalAnchor:
            return FilterConstants{"FILTER.PFM",
                                   2.25,
                                   15,
                                   -0.88,
                                   0.96,
                                   -0.96,
                                   {"00  2.250", "01  -0.880", "02  +0.960", "03  -0.960"},
                                   0.12,
                                   -0.78,
                                   0.12,
                                   -0.24};
        // Differs from the vertical anchor in the constant term and in the upper offset, both
        // higher by 0.20.
        case Variant::CoupledAnchor:
            return FilterConstants{"FILTER.PFM",
                                   2.25,
                                   15,
                                   -0.88,
                                   0.96,
                                   -0.76,
                                   {"00  2.250", "01  -0.880", "02  +0.960", "03  -0.760"},
                                   0.12,
                                   -0.78,
                                   0.12,
                                   -0.04};
        case Variant::DoubleSheetPile:
            return FilterConstants{"FILTER.PFM",
                                   2.4,
                                   15,
                                   -0.88,
                                   0.96,
                                   -0.97,
                                   {"00  2.400", "01  -0.880", "02  +0.960", "03  -0.970"},
                                   0.12,
                                   -0.66,
                                   0.12,
                                   -0.17};
        case Variant::CantileverC:
        case Variant::CantileverS:
            return FilterConstants{"FILTER_J.PFM",
                                   2.97,
                                   8,
                                   -0.88,
                                   0.96,
                                   -1.18,
                                   {"00  2.970", "01  -0.880", "02  +0.960", "03  +0.320"},
                                   0.35,
                                   -0.47,
                                   0.35,
                                   0.59};
        case Variant::FishingGravityQuay:
            // The limits are zero because quayFilter prints none for this variant.
            return FilterConstants{"FILTERG3.PFM",
                                   0.43,
                                   15,
                                   1.33,
                                   -0.66,
                                   0.32,
                                   {"00  0.43", "01  +1.33", "02  -0.66", "03  +0.32"},
                                   0,
                                   0,
                                   0,
                                   0};
        default:
            return std::nullopt;
    }
}

// The duration-correction page and its constants: ratio = k ln(rss / peak) - c.
struct DurationConstants {
    const char* page;
    double k, c;
};

// None covers two cases that write() tells apart: ArbitraryQuay still gets the section's headings,
// while FishingOther gets no such section.
std::optional<DurationConstants> durationConstants(Variant v) {
    switch (v) {
        case Variant::GravityQuay:
        case Variant::DeepMixing:
        case Variant::FishingGravityQuay:
            return DurationConstants{"P_AC_1.PFM", 0.36, 0.29};
        case Variant::VerticalAnchor:
        case Variant::DoubleSheetPile:
            return DurationConstants{"P_AC_2.PFM", 0.35, 0.2};
        case Variant::CoupledAnchor:
            return DurationConstants{"P_AC_3.PFM", 0.31, 0.1};
        case Variant::CantileverC:
        case Variant::CantileverS:
            return DurationConstants{"P_AC_4.PFM", 0.39, 0.42};
        default:
            return std::nullopt;
    }
}

// The page of the coefficient formula; the formula itself is the settlement's.
const char* khPage(Variant v) {
    switch (v) {
        case Variant::GravityQuay:
        case Variant::FishingGravityQuay:
            return "KH_1.PFM";
        case Variant::DeepMixing:
            return "KH_4.PFM";
        case Variant::VerticalAnchor:
        case Variant::DoubleSheetPile:
            return "KH_2.PFM";
        case Variant::CoupledAnchor:
            return "KH_3.PFM";
        case Variant::CantileverC:
        case Variant::CantileverS:
            return "KH_7.PFM";
        default:
            return nullptr;
    }
}

// The rounded line of a printed coefficient; none when the digits are outside 1 to 3.
void roundedLine(ReportFile& f, int field, double value, const ProjectData& data) {
    // Indexed by digits - 1, so 2 digits select "0.00". The early return on an empty result has to
    // stay ahead of that lookup, since it is what keeps digit counts outside the table away from
    // it.
    static const char* const patterns[] = {"0.0", "0.00", "0.000"};
    const int digits = data.options.roundingDigits;
    const auto rounded = analysis::roundedKh(value, digits, data.options.roundingRule);
    if (!rounded) return;
    f << fieldLine(field, pattern(*rounded, patterns[digits - 1]));
}

// Eight decimals, padded on the left to a width of 18, for the fields that repeat a value already
// printed with three.
std::string fullPrecision(double value) {
    return project::padLeft(18, pattern(value, "0.00000000"));
}

// Writes one chapter into a file that the caller has opened. It lives for a single write() call
// and holds references to the project data and the file, so both must outlive it.
class KhChapter {
public:
    // The variant and the structure slot are fixed here, so that every section of the chapter
    // decides by the same two values.
    KhChapter(const ProjectData& data, ReportFile& file)
        : m_data(data),
          m_c(data.working.conditions),
          m_f(file),
          m_variant(variantOf(data)),
          m_slot(analysis::structureSlot(data)) {}

    void write() {
        const bool flip = m_data.switches.flipSw;
        m_f << (flip ? "(FLIP解析) 照査用設計震度" : "照査用設計震度") << stampLine(m_data);
        m_f << "$M0 照査用設計震度" << pageLine("V2_GYO01.PFM");
        // A pier has neither filter nor duration correction, so its section replaces everything
        // below.
        if (m_variant == Variant::Pier) {
            pierSection();
            return;
        }
        m_f << "$M1 フィルター処理" << pageLine("V2_GYO01.PFM") << pageLine("V2_GYO01.PFM");
        m_f << "00  周波数特性を勘案したフィルター";
        m_f << drawingLine(m_variant == Variant::Breakwater ? "FILTER_B.PZK" : "FILTER.PZK");
        // Both periods stay 0 when the structure has no slot. Otherwise they start as the typed
        // parameters, and periodTables replaces them if they are to come from the ground layers.
        double tb = 0, tu = 0;
        if (m_slot) {
            tb = m_c.structParams[project::kParamTb][*m_slot];
            tu = m_c.structParams[project::kParamTu][*m_slot];
        }
        // periodTables must run before quayFilter, because it changes tb and tu through references
        // and the filter formula has to use the same periods that the tables print.
        const bool tables = m_c.periodFromGround && m_variant != Variant::Breakwater &&
                            m_variant != Variant::FishingOther;
        if (tables) periodTables(tb, tu);
        if (m_variant == Variant::Breakwater) {
            breakwaterFilter();
        } else if (auto constants = filterConstants(m_variant, m_c.pierRetaining)) {
            quayFilter(*constants, tb, tu);
        }
        filteredWave();
        if (auto duration = durationConstants(m_variant)) {
            durationSection(&*duration);
        } else if (m_variant == Variant::ArbitraryQuay) {
            // A null argument asks for the headings without a formula page.
            durationSection(nullptr);
        }
        coefficientSection();
    }

private:
    // Prints one line group per layer, numbered from 1, with thickness, velocity and the layer's
    // term 4 H / Vs. Thickness 5 and velocity 200 give 4 * 5 / 200 = 0.1.
    void periodRows(const std::array<project::PeriodLayerRecord, project::kTableRows>& rows,
                    int count) {
        // Tested before the loop, so that a count larger than the fixed table throws instead of
        // reading past its end. A count of 0 prints no rows.
        if (count > project::kTableRows) throw std::out_of_range("period table count");
        for (int r = 0; r < count; ++r) {
            const auto& row = rows[r];
            m_f << pageLine("FILL_Tb1.PFM") << fieldLine(0, pattern(r + 1, "0 "));
            m_f << fieldLine(1, pattern(row.thickness, "0.000 "));
            m_f << fieldLine(2, pattern(row.vs, "0.000 "));
            // A velocity below 0.0009 would print as zero or nearly so and make the quotient
            // meaningless, so the term is printed as 0.000 without dividing.
            if (row.vs >= 0.0009) {
                double term = divide(4 * row.thickness, row.vs);
                m_f << fieldLine(3, pattern(project::roundToUnit(term, 0.001, 0), "0.000 "));
            } else {
                m_f << "03  0.000 ";
            }
        }
    }

    // Replaces tb and tu with the periods computed from the ground, then prints a table for each.
    // The closing line of a table shows the value from groundPeriod, not a sum of the printed
    // rows, which are rounded one by one.
    void periodTables(double& tb, double& tu) {
        const auto& set = m_data.working;
        tb = analysis::groundPeriod(m_data, 0);
        tu = analysis::groundPeriod(m_data, 1);
        m_f << pageLine("V2_GYO01.PFM") << "00  背後地盤の固有周期(Tb)" << pageLine("FILL_Tb0.PFM");
        periodRows(set.tbLayers, set.counts.tbLayerCount);
        m_f << pageLine("FILL_Tb2.PFM") << fieldLine(0, pattern(tb, "0.000 "));
        m_f << pageLine("V2_GYO01.PFM") << pageLine("V2_GYO01.PFM");
        // Only the heading depends on this: the gravity types and deep mixing name the ground
        // below the caisson, the others the ground below the seabed.
        const bool caisson = m_variant == Variant::FishingGravityQuay ||
                             m_variant == Variant::GravityQuay || m_variant == Variant::DeepMixing;
        m_f << (caisson ? "00  ｹｰｿﾝ下地盤の固有周期(Tu)" : "00  海底面下地盤の固有周期(Tu)");
        m_f << pageLine("FILL_Tb0.PFM");
        periodRows(set.tuLayers, set.counts.tuLayerCount);
        m_f << pageLine("FILL_Tb2.PFM") << fieldLine(0, pattern(tu, "0.000 "));
        m_f << pageLine("V2_GYO01.PFM");
    }

    // Recomputes the structure filter's b for display and prints it beside its inputs and limits.
    // For a gravity quay with H = 15, Tb = 0.8 and Tu = 0.4, b = 1.05 - 0.88 + 0.96 - 0.23 = 0.90,
    // between the limits 0.04 * 15 + 0.08 = 0.68 and 0.04 * 15 + 0.44 = 1.04 that apply without
    // pierRetaining.
    void quayFilter(const FilterConstants& k, double tb, double tu) {
        const double h = m_c.structParams[project::kParamH][*m_slot];
        const bool cantilever =
            m_variant == Variant::CantileverC || m_variant == Variant::CantileverS;
        // Each cantilever type has its own lateral value and reference, 1000 or 550. A value equal
        // to its reference adds exactly 0.32 to b. For other variants both are computed but not
        // used.
        const double lateral = m_variant == Variant::CantileverC ? m_c.lateralK25 : m_c.lateralK35;
        const double lateralRef = m_variant == Variant::CantileverC ? 1000.0 : 550.0;
        double b = k.cH * h / k.hr + k.cTb * tb / 0.8 + k.cTu * tu / 0.4 + k.c0;
        if (cantilever) b += 0.32 * lateral / lateralRef;
        m_f << pageLine(k.page);
        for (const char* line : k.literal) m_f << line;
        const bool fishing = m_variant == Variant::FishingGravityQuay;
        // The fishing page gets H padded to six characters, so 8.5 is written as " 8.500".
        m_f << fieldLine(4,
                         fishing ? project::padLeft(6, pattern(h, "0.000")) : pattern(h, "0.000"));
        m_f << fieldLine(5, pattern(tb, "0.000")) << fieldLine(6, pattern(tu, "0.000"));
        // These texts repeat the divisors of the formula: hr from the constants table, and 0.8 and
        // 0.4 from the expression for b. They must be kept in step with it.
        m_f << (cantilever ? "07  8.000" : "07  15.000") << "08  0.800"
            << "09  0.400";
        // Field 10 is b as the formula gives it, not clamped to the limits. Field 13 below is the
        // stored khFilterB, so the two can differ.
        m_f << fieldLine(10, pattern(b, "0.000"));
        if (!fishing) {
            m_f << fieldLine(11, pattern(k.loSlope * h + k.loOffset, "0.000"));
            m_f << fieldLine(12, pattern(k.hiSlope * h + k.hiOffset, "0.000"));
        }
        m_f << fieldLine(13, pattern(m_c.khFilterB, "0.000"));
        // Only the cantilever page receives these fields. The reference in field 15 must match
        // lateralRef, and field 16 is the c0 that field 3 does not show.
        if (cantilever) {
            m_f << "14   " + pattern(lateral, "0");
            m_f << (m_variant == Variant::CantileverC ? "15   1000" : "15   550") << "16  -1.180";
        }
    }

    void breakwaterFilter() {
        // The asymmetry of the raw wave. The minimum carries its sign, so the sum is a difference
        // of magnitudes: a maximum of 300 and a minimum of -250 give 50, and field 5 then shows 50
        // / 300 = 0.16667.
        const double asym = std::fabs(m_c.rawMax + m_c.rawMin);
        m_f << pageLine("FILTER_B.PFM");
        m_f << fieldLine(1, pattern(m_c.rawMax, "0.000"));
        m_f << fieldLine(2, pattern(std::fabs(m_c.rawMin), "0.000"));
        m_f << fieldLine(3, pattern(asym, "0.000"));
        m_f << fieldLine(4, pattern(m_c.rawAbsMax, "0.000"));
        m_f << fieldLine(5, pattern(divide(asym, m_c.rawAbsMax), "0.00000"));
        m_f << fieldLine(6, pattern(m_c.targetResidual, "0.000"));
        // Two fixed sets of printed constants, chosen by whether a friction mat is used. They are
        // texts only: the results in fields 8, 11 and 13 come from the stored conditions and do
        // not change if these lines are edited.
        if (m_c.frictionMat != 0) {
            m_f << "07  0.52"
                << "09  0.0145"
                << "12  0.0074"
                << "10  0.022"
                << "14  0.8542";
        } else {
            m_f << "07  0.44"
                << "09  0.0178"
                << "12  0.0095"
                << "10  0.0035"
                << "14  0.8174";
        }
        m_f << fieldLine(8, pattern(m_c.maxDeformation, "0.00000"));
        m_f << fieldLine(11, pattern(m_c.breakwaterFilterA, "0.00000"));
        m_f << fieldLine(13, pattern(m_c.breakwaterFilterB, "0.00000"));
    }

    void filteredWave() {
        const bool flip = m_data.switches.flipSw;
        // The breakwater keeps its filtered peak in a field of its own. Using the other one here
        // would print a value that does not match the coefficient section, which also reads
        // filteredAbsMax for a breakwater.
        const double peak =
            m_variant == Variant::Breakwater ? m_c.filteredAbsMax : m_c.filteredPeakAcc;
        m_f << "$R  16"
            << "$M1 フィルター処理後の加速度波形" << pageLine("V2_GYO01.PFM");
        m_f << pageLine("WAVE_FIL.PFM") << fieldLine(0, pattern(peak, "0.000") + "(gal)");
        m_f << drawingLine(flip ? "WAVE_FIF.PZK" : "WAVE_FIL.PZK");
        m_f << "$R  21"
            << "$M1 フィルター処理後の加速度フーリエスペクトル" << pageLine("V2_GYO01.PFM");
        m_f << drawingLine(flip ? "FIL_SPEF.PZK" : "FIL_SPE.PZK");
    }

    // Prints the duration correction, or just its headings when d is null. Field 3 shows the ratio
    // recomputed from the formula and field 4 the stored one. With k = 0.36, c = 0.29, a root sum
    // of squares of 4000 and a peak of 200, the ratio is 0.36 * ln(20) - 0.29, about 0.788.
    void durationSection(const DurationConstants* d) {
        m_f << "$R  20"
            << "$M1 地震動の継続時間補正" << pageLine("V2_GYO01.PFM");
        m_f << pageLine("V2_GYO01.PFM") << "00  補正に用いる低減係数";
        if (!d) return;
        const double ratio = d->k * naturalLog(divide(m_c.filteredRss, m_c.filteredPeakAcc)) - d->c;
        m_f << pageLine(d->page);
        m_f << fieldLine(1, pattern(m_c.filteredRss, "0.000"));
        m_f << fieldLine(2, pattern(m_c.filteredPeakAcc, "0.000"));
        m_f << fieldLine(3, pattern(ratio, "0.000"));
        m_f << fieldLine(4, pattern(m_c.reductionRatio, "0.000"));
        m_f << fieldLine(5, pattern(m_c.correctedPeakAcc, "0.000"));
        // The stored inputs and results once more with eight decimals. The recomputed ratio of
        // field 3 is not among them.
        m_f << fieldLine(20, fullPrecision(m_c.reductionRatio));
        m_f << fieldLine(21, fullPrecision(m_c.filteredRss));
        m_f << fieldLine(22, fullPrecision(m_c.filteredPeakAcc));
        m_f << fieldLine(23, fullPrecision(m_c.correctedPeakAcc));
    }

    void coefficientSection() {
        // A reduction factor of 1 means no improvement, and the tolerance keeps a factor such as
        // 0.9995 from counting as one. A factor of 0.9 gives 0.1 and does count.
        const bool improvement =
            m_variant != Variant::Breakwater && 1 - m_c.improvementReduction > 0.001;
        if (m_data.options.designStandard != 0) {
            m_f << "$R  17"
                << "$M1 照査用震度の特性値" << pageLine("V2_GYO01.PFM");
        } else if (m_variant == Variant::DeepMixing) {
            m_f << "$M1 照査用震度の特性値"
                << "$1  V2_GYO01.PFM";
        } else {
            // The number on the "$R" line is 10 for a breakwater and 17 otherwise, plus 4 when the
            // improvement block follows, which makes 21. A breakwater stays at 10 because
            // improvement excludes it.
            int n = m_variant == Variant::Breakwater ? 10 : 17;
            if (improvement) n += 4;
            m_f << "$R  " + general(n) << "$M1 照査用震度の特性値" << pageLine("V2_GYO01.PFM");
        }
        // Shows how the corrected peak becomes the reduced one. Under a nonzero design standard
        // the block is left out even when a reduction applies.
        if (improvement && m_data.options.designStandard == 0) {
            m_f << pageLine("V2_GYO01.PFM")
                << "00  地盤改良効果により、地表面最大加速度の低減を行う";
            m_f << pageLine("AC_HOSEI.PFM");
            m_f << fieldLine(1, pattern(m_c.improvementReduction, "0.000"));
            m_f << fieldLine(2, pattern(m_c.correctedPeakAcc, "0.000"));
            m_f << fieldLine(3, pattern(m_c.reducedPeakAcc, "0.000"));
        }
        if (m_variant == Variant::Breakwater) {
            breakwaterCoefficient();
            return;
        }
        const char* page = khPage(m_variant);
        // ArbitraryQuay and FishingOther have no formula page, so their section ends with the
        // heading. Leaving here also keeps them from reading an allowable deformation.
        if (!page) return;
        // The test below is written as a negation so that NaN is refused as well, which "da <= 0"
        // would let through.
        const double da = m_c.structParams[project::kParamDa][*m_slot];
        // A deformation that is not positive has no coefficient: the settlement refused it.
        if (!(da > 0)) throw std::domain_error("allowable deformation is not positive");
        // Deep mixing prints three coefficients, each followed by its rounded form: the body's,
        // the improved body's and the design value. Field 2 is the reduced peak and field 7 the
        // corrected one, so the two must not be swapped.
        if (m_variant == Variant::DeepMixing) {
            m_f << pageLine("V2_GYO01.PFM") << "00  本体工に作用する照査用震度の特性値";
            m_f << pageLine(page) << fieldLine(1, pattern(da, "0.000"));
            m_f << fieldLine(2, pattern(m_c.reducedPeakAcc, "0.000"));
            m_f << fieldLine(3, pattern(m_c.bodyKh, "0.00000"));
            roundedLine(m_f, 4, m_c.bodyKh, m_data);
            m_f << fieldLine(5, pattern(m_c.improvedBodyKh, "0.00000"));
            roundedLine(m_f, 6, m_c.improvedBodyKh, m_data);
            m_f << fieldLine(7, pattern(m_c.correctedPeakAcc, "0.000"));
            m_f << fieldLine(8, pattern(m_c.designKh, "0.00000"));
            roundedLine(m_f, 9, m_c.designKh, m_data);
            return;
        }
        m_f << pageLine("V2_GYO01.PFM") << "00  照査用震度の特性値" << pageLine(page);
        m_f << fieldLine(1, pattern(da, "0.000"));
        m_f << fieldLine(2, pattern(m_c.reducedPeakAcc, "0.000"));
        m_f << fieldLine(3, pattern(m_c.designKh, "0.00000"));
        roundedLine(m_f, 4, m_c.designKh, m_data);
    }

    // Field 2 is the filtered peak divided by gravity, while the rounded line comes from the
    // stored designKh. At the limit that khAtUlnoLimit detects, only the page changes and the
    // fields stay the same.
    void breakwaterCoefficient() {
        const char* page = analysis::khAtUlnoLimit(m_data) ? "KH_0_ulno.PFM" : "KH_0.PFM";
        m_f << pageLine(page);
        m_f << fieldLine(1, pattern(m_c.filteredAbsMax, "0.000"));
        m_f << fieldLine(2, pattern(m_c.filteredAbsMax / kGravity, "0.00000"));
        roundedLine(m_f, 4, m_c.designKh, m_data);
    }

    // The whole body of a pier's chapter: the response spectrum at the pier's period, then the
    // coefficient from the acceleration read there. It uses neither the slot nor the filter
    // constants.
    void pierSection() {
        const bool flip = m_data.switches.flipSw;
        const auto& opt = m_data.options;
        m_f << "$M1 1/β地点の加速度応答スペクトル" << pageLine("V2_GYO01.PFM");
        m_f << drawingLine(flip ? "OT_SPE3F.PZK" : "OT_SPE3.PZK") << pageLine("OT_SPE3.PFM");
        // The label says where the output wave was taken. FLIP mode has its own elevation and is
        // asked first, so outputAtElevation has no effect in it. Without a chosen elevation, the
        // label names the ground surface with the top of the first layer.
        if (flip) {
            m_f << fieldLine(1, pattern(opt.flipOutputElevation, "0.000") + "(m)");
        } else if (opt.outputAtElevation) {
            m_f << fieldLine(1, pattern(opt.outputElevation, "0.000") + "(m)");
        } else {
            m_f << fieldLine(
                1, "地表面(" + pattern(m_data.working.layers[0].topElevation, "0.000") + "m)");
        }
        m_f << fieldLine(2, pattern(m_c.pierDamping, "0.000"));
        m_f << fieldLine(3, pattern(m_c.pierPeriod, "0.000") + "(s)");
        m_f << fieldLine(4, pattern(m_c.pierSa, "0.000") + "(gal)");
        m_f << pageLine("V2_GYO01.PFM") << "$M1 照査用震度の特性値" << pageLine("V2_GYO01.PFM");
        m_f << pageLine("KH_6.PFM") << fieldLine(1, pattern(m_c.pierSa, "0.000"));
        m_f << fieldLine(2, pattern(m_c.designKh, "0.00000"));
        roundedLine(m_f, 4, m_c.designKh, m_data);
    }

    const ProjectData& m_data;
    const ConditionsRecord& m_c;
    ReportFile& m_f;
    Variant m_variant;
    Slot m_slot;
};

}  // namespace

// The chapter is written inside guarded, so an exception thrown by a section, such as a period
// table count that is too large, leaves write() and passes through there with kKhFailed as the
// message.
common::Status writeKhReport(const ProjectData& data, const fs::path& programDir) {
    return guarded(kKhFailed, [&] {
        ReportFile file(programDir / chapterFile(kChapter, data.switches.flipSw),
                        ReportFile::Mode::Create);
        return writeCollected(file, [&](ReportFile& f) { KhChapter(data, f).write(); });
    });
}

// Writes the short form of the chapter, without KhChapter and its sections: the output wave's
// peak, one of two formula pages and the stored coefficient. It uses the same file name as
// writeKhReport, so for one mode the two are alternatives.
common::Status writeGeneralKhReport(const ProjectData& data, const fs::path& programDir) {
    return guarded(kKhFailed, [&] {
        const auto& c = data.working.conditions;
        // The sign is dropped before both the comparison and the printing: a peak of -250 counts
        // as 250 and prints as 250.000.
        const double a = std::fabs(data.working.outputWave.peak);
        ReportFile file(programDir / chapterFile(kChapter, data.switches.flipSw),
                        ReportFile::Mode::Create);
        return writeCollected(file, [&](ReportFile& f) {
            f << (data.switches.flipSw ? "(FLIP解析) 照査用設計震度" : "照査用設計震度");
            f << stampLine(data) << "$M0 照査用設計震度" << pageLine("V2_GYO01.PFM");
            f << "$M1 設計震度の算定" << pageLine("V2_GYO01.PFM");
            f << pageLine("FILTER_G.PFM") << "00  (絶対値:" + pattern(a, "0.000") + "gal)";
            // Exactly 200 gal still takes the second page. The choice affects the printed formula
            // only, since designKh is read as stored.
            f << pageLine(a > 200 ? "FILTERG1.PFM" : "FILTERG2.PFM");
            f << fieldLine(0, pattern(a, "0.000")) << fieldLine(1, pattern(c.designKh, "0.00000"));
            roundedLine(f, 2, c.designKh, data);
        });
    });
}

}  // namespace reports
