/*
 * Tests the judgement of SPT points from peak stresses to grid rows, first in memory and then
 * through STRAS.TXT. Most cases start from threePoints, change a field or two and run judgePoints
 * with kTau, so the expected numbers depend on that fixture. The FLIP cases replace the stresses
 * by element values looked up by elevation. The file cases check which mismatches between file and
 * data set stop the run and which stop just the wave-form correction.
 */
#include "main/liquefaction/judgement.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "main/liquefaction/chart.h"
#include "main/liquefaction/judgement_files.h"
#include "standins/exchange/point_text.h"
#include "tests/support/temp_dir.h"

namespace liquefaction {
namespace {

// One soil layer 0 .. -10 under water (submerged 9 kN/m3) over the base; points at 2, 4, 6 m
// taking branches 0 (clean sand), 1 (fines 10 %) and 4 (IP 14, re-corrected).
project::ProjectData threePoints() {
    // With the water at the surface the whole column is submerged, so the pressures are 9 * 2 =
    // 18, 9 * 4 = 36 and 9 * 6 = 54 kN/m2.
    project::ProjectData data;
    auto& set = data.working;
    set.counts.layerCount = 2;
    set.layers[0] = {0.0, 18.0, 9.0};
    set.layers[1] = {-10.0, 20.0, 10.0};
    set.site.groundWaterElevation = 0.0;
    set.counts.sptCount = set.counts.judgedSptCount = 3;
    auto& r = set.sptRecords;
    r[0].depth = 2, r[0].n = 10, r[0].fc = 0;
    r[1].depth = 4, r[1].n = 8, r[1].fc = 10;
    r[2].depth = 6, r[2].n = 5, r[2].fc = 20, r[2].ip = 14;
    data.options.judgeLiquefaction = 1;
    return data;
}

// Chosen for easy accelerations: 10 / 36 * 686 = 190.556 gal at the second point and 19.679 / 54 *
// 686, almost exactly 250 gal, at the third.
const std::vector<double> kTau = {5.0, 10.0, 19.679};

TEST(Judgement, ThreeBranches) {
    auto data = threePoints();
    auto& set = data.working;
    judgePoints(set, kTau, false, {});
    const auto& r = set.sptRecords;
    EXPECT_NEAR(r[0].overburdenAtPoint, 18.0, 1e-12);
    EXPECT_NEAR(r[0].equivAcc, 190.556, 1e-9);  // 5 / 18 * 686, rounded to 3 decimals
    // The pressure is 18, so the formula gives (10 + 0.019 * 47) / (1 - 0.0041 * 47) = 13.493.
    EXPECT_NEAR(r[0].n65, 10.893 / 0.8073, 1e-9);
    EXPECT_EQ(r[0].correctionBranch, 0);
    EXPECT_EQ(r[0].resultClass, 3);
    // The boundary at N 13.493 is about 244 gal, above the 190.556 of the point, hence region III
    // and an FL above 1.
    EXPECT_NEAR(r[0].fl, boundaryAcc(r[0].equivN) / 190.556, 1e-9);

    EXPECT_EQ(r[1].correctionBranch, 1);
    EXPECT_NEAR(r[1].correctionCoef, 0.75, 1e-12);
    // The fines correction divides (N)65 by the coefficient: 9.705 / 0.75 = 12.94.
    EXPECT_NEAR(r[1].equivN, 8.551 / 0.8811 / 0.75, 1e-9);
    EXPECT_EQ(r[1].finesCorrectedN, r[1].equivN);
    EXPECT_EQ(r[1].addedCorrectedN, -99.0);

    EXPECT_EQ(r[2].correctionBranch, 4);
    EXPECT_EQ(r[2].chartFlag, 1);
    // 5 + 9.6 = 14.6. With this N the boundary is about 269 gal, above 250, so the point falls in
    // region III and is corrected again.
    EXPECT_NEAR(r[2].addedCorrectedN, 14.6, 1e-12);  // the additive value stays visible
    EXPECT_NEAR(r[2].n65, 5.209 / 0.9549, 1e-9);
    EXPECT_NEAR(r[2].reCorrectedN, 2 * 5.209 / 0.9549, 1e-9);
    // The second correction doubles (N)65 to about 10.91, where the boundary is about 187 gal. The
    // 250 gal of the point exceed it, which gives region II.
    EXPECT_EQ(r[2].resultClass, 2);
    EXPECT_GE(r[2].fl, 1.0);  // the position rule of a re-corrected point
    EXPECT_LE(r[2].fl, 1.5);
    // A re-corrected point in region II has its FL set by position, so no boundary value is
    // stored.
    EXPECT_EQ(r[2].chartBounds[0], -1.0);

    auto rows = judgementRows(set);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][11].text, "Ⅲ");
    EXPECT_EQ(rows[0][6].text, "13.493");
    EXPECT_EQ(rows[0][7].text, "");  // empty corrections show nothing
    EXPECT_EQ(rows[2][11].text, "Ⅲ(Ⅱ)");
    EXPECT_EQ(rows[2][11].background, (Rgb{192, 255, 255}));
    EXPECT_EQ(rows[0][2].text, "10.0");
}

