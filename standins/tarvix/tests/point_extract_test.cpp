/*
 * Runs the extraction in a temporary folder on record files built here and compares the text file
 * byte for byte. recordFile() writes records in the order in which the extraction reads them, and
 * the fixture's run() returns the exit code and keeps the console text in `output`. The refusal
 * cases put an old text file in place first and expect to find it unchanged.
 */
#include "standins/tarvix/point_extract.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engines/response/exchange/record_file.h"
#include "tests/support/temp_dir.h"

namespace tarvix {
namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// For STRAS `first` holds strains and `second` stresses; ACCEL uses only the first peak and
// history.
struct Point {
    float peak;
    std::vector<float> first;
    float secondPeak = 0;
    std::vector<float> second;
};

// A record file as the engine writes it: layer count, point headers and positions, shape,
// then per point its peak and history (two of each in STRAS).
std::string recordFile(const std::vector<std::vector<Point>>& layers, int ndata, bool stress) {
    dravolt::RecordWriter w;
    w.put(static_cast<std::int32_t>(layers.size())).end();
    for (const auto& layer : layers) {
        // The 2.0 after the point count is a value the extraction leaves unread.
        w.put(static_cast<std::int32_t>(layer.size())).put(2.0f).end();
        // An empty layer gets no positions record, which is what the reader expects for a count of
        // 0.
        if (!layer.empty()) {
            std::vector<float> positions(layer.size(), 0.5f);
            w.put(positions).end();
        }
    }
    w.put(static_cast<std::int32_t>(ndata)).put(0.01f).end();
    for (const auto& layer : layers) {
        for (const auto& p : layer) {
            w.put(p.peak).end();
            w.put(p.first).end();
            if (stress) {
                w.put(p.secondPeak).end();
                w.put(p.second).end();
            }
        }
    }
    return std::string(w.bytes());
}

// Two points in layer 1 and one in layer 2, with three steps each.
const std::vector<std::vector<Point>> kStras = {
    {{0.002f, {0.001f, -0.002f, 0.0015f}, 20.0f, {10, -20, 15}},
     {0.0025f, {0.0005f, 0.001f, -0.0025f}, 12.5f, {2.5f, 5, -12.5f}}},
    {{0.004f, {0.004f, 0, 0}, 3.75f, {-1.25f, 3.75f, 0}}}};

class StandIn : public testing::Test {
protected:
    int run(PointKind kind) {
        std::ostringstream console;
        int code = runPointExtraction(kind, dir.path(), console);
        output = console.str();
        return code;
    }
    testsupport::TempDir dir;
    std::string output;
};

// Asks for (1,2) and (2,1), so point (1,1) has to be read past. The strain peak 0.0025 appears as
// 0.25 percent beside the stress 12.5, and the columns hold the stresses only.
TEST_F(StandIn, ShearStressFileByteExact) {
    writeBytes(dir / "STRAS", recordFile(kStras, 3, true));
    writeBytes(dir / "mdat_s.dat", "S\r\n 2 \r\n 1 , 2 \r\n 2 , 1 \r\n");
    ASSERT_EQ(run(PointKind::ShearStress), 0) << output;
    EXPECT_EQ(readBytes(dir / "STRAS.TXT"),
              "       0.250000      12.500000\r\n"
              "       0.400000       3.750000\r\n"
              "     0.00000     2.50000    -1.25000\r\n"
              "     0.01000     5.00000     3.75000\r\n"
              "     0.02000   -12.50000     0.00000\r\n");
}

TEST_F(StandIn, AccelerationFileByteExact) {
    // Layer 1's two SPT points, and the elevation output point of layer 2 that is not listed.
    const std::vector<std::vector<Point>> accel = {
        {{30, {10, -30, 20}, 0, {}}, {40, {-5, 5, 40}, 0, {}}}, {{3, {1, 2, 3}, 0, {}}}};
    writeBytes(dir / "ACCEL", recordFile(accel, 3, false));
    // Both pairs stand on one line here; the list is read number by number, not line by line.
    writeBytes(dir / "mdat_a.dat", "A\r\n 2 \r\n 1 , 1 , 1 , 2 \r\n");
    ASSERT_EQ(run(PointKind::Acceleration), 0) << output;
    // The first point peaks with -30 at step 1, so its time is 0.01. The peak line shows the
    // magnitude 30, while the column keeps the sign.
    EXPECT_EQ(readBytes(dir / "ACCEL.TXT"),
              "       0.010000      30.000000\r\n"
              "       0.020000      40.000000\r\n"
              "     0.00000    10.00000    -5.00000\r\n"
              "     0.01000   -30.00000     5.00000\r\n"
              "     0.02000    20.00000    40.00000\r\n");
}

TEST_F(StandIn, RefusalsLeaveTheOldFileAlone) {
    struct Case {
        std::string list;
        std::string records;
    };
    dravolt::RecordWriter shapeOnly;
    // An integer and a float make 8 bytes, the size by which the reader knows a file without
    // points.
    shapeOnly.put(std::int32_t{3}).put(0.01f).end();
    const std::string good = recordFile(kStras, 3, true);
    // The 102 needs no pairs after it because the count is checked first. Likewise the shape may
    // claim 32769 steps over histories of 3 samples, as the limit is tested before any history is
    // read. The file cut by 9 bytes fails although (1,1) lies before the cut, because the
    // histories are read to the end.
    const std::vector<Case> cases = {
        {"S\r\n 3 \r\n 1 , 2 \r\n 2 , 1 \r\n", good},                  // fewer pairs than the count
        {"S\r\n 2 \r\n 1 , 2 \r\n 2 , 2 \r\n", good},                  // names no point
        {"S\r\n 2 \r\n 1 , 2 \r\n 3 , 1 \r\n", good},                  // no such layer
        {"S\r\n 102 \r\n", good},                                      // over 101 points
        {"S\r\n 1 \r\n 1 , 1 \r\n", recordFile(kStras, 32769, true)},  // over 32768 steps
        {"S\r\n 1 \r\n 1 , 1 \r\n", std::string(shapeOnly.bytes())},   // engine wrote no points
        {"S\r\n 1 \r\n 1 , 1 \r\n", good.substr(0, good.size() - 9)},  // short record file
        {"S\r\n", good},                                               // short list
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that one case cannot hide what another did to the file.
        writeBytes(dir / "STRAS.TXT", "old");
        writeBytes(dir / "mdat_s.dat", c.list);
        writeBytes(dir / "STRAS", c.records);
        // Refusals give 2 and read errors 1; both kinds occur here, so only "not 0" is asked.
        EXPECT_NE(run(PointKind::ShearStress), 0) << c.list;
        EXPECT_FALSE(output.empty());
        EXPECT_EQ(readBytes(dir / "STRAS.TXT"), "old") << c.list;
    }
    // A record file that does not exist must end in an exit code too, not in an exception that
    // leaves the call.
    std::filesystem::remove(dir / "STRAS");
    EXPECT_NE(run(PointKind::ShearStress), 0);
}

TEST(StandInBanner, CallsItselfAStandIn) {
    EXPECT_NE(standInBanner(PointKind::ShearStress).find("tarvix_s: stand-in"), std::string::npos);
    EXPECT_NE(standInBanner(PointKind::Acceleration).find("tarvix_a: stand-in"), std::string::npos);
}

}  // namespace
}  // namespace tarvix
