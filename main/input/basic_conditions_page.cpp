/*
 * Builds the widgets of the basic-conditions page once, in the constructor: the soil column on the
 * left, three tabs beside it and a spectrum frame that stays hidden. The builders store frames,
 * labels, buttons and formula pictures in members keyed by number, structure type or object name,
 * and the option handlers find them there to show, hide or enable them. All builders must
 * therefore run before connectHandlers, and starting states set while building run no option
 * handler. The output folder and the two engine switches have no separate copy; their accessors
 * read the widgets directly.
 */
#include "main/input/basic_conditions_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "main/graphs/soil_column_figure.h"
#include "main/platform/edit_grid.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/widgets/formula_pictures.h"
#include "main/widgets/number_box.h"
#include "main/widgets/page_widgets.h"
#include "main/widgets/period_grid.h"
#include "main/widgets/structure_views.h"

namespace input {

using platform::element;
using platform::namedButton;
using platform::namedCheck;
using platform::namedFrame;
using platform::namedLabel;
using platform::namedRadio;
using widgets::buildStructureFrames;
using widgets::isFishingType;
using widgets::kBoxWidth;
using widgets::makeFormulaPicture;
using widgets::makePeriodGrid;
using widgets::NumberBox;
using widgets::StructureView;
using widgets::structureViews;

namespace {

// Captions of the structure-type buttons by button index; the code stored for each button is
// structureCodeOfButton.
void compact(QLayout* layout) {
    layout->setContentsMargins(8, 6, 8, 6);
    // For a grid this sets the spacing in both directions, so a caller wanting its own value must
    // set it after this call, as the switch grid does with 0 and the port list with 1.
    layout->setSpacing(4);
}

}  // namespace

BasicConditionsPage::BasicConditionsPage(platform::PageServices& services, QWidget* parent)
    : platform::ProjectPage(services, parent) {
    setObjectName("page0");
    // data() prefers this pointer and falls back to the services while it is null, so a project
    // set at construction stays the page's project.
    m_data = services.data;

    // The soil column with its Vs legend, beside the tabs.
    m_column = new platform::PictureBox(3900, 7035, platform::BorderStyle::FixedSingle, this);
    m_column->setObjectName("Pic1");
    m_column->setBackColor(Qt::black);
    // The legend is a child of the column, so its place counts from the column's corner: starting
    // at 3120 and 3599 twips it ends at 3320 across and 6671 down, inside 3900 by 7035.
    m_legend = new platform::PictureBox(200, 3072, platform::BorderStyle::None, m_column);
    m_legend->setObjectName("Pic3");
    m_legend->setPlaceTwips(3120, 3599);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tab_gm(0)");
    // The order of these three calls fixes the tab indices 0, 1 and 2 that the handlers and
    // showCalculationTabOnly use.
    m_tabs->addTab(buildCalculationTab(), "計算条件");
    m_tabs->addTab(buildFilterTab(), "フィルター条件");
    m_tabs->addTab(buildPeriodTab(), "地盤の固有周期");
    buildHiddenSpectrumFrame();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);
    layout->addWidget(m_column, 0, Qt::AlignTop);
    layout->addWidget(m_tabs, 1);

    // The handlers are connected by dereferencing the stored buttons, so a button that no builder
    // created would crash here.
    connectHandlers();
    graphs::drawVsLegend(*m_legend);
    // The program folder is the starting value until another one is set.
    setOutputFolder(QString::fromStdString(services.programDir.string()));
}

