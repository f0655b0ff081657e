#include "main/dialogs/view_chain.h"

namespace dialogs {

void applyChainExit(project::MainSwitches& s, ChainExit exit) {
    s.dialog4Bsw = exit == ChainExit::ToWave;
    s.dialog10Bsw = exit == ChainExit::ToFourier;
    s.dialog14Bsw = exit == ChainExit::ToList;
}

void runViewLoop(project::MainSwitches& s, ChainDisplay display, bool withList,
                 const ChainViews& views) {
    s.dialog4DspSw = display == ChainDisplay::Processed;
    s.dialog4Bsw = true;
    s.dialog10Bsw = false;
    if (withList) s.dialog14Bsw = false;
    auto show = [&s](const std::function<void()>& view, bool& own) {
        if (!own) return;
        if (view) view();
        if (own) applyChainExit(s, ChainExit::Close);
    };
    do {
        show(views.showWave, s.dialog4Bsw);
        show(views.showFourier, s.dialog10Bsw);
        if (withList) show(views.showList, s.dialog14Bsw);
    } while (s.dialog10Bsw || s.dialog4Bsw || (withList && s.dialog14Bsw));
}

}  // namespace dialogs
