/*
 * Turns the caller's wave view and the two dialogs built here into three callbacks, each showing
 * one view modally and returning how it was left, and lets runViewLoop go from one to the next.
 */
#include "main/dialogs/flip_view_loop.h"

#include "main/dialogs/fourier_view.h"
#include "main/dialogs/response_list_dialog.h"

namespace dialogs {

void runFlipViewLoop(const FlipViewServices& s, ChainDisplay display, bool withList,
                     const std::function<ChainExit()>& showWave) {
    ChainViews views;
    views.showWave = showWave;
    views.showFourier = [&s, display] {
        FourierView view(s.data, s.programDir, s.prompter, display, s.owner);
        view.exec();
        return view.exit();
    };
    views.showList = [&s] {
        ResponseListDialog view(ResponseListKind::Flip, s.data, s.settings, s.owner);
        view.exec();
        return view.exit();
    };
    runViewLoop(withList, views);
}

}  // namespace dialogs
