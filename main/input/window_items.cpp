/*
 * Changes the state of a window's items, found by object name. Each call climbs from the stored
 * widget to its top-level window and searches again, so items added later are found too. The
 * visible and enabled setters, for single items and toolbar buttons alike, go through apply; a tab
 * is only an index in its QTabWidget, so setTabEnabled searches by itself.
 */
#include "main/input/window_items.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>

namespace input {

namespace {

// "inp_menu(2)" is also looked for as "inp_menu_2", the other spelling of an array element.
QStringList spellings(const QString& name) {
    // The given spelling comes first because apply stops at the first one that finds something.
    QStringList names{name};
    static const QRegularExpression element(R"(^(.*)\((\d+)\)$)");
    const auto m = element.match(name);
    if (m.hasMatch()) names << m.captured(1) + "_" + m.captured(2);
    return names;
}

// Callers go through the whole list without stopping. Some names come up twice through spellings,
// which does no harm as the same state is set again.
QStringList toolbarNames(int index) {
    const QString n = QString::number(index);
    return {"Toolbar1(" + n + ")", "Toolbar1_" + n, "Toolbar1.Buttons(" + n + ")",
            "toolbar(" + n + ")"};
}

}  // namespace

template <class F>
void WindowItems::apply(const QString& name, F&& f) const {
    if (!m_widget) return;
    QWidget* top = m_widget->window();
    for (const QString& n : spellings(name)) {
        bool found = false;
        for (QAction* action : top->findChildren<QAction*>(n)) {
            f(action);
            found = true;
        }
        // A menu is changed through its action, the entry in the menu bar or parent menu. The
        // widget loop skips menus, since setVisible(true) on one would pop it up.
        for (QMenu* menu : top->findChildren<QMenu*>(n)) {
            f(menu->menuAction());
            found = true;
        }
        for (QWidget* w : top->findChildren<QWidget*>(n)) {
            if (qobject_cast<QMenu*>(w)) continue;
            f(w);
            found = true;
        }
        if (found) return;
    }
}

void WindowItems::setVisible(const QString& name, bool visible) const {
    apply(name, [visible](auto* item) { item->setVisible(visible); });
}

void WindowItems::setEnabled(const QString& name, bool enabled) const {
    // An item the window marks as having no command yet stays disabled.
    apply(name, [enabled](auto* item) {
        // An item without this property gives an invalid QVariant, which reads as false.
        item->setEnabled(enabled && !item->property("withoutCommand").toBool());
    });
}

void WindowItems::setToolbarVisible(int index, bool visible) const {
    for (const QString& n : toolbarNames(index)) setVisible(n, visible);
}

void WindowItems::setToolbarEnabled(int index, bool enabled) const {
    for (const QString& n : toolbarNames(index)) setEnabled(n, enabled);
}

void WindowItems::setTabEnabled(const QString& tabName, int tab, bool enabled) const {
    if (!m_widget) return;
    for (const QString& n : spellings(tabName)) {
        for (QTabWidget* tabs : m_widget->window()->findChildren<QTabWidget*>(n)) {
            if (tab < tabs->count()) tabs->setTabEnabled(tab, enabled);
        }
    }
}

}  // namespace input
