#include "main/input/ground_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "common/cp932.h"
#include "main/input/curve_file.h"
#include "main/input/tests/page_fixture.h"
#include "main/input/tests/sample_model.h"
#include "main/platform/edit_grid.h"
#include "main/widgets/number_box.h"

namespace input {

using widgets::NumberBox;
namespace {

class GroundPageTest : public testing::PageTest {
protected:
    GroundPageTest() { data = testing::sampleModel(); }
    platform::EditGrid* layers() { return child<platform::EditGrid>(page, "Aflg_Ds"); }
    platform::EditGrid* curveTable() { return child<platform::EditGrid>(page, "Aflg_NM"); }
    QLineEdit* box(int i) { return child<QLineEdit>(page, QString("txt_gm1(%1)").arg(i)); }
    QRadioButton* curveOption(int k) {
        return child<QRadioButton>(page, QString("opt_gh(%1)").arg(k));
    }
    // Types into a cell as a user does: the grid's editor stores the text through its model.
    void type(platform::EditGrid* grid, int column, int row, const QString& text) {
        grid->model()->setData(grid->model()->index(row - 1, column - 1), text, Qt::EditRole);
        QApplication::processEvents();
    }

    GroundPage page{services};
};

TEST_F(GroundPageTest, ShowStoreShowKeepsTheData) {
    data.options.elasticLimitFrequency = 7.5;
    data.materialCurves[4].name = "粘性土A";
    const project::ProjectData before = data;
    page.showData(data);
    const QString firstRow = layers()->rowText(3);
    page.storeData(data);
    const auto& w = data.working;
    ASSERT_EQ(w.counts.layerCount, 6);
    for (int i = 0; i < 6; ++i) {
        const auto& a = w.layers[i];
        const auto& b = before.working.layers[i];
        EXPECT_DOUBLE_EQ(a.topElevation, b.topElevation) << i;
        EXPECT_DOUBLE_EQ(a.unitWeight, b.unitWeight) << i;
        EXPECT_DOUBLE_EQ(a.submergedUnitWeight, b.submergedUnitWeight) << i;
        EXPECT_DOUBLE_EQ(a.vs, b.vs) << i;
        EXPECT_EQ(a.materialNo, b.materialNo) << i;
        // The scattering-damping column is hidden for this method but keeps its values.
        EXPECT_EQ(a.dampingNo, b.dampingNo) << i;
        EXPECT_DOUBLE_EQ(a.rayleighBeta, b.rayleighBeta) << i;
        EXPECT_DOUBLE_EQ(a.k0, b.k0) << i;
        EXPECT_DOUBLE_EQ(a.sublayerThickness, b.sublayerThickness) << i;
    }
    EXPECT_EQ(layers()->columnWidthTwips(6), 0);
    EXPECT_DOUBLE_EQ(w.site.groundWaterElevation, 1.0);
    EXPECT_DOUBLE_EQ(w.site.surcharge, 10.0);
    EXPECT_DOUBLE_EQ(w.site.baseDamping, 0.02);
    EXPECT_DOUBLE_EQ(data.options.elasticLimitFrequency, 7.5);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(data.materialCurves[k].name, before.materialCurves[k].name);
    EXPECT_EQ(data.materialCurves[0].pointCount, 9);
    EXPECT_TRUE(prompter.asked().empty());

    page.showData(data);
    EXPECT_EQ(layers()->rowText(3), firstRow);
    EXPECT_EQ(child<QLabel>(page, "lbl_gm1(20)")->text(), "3：砂質土（豊浦砂）");
    EXPECT_EQ(child<QLabel>(page, "lbl_gm1(35)")->text(), " 8：オリジナル6");
    EXPECT_FALSE(box(3)->isEnabled());
}

TEST_F(GroundPageTest, StoreReadsEveryRowUpToTheLastFilledOne) {
    page.showData(data);
    auto* grid = layers();
    grid->clearCells();
    grid->setRowText(1, "1\t0\t18\t10\t150\t2.5\t0");
    grid->setRowText(2, "2\t-5\t18\t10\t200\t3.5\t0");
    grid->setRowText(4, "4\t-12\t18\t10\t300\t12abc\t0");
    grid->setRowText(5, "5\t-20\t18\t10\t400\tabc\t0");
    page.storeData(data);
    EXPECT_EQ(data.working.counts.layerCount, 5);
    EXPECT_EQ(data.working.layers[0].materialNo, 2);
    EXPECT_EQ(data.working.layers[1].materialNo, 4);
    EXPECT_EQ(data.working.layers[2].vs, 0.0);
    EXPECT_EQ(data.working.layers[3].materialNo, 12);
    EXPECT_EQ(data.working.layers[4].materialNo, 0);

    grid->clearCells();
    page.storeData(data);
    EXPECT_EQ(data.working.counts.layerCount, 0);
}

TEST_F(GroundPageTest, TheCurrentColumnChoosesTheNumberListAndTheHint) {
    page.showData(data);
    const auto lists = [&] {
        return std::make_pair(shown(page, "fra_gm1(0)"), shown(page, "fra_gm1(1)"));
    };
    page.layerColumnChanged(5);
    EXPECT_EQ(lists(), std::make_pair(true, false));
    page.layerColumnChanged(6);
    EXPECT_EQ(lists(), std::make_pair(false, true));
    page.layerColumnChanged(9);
    EXPECT_EQ(lists(), std::make_pair(false, false));
    EXPECT_EQ(child<QLabel>(page, "lbl_sonota(43)")->text(),
              "静止土圧係数：入力を省略（0.000）した場合は内部で（0.5）として扱います");
    page.layerColumnChanged(2);
    EXPECT_EQ(child<QLabel>(page, "lbl_sonota(43)")->text(),
              "空中重量：地下水位より上は湿潤重量、以下は飽和重量を入力します");
}

TEST_F(GroundPageTest, EditingTheCurveTableUpdatesTheChosenCurve) {
    page.showData(data);
    emit child<NumberBox>(page, "txt_gm1(6)")->focused();  // the name box of curve 3
    EXPECT_TRUE(curveOption(2)->isChecked());
    type(curveTable(), 2, 7, "0.85");
    EXPECT_DOUBLE_EQ(data.materialCurves[2].gRatio[6], 0.85);
    EXPECT_EQ(data.materialCurves[2].pointCount, 7);

    // A text is no point of a curve: refused, and the cell shows the point again.
    type(curveTable(), 3, 7, "O.05");
    EXPECT_EQ(curveTable()->cellText(3, 7), "");
    EXPECT_EQ(data.materialCurves[2].damping[6], 0.0);
    type(curveTable(), 1, 8, "l");
    EXPECT_EQ(curveTable()->cellText(1, 8), "");
    EXPECT_EQ(data.materialCurves[2].pointCount, 7);
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(
        prompter.asked()[0].text,
        "任意の材料特性 7行目「減衰定数」の「O.05」は数値ではありません。入力を取り消しました。");

    // Showing the page again brings back curve 1.
    page.showData(data);
    EXPECT_TRUE(curveOption(0)->isChecked());
    EXPECT_EQ(curveTable()->lastFilledRow(), 9);
}

TEST_F(GroundPageTest, ACurveOfOneHundredAndOnePointsKeepsItsLastPoint) {
    auto& curve = data.materialCurves[0];
    curve.pointCount = 101;
    for (int p = 0; p < 101; ++p) {
        curve.strain[p] = 1e-6 * (p + 1);
        curve.gRatio[p] = 1.0 - p * 0.005;
        curve.damping[p] = 0.001 * p;
    }
    data.working.layers[1].topElevation = -5;
    data.working.counts.layerCount = 2;
    page.showData(data);
    layers()->setCellText(5, 1, "3");  // a layer takes up the curve
    EXPECT_EQ(curveTable()->lastFilledRow(), 101);
    page.curveTableLeft();
    EXPECT_EQ(curve.pointCount, 101);
    EXPECT_DOUBLE_EQ(curve.damping[100], 0.1);
    // The engine holds 99 points: the store says so.
    page.storeData(data);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].text.contains("101点"));
}