QWidget* BasicConditionsPage::buildCalculationTab() {
    // The frame is created without a parent; addTab in the constructor takes it over, and the tab
    // widget then owns it with everything inside. The other two tab builders do the same.
    auto* tab = namedFrame("Fra_sonota(19)", "", nullptr);
    tab->setFlat(true);
    auto* v = new QVBoxLayout(tab);
    compact(v);

    auto* jobRow = new QHBoxLayout;
    // The key equals the number in the object name, and label() and frame() are called with these
    // numbers by the handlers. Renumbering one side alone breaks the lookup.
    m_labels[6] = namedLabel(element("lbl_sonota", 6), "業務名称", tab);
    m_jobName = new NumberBox("txt_gm0(1)", nullptr, tab);
    m_jobName->setCaption(QStringLiteral("業務名称"));
    jobRow->addWidget(m_labels[6]);
    jobRow->addWidget(m_jobName, 1);
    v->addLayout(jobRow);

    // Analysis method and the rounding display side by side.
    auto* second = new QHBoxLayout;
    m_frames[0] = namedFrame("Fra_sonota(0)", "解析方法 (1次元地震応答解析)", tab);
    auto* methods = new QVBoxLayout(m_frames[0]);
    compact(methods);
    const char* methodCaptions[] = {"等価線形化法 （SHAKE互換）",
                                    "ひずみ補間付き等価線形化法 （RAVEX互換）", "FLIP解析ﾅﾋﾞｹﾞｰﾀ"};
    // The index is passed on to analysisMethodClicked, where 2 stands for the FLIP navigator;
    // reordering the captions would change which choice hides the frames.
    for (int i = 0; i < 3; ++i) {
        m_methodButtons[i] = namedRadio(element("Opt_jk1", i), methodCaptions[i], m_frames[0]);
        methods->addWidget(m_methodButtons[i]);
    }
    m_frames[27] = namedFrame("Fra_sonota(27)", "設計震度、帳票の表記方法", tab);
    auto* rounding = new QGridLayout(m_frames[27]);
    compact(rounding);
    rounding->addWidget(new QLabel("小数点以下桁数", m_frames[27]), 0, 0);
    // One label is reachable under two names: by number like the others, and as m_roundingDigits
    // for editRounding. The text given here is just a starting value.
    m_labels[55] = m_roundingDigits = namedLabel(element("lbl_sonota", 55), "：2桁", m_frames[27]);
    rounding->addWidget(m_labels[55], 0, 1);
    rounding->addWidget(new QLabel("丸め方法", m_frames[27]), 1, 0);
    m_labels[56] = m_roundingRule =
        namedLabel(element("lbl_sonota", 56), "：四捨五入", m_frames[27]);
    rounding->addWidget(m_labels[56], 1, 1);
    auto* edit = namedButton("Command16", "編集", m_frames[27]);
    rounding->addWidget(edit, 0, 2, 2, 1, Qt::AlignVCenter);
    rounding->setColumnStretch(1, 1);
    connect(edit, &QPushButton::clicked, this, &BasicConditionsPage::editRounding);
    second->addWidget(m_frames[0], 3);
    second->addWidget(m_frames[27], 2);
    v->addLayout(second);

    // Liquefaction and seismic coefficient; for the FLIP navigator its own correction frame
    // takes the same place.
    m_frames[2] = namedFrame("Fra_sonota(2)", "液状化の判定と設計震度の算出", tab);
    auto* switches = new QGridLayout(m_frames[2]);
    compact(switches);
    // Without a gap the two check boxes read as one sentence: the bracket opened at the end of the
    // first caption is closed at the end of the second.
    switches->setHorizontalSpacing(0);
    m_judgeLiquefaction =
        namedCheck(element("chk_gm1", 0), "液状化の判定を行う　　　（", m_frames[2]);
    m_waveformCorrection = namedCheck(
        element("chk_gm1", 3), "地震動波形の影響を考慮した等価加速度の補正を行う）", m_frames[2]);
    m_calculateKh = namedCheck(element("chk_gm1", 1), "照査用設計震度の算出を行う", m_frames[2]);
    m_liquefactionChartPrint = namedButton("Command28", "帳票印刷設定", m_frames[2]);
    switches->addWidget(m_judgeLiquefaction, 0, 0);
    switches->addWidget(m_waveformCorrection, 0, 1);
    switches->addWidget(m_calculateKh, 1, 0);
    switches->addWidget(m_liquefactionChartPrint, 1, 1, Qt::AlignRight);
    switches->setColumnStretch(1, 1);
    v->addWidget(m_frames[2]);
    m_frames[28] = namedFrame("Fra_sonota(28)", "液状化判定の補正", tab);
    auto* flipCorrection = new QHBoxLayout(m_frames[28]);
    compact(flipCorrection);
    m_flipWaveformCorrection = namedCheck(
        element("chk_gm1", 4), "地震動波形の影響を考慮した等価加速度の補正を行う", m_frames[28]);
    m_flipChartPrint = namedButton("Command29", "帳票印刷設定", m_frames[28]);
    flipCorrection->addWidget(m_flipWaveformCorrection, 1);
    flipCorrection->addWidget(m_flipChartPrint);
    // No method is chosen yet. analysisMethodClicked shows this frame exactly when it hides frame
    // 2, so the two never appear together.
    m_frames[28]->hide();
    v->addWidget(m_frames[28]);
    // Both buttons open the same dialog, but switchClicked enables each by its own conditions.
    for (QPushButton* button : {m_liquefactionChartPrint, m_flipChartPrint}) {
        connect(button, &QPushButton::clicked, this, &BasicConditionsPage::editChartPrintSettings);
    }

    m_frames[29] = namedFrame("Fra_sonota(29)", "設計震度を算出する際の適用基準", tab);
    // Radio buttons exclude each other within one parent widget, so the frame itself forms the
    // group.
    auto* standards = new QVBoxLayout(m_frames[29]);
    compact(standards);
    m_standardButtons[0] =
        namedRadio(element("Opt_jk6", 0),
                   "港湾基準（構造物に合わせてフィルター条件を設定して下さい）", m_frames[29]);
    m_standardButtons[1] =
        namedRadio(element("Opt_jk6", 1),
                   "漁港基準（漁港新基準：重力式計算岸のフィルターを追加しました）", m_frames[29]);
    standards->addWidget(m_standardButtons[0]);
    standards->addWidget(m_standardButtons[1]);
    v->addWidget(m_frames[29]);

    m_frames[30] = namedFrame(
        "Fra_sonota(30)",
        "入力地震波の補正（漁港施設の地震・津波対策において必要になる場合があります）", tab);
    auto* smac = new QVBoxLayout(m_frames[30]);
    compact(smac);
    m_smacFilter =
        namedCheck("Chk_smac", "入力地震波に対しSMAC-B2相当フィルタを適用します", m_frames[30]);
    smac->addWidget(m_smacFilter);
    v->addWidget(m_frames[30]);

    m_frames[3] = namedFrame("Fra_sonota(3)", "加速度波形の算出位置", tab);
    auto* position = new QGridLayout(m_frames[3]);
    compact(position);
    m_outputPositionButtons[0] =
        namedRadio(element("Opt_jk2", 0), "地表面位置（標準）", m_frames[3]);
    m_outputPositionButtons[1] = namedRadio(element("Opt_jk2", 1), "任意指定位置", m_frames[3]);
    m_labels[7] = namedLabel(element("lbl_sonota", 7), "標高 (m)", m_frames[3]);
    m_outputElevation = new NumberBox("txt_gm0(0)", "###0.000", m_frames[3]);
    m_outputElevation->setFixedWidth(kBoxWidth);
    // The wave type needs a frame of its own: placed directly in frame 3, its two buttons would
    // join the exclusive group of the position buttons, and choosing one would clear the other
    // choice.
    m_frames[37] = namedFrame("Fra_sonota(37)", "", m_frames[3]);
    auto* waveType = new QHBoxLayout(m_frames[37]);
    waveType->setContentsMargins(6, 2, 6, 2);
    m_labels[57] = namedLabel(element("lbl_sonota", 57), "出力波形のタイプ", m_frames[37]);
    m_outputWaveTypeButtons[0] = namedRadio(element("Option_2E", 0), "E+F（標準）", m_frames[37]);
    m_outputWaveTypeButtons[1] = namedRadio(element("Option_2E", 1), "2E", m_frames[37]);
    waveType->addWidget(m_labels[57]);
    waveType->addWidget(m_outputWaveTypeButtons[0]);
    waveType->addWidget(m_outputWaveTypeButtons[1]);
    // No handler is connected to these two; backAnalysisFromSurface and ignoreStrainDependence
    // read them when asked.
    m_engineSwitches[0] = namedCheck(element("UpDown_SW", 0), "地表面から逆解析", m_frames[3]);
    m_engineSwitches[1] = namedCheck(element("UpDown_SW", 1), "ひずみ依存性を無視", m_frames[3]);
    position->addWidget(m_outputPositionButtons[0], 0, 0);
    position->addWidget(m_outputPositionButtons[1], 0, 1);
    position->addWidget(m_labels[7], 0, 2, Qt::AlignRight);
    position->addWidget(m_outputElevation, 0, 3);
    position->addWidget(m_frames[37], 1, 0, 1, 2);
    position->addWidget(m_engineSwitches[0], 1, 2);
    position->addWidget(m_engineSwitches[1], 1, 3);
    position->addWidget(new QLabel("加速度波形の出力ﾌｫﾙﾀﾞ （ﾌｧｲﾙ名：WAVE_ANS）", m_frames[3]), 2, 0,
                        1, 4);
    m_waveFolder = new QLineEdit(m_frames[3]);
    m_waveFolder->setObjectName("wave_fname");
    // The field is the sole store of the folder that outputFolder returns, so typing is blocked
    // and the text changes through setOutputFolder.
    m_waveFolder->setReadOnly(true);
    m_waveFolder->setFocusPolicy(Qt::NoFocus);
    m_waveFolder->setStyleSheet("color: #0000c0;");
    auto* choose = namedButton("Command1", "ﾌｫﾙﾀﾞ選択", m_frames[3]);
    connect(choose, &QPushButton::clicked, this, &BasicConditionsPage::chooseOutputFolder);
    position->addWidget(m_waveFolder, 3, 0, 1, 3);
    position->addWidget(choose, 3, 3);
    v->addWidget(m_frames[3]);
    v->addStretch();
    return tab;
}

