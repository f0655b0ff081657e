/*
 * Checks what the FLIP screen shows for a conditions record and a wave, and which values a reset
 * of the FLIP set clears. The display is derived from the record on each call, so one record is
 * changed step by step and asked again.
 */
#include "main/project/flip_display.h"

#include <gtest/gtest.h>

namespace project {
namespace {

TEST(FlipStructureDisplay, CaptionAndBoxesFollowTheStructureType) {
    ConditionsRecord c;
    c.structureType = kGravityQuayWall;
    EXPECT_EQ(flipStructureDisplay(c).caption, "重力式係船岸");
    c.pierRetaining = true;
    EXPECT_EQ(flipStructureDisplay(c).caption, "重力式係船岸(桟橋土留部)");

    // The retaining flag set above stays true for the rest of this test, so the later captions and
    // labels are checked with it on.
    c.structureType = kDeepMixing;
    FlipStructureDisplay d = flipStructureDisplay(c);
    EXPECT_TRUE(d.threeCoefficients);
    EXPECT_EQ(d.coefficientLabels[2], "改良体作用震度");

    c.structureType = kOpenTypePier;
    d = flipStructureDisplay(c);
    EXPECT_FALSE(d.filteredWaveButtonEnabled);
    EXPECT_FALSE(d.threeCoefficients);
    EXPECT_EQ(d.coefficientLabels[0], "照査用設計震度");

    c.structureType = kFishingGeneralStructure;
    EXPECT_FALSE(flipStructureDisplay(c).filteredPeakVisible);
    for (std::int16_t type : {kArbitraryQuay, kStructureNone}) {
        c.structureType = type;
        EXPECT_EQ(flipStructureDisplay(c).caption, "") << type;
    }
}

TEST(FlipInputPeakText, TargetWhenScaledElsePeak) {
    // The peak keeps its sign, and a whole number is shown without decimals.
    WaveRecord w;
    w.peak = -312.5;
    w.targetMax = 300;
    EXPECT_EQ(flipInputPeakText(w), "-312.5");
    w.scaleToMax = true;
    EXPECT_EQ(flipInputPeakText(w), "300");
}

TEST(InitFlipValues, KeepsTheSptInputsOnlyWhenAsked) {
    for (std::int16_t keep : {0, 1}) {
        ProjectData d;
        d.options.keepSoilPropsOnFlipRead = keep;
        // Every value set here differs from what a reset gives, so a field that was skipped shows
        // up.
        d.flip.counts.sptCount = 3;
        d.flip.counts.layerCount = 4;
        d.flip.sptRecords[2].depth = 7.5;
        d.flip.sptRecords[2].fl = 0.9;
        d.flip.conditions.khCoefA[0] = 2.0;
        d.flip.conditions.pierRetaining = true;
        initFlipValues(d);
        EXPECT_EQ(d.flip.counts.sptCount, keep ? 3 : 0);
        EXPECT_EQ(d.flip.sptRecords[2].depth, keep ? 7.5 : 0.0);
        // The factor is cleared to -1 in both runs, even when the depth in the same row is kept.
        EXPECT_EQ(d.flip.sptRecords[2].fl, -1.0);
        EXPECT_EQ(d.flip.counts.layerCount, 0);
        EXPECT_EQ(d.flip.counts.dampingSetCount, 11);
        EXPECT_EQ(d.flip.conditions.structureType, kStructureNone);
        EXPECT_EQ(d.flip.conditions.khCoefA[0], 2.0);  // left as they were
        EXPECT_TRUE(d.flip.conditions.pierRetaining);
    }
}

}  // namespace
}  // namespace project
