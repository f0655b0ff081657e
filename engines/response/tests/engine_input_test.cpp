/*
 * Checks how the engine's input text and wave text become an EngineInput, from strings in memory
 * and without running the program. The first tests send a whole input through read(), which parses
 * it with readInputFile and also fills the RecordHeaders, the opening bytes of the acceleration
 * and stress record files. The last test calls readWave alone, so it must set the layer count that
 * readInputFile would otherwise have supplied.
 */
#include "engines/response/exchange/engine_input.h"

#include <gtest/gtest.h>

#include <string>

#include "engines/response/exchange/files.h"

namespace dravolt {
namespace {

// Five layers; material 1 is type 6 (no parameter line), material 2 type 4 with K0 and the
// reference pressure left to their defaults.
std::string fiveLayers(const std::string& record1, const std::string& record2,
                       const std::string& record3) {
    // The records are read strictly in order, so the counts in record2 must agree with the five
    // layers, three materials and one damping model written here.
    return record1 + "\r\n" + record2 + "\r\n" + record3 + "\r\n" +
           "1.8,100,2,1,0\r\n1.8,120,2,2,0\r\n1.9,150,3,2,1\r\n1.9,180,3,1,0\r\n2.0,400,0,3,0\r\n"
           "0,0\r\n6\r\n"
           "0.1,0.002\r\n4\r\n25,50,0,0\r\n"
           "0,0\r\n-1\r\n0.02\r\n"
           "1\r\n0.07,-0.5,0,0.5,5,0,0\r\n"
           "0\r\n1\r\n0.5\r\n0\r\n0\r\n0\r\n"
           "10,0.1,2.0,0.05\r\n";
}

EngineInput read(const std::string& text, RecordHeaders& headers) {
    FreeFormatReader reader(text, dravolt::kInputFile);
    EngineInput in;
    readInputFile(reader, in, headers);
    return in;
}

TEST(EngineInput, MethodRecordAndDefaults) {
    struct Case {
        const char* record1;
        bool shake;
        // Only upper-case SHAKE selects that method; "shake   2.0" still keeps its 2.0. A missing
        // or negative number gives 6.0.
        float p;
    } cases[] = {{"SHAKE   6.0", true, 6.0f},
                 {"SHAKE", true, 6.0f},
                 {"RAVEX   3.5", false, 3.5f},
                 {"shake   2.0", false, 2.0f},
                 {"RAVEX   -1.0", false, 6.0f}};
    for (const Case& c : cases) {
        RecordHeaders h;
        EngineInput in = read(fiveLayers(c.record1, "5,3,1,2,1,1,0,0,0", "-3,1"), h);
        EXPECT_EQ(in.shakeMethod(), c.shake) << c.record1;
        EXPECT_EQ(in.cornerFrequency, c.p) << c.record1;
        // The last two values of record2 are 0 here, which selects these defaults.
        EXPECT_EQ(in.iterationLimit, 100);
        EXPECT_EQ(in.tolerance, 0.01f);
        // From "-3,1": the layer number is stored without its sign.
        EXPECT_EQ(in.inputLayer, 3);
        EXPECT_EQ(in.inputLayerFlag, 0);
        EXPECT_EQ(in.noStrainDependence, 1);
    }
}

TEST(EngineInput, TablesPointsAndSpectrum) {
    RecordHeaders h;
    EngineInput in = read(fiveLayers("SHAKE   6.0", "5,3,1,2,1,1,0,7,0.05", "0,0"), h);
    // A layer number of 0 means the base, here layer 5.
    EXPECT_EQ(in.inputLayer, 5);
    EXPECT_EQ(in.iterationLimit, 7);
    EXPECT_FLOAT_EQ(in.layers[1].g0, 1.8f * 120 * 120);
    // Depths are negative downwards: 2 + 2 + 3 + 3 = 10 above the base.
    EXPECT_FLOAT_EQ(in.layers[4].top, -10.0f);
    EXPECT_EQ(in.materials[0].type, 6);
    EXPECT_EQ(in.materials[1].alpha, 0.1f);
    EXPECT_EQ(in.materials[1].p, (MaterialParams{25.0f, 50.0f, 0.5f, 1.0f}));
    EXPECT_EQ(in.materials[2].p[0], 0.02f);
    EXPECT_EQ(in.dampingModels[0].p[1], -0.5f);
    // Points read, then the layer's own: the top for accelerations, the middle for stresses
    // (the base: its top).
    EXPECT_EQ(in.layers[1].accelRead, 1);
    EXPECT_EQ(in.layers[1].accelPoints, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(in.layers[2].accelPoints, std::vector<float>{0.0f});
    EXPECT_EQ(in.layers[2].stressPoints, std::vector<float>{1.5f});
    EXPECT_EQ(in.layers[4].stressPoints, std::vector<float>{0.0f});
    EXPECT_EQ(in.spectrum.count, 10);
    EXPECT_EQ(in.spectrum.lastPeriod, 2.0f);
    // NS record, five point headers and one positions record.
    EXPECT_EQ(h.accel.bytes().size(), 12u + 5 * 16 + 12);
    // The seventh value of record2 is 0, so no stress header is built.
    EXPECT_TRUE(h.stress.bytes().empty());
}

TEST(EngineInput, UserCurveWithNoPointsStillTakesThreeLines) {
    RecordHeaders h;
    const std::string text =
        "SHAKE   6.0\r\n1,2,0,1,0,0,0,0,0\r\n0,0\r\n2.0,300,0,2,0\r\n"
        "0,0\r\n0\r\n-1\r\nskipped\r\nskipped\r\nskipped\r\n0,0\r\n-1\r\n0.05\r\n";
    EXPECT_THROW(read(text, h), EngineStop);  // a layer curve without points is refused...
    // Parsed again with a reader that outlives the exception, so its position can be checked.
    FreeFormatReader reader(text, dravolt::kInputFile);
    EngineInput in;
    try {
        readInputFile(reader, in, h);
    } catch (const EngineStop& stop) {
        EXPECT_NE(std::string(stop.what()).find("material 1"), std::string::npos);
        EXPECT_NE(stop.exitCode(), 0);
    }
    // ...after its three reads, each of which took a line.
    EXPECT_EQ(reader.nextLineNumber(), 11);
}

TEST(EngineInput, WaveSamplesAndShapeRecord) {
    RecordHeaders h;
    EngineInput in;
    in.ns = 1;
    // The count of 4 ends the reading, so the 5 is left over, as is the text after the third
    // header value.
    FreeFormatReader reader("4, 0.02, 1.5 extra\r\n1 2\r\n3\r\n4 5\r\n", dravolt::kWaveFileLabel);
    readWave(reader, in, h);
    EXPECT_EQ(in.samples, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(in.targetPeak, 1.5f);
    // One record: two four-byte values, NDATA and DT, between two four-byte length marks.
    EXPECT_EQ(h.accel.bytes().size(), 16u);
    EXPECT_EQ(h.stress.bytes(), h.accel.bytes());
}

}  // namespace
}  // namespace dravolt