// A column the engine cannot hold (more than 98 rows once divided) is named by the run, in its
// own message, not when the page is stored.
TEST_F(GroundPageTest, MoreLayersThanTheEngineHoldsAreNotNamedOnStore) {
    auto& set = data.working;
    const auto layer = [](int i) { return QString("%1\t%2\t18\t9\t200\t0\t0").arg(i + 1).arg(-i); };
    for (int i = 0; i < 90; ++i) set.layers[i] = {-double(i), 18, 9, 200, 0, 0, 0, 0, 0, 0};
    set.counts.layerCount = 90;
    page.showData(data);
    for (int i = 90; i < 100; ++i) layers()->setRowText(i + 1, layer(i));
    layers()->setCellText(10, 1, "0.05");  // and 20 pieces in the top layer
    page.storeData(data);
    EXPECT_EQ(data.working.counts.layerCount, 100);
    EXPECT_TRUE(prompter.asked().empty());
}

// A save, a page change and the page shown again store the same model: the user hears of its
// faults once, when the change that caused them is stored, and again only for a new change.
TEST_F(GroundPageTest, OneWarningForOneChange) {
    page.showData(data);
    page.storeData(data);
    EXPECT_TRUE(prompter.asked().empty());
    layers()->setCellText(4, 2, "0");  // no Vs in row 2
    page.storeData(data);
    page.storeData(data);
    page.showData(data);
    page.storeData(data);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].text.contains("2行目"));

    layers()->setCellText(2, 1, "0");  // a new fault: named with the one still there
    page.storeData(data);
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_TRUE(prompter.asked()[1].text.contains("1行目"));
    EXPECT_TRUE(prompter.asked()[1].text.contains("2行目"));

    layers()->setCellText(4, 2, "170");
    layers()->setCellText(2, 1, "18");
    page.storeData(data);
    EXPECT_EQ(prompter.asked().size(), 2u);
}

