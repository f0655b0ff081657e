// The FLIP set's ground dialogs: "地盤条件" (Dialog), "土層図" (Dialog11) and
// "せん断波速度Vsの編集" (Dialog13).
#include "main/input/flip_ground.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "main/graphs/soil_column_figure.h"
#include "main/input/flip_ground_dialogs.h"
#include "main/input/tests/page_fixture.h"
#include "main/platform/edit_grid.h"
#include "main/platform/picture_box.h"
#include "tests/support/typing.h"

namespace input {
namespace {

// Four FLIP layers over the base; the working set holds other layers.
void fillFlipSet(project::ProjectData& d) {
    auto& f = d.flip;
    f.counts.layerCount = 4;
    const double tops[] = {2.5, -1.0, -7.25, -15.0};
    for (int i = 0; i < 4; ++i) f.layers[i] = {tops[i], 18.0 + i, 9.0 + i, 150.0 + 40 * i};
    f.site.groundWaterElevation = -1.5;
    for (auto& c : d.flipData.flipLayerColumns) c.assign(5, 0.0);
    d.working.counts.layerCount = 2;
    d.working.layers[0] = {1.0, 17.0, 8.0, 120.0};
}

TEST(FlipGround, RowsAndTexts) {
    project::LayerRecord layer{-7.25, 19.0, 9.5, 180.25};
    EXPECT_EQ(flipUnitWeightRow(2, layer), QStringList({"3", "-7.250", "19.000", "9.500"}));
    EXPECT_EQ(flipVsRow(2, layer), QStringList({"3", "180.250"}));
    project::SiteRecord site;
    site.groundWaterElevation = -1.5;
    EXPECT_EQ(flipGroundWaterText(site), "-1.500m");
    site.groundWaterElevation = 0.0004;
    EXPECT_EQ(flipGroundWaterText(site), "0.000m");
}

TEST(FlipGround, SurfaceLayerNumberIsCheckedBeforeAnythingIsStored) {
    project::ProjectData d;
    fillFlipSet(d);
    FlipUnitWeightInput in;
    in.weights = {{"18.5", "9.5"}, {"", "10"}, {"20", "11"}, {"21", "12"}};
    struct Case {
        const char* text;
        int index;  // -1: refused
    };
    for (const Case c :
         {Case{"3", 2}, Case{"2.4", 1}, Case{"2.5", 1}, Case{"3.5", 3}, Case{"1", 0}, Case{"0", -1},
          Case{"5", -1}, Case{"-1", -1}, Case{"abc", -1}, Case{"", -1}}) {
        project::DataSet flip = d.flip;
        in.surfaceLayer = c.text;
        const common::Status stored = storeFlipUnitWeights(flip, in);
        if (c.index < 0) {
            ASSERT_FALSE(stored) << c.text;
            EXPECT_EQ(stored.error().message, kSurfaceLayerError);
            EXPECT_EQ(flip, d.flip) << c.text;
            continue;
        }
        ASSERT_TRUE(stored) << c.text;
        EXPECT_EQ(flip.site.sptOwnSurface, c.index) << c.text;
        EXPECT_EQ(flip.site.sptGroundElevation, d.flip.layers[c.index].topElevation) << c.text;
        EXPECT_EQ(flip.layers[0].unitWeight, 18.5);
        EXPECT_EQ(flip.layers[1].unitWeight, 0.0);  // an empty cell
        EXPECT_EQ(flip.layers[3].submergedUnitWeight, 12.0);
    }
    // Without layers no number is accepted.
    d.flip.counts.layerCount = 0;
    in.surfaceLayer = "1";
    EXPECT_FALSE(storeFlipUnitWeights(d.flip, in));
}

TEST(FlipGround, VsGoesIntoTheLayersAndTheSeventhColumn) {
    project::ProjectData d;
    fillFlipSet(d);
    d.flipData.flipLayerColumns[6].clear();  // a set whose columns no deck sized
    storeFlipVs(d, {"150", "165.5", "180.25", ""});
    EXPECT_EQ(d.flip.layers[2].vs, 180.25);
    EXPECT_EQ(d.flip.layers[3].vs, 0.0);
    ASSERT_GE(d.flipData.flipLayerColumns[6].size(), 4u);
    EXPECT_EQ(d.flipData.flipLayerColumns[6][2], 180.25);
    EXPECT_EQ(d.flipData.flipLayerColumns[6][1], 165.5);
}

class FlipGroundDialogs : public testing::PageTest {
protected:
    FlipGroundDialogs() { fillFlipSet(data); }
};

TEST_F(FlipGroundDialogs, UnitWeightsStoreOnOkAndStayOpenOnABadLayer) {
    const project::DataSet working = data.working;
    FlipUnitWeightDialog dialog(services);
    auto* box = child<QLineEdit>(dialog, "txt_th");
    EXPECT_EQ(box->text(), "1");
    EXPECT_EQ(child<QLabel>(dialog, "lbl_sonota(0)")->text(), "-1.500m");
    EXPECT_EQ(dialog.grid()->rowText(2), "2\t-1.000\t19.000\t10.000");
    dialog.grid()->setCellText(3, 2, "9.75");
    box->setText("5");
    child<QPushButton>(dialog, "OKButton")->click();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, kSurfaceLayerError);
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Warning);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(data.flip.layers[1].submergedUnitWeight, 10.0);
    EXPECT_EQ(dialog.grid()->cellText(3, 2), "9.75");  // the edits stay

