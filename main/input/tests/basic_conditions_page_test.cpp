#include "main/input/basic_conditions_page.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "main/input/tests/page_fixture.h"
#include "main/input/tests/sample_model.h"
#include "main/platform/edit_grid.h"
#include "main/widgets/number_box.h"

namespace input {
namespace {

using widgets::NumberBox;

// The page member is built after the base fixture, whose services it takes, and before the
// constructor body loads the sample model. The widgets therefore show that model only once a test
// calls showData.
class BasicConditionsTest : public testing::PageTest {
protected:
    BasicConditionsTest() { data = testing::sampleModel(); }
    QLineEdit* box(const QString& name) { return child<QLineEdit>(page, name); }
    QString text(const QString& name) { return child<QLabel>(page, name)->text(); }
    QTabWidget* tabs() { return child<QTabWidget>(page, "tab_gm(0)"); }
    platform::EditGrid* grid(const char* name) { return child<platform::EditGrid>(page, name); }

    BasicConditionsPage page{services};
};

// A round trip must lose nothing: show, store and show again. The names o and c refer into data
// itself, so the expectations after storeData read what the page wrote, not what the test set.
TEST_F(BasicConditionsTest, ShowStoreShowKeepsTheData) {
    auto& o = data.options;
    o.analysisMethod = 1;
    o.outputAtElevation = true;
    o.outputElevation = -3.5;
    o.outputWave2E = true;
    o.periodDivisions = 512;
    o.periodMin = 0.05;
    o.periodMax = 5.0;
    o.waveformCorrection = false;
    o.flipWaveformCorrection = false;
    o.applySmacFilter = true;
    o.computeResponseSpectrum = true;
    auto& c = data.working.conditions;
    c.structureType = project::kCantileverSheetPileC;
    c.fishingStructure = 1;
    for (int p = 0; p < 5; ++p) {
        // Each pair gets its own value, for example 1.25 + 1 + 30 = 32.25 for parameter 1 in slot
        // 3, so two boxes wired to each other's field would be noticed. Slot 2 is left out here
        // and in the comparison below.
        for (int slot : {0, 1, 3, 4}) c.structParams[p][slot] = 1.25 + p + 10 * slot;
    }
    c.frictionMat = 1;
    c.pierRetaining = true;
    c.pierPeriod = 0.85;
    c.pierDamping = 0.15;
    c.lateralK25 = 1200;
    c.lateralK35 = 600;
    c.targetResidual = 25.5;
    // A full copy taken before the page touches anything; the comparisons need it because data is
    // overwritten by the store.
    const project::ProjectData before = data;

    page.showData(data);
    // The text is kept to prove that the second show formats the stored value just as the first
    // did.
    const QString shownParam = box("txt_gm0_f(3)")->text();
    page.storeData(data);
    const auto& bo = before.options;
    EXPECT_EQ(o.jobName, bo.jobName);
    EXPECT_EQ(o.analysisMethod, bo.analysisMethod);
    EXPECT_TRUE(o.outputAtElevation);
    EXPECT_DOUBLE_EQ(o.outputElevation, -3.5);
    EXPECT_TRUE(o.outputWave2E);
    EXPECT_EQ(o.periodDivisions, 512);
    EXPECT_DOUBLE_EQ(o.periodMin, 0.05);
    EXPECT_DOUBLE_EQ(o.periodMax, 5.0);
    EXPECT_TRUE(o.judgeLiquefaction);
    EXPECT_TRUE(o.calculateKh);
    EXPECT_FALSE(o.waveformCorrection);
    EXPECT_FALSE(o.flipWaveformCorrection);
    EXPECT_TRUE(o.applySmacFilter);
    EXPECT_TRUE(o.computeResponseSpectrum);
    EXPECT_EQ(o.designStandard, 0);
    const auto& bc = before.working.conditions;
    EXPECT_EQ(c.structureType, bc.structureType);
    EXPECT_EQ(c.fishingStructure, 1);
    for (int p = 0; p < 5; ++p) {
        for (int slot : {0, 1, 3, 4}) {
            EXPECT_DOUBLE_EQ(c.structParams[p][slot], bc.structParams[p][slot]) << p << "," << slot;
        }
    }
    EXPECT_EQ(c.frictionMat, 1);
    EXPECT_TRUE(c.pierRetaining);
    EXPECT_DOUBLE_EQ(c.pierPeriod, 0.85);
    EXPECT_DOUBLE_EQ(c.pierDamping, 0.15);
    EXPECT_DOUBLE_EQ(c.lateralK25, 1200);
    EXPECT_DOUBLE_EQ(c.lateralK35, 600);
    EXPECT_DOUBLE_EQ(c.targetResidual, 25.5);
    EXPECT_TRUE(c.periodFromGround);
    const auto& w = data.working;
    const auto& bw = before.working;
    ASSERT_EQ(w.counts.tuLayerCount, bw.counts.tuLayerCount);
    ASSERT_EQ(w.counts.tbLayerCount, bw.counts.tbLayerCount);
    for (int i = 0; i < w.counts.tuLayerCount; ++i) {
        EXPECT_DOUBLE_EQ(w.tuLayers[i].thickness, bw.tuLayers[i].thickness);
        EXPECT_DOUBLE_EQ(w.tuLayers[i].vs, bw.tuLayers[i].vs);
    }
    EXPECT_DOUBLE_EQ(w.tbLayers[1].thickness, 7.5);
    // Storing valid values must not raise any message.
    EXPECT_TRUE(prompter.asked().empty());

    page.showData(data);
    EXPECT_EQ(box("txt_gm0_f(3)")->text(), shownParam);
    EXPECT_EQ(box("txt_gm0(2)")->text(), "512");
    EXPECT_EQ(text("lbl_sonota(92)"), "Tu = 0.354s");
}

// A letter for a digit ("1O.5" in the wall height) or a mark that would cut the number short
// ("1,000") is named with its box, as the ground table names its cells, and the box keeps what
// it held; a number, in full width or with its unit, or an empty box, passes without a word.
TEST_F(BasicConditionsTest, ATextThatIsNotANumberIsNamedWithItsBox) {
    page.showData(data);
    auto* wall = child<NumberBox>(page, "txt_gm0_b(0)");
    const QString held = wall->text();
    wall->setText("1O.5");
    // Setting the text alone checks nothing; the reformat is what judges the entry, reports it and
    // restores the held number.
    wall->reformat();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(
        prompter.asked()[0].text,
        QStringLiteral("「壁高 （m）」の「1O.5」は数値ではありません。入力を取り消しました。"));
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Warning);
    EXPECT_EQ(wall->text(), held);
    // Pairs of what is typed and what the box makes of it: surrounding blanks, an exponent, an
    // empty box, full-width digits and a unit are accepted. The last pair matters further down, as
    // it leaves 7.000 in the box.
    const std::pair<const char*, const char*> fine[] = {{"10.5", "10.500"},
                                                        {" 2e1 ", "20.000"},
                                                        {"", "0.000"},
                                                        {"１２．５", "12.500"},
                                                        {"７ｍ", "7.000"}};
    for (const auto& [typed, shown] : fine) {
        wall->setText(QString::fromUtf8(typed));
        wall->reformat();
        EXPECT_EQ(wall->text(), shown) << typed;
    }
    EXPECT_EQ(prompter.asked().size(), 1u);
    // A typo not yet left is read as what the box held, never as the number it begins with.
    wall->setText("1,000");
    page.storeData(data);
    // The 7.0 is the last accepted entry of the loop above, ７ｍ. Reading "1,000" by its beginning
    // would have given 1. The store itself adds no message; the refusal comes with the reformat
    // that follows.
    EXPECT_DOUBLE_EQ(data.working.conditions.structParams[0][1], 7.0);
    EXPECT_EQ(prompter.asked().size(), 1u);
    wall->reformat();
    EXPECT_EQ(wall->text(), "7.000");
    auto* damping = child<NumberBox>(page, "txt_gm0_b(3)");
    damping->setText("1O");
    damping->reformat();
    // The three messages are the one for "1O.5", the one for "1,000" when it was reformatted, and
    // this one. The last is looked up by its place, so an extra message earlier would break the
    // check.
    ASSERT_EQ(prompter.asked().size(), 3u);
    EXPECT_TRUE(prompter.asked()[2].text.startsWith(QStringLiteral("「許容される変形量 （cm）」")));
}

// The box shows 0.050 whatever the project holds, and the store writes that back, so a differing
// value such as 0.08 does not survive a show and store.
TEST_F(BasicConditionsTest, TheHiddenSpectrumDampingComesBackAsTheStandard) {
    data.options.spectrumDamping = 0.08;
    page.showData(data);
    EXPECT_EQ(box("txt_gm0(5)")->text(), "0.050");
    page.storeData(data);
    EXPECT_DOUBLE_EQ(data.options.spectrumDamping, 0.05);
}

// Halves go to the even neighbour: 256.5 is stored as 256 and 257.5 as 258. Two inputs are needed,
// since the first alone would also pass if the fraction were cut off.
TEST_F(BasicConditionsTest, StoreTakesCountsAndDigitsIntoRange) {
    data.options.roundingDigits = 5;
    page.showData(data);
    EXPECT_EQ(text("lbl_sonota(55)"), "：5桁");
    box("txt_gm0(2)")->setText("256.5");
    page.storeData(data);
    EXPECT_EQ(data.options.periodDivisions, 256);
    EXPECT_EQ(data.options.roundingDigits, 3);
    // The store brings the 5 decimals down to 3 in the data but does not refresh the label, which
    // keeps the text of the last show.
    EXPECT_EQ(text("lbl_sonota(55)"), "：5桁");
    box("txt_gm0(2)")->setText("257.5");
    page.storeData(data);
    EXPECT_EQ(data.options.periodDivisions, 258);
}

TEST_F(BasicConditionsTest, RefusedImprovementFactorsAreSetToOneWithAMessageEach) {
    const QString message =
        "地盤改良による低減係数(as)は0.001以上の値です。\r\n低減しない場合はas=1.000とします。\r\n"
        "入力値0.000を1.000に変更しました。";
    data.working.conditions.structureType = project::kGravityBreakwater;
    page.showData(data);
    // The digit in the box name picks the parameter and the letter picks the slot, so this box
    // belongs to slot 4 of kParamAs.
    box("txt_gm0_g(4)")->setText("0.000");
    page.storeData(data);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, message);
    EXPECT_EQ(prompter.asked()[0].title, "Sorvenda");
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Warning);
    // The replacement has to reach both the data and the box; otherwise the next store would
    // refuse the same 0.000 again.
    EXPECT_DOUBLE_EQ(data.working.conditions.structParams[project::kParamAs][4], 1.0);
    EXPECT_EQ(box("txt_gm0_g(4)")->text(), "1.000");

    prompter.clear();
    // All four factor boxes are refused in one store, although only one structure type is chosen,
    // and each refusal gives a message of its own.
    for (const char* name : {"txt_gm0_b(4)", "txt_gm0_c(4)", "txt_gm0_f(4)", "txt_gm0_g(4)"}) {
        box(name)->setText("-1.000");
    }
    page.storeData(data);
    EXPECT_EQ(prompter.asked().size(), 4u);
    for (int slot : {0, 1, 3, 4}) {
        EXPECT_DOUBLE_EQ(data.working.conditions.structParams[project::kParamAs][slot], 1.0);
    }
}

