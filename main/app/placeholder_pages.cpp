/*
 * Builds pages that hold only empty sub-tabs. The page index picks a list of captions, and the
 * constructor adds one blank pane per caption to a tab widget that fills the page. Page 4 also
 * ties its second tab to the shared window state and hides its fourth whenever data is shown. The
 * project data passes through untouched.
 */
#include "main/app/placeholder_pages.h"

#include <QFrame>
#include <QTabWidget>
#include <QVBoxLayout>

#include "main/project/model.h"

namespace app {

QStringList subTabCaptions(int index) {
    switch (index) {
        case 0:
            return {"計算条件", "フィルター条件", "地盤の固有周期"};
        case 1:
            return {"地盤条件", "任意の材料特性"};
        case 2:
            return {"液状化条件", "液状化判定", "地震動波形補正", "Ⅰ～Ⅳの判定図"};
        case 3:
            return {"入力地震波", "加速度応答スペクトル"};
        case 4:
            return {"加速度波形", "加速度応答スペクトル", "加速度フーリエスペクトル",
                    "横桟橋-震度算出用"};
        case 5:
            return {"FLIP解析ﾅﾋﾞｹﾞｰﾀ"};
        // An index outside 0 to 5 gives an empty list, so the constructor adds no tabs.
        default:
            return {};
    }
}

namespace {

// Runs in the constructor's initializer list, after the base class is built, so the page can
// already serve as parent for the tab widget and the layout.
QTabWidget* makeTabs(int index, QWidget* page) {
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("tab_gm(%1)").arg(index));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
    return tabs;
}

// An empty sub-tab: a sunken panel in the page's colours.
QWidget* emptyPane(QWidget* parent) {
    auto* pane = new QFrame(parent);
    pane->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(pane);
    auto* panel = new QFrame(pane);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setStyleSheet("QFrame { background: #fbfbfb; }");
    layout->addWidget(panel);
    return pane;
}

}  // namespace

PlaceholderPage::PlaceholderPage(int index, platform::PageServices& services, QWidget* parent)
    : ProjectPage(services, parent), m_index(index), m_tabs(makeTabs(index, this)) {
    for (const QString& caption : subTabCaptions(index)) {
        m_tabs->addTab(emptyPane(m_tabs), caption);
    }
    if (index == 4) {
        // The output wave's spectrum tab follows the basic conditions' spectrum option.
        m_tabs->setTabEnabled(1, windowState().spectrumTabsEnabled());
        // The signal brings later changes only, hence the direct call above for the state at
        // construction. With the tab widget as context object, Qt drops the connection when that
        // widget is destroyed.
        connect(&windowState(), &platform::WindowState::spectrumTabsEnabledChanged, m_tabs,
                [this](bool on) { m_tabs->setTabEnabled(1, on); });
    }
}

void PlaceholderPage::showData(project::ProjectData&) {
    // The pier sub-tab of the output page opens only from its own command.
    if (m_index == 4) m_tabs->setTabVisible(3, false);
}

void PlaceholderPage::storeData(project::ProjectData&) {}

}  // namespace app
