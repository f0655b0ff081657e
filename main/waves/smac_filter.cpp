/*
 * Runs one wave through the external calculator and turns its answer into the engine's wave file.
 * The step first deletes earlier results, then writes the calculator's inputs, refuses waves it
 * cannot filter, calls the runner it was given, and finally reads the record back and stores it
 * with its new peak. Data passes to and from the calculator through files in one directory, so
 * this order has to be kept. A failure ends the step at once with a log text, and a file error
 * adds a reason for the user.
 */
#include "main/waves/smac_filter.h"

#include <cmath>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "common/cp932.h"
#include "common/filecase.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/wave_file.h"
#include "main/waves/wave_file.h"
#include "main/waves/wave_scaling.h"

namespace waves {
namespace {

FilterOutcome failed(std::string detail) {
    FilterOutcome out;
    out.detail = std::move(detail);
    return out;
}

// A file was the cause: the message tells it.
FilterOutcome failed(const common::Error& file, FilterOutcome out = {}) {
    // The outcome so far is handed in so that calculatorFinished stays true when the calculator
    // ended well but its result could not be read or stored.
    out.ok = false;
    out.detail = out.fileReason = file.message;
    return out;
}

common::Error unreadable(const std::filesystem::path& file, std::string cause) {
    // Causes written here already end with a full stop while parser messages may not, so one is
    // added just when it is missing.
    if (!cause.ends_with("。")) cause += "。";
    return common::fail(file.filename().string() + " を読み込めません。\n" + cause, file.string());
}

}  // namespace

std::string smacFilterFailureText(const std::string& fileReason) {
    return fileReason.empty() ? std::string(kSmacFilterFailed)
                              : std::string(kSmacFilterFailed) + "\n" + fileReason;
}

common::Result<std::string> readSmacOutBytes(const std::filesystem::path& dir) {
    const auto file = common::findNoCase(dir, merenix::kSmacOut);
    if (!common::existsNoCase(dir, merenix::kSmacOut))
        return unreadable(file, "ファイルがありません。");
    auto bytes = common::readFileBytes(file);
    if (!bytes) return unreadable(file, "ファイルを開けません。");
    return std::move(*bytes);
}

common::Result<std::vector<double>> filteredRecord(std::string_view bytes,
                                                   const std::filesystem::path& file,
                                                   size_t count) {
    auto record = merenix::parseSmacOut(bytes, count);
    if (!record) return unreadable(file, record.error().message);
    return std::move(*record);
}

bool filterInputUsable(const FilterInput& input) {
    // The same three conditions make runSmacFilter refuse a wave before the calculator starts;
    // keep both in step. A zero peak matters only when scaling, which would divide by it.
    return input.dt >= 0.0001 && !input.samples.empty() && !(input.scaleToMax && input.peak == 0);
}

FilterOutcome runSmacFilter(const std::filesystem::path& dir, const FilterInput& input,
                            const CalculatorRun& runCalculator) {
    common::removeNoCase(dir, dravolt::kWaveFile);
    common::removeNoCase(dir, merenix::kSmacOut);

    // The calculator's two files are written before the wave is judged, so that they always
    // show what this run was given; a wave that cannot be scaled stops wave_in after its
    // count line.
    auto samples = samplesForFilter(input.samples, input.scaleToMax, input.peak, input.targetMax);
    if (!samples) {
        (void)merenix::writeSmacInputs(dir, input.samples.size(), {}, input.dt);
        return failed("最大加速度が 0 の波形は変換できません");
    }
    if (auto written = merenix::writeSmacInputs(dir, samples->size(), *samples, input.dt); !written)
        return failed(written.error());
    if (samples->empty()) return failed("入力地震波がありません");
    // The negated form also refuses a NaN step, which `dt < 0.0001` would let through.
    if (!(input.dt >= 0.0001)) return failed("時間間隔が 0.0001 秒未満です");

    std::optional<int> code = runCalculator();
    if (!code) return failed("Merenix を起動できません");
    if (*code != 0) return failed("Merenix の終了コード " + std::to_string(*code));

    FilterOutcome out;
    out.calculatorFinished = true;
    auto bytes = readSmacOutBytes(dir);
    if (!bytes) return failed(bytes.error(), std::move(out));
    auto filtered =
        filteredRecord(*bytes, common::findNoCase(dir, merenix::kSmacOut), samples->size());
    if (!filtered) return failed(filtered.error(), std::move(out));
    out.filtered = std::move(filtered).value();
    // The peak keeps its sign in the outcome, while the wave file gets a hundredth of its
    // magnitude: -150 is written as 1.5.
    out.filteredPeak = findPeak(out.filtered).value;
    if (auto written =
            dravolt::writeWaveFile(dir, out.filtered, input.dt, std::fabs(out.filteredPeak * 0.01));
        !written) {
        // A write that failed midway may leave part of a file, which the engine could take for a
        // result.
        common::removeNoCase(dir, dravolt::kWaveFile);
        return failed(written.error(), std::move(out));
    }
    out.ok = true;
    return out;
}

}  // namespace waves
