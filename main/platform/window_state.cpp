/*
 * Stores the switches that pages set and windows follow. Each setter stores the new value before
 * it emits, so a slot reading the state back sees it, and setting an unchanged value emits
 * nothing.
 */
#include "main/platform/window_state.h"

namespace platform {

void WindowState::setFlipMode(bool on) {
    if (m_flipMode == on) return;
    m_flipMode = on;
    emit flipModeChanged(on);
}

void WindowState::setLiquefactionPageEnabled(bool on) {
    if (m_liquefactionPage == on) return;
    m_liquefactionPage = on;
    emit liquefactionPageEnabledChanged(on);
}

void WindowState::setSpectrumTabsEnabled(bool on) {
    if (m_spectrumTabs == on) return;
    m_spectrumTabs = on;
    emit spectrumTabsEnabledChanged(on);
}

void WindowState::setRangeLegendsShown(bool on) {
    if (m_rangeLegends == on) return;
    m_rangeLegends = on;
    emit rangeLegendsShownChanged(on);
}

void WindowState::setCommandAllowed(WindowCommand command, bool allowed) {
    // The enumerator's value is the index, so it must stay below kWindowCommandCount.
    bool& current = m_allowed[static_cast<int>(command)];
    if (current == allowed) return;
    current = allowed;
    emit commandAllowedChanged(command, allowed);
}

}  // namespace platform
