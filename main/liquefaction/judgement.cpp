/*
 * Judges SPT points from their maximum shear stresses, and picks stresses and histories for them
 * out of FLIP results. judgePoints runs over the rows in passes, each building on what the earlier
 * ones left in the records: overburden, stress, acceleration, corrected N, then region and FL. The
 * N correction comes after the acceleration because one of its branches looks the point up in the
 * chart. Maxima and histories are matched to points by the same elevation rule, flipRowAt.
 */
#include "main/liquefaction/judgement.h"

#include "main/analysis/ground_checks.h"
#include "main/analysis/rounding.h"
#include "main/liquefaction/chart.h"

namespace liquefaction {

using project::DataSet;
using project::SptRecord;

common::Status checkDepthOrder(const DataSet& set) {
    if (auto fault = analysis::sptDepthOrderFault(set)) return common::fail(std::move(*fault));
    return {};
}

int flipRowAt(const project::FlipData& flip, double z) {
    const int count = flip.flipPointCount;
    if (count <= 0) return -1;
    // Entry j + 1 is the lower end of element j, hence the second limit. With elevations 10, 8, 6
    // and two elements, a point at 8 is not below the tolerance of the first element's end and
    // takes row 1.
    for (int j = 0; j < count && j + 1 < project::kFlipNodeRows; ++j)
        if (z - flip.flipElevation[j + 1] > 0.0001) return j;
    return count - 1;
}

std::vector<double> flipTauMax(const DataSet& set, const project::FlipData& flip) {
    std::vector<double> out;
    for (int i = 0; i < set.counts.judgedSptCount; ++i) {
        const int j = flipRowAt(flip, set.layers[0].topElevation - set.sptRecords[i].depth);
        // The row can lie past the stress table, as flipRowAt does not limit it to kTableRows.
        // Such a point gets 0.0, which later leaves it without acceleration.
        out.push_back(j >= 0 && j < project::kTableRows ? flip.flipMaxStress[j] : 0.0);
    }
    return out;
}

std::vector<std::vector<double>> flipHistories(const DataSet& flipSet,
                                               const project::FlipData& flip, int steps) {
    std::vector<std::vector<double>> out;
    const double top = flipSet.layers[0].topElevation;
    for (int i = 0; i < flipSet.counts.judgedSptCount && i < project::kTableRows; ++i) {
        std::vector<double> h(static_cast<size_t>(std::max(steps, 0)), 0.0);
        const int j = flipRowAt(flip, top - flipSet.sptRecords[i].depth);
        // -1 depends only on the number of output points, not on the depth, so no other row could
        // succeed either.
        if (j < 0) return {};
        if (j < static_cast<int>(flip.flipStressHistory.size())) {
            const auto& row = flip.flipStressHistory[j];
            for (size_t m = 0; m < h.size() && m < row.size(); ++m) h[m] = row[m];
        }
        out.push_back(std::move(h));
    }
    return out;
}

namespace {

// Equivalent N by fines content and plasticity index (CorrectionBranch 0..4).
void correctEquivalentN(DataSet& set, int row, bool rangeTest, bool& pending,
                        const MessageSink& show) {
    SptRecord& r = set.sptRecords[row];
    // Clears what an earlier run left: judgePoints looks up the region only while the class is 0,
    // and the flag switches the FL formula in liquefactionRatio.
    r.resultClass = 0;
    r.chartFlag = 0;
    // Each branch that reads r.n65 for its result calls this first.
    auto equivalentN = [&] { calcEquivalentN(set, row, rangeTest, pending, show); };
    if (r.fc <= 5) {
        equivalentN();
        r.equivN = r.finesCorrectedN = r.n65;
        r.correctionBranch = 0;
        r.correctionCoef = 1.0;
    } else if (r.fc < 15) {
        equivalentN();
        // Joins the neighbouring branches without a step: fc 5 would give 1.0, 10 gives 0.75 and
        // 15 would give 0.5.
        const double c = 0.5 + 0.05 * (15.0 - r.fc);
        r.equivN = r.finesCorrectedN = r.n65 / c;
        r.correctionBranch = 1;
        r.correctionCoef = c;
    } else if (r.ip < 10) {
        equivalentN();
        r.equivN = r.finesCorrectedN = r.n65 / 0.5;
        r.correctionBranch = 2;
        r.correctionCoef = 0.5;
    } else {
        // Here a sum replaces the division, on the N as measured: ip 15 adds 10, so N 5 becomes
        // 15.
        const double added = 8.0 + 0.4 * (r.ip - 10.0);
        r.n65 = r.n;
        r.equivN = r.addedCorrectedN = r.n + added;
        r.correctionBranch = 3;
        r.correctionCoef = added;
        if (r.ip >= 20) return;
        const int region = liquefactionRegion(r.equivAcc, r.equivN);
        // Regions III and IV, and points off the chart with N above 30, go on to the second
        // correction. addedCorrectedN keeps the first result beside it.
        if (region == 1 || region == 2 || (region == 0 && r.equivN <= 30)) return;
        equivalentN();
        r.equivN = r.reCorrectedN = r.n65 / 0.5;
        r.chartFlag = 1;
        r.correctionBranch = 4;
        r.correctionCoef = 0.5;
    }
}

}  // namespace

void judgePoints(DataSet& set, std::span<const double> tauMax, bool rangeTest,
                 const MessageSink& show) {
    const int n = std::min<int>(set.counts.judgedSptCount, project::kTableRows);
    // One flag shared by the calls for all rows, not one per row.
    bool pending = true;
    std::vector<bool> noAcc(static_cast<size_t>(std::max(n, 0)), false);
    for (int i = 0; i < n; ++i) {
        SptRecord& r = set.sptRecords[i];
        r.overburdenForN = effectiveOverburdenForN(set, r);
        r.overburdenAtPoint = effectiveOverburden(set, r);
    }
    for (int i = 0; i < n; ++i)
        set.sptRecords[i].tauMax = i < static_cast<int>(tauMax.size()) ? tauMax[i] : 0.0;
    for (int i = 0; i < n; ++i) {
        SptRecord& r = set.sptRecords[i];
        if (r.overburdenAtPoint > 0) {
            // A stress of 20 over a pressure of 100 gives 20 / 100 * 980 * 0.7 = 137.2.
            r.equivAcc = analysis::roundByRule(r.tauMax / r.overburdenAtPoint * 980.0 * 0.7, 3,
                                               analysis::kRoundHalfUp);
        } else {
            r.equivAcc = 0;  // no pressure to divide by: the point gets no acceleration
        }
        // Written as a negation so that a NaN also counts as no acceleration.
        noAcc[i] = !(r.equivAcc > 0);
        // Emptied first, so only the values of the branch taken are filled afterwards.
        r.equivN = r.finesCorrectedN = r.addedCorrectedN = r.reCorrectedN = project::kEmptySptValue;
    }
    for (int i = 0; i < n; ++i) correctEquivalentN(set, i, rangeTest, pending, show);
    for (int i = 0; i < n; ++i) {
        SptRecord& r = set.sptRecords[i];
        if (r.resultClass == 0 && !noAcc[i])
            r.resultClass = liquefactionRegion(r.equivAcc, r.equivN);
        // Comes after the region lookup so that exclusion wins; -1 then leads to an empty FL and
        // cleared bounds.
        if (r.excluded == 1) r.resultClass = -1;
        r.fl = project::kEmptyFl;
        // Class 0 with an acceleration still gets an FL, for example a point on a border between
        // regions.
        if (r.resultClass >= 0 && !noAcc[i]) {
            r.fl = liquefactionRatio(r, kBoundsBeforeCorrection, r.equivAcc, r.equivN);
            // Beyond the chart there is no FL, but the boundary values stay for the report.
            if (r.equivAcc > 600) r.fl = project::kEmptyFl;
        } else {
            clearBounds(r, kBoundsBeforeCorrection);
        }
    }
}

}  // namespace liquefaction
