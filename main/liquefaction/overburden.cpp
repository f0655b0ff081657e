/*
 * Sums layer weights from the top of the model down to an elevation and derives from that sum the
 * two pressures of an SPT point, then the (N)65 that belongs to one of them. Point depths become
 * elevations measured from the top of layer 0. calcEquivalentN reads the pressure already stored
 * in the row and writes a class just on failure, so overburdenForN must be set and old results
 * cleared beforehand.
 */
#include "main/liquefaction/overburden.h"

namespace liquefaction {

using project::DataSet;
using project::SptRecord;

double columnWeight(const DataSet& set, double z) {
    const double g = set.site.groundWaterElevation;
    const int count = set.counts.layerCount;
    double w = 0.0;
    for (int i = 0; i < count && i < project::kTableRows; ++i) {
        const auto& layer = set.layers[i];
        const double t = layer.topElevation;
        // The last table row has no row beneath it; taking its own top as bottom keeps the index
        // inside the table.
        const double b = i + 1 < project::kTableRows ? set.layers[i + 1].topElevation : t;
        const double wet = layer.unitWeight, submerged = layer.submergedUnitWeight;
        // Equality decides the boundary cases: a layer whose bottom is at the water level counts
        // as above it, one whose top is there as below. What remains straddles the water.
        const bool above = t > g && b >= g;
        const bool below = t <= g && b < g;
        if (z < b) {
            if (above)
                w += (t - b) * wet;
            else if (below)
                w += (t - b) * submerged;
            else
                w += (t - g) * wet + (g - b) * submerged;
            continue;
        }
        // z lies in this layer or above the top. With water at -2 and 18 / 9 kN/m3, z = -4 gives 2
        // * 18 + 2 * 9 = 54.
        if (above)
            w += (t - z) * wet;
        else if (below)
            w += (t - z) * submerged;
        else if (z >= g)
            w += (t - z) * wet;
        else
            w += (t - g) * wet + (g - z) * submerged;
        break;
    }
    return w;
}

namespace {
double pointElevation(const DataSet& set, const SptRecord& point) {
    return set.layers[0].topElevation - point.depth;
}
}  // namespace

double effectiveOverburden(const DataSet& set, const SptRecord& point) {
    return set.site.surcharge + columnWeight(set, pointElevation(set, point));
}

double effectiveOverburdenForN(const DataSet& set, const SptRecord& point) {
    const double z = pointElevation(set, point);
    double p = set.site.extraOverburden + columnWeight(set, z);
    if (set.site.sptOwnSurface != 0) {
        const double surface = set.site.sptGroundElevation;
        // A surface above the model top has a negative column weight, so subtracting it raises the
        // pressure. A point above the surface gets 0, without the extra overburden.
        p = z <= surface ? p - columnWeight(set, surface) : 0.0;
    }
    return p;
}

bool rangeTestApplies(const project::AnalysisOptions& options, bool flipMode) {
    return flipMode ? options.flipNRangeCheck == 1 : options.nRangeCheck == 1;
}

void calcEquivalentN(DataSet& set, int row, bool rangeTest, bool& messagePending,
                     const MessageSink& show) {
    SptRecord& r = set.sptRecords[row];
    const double s = r.overburdenForN;
    // At a pressure of 65 the formula returns N unchanged. The value is stored before the range
    // test, so a failed row keeps it.
    r.n65 = (r.n - 0.019 * (s - 65.0)) / (1.0 + 0.0041 * (s - 65.0));
    if (!rangeTest) return;
    const char* what = nullptr;
    std::int16_t cls = 0;
    if (s < 0.0 || s > 300.0) {
        what = " 有効上載圧エラー、0≦σv≦300 の範囲にありません";
        cls = -2;
    } else if (r.n65 < 2.0 || r.n65 > 40.0) {
        what = " 等価N値エラー、2≦(N)65≦40 の範囲にありません";
        cls = -3;
    } else {
        return;
    }
    if (messagePending && show)
        show("等価N値算出式の範囲外",
             "No." + std::to_string(row + 1) + what + "\r\n等価N値(N)65が算出できません");
    // The flag drops even when no sink was given.
    messagePending = false;
    r.resultClass = cls;
}

void clearLiquefactionResults(DataSet& set) {
    for (SptRecord& r : set.sptRecords) {
        r.overburdenForN = r.overburdenAtPoint = r.n65 = r.equivN = 0;
        r.sptExtraA = r.sptExtraB = 0;
        r.tauMax = r.equivAcc = r.correctedEquivAcc = 0;
        r.resultClass = r.correctedClass = r.chartFlag = r.correctionBranch = 0;
        r.correctionCoef = r.dr = r.d1 = r.nef = r.cAlpha = 0;
        // Zero could be a real corrected N or FL, so these fields use negative markers instead.
        r.finesCorrectedN = r.addedCorrectedN = r.reCorrectedN = project::kEmptySptValue;
        r.fl = r.flCorrected = project::kEmptyFl;
    }
}

}  // namespace liquefaction
