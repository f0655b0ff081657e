#include "main/dialogs/flip_view_loop.h"

#include "main/dialogs/fourier_view.h"
#include "main/dialogs/response_list_dialog.h"

namespace dialogs {

void runFlipViewLoop(const FlipViewServices& s, ChainDisplay display, bool withList,
                     const std::function<void()>& showWave) {
    ChainViews views;
    views.showWave = showWave;
    views.showFourier = [&s] {
        FourierView view(s.data, s.programDir, s.prompter, s.owner);
        view.exec();
    };
    views.showList = [&s] {
        ResponseListDialog view(ResponseListKind::Flip, s.data, s.settings, s.owner);
        view.exec();
    };
    runViewLoop(s.data.switches, display, withList, views);
}

}  // namespace dialogs