// A code without a button of its own must survive a show and store. The arbitrary quay is shown by
// the button opt_gm4(1), yet the store must keep its own code and not take that of the button.
TEST_F(BasicConditionsTest, StructureCodesOutsideTheButtonsLeaveTheChoiceAlone) {
    data.working.conditions.structureType = project::kStructureNone;
    page.showData(data);
    page.storeData(data);
    EXPECT_EQ(data.working.conditions.structureType, project::kStructureNone);

    data.working.conditions.structureType = project::kArbitraryQuay;
    page.showData(data);
    EXPECT_TRUE(child<QRadioButton>(page, "opt_gm4(1)")->isChecked());
    page.storeData(data);
    EXPECT_EQ(data.working.conditions.structureType, project::kArbitraryQuay);
}

// Rows 1 and 3 are filled and row 2 is left blank, so the count is 3 and the middle layer has
// velocity 0.
TEST_F(BasicConditionsTest, PeriodGridsCountEmptyRowsInsideTheFilledRange) {
    page.showData(data);
    auto* tb = grid("Aflg_Tb");
    tb->clearCells();
    tb->setRowText(1, "1\t5\t150");
    tb->setRowText(3, "3\t4\t200");
    page.storeData(data);
    EXPECT_EQ(data.working.counts.tbLayerCount, 3);
    EXPECT_EQ(data.working.tbLayers[1].vs, 0.0);
    for (const char* label :
         {"lbl_sonota(17)", "lbl_sonota(27)", "lbl_sonota(91)", "lbl_sonota(98)"}) {
        // A layer with velocity 0 makes the whole period 0.000. The two filled rows alone would
        // give 4 * 5 / 150 + 4 * 4 / 200 = 0.213, so the labels show that the blank row is not
        // just skipped.
        EXPECT_EQ(text(label), "Tb = 0.000s");
    }
    EXPECT_EQ(text("lbl_sonota(18)"), "Tu = 0.354s");
}

