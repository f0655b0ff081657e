/*
 * Builds the two-tab ground page and wires its signals; the constructor makes the soil-layer tab
 * first and the curve tab second. The builders keep the widgets that later code needs in members,
 * and one array of sixteen number boxes is filled by both of them, so it is complete only after
 * the second has run. From then on signals drive the page: a new table column, a chosen curve, an
 * edited cell, a focus change or an inner tab change each call a method of the page. Several
 * connections are made late on purpose, so that the order of the building steps matters.
 */
#include "main/input/ground_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "main/platform/edit_grid.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/widgets/number_box.h"
#include "main/widgets/page_widgets.h"

namespace input {

using platform::element;
using platform::namedButton;
using platform::namedFrame;
using platform::namedLabel;
using platform::namedRadio;
using widgets::ElidingLabel;
using widgets::kBoxWidth;
using widgets::NumberBox;
using widgets::VerticalLabel;

namespace {

// The legend labels of material numbers 3..12 (user curves 1..10).
constexpr int kLegendLabels[] = {20, 24, 25, 26, 27, 35, 36, 37, 38, 39};

// Gives the page's layouts one set of tight margins and spacing. A caller that wants another
// spacing must set it afterwards, as the two number lists do with their vertical spacing.
void compact(QLayout* layout) {
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
}

// The number lists come and go with the table's current column: they take the room the page
// has instead of asking for their texts' width, which would widen the main window for good.
void fitIntoLayout(QGroupBox* list) {
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A hidden widget takes no room in its layout, so a list costs the tab nothing until it is
    // shown.
    list->hide();
}

// Sizes are passed on in the units of PictureBox, the same figures that the curve tab converts
// from twips when it places the boxes.
platform::PictureBox* figureBox(const char* name, int w, int h, platform::BorderStyle border,
                                const QColor& back, QWidget* parent) {
    auto* box = new platform::PictureBox(w, h, border, parent);
    box->setObjectName(name);
    box->setBackColor(back);
    return box;
}

}  // namespace

// Builds both tabs before connecting the tab signal. QTabWidget already reports a current tab when
// the first one is added, and innerTabChanged must not run while the page is half built.
GroundPage::GroundPage(platform::PageServices& services, QWidget* parent)
    : platform::ProjectPage(services, parent) {
    setObjectName("page1");
    // Set before the tabs are built, because building the curve tab checks the first option and so
    // calls showCurve(0) inside this constructor.
    m_data = services.data;
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tab_gm(1)");
    // The order of these two calls fixes the index that innerTabChanged receives: 0 for the
    // layers, 1 for the curves.
    m_tabs->addTab(buildLayerTab(), "地盤条件");
    m_tabs->addTab(buildCurveTab(), "任意の材料特性");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &GroundPage::innerTabChanged);
}

// Returns the list without a parent; buildLayerTab puts it under its tab, and until then nothing
// owns it. Three fixed texts and a note fill column 0, and the ten curve names, created empty,
// fill columns 1 and 2.
QGroupBox* GroundPage::buildMaterialList() {
    auto* f = namedFrame("fra_gm1(0)", "材料特性（番号指定）", nullptr);
    auto* g = new QGridLayout(f);
    compact(g);
    g->setVerticalSpacing(1);
    const char* builtIn[] = {"0：塑性指数 IP=NP～9.4未満", "1：塑性指数 IP=9.4～30未満",
                             "2：塑性指数 IP=30以上"};
    // A smaller type than the page's: the list shares its row with two frames of boxes, and
    // the fixed texts leave the names of the user curves the room they can.
    const QFont small = platform::japaneseUiFont(8.0);
    const QFont smaller = platform::japaneseUiFont(7.5);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(builtIn[i], f);
        label->setFont(smaller);
        g->addWidget(label, i, 0);
    }
    auto* note = new QLabel("0～2：港湾の施設の技術上の基準", f);
    note->setStyleSheet("color: #0000c0;");
    note->setFont(smaller);
    g->addWidget(note, 3, 0);
    for (int k = 0; k < 10; ++k) {
        m_curveLegend[k] = new ElidingLabel(element("lbl_gm1", kLegendLabels[k]), {}, f);
        m_curveLegend[k]->setFont(small);
        // Five names to a column: k = 7, which is material number 10, uses label 37 and lands in
        // row 2 of column 2.
        g->addWidget(m_curveLegend[k], k < 5 ? k : k - 5, k < 5 ? 1 : 2);
    }
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 2);
    fitIntoLayout(f);
    return f;
}