QWidget* BasicConditionsPage::buildFilterTab() {
    auto* tab = namedFrame("Fra_sonota(17)", "", nullptr);
    tab->setFlat(true);
    auto* grid = new QGridLayout(tab);
    compact(grid);

    // Structure types: the port standard's ten buttons, the fishing-port standard's two.
    auto* types = new QVBoxLayout;
    m_frames[38] = namedFrame("Fra_sonota(38)", "構造物種別", tab);
    auto* port = new QVBoxLayout(m_frames[38]);
    compact(port);
    port->setSpacing(1);
    // Each call creates the buttons of one standard. The two calls together must cover every entry
    // of structureViews, because connectHandlers goes through the whole list.
    const auto addButtons = [this](bool fishingTypes, QGroupBox* frame, QVBoxLayout* layout) {
        for (const StructureView& view : structureViews()) {
            if (isFishingType(view.type) != fishingTypes) continue;
            // The reference writes the new button into the member under its structure type, while
            // the object name uses view.button; these are two separate numberings.
            QRadioButton*& button = m_structureButtons[view.type];
            button = namedRadio(element("opt_gm4", view.button), view.caption, frame);
            layout->addWidget(button);
        }
    };
    addButtons(false, m_frames[38], port);
    // The arbitrary quay is not offered.
    m_structureButtons[project::kArbitraryQuay]->hide();
    // The button is still created although it cannot be chosen, since connectHandlers looks up a
    // button for each type in the list.
    m_structureButtons[project::kArbitraryQuay]->setEnabled(false);
    m_pierRetaining = namedCheck("chk_ddm", "桟橋土留", m_frames[38]);
    // It stays off until structureTypeClicked shows a type whose formula depends on it.
    m_pierRetaining->setEnabled(false);
    port->addWidget(m_pierRetaining);
    m_frames[42] = namedFrame("Fra_sonota(42)", "構造物種別", tab);
    auto* fishing = new QVBoxLayout(m_frames[42]);
    compact(fishing);
    addButtons(true, m_frames[42], fishing);
    fishing->addStretch();
    // The port frame is the one shown at first; designStandardClicked swaps the two.
    m_frames[42]->hide();
    types->addWidget(m_frames[38]);
    types->addWidget(m_frames[42]);
    grid->addLayout(types, 0, 0, Qt::AlignTop);

    // Parameter frames: one place, at most one shown.
    auto* params = new QVBoxLayout;
    m_periodFromGround = namedCheck(element("chk_gm1", 2), "地盤を設定して固有周期を算出する", tab);
    params->addWidget(m_periodFromGround);
    m_structure = buildStructureFrames(tab);
    // The labels made with the parameter frames join the page's own map so that label() finds them
    // too. A number used in both would replace the page's entry, so the numbers must stay
    // distinct.
    for (auto it = m_structure.labels.cbegin(); it != m_structure.labels.cend(); ++it)
        m_labels[it.key()] = it.value();
    // Hidden widgets take no room in a layout, so whichever frame is shown appears at the same
    // place.
    for (QGroupBox* f : m_structure.frames) params->addWidget(f);
    params->addStretch();
    grid->addLayout(params, 0, 1);

    // Formula pictures: the filter below, the duration correction and kh beside each other.
    auto* filter = new QVBoxLayout;
    m_labels[8] = namedLabel(element("lbl_sonota", 8), "周波数特性を勘案したフィルター", tab);
    filter->addWidget(m_labels[8]);
    // These names must match kFilterPictures, which decides what is hidden when the type changes.
    for (const char* name : {"Image2", "Image5", "Image6", "Image7", "Image8", "Image11", "Image12",
                             "Image13", "Image14", "Image15"}) {
        QLabel* pic = makeFormulaPicture(name, tab);
        // Pictures start hidden because no structure type is chosen yet; the one shown later moves
        // up directly under its heading.
        pic->hide();
        m_pictures[name] = pic;
        filter->addWidget(pic);
    }
    filter->addStretch();
    grid->addLayout(filter, 1, 0, 1, 2);

    auto* bottom = new QHBoxLayout;
    auto* pColumn = new QVBoxLayout;
    m_labels[9] = namedLabel(element("lbl_sonota", 9), "継続時間補正の低減率", tab);
    pColumn->addWidget(m_labels[9]);
    for (int i = 0; i < 4; ++i) {
        QLabel* pic = makeFormulaPicture(element("img_p", i), tab);
        pic->hide();
        // The key is the composed object name, for example img_p(0), and must equal the spelling
        // in kPPictures; the loop over img_kh below does the same for kKhPictures.
        m_pictures[element("img_p", i)] = pic;
        pColumn->addWidget(pic);
    }
    pColumn->addStretch();
    auto* khColumn = new QVBoxLayout;
    m_labels[10] = namedLabel(element("lbl_sonota", 10), "照査用震度の特性値", tab);
    khColumn->addWidget(m_labels[10]);
    for (int i = 0; i < 5; ++i) {
        QLabel* pic = makeFormulaPicture(element("img_kh", i), tab);
        pic->hide();
        m_pictures[element("img_kh", i)] = pic;
        khColumn->addWidget(pic);
    }
    khColumn->addStretch();
    bottom->addLayout(pColumn, 2);
    bottom->addLayout(khColumn, 3);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    for (int i : {8, 9, 10}) {
        // The font is a copy, so the change has no effect until it is set back on the label.
        QFont f = m_labels[i]->font();
        f.setBold(true);
        m_labels[i]->setFont(f);
    }
    return tab;
}