// 業務名称 takes only what the project file holds: a character code page 932 lacks is refused as
// it is typed or pasted, the box says so, and the rest of the text stays with the caret after it.
TEST_F(BasicConditionsTest, TheJobNameRefusesCharactersTheFileCannotHold) {
    page.showData(data);
    auto* box = child<QLineEdit>(page, "txt_gm0(1)");
    box->setText(QStringLiteral("港"));
    box->end(false);
    // One key event carries the whole text, the way an input method or a paste can deliver several
    // characters at once.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("Café ½ 한글 😀"));
    QApplication::sendEvent(box, &typed);
    // Only the refused characters go; the three blanks between them stay. With 港, C, a and f that
    // makes 7 characters, which is where the caret must stand.
    EXPECT_EQ(box->text(), QStringLiteral("港Caf   "));
    EXPECT_EQ(box->cursorPosition(), 7);
    EXPECT_TRUE(prompter.asked().empty());  // said once the key is handled
    QApplication::processEvents();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text,
              QStringLiteral("「業務名称」の「é½한글😀」は条件ﾌｧｲﾙに保存できない文字のため、"
                             "入力を取り消しました。"));
    // Half-width kana, the wave dash and the Roman numeral are all in the code page, so the count
    // of messages must stay at 1.
    QKeyEvent more(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("ｶﾞ～Ⅰ"));
    QApplication::sendEvent(box, &more);
    QApplication::processEvents();
    EXPECT_EQ(prompter.asked().size(), 1u);
    page.storeData(data);
    EXPECT_EQ(data.options.jobName, "港Caf   ｶﾞ～Ⅰ");
}

