#include "main/waves/smac_filter.h"

#include <cmath>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "common/filecase.h"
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

}  // namespace

bool filterInputUsable(const FilterInput& input) {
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
    if (!merenix::writeSmacInputs(dir, samples->size(), *samples, input.dt))
        return failed("計算用ﾌｧｲﾙを書き込めません");
    if (samples->empty()) return failed("入力地震波がありません");
    if (!(input.dt >= 0.0001)) return failed("時間間隔が 0.0001 秒未満です");

    std::optional<int> code = runCalculator();
    if (!code) return failed("Merenix を起動できません");
    if (*code != 0) return failed("Merenix の終了コード " + std::to_string(*code));

    FilterOutcome out;
    out.calculatorFinished = true;
    auto filtered = merenix::readSmacOut(dir, samples->size());
    if (!filtered) {
        out.detail = std::string(merenix::kSmacOut) + ": " + filtered.error().message;
        return out;
    }
    out.filtered = std::move(filtered).value();
    out.filteredPeak = findPeak(out.filtered).value;
    if (!dravolt::writeWaveFile(dir, out.filtered, input.dt, std::fabs(out.filteredPeak * 0.01))) {
        common::removeNoCase(dir, dravolt::kWaveFile);
        out.detail = std::string(dravolt::kWaveFile) + " を書き込めません";
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace waves
