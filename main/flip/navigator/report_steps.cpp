#include "main/flip/navigator/action_support.h"
#include "main/flip/navigator/navigator.h"
#include "main/reports/condition_report.h"
#include "main/reports/response_report.h"

// The one report sequence of the navigator: the chapters a run and a seismic coefficient both
// write, in the order the batch calculation writes them.
namespace flip {

reports::ConditionWidgets Navigator::widgets() {
    reports::ConditionWidgets w = m_services.conditionWidgets();
    w.flipProgram = m_fields.programName;
    w.flipGrid = flipGridTexts(m_data);
    return w;
}

void Navigator::writeConditionChapters(int eki) {
    const reports::ConditionWidgets w = widgets();
    report(reports::writeConditionReport(m_data, w, m_dir));
    report(reports::writeInputWaveReport(m_data, w, m_dir));
    for (const common::Error& e : reports::writeFlipGroundReport(m_data, eki, w, m_dir)) report(e);
}

void Navigator::writeResponseChapter() {
    report(reports::startResponseReport(m_data, m_dir));
    const auto flag = detail::printSetting(m_services.settings(), reports::kResponseListPrintKey);
    report(reports::writeResponseReport(m_data, flag, m_dir));
}

}  // namespace flip
