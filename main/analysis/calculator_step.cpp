#include "main/analysis/calculator_step.h"

#include "main/analysis/kh_settlement.h"
#include "main/analysis/result_files.h"

namespace analysis {

std::optional<CalculatorFault> runCalculatorStep(project::DataSet& set,
                                                 const std::filesystem::path& dir, bool filtered,
                                                 const std::function<bool()>& start) {
    if (!start()) return CalculatorFault::Run;
    auto fourier = readFourierSpectrum(dir);
    if (!fourier) return CalculatorFault::Spectrum;
    set.fourierSpectrum = std::move(*fourier);
    if (!filtered) return std::nullopt;
    project::OutputWaveRecord& wave = set.outputWave;
    auto read = readFilteredWave(dir, wave.count);
    if (!read) return CalculatorFault::Filtered;
    wave.accFiltered = std::move(read->acc);
    if (read->peak != 0) wave.peakFiltered = read->peak;
    return std::nullopt;
}

std::optional<KhFault> takeCalculatorKh(project::ProjectData& data,
                                        const std::filesystem::path& dir, bool pier,
                                        const std::function<bool()>& pierSpectrum) {
    if (pier) {
        if (!pierSpectrum()) return KhFault{KhStage::PierSpectrum, {}};
    } else if (!readKhResults(dir, data)) {
        return KhFault{KhStage::Read, {}};
    }
    if (common::Status settled = settleKh(data); !settled)
        return KhFault{KhStage::Settle, settled.error().message};
    return std::nullopt;
}

}  // namespace analysis
