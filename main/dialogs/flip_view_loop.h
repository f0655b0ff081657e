#pragma once
// The FLIP navigator's view loop with the real views: the output-wave view (handed in, as it
// comes with the navigator), the Fourier view and the FLIP response list, each modal and
// owned by the main window.
#include <QWidget>
#include <filesystem>
#include <functional>

#include "main/dialogs/view_chain.h"
#include "main/project/model.h"

namespace platform {
class Prompter;
class SettingsStore;
}  // namespace platform

namespace dialogs {

struct FlipViewServices {
    project::ProjectData& data;
    std::filesystem::path programDir;
    platform::Prompter& prompter;
    platform::SettingsStore& settings;
    QWidget* owner = nullptr;
};

// Shows the views until the user closes one; `showWave` shows the output-wave view modally
// (in the same display) and returns how it was left.
void runFlipViewLoop(const FlipViewServices& services, ChainDisplay display, bool withList,
                     const std::function<ChainExit()>& showWave);

}  // namespace dialogs
