/*
 * Checks what a reset of the project data clears, what it leaves alone and which work files it
 * deletes. The tests fill a ProjectData with values that differ from the defaults, put files into
 * a program directory and its FLIP folder, call the reset and then compare both. Two tests make a
 * file undeletable to pin down the order of the steps, since values are reset before files and the
 * first failed deletion ends the work. The last test uses no files and follows the layers and wave
 * as data sets are copied between the working, saved and FLIP places.
 */
#include "main/project/reset.h"

#include <gtest/gtest.h>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "engines/response/exchange/files.h"
#include "main/project/tests/test_support.h"

namespace project {
namespace {

using test::ProgramDir;
using test::writeBytes;

// Values that must survive are set next to values that must go, often in the same record:
// khFilterB stays while designKh returns to 0, and correctionCoef stays while the SPT results are
// cleared.
TEST(ResetConditions, GivesTheDefaultsAndKeepsWhatIsNotReset) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    d.working.inputWave.resultDt = 0.005;
    d.working.counts.nsWaveCount = 300;
    d.working.conditions.khFilterB = 0.77;
    d.working.conditions.designKh = 0.25;
    d.working.sptRecords[5].correctionCoef = 1.7;
    d.saved.sptRecords[7].fl = 0.8;
    d.saved.layers[0].vs = 99;
    d.options.keepSoilPropsOnFlipRead = true;
    d.switches.flipSw = true;
    d.calcDate = {26, 12, 13, 0};

    ASSERT_TRUE(resetConditions(d, dir.path()));

