#pragma once
// The SMAC-B2-equivalent filter step as the batch calculation runs it when the input wave is
// to be filtered first: the calculator filters the working set's input wave, the input-wave
// graph shows the filtered copy and the filtered record becomes the engine wave file.
#include "main/platform/project_page.h"

namespace waves {

class InputWavePage;

// Runs the step. The caller blocks its own commands while it runs (the wait processes window
// events). On failure the message "SMAC相当フィルタの処理エラー。" has been shown (with the file
// that could not be written or read, and why, on the lines below it, when a file was the
// cause) and no engine wave file is left in the program folder, so the run must not go on to
// the response engine. Returns true when the engine wave file was written.
bool runSmacFilterStep(platform::PageServices& services, InputWavePage* page);

}  // namespace waves
