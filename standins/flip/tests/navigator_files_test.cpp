// The stand-in between the navigator's own file steps, as a FLIP run chains them: the sample
// deck imported, WAVEFILE.txt written in the deck's form, the deck patched, the batch file
// started, (short form) ff.21 converted, the results imported. The navigator's readers must
// take every file the stand-in writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/listline.h"
#include "main/flip/deck/flip_deck.h"
#include "main/flip/results/flip_results.h"
#include "main/flip/results/flip_run_files.h"
#include "main/project/model.h"
#include "tests/support/temp_dir.h"

namespace flipstandin {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(SORVENDA_SOURCE_DIR) / "assets" / "program";
const fs::path kTestDecks = fs::path(SORVENDA_SOURCE_DIR) / "standins" / "flip" / "tests" / "data";

class FlipWorkFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_work = flip::workFolder(m_temp.path());
        fs::create_directories(m_work);
        for (const char* f : {"flip_standin.exe", "ff_cal_32bit.bat", "ff_cal_64bit.bat"})
            fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / flip::kWorkFolder / f, m_work / f);
    }
    void TearDown() override {
        if (HasFailure()) m_temp.keep();
    }
    int runBatch() {
        const std::string cmd = "cd '" + m_work.string() +
                                "' && ./ff_cal_64bit.bat flip_standin.exe > console.txt 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The sample wave of WAVE_DATA as the input-wave reader leaves it in the FLIP set.
    void loadSampleWave(project::ProjectData& data) {
        common::ListReader items(testsupport::readBytes(kAssets / "WAVE_DATA" / "FLIP_SAMPLE.txt"));
        const auto n = static_cast<std::int32_t>(items.integer().value());
        project::WaveRecord& w = data.flip.inputWave;
        w.dt = items.real().value();
        w.acc.assign(n + 1, 0.0);
        for (std::int32_t i = 0; i < n; ++i) {
            w.acc[i] = items.real().value();
            if (std::fabs(w.acc[i]) > std::fabs(w.peak)) w.peak = w.acc[i];
        }
        w.targetMax = std::fabs(w.peak);
        data.flip.counts.inputWaveCount = n;
    }

    // The deck imported by the navigator, run by the stand-in through its batch file, its
    // results imported: `points` output points, the base at level 15.
    void runDeck(std::string deck, bool longForm, int points) {
        if (!longForm) {
            const std::string card = flip::kLongFormAccMaxCard;
            deck.replace(deck.find(card), card.size(), "#---ACCMAX");
        }
        testsupport::writeBytes(m_work / flip::kDeckFile, deck);

        project::ProjectData data;
        ASSERT_TRUE(flip::readFlipDeck(m_work / flip::kDeckFile, data).ok());
        ASSERT_EQ(flip::flipCalHasAccMaxCard(m_temp.path()), longForm);
        if (longForm) {  // the sample wave agrees with the card: no mismatch in the wave dialog
            EXPECT_EQ(data.flipData.flipWaveCond[0], 250.0);
            EXPECT_EQ(data.flipData.flipWaveCond[1], 4000.0);
            EXPECT_EQ(data.flipData.flipWaveCond[2], 0.01);
        }
        loadSampleWave(data);
        const std::int32_t n = data.flip.counts.inputWaveCount;
        ASSERT_TRUE(flip::writeFlipWaveFile(m_temp.path(), data, longForm).ok());
        ASSERT_TRUE(flip::patchFlipCalStressOutput(m_temp.path(), n).ok());

        ASSERT_EQ(runBatch(), 0) << testsupport::readBytes(m_work / "console.txt");
        if (!longForm) {
            ASSERT_TRUE(flip::convertFf21ToFf24(m_temp.path()).ok());
        }
        auto wave = flip::importFlipResultWave(m_temp.path(), data);
        ASSERT_TRUE(wave.ok()) << wave.error().text();
        auto results = flip::readFlipResults(m_temp.path(), data);
        ASSERT_TRUE(results.ok()) << results.error().text();

        const project::OutputWaveRecord& out = data.flip.outputWave;
        EXPECT_EQ(out.count, n - 1);
        EXPECT_DOUBLE_EQ(out.dt, 0.01);
        const project::FlipData& fd = data.flipData;
        EXPECT_EQ(fd.flipPointCount, points);
        // The surface is the output node: its maximum is the output wave's peak (both in gal).
        EXPECT_NEAR(fd.flipMaxAcc[0], std::fabs(out.peak), 0.001 * std::fabs(out.peak));
        EXPECT_GT(fd.flipMaxAcc[0], 250.0);
        for (int k = 14; k < points; ++k) EXPECT_EQ(fd.flipMaxRelDisp[k], 0.0) << k;  // the base
        EXPECT_GT(fd.flipMaxStrain[13], 0.0);
        // The patch asked for stress histories: one step a sample, as many rows as elements.
        ASSERT_GE(fd.flipStressHistory.size(), 14u);
        EXPECT_EQ(fd.flipStressHistory[13].size(), static_cast<size_t>(n));
        double peak = 0;
        for (double s : fd.flipStressHistory[13]) peak = std::max(peak, std::fabs(s));
        EXPECT_NEAR(fd.flipMaxStress[13], peak, 0.001 * peak);
    }

    testsupport::TempDir m_temp{"flip_navigator_files"};
    fs::path m_work;
};