QWidget* BasicConditionsPage::buildPeriodTab() {
    auto* tab = namedFrame("Fra_sonota(18)", "", nullptr);
    tab->setFlat(true);
    auto* h = new QHBoxLayout(tab);
    compact(h);
    // The second name serves structureTypeClicked, which retitles this frame and renames its grid
    // together for types that bring a ground caption.
    m_frames[31] = m_lowerGroundFrame = namedFrame("Fra_sonota(31)", "海底面下の地盤条件", tab);
    m_frames[32] = namedFrame("Fra_sonota(32)", "背後地の地盤条件", tab);
    m_gridTu = makePeriodGrid("Aflg_Tu", "海底面下の地盤条件", m_frames[31]);
    m_gridTb = makePeriodGrid("Aflg_Tb", "背後地の地盤条件", m_frames[32]);
    m_groundCallButtons[0] =
        namedButton(element("cmd_gm1", 0), "地盤条件を呼出して上書き", m_frames[31]);
    m_groundCallButtons[1] =
        namedButton(element("cmd_gm1", 1), "地盤条件を呼出して上書き", m_frames[32]);
    // Index 0 is the ground below the sea bottom and 1 the ground behind the structure, both for
    // the layout and for fillPeriodTable.
    for (int i = 0; i < 2; ++i) {
        QGroupBox* f = i == 0 ? m_frames[31] : m_frames[32];
        auto* v = new QVBoxLayout(f);
        compact(v);
        v->addWidget(m_groundCallButtons[i], 0, Qt::AlignLeft);
        v->addWidget(i == 0 ? m_gridTu : m_gridTb, 1);
        h->addWidget(f);
        connect(m_groundCallButtons[i], &QPushButton::clicked, this,
                [this, i] { fillPeriodTable(i); });
    }
    // A grid's table follows it whenever the focus leaves the grid (its cell editor included).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The numbering here is the reverse of the call buttons: 0 is m_gridTb and 1 is m_gridTu.
        for (int table : {0, 1}) {
            QWidget* grid = table == 0 ? m_gridTb : m_gridTu;
            // A cell editor is a descendant of its grid, so moving between the two is not leaving.
            // Going from an editor in m_gridTu to a button gives wasIn true and isIn false, and
            // periodGridLeft(1) runs. When the application loses the focus, now is null, which
            // also counts as leaving.
            const bool wasIn = old && (old == grid || grid->isAncestorOf(old));
            const bool isIn = now && (now == grid || grid->isAncestorOf(now));
            if (wasIn && !isIn) periodGridLeft(table);
        }
    });
    return tab;
}

