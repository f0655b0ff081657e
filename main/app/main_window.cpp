#include "main/app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/staging_journal.h"
#include "main/analysis/ui/calculation_commands.h"
#include "main/app/page_factory.h"
#include "main/app/placeholder_pages.h"
#include "main/app/tool_icons.h"
#include "main/app/window_texts.h"
#include "main/flip/ui/navigator_page.h"
#include "main/input/basic_conditions_page.h"
#include "main/platform/named_controls.h"
#include "main/platform/number_entry.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/waves/ui/input_wave_page.h"
#include "main/waves/ui/wave_editor_dialog.h"
#include "main/widgets/number_box.h"

namespace app {

namespace {

// What a title bar and a task bar take of a screen's height, where the window system does not
// tell: on a 1024 x 768 screen the window gets 700 pixels.
constexpr int kTitleBarRoom = 68;

const char* const kPageButtonCaptions[kPageCount] = {"基本条件", "地盤",     "液状化",
                                                     "入力波形", "出力波形", "FLIP解析"};
const char* const kPageMenuCaptions[kPageCount] = {
    "基本条件", "地盤条件", "液状化条件", "入力地震波の設定", "出力波形の表示", "FLIP解析ﾅﾋﾞ"};

QAction* addItem(QMenu* menu, const char* name, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The page selector: one row of option buttons drawn as a segmented bar.
const char* const kSelectorStyle = R"(
QFrame#frm_menu { background: palette(window); }
QRadioButton {
    padding: 5px 16px; border: 1px solid #9aa5b1; border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #e6e9ed);
}
QRadioButton:hover { background: #eef4fb; }
QRadioButton:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f6fb5, stop:1 #24578f);
    color: white; border-color: #1f4a7a; font-weight: bold;
}
QRadioButton:disabled { color: #9aa0a6; background: #f1f2f4; border-color: #c8cdd2; }
QRadioButton::indicator { image: none; width: 0px; height: 0px; border: none; }
QRadioButton { spacing: 0px; }
)";

}  // namespace

MainWindow::MainWindow(const WindowServices& services, QWidget* parent)
    : QMainWindow(parent),
      m_prompter(services.prompter),
      m_dialogs(services.dialogs),
      m_settings(services.settings),
      m_runner(services.runner),
      m_programDir(services.programDir),
      m_commandLine(services.commandLine) {
    setObjectName("Form1");
    setWindowIcon(programIcon());
    m_pageServices.data = &m_data;
    m_pageServices.prompter = &m_prompter;
    m_pageServices.settings = &m_settings;
    m_pageServices.dialogs = &m_dialogs;
    m_pageServices.runner = &m_runner;
    m_pageServices.windowState = &m_windowState;
    m_pageServices.programDir = m_programDir;
    // What a box or table refuses, in a page or in a dialog the window owns, is said here.
    platform::setPrompterOf(this, &m_prompter);

    buildMenus();
    buildToolBar();
    buildCentralArea();
    buildCalculationCommands();
    bindWindowState();
    statusBar()->setObjectName("StatusBar1");
    resize(800, 606);
    // The runner may outlive the window (and the window the runner).
    m_runner.setCloseRefusedNotice([window = QPointer<MainWindow>(this)] {
        if (window) window->tellRunInProgress();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = addMenu(bar, "mnu_file", "ファイル");
    connect(addItem(file, "new", "新規作成（&N）"), &QAction::triggered, this,
            &MainWindow::newProject);
    connect(addItem(file, "open", "開く（&O）"), &QAction::triggered, this,
            &MainWindow::openProject);
    file->addSeparator();
    connect(addItem(file, "save", "上書き保存（&S）"), &QAction::triggered, this,
            &MainWindow::save);
    connect(addItem(file, "add_save", "名前を付けて保存（&A）"), &QAction::triggered, this,
            &MainWindow::saveAs);
    file->addSeparator();
    QAction* print = addItem(file, "printout", "帳票印刷（&P）");
    m_commandItems[static_cast<int>(platform::WindowCommand::Print)][0] = print;
    connect(print, &QAction::triggered, this, &MainWindow::printReport);
    m_recentItems[0] = file->addSeparator();
    m_recentItems[0]->setObjectName("mnuRecentFile(0)");
    for (int i = 1; i < 7; ++i) {
        QAction* item = file->addAction(QStringLiteral("RecentFile%1").arg(i));
        item->setObjectName(platform::element("mnuRecentFile", i));
        // Items 5 and 6 only show the last FLIP file and the last wave file, where the FLIP
        // navigator and the wave reader take their folders from; they are not projects.
        if (i <= 4) {
            connect(item, &QAction::triggered, this, [this, i] { openRecent(i); });
        } else {
            item->setEnabled(false);
        }
        m_recentItems[i] = item;
    }
    for (QAction* item : m_recentItems) item->setVisible(false);
    file->addSeparator();
    connect(addItem(file, "end", "システムの終了"), &QAction::triggered, this, &QWidget::close);

    QMenu* input = addMenu(bar, "mnu_inp", "データ入力");
    for (int i = 0; i < kPageCount; ++i) {
        QAction* item = input->addAction(QString::fromUtf8(kPageMenuCaptions[i]));
        item->setObjectName(platform::element("inp_menu", i));
        // The menu takes no focus from the box or cell being typed in: a typo there stops the
        // switch, as it stops the page's button that a click leaves it for.
        connect(item, &QAction::triggered, this, [this, i] {
            if (platform::leaveBoxBeingTyped()) selectPage(i);
        });
        m_pageItems[i] = item;
    }

    using platform::WindowCommand;
    QMenu* calc = addMenu(bar, "mnu_cal", "計算");
    m_calculationMenu = calc->menuAction();
    m_commandItems[static_cast<int>(WindowCommand::Calculation)][0] =
        addItem(calc, "cal", "計算条件による一括計算");
    m_commandItems[static_cast<int>(WindowCommand::FilterProcessing)][0] =
        addItem(calc, "fill", "フィルター処理");
    m_commandItems[static_cast<int>(WindowCommand::ResponseList)][0] =
        addItem(calc, "ans", "層内ひずみと収束誤差の確認（応答一覧）");
    auto item = [this](WindowCommand c) { return m_commandItems[static_cast<int>(c)][0]; };
    connect(item(WindowCommand::Calculation), &QAction::triggered, this,
            &MainWindow::runBatchCalculation);
    connect(item(WindowCommand::FilterProcessing), &QAction::triggered, this,
            &MainWindow::runFilterProcessing);
    connect(item(WindowCommand::ResponseList), &QAction::triggered, this,
            &MainWindow::showResponseList);

    QMenu* tools = addMenu(bar, "mnu_tool", "ツール");
    m_commandItems[static_cast<int>(WindowCommand::WaveEditor)][0] =
        addItem(tools, "hakei", "地震波形の編集");
    connect(m_commandItems[static_cast<int>(WindowCommand::WaveEditor)][0], &QAction::triggered,
            this, &MainWindow::openWaveEditor);

    QMenu* help = addMenu(bar, "mnu_help", "ヘルプ");
    connect(addItem(help, "help", "操作説明書"), &QAction::triggered, this,
            &MainWindow::showManual);
    help->addSeparator();
    connect(addItem(help, "ver", "ﾊﾞｰｼﾞｮﾝ情報(&A)"), &QAction::triggered, this,
            &MainWindow::showAbout);
    help->addSeparator();
    connect(addItem(help, "revrec", "更新履歴の確認(&R)"), &QAction::triggered, this,
            &MainWindow::showRevisionHistory);
    connect(addItem(help, "update", "最新バージョンの確認(&U)"), &QAction::triggered, this,
            &MainWindow::checkForUpdate);
    QAction* newver = addItem(help, "newver", "起動時に最新バージョンをチェック(&V)");
    newver->setCheckable(true);
    m_versionCheckItem = newver;
    // The switch, not the action, owns the check mark: a click flips the switch and the mark
    // is set from it.
    connect(newver, &QAction::triggered, this, &MainWindow::toggleVersionCheck);
}

void MainWindow::buildToolBar() {
    struct Button {
        int index;
        const char* tip;
        ToolIcon icon;
    };
    const Button buttons[] = {
        {1, "新規", ToolIcon::New},
        {2, "開く", ToolIcon::Open},
        {3, "上書き保存", ToolIcon::Save},
        {5, "一括計算", ToolIcon::Calculate},
        {6, "フィルター処理", ToolIcon::Filter},
        {7, "印刷", ToolIcon::Print},
        {9, "全表示", ToolIcon::ZoomAll},
        {10, "拡大", ToolIcon::ZoomIn},
        {11, "縮小", ToolIcon::ZoomOut},
        {13, "ヘルプ", ToolIcon::Help},
    };
    m_toolBar = addToolBar("Toolbar1");
    m_toolBar->setObjectName("Toolbar1");
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    int next = 1;
    for (const Button& b : buttons) {
        for (; next < b.index; ++next) {
            m_toolButtons[next] = m_toolBar->addSeparator();
            m_toolButtons[next]->setObjectName(platform::element("Toolbar1", next));
        }
        QAction* action = m_toolBar->addAction(toolIcon(b.icon), QString::fromUtf8(b.tip));
        action->setObjectName(platform::element("Toolbar1", b.index));
        action->setToolTip(QString::fromUtf8(b.tip));
        int index = b.index;
        connect(action, &QAction::triggered, this, [this, index] { toolButtonClicked(index); });
        m_toolButtons[b.index] = action;
        next = b.index + 1;
    }
    using platform::WindowCommand;
    m_commandItems[static_cast<int>(WindowCommand::Calculation)][1] = m_toolButtons[5];
    m_commandItems[static_cast<int>(WindowCommand::FilterProcessing)][1] = m_toolButtons[6];
    m_commandItems[static_cast<int>(WindowCommand::Print)][1] = m_toolButtons[7];
    // The view buttons have no command.
    for (int index : {9, 10, 11}) m_toolButtons[index]->setEnabled(false);
}

bool MainWindow::commandExists(platform::WindowCommand command) {
    switch (command) {
        case platform::WindowCommand::Print:
        case platform::WindowCommand::Calculation:
        case platform::WindowCommand::FilterProcessing:
        case platform::WindowCommand::ResponseList:
        case platform::WindowCommand::WaveEditor:
            return true;
    }
    return false;
}

void MainWindow::bindWindowState() {
    for (int i = 0; i < platform::kWindowCommandCount; ++i) {
        updateCommand(static_cast<platform::WindowCommand>(i));
    }
    connect(&m_windowState, &platform::WindowState::commandAllowedChanged, this,
            [this](platform::WindowCommand command) { updateCommand(command); });
    updateFlipMode();
    connect(&m_windowState, &platform::WindowState::flipModeChanged, this,
            &MainWindow::updateFlipMode);
    auto liquefaction = [this](bool on) {
        m_pageItems[2]->setEnabled(on);
        m_pageButtons[2]->setEnabled(on);
    };
    liquefaction(m_windowState.liquefactionPageEnabled());
    connect(&m_windowState, &platform::WindowState::liquefactionPageEnabledChanged, this,
            liquefaction);
}

void MainWindow::updateCommand(platform::WindowCommand command) {
    const bool enabled = commandExists(command) && m_windowState.commandAllowed(command);
    for (QAction* item : m_commandItems[static_cast<int>(command)]) {
        if (item) item->setEnabled(enabled);
    }
}

void MainWindow::updateFlipMode() {
    // The FLIP navigator replaces pages 1 to 4 and brings its own calculation.
    const bool flip = m_windowState.flipMode();
    for (int i = 1; i <= 4; ++i) {
        m_pageItems[i]->setVisible(!flip);
        m_pageButtons[i]->setVisible(!flip);
    }
    m_pageItems[5]->setVisible(flip);
    m_pageButtons[5]->setVisible(flip);
    m_calculationMenu->setVisible(!flip);
    if (!flip) m_calculationMenu->setEnabled(true);
    m_toolButtons[5]->setVisible(!flip);
    m_toolButtons[6]->setVisible(!flip);
}

void MainWindow::toolButtonClicked(int index) {
    switch (index) {
        case 1:
            newProject();
            break;
        case 2:
            openProject();
            break;
        case 3:
            save();
            break;
        case 5:
            runBatchCalculation();
            break;
        case 6:
            runFilterProcessing();
            break;
        case 7:
            printReport();
            break;
        case 13:
            showManual();
            break;
        default:
            break;
    }
}

void MainWindow::buildCentralArea() {
    auto* central = new QWidget(this);
    central->setObjectName("centralWidget");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(4);

    auto* selector = new QFrame(central);
    selector->setObjectName("frm_menu");
    selector->setStyleSheet(QString::fromLatin1(kSelectorStyle));
    auto* row = new QHBoxLayout(selector);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(4);
    m_pageGroup = new QButtonGroup(this);
    for (int i = 0; i < kPageCount; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kPageButtonCaptions[i]), selector);
        button->setObjectName(platform::element("opt_menu", i));
        button->setCursor(Qt::PointingHandCursor);
        m_pageGroup->addButton(button, i);
        m_pageButtons[i] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    // A click (or code that selects the button) switches the page; unselecting does nothing.
    connect(m_pageGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) switchPage(id);
    });
    column->addWidget(selector);

