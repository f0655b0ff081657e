// Projects saved by older versions of the program, written out by hand line by line.
#include <gtest/gtest.h>

#include "main/project/project_file.h"
#include "main/project/reset.h"
#include "main/project/tests/test_support.h"

namespace project {
namespace {

using test::ProgramDir;

ProjectData readFixture(const ProgramDir& dir, const std::vector<std::string>& lines) {
    test::writeBytes(dir.path() / "old.ZQT", test::cp932File(lines));
    ProjectData d;
    resetConditions(d, dir.path());
    FileStatus status = readProjectFile(d, (dir.path() / "old").string(), dir.path());
    EXPECT_FALSE(status) << (status ? status->text() + " " + status->detail : "");
    return d;
}

const std::vector<std::string> kCoefLines = {
    "1.05,-0.88,0.96,-0.23,1,6.8", "0.36,-0.29,1.78,-0.55,0.04", "0.04,0.08,0.04,0.44,0.28"};

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

TEST(OlderVersions, VersionZeroHasSixUnnamedCurvesAndMarumeRounding) {
    ProgramDir dir;
    test::writeBytes(dir.path() / "marume.dat", "3\r\n1\r\n");
    std::vector<std::string> f = {
        "000000", "旧データ", "0",        "6",     "0",  // method, frequency, liquefaction
        "0",      "0",        "0",        "0",     "256",   "0.1",      "10",    "0.05", "0",
        "0",      "1",        "10,11,12", "0,0,0", "0,0,0", "15,10,10", "1,1,1", "30",   "0"};
    append(f, kCoefLines);
    append(f, {"0",                                                       // period from ground
               "1",    "0",    "0",  "0",   "0",    "0", "11", "0", "0",  // counts: one layer
               "5",    "18",   "8",  "200", "3",    "1", "0",  "0", "0",
               "1",    "-3",   "10", "0",   "0.02", "0", "0",  // site without the extra overburden
               "\"\"", "0.01", "1",  "0",   "0",    "0", "0"});
    for (int i = 0; i < 6; ++i) append(f, {i == 2 ? "1" : "0"});
    f.insert(f.end() - 3, "0.001,0.9,0.05");  // the point of curve 3
    ProjectData d = readFixture(dir, f);

    EXPECT_EQ(d.projectFileVersion, 0);
    EXPECT_EQ(d.options.jobName, "旧データ");
    EXPECT_EQ(d.options.roundingRule, 3);
    EXPECT_EQ(d.options.roundingDigits, 1);
    EXPECT_EQ(d.working.counts.layerCount, 1);
    EXPECT_EQ(d.working.layers[0].vs, 200);
    EXPECT_EQ(d.working.site.baseDamping, 0.02);
    EXPECT_EQ(d.working.site.extraOverburden, 0);
    EXPECT_EQ(d.working.inputWave.acc.size(), 1u);  // a count of 0 still has its spare element
    EXPECT_EQ(d.working.conditions.structParams[kParamH][2], 12);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(d.materialCurves[i].name, "オリジナル" + std::to_string(i + 1));
    EXPECT_EQ(d.materialCurves[2].pointCount, 1);
    EXPECT_EQ(d.materialCurves[2].gRatio[0], 0.9);
    EXPECT_EQ(d.flip.conditions.structureType, kStructureNone);
}

TEST(OlderVersions, VersionTwoGetsTheFixedValuesOfWhatItLacks) {
    ProgramDir dir;
    std::vector<std::string> f = {"000002", "ｼﾞｮﾌﾞ 名",
                                  // Items may share a line: the reader does not care.
                                  "1,5.5,1", "0", "1", "-7.5", "1", "512", "0.05", "5", "0.1", "0",
                                  "0", "2", "10,11,12", "0.5,0.6,0.7", "0.8,0.9,1", "15,10,10",
                                  "1,0.9,1", "30", "1"};
    append(f, kCoefLines);
    append(f, {"0",    "1",    "1",   "0", "0",    "2",   "5",   "3",   "0", "0",  "5",
               "18",   "8",    "200", "3", "1",    "0",   "0",   "0",   "1", "-3", "10",
               "0",    "0.02", "0",   "0", "4.5",  "2.5", "8",   "10",  "0", "1",  "\"波形ﾅﾐ\"",
               "0.02", "2",    "300", "1", "-280", "3.5", "1.5", "-2.5"});
    for (int i = 1; i <= 6; ++i) append(f, {"\"曲線" + std::to_string(i) + "\"", "0"});
    ProjectData d = readFixture(dir, f);

    const AnalysisOptions& o = d.options;
    EXPECT_EQ(o.analysisMethod, 1);
    EXPECT_EQ(o.elasticLimitFrequency, 5.5);
    EXPECT_EQ(o.waveformCorrection, 1);
    EXPECT_EQ(o.flipWaveformCorrection, 1);
    EXPECT_EQ(o.nRangeCheck, 1);
    EXPECT_EQ(o.flipNRangeCheck, 1);
    EXPECT_EQ(o.outputElevation, -7.5);
    EXPECT_EQ(o.flipOutputElevation, 0);
    EXPECT_EQ(o.periodDivisions, 512);
    EXPECT_EQ(o.designStandard, 0);
    EXPECT_EQ(o.roundingDigits, 2);

    const ConditionsRecord& c = d.working.conditions;
    EXPECT_EQ(c.structureType, 2);
    EXPECT_EQ(c.structParams[kParamTb][2], 0.7);
    EXPECT_EQ(c.structParams[kParamAs][1], 0.9);
    for (int slot : {3, 4}) {
        EXPECT_EQ(c.structParams[kParamH][slot], 0);
        EXPECT_EQ(c.structParams[kParamTu][slot], 0);
        EXPECT_EQ(c.structParams[kParamDa][slot], 20.0);
        EXPECT_EQ(c.structParams[kParamAs][slot], 1.0);
    }
    EXPECT_EQ(c.frictionMat, 1);
    EXPECT_EQ(c.pierPeriod, 0);
    EXPECT_EQ(c.pierDamping, 0.2);
    EXPECT_EQ(c.lateralK25, 1000.0);
    EXPECT_EQ(c.lateralK35, 550.0);

    const DataSet& w = d.working;
    EXPECT_EQ(w.counts.reservedCountC, 0);
    EXPECT_EQ(w.counts.dampingSetCount, 11);
    EXPECT_EQ(w.site.extraOverburden, 4.5);
    EXPECT_EQ(w.sptRecords[0].depth, 2.5);
    EXPECT_EQ(w.sptRecords[0].excluded, 1);
    EXPECT_EQ(w.inputWave.title, "波形ﾅﾐ");
    EXPECT_EQ(w.inputWave.acc, (std::vector<double>{1.5, -2.5, 0.0}));
    EXPECT_EQ(w.inputWave.peak, -280);
    EXPECT_EQ(d.materialCurves[5].name, "曲線6");
    EXPECT_EQ(d.materialCurves[6].name, "オリジナル7");
    EXPECT_EQ(d.flip.counts.layerCount, 0);
    EXPECT_EQ(d.flipData.flipDataFile, "ファイル名");
}

TEST(OlderVersions, VersionSixHasTheFlipPartButNoDigitsOrSwitches) {
    ProgramDir dir;
    test::writeBytes(dir.path() / "marume.dat", "1\r\n3\r\n");
    std::vector<std::string> f = {"000006", std::string(64, ' '),
                                  "0",      "6",
                                  "0",      "1",
                                  "0",      "0",
                                  "0",      "256",
                                  "0.1",    "10",
                                  "0.05",   "0",
                                  "0",      "-4.25",
                                  "2"};
    auto conditions = [&](const char* type) {
        append(f, {type, "0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0", "15,10,10,20,25", "1,1,1,1,0.8",
                   "30", "0"});
        append(f, kCoefLines);
        append(f, {"0", "0.45", "0.1", "1200", "600"});  // no pier-retaining item yet
    };
    conditions("6");
    append(f, {"0", "0", "0", "0", "0",    "0", "11", "0", "0", "0", "0", "0",
               "0", "0", "0", "0", "\"\"", "0", "3",  "0", "0", "0", "0"});
    for (int i = 1; i <= 10; ++i) append(f, {"\"c" + std::to_string(i) + "\"", "0"});
    conditions("9");
    append(f, {"1",
               "0",
               "0",
               "0",
               "1",
               "4",
               "7",
               "0",
               "0",  // FLIP counts taken as read
               "3",
               "19",
               "9",
               "250",
               "0",
               "0",
               "0",
               "0",
               "0",
               "1",
               "0",
               "0",
               "0",
               "0",
               "0",
               "0",
               "0",
               "\"FLIP波\"",
               "0.01",
               "3",
               "0",
               "0",
               "12",
               "0.01",
               "12",
               "12,1,0.01",
               "\"deck.dat\"",
               "3,98,75000,19,0,38,210",
               "0"});
    ProjectData d = readFixture(dir, f);

    EXPECT_EQ(d.options.jobName, "");
    EXPECT_EQ(d.options.flipOutputElevation, -4.25);
    EXPECT_EQ(d.options.roundingRule, 2);
    EXPECT_EQ(d.options.roundingDigits, 3);  // from marume.dat
    EXPECT_EQ(d.options.designStandard, 0);
    EXPECT_EQ(d.working.conditions.structureType, kOpenTypePier);
    EXPECT_EQ(d.working.conditions.structParams[kParamAs][4], 0.8);
    EXPECT_EQ(d.working.conditions.pierPeriod, 0.45);
    EXPECT_EQ(d.working.conditions.lateralK35, 600);
    EXPECT_EQ(d.working.conditions.pierRetaining, 0);
    EXPECT_EQ(d.materialCurves[9].name, "c10");
    EXPECT_EQ(d.flip.conditions.structureType, kDoubleSheetPile);
    EXPECT_EQ(d.flip.counts.reservedCountC, 4);
    EXPECT_EQ(d.flip.counts.dampingSetCount, 7);
    EXPECT_EQ(d.flip.layers[0].vs, 250);
    EXPECT_EQ(d.flip.inputWave.acc, (std::vector<double>{12.0, 0.0}));
    EXPECT_EQ(d.flipData.flipWaveCond[0], 12);
    EXPECT_EQ(d.flipData.flipDataFile, "deck.dat");
    EXPECT_EQ(d.flipData.flipLayerColumns[6], (std::vector<double>{210.0, 0.0}));
    EXPECT_EQ(d.flipData.flipPointCount, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.flip() / "FLIP_CAL.dat"));
}

}  // namespace
}  // namespace project