    box->setText("3");
    child<QPushButton>(dialog, "OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data.flip.site.sptOwnSurface, 2);
    EXPECT_EQ(data.flip.site.sptGroundElevation, -7.25);
    EXPECT_EQ(data.flip.layers[1].submergedUnitWeight, 9.75);
    EXPECT_EQ(data.working, working);
}

// A weight or a Vs typed with a letter for a digit is refused where it is typed, naming the
// row, the column and the text: no cell of the dialogs holds a text that OK would store as the
// number it begins with.
TEST_F(FlipGroundDialogs, ATextThatIsNoNumberIsRefusedWhereItIsTyped) {
    const auto type = [&](platform::EditGrid* grid, int column, int row, const QString& text) {
        grid->model()->setData(grid->model()->index(row - 1, grid->toViewColumn(column)), text,
                               Qt::EditRole);
        QApplication::processEvents();
    };
    FlipUnitWeightDialog weights(services);
    type(weights.grid(), 3, 2, "1O.5");
    EXPECT_EQ(weights.grid()->cellText(3, 2), "10.000");
    FlipVsDialog vs(services);
    type(vs.grid(), 1, 4, "abc");
    EXPECT_EQ(vs.grid()->cellText(1, 4), "270.000");
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[0].text,
              "単位体積重量の設定 2行目「水中重量 (kN/m3)」の「1O.5」は数値ではありません。"
              "入力を取り消しました。");
    EXPECT_EQ(prompter.asked()[1].text,
              "せん断波速度Vsの編集 4行目「せん断波速度 Vs」の「abc」は数値ではありません。"
              "入力を取り消しました。");
}

// The header cells hold the name and, on its own line, the unit: the header row is tall
// enough for both lines in the grid's font.
TEST_F(FlipGroundDialogs, TheUnitWeightHeadersShowBothLines) {
    FlipUnitWeightDialog dialog(services);
    const platform::EditGrid& grid = *dialog.grid();
    EXPECT_EQ(grid.cellText(2, 0), "空中重量\n(kN/m3)");
    // Two lines and the cell's margins.
    EXPECT_GE(grid.horizontalHeader()->height(), 2 * grid.fontMetrics().lineSpacing() + 8);
}

TEST_F(FlipGroundDialogs, CancelStoresNothing) {
    const project::ProjectData before = data;
    FlipUnitWeightDialog weights(services);
    weights.grid()->setCellText(2, 1, "25");
    child<QLineEdit>(weights, "txt_th")->setText("2");
    child<QPushButton>(weights, "CancelButton")->click();
    FlipVsDialog vs(services);
    vs.grid()->setCellText(1, 3, "999");
    vs.close();
    EXPECT_EQ(data, before);
    EXPECT_TRUE(prompter.asked().empty());
}