    // The pages scroll inside the window, so that a small screen still reaches every control.
    m_pageArea = new QScrollArea(central);
    m_pageArea->setObjectName("pageArea");
    m_pageArea->setFrameShape(QFrame::NoFrame);
    m_pageArea->setWidgetResizable(true);
    auto* pagesHolder = new QWidget(m_pageArea);
    pagesHolder->setObjectName("pagesHolder");
    auto* pagesRow = new QHBoxLayout(pagesHolder);
    pagesRow->setContentsMargins(0, 0, 0, 0);
    pagesRow->setSpacing(4);
    for (int i = 0; i < kPageCount; ++i) {
        platform::ProjectPage* page = createPage(i, m_pageServices, pagesHolder);
        if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("page%1").arg(i));
        page->setVisible(false);
        page->setEnabled(false);
        m_pages[i] = page;
        pagesRow->addWidget(page, 1);
    }
    // The soil-column figure stands left of page 0; a basic-conditions page that draws its own
    // brings it along.
    if (auto* basic = dynamic_cast<input::BasicConditionsPage*>(m_pages[0])) {
        m_soilColumn = basic->soilColumn();
    }
    if (!m_soilColumn) {
        auto* soilColumn =
            new platform::PictureBox(3900, 7035, platform::BorderStyle::FixedSingle, pagesHolder);
        soilColumn->setObjectName("Pic1");
        soilColumn->setBackColor(Qt::white);
        m_soilColumn = soilColumn;
        pagesRow->insertWidget(0, m_soilColumn, 0, Qt::AlignTop);
    }
    connectPages(m_pages.data(), kPageCount, m_pageServices);
    m_flipPage = dynamic_cast<FlipNavigatorPage*>(m_pages[5]);
    connectFlipNavigator();
    // The File menu's item 6 shows the last wave file as soon as one is read.
    if (auto* wavePage = qobject_cast<waves::InputWavePage*>(m_pages[3])) {
        connect(wavePage, &waves::InputWavePage::recentWaveFileChanged, this,
                &MainWindow::getRecentFiles);
    }
    m_pageArea->setWidget(pagesHolder);
    column->addWidget(m_pageArea, 1);
    setCentralWidget(central);
}

