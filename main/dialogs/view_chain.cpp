#include "main/dialogs/view_chain.h"

namespace dialogs {

void applyChainExit(project::MainSwitches& s, ChainExit exit) {
    s.dialog4Bsw = exit == ChainExit::ToWave ? -1 : 0;
    s.dialog10Bsw = exit == ChainExit::ToFourier ? -1 : 0;
    s.dialog14Bsw = exit == ChainExit::ToList ? -1 : 0;
}

void runViewLoop(project::MainSwitches& s, ChainDisplay display, bool withList,
                 const ChainViews& views) {
    s.dialog4DspSw = display == ChainDisplay::Processed;
    s.dialog4Bsw = -1;
    s.dialog10Bsw = 0;
    if (withList) s.dialog14Bsw = 0;
    auto show = [&s](const std::function<void()>& view, std::int16_t& own) {
        if (own != -1) return;
        if (view) view();
        if (own == -1) applyChainExit(s, ChainExit::Close);
    };
    do {
        show(views.showWave, s.dialog4Bsw);
        show(views.showFourier, s.dialog10Bsw);
        if (withList) show(views.showList, s.dialog14Bsw);
    } while (s.dialog10Bsw != 0 || s.dialog4Bsw != 0 || (withList && s.dialog14Bsw != 0));
}

}  // namespace dialogs
