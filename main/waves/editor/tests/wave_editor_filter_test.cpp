/*
 * Checks how runEditorFilter feeds the calculator, reads its result and looks after a SMAC_OUT
 * that was in the folder before. Lambdas stand in for the calculator, so a test decides what is
 * written and which code comes back. Each case works in a folder of its own and judges the outcome
 * by the returned samples and by the files left behind.
 */
#include "main/waves/editor/wave_editor_filter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace waves::editor {
namespace {

namespace fs = std::filesystem;

// temp must stay declared before dir, which is initialised from it.
struct Folder {
    testsupport::TempDir temp{"wave_editor_filter"};
    fs::path dir = temp.path();
    void put(const char* name, const std::string& bytes) {
        // Binary mode keeps "\r\n" as given on every platform, and the temporary stream closes at
        // the end of the statement, so the bytes are on file before the filter runs.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::optional<std::string> get(const char* name) { return common::readFileBytes(dir / name); }
};

const std::string kMainResult = "0.01,1.5,0\r\n0.02,2.5,0\r\n";
const std::vector<double> kWave = {1.0, -2.0, 3.0};

// A calculator that writes its SMAC_OUT: the second item doubles each sample.
CalculatorRun writesResult(Folder& f, int code = 0) {
    // Holds the folder by reference, so the folder must outlive the run. The rows are written even
    // when the code reports a failure, which leaves a result for the filter to clear away.
    return [&f, code]() -> std::optional<int> {
        std::string rows;
        for (size_t i = 0; i < kWave.size(); ++i)
            rows += "0," + std::to_string(2 * kWave[i]) + ",0\r\n";
        f.put(merenix::kSmacOut, rows);
        return code;
    };
}

TEST(WaveEditorFilter, MainResultAbsentStaysAbsent) {
    Folder f;
    auto out = runEditorFilter(f.dir, kWave, 0.01, writesResult(f));
    ASSERT_TRUE(out) << out.error().text();
    EXPECT_EQ(*out, (std::vector<double>{2, -4, 6}));
    // With no earlier result to put back, the calculator's own output must not stay under the main
    // name; it is kept under the editor's name.
    EXPECT_FALSE(fs::exists(f.dir / merenix::kSmacOut));
    EXPECT_FALSE(fs::exists(f.dir / editor::kSavedResultName));
    EXPECT_TRUE(fs::exists(f.dir / editor::kEditorResultName));
    EXPECT_EQ(*f.get(merenix::kSettingsFile), "0.01\r\n99\r\n");
}

TEST(WaveEditorFilter, MainResultPresentComesBack) {
    Folder f;
    f.put(merenix::kSmacOut, kMainResult);
    // Noted while the calculator runs, because afterwards the main result is back and its absence
    // can no longer be seen.
    bool sawAside = false;
    auto run = [&]() -> std::optional<int> {
        sawAside = !fs::exists(f.dir / merenix::kSmacOut);
        return writesResult(f)();
    };
    auto out = runEditorFilter(f.dir, kWave, 0.01, run);
    ASSERT_TRUE(out);
    EXPECT_TRUE(sawAside);
    EXPECT_EQ(*f.get(merenix::kSmacOut), kMainResult);
    EXPECT_EQ(*f.get(editor::kSavedResultName), kMainResult);
    EXPECT_NE(*f.get(editor::kEditorResultName), kMainResult);
}

TEST(WaveEditorFilter, FailingCalculatorLeavesTheMainResult) {
    for (bool present : {false, true}) {
        Folder f;
        if (present) f.put(merenix::kSmacOut, kMainResult);
        auto out = runEditorFilter(f.dir, kWave, 0.01, writesResult(f, 1));
        EXPECT_FALSE(out);
        EXPECT_EQ(f.get(merenix::kSmacOut), present ? std::optional(kMainResult) : std::nullopt);
        EXPECT_FALSE(fs::exists(f.dir / editor::kEditorResultName));
    }
}

TEST(WaveEditorFilter, CalculatorWithoutResultIsAFailure) {
    Folder f;
    f.put(merenix::kSmacOut, kMainResult);
    // Code 0 without an output file must fail; the earlier main result must not be read as the new
    // one.
    auto out = runEditorFilter(f.dir, kWave, 0.01, [] { return std::optional<int>(0); });
    EXPECT_FALSE(out);
    EXPECT_FALSE(fs::exists(f.dir / editor::kEditorResultName));
    EXPECT_EQ(*f.get(merenix::kSmacOut), kMainResult);
}

TEST(WaveEditorFilter, NoWaveWritesInputsButDoesNotRun) {
    Folder f;
    bool ran = false;
    auto out = runEditorFilter(f.dir, {}, 0, [&] {
        ran = true;
        return std::optional<int>(0);
    });
    EXPECT_FALSE(out);
    EXPECT_FALSE(ran);
    EXPECT_EQ(*f.get(merenix::kSettingsFile), "0\r\n99\r\n");
    EXPECT_EQ(f.get(merenix::kSmacWaveFile)->substr(0, 3), " 0 ");
}

}  // namespace
}  // namespace waves::editor
