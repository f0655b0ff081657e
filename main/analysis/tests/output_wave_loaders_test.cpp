/*
 * Checks the loaders that turn a surface wave from another format into the text of WAVE_ANS.
 * simpleWaveCopy and flipWaveCopy each return that text together with the time step, or an error
 * whose message tells a bad source file from a copy that does not read back. applyLoadedWave then
 * takes the loaded wave, writes the text into the work folder and updates the project data,
 * dropping results that belonged to the earlier wave.
 */
#include "main/analysis/output_wave_loaders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/cp932.h"
#include "engines/response/exchange/files.h"
#include "main/analysis/result_files.h"
#include "main/project/reset.h"
#include "tests/support/temp_dir.h"

namespace analysis {
namespace {

namespace fs = std::filesystem;

// The count is copied as it stands and not compared with the values during the copy. Too many
// values are therefore accepted, while 4 announced with 3 present copies whole and fails only when
// read back, which gives the other message.
TEST(OutputWaveLoaders, SimpleFormatCopiesEveryItem) {
    auto w = simpleWaveCopy("3,0.02,1.5,-2.0,0.5\r\n");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->waveAnsText, " 3 \r\n .02 \r\n 1.5 \r\n-2 \r\n .5 \r\n");
    EXPECT_EQ(w->resultDt, 0.02);
    EXPECT_TRUE(simpleWaveCopy("2 0.02 1 2 3"));  // extra values are copied too
    // A file that copies whole but would not read back as the surface wave is WAVE_ANS's fault.
    const std::pair<const char*, const char*> refusals[] = {
        {"4,0.02,1,2,3", kWaveAnsUnreadable},
        {"-1,0.02", kWaveAnsUnreadable},
        {"3,0.02,1,x,3", kWaveLoadError},
        {"3", kWaveLoadError},
    };
    for (auto [bad, message] : refusals) {
        auto refused = simpleWaveCopy(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error().message, message) << bad;
    }
}

// Builds one block as text: a header with the row count and type, a title, then m rows of time and
// value at a step of 0.01. The values repeat every seven rows, from -3 to 3 times scale.
std::string flipBlock(int m, int type, double scale) {
    char header[64];
    std::snprintf(header, sizeof header, "%5d, TYPE NO.=%5d, POINT NO.=%5d", m, type, 1);
    std::string s = std::string(header) + "\r\nTITLE\r\n";
    for (int i = 0; i < m; ++i) {
        char row[64];
        std::snprintf(row, sizeof row, "%10.3f %12.5f", i * 0.01, scale * (i % 7 - 3));
        s += std::string(row) + "\r\n";
    }
    return s;
}

TEST(OutputWaveLoaders, FlipFormatTakesTheAccelerationBlock) {
    // The block of type 2 comes first and has another scale, so taking the first block instead of
    // the one of type 1 would show. The first row is dropped: 1001 rows give 1000 samples, and the
    // first one written is row 1, 0.5 * (1 - 3) = -1, times 100 for gal = -100.
    auto w = flipWaveCopy(flipBlock(100, 2, 9.0) + flipBlock(1001, 1, 0.5));
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(w->resultDt, 0.01);
    EXPECT_EQ(w->waveAnsText.substr(0, 28),
              " 1000          .01 \r\n-100 \r\n");  // the second row, in gal
    // A block of one row makes an empty WAVE_ANS, which does not read back.
    const std::pair<std::string, const char*> refusals[] = {
        {flipBlock(100, 2, 1.0), kWaveLoadError},
        {flipBlock(1, 1, 1.0), kWaveAnsUnreadable},
        {flipBlock(50, 1, 1.0).substr(0, 300), kWaveLoadError},
    };
    // In order: no block of type 1 at all, a block whose only row is the dropped one, and a block
    // cut off in its eleventh row of 50.
    for (const auto& [bad, message] : refusals) {
        auto refused = flipWaveCopy(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error().message, message) << bad;
    }
}

TEST(OutputWaveLoaders, AppliesOnlyAWaveThatReadsBackWhole) {
    const testsupport::TempDir tmp;
    const fs::path& dir = tmp.path();
    project::ProjectData data;
    project::resetConditionValues(data, {});
    // The filter switch and the Fourier spectrum are set as if left from an earlier wave. Both
    // must be cleared, or they would describe a wave that is no longer the current one.
    data.switches.filterSw = true;
    data.working.fourierSpectrum.count = 5;
    auto w = simpleWaveCopy("3,0.02,1.5,-2.0,0.5");
    ASSERT_TRUE(applyLoadedWave(dir, data, *w));
    EXPECT_FALSE(data.switches.filterSw);
    EXPECT_EQ(data.working.fourierSpectrum.count, 0);
    EXPECT_EQ(data.working.outputWave.count, 3);
    // The peak keeps its sign: the sample of largest magnitude is -2, not 2.
    EXPECT_EQ(data.working.outputWave.peak, -2);
    EXPECT_EQ(data.working.inputWave.resultDt, 0.02);
    // The file must hold the loaded text byte for byte, not a version formatted again from the
    // parsed numbers.
    EXPECT_EQ(*common::readFileBytes(dir / dravolt::kWaveAnsFile), w->waveAnsText);
}

}  // namespace
}  // namespace analysis