// A period cell refuses a text that is no number where it is typed; a number with its unit is
// the number.
TEST_F(BasicConditionsTest, PeriodCellsRefuseATextThatIsNoNumber) {
    data.working.counts.tbLayerCount = 1;
    data.working.tbLayers[0] = {5, 150};
    page.showData(data);
    auto* tb = grid("Aflg_Tb");
    // Writes through the grid's model as a finished cell edit does. The model leaves out the
    // header row and column, so grid cell (2, 1) is model row 0, column 1. The events are
    // processed because the refusal message may come only after the edit.
    const auto type = [&](int column, int row, const QString& text) {
        tb->model()->setData(tb->model()->index(row - 1, column - 1), text, Qt::EditRole);
        QApplication::processEvents();
    };
    type(2, 1, "l50");
    // The refused "l50" begins with a letter l, and the cell returns to the number it held.
    EXPECT_EQ(tb->cellText(2, 1), "150.000");
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text,
              "背後地の地盤条件 1行目「せん断波速度(m/sec)」の「l50」は数値ではありません。"
              "入力を取り消しました。");
    // Typing into the row below the last layer adds a layer, so the store must count 2. The unit
    // in "4m" is dropped without a message.
    type(1, 2, "4m");
    type(2, 2, "200");
    page.storeData(data);
    EXPECT_EQ(data.working.counts.tbLayerCount, 2);
    EXPECT_EQ(data.working.tbLayers[0].vs, 150.0);
    EXPECT_EQ(data.working.tbLayers[1].thickness, 4.0);
    EXPECT_EQ(prompter.asked().size(), 1u);

    // The lower grid's refusal calls the table as its frame reads for the structure.
    auto* tu = grid("Aflg_Tu");
    for (const auto structure : {project::kGravityQuayWall, project::kSheetPileVerticalAnchor}) {
        data.working.conditions.structureType = structure;
        page.showData(data);
        prompter.clear();
        // Model index (0, 0) is the thickness cell of the first row. The expected text takes the
        // title from the frame on the page, so the test holds for both structures although their
        // captions may differ.
        tu->model()->setData(tu->model()->index(0, 0), QStringLiteral("2OO"), Qt::EditRole);
        QApplication::processEvents();
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(prompter.asked()[0].text,
                  child<QGroupBox>(page, "Fra_sonota(31)")->title() +
                      " 1行目「層厚(m)」の「2OO」は数値ではありません。入力を取り消しました。");
    }
}

// Filling the Tu table from the layers asks first and, when confirmed, replaces that table only.
// The Tb row typed beforehand was never stored by the test, so it shows whether the fill keeps
// open edits of the other grid.
TEST_F(BasicConditionsTest, FillingATableFromTheLayersKeepsTheOtherTableAsEdited) {
    auto& set = data.working;
    const double tops[] = {0, -5, -12, -20};
    const double vs[] = {150, 200, 300, 400};
    for (int i = 0; i < 4; ++i) {
        set.layers[i].topElevation = tops[i];
        set.layers[i].vs = vs[i];
    }
    set.counts.layerCount = 4;
    data.working.conditions.periodFromGround = false;
    page.showData(data);
    grid("Aflg_Tb")->setRowText(3, "3\t2\t100");

    prompter.queue(platform::Answer::Cancel);
    page.fillPeriodTable(0);
    EXPECT_EQ(data.working.counts.tuLayerCount, 3);
    // After Cancel the sample's own first thickness of 8.0 is still there; the layers above would
    // have given 0 - (-5) = 5.
    EXPECT_DOUBLE_EQ(data.working.tuLayers[0].thickness, 8.0);

    prompter.queue(platform::Answer::Ok);
    page.fillPeriodTable(0);
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[1].text, "固有周期算出用の地盤条件を初期化します");
    EXPECT_EQ(prompter.asked()[1].defaultButton, platform::Answer::Cancel);
    // Four layers give three rows, because a thickness is the distance to the next top and the
    // last layer has none below it.
    EXPECT_EQ(data.working.counts.tuLayerCount, 3);
    EXPECT_DOUBLE_EQ(data.working.tuLayers[1].thickness, 7.0);
    EXPECT_DOUBLE_EQ(data.working.tuLayers[2].vs, 300);
    for (const char* label :
         {"lbl_sonota(18)", "lbl_sonota(26)", "lbl_sonota(92)", "lbl_sonota(99)"}) {
        // The rows are 5 m at 150, 7 m at 200 and 8 m at 300, so Tu = 4 * (5/150 + 7/200 + 8/300)
        // = 0.380.
        EXPECT_EQ(text(label), "Tu = 0.380s");
    }
    // A confirmed fill also ticks the switch that takes the periods from the ground, in the data
    // and on the page.
    EXPECT_TRUE(data.working.conditions.periodFromGround);
    EXPECT_TRUE(child<QCheckBox>(page, "chk_gm1(2)")->isChecked());
    EXPECT_EQ(data.working.counts.tbLayerCount, 3);
    EXPECT_DOUBLE_EQ(data.working.tbLayers[2].vs, 100);
}

