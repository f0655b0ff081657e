/*
 * Reads a new input wave into the FLIP set or shows the stored one. After a successful reading the
 * button used decides the scaling, the dialog and displayed peak follow, and results and chapters
 * of the former wave are removed.
 */
#include <cmath>

#include "common/filecase.h"
#include "main/flip/navigator/action_frame.h"
#include "main/flip/navigator/action_support.h"
#include "main/flip/navigator/navigator.h"

// Buttons 2 and 3 (read the FLIP input wave) and 7 (show it).
namespace flip {

Navigator::End Navigator::readWave(int index) {
    bool read = false;
    {
        // The inner block stores the FLIP set and brings the one-dimensional set back before the
        // dialog opens.
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Store);
        read = m_services.readInputWave(index - kReadSimpleWave);
    }
    if (!read) return normal();
    common::removeNoCase(workFolder(), kWaveFile);
    project::WaveRecord& wave = m_data.flip.inputWave;
    if (index == kReadPortLabWave) {
        wave.targetMax = std::fabs(wave.targetMax);
        wave.scaleToMax = 1;
    } else {
        wave.targetMax = 0;
        wave.scaleToMax = 0;
    }
    wave.waveType = 3;
    m_services.showInputWaveDialog();
    updateInputPeak();
    clearFlipResults();
    for (const char* chapter : reports::kFlipChapters) common::removeNoCase(m_dir, chapter);
    return normal();
}

Navigator::End Navigator::showInputWave() {
    m_services.showInputWaveDialog();
    updateInputPeak();
    return normal();
}

}  // namespace flip
