#include "main/app/placeholder_pages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/numfmt.h"
#include "main/app/program_files.h"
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
        default:
            return {};
    }
}

namespace {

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
        connect(&windowState(), &platform::WindowState::spectrumTabsEnabledChanged, m_tabs,
                [this](bool on) { m_tabs->setTabEnabled(1, on); });
    }
}

void PlaceholderPage::showData(project::ProjectData&) {
    // The pier sub-tab of the output page opens only from its own command.
    if (m_index == 4) m_tabs->setTabVisible(3, false);
}

void PlaceholderPage::storeData(project::ProjectData&) {}

namespace {

QPushButton* navigatorButton(const QString& caption, int index, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QStringLiteral("Cmd_FLIP(%1)").arg(index));
    button->setEnabled(false);
    button->setMinimumHeight(28);
    return button;
}

QGroupBox* navigatorFrame(const QString& caption, int index, QWidget* parent) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QStringLiteral("Fra_FLIP(%1)").arg(index));
    return frame;
}

}  // namespace

FlipNavigatorPage::FlipNavigatorPage(platform::PageServices& services, QWidget* parent)
    : ProjectPage(services, parent) {
    QTabWidget* tabs = makeTabs(5, this);
    auto* pane = new QWidget(tabs);
    tabs->addTab(pane, subTabCaptions(5).front());

    auto* setup =
        navigatorFrame("０：解析環境設定（下記の解析ﾌｫﾙﾀﾞにてFLIP解析を実行します）", 3, pane);
    m_folder = new QLineEdit(setup);
    m_folder->setObjectName("txt_flip(3)");
    m_folder->setReadOnly(true);
    m_program = new QLineEdit(setup);
    m_program->setObjectName("txt_flip(4)");
    m_program->setReadOnly(true);
    auto* choose = new QPushButton("選択", setup);
    choose->setObjectName("Command8");
    choose->setEnabled(false);
    m_bit32 = new QRadioButton("32bit版", setup);
    m_bit32->setObjectName("opt_bit(0)");
    m_bit64 = new QRadioButton("64bit版", setup);
    m_bit64->setObjectName("opt_bit(1)");
    m_bit32->setChecked(true);
    auto* setupGrid = new QGridLayout(setup);
    setupGrid->addWidget(new QLabel("解析ﾌｫﾙﾀﾞ", setup), 0, 0);
    setupGrid->addWidget(m_folder, 0, 1, 1, 4);
    setupGrid->addWidget(new QLabel("FLIPﾌﾟﾛｸﾞﾗﾑ", setup), 1, 0);
    setupGrid->addWidget(m_program, 1, 1);
    setupGrid->addWidget(choose, 1, 2);
    setupGrid->addWidget(m_bit32, 1, 3);
    setupGrid->addWidget(m_bit64, 1, 4);
    setupGrid->setColumnStretch(1, 1);

    auto* read = navigatorFrame("１：データ読込み", 0, pane);
    auto* readGrid = new QGridLayout(read);
    readGrid->addWidget(navigatorButton("FLIP解析ﾌｧｲﾙ", 0, read), 0, 0);
    readGrid->addWidget(navigatorButton("土層図表示", 13, read), 0, 1);
    readGrid->addWidget(navigatorButton("Vsの編集", 15, read), 0, 2);
    m_dataFile = new QLabel(read);
    m_dataFile->setObjectName("lbl_sonota(85)");
    m_dataFile->setFrameShape(QFrame::StyledPanel);
    m_dataFile->setFrameShadow(QFrame::Sunken);
    readGrid->addWidget(m_dataFile, 1, 0, 1, 3);

    auto* wave = navigatorFrame("２：入力地震波の読込み", 1, pane);
    auto* waveGrid = new QGridLayout(wave);
    waveGrid->addWidget(navigatorButton("簡易ﾌｫｰﾏｯﾄ", 2, wave), 0, 0);
    waveGrid->addWidget(navigatorButton("港湾施設研究室ﾌｫｰﾏｯﾄ", 3, wave), 0, 1);
    waveGrid->addWidget(navigatorButton("入力波形表示", 7, wave), 0, 2);

    auto* run = navigatorFrame("３：解析実行", 2, pane);
    auto* runGrid = new QGridLayout(run);
    runGrid->addWidget(navigatorButton("解析実行", 1, run), 0, 0);
    runGrid->addWidget(navigatorButton("解析結果表示", 8, run), 0, 1);
    runGrid->addWidget(new QLabel("標高：", run), 0, 2, Qt::AlignRight);
    m_elevation = new QLabel(run);
    m_elevation->setObjectName("lbl_sonota(73)");
    m_elevation->setMinimumWidth(80);
    runGrid->addWidget(m_elevation, 0, 3);

    auto* liquefaction = navigatorFrame("４：液状化判定", 4, pane);
    auto* liqGrid = new QGridLayout(liquefaction);
    liqGrid->addWidget(navigatorButton("単重設定", 4, liquefaction), 0, 0);
    liqGrid->addWidget(navigatorButton("土質設定", 5, liquefaction), 0, 1);
    liqGrid->addWidget(navigatorButton("予測・判定", 6, liquefaction), 0, 2);

    auto* kh = navigatorFrame("５：設計震度", 5, pane);
    auto* khGrid = new QGridLayout(kh);
    khGrid->addWidget(navigatorButton("震度算出", 10, kh), 0, 0);
    khGrid->addWidget(navigatorButton("ﾌｨﾙﾀｰ設定", 11, kh), 0, 1);
    khGrid->addWidget(navigatorButton("処理波形表示", 12, kh), 0, 2);

    auto* convert = navigatorFrame("解析諸元の変換", 6, pane);
    auto* convertGrid = new QGridLayout(convert);
    convertGrid->addWidget(navigatorButton("FLIP解析　→　等価線形解析", 14, convert), 0, 0);

    auto* grid = new QGridLayout(pane);
    grid->addWidget(setup, 0, 0, 1, 2);
    grid->addWidget(read, 1, 0);
    grid->addWidget(wave, 1, 1);
    grid->addWidget(run, 2, 0);
    grid->addWidget(liquefaction, 2, 1);
    grid->addWidget(kh, 3, 0);
    grid->addWidget(convert, 3, 1);
    grid->setRowStretch(4, 1);
}

void FlipNavigatorPage::showData(project::ProjectData& projectData) {
    m_folder->setText(QString::fromStdString((services().programDir / kFlipFolder).string()));
    m_elevation->setText(QString::fromStdString(common::formatPattern(
                             projectData.options.flipOutputElevation, "0.000")) +
                         "m");
    m_dataFile->setText(QString::fromStdString(projectData.flipData.flipDataFile));
}

void FlipNavigatorPage::setFlipProgram(const QString& name, bool is64Bit) {
    m_program->setText(name);
    (is64Bit ? m_bit64 : m_bit32)->setChecked(true);
}

QString FlipNavigatorPage::flipProgram() const { return m_program->text(); }
bool FlipNavigatorPage::is64Bit() const { return m_bit64->isChecked(); }
QString FlipNavigatorPage::analysisFolderText() const { return m_folder->text(); }
QString FlipNavigatorPage::elevationText() const { return m_elevation->text(); }
QString FlipNavigatorPage::dataFileText() const { return m_dataFile->text(); }

}  // namespace app