// One structure type and the widgets it must show. The loops of the test go through whole groups
// of widgets, so a wrong picture left visible fails as surely as a missing one.
struct StructureCase {
    int standard;
    int code;  // StructureType, or FishingStructure for the fishing-port standard
    const char* frame;
    const char* filter;
    const char* p;
    const char* kh;
    const char* groundCaption;
    bool periodSwitch;  // the natural-period switch and its tab are offered
};

class StructureLogicTest : public BasicConditionsTest,
                           public ::testing::WithParamInterface<StructureCase> {};

TEST_P(StructureLogicTest, ShowsTheFrameAndFormulasOfTheType) {
    const StructureCase& sc = GetParam();
    // A sheet-pile quay with the natural-period switch ticked first, so that the show of the case
    // leaves the switch as it is and the tab as the structure's handler sets it.
    project::ProjectData ticked = data;
    ticked.options.designStandard = 0;
    ticked.working.conditions.structureType = project::kSheetPileVerticalAnchor;
    ticked.working.conditions.periodFromGround = true;
    page.showData(ticked);
    data.working.conditions.periodFromGround = true;
    data.options.designStandard = static_cast<std::int16_t>(sc.standard);
    if (sc.standard == 0) {
        // Only the code of the chosen standard is set. The other keeps the sample's value, which
        // the case of the general structure depends on for its caption.
        data.working.conditions.structureType = static_cast<std::int16_t>(sc.code);
    } else {
        data.working.conditions.fishingStructure = static_cast<std::int16_t>(sc.code);
    }
    page.showData(data);
    for (const char* f :
         {"fra_gm0(0)", "fra_gm0(1)", "fra_gm0(2)", "fra_gm0(5)", "fra_gm0(6)", "fra_gm0(7)"}) {
        EXPECT_EQ(shown(page, f), QString(f) == sc.frame) << f;
    }
    for (const char* pic : {"Image2", "Image5", "Image6", "Image7", "Image8", "Image11", "Image12",
                            "Image13", "Image14", "Image15"}) {
        EXPECT_EQ(shown(page, pic), QString(pic) == sc.filter) << pic;
    }
    for (int i = 0; i < 4; ++i) {
        const QString name = QString("img_p(%1)").arg(i);
        EXPECT_EQ(shown(page, name), name == sc.p) << name.toStdString();
    }
    for (int i = 0; i < 5; ++i) {
        const QString name = QString("img_kh(%1)").arg(i);
        EXPECT_EQ(shown(page, name), name == sc.kh) << name.toStdString();
    }
    EXPECT_EQ(child<QGroupBox>(page, "Fra_sonota(31)")->title(), sc.groundCaption);
    EXPECT_EQ(shown(page, "chk_gm1(2)"), sc.periodSwitch);
    EXPECT_EQ(tabs()->isTabEnabled(2), sc.periodSwitch);
    EXPECT_EQ(shown(page, "Fra_sonota(38)"), sc.standard == 0);
    EXPECT_EQ(shown(page, "Fra_sonota(42)"), sc.standard == 1);
}

