#pragma once
// The chain of the FLIP result views: the output-wave view, the Fourier view and the FLIP
// response list never open one another. A view closes and says which view comes next; the
// navigator's loop shows that view. Which view comes next is the loop's own state.
#include <functional>

namespace dialogs {

// How a view was left.
enum class ChainExit {
    ToWave,     // "加速度波形の表示"
    ToFourier,  // "加速度フーリエスペクトルの表示"
    ToList,     // "応答一覧の表示"
    Close,      // "閉じる", the close box, or any other way out
};

// The views, each shown modally; a show returns, once its view has closed, how it was left.
struct ChainViews {
    std::function<ChainExit()> showWave;     // Dialog4, from the FLIP issue; a double in tests
    std::function<ChainExit()> showFourier;  // Dialog10
    std::function<ChainExit()> showList;     // Dialog14
};

// What the views show: the results of a run, or the processed wave (without the list buttons).
enum class ChainDisplay { Result, Processed };

// The navigator's view loop: the output-wave view first, then whichever view the last one
// named, in the fixed order wave, Fourier, list within one pass, until a view names none. The
// two-view loop never shows the list. A view left towards itself ends the chain, and so does a
// view that is not there.
void runViewLoop(bool withList, const ChainViews& views);

}  // namespace dialogs
