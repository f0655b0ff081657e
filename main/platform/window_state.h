#pragma once
// What the pages' options allow of the main window: the pages that are offered, the tabs of
// other pages, and the commands the options let run. Pages write it, the window and the pages
// bind their menus, buttons and tabs to it; nobody reaches into another's widgets.
#include <QObject>

namespace platform {

// Commands of the menus and the toolbar that the options of the pages govern.
enum class WindowCommand {
    Calculation,       // batch calculation: menu "cal", toolbar button 5
    FilterProcessing,  // filter processing: menu "fill", toolbar button 6
    Print,             // chart printing: menu "printout", toolbar button 7
    ResponseList,      // response list: menu "ans"
    WaveEditor,        // wave editor: menu "hakei"
};
inline constexpr int kWindowCommandCount = 5;

class WindowState : public QObject {
    Q_OBJECT
public:
    explicit WindowState(QObject* parent = nullptr) : QObject(parent) {}

    // The FLIP navigator's analysis method: the FLIP page instead of pages 1 to 4, and no
    // calculation menu or calculation buttons.
    bool flipMode() const { return m_flipMode; }
    void setFlipMode(bool on);

    // The liquefaction page (page 2) may be entered.
    bool liquefactionPageEnabled() const { return m_liquefactionPage; }
    void setLiquefactionPageEnabled(bool on);

    // The tabs "加速度応答スペクトル" of the input-wave and the output-wave pages.
    bool spectrumTabsEnabled() const { return m_spectrumTabs; }
    void setSpectrumTabsEnabled(bool on);

    // The legends "*2" and "*3" of the liquefaction page's judgement, whose marks only the
    // validity range of the equivalent-N formula gives.
    bool rangeLegendsShown() const { return m_rangeLegends; }
    void setRangeLegendsShown(bool on);

    // Whether the pages' options allow the command; the window adds whether it exists.
    bool commandAllowed(WindowCommand command) const {
        return m_allowed[static_cast<int>(command)];
    }
    void setCommandAllowed(WindowCommand command, bool allowed);

signals:
    void flipModeChanged(bool on);
    void liquefactionPageEnabledChanged(bool on);
    void spectrumTabsEnabledChanged(bool on);
    void rangeLegendsShownChanged(bool on);
    void commandAllowedChanged(platform::WindowCommand command, bool allowed);

private:
    bool m_flipMode = false;
    bool m_liquefactionPage = true;
    bool m_spectrumTabs = true;
    bool m_rangeLegends = true;
    bool m_allowed[kWindowCommandCount] = {true, true, true, true, true};
};

}  // namespace platform