// Like the material list, it is returned without a parent and hidden.
QGroupBox* GroundPage::buildDampingList() {
    auto* f = namedFrame("fra_gm1(1)", "散乱減衰（番号指定）", nullptr);
    auto* g = new QGridLayout(f);
    compact(g);
    g->setVerticalSpacing(1);
    const char* models[] = {"0：なし",
                            "1：減衰モデル（粘土）",
                            "2：減衰モデル（シルト）",
                            "3：減衰モデル（砂）",
                            "4：減衰モデル（礫）",
                            "5：減衰モデル（堆積岩<100m）",
                            "6：減衰モデル（堆積岩>100m）"};
    // Filled downwards, four to a column: models 0 to 3 stand in column 0 and models 4 to 6 in
    // column 1. Row 4 stays free for the note, which spans both columns.
    for (int i = 0; i < 7; ++i) g->addWidget(new QLabel(models[i], f), i % 4, i / 4);
    auto* note = new QLabel(
        "※減衰モデル ： 福島・翠川が既住の研究を取りまとめて提案した減衰モデル\n"
        "(日本建築学会構造系論文集、第460号、pp.37-46、1994)",
        f);
    note->setStyleSheet("color: #505050;");
    note->setWordWrap(true);
    g->addWidget(note, 4, 0, 1, 2);
    fitIntoLayout(f);
    return f;
}

// Stacks the layer table, the notes and a lower row that holds the site values, the linear damping
// constants and the number lists.
QWidget* GroundPage::buildLayerTab() {
    auto* tab = new QWidget;
    tab->setObjectName("Fra_sonota(21)");
    auto* v = new QVBoxLayout(tab);
    compact(v);

    m_layers = new platform::EditGrid(tab);
    m_layers->setObjectName("Aflg_Ds");
    m_layers->setNumberColumns(1, 10);
    m_layers->setTableName("地盤条件");
    v->addWidget(m_layers, 1);
    auto* notes = new QHBoxLayout;
    m_hint = namedLabel("lbl_sonota(43)",
                        "空中重量：地下水位より上は湿潤重量、以下は飽和重量を入力します", tab);
    m_hint->setStyleSheet("color: #0000c0;");
    notes->addWidget(m_hint, 1);
    notes->addWidget(
        new QLabel("基盤：最下データを基盤とし、条件に関わらず材料特性は弾性となります", tab));
    v->addLayout(notes);

    auto* lower = new QHBoxLayout;
    auto* site = namedFrame("Fra_sonota(22)", "地盤の条件", tab);
    auto* sg = new QGridLayout(site);
    compact(sg);
    const char* captions[] = {"地下水位 標高(m)", "上載荷重 （ｋN/m2）",
                              "基盤の減衰定数      （標準：0.000)"};
    // The index in m_txtGm1 is also the number in the box's name: 0 to 3 are made here, 4 to 13
    // are the curve names of the other tab, and 14 and 15 are the linear damping constants.
    for (int i = 0; i < 3; ++i) {
        m_txtGm1[i] = new NumberBox(element("txt_gm1", i), "###0.000", site);
        m_txtGm1[i]->setFixedWidth(kBoxWidth);
        sg->addWidget(new QLabel(captions[i], site), i, 0);
        sg->addWidget(m_txtGm1[i], i, 1);
    }
    // Made outside the loop because its caption is kept in a member, while the other three
    // captions are not needed again.
    m_frequencyLabel = namedLabel("lbl_sonota(33)", "弾性限界周波数(Hz)      （標準 6Hz）", site);
    m_txtGm1[3] = new NumberBox("txt_gm1(3)", "###0.000", site);
    m_txtGm1[3]->setFixedWidth(kBoxWidth);
    sg->addWidget(m_frequencyLabel, 3, 0);
    sg->addWidget(m_txtGm1[3], 3, 1);
    lower->addWidget(site);

    auto* linear = namedFrame("Fra_sonota(23)", "線形の減衰定数", tab);
    auto* lg = new QGridLayout(linear);
    compact(lg);
    for (int i = 0; i < 2; ++i) {
        m_txtGm1[14 + i] = new NumberBox(element("txt_gm1", 14 + i), "###0.000", linear);
        m_txtGm1[14 + i]->setFixedWidth(kBoxWidth);
        // These two values are not project data, so they get their starting number here.
        m_txtGm1[14 + i]->setText("0.000");
        lg->addWidget(new QLabel(i == 0 ? "材料特性 -2" : "材料特性 -3", linear), i, 0);
        lg->addWidget(m_txtGm1[14 + i], i, 1);
    }
    auto* caution = new QLabel("注意！！", linear);
    caution->setStyleSheet("color: #c00000; font-weight: bold;");
    auto* cautionText = new QLabel("この値はデータ保存されません。\n計算毎に確認。", linear);
    cautionText->setStyleSheet("color: #c00000;");
    lg->addWidget(caution, 2, 0);
    lg->addWidget(cautionText, 3, 0, 1, 2);
    lower->addWidget(linear);

    auto* lists = new QVBoxLayout;
    m_materialList = buildMaterialList();
    m_dampingList = buildDampingList();
    // Takes ownership of the lists, which were built without a parent. Changing the parent also
    // hides a widget, which does no harm here as both are hidden already.
    m_materialList->setParent(tab);
    m_dampingList->setParent(tab);
    lists->addWidget(m_materialList);
    lists->addWidget(m_dampingList);
    lists->addStretch();
    lower->addLayout(lists, 1);
    v->addLayout(lower);
    // Connected last, when the hint and both lists that layerColumnChanged works on exist.
    connect(m_layers, &platform::EditGrid::columnChanged, this, &GroundPage::layerColumnChanged);
    return tab;
}

