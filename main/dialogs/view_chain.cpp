#include "main/dialogs/view_chain.h"

namespace dialogs {

void runViewLoop(bool withList, const ChainViews& views) {
    // Which view comes next: on for the one the last view named, off for the others.
    bool wave = true;
    bool fourier = false;
    bool list = false;
    auto show = [&](const std::function<ChainExit()>& view, bool& own) {
        if (!own) return;
        const ChainExit exit = view ? view() : ChainExit::Close;
        wave = exit == ChainExit::ToWave;
        fourier = exit == ChainExit::ToFourier;
        list = exit == ChainExit::ToList;
        // A view left towards itself ends the chain.
        if (own) wave = fourier = list = false;
    };
    do {
        show(views.showWave, wave);
        show(views.showFourier, fourier);
        if (withList) show(views.showList, list);
    } while (fourier || wave || (withList && list));
}

}  // namespace dialogs
