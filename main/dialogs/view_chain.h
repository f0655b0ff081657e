#pragma once
// The chain of the FLIP result views: the output-wave view, the Fourier view and the FLIP
// response list never open one another. A view records in the three switches which view comes
// next and closes; the navigator's loop reads the switches and shows that view.
#include <functional>

#include "main/project/model.h"

namespace dialogs {

// How a view was left.
enum class ChainExit {
    ToWave,     // "加速度波形の表示"
    ToFourier,  // "加速度フーリエスペクトルの表示"
    ToList,     // "応答一覧の表示"
    Close,      // "閉じる", the close box, or any other way out
};

// Writes all three switches: on for the view that comes next, off for the others.
void applyChainExit(project::MainSwitches& switches, ChainExit exit);

// The views, each shown modally; a show returns when the view has closed.
struct ChainViews {
    std::function<void()> showWave;     // Dialog4, from the FLIP issue; a double in tests
    std::function<void()> showFourier;  // Dialog10
    std::function<void()> showList;     // Dialog14
};

enum class ChainDisplay { Result, Processed };

// The navigator's view loop: the output-wave view first, then whichever the switches name, in
// the fixed order wave, Fourier, list within one pass, until no switch is set. The processed
// display hides the list buttons; the two-view loop never shows the list. A view that returns
// with its own switch still set (closed in a way that wrote no switch) ends the chain.
void runViewLoop(project::MainSwitches& switches, ChainDisplay display, bool withList,
                 const ChainViews& views);

}  // namespace dialogs