class NavigatorFiles : public FlipWorkFolder, public ::testing::WithParamInterface<bool> {};

TEST_P(NavigatorFiles, ResultsOfTheSampleDeckAreImported) {
    runDeck(testsupport::readBytes(kAssets / "data" / "FLIP_SAMPLE.dat"), GetParam(), 15);
}

// Every deck the navigator imports runs: here the base is an element of its own below the last
// soil row (four nodes) instead of a dashpot on the last level.
TEST_P(NavigatorFiles, ABaseOfFourNodesBelowTheLastSoilRowRuns) {
    runDeck(testsupport::readBytes(kTestDecks / "four_node_base.dat"), GetParam(), 16);
}

INSTANTIATE_TEST_SUITE_P(BothWaveForms, NavigatorFiles, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "LongForm" : "ShortForm";
                         });

}  // namespace
}  // namespace flipstandin

namespace flipstandin {
namespace {

// A wave one sample longer than the system takes back: FLIP runs it whole, and the import then
// refuses its surface wave (32770 rows) and its 32770th stress history block, each with its
// own message.
TEST_F(FlipWorkFolder, AWaveLongerThanTheSystemTakesBackRunsAndItsResultsAreRefused) {
    std::string deck = testsupport::readBytes(kAssets / "data" / "FLIP_SAMPLE.dat");
    const std::string card = flip::kLongFormAccMaxCard;
    deck.replace(deck.find(card), card.size(), "#---ACCMAX");  // the short form
    // The time loop runs over every sample of the wave.
    deck.replace(deck.find("LOOP      4000"), 14, "LOOP     32770");
    testsupport::writeBytes(m_work / flip::kDeckFile, deck);
    project::ProjectData data;
    ASSERT_TRUE(flip::readFlipDeck(m_work / flip::kDeckFile, data).ok());
    constexpr std::int32_t n = 32770;
    project::WaveRecord& w = data.flip.inputWave;
    w.dt = 0.01;
    w.acc.assign(n + 1, 0.0);
    for (std::int32_t i = 0; i < n; ++i) w.acc[i] = 200 * std::sin(0.05 * i) * std::exp(-1e-4 * i);
    w.peak = 200;
    w.targetMax = 200;
    data.flip.counts.inputWaveCount = n;
    ASSERT_TRUE(flip::writeFlipWaveFile(m_temp.path(), data, false).ok());
    ASSERT_TRUE(flip::patchFlipCalStressOutput(m_temp.path(), n).ok());

    ASSERT_EQ(runBatch(), 0) << testsupport::readBytes(m_work / "console.txt");
    ASSERT_TRUE(flip::convertFf21ToFf24(m_temp.path()).ok());
    auto wave = flip::importFlipResultWave(m_temp.path(), data);
    ASSERT_FALSE(wave.ok());
    EXPECT_EQ(wave.error().message.substr(0, std::string(flip::kWaveImportError).size()),
              flip::kWaveImportError);
    EXPECT_EQ(data.flip.outputWave.count, 0);
    auto results = flip::readFlipResults(m_temp.path(), data);
    ASSERT_FALSE(results.ok());
    EXPECT_EQ(results.error().message.substr(0, std::string(flip::kResultsImportError).size()),
              flip::kResultsImportError);
    EXPECT_NE(results.error().message.find("32770"), std::string::npos) << results.error().message;
}

}  // namespace
}  // namespace flipstandin
