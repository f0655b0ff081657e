#include "common/filecase.h"
#include "main/flip/navigator/action_frame.h"
#include "main/flip/navigator/action_support.h"
#include "main/flip/navigator/navigator.h"
#include "main/liquefaction/judgement.h"
#include "main/liquefaction/overburden.h"
#include "main/reports/liquefaction_report.h"

// Button 6 "予測・判定": the liquefaction judgement of the FLIP set's points with FLIP's
// maximum stresses.
namespace flip {

using detail::qs;

Navigator::End Navigator::judgeLiquefaction() {
    // The points above the base are the first rows of the table, taken in order: a table
    // whose depth decreases would judge some of them and leave others out without a word, so
    // it is refused as the batch calculation refuses it.
    if (auto order = liquefaction::checkDepthOrder(m_data.flip); !order) {
        m_services.prompter().warning(QString(), qs(order.error().message));
        return normal();
    }
    common::removeNoCase(m_dir, reports::kFlipLiquefactionChapter);
    {
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Store);
        const int judged = judgedPointCount(m_data.working);
        m_data.working.counts.judgedSptCount = static_cast<std::int16_t>(judged);
        m_data.flip.counts.judgedSptCount = static_cast<std::int16_t>(judged);

        const liquefaction::MessageSink show = [this](const std::string& title,
                                                      const std::string& text) {
            m_services.prompter().ask({qs(title), qs(text), platform::Icon::None,
                                       platform::Buttons::Ok, platform::Answer::Ok});
        };
        const std::vector<double> tau = liquefaction::flipTauMax(m_data.working, m_data.flipData);
        liquefaction::judgePoints(m_data.working, tau,
                                  liquefaction::rangeTestApplies(m_data.options, true), show);

        m_flipEki = static_cast<std::int16_t>(m_flipEki + 1);
        for (const common::Error& e :
             reports::writeFlipGroundReport(m_data, m_flipEki, widgets(), m_dir))
            report(e);
    }
    m_services.runLiquefactionLoop();
    {
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Store);
        m_services.saveStressPictures();
        const auto flag = detail::printSetting(m_services.settings(), reports::kLiqChartPrintKey);
        report(reports::writeLiquefactionReport(m_data, flag, m_dir));
    }
    return normal();
}

}  // namespace flip