void MainWindow::fitToScreen(const QRect& available) {
    // The frame is known only once the window is shown; before that, room for a title bar and
    // a border.
    QMargins frame = frameGeometry().isValid() && isVisible()
                         ? QMargins(geometry().left() - frameGeometry().left(),
                                    geometry().top() - frameGeometry().top(),
                                    frameGeometry().right() - geometry().right(),
                                    frameGeometry().bottom() - geometry().bottom())
                         : QMargins();
    const int titleBar = std::max(frame.top() + frame.bottom(), kTitleBarRoom);
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - titleBar);
    // The largest page with the window's menus, tool bar, selector row and status bar around it.
    QWidget* holder = m_pageArea->widget();
    QSize content(0, 0);
    for (int i = 0; i < kPageCount; ++i) {
        QSize page = m_pages[i]->sizeHint().expandedTo(m_pages[i]->minimumSizeHint());
        if (i == 0 && m_soilColumn && m_soilColumn->parentWidget() == holder)
            page.rwidth() += m_soilColumn->sizeHint().width() + 4;
        content = content.expandedTo(page);
    }
    const QSize chrome = sizeHint() - m_pageArea->sizeHint();
    QSize wanted = content + chrome;
    // A page that scrolls one way needs the scroll bar's room the other way.
    const int bar = m_pageArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (wanted.height() > room.height()) wanted.rwidth() += bar;
    if (wanted.width() > room.width()) wanted.rheight() += bar;
    const QSize size = wanted.boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room));
    resize(size);
    const int left = available.left() + frame.left() + (room.width() - size.width()) / 2;
    const int top = available.top() + frame.top() + (room.height() - size.height()) / 2;
    move(std::max(left, available.left() + frame.left()) - frame.left(),
         std::max(top, available.top() + frame.top()) - frame.top());
}

