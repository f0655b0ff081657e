/*
 * Checks how the FLIP data set becomes the one-dimensional working set. The tests start from
 * flipColumn(), change a few fields, run convertFlipToOneDimensional and compare the project
 * afterwards with what went in. Between them they pin down which values are copied, which are
 * derived from the layers, which are emptied and which keep their old contents.
 * checkFlipConversion reports why a set cannot be converted, and the conversion must then leave
 * the whole project alone.
 */
#include <gtest/gtest.h>

#include "main/flip/deck/flip_deck.h"

namespace flip {
namespace {

// A FLIP set of two layers over the base: tops 10, 6, 2, element counts 4, 3, 1.
project::ProjectData flipColumn() {
    project::ProjectData d;
    project::DataSet& f = d.flip;
    f.counts.layerCount = 3;
    const double tops[] = {10, 6, 2};
    const double elements[] = {4, 3, 1};
    for (int i = 0; i < 3; ++i) {
        f.layers[i].topElevation = tops[i];
        // In the FLIP set this field holds a number of elements; after the conversion the same
        // field of the working set holds a thickness. Mixing up the two meanings gives plausible
        // but wrong layers.
        f.layers[i].sublayerThickness = elements[i];
        f.layers[i].vs = 100.0 * (i + 1);
    }
    f.counts.inputWaveCount = 3;
    // The vector has one entry more than the count: three samples and a closing 0.
    f.inputWave.acc = {1, 2, 3, 0};
    f.counts.sptCount = 1;
    f.sptRecords[0].depth = 3;
    f.sptRecords[0].fl = 0.8;
    f.conditions.structureType = project::kFishingGeneralStructure;
    f.conditions.designKh = 0.15;
    f.site.groundWaterElevation = 7;
    d.options.flipOutputElevation = 10;
    return d;
}

TEST(Conversion, ReplacesTheOneDimensionalSet) {
    project::ProjectData d = flipColumn();
    d.working.counts.layerCount = 5;
    d.working.counts.nsWaveCount = 7;
    d.working.layers[3].topElevation = -30;  // the stale row below the base: not used
    d.working.layers[3].vs = 55;
    d.working.outputWave.count = 4;
    d.working.outputWave.acc = {1, 2, 3, 4, 0};
    d.spectra.specCount = 3;
    d.spectra.specOutput = {1, 2, 3};
    d.saved.counts.layerCount = 9;
    d.options.analysisMethod = 1;
    d.options.designStandard = 1;
    const project::DataSet saved = d.saved;
    ASSERT_TRUE(checkFlipConversion(d));
    convertFlipToOneDimensional(d);

    const project::DataSet& w = d.working;
    EXPECT_EQ(w.counts.layerCount, 3);
    EXPECT_EQ(w.counts.nsWaveCount, 7);  // the wave editor's own
    // Thickness is the layer's height divided by its element count: (10 - 6) / 4 = 1.0, then (6 -
    // 2) / 3 = 1.3333, kept to three decimals as 1.333. The base has no layer below it to give a
    // height, so it gets 0.
    EXPECT_EQ(w.layers[0].sublayerThickness, 1.0);
    EXPECT_EQ(w.layers[1].sublayerThickness, 1.333);
    EXPECT_EQ(w.layers[2].sublayerThickness, 0.0);
    EXPECT_EQ(w.layers[2].vs, 300);
    EXPECT_EQ(w.layers[3].vs, 55);
    EXPECT_EQ(w.sptRecords[0].depth, 3);
    // The depth comes across, but the 0.8 from flipColumn() does not; the design Kh of 0.15 is
    // likewise set to 0 rather than copied.
    EXPECT_EQ(w.sptRecords[0].fl, project::kEmptyFl);
    EXPECT_EQ(w.conditions.structureType, project::kFishingGeneralStructure);
    EXPECT_EQ(w.conditions.designKh, 0);
    EXPECT_EQ(w.site.groundWaterElevation, 7);
    EXPECT_EQ(w.inputWave.acc, (std::vector<double>{1, 2, 3, 0}));
    EXPECT_EQ(w.outputWave.count, 0);
    // An emptied array keeps one entry, which matches the rule of count plus one for a count of 0.
    EXPECT_EQ(w.outputWave.acc.size(), 1u);
    EXPECT_EQ(d.spectra.specOutput.size(), 1u);
    EXPECT_EQ(d.spectra.specCount, 0);
    EXPECT_EQ(d.options.outputElevation, 10);
    EXPECT_FALSE(d.options.outputAtElevation);
    EXPECT_EQ(d.options.designStandard, 0);
    EXPECT_EQ(d.options.analysisMethod, 1);
    EXPECT_TRUE(d.saved == saved);
    EXPECT_EQ(d.flip.layers[0].sublayerThickness, 4);  // the FLIP set keeps its counts
}

TEST(Conversion, OutputPointAndFishingQuay) {
    struct Case {
        // The top of the column is 10. An output point 0.00005 below it still counts as the
        // surface, while one 0.001 below it is a point at an elevation.
        double outputElevation;
        bool atElevation;
    } cases[] = {{10 - 0.00005, false}, {10 - 0.001, true}};
    for (const Case& c : cases) {
        project::ProjectData d = flipColumn();
        d.options.flipOutputElevation = c.outputElevation;
        d.flip.conditions.structureType = project::kFishingGravityQuayWall;
        convertFlipToOneDimensional(d);
        EXPECT_EQ(d.options.outputAtElevation, c.atElevation) << c.outputElevation;
        EXPECT_EQ(d.options.designStandard, 1);
        EXPECT_EQ(d.working.conditions.fishingStructure, 1);
    }
}

TEST(Conversion, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*spoil)(project::ProjectData&);
        std::string message;
    } cases[] = {
        {"no layers", [](project::ProjectData& d) { d.flip.counts.layerCount = 0; },
         kConvertNoLayersMessage},
        {"a layer without elements",
         [](project::ProjectData& d) { d.flip.layers[1].sublayerThickness = 0; },
         std::string(kConvertNoElementsMessage) + "(層 No.2)"},
        {"32769 samples", [](project::ProjectData& d) { d.flip.counts.inputWaveCount = 32769; },
         kConvertTooManySamplesMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project::ProjectData d = flipColumn();
        c.spoil(d);
        const common::Status s = checkFlipConversion(d);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().message, c.message);
        const project::ProjectData before = d;
        // Called on purpose after a failed check: the conversion has to refuse by itself and not
        // rely on its caller having asked first.
        convertFlipToOneDimensional(d);
        EXPECT_TRUE(d == before);
    }
    // The base needs no elements; 32768 samples are accepted.
    project::ProjectData d = flipColumn();
    d.flip.layers[2].sublayerThickness = 0;
    d.flip.counts.inputWaveCount = 32768;
    EXPECT_TRUE(checkFlipConversion(d));
}

}  // namespace
}  // namespace flip
