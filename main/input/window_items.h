#pragma once
// The main window's menu items, page buttons, toolbar buttons and other pages' tabs that the
// condition pages show, hide, enable or disable. They are found by their objectName (the
// control name, "inp_menu(2)"); an item the window does not have is left alone, so a page
// also works on its own (in tests, or before the window has the item).
#include <QString>
#include <QWidget>

namespace input {

class WindowItems {
public:
    explicit WindowItems(QWidget* anyWidgetOfTheWindow) : m_widget(anyWidgetOfTheWindow) {}

    void setVisible(const QString& name, bool visible) const;
    void setEnabled(const QString& name, bool enabled) const;
    // Toolbar button `index` of the main toolbar (5 batch calculation, 6 filter processing).
    void setToolbarVisible(int index, bool visible) const;
    void setToolbarEnabled(int index, bool enabled) const;
    // Enables tab `tab` of the tab control `tabName` ("tab_gm(3)").
    void setTabEnabled(const QString& tabName, int tab, bool enabled) const;

private:
    template <class F>
    void apply(const QString& name, F&& f) const;
    QWidget* m_widget;
};

}  // namespace input