struct BranchCase {
    double fc, ip, n;
    int branch;
};

// Runs the whole judgement for a changed third point, because branch 4 depends on the region found
// and not just on fines and plasticity.
class Branch : public testing::TestWithParam<BranchCase> {};

// The bounds of the fines and plasticity tests; the third point lies in region III or IV with
// its additive value, so 10 <= IP < 20 is re-corrected there.
TEST_P(Branch, BoundsOfTheCorrections) {
    auto data = threePoints();
    auto& r = data.working.sptRecords[2];
    r.fc = GetParam().fc;
    r.ip = GetParam().ip;
    r.n = GetParam().n;
    judgePoints(data.working, kTau, false, {});
    EXPECT_EQ(r.correctionBranch, GetParam().branch);
}

// Fines of 5 % still count as clean, whatever the IP. At IP 10 the increment is 8: N 5 gives 13
// with a boundary near 233 gal, below the point's 250, while N 6 gives 14 and about 256 gal, so
// that point is re-corrected. At IP 20 the re-correction no longer applies.
INSTANTIATE_TEST_SUITE_P(Judgement, Branch,
                         testing::Values(BranchCase{5, 30, 5, 0}, BranchCase{5.001, 30, 5, 1},
                                         BranchCase{15, 9.99, 5, 2},
                                         // N + 8 = 13 lies in region II: the additive stays
                                         BranchCase{15, 10, 5, 3}, BranchCase{15, 10, 6, 4},
                                         BranchCase{15, 19.99, 5, 4}, BranchCase{15, 20, 5, 3}));

TEST(Judgement, PlasticityOfTwentyKeepsPlainNWithoutRangeFailure) {
    auto data = threePoints();
    auto& r = data.working.sptRecords[2];
    r.ip = 20;
    r.n = 60;
    judgePoints(data.working, kTau, true, {});
    EXPECT_EQ(r.correctionBranch, 3);
    // The formula would give (60 + 0.209) / 0.9549, about 63, and fail the limit of 40. Keeping N
    // itself shows that neither formula nor range test ran, although the test is on.
    EXPECT_EQ(r.n65, 60.0);
    EXPECT_NEAR(r.equivN, 60 + 12.0, 1e-12);
    EXPECT_EQ(r.resultClass, 0);  // above N 30: outside the chart, no range class
    // equivN is 72, above 30, so the N cells are red and not the acceleration.
    EXPECT_EQ(judgementRows(data.working)[2][6].textColor, kRedText);
}