    const DataSet& w = d.working;
    // Every SPT record of both sets is checked, not just those within sptCount, because the reset
    // covers the whole array. The results get negative marks instead of 0, while the inputs such
    // as depth become 0.
    for (const DataSet* set : {&d.working, &d.saved}) {
        for (const SptRecord& r : set->sptRecords) {
            EXPECT_EQ(r.equivN, -99.0);
            EXPECT_EQ(r.reCorrectedN, -99.0);
            EXPECT_EQ(r.fl, -1.0);
            EXPECT_EQ(r.flCorrected, -1.0);
            EXPECT_EQ(r.depth, 0.0);
        }
    }
    EXPECT_EQ(w.sptRecords[5].correctionCoef, 1.7);
    EXPECT_EQ(d.saved.layers[0].vs, 99);  // the saved set beyond its SPT points is left alone
    EXPECT_EQ(w.counts.inputWaveCount, 0);
    EXPECT_EQ(w.inputWave.acc.size(), 1u);
    EXPECT_EQ(w.inputWave.title, "八戸港 ﾊﾁﾉﾍ NS波");
    EXPECT_EQ(w.inputWave.peak, 123456.789);
    // The samples are dropped, yet the wave's descriptive values stay, such as the 0.005 set
    // above. An empty wave therefore does not mean that the whole wave record is in its default
    // state.
    EXPECT_EQ(w.inputWave.resultDt, 0.005);
    EXPECT_EQ(w.inputWave.waveType, kWave2E);
    EXPECT_EQ(w.counts.nsWaveCount, 300);
    EXPECT_EQ(w.counts.dampingSetCount, 11);
    EXPECT_EQ(w.counts.layerCount, 0);
    EXPECT_EQ(w.layers[0].vs, 0);
    EXPECT_EQ(w.conditions.khFilterB, 0.77);
    EXPECT_EQ(w.conditions.designKh, 0);
    EXPECT_EQ(w.conditions.structParams[kParamDa][0], 15.0);
    // Slots 3 and 4 have their own defaults, so 20 here is not a copy of the 15 in slot 0.
    EXPECT_EQ(w.conditions.structParams[kParamDa][4], 20.0);
    EXPECT_EQ(w.conditions.khCoefA[5], 6.8);
    EXPECT_EQ(d.materialCurves[9].name, "オリジナル10");
    EXPECT_EQ(d.materialCurves[0].pointCount, 0);
    EXPECT_EQ(d.options.jobName, "");
    EXPECT_FALSE(d.options.keepSoilPropsOnFlipRead);
    EXPECT_EQ(d.options.periodDivisions, 256);
    EXPECT_EQ(d.options.roundingDigits, 2);
    EXPECT_EQ(d.calcDate[0], 0);
    EXPECT_TRUE(d.switches.flipSw);
    EXPECT_EQ(d.flip.conditions.structureType, kStructureNone);
    EXPECT_EQ(d.flip.counts.layerCount, 0);
    EXPECT_EQ(d.flipData.flipDataFile, "ファイル名");
}

// The file has only its first line. The rule is taken from it and the missing digits fall back to
// 2, so a short marume.dat is accepted.
TEST(ResetConditions, TakesTheRoundingFromMarume) {
    ProgramDir dir;
    writeBytes(dir.path() / "marume.dat", "3\r\n");
    ProjectData d;
    resetConditions(d, dir.path());
    EXPECT_EQ(d.options.roundingRule, 3);
    EXPECT_EQ(d.options.roundingDigits, 2);
}

TEST(ResetConditions, DeletesExactlyTheListedWorkFiles) {
    ProgramDir dir;
    const char* doomed[] = {"ZQT_JKN.ORG",         "ZQT_JKN.CAL",      dravolt::kInputFile,
                            dravolt::kWaveAnsFile, dravolt::kWaveFile, "KTW00010.PDT",
                            "STR001S.PZK",         "GRAPH1S.BMP",      "STR001F.PZK",
                            "ACC_F.BMP",           merenix::kSmacOut};
    // Some of these differ only slightly from deleted names: STR01S.PZK has a two-digit number
    // where STR001S.PZK has three. A looser name pattern would delete too much and fail here.
    const char* kept[] = {
        dravolt::kAcce2File, dravolt::kEpsmaxFile, dravolt::kTransFile, merenix::kSmacWaveFile,
        "STR01S.PZK",        "marume.dat",         "SYSVER.DAT"};
    for (const char* f : doomed) dir.touch(f);
    for (const char* f : kept) dir.touch(f);
    dir.touch("Wave_Ans");  // the engine's spelling differs from the program's
    test::writeBytes(dir.flip() / "FLIP_CAL.dat", "x\r\n");
    test::writeBytes(dir.flip() / "ff.out", "x\r\n");
    // The FLIP folder is not simply emptied: this file must outlive the deck and the output beside
    // it.
    test::writeBytes(dir.flip() / "EXE_NAME.DAT", "x\r\n");

    ProjectData d;
    ASSERT_TRUE(resetConditions(d, dir.path()));
    for (const char* f : doomed) EXPECT_FALSE(dir.has(f)) << f;
    EXPECT_FALSE(dir.has("Wave_Ans"));
    for (const char* f : kept) EXPECT_TRUE(dir.has(f)) << f;
    EXPECT_FALSE(std::filesystem::exists(dir.flip() / "FLIP_CAL.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir.flip() / "ff.out"));
    EXPECT_TRUE(std::filesystem::exists(dir.flip() / "EXE_NAME.DAT"));
}

TEST(ResetConditions, StopsAtAFileThatCannotBeDeleted) {
    ProgramDir dir;
    dir.touch(dravolt::kInputFile);
    dir.touch(merenix::kFilteredWaveCsv);
    ProjectData d;
    d.flip.conditions.structureType = kDeepMixing;
    d.options.jobName = "x";
    bool ok;
    {
        // The lock lives only in this block, so the file can be deleted again by the time the
        // directory is cleaned up. That is why ok is declared outside.
        test::Undeletable lock(dir.path() / dravolt::kInputFile);
        if (lock.skipped()) GTEST_SKIP() << "cannot make a file undeletable here";
        ok = static_cast<bool>(resetConditions(d, dir.path()));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(d.options.jobName, "");                 // the values are reset before the files
    EXPECT_TRUE(dir.has(merenix::kFilteredWaveCsv));  // later in the list: left
    // The FLIP set is reset only after the file deletions, so a failure there leaves it as it was,
    // although the options are already cleared.
    EXPECT_EQ(d.flip.conditions.structureType, kDeepMixing);  // the FLIP set keeps its values
}

TEST(InitFlipData, GivesTheFlipDefaultsAndDeletesTheFlipFiles) {
    ProgramDir dir;
    const char* doomed[] = {"KTW00F10.PDT", "KTW00F20.PDT", "KTW00F30.PDT",   "KTW00F40.PDT",
                            "STR012F.PZK",  "地盤F.BMP",    merenix::kSmacOut};
    // The first two carry the names of the normal analysis, without the F of the FLIP files;
    // STR12F.PZK has the F but only two digits.
    const char* kept[] = {"KTW00010.PDT", "STR012S.PZK", "STR12F.PZK", "wave_ans"};
    for (const char* f : doomed) dir.touch(f);
    for (const char* f : kept) dir.touch(f);
    for (const char* f : {"WAVEFILE.txt", "FLIP_CAL.dat", "ff.24", "EXE_NAME.DAT"})
        writeBytes(dir.flip() / f, "x\r\n");

    ProjectData d;
    // With this flag set the SPT inputs and their count survive, here n = 12 and sptCount = 3, but
    // the computed fl is cleared all the same.
    d.options.keepSoilPropsOnFlipRead = true;
    // c refers to the live counts inside d, so the checks after each call see the new values
    // without fetching them again.
    CountsRecord& c = d.flip.counts;
    c.layerCount = 4;
    c.sptCount = 3;
    c.judgedSptCount = 2;
    c.nsWaveCount = 500;
    c.ewWaveCount = 600;
    c.inputWaveCount = 1000;
    c.reservedCountC = 9;
    d.flip.sptRecords[1].n = 12;
    d.flip.sptRecords[1].fl = 0.7;
    d.flipData.flipWaveCond = {1, 2, 3, 4};
    ASSERT_TRUE(initFlipData(d, dir.path()));

    EXPECT_EQ(c.layerCount, 0);
    EXPECT_EQ(c.sptCount, 3);
    EXPECT_EQ(c.judgedSptCount, 2);  // not the FLIP set's own: kept
    EXPECT_EQ(c.nsWaveCount, 500);
    EXPECT_EQ(c.ewWaveCount, 600);
    EXPECT_EQ(c.inputWaveCount, 0);
    EXPECT_EQ(c.reservedCountC, 0);
    EXPECT_EQ(c.dampingSetCount, kDampingSetCount);
    EXPECT_EQ(d.flip.sptRecords[1].n, 12);
    EXPECT_EQ(d.flip.sptRecords[1].fl, kEmptyFl);
    EXPECT_EQ(d.flip.conditions.structureType, kStructureNone);
    // Only the first three conditions are cleared; the fourth keeps its 4.
    EXPECT_EQ(d.flipData.flipWaveCond, (std::array<double, 4>{0, 0, 0, 4}));
    EXPECT_EQ(d.flipData.flipDataFile, "ファイル名");
    for (const char* f : doomed) EXPECT_FALSE(dir.has(f)) << f;
    for (const char* f : kept) EXPECT_TRUE(dir.has(f)) << f;
    for (const char* f : {"WAVEFILE.txt", "FLIP_CAL.dat", "ff.24"})
        EXPECT_FALSE(std::filesystem::exists(dir.flip() / f)) << f;
    EXPECT_TRUE(std::filesystem::exists(dir.flip() / "EXE_NAME.DAT"));

    // The second run, without the flag, clears the SPT inputs too. The files are already gone by
    // now, so it also shows that a missing file does not count as a failure.
    d.options.keepSoilPropsOnFlipRead = false;
    ASSERT_TRUE(initFlipData(d, dir.path()));
    EXPECT_EQ(c.sptCount, 0);
    EXPECT_EQ(d.flip.sptRecords[1].n, 0);
}

TEST(InitFlipData, StopsAtAFileThatCannotBeDeleted) {
    ProgramDir dir;
    writeBytes(dir.flip() / "FLIP_CAL.dat", "x\r\n");
    dir.touch("KTW00F10.PDT");
    ProjectData d;
    d.flip.counts.layerCount = 4;
    bool ok;
    {
        test::Undeletable lock(dir.flip() / "FLIP_CAL.dat");
        if (lock.skipped()) GTEST_SKIP() << "cannot make a file undeletable here";
        ok = initFlipData(d, dir.path());
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(d.flip.counts.layerCount, 0);  // the defaults are in place before the files
    // This file is deleted after those in the FLIP folder, so the failure at FLIP_CAL.dat leaves
    // it in place.
    EXPECT_TRUE(dir.has("KTW00F10.PDT"));
}

// Saving comes first because loading the FLIP set overwrites the working counts, and restoring
// brings them back from the saved set.
TEST(FlipModel, CopiesSetsAndMarksTheCurrentOne) {
    ProjectData d;
    d.working.counts.layerCount = 2;
    d.working.layers[0].vs = 100;
    d.working.layers[1].vs = 200;
    d.working.layers[2].vs = 300;  // beyond the count: not copied
    // The wave is copied as a whole vector, so all three elements arrive although no
    // inputWaveCount is set; layers are copied only up to layerCount.
    d.working.inputWave.acc = {1, 2, 0};
    saveNormalModel(d);
    EXPECT_EQ(d.saved.layers[1].vs, 200);
    EXPECT_EQ(d.saved.layers[2].vs, 0);
    EXPECT_EQ(d.saved.inputWave.acc.size(), 3u);
    loadFlipModel(d);
    EXPECT_FALSE(d.normalModelLoaded);
    EXPECT_EQ(d.working.counts.layerCount, 0);
    EXPECT_EQ(d.working.layers[0].vs, 100);  // rows beyond the count keep what they hold
    restoreNormalModel(d);
    EXPECT_TRUE(d.normalModelLoaded);
    EXPECT_EQ(d.working.counts.layerCount, 2);
}

}  // namespace
}  // namespace project