// Lays out the figure above the curve names on the left and the table over the full height on the
// right. The first curve is selected near the end, once everything it may touch has been made.
QWidget* GroundPage::buildCurveTab() {
    auto* tab = new QWidget;
    tab->setObjectName("Fra_sonota(20)");
    auto* grid = new QGridLayout(tab);
    compact(grid);

    // The figure: G/G0 labels, plot and damping labels side by side, strain labels below, in
    // the places the boxes have relative to each other.
    auto* figure = new QWidget(tab);
    const auto px = [](int twips) { return platform::twipsToPixels(twips); };
    const int titleWidth = 22;
    m_gLabels = figureBox("pic_gm1_y1", 615, 3435, platform::BorderStyle::None,
                          palette().color(QPalette::Button), figure);
    m_plot =
        figureBox("Pic_gm1", 6135, 3435, platform::BorderStyle::FixedSingle, Qt::white, figure);
    m_hLabels = figureBox("pic_gm1_y2", 615, 3435, platform::BorderStyle::None,
                          palette().color(QPalette::Button), figure);
    m_strainLabels = figureBox("pic_gm1_x", 7335, 555, platform::BorderStyle::None,
                               palette().color(QPalette::Button), figure);
    // Placed by hand with neighbours overlapping by 15 twips, so no gap shows: the left labels are
    // 615 wide but the plot starts at 600, and the plot ends at 6735 where the right labels start
    // at 6720. The strain labels span all three, 6720 + 615 = 7335. Where boxes overlap, the one
    // created later lies on top.
    m_gLabels->move(titleWidth, 0);
    m_plot->move(titleWidth + px(600), 0);
    m_hLabels->move(titleWidth + px(6720), 0);
    m_strainLabels->move(titleWidth, px(3420));
    auto* gTitle = new VerticalLabel("せん断剛性比Ｇ／Ｇｍａｘ", figure);
    gTitle->setGeometry(0, 0, titleWidth, px(3435));
    auto* hTitle = new VerticalLabel("減衰定数ｈ", figure);
    hTitle->setGeometry(titleWidth + px(7335), 0, titleWidth, px(3435));
    auto* strainTitle = new QLabel("せん断ひずみ", figure);
    strainTitle->setAlignment(Qt::AlignCenter);
    strainTitle->setGeometry(titleWidth, px(3420 + 555), px(7335), 18);
    // The children are not in a layout, so the figure has no size of its own to offer the grid and
    // must be given one. The 20 pixels at the bottom hold the strain title, which is 18 high.
    figure->setFixedSize(2 * titleWidth + px(7335), px(3420 + 555) + 20);
    grid->addWidget(figure, 0, 0, Qt::AlignTop | Qt::AlignLeft);

    // The ten curves: an option and the curve's name box each.
    auto* curves = namedFrame("Fra_sonota(24)", "材料特性の名称変更ができます", tab);
    auto* cg = new QGridLayout(curves);
    compact(cg);
    for (int k = 0; k < 10; ++k) {
        m_optGh[k] = namedRadio(element("opt_gh", k), QString("オリジナル%1").arg(k + 1), curves);
        // Holds a name and not a number, so no number format is passed.
        m_txtGm1[4 + k] = new NumberBox(element("txt_gm1", 4 + k), nullptr, curves);
        m_txtGm1[4 + k]->setCaption(QString("オリジナル%1").arg(k + 1));
        // Each curve takes two grid columns, five curves to a block: k = 7 gives row 2, with the
        // option in column 2 and its name box in column 3.
        const int row = k % 5, col = (k / 5) * 2;
        cg->addWidget(m_optGh[k], row, col);
        cg->addWidget(m_txtGm1[4 + k], row, col + 1);
        connect(m_optGh[k], &QRadioButton::toggled, this, [this, k](bool on) {
            // A change of choice also toggles the old option off; ignoring that signal lets
            // showCurve run once per change.
            if (on) showCurve(k);
        });
        // Clicking into a name box brings up its curve.
        connect(m_txtGm1[4 + k], &NumberBox::focused, this, [this, k] {
            // Goes through the option instead of calling showCurve directly, so the checked option
            // and the shown curve cannot drift apart.
            if (!m_optGh[k]->isChecked()) m_optGh[k]->setChecked(true);
        });
    }
    auto* read = namedButton("Command15", "読み込み", curves);
    auto* write = namedButton("Command14", "書き出し", curves);
    connect(read, &QPushButton::clicked, this, &GroundPage::readCurve);
    connect(write, &QPushButton::clicked, this, &GroundPage::writeCurve);
    auto* fileRow = new QHBoxLayout;
    auto* fileNote = new QLabel("※個別のﾌｧｲﾙ入出力機能を付加しました", curves);
    fileNote->setStyleSheet("color: #0000c0;");
    fileRow->addWidget(fileNote, 1);
    fileRow->addWidget(read);
    fileRow->addWidget(write);
    cg->addLayout(fileRow, 5, 0, 1, 4);
    cg->setColumnStretch(1, 1);
    cg->setColumnStretch(3, 1);
    grid->addWidget(curves, 1, 0);

    auto* tableColumn = new QVBoxLayout;
    auto* tableNote = new QLabel(
        "任意の材料特性を選択して表形式でせん断剛性比と減衰定数を設定します （max=100点）", tab);
    tableNote->setWordWrap(true);
    tableColumn->addWidget(tableNote);
    m_curveTable = new platform::EditGrid(tab);
    m_curveTable->setObjectName("Aflg_NM");
    m_curveTable->setNumberColumns(1, 3);
    m_curveTable->setTableName("任意の材料特性");
    tableColumn->addWidget(m_curveTable, 1);
    grid->addLayout(tableColumn, 0, 1, 2, 1);
    grid->setColumnStretch(1, 1);
    setUpCurveTable(101);
    // Runs showCurve(0) at once through the toggled handler, so it has to follow the figure, the
    // name boxes and the table set-up.
    m_optGh[0]->setChecked(true);

    // Connected after the first curve was shown, so that filling the table for it cannot arrive as
    // a user's edit.
    connect(m_curveTable, &platform::EditGrid::cellEdited, this, &GroundPage::curveCellEdited);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Counts the table and the widgets inside it as one, so moving from the grid into a cell's
        // editor is not a leave. A null widget, as when the application loses the focus, counts as
        // outside, and curveTableLeft then runs.
        const auto inTable = [this](QWidget* w) {
            return w && (w == m_curveTable || m_curveTable->isAncestorOf(w));
        };
        if (inTable(old) && !inTable(now)) curveTableLeft();
    });
    return tab;
}

// The disconnection QObject does by itself comes too late, since ~QObject runs after ~QWidget has
// destroyed the children. The null slot removes every connection of this signal to the page.
GroundPage::~GroundPage() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

}  // namespace input