// Types 1 and 4 expect the same widgets, and 7 and 8 differ only in their frame. A new structure
// type needs a row here.
INSTANTIATE_TEST_SUITE_P(
    Types, StructureLogicTest,
    ::testing::Values(
        StructureCase{0, 0, "fra_gm0(0)", "Image6", "", "img_kh(3)", "海底面下の地盤条件", false},
        StructureCase{0, 1, "fra_gm0(1)", "Image7", "img_p(0)", "img_kh(0)", "ｹｰｿﾝ下の地盤条件",
                      true},
        StructureCase{0, 2, "fra_gm0(2)", "Image2", "img_p(1)", "img_kh(1)", "海底面下の地盤条件",
                      true},
        StructureCase{0, 3, "fra_gm0(2)", "Image8", "img_p(2)", "img_kh(2)", "海底面下の地盤条件",
                      true},
        StructureCase{0, 4, "fra_gm0(1)", "Image7", "img_p(0)", "img_kh(0)", "ｹｰｿﾝ下の地盤条件",
                      true},
        StructureCase{0, 6, "fra_gm0(5)", "", "", "img_kh(3)", "海底面下の地盤条件", false},
        StructureCase{0, 7, "fra_gm0(6)", "Image11", "img_p(3)", "img_kh(4)", "海底面下の地盤条件",
                      true},
        StructureCase{0, 8, "fra_gm0(7)", "Image11", "img_p(3)", "img_kh(4)", "海底面下の地盤条件",
                      true},
        StructureCase{0, 9, "fra_gm0(2)", "Image13", "img_p(1)", "img_kh(1)", "海底面下の地盤条件",
                      true},
        // The general structure keeps the caption of the port type held in the same data.
        StructureCase{1, 0, "", "Image15", "", "", "ｹｰｿﾝ下の地盤条件", false},
        StructureCase{1, 1, "fra_gm0(1)", "Image14", "img_p(0)", "img_kh(0)", "ｹｰｿﾝ下の地盤条件",
                      true}));

// One page is taken through a chain of clicks without a new show, so each expectation rests on the
// buttons pressed before it.
TEST_F(BasicConditionsTest, DetailsOfTheStructureLogic) {
    data.working.conditions.structureType = project::kGravityQuayWall;
    page.showData(data);
    auto* ddm = child<QCheckBox>(page, "chk_ddm");
    EXPECT_TRUE(ddm->isEnabled());
    // Ticking the box swaps the filter picture, Image7 for Image12, while the structure type stays
    // the same.
    ddm->setChecked(true);
    EXPECT_TRUE(shown(page, "Image12"));
    EXPECT_FALSE(shown(page, "Image7"));
    // Deep mixing: Image7, the retaining switch disabled, the factor box disabled.
    child<QRadioButton>(page, "opt_gm4(3)")->setChecked(true);
    EXPECT_TRUE(shown(page, "Image7"));
    EXPECT_FALSE(shown(page, "Image12"));
    EXPECT_FALSE(ddm->isEnabled());
    EXPECT_FALSE(box("txt_gm0_b(4)")->isEnabled());
    // The fishing-port general structure retitles the filter label and hides the others.
    child<QRadioButton>(page, "Opt_jk6(1)")->setChecked(true);
    child<QRadioButton>(page, "opt_gm4(10)")->setChecked(true);
    EXPECT_EQ(text("lbl_sonota(8)"), "照査用震度の特性値");
    EXPECT_FALSE(shown(page, "lbl_sonota(9)"));
    EXPECT_FALSE(shown(page, "lbl_sonota(10)"));
    // A port-standard button changes nothing while the fishing-port standard is chosen.
    child<QRadioButton>(page, "opt_gm4(6)")->setChecked(true);
    EXPECT_FALSE(shown(page, "fra_gm0(5)"));
    EXPECT_TRUE(shown(page, "Image15"));
    // Periods from the ground: the Tb and Tu boxes give way to the computed labels.
    child<QRadioButton>(page, "Opt_jk6(0)")->setChecked(true);
    EXPECT_TRUE(shown(page, "fra_gm0(5)"));
    auto* fromGround = child<QCheckBox>(page, "chk_gm1(2)");
    fromGround->setChecked(false);
    EXPECT_TRUE(shown(page, "txt_gm0_c(1)"));
    fromGround->setChecked(true);
    EXPECT_FALSE(shown(page, "txt_gm0_c(1)"));
    EXPECT_FALSE(shown(page, "txt_gm0_g(2)"));
}

