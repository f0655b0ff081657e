// Dravolt and both extraction stand-ins run for real through the worker runner on a column
// of two soil layers over the base, with three SPT points that take the corrections of
// branches 0, 1 and 4.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "common/cp932.h"
#include "engines/response/exchange/record_file.h"
#include "main/liquefaction/ui/judgement_command.h"
#include "main/platform/worker_runner.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace liquefaction {
namespace {

namespace fs = std::filesystem;

// Engine input: layers 0..-6 and -6..-14 over the base, stress and acceleration points at
// 2 and 4 m in sublayer 1 and 3 m (9 m deep) in sublayer 2.
const char* kInputDat =
    "SHAKE   6.0\r\n"
    "3,3,0,2,0,1,1,0,0.02\r\n"
    "0,0\r\n"
    "1.8,120,6,1,0\r\n1.9,220,8,2,0\r\n2.0,600,0,3,0\r\n"
    "0,0\r\n4\r\n5,40,0.5,98\r\n"
    "0,0\r\n4\r\n25,80,0.5,98\r\n"
    "0,0\r\n-1\r\n0.0\r\n"
    "2\r\n2.0,4.0\r\n1\r\n3.0\r\n0\r\n"
    "2\r\n2.0,4.0\r\n1\r\n3.0\r\n0\r\n";

// Text of a wave with `n` samples: a header of count, step and 1.0, then one value a line. The
// values are a 2 Hz sine under a bell envelope centred at 1.5 s, so 400 samples of 0.01 s hold the
// whole burst: at t = 0 the envelope is exp(-6.25), about 0.002, and it has died away long before
// 4 s.
std::string waveFile(int n, double dt) {
    std::ostringstream s;
    s << n << " " << dt << " 1.0\r\n";
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        s << std::sin(2 * M_PI * 2.0 * t) * std::exp(-std::pow((t - 1.5) / 0.6, 2)) << "\r\n";
    }
    return s.str();
}

class EndToEnd : public testsupport::WidgetTest {
protected:
    EndToEnd() {
        // The runner is given this same directory, so the programs must be in it before a test
        // starts one. `copy_file` throws when a program is missing, which fails the test here.
        for (const char* program : {"Dravolt", "tarvix_s", "tarvix_a"})
            fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / program, dir / program);
        auto& set = data.working;
        set.counts.layerCount = 3;
        // Top elevation, wet and submerged unit weight. The tops 0, -6 and -14 must stay equal to
        // the layer levels in `kInputDat`, since the judgement combines this set with the engine's
        // stresses.
        set.layers[0] = {0.0, 17.6, 7.8};
        set.layers[1] = {-6.0, 18.6, 8.8};
        set.layers[2] = {-14.0, 19.6, 9.8};
        set.site.groundWaterElevation = 0.0;
        set.counts.sptCount = set.counts.judgedSptCount = 3;
        auto& r = set.sptRecords;
        // Depths match the engine's stress points: 2 and 4 m in the first layer, 9 m as 3 m below
        // the top at -6. The fc and ip values select the branches checked at the end: fc 0 gives
        // 0, fc 10 gives 1, fc 20 with ip 19 gives 4.
        r[0].depth = 2, r[0].n = 10, r[0].fc = 0;
        r[1].depth = 4, r[1].n = 8, r[1].fc = 10;
        r[2].depth = 9, r[2].n = 5, r[2].fc = 20, r[2].ip = 19;
        data.options.judgeLiquefaction = 1;
    }
    project::ProjectData data;
    testsupport::TempDir dir{"liquefaction_e2e"};
    platform::ScriptedPrompter prompter;
};