// Impossible rows are stored as typed; one message names each row and what is wrong with it.
TEST_F(GroundPageTest, ImpossibleRowsAreNamedAndKeptAsTyped) {
    page.showData(data);
    auto* grid = layers();
    grid->setCellText(4, 2, "");                                // a blank Vs
    grid->setCellText(1, 3, "0");                               // above the layer before (-2.0)
    grid->setCellText(2, 3, "0");                               // no weight
    for (int c = 1; c <= 10; ++c) grid->setCellText(c, 4, {});  // an empty row between layers
    grid->setCellText(10, 5, "-1");                             // a negative division
    page.storeData(data);

    const auto& w = data.working;
    EXPECT_EQ(w.counts.layerCount, 6);
    EXPECT_EQ(w.layers[1].vs, 0.0);
    EXPECT_EQ(w.layers[2].topElevation, 0.0);
    EXPECT_EQ(w.layers[2].unitWeight, 0.0);
    EXPECT_EQ(w.layers[3].vs, 0.0);
    EXPECT_EQ(w.layers[4].sublayerThickness, -1.0);
    EXPECT_EQ(w.layers[5].vs, 450.0);

    ASSERT_EQ(prompter.asked().size(), 1u);
    const QStringList lines = prompter.asked()[0].text.split("\r\n");
    const auto lineOf = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start)) return l;
        return QString();
    };
    EXPECT_TRUE(lineOf("2行目：").contains("「せん断波速度(m/sec)」が空白です"))
        << lines.join('|').toStdString();
    EXPECT_TRUE(lineOf("2行目：").contains("0として扱われます"));
    EXPECT_FALSE(lineOf("2行目：").contains("せん断波速度が0以下"));  // named once
    EXPECT_TRUE(lineOf("3行目：").contains("層上限標高が上の層の上限標高以上"));
    EXPECT_TRUE(lineOf("3行目：").contains("空中重量が0以下"));
    EXPECT_TRUE(lineOf("4行目：").contains("空白の行"));
    EXPECT_TRUE(lineOf("5行目：").contains("層分割厚が負"));
    EXPECT_TRUE(lineOf("1行目：").isEmpty());
    EXPECT_TRUE(lineOf("6行目：").isEmpty());

    // What was stored comes back as it was stored.
    const project::ProjectData stored = data;
    page.showData(data);
    page.storeData(data);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(data.working.layers[i].topElevation, stored.working.layers[i].topElevation);
        EXPECT_EQ(data.working.layers[i].vs, stored.working.layers[i].vs);
    }
    EXPECT_EQ(prompter.asked().size(), 1u);
}

// A layer cell refuses a text that is no number where it is typed: the cell keeps its number,
// the message names the row, the column and the text, and the layer never holds the 0 (or the
// number the text begins with) that would stand for it. A number with its unit is the number.
TEST_F(GroundPageTest, ALayerCellRefusesATextThatIsNoNumber) {
    page.showData(data);
    const QString top = layers()->cellText(1, 2);
    const double topElevation = data.working.layers[1].topElevation;
    type(layers(), 1, 2, "O.5");
    type(layers(), 5, 3, "ｸﾞﾗﾍﾞﾙ");
    EXPECT_EQ(layers()->cellText(1, 2), top);
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(
        prompter.asked()[0].text,
        "地盤条件 2行目「層上限標高(m)」の「O.5」は数値ではありません。入力を取り消しました。");
    EXPECT_EQ(prompter.asked()[1].text,
              "地盤条件 3行目「材料特性」の「ｸﾞﾗﾍﾞﾙ」は数値ではありません。入力を取り消しました。");
    type(layers(), 10, 2, "0.5m");
    EXPECT_EQ(layers()->cellText(10, 2), "0.5");
    page.storeData(data);
    EXPECT_EQ(data.working.layers[1].topElevation, topElevation);
    EXPECT_EQ(data.working.layers[1].sublayerThickness, 0.5);
    EXPECT_EQ(prompter.asked().size(), 2u);
}