// The tab "地盤の固有周期" follows the natural-period switch as the show sets it: a project whose
// structure has no natural periods still has the tab enabled when showing it ticks the switch
// (its change runs the switch's handler after the structure's), and disabled when the switch
// was already ticked (nothing changes, nothing runs).
TEST_F(BasicConditionsTest, ThePeriodTabFollowsTheSwitchTheShowTicks) {
    // In all six cases the second project ticks the switch, and only the state left by the first
    // project differs. The expected tab state is therefore always the opposite of the one before.
    const struct {
        int standard, type;
        bool before;   // PeriodFromGround of the gravity quay shown first
        bool enabled;  // tab 2 after the second project is shown
    } cases[] = {{0, project::kGravityBreakwater, false, true},
                 {0, project::kOpenTypePier, false, true},
                 {1, 0, false, true},
                 {0, project::kGravityBreakwater, true, false},
                 {0, project::kOpenTypePier, true, false},
                 {1, 0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.standard) + "/" + std::to_string(c.type) + "/" +
                     std::to_string(c.before));
        // Both projects are fresh copies of the sample, so no case inherits settings from the one
        // before; only the page carries its state over.
        project::ProjectData quay = data;
        quay.options.calculateKh = 1;
        quay.options.designStandard = 0;
        quay.working.conditions.structureType = project::kGravityQuayWall;
        quay.working.conditions.periodFromGround = c.before;
        page.showData(quay);
        EXPECT_EQ(tabs()->isTabEnabled(2), c.before);
        project::ProjectData next = data;
        next.options.calculateKh = 1;
        next.options.designStandard = static_cast<std::int16_t>(c.standard);
        if (c.standard == 0)
            next.working.conditions.structureType = static_cast<std::int16_t>(c.type);
        else
            next.working.conditions.fishingStructure = static_cast<std::int16_t>(c.type);
        next.working.conditions.periodFromGround = true;
        page.showData(next);
        // The switch is hidden for these structures either way, so the tab cannot be judged by
        // whether the switch can be seen.
        EXPECT_FALSE(shown(page, "chk_gm1(2)"));
        EXPECT_EQ(tabs()->isTabEnabled(2), c.enabled);
    }
}

using platform::WindowCommand;

// Analysis method 2 puts the window into FLIP mode, which closes the calculation and filter
// commands and hides two tabs. Choosing another method must undo this without a new show.
TEST_F(BasicConditionsTest, TheFlipNavigatorOffersOnlyItsOwnPages) {
    data.options.analysisMethod = 2;
    // A layer count for the FLIP set lets the checks below notice if showing the page swapped it
    // with the working set.
    data.flip.counts.layerCount = 20;
    const int workingLayers = data.working.counts.layerCount;
    const bool normalLoaded = data.normalModelLoaded;
    page.showData(data);
    EXPECT_TRUE(windowState.flipMode());
    EXPECT_FALSE(windowState.commandAllowed(WindowCommand::Calculation));
    // even with the seismic coefficient on
    EXPECT_FALSE(windowState.commandAllowed(WindowCommand::FilterProcessing));
    EXPECT_TRUE(shown(page, "Fra_sonota(28)"));
    EXPECT_FALSE(shown(page, "Fra_sonota(2)"));
    EXPECT_FALSE(tabs()->isTabVisible(1));
    EXPECT_FALSE(tabs()->isTabVisible(2));
    // The FLIP column is drawn without switching the sets.
    EXPECT_EQ(data.working.counts.layerCount, workingLayers);
    EXPECT_FALSE(data.switches.flipSw);
    EXPECT_EQ(data.normalModelLoaded, normalLoaded);

    // Back to a one-dimensional method with the seismic coefficient off.
    child<QCheckBox>(page, "chk_gm1(1)")->setChecked(false);
    child<QRadioButton>(page, "Opt_jk1(0)")->setChecked(true);
    EXPECT_FALSE(windowState.flipMode());
    EXPECT_TRUE(windowState.commandAllowed(WindowCommand::Calculation));
    EXPECT_FALSE(windowState.commandAllowed(WindowCommand::FilterProcessing));
    EXPECT_FALSE(shown(page, "Fra_sonota(28)"));
    // The seismic coefficient brings the filter processing back.
    child<QCheckBox>(page, "chk_gm1(1)")->setChecked(true);
    EXPECT_TRUE(windowState.commandAllowed(WindowCommand::FilterProcessing));
}

TEST_F(BasicConditionsTest, UncheckingLiquefactionDisablesItsItems) {
    page.showData(data);
    EXPECT_TRUE(windowState.liquefactionPageEnabled());
    child<QCheckBox>(page, "chk_gm1(0)")->setChecked(false);
    EXPECT_FALSE(child<QCheckBox>(page, "chk_gm1(3)")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(page, "Command28")->isEnabled());
    EXPECT_FALSE(windowState.liquefactionPageEnabled());
}

TEST_F(BasicConditionsTest, TheResponseSpectrumOptionOpensTheSpectrumTabs) {
    page.showData(data);
    for (int index : {0, 1}) {
        // The other button is checked first because Qt signals a toggle only on a change; a button
        // already checked would do nothing when chosen again. The tabs are then disabled by hand
        // so that only the last click can enable them.
        child<QRadioButton>(page, QString("Opt_jk4(%1)").arg(1 - index))->setChecked(true);
        windowState.setSpectrumTabsEnabled(false);
        child<QRadioButton>(page, QString("Opt_jk4(%1)").arg(index))->setChecked(true);
        EXPECT_TRUE(windowState.spectrumTabsEnabled()) << index;
    }
}

}  // namespace
}  // namespace input

