#include "common/filecase.h"
#include "main/analysis/calculator_input.h"
#include "main/analysis/calculator_step.h"
#include "main/analysis/kh_frame.h"
#include "main/analysis/kh_settlement.h"
#include "main/analysis/response_spectrum.h"
#include "main/analysis/result_files.h"
#include "main/flip/navigator/action_frame.h"
#include "main/flip/navigator/action_support.h"
#include "main/flip/navigator/navigator.h"
#include "main/reports/kh_report.h"

// Button 10 "震度算出": the seismic coefficient of the FLIP set from FLIP's surface wave, with
// the calculator's filter, the same steps the one-dimensional run takes.
namespace flip {

namespace {

constexpr const char* kKhChapter = reports::kFlipKhChapter;

// The standard the FLIP structure types are computed under: the fishing-port gravity quay
// under the fishing-port standard, every other type under the port standard. Only inside a
// KeptKhOptions scope.
void applyKhStandard(project::ProjectData& data, std::int16_t type) {
    if (type == project::kFishingGravityQuayWall) {
        data.working.conditions.fishingStructure = 1;
        data.options.designStandard = 1;
    } else {
        data.options.designStandard = 0;
    }
}

}  // namespace

Navigator::End Navigator::seismicCoefficient() {
    const std::int16_t type = m_data.flip.conditions.structureType;
    if (type < 0) {
        warning(kNoFilterConditions);
        return normal();
    }
    // Every type is computed from FLIP's surface wave: without one (no run yet, or a run that
    // failed) there is nothing to compute from.
    const project::OutputWaveRecord& surface = m_data.flip.outputWave;
    if (surface.dt < 0.0001 || surface.count < 1) return message(kFilterParameterError);
    if (type == project::kFishingGeneralStructure) return generalStructureKh();
    return filteredKh(type);
}

// The fishing-port general structure: from the peak of the wave, no filter, no calculator.
Navigator::End Navigator::generalStructureKh() {
    const KeptKhOptions kept(m_data.options);
    common::Status written;
    {
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Store);
        m_data.options.calculateKh = true;
        common::removeNoCase(m_dir, kKhChapter);
        if (!analysis::writeResponseWaveFile(m_dir, m_data.working.outputWave)) return silent();
        m_data.working.conditions.fishingStructure = 0;
        m_data.options.designStandard = 1;
        written = analysis::settleGeneralKh(m_data);
        if (written) written = reports::writeGeneralKhReport(m_data, m_dir);
        m_fields.kh[0] = analysis::khBoxText(m_data.working.conditions.designKh);
    }
    m_services.pageChanged();
    if (!written) return failed(written.error());
    m_services.prompter().info(QString(), QString::fromUtf8(kGeneralKhDone));
    return normal();
}

Navigator::End Navigator::filteredKh(std::int16_t type) {
    const bool pier = type == project::kOpenTypePier;
    common::removeNoCase(m_dir, kKhChapter);
    // The chapter's figure is this structure's formula: one of another run must not be printed.
    common::removeNoCase(m_dir, analysis::kFilterPictureFileName);
    {
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Store);
        const KeptKhOptions kept(m_data.options);
        m_data.options.calculateKh = true;
        applyKhStandard(m_data, type);
        auto file = analysis::writeKhConditionFile(m_dir, m_data);
        if (!file) return message(file.error().message);
        if (file->picture.formula) {
            if (common::Status saved = m_services.saveFilterPicture(file->picture); !saved)
                return message(saved.error().message);
        }
        if (!analysis::writeResponseWaveFile(m_dir, m_data.working.outputWave)) return silent();
    }
    // The calculator's spectrum and filtered wave go straight into the FLIP set.
    const auto fault =
        analysis::runCalculatorStep(m_data.flip, m_dir, !pier, [this] { return runCalculator(); });
    if (fault == analysis::CalculatorFault::Run) {
        m_data.switches.filterSw = false;
        return message(kCalculatorFailed);
    }
    m_data.switches.filterSw = !pier;
    if (fault) return message(kFourierReadFailed);

    {
        // The coefficient goes into the FLIP set made current; a failure stores it back.
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Store);
        {
            const KeptKhOptions kept(m_data.options);
            applyKhStandard(m_data, type);
            const auto khFault = analysis::takeCalculatorKh(m_data, m_dir, pier, [this] {
                m_services.setBusy(true, kPierSpectrumRunning);
                m_busy = true;
                const common::Status computed =
                    analysis::calcResponseSpectrum(m_data, analysis::SpectrumMode::Pier, m_dir);
                if (computed) report(m_services.savePierSpectrumPicture());
                m_services.setBusy(false, {});
                m_busy = false;
                return computed.ok();
            });
            if (khFault) {
                switch (khFault->stage) {
                    case analysis::KhStage::PierSpectrum:
                        return message(kPierSpectrumFailed);
                    case analysis::KhStage::Read:
                        return message(kKhReadFailed);
                    case analysis::KhStage::Settle:
                        return message(khFault->message);
                }
            }
            report(reports::writeKhReport(m_data, m_dir));
            const project::ConditionsRecord& c = m_data.working.conditions;
            m_fields.kh = {analysis::khBoxText(c.designKh), analysis::khBoxText(c.bodyKh),
                           analysis::khBoxText(c.improvedBodyKh)};
        }
        report(m_services.saveFourierPicture());
        writeConditionChapters(m_flipEki);
    }
    m_services.redrawFourier();
    m_fields.filteredPeak =
        detail::fixed3(pier ? m_data.flip.conditions.pierSa : m_data.flip.outputWave.peakFiltered);
    // The boxes show the new values while the views are open.
    m_services.pageChanged();
    if (pier) {
        m_services.showPierView();
        return normal();
    }
    m_services.runViewLoop(ViewLoop::Filtered);
    return normal();
}

}  // namespace flip