// A blank cell of a column every layer needs is named, not taken as 0 without a word.
TEST_F(GroundPageTest, BlankRequiredCellsAreNamedWithTheFaultyRows) {
    page.showData(data);
    layers()->setCellText(3, 2, "");   // submerged unit weight
    layers()->setCellText(4, 3, " ");  // Vs
    page.storeData(data);
    ASSERT_EQ(prompter.asked().size(), 1u);
    const QString text = prompter.asked()[0].text;
    EXPECT_TRUE(text.contains("2行目：「水中重量(kN/m3)」が空白です（0として扱われます）"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("3行目：「せん断波速度(m/sec)」が空白です"));
    EXPECT_FALSE(text.contains("せん断波速度が0以下"));  // named once, as blank
    EXPECT_EQ(data.working.layers[2].vs, 0.0);           // stored as read
}

TEST_F(GroundPageTest, ACurveWrittenByThePageReadsBackIntoAnotherCurve) {
    page.showData(data);
    const QString file = QString::fromStdString((programDir / "GH_DATA" / "sand.csv").string());
    dialogs.queue(file);
    page.writeCurve();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].initialName, "砂質土（豊浦砂）.csv");
    EXPECT_EQ(dialogs.requests()[0].initialDir,
              QString::fromStdString((programDir / "GH_DATA").string()));
    EXPECT_EQ(dialogs.requests()[0].filter, "材料特性ﾃﾞｰﾀ (*.csv)|*.csv");
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, "sand.csvを作成しました");
    EXPECT_EQ(data.switches.ghPath, file.toStdString());

    curveOption(4)->setChecked(true);
    dialogs.queue(file);
    page.readCurve();
    EXPECT_EQ(dialogs.requests()[1].initialDir, file);
    const auto& read = data.materialCurves[4];
    EXPECT_EQ(read.name, "砂質土（豊浦砂）");
    EXPECT_EQ(read.pointCount, 9);
    EXPECT_EQ(read.gRatio, data.materialCurves[0].gRatio);
    EXPECT_EQ(box(8)->text(), "砂質土（豊浦砂）");
    EXPECT_EQ(curveTable()->lastFilledRow(), 9);

    // The next write starts in the folder of the file last chosen, not inside the file.
    page.writeCurve();  // cancelled
    ASSERT_EQ(dialogs.requests().size(), 3u);
    EXPECT_EQ(dialogs.requests()[2].initialDir,
              QString::fromStdString((programDir / "GH_DATA").string()));
    EXPECT_EQ(dialogs.requests()[2].initialName, "砂質土（豊浦砂）.csv");
}

TEST_F(GroundPageTest, AShortCurveFileLeavesTheCurveAsItWas) {
    page.showData(data);
    const auto path = programDir / "GH_DATA" / "short.csv";
    ASSERT_TRUE(common::writeFileAtomic(
        path, common::utf8ToCp932("\"新しい名前\"\r\n3\r\n1E-06,1,0.01\r\n0.001,0.5,0.1\r\n")));
    const project::MaterialCurveRecord before = data.materialCurves[0];
    dialogs.queue(QString::fromStdString(path.string()));
    page.readCurve();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, "オリジナルの材料特性ﾌｧｲﾙ(.csv)に書き込み出来ません。");
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Warning);
    EXPECT_EQ(data.materialCurves[0].name, before.name);
    EXPECT_EQ(data.materialCurves[0].pointCount, before.pointCount);
    EXPECT_EQ(data.materialCurves[0].strain, before.strain);
    EXPECT_EQ(box(4)->text(), "砂質土（豊浦砂）");

    // Cancel changes nothing, not even the remembered file.
    const std::string gh = data.switches.ghPath;
    page.readCurve();
    EXPECT_EQ(data.switches.ghPath, gh);
    EXPECT_EQ(prompter.asked().size(), 1u);
}

}  // namespace
}  // namespace input