TEST(Judgement, ExcludedRangeFailedAndOffChartPoints) {
    auto data = threePoints();
    auto& set = data.working;
    set.sptRecords[0].excluded = 1;
    // At a pressure of 36 this gives 0.551 / 0.8811, about 0.63.
    set.sptRecords[1].n = 0;  // (N)65 below 2
    std::vector<std::string> shown;
    judgePoints(set, std::vector<double>{5.0, 10.0, 60.0}, true,
                [&](const std::string&, const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(set.sptRecords[0].resultClass, -1);
    EXPECT_EQ(set.sptRecords[0].fl, -1.0);
    EXPECT_EQ(set.sptRecords[1].resultClass, -3);
    EXPECT_EQ(set.sptRecords[1].fl, -1.0);
    // One message for the run, and it names point 2: the excluded first point must not use it up.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, 4), "No.2");
    // 60 / 54 * 686 = 762 gal: beyond the chart, no FL, but the boundary value at its N stays.
    const auto& high = set.sptRecords[2];
    EXPECT_GT(high.equivAcc, 600);
    ASSERT_LT(high.equivN, 16);
    EXPECT_EQ(high.fl, -1.0);
    // N is below 16, so the boundary is read as an acceleration; the N side of the pair holds the
    // empty marker.
    EXPECT_EQ(high.chartBounds[project::kBoundaryAccAtN], boundaryAcc(high.equivN));
    EXPECT_EQ(high.chartBounds[project::kBoundaryNAtAcc], -1.0);
    auto rows = judgementRows(set);
    EXPECT_EQ(rows[0][11].text, "-");
    EXPECT_EQ(rows[1][11].text, "*3");
    EXPECT_EQ(rows[1][5].textColor, kRedText);
}

TEST(Judgement, PointWithoutOverburdenGetsNoAccelerationAndTheRunGoesOn) {
    auto data = threePoints();
    auto& set = data.working;
    // The pressure is then 0 and tau / pressure has no value, so the acceleration must stay 0.
    set.sptRecords[0].depth = 0;  // at the surface, no surcharge
    // Stale values show that the pair is emptied even though no FL is computed.
    set.sptRecords[0].chartBounds = {7, 7, 7, 7};
    judgePoints(set, kTau, false, {});
    EXPECT_EQ(set.sptRecords[0].equivAcc, 0.0);
    EXPECT_EQ(set.sptRecords[0].resultClass, 0);
    EXPECT_EQ(set.sptRecords[0].fl, -1.0);
    EXPECT_EQ(set.sptRecords[0].chartBounds[0], -1.0);
    EXPECT_EQ(set.sptRecords[0].chartBounds[1], -1.0);
    auto rows = judgementRows(set);
    EXPECT_EQ(rows[0][11].text, "*1");
    // Here N is (10 + 1.235) / 0.7335, about 15.3. That is not above 30, so the acceleration cell
    // is the red one.
    EXPECT_EQ(rows[0][10].textColor, kRedText);
    EXPECT_EQ(set.sptRecords[1].correctionBranch, 1);  // later points are judged
    EXPECT_GT(set.sptRecords[1].fl, 0.0);
}

// Depths 2, 2, 6 pass; 2, 2, 1 fail at the third point, which the message must name with its
// 1-based number.
TEST(Judgement, RefusesDecreasingDepthAndAcceptsEqualDepths) {
    auto data = threePoints();
    data.working.sptRecords[1].depth = 2;
    EXPECT_TRUE(checkDepthOrder(data.working).ok());
    data.working.sptRecords[2].depth = 1;
    auto status = checkDepthOrder(data.working);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("No.3"), std::string::npos);
}

TEST(Judgement, GridStopsAtThePointOnTheBaseTop) {
    auto data = threePoints();
    // Depth 10 is elevation -10, the top of the base layer. The point is judged with the others,
    // but the grid leaves it out.
    data.working.sptRecords[2].depth = 10;
    judgePoints(data.working, kTau, false, {});
    EXPECT_EQ(judgementRows(data.working).size(), 2u);
}

// Row i reaches from its own elevation down to that of the next row. A depth below the last
// elevation stays in the last row, and an empty table gives -1.
TEST(Judgement, FlipRowsByElevation) {
    project::FlipData flip;
    flip.flipPointCount = 3;
    flip.flipElevation[0] = 0, flip.flipElevation[1] = -2, flip.flipElevation[2] = -4;
    EXPECT_EQ(flipRowAt(flip, -1.0), 0);
    EXPECT_EQ(flipRowAt(flip, -2.0), 1);      // on a lower elevation: the next element down
    EXPECT_EQ(flipRowAt(flip, -1.99995), 1);  // less than 0.0001 above it, too
    EXPECT_EQ(flipRowAt(flip, -3.0), 1);
    EXPECT_EQ(flipRowAt(flip, -9.0), 2);
    flip.flipPointCount = 0;
    EXPECT_EQ(flipRowAt(flip, -1.0), -1);
}

TEST(Judgement, FlipHistoriesAndCorrectionKeepClassZero) {
    project::ProjectData data = threePoints();
    project::FlipData flip;
    flip.flipPointCount = 2;
    // Two elements, 0 .. -3 and -3 .. -10, so the points at -2, -4 and -6 m take elements 0, 1 and
    // 1.
    flip.flipElevation[0] = 0, flip.flipElevation[1] = -3, flip.flipElevation[2] = -10;
    flip.flipStressHistory = {{1, -1, 1, -1, 1, -1, 1}, {2, -2, 2}};  // row 1 stored short
    flip.flipMaxStress[0] = 5, flip.flipMaxStress[1] = 10;
    auto histories = flipHistories(data.working, flip, 7);
    ASSERT_EQ(histories.size(), 3u);
    EXPECT_EQ(histories[0][6], 1.0);   // 2 m: element 0
    EXPECT_EQ(histories[1][1], -2.0);  // 4 m: element 1
    // The history is padded with zeros up to the 7 samples asked for.
    EXPECT_EQ(histories[1][5], 0.0);   // beyond what the import stored
    auto& set = data.working;
    judgePoints(set, flipTauMax(set, flip), false, {});
    EXPECT_EQ(set.sptRecords[1].tauMax, 10.0);
    // Forced to 0 after the judgement, so that the correction meets a class it has to carry over
    // under ZeroOrNegative.
    set.sptRecords[0].resultClass = 0;
    auto result = correctPoints(set, histories, CarryOver::ZeroOrNegative);
    EXPECT_EQ(result.rows.size(), 3u);
    EXPECT_GT(set.sptRecords[0].correctedEquivAcc, 0.0);
    EXPECT_EQ(set.sptRecords[0].correctedClass, 0);  // the FLIP set keeps "*1"
    EXPECT_GT(set.sptRecords[0].flCorrected, 0.0);   // and still gets an FL
    flip.flipPointCount = 0;
    // Without elements there is no history to assign, and the result is empty instead of three
    // blank histories.
    EXPECT_TRUE(flipHistories(data.working, flip, 7).empty());
}

// STRAS.TXT of this run: peaks of part 1 give TauMax, the histories the correction.
void writeStras(const std::filesystem::path& dir, int points, int steps) {
    std::vector<tarvix::PointPeaks> peaks;
    std::vector<std::vector<float>> histories;
    for (int k = 0; k < points; ++k) {
        // kTau has three entries; a further point, written for the case with too many, gets 1.0.
        peaks.push_back({0.1, k < 3 ? kTau[k] : 1.0});
        std::vector<float> h;
        for (int j = 0; j < steps; ++j) h.push_back(j % 2 ? -1.0f : 1.0f);
        histories.push_back(h);
    }
    common::writeFileAtomic(dir / "STRAS.TXT", tarvix::formatPointText(peaks, 0.01f, histories));
}

TEST(JudgementFiles, JudgesAndCorrectsFromThisRunsFile) {
    testsupport::TempDir dir;
    auto data = threePoints();
    // Must equal the number of steps in the file for the correction to run.
    data.working.outputWave.count = 7;
    writeStras(dir.path(), 3, 7);
    auto result = judgeFromFiles(data, dir.path(), {});
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_NEAR(data.working.sptRecords[1].tauMax, 10.0, 1e-9);
    EXPECT_TRUE(result->corrected);
    ASSERT_EQ(result->correctionRows.size(), 3u);
    // Seven alternating samples of equal size are seven half-waves, or 3.5 waves.
    EXPECT_EQ(data.working.sptRecords[0].nef, 3.5);
    EXPECT_EQ(result->judgementRows.size(), 3u);
}

TEST(JudgementFiles, RefusesMissingAndStaleFiles) {
    testsupport::TempDir dir;
    auto data = threePoints();
    data.working.outputWave.count = 7;
    auto missing = judgeFromFiles(data, dir.path(), {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, kStressStageError);
    // One point too many, one too few, and one step too many. Each file replaces the last, and
    // data is shared by the loop, so the check after it covers the three refusals.
    for (auto [points, steps] : {std::pair{4, 7}, {2, 7}, {3, 8}}) {
        writeStras(dir.path(), points, steps);
        EXPECT_FALSE(judgeFromFiles(data, dir.path(), {}).ok()) << points << " " << steps;
    }
    EXPECT_EQ(data.working.sptRecords[0].tauMax, 0.0);  // nothing judged from a stale file
}

TEST(JudgementFiles, ShortHistoriesLetTheJudgementStandAndFailTheCorrection) {
    testsupport::TempDir dir;
    auto data = threePoints();
    data.options.waveformCorrection = true;
    data.working.outputWave.count = 7;
    // One step fewer than outputWave.count. Unlike the extra step in the previous test, this does
    // not refuse the file: the peaks are still used.
    writeStras(dir.path(), 3, 6);
    auto result = judgeFromFiles(data, dir.path(), {});
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_NEAR(data.working.sptRecords[1].tauMax, 10.0, 1e-9);
    EXPECT_EQ(result->judgementRows.size(), 3u);
    EXPECT_TRUE(result->correctionFailed);
    EXPECT_TRUE(result->correctionRows.empty());
    // Short histories are dropped, so that nothing later can take them for usable ones.
    EXPECT_TRUE(result->stresses.histories.empty());
}

}  // namespace
}  // namespace liquefaction