void BasicConditionsPage::buildHiddenSpectrumFrame() {
    // The response-spectrum switch and its damping only carry values between the project and
    // the page; the frame is never shown.
    m_frames[1] = namedFrame("Fra_sonota(1)", "加速度応答スペクトルの計算 (Nigam法) ", this);
    auto* h = new QHBoxLayout(m_frames[1]);
    m_spectrumButtons[0] = namedRadio(element("Opt_jk4", 0), "計算する", m_frames[1]);
    m_spectrumButtons[1] = namedRadio(element("Opt_jk4", 1), "計算しない", m_frames[1]);
    m_spectrumDamping = new NumberBox("txt_gm0(5)", "###0.000", m_frames[1]);
    h->addWidget(m_spectrumButtons[0]);
    h->addWidget(m_spectrumButtons[1]);
    h->addWidget(m_spectrumDamping);
    // A hidden button still emits toggled, so setting the stored choice runs
    // responseSpectrumClicked although nobody sees the frame.
    m_frames[1]->hide();
}

QWidget* BasicConditionsPage::soilColumn() const { return m_column; }

QString BasicConditionsPage::outputFolder() const { return m_waveFolder->text(); }

void BasicConditionsPage::setOutputFolder(const QString& folder) { m_waveFolder->setText(folder); }

void BasicConditionsPage::showCalculationTabOnly() {
    // The first tab is selected before the others are disabled, because Qt moves the selection by
    // itself when the current tab is disabled. This is no lasting lock: the option handlers can
    // enable the tabs again later.
    m_tabs->setCurrentIndex(0);
    m_tabs->setTabEnabled(1, false);
    m_tabs->setTabEnabled(2, false);
}

bool BasicConditionsPage::backAnalysisFromSurface() const {
    return m_engineSwitches[0]->isChecked();
}

bool BasicConditionsPage::ignoreStrainDependence() const {
    return m_engineSwitches[1]->isChecked();
}

// The result may be null when neither source has a project, so callers test it before use.
project::ProjectData* BasicConditionsPage::data() { return m_data ? m_data : services().data; }

BasicConditionsPage::~BasicConditionsPage() {
    // The child widgets are deleted in the QWidget destructor, after this class's members are gone
    // but before QObject drops its connections. A focus change caused by that deletion would
    // otherwise run the lambda on a half-destroyed page.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

}  // namespace input
