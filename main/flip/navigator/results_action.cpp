#include "main/flip/navigator/action_frame.h"
#include "main/flip/navigator/navigator.h"

// Buttons 8 "解析結果表示", 12 "処理波形表示" and 13 "土層図表示": views of the FLIP results.
namespace flip {

Navigator::End Navigator::showResults() {
    // The raw surface wave is shown, and the response chapter written, without the filter.
    const KeptValues<bool> kept(m_data.switches.filterSw);
    m_data.switches.filterSw = false;
    m_services.runViewLoop(ViewLoop::Results);
    writeResponseChapter();
    return normal();
}

Navigator::End Navigator::showProcessedWave() {
    if (m_data.flip.conditions.structureType == project::kOpenTypePier)
        m_services.showPierView();
    else
        m_services.runViewLoop(ViewLoop::Processed);
    return normal();
}

Navigator::End Navigator::showSoilColumn() {
    {
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Drop);
        m_services.drawSoilColumn();
    }
    m_services.showSoilColumnDialog();
    return normal();
}

}  // namespace flip