namespace input {
namespace {

TEST_F(BasicConditionsTest, LeavingAPeriodGridRecomputesItsPeriod) {
    page.showData(data);
    // The fourth row adds 4 * 10 / 200 = 0.2 s to the 0.354 s of the sample's three layers.
    grid("Aflg_Tu")->setRowText(4, "4\t10\t200");
    // Text set by code does not recompute the period; leaving the grid does. The argument 1 goes
    // with Tu here, whereas fillPeriodTable takes 0 for Tu.
    page.periodGridLeft(1);
    EXPECT_EQ(data.working.counts.tuLayerCount, 4);
    // 0.168 + 0.123 + 0.063 + 0.2
    EXPECT_EQ(text("lbl_sonota(99)"), "Tu = 0.554s");
    EXPECT_EQ(text("lbl_sonota(27)"), "Tb = 0.319s");
}

TEST_F(BasicConditionsTest, TheOutputFolderChangesOnlyByTheFolderButton) {
    page.showData(data);
    auto* folder = box("wave_fname");
    EXPECT_TRUE(folder->isReadOnly());
    EXPECT_EQ(folder->text(), QString::fromStdString(programDir.string()));
    // No answer is queued, so the dialog counts as cancelled. The request is still recorded, which
    // is how its title can be checked, and the folder must stay as it was.
    page.chooseOutputFolder();  // cancelled
    EXPECT_EQ(folder->text(), QString::fromStdString(programDir.string()));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("フォルダを選択してください"));
    dialogs.queue("/data/out");
    page.chooseOutputFolder();
    EXPECT_EQ(page.outputFolder(), "/data/out");
}

}  // namespace
}  // namespace input

namespace input {
namespace {

TEST_F(BasicConditionsTest, TheRoundingDialogUpdatesTheLabelsOnOk) {
    page.showData(data);
    // editRounding blocks in the dialog's own event loop, so the clicks have to be scheduled
    // before the call. The timer fires once that loop runs and finds the dialog as the active
    // modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("txt_gm0(6)")->setText("3");
        dialog->findChild<QRadioButton*>("Opt_jk5(2)")->setChecked(true);
        dialog->accept();
    });
    page.editRounding();
    EXPECT_EQ(data.options.roundingDigits, 3);
    EXPECT_EQ(data.options.roundingRule, 2);
    EXPECT_EQ(text("lbl_sonota(55)"), "：3桁");
    EXPECT_EQ(text("lbl_sonota(56)"), "：切り上げ");
}

}  // namespace
}  // namespace input

namespace input {
namespace {

// The rightmost column of a widget's picture that holds a text pixel (darker than the
// background), or -1.
int rightmostInk(QWidget* w) {
    // The grab paints the label with its children but not the box standing over it, so the result
    // tells what the label itself draws, not what happens to be covered.
    const QImage img = w->grab().toImage();
    const QColor back = w->palette().color(QPalette::Window);
    // Columns are searched from the right and the first hit ends the search. A pixel counts as ink
    // only when it is more than 60 levels darker than the background, so faint edge smoothing is
    // ignored.
    for (int x = img.width() - 1; x >= 0; --x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y).lightness() < back.lightness() - 60) return x;
    return -1;
}

// Periods typed in: the box stands over its period label, which shows only its symbol beside
// the box, never a cut piece of "= 0.319s"; computed from the ground, the label shows whole.
TEST_F(BasicConditionsTest, PeriodLabelsShowTheirSymbolBesideTheirBoxes) {
    data.working.conditions.periodFromGround = false;
    page.resize(1000, 640);
    page.showData(data);
    page.show();
    // The labels are on the second tab, which must be current and laid out before the picture is
    // taken; hence the fixed size, the show and the processed events.
    tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    auto* label = child<QLabel>(page, "lbl_sonota(27)");
    EXPECT_EQ(label->text(), "Tb = 0.319s");
    // The width is measured in the label's own font, so the limits below hold whatever font the
    // platform supplies: up to 4 pixels beyond "Tb" for the symbol alone, more than 20 for the
    // full text.
    const int symbol = QFontMetrics(label->font()).horizontalAdvance("Tb");
    EXPECT_LE(rightmostInk(label), symbol + 4);

    data.working.conditions.periodFromGround = true;
    page.showData(data);
    QApplication::processEvents();
    EXPECT_GT(rightmostInk(label), symbol + 20);
}

}  // namespace
}  // namespace input