void MainWindow::openWaveEditor() {
    waves::WaveEditorDialog editor(m_pageServices, this);
    connect(&editor, &waves::WaveEditorDialog::recentWaveFileChanged, this,
            &MainWindow::getRecentFiles);
    editor.exec();
}

void MainWindow::selectPage(int index) {
    if (index < 0 || index >= kPageCount) return;
    if (m_pageButtons[index]->isChecked()) {
        // Selecting the button that is already on does not switch in the toolkit; the page is
        // still refreshed as a click would.
        switchPage(index);
    } else {
        m_pageButtons[index]->setChecked(true);
    }
}

void MainWindow::switchPage(int index) {
    int shown = m_shownPage;
    platform::ProjectPage* old = m_pages[shown];
    if (!old->isHidden()) {
        if (shown <= 3) old->storeData(m_data);
        if (shown == 0) m_soilColumn->setVisible(false);
    }
    old->setVisible(false);
    old->setEnabled(false);

    platform::ProjectPage* next = m_pages[index];
    next->setEnabled(true);
    if (index == 0) m_soilColumn->setVisible(true);
    next->showData(m_data);
    next->setVisible(true);
    m_shownPage = index;
}

bool MainWindow::storePages() {
    // The box being typed in is read as if it were left (a command from the menu or the tool
    // bar takes no focus): a typo there is named and goes back to what the box held, and the
    // command stops, instead of running or saving with a value the user did not type.
    if (!platform::leaveBoxBeingTyped()) return false;
    for (int i = 0; i <= 3; ++i) m_pages[i]->storeData(m_data);
    return true;
}

void MainWindow::showPages() {
    for (int i = 0; i <= 3; ++i) m_pages[i]->showData(m_data);
}

QAction* MainWindow::action(const QString& name) const { return findChild<QAction*>(name); }

void MainWindow::setCheckVersionAtStart(bool on) {
    m_checkVersionAtStart = on;
    m_versionCheckItem->setChecked(on);
}

bool MainWindow::runInProgress() const {
    return (m_calculation && m_calculation->running()) ||
           (m_flipPage && m_flipPage->navigator().running());
}

void MainWindow::tellRunInProgress() {
    m_prompter.info(kProductTitle,
                    QStringLiteral("処理の実行中はシステムを終了できません。\r\n"
                                   "処理が終わるのを待つか、処理を中止してから終了して下さい。"));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_unloaded) {
        event->accept();
        return;
    }
    // A run that is between its workers goes on when the close returns: it would work on a
    // window that is gone, after a save question in the middle of it.
    if (runInProgress()) {
        tellRunInProgress();
        event->ignore();
        return;
    }
    if (!queryClose()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
    emit closed();
}

}  // namespace app