TEST_F(EndToEnd, DravoltAndStandInsFeedTheJudgement) {
    common::writeFileAtomic(dir / "input.dat", kInputDat);
    common::writeFileAtomic(dir / "WAVE", waveFile(400, 0.01));
    common::writeFileAtomic(dir / "mdat_s.dat", "S\r\n 3 \r\n 1 , 1 , 1 , 2 \r\n 2 , 1 \r\n");
    common::writeFileAtomic(dir / "mdat_a.dat", "A\r\n 3 \r\n 1 , 1 , 1 , 2 \r\n 2 , 1 \r\n");
    platform::QtWorkerRunner runner(dir.path());
    ASSERT_TRUE(runner.run(QStringLiteral("Dravolt")).finished());
    // The surface wave as the batch calculation reads it back from WAVE_ANS.
    auto waveAns = common::readFileBytes(dir / "WAVE_ANS");
    ASSERT_TRUE(waveAns);
    // Fixed columns: the count in the first 8 characters, the time step in the next 15. Both are
    // set before the judgement runs, and the count also sizes the history buffer below.
    data.working.outputWave.count = std::stoi(waveAns->substr(0, 8));
    data.working.outputWave.dt = std::stod(waveAns->substr(8, 15));

    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_TRUE(step.ok()) << step.error().text() << " " << step.error().detail;
    EXPECT_TRUE(fs::exists(dir / "ACCEL.TXT"));

    // TauMax is the record file's peak stress of each point (layer 2's point is the third).
    auto records = dravolt::RecordReader::fromFile(dir / "STRAS", "STRAS");
    records.beginRecord();
    for (int i = 0; i < 3; ++i) {
        // A layer with a point count above zero has one more record to step over; with counts 2, 1
        // and 0 the loop passes five records.
        records.beginRecord();
        if (records.getInt() > 0) records.beginRecord();
    }
    records.beginRecord();
    std::vector<float> peaks;
    std::vector<float> history(static_cast<size_t>(data.working.outputWave.count));
    // Four records per point: a value, a history, the peak stress, a history. All are read in
    // order to stay in step, but only the third is kept.
    for (int p = 0; p < 3; ++p) {
        float unused = 0;
        records.beginRecord();
        unused = records.getReal();
        records.beginRecord();
        records.getReals(history);
        records.beginRecord();
        peaks.push_back(records.getReal());
        records.beginRecord();
        records.getReals(history);
        (void)unused;
    }
    const auto& r = data.working.sptRecords;
    for (int p = 0; p < 3; ++p) {
        // The recorded peak may be negative while tauMax is a magnitude. The tolerance is mostly
        // relative: a peak of 20 allows 2.05e-5.
        EXPECT_NEAR(r[p].tauMax, std::fabs(peaks[p]), 5e-7 + 1e-6 * std::fabs(peaks[p])) << p;
        EXPECT_GT(r[p].equivAcc, 0.0) << p;
        EXPECT_NE(r[p].sptExtraC, 0.0) << p;  // TauPeak from the history
        // Looser than the check above, as this peak is taken from the history: a tauMax of 20
        // allows about 0.002. Its sign is kept, hence the `fabs`.
        EXPECT_NEAR(std::fabs(r[p].sptExtraC), r[p].tauMax, 1e-5 + 1e-4 * r[p].tauMax) << p;
        EXPECT_TRUE(fs::exists(dir / ("せん断応力時刻歴00" + std::to_string(p + 1) + "S.BMP")));
    }
    EXPECT_EQ(r[0].correctionBranch, 0);
    EXPECT_EQ(r[1].correctionBranch, 1);
    EXPECT_EQ(r[2].correctionBranch, 4);

    const auto& ek = step->judgement.judgementRows;
    ASSERT_EQ(ek.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        // Compared with the mark made from the record itself, so this checks that row and record
        // agree, not which class comes out.
        EXPECT_EQ(ek[p][11].text, classMark(r[p].resultClass, r[p].chartFlag));
        EXPECT_EQ(ek[p][11].background, classBackground(r[p].resultClass, r[p].chartFlag));
        EXPECT_GE(r[p].resultClass, 1);
    }
    const auto& eh = step->judgement.correctionRows;
    ASSERT_EQ(eh.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        // Either wave type passes; the test does not fix which one the history gives.
        EXPECT_TRUE(eh[p][7].text == "衝撃型" || eh[p][7].text == "振動型");
        EXPECT_GT(r[p].nef, 0.0);
    }
    std::cout << "[ judged   ] ";
    for (int p = 0; p < 3; ++p)
        std::cout << "acc " << r[p].equivAcc << " N " << r[p].equivN << " " << ek[p][11].text
                  << " FL " << r[p].fl << " / " << eh[p][8].text << " FL " << r[p].flCorrected
                  << "; ";
    std::cout << '\n';
}

}  // namespace
}  // namespace liquefaction