// The formula stands larger than the notes in the program's own type too, which is set in
// pixels.
TEST_F(FlipGroundDialogs, TheVsFormulaStandsLarger) {
    const QFont before = QApplication::font();
    QApplication::setFont(platform::japaneseUiFont(9.0));
    {
        FlipVsDialog dialog(services);
        const QLabel* formula = nullptr;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Vs=√(Gma/ρ)")) formula = label;
        ASSERT_NE(formula, nullptr);
        EXPECT_GT(QFontInfo(formula->font()).pixelSize(),
                  QFontInfo(QApplication::font()).pixelSize());
    }
    QApplication::setFont(before);
}

TEST_F(FlipGroundDialogs, VsStoresOnOk) {
    FlipVsDialog dialog(services);
    EXPECT_EQ(dialog.grid()->rows(), 5);
    EXPECT_EQ(dialog.grid()->cellText(1, 3), "230.000");
    dialog.grid()->setCellText(1, 3, "180.25");
    child<QPushButton>(dialog, "OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data.flip.layers[2].vs, 180.25);
    EXPECT_EQ(data.flipData.flipLayerColumns[6][2], 180.25);
    EXPECT_EQ(data.flip.layers[0].vs, 150.0);
}

// OK's store run while a cell is still being typed in (no click has left it): a typo there is
// named and OK stops, with the cell typed again; a number is read as if the edit had ended.
TEST_F(FlipGroundDialogs, OkStopsAtATypoInTheCellBeingTypedIn) {
    FlipVsDialog dialog(services);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    platform::EditGrid* grid = dialog.grid();
    testsupport::typeIntoCell(*grid, 1, 3, "1,000");
    child<QPushButton>(dialog, "OKButton")->click();
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral(
                                    "せん断波速度Vsの編集 3行目「せん断波速度 Vs」の「1,000」は"
                                    "数値ではありません。入力を取り消しました。")});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(grid->cellText(1, 3), "230.000");
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(data.flip.layers[2].vs, 230.0);
    testsupport::typeIntoCell(*grid, 1, 3, "180");
    child<QPushButton>(dialog, "OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data.flip.layers[2].vs, 180.0);
    EXPECT_EQ(prompter.texts().size(), 1u);
}

// The same for the unit weights, whose layer-number box takes a number as the cells do: a typo
// in the cell or the box being typed in is named, goes back and is typed again, and nothing is
// stored; mended, OK stores.
TEST_F(FlipGroundDialogs, UnitWeightsOkStopsAtATypoInTheCellOrBoxBeingTypedIn) {
    const project::DataSet flip = data.flip;
    FlipUnitWeightDialog dialog(services);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* box = child<QLineEdit>(dialog, "txt_th");
    auto* ok = child<QPushButton>(dialog, "OKButton");
    testsupport::typeIntoCell(*dialog.grid(), 3, 2, "9,75");
    ok->click();
    EXPECT_EQ(QApplication::focusWidget(), dialog.grid());
    testsupport::typeIntoBox(*box, "1,000");
    ok->click();
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(prompter.texts(),
              (std::vector<QString>{QStringLiteral("単位体積重量の設定 2行目「水中重量 (kN/m3)」の"
                                                   "「9,75」は数値ではありません。"
                                                   "入力を取り消しました。"),
                                    QStringLiteral("「地表面とする土層No.」の「1,000」は数値では"
                                                   "ありません。入力を取り消しました。")}));
    EXPECT_EQ(dialog.grid()->cellText(3, 2), "10.000");
    EXPECT_EQ(box->text(), "1");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(data.flip, flip);
    testsupport::typeIntoBox(*box, "3");
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data.flip.site.sptOwnSurface, 2);
    EXPECT_EQ(prompter.texts().size(), 2u);
}

TEST_F(FlipGroundDialogs, SoilColumnShowsTheFlipSetAndLeavesTheWorkingSet) {
    data.normalModelLoaded = true;
    const project::ProjectData before = data;
    const QImage column = graphs::flipSoilColumnImage(data);
    EXPECT_EQ(data, before);
    project::ProjectData oneDimensional = data;
    platform::PictureCanvas working(3900, 7035, platform::BorderStyle::FixedSingle);
    graphs::drawSoilColumn(working, oneDimensional);
    EXPECT_NE(column, working.image());  // the FLIP layers, not the working ones

    FlipSoilColumnDialog dialog(column);
    auto* picture = child<platform::PictureBox>(dialog, "Pic1");
    EXPECT_EQ(picture->image(), column);
}

}  // namespace
}  // namespace input
