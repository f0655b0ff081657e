#include "main/analysis/calculator_step.h"

#include <system_error>
#include <thread>

#include "main/analysis/kh_settlement.h"
#include "main/analysis/result_files.h"

namespace analysis {

std::optional<CalculatorFault> runCalculatorStep(project::DataSet& set,
                                                 const std::filesystem::path& dir, bool filtered,
                                                 const std::function<bool()>& start) {
    if (!start()) return CalculatorFault::Run;
    project::OutputWaveRecord& wave = set.outputWave;
    // The two files do not depend on each other: the filtered wave is read on a thread of its
    // own while the spectrum is read here; their faults are still taken in the files' order.
    std::optional<common::Result<FilteredWave>> read;
    std::optional<common::Result<project::SpectrumRecord>> fourier;
    {
        std::jthread reader;
        if (filtered) {
            const auto readWave = [&read, &dir, count = wave.count] {
                read = readFilteredWave(dir, count);
            };
            try {
                reader = std::jthread(readWave);
            } catch (const std::system_error&) {
                readWave();  // no thread to be had: read here
            }
        }
        fourier.emplace(readFourierSpectrum(dir));
    }
    if (!*fourier) return CalculatorFault::Spectrum;
    set.fourierSpectrum = std::move(**fourier);
    if (!filtered) return std::nullopt;
    if (!*read) return CalculatorFault::Filtered;
    FilteredWave& got = **read;
    wave.accFiltered = std::move(got.acc);
    if (got.peak != 0) wave.peakFiltered = got.peak;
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
