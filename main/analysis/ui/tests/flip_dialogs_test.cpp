// The FLIP set's filter settings and natural-period dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "main/analysis/ui/flip_filter_dialog.h"
#include "main/analysis/ui/flip_period_dialog.h"
#include "main/platform/edit_grid.h"
#include "main/platform/project_page.h"
#include "main/project/model.h"
#include "main/widgets/number_box.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/typing.h"

namespace {

using analysis::FlipFilterDialog;
using analysis::FlipPeriodDialog;
using analysis::FlipResultBlock;

// Saving a pixmap does not create folders, so the directory is made first; mkpath also succeeds
// when it is already there, and each test can call this freely.
QString shots() {
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    return dir;
}

TEST(FlipResultBlockOfType, CaptionsAndBoxes) {
    // Type 1 has two rows because the retaining flag changes its name and nothing else. Type 4 is
    // the row with deepMixing set and its own kh caption, and type 11 the one without a filtered
    // value.
    struct Case {
        int type;
        bool retaining;
        const char* name;
        const char* filtered;
        bool shown, deep;
        const char* kh;
    } cases[] = {
        {0, false, "重力式防波堤", "ﾌｨﾙﾀｰ処理後　(gal)", true, false, "照査用設計震度"},
        {1, true, "重力式係船岸(桟橋土留部)", "ﾌｨﾙﾀｰ処理後　(gal)", true, false, "照査用設計震度"},
        {1, false, "重力式係船岸", "ﾌｨﾙﾀｰ処理後　(gal)", true, false, "照査用設計震度"},
        {4, false, "深層混合処理(CDM工法)", "ﾌｨﾙﾀｰ処理後　(gal)", true, true, "土圧算定用震度"},
        {6, false, "横桟橋", "固有周期対応 (gal)", true, false, "照査用設計震度"},
        {10, false, "漁港：重力式係船岸", "ﾌｨﾙﾀｰ処理後　(gal)", true, false, "照査用設計震度"},
        {11, false, "漁港：一般構造物", "", false, false, "照査用設計震度"},
    };
    for (const Case& c : cases) {
        const FlipResultBlock b = analysis::flipResultBlock(c.type, c.retaining);
        EXPECT_EQ(b.typeName, QString::fromUtf8(c.name)) << c.type;
        EXPECT_EQ(b.filteredCaption, QString::fromUtf8(c.filtered)) << c.type;
        EXPECT_EQ(b.filteredShown, c.shown) << c.type;
        EXPECT_EQ(b.deepMixing, c.deep) << c.type;
        EXPECT_EQ(b.khCaption, QString::fromUtf8(c.kh)) << c.type;
    }
    // The two further captions are checked for deep mixing alone; the loop above does not look at
    // them.
    const FlipResultBlock deep = analysis::flipResultBlock(4, false);
    EXPECT_EQ(deep.bodyCaption, "本体工作用震度");
    EXPECT_EQ(deep.improvedBodyCaption, "改良体作用震度");
}

// Values below 2 give 2 and values above 1024 give 1024. In between the result is a whole number:
// 512.5 gives 512, so a half is not rounded up here.
TEST(FlipPeriodDivisions, KeptWithinTwoTo1024) {
    EXPECT_EQ(analysis::flipPeriodDivisions(0), 2);
    EXPECT_EQ(analysis::flipPeriodDivisions(-3), 2);
    EXPECT_EQ(analysis::flipPeriodDivisions(512.5), 512);
    EXPECT_EQ(analysis::flipPeriodDivisions(200), 200);
    EXPECT_EQ(analysis::flipPeriodDivisions(5000), 1024);
    EXPECT_EQ(analysis::flipPeriodDivisions(99999999), 1024);
}

// Types 5, 7 and 8 are in neither list, so the test settles nothing about their caption.
TEST(FlipLowerGround, CaptionFollowsTheType) {
    for (int t : {1, 4}) EXPECT_EQ(analysis::flipLowerGroundCaption(t), "ｹｰｿﾝ下の地盤条件") << t;
    for (int t : {0, 2, 3, 6, 9, 10, 11})
        EXPECT_EQ(analysis::flipLowerGroundCaption(t), "海底面下の地盤条件") << t;
}

class FlipDialogs : public testsupport::WidgetTest {
protected:
    // services holds plain pointers to data and prompter. All three are members of the fixture, so
    // they outlive the dialogs that the tests create on the stack.
    FlipDialogs() {
        project::initFlipValues(data);
        services.data = &data;
        services.prompter = &prompter;
        // Four FLIP layers above the base.
        project::DataSet& f = data.flip;
        // Elevations fall from layer to layer, and a thickness is the difference to the next top:
        // 3.0, 4.5, 5.5 and 8.0. The fifth entry is the base; it only closes the fourth layer, and
        // its vs enters no period.
        const double tops[] = {3.0, 0.0, -4.5, -10.0, -18.0};
        const double vs[] = {120.0, 150.0, 180.0, 240.0, 300.0};
        f.counts.layerCount = 5;
        for (size_t i = 0; i < 5; ++i) {
            f.layers[i].topElevation = tops[i];
            f.layers[i].vs = vs[i];
        }
    }
    // Gives null when no child has both this name and this type, so a renamed control shows up as
    // a null pointer at the caller.
    template <class T>
    static T* child(QWidget& w, const char* name) {
        return w.findChild<T*>(QString::fromUtf8(name));
    }
    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::PageServices services;
    // Stays empty until the callback runs, which tells "never reported" from a report with default
    // values.
    std::optional<FlipResultBlock> reported;
};

TEST_F(FlipDialogs, NoTypeOpensAtTheBreakwaterAndOkReportsIt) {
    ASSERT_EQ(data.flip.conditions.structureType, project::kStructureNone);
    const project::DataSet working = data.working;
    FlipFilterDialog d(services, [this](const FlipResultBlock& b) { reported = b; });
    EXPECT_EQ(d.objectName(), "Dialog8");
    EXPECT_TRUE(d.typeButton(0)->isChecked());
    // The dialog is never shown here, so isVisible() would be false for everything in it.
    // isVisibleTo(&d) tells what would appear once it is shown.
    EXPECT_TRUE(d.frames().frames[0]->isVisibleTo(&d));
    EXPECT_FALSE(d.periodFromGround()->isVisibleTo(&d));
    // Opening with no type checks button 0, and storing then writes 0 in place of kStructureNone
    // and reports the block of that type.
    d.store();
    EXPECT_EQ(data.flip.conditions.structureType, 0);
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->typeName, "重力式防波堤");
    EXPECT_EQ(data.working, working);  // the dialog works on the FLIP set alone
}

// One dialog goes through four types in turn, so each step also checks that what the previous type
// showed is taken away. The order matters: later expectations build on boxes set earlier.
TEST_F(FlipDialogs, TypeSwitchingShowsFramesAndPictures) {
    data.flip.conditions.structureType = project::kGravityQuayWall;
    data.flip.conditions.pierRetaining = true;
    // The callback is empty, so the store() at the end also has to work with nobody to report to.
    FlipFilterDialog d(services, {});
    auto visible = [&d](const char* name) { return d.picture(name)->isVisibleTo(&d); };
    EXPECT_TRUE(d.frames().frames[1]->isVisibleTo(&d));
    EXPECT_TRUE(visible("Image12"));
    EXPECT_FALSE(visible("Image7"));
    EXPECT_TRUE(d.pierRetaining()->isEnabled());
    // The picture changes as soon as the box does, without a store.
    d.pierRetaining()->setChecked(false);
    EXPECT_TRUE(visible("Image7"));
    EXPECT_FALSE(visible("Image12"));
    EXPECT_TRUE(d.grab().save(shots() + "/flip_filter_gravity_quay.png"));

    d.typeButton(project::kFishingGeneralStructure)->setChecked(true);
    for (int f : {0, 1, 2, 5, 6, 7}) EXPECT_FALSE(d.frames().frames[f]->isVisibleTo(&d)) << f;
    EXPECT_TRUE(visible("Image15"));
    EXPECT_EQ(d.caption(8)->text(), "照査用震度の特性値");
    EXPECT_FALSE(d.caption(9)->isVisibleTo(&d));
    EXPECT_FALSE(d.caption(10)->isVisibleTo(&d));
    EXPECT_FALSE(d.groundButton()->isVisibleTo(&d));
    EXPECT_FALSE(d.pierRetaining()->isEnabled());
    EXPECT_TRUE(d.grab().save(shots() + "/flip_filter_fishing_general.png"));

    d.typeButton(project::kOpenTypePier)->setChecked(true);
    EXPECT_TRUE(d.frames().frames[5]->isVisibleTo(&d));
    EXPECT_TRUE(visible("img_kh(3)"));
    EXPECT_FALSE(d.caption(8)->isVisibleTo(&d));
    EXPECT_TRUE(d.grab().save(shots() + "/flip_filter_open_pier.png"));

    d.typeButton(project::kCantileverSheetPileC)->setChecked(true);
    EXPECT_TRUE(d.frames().frames[6]->isVisibleTo(&d));
    EXPECT_TRUE(visible("Image11"));
    EXPECT_TRUE(visible("img_p(3)"));
    EXPECT_TRUE(d.groundButton()->isVisibleTo(&d));
    // For this type the button is in view from the start but stays disabled until the period is
    // taken from the ground.
    EXPECT_FALSE(d.groundButton()->isEnabled());
    d.periodFromGround()->setChecked(true);
    EXPECT_TRUE(d.groundButton()->isEnabled());
    EXPECT_FALSE(d.frames().cantileverC[1]->isVisibleTo(&d));

    d.store();
    EXPECT_EQ(data.flip.conditions.structureType, project::kCantileverSheetPileC);
    EXPECT_TRUE(data.flip.conditions.periodFromGround);
    // False because the box was unchecked by hand above; this does not show that changing the type
    // clears it.
    EXPECT_FALSE(data.flip.conditions.pierRetaining);
}

// The dialog has one size for every type: opened on the pier, whose frame and formulas take the
// least room, and switched to deep mixing, every type button and formula has the room it asks
// for, and a click on a button hits that button.
TEST_F(FlipDialogs, EveryTypeHasItsRoomWhicheverTypeTheDialogOpensWith) {
    // Holds the size of the dialog opened before. A default QSize is invalid, so type 0 only sets
    // it; comparing each dialog with its predecessor is enough to prove all sizes equal.
    QSize largest;
    for (int type = 0; type <= project::kFishingGeneralStructure; ++type) {
        if (type == project::kArbitraryQuay) continue;
        data.flip.conditions.structureType = static_cast<std::int16_t>(type);
        FlipFilterDialog d(services, {});
        if (largest.isValid()) {
            EXPECT_EQ(d.size(), largest) << type;
        }
        largest = d.size();
    }
    data.flip.conditions.structureType = project::kOpenTypePier;
    FlipFilterDialog d(services, {});
    const QSize opened = d.size();
    // Heights, childAt() and isVisible() below need a dialog that is really shown and laid out.
    d.show();
    d.typeButton(project::kDeepMixing)->setChecked(true);
    // Switching the type only posts layout requests. They are delivered now, to all receivers,
    // because the geometry measured below would otherwise still be that of the pier.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(d.size(), opened);
    for (int type = 0; type <= project::kFishingGeneralStructure; ++type) {
        if (type == project::kArbitraryQuay) continue;
        QRadioButton* button = d.typeButton(type);
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->height(), button->sizeHint().height());
        // childAt() returns the topmost visible child at the point, so a frame or picture lying
        // over the button's centre fails here.
        EXPECT_EQ(d.childAt(button->mapTo(&d, button->rect().center())), button);
    }
    for (const char* name : {"Image7", "img_p(0)", "img_kh(0)"}) {
        QLabel* picture = d.picture(name);
        ASSERT_TRUE(picture->isVisible()) << name;
        EXPECT_GE(picture->height(), picture->sizeHint().height()) << name;
        // The lower edge of the size the picture asks for, in dialog coordinates, has to lie
        // inside the dialog; this catches a formula cut off at the bottom.
        EXPECT_LE(picture->mapTo(&d, QPoint(0, picture->sizeHint().height())).y(), d.height())
            << name;
    }
    EXPECT_TRUE(d.grab().save(shots() + "/flip_filter_pier_then_deep_mixing.png"));
}

TEST_F(FlipDialogs, OkStoresValuesChecksFactorsAndClampsDivisions) {
    data.flip.conditions.structureType = project::kGravityQuayWall;
    FlipFilterDialog d(services, {});
    const auto& f = d.frames();
    f.caisson[0]->setText("12.5");
    f.sheetPile[3]->setText("25");
    f.cantileverC[4]->setText("0.000");  // a hidden frame's factor is tested too
    f.cantileverS[5]->setText("820");
    f.pier[0]->setText("0.75");
    f.spectrumRange[0]->setText("5000");
    f.spectrumRange[2]->setText("4.5");
    d.store();
    const auto& c = data.flip.conditions;
    EXPECT_EQ(c.structParams[project::kParamH][1], 12.5);
    EXPECT_EQ(c.structParams[project::kParamDa][0], 25.0);
    // The message asks for at least 0.001, so 0.000 is refused and 1 takes its place, both in the
    // data and in the box.
    EXPECT_EQ(c.structParams[project::kParamAs][3], 1.0);
    EXPECT_EQ(f.cantileverC[4]->text(), "1.000");
    EXPECT_EQ(c.lateralK35, 820.0);
    EXPECT_EQ(c.pierPeriod, 0.75);
    EXPECT_EQ(data.options.periodDivisions, 1024);
    EXPECT_EQ(data.options.periodMax, 4.5);
    // One message for two corrected entries: the factor is spoken about, while 5000 divisions
    // become 1024 silently.
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].text.startsWith("地盤改良による低減係数(as)は0.001以上"));
}

TEST_F(FlipDialogs, DivisionsBoxKeepsItsCountWhenLeftAndOkHoldsItInRange) {
    FlipFilterDialog d(services, {});
    auto* box = d.frames().spectrumRange[0];
    // Reformatting rounds to a whole number, 20.7 to 21, but does not apply the range: 5000 and 1
    // stay as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"5000", "5000"}, {"1", "1"}, {"20.7", "21"}};
    for (const auto& [typed, shown] : cases) {
        box->setText(typed);
        box->reformat();
        EXPECT_EQ(box->text(), shown) << typed;
    }
    box->setText("5000");
    box->reformat();
    // The range is applied on storing, and the corrected count is written back to the box as well.
    d.store();
    EXPECT_EQ(data.options.periodDivisions, 1024);
    EXPECT_EQ(box->text(), "1024");
}

TEST_F(FlipDialogs, CancelStoresNothing) {
    // A full copy taken before the dialog exists, so a change made by merely opening it would also
    // be noticed.
    const project::ProjectData before = data;
    FlipFilterDialog d(services, [this](const FlipResultBlock& b) { reported = b; });
    d.typeButton(project::kDeepMixing)->setChecked(true);
    d.frames().caisson[0]->setText("99");
    child<QPushButton>(d, "CancelButton")->click();
    EXPECT_EQ(data.flip, before.flip);
    EXPECT_EQ(data.options, before.options);
    EXPECT_FALSE(reported);
}

TEST_F(FlipDialogs, PeriodDialogFillsOnlyTheGridUntilOk) {
    data.flip.tbLayers[0] = {2.0, 100.0};
    data.flip.counts.tbLayerCount = 1;
    // Records the callback's calls in order, as the flag for Tb and the period.
    std::vector<std::pair<bool, double>> shown;
    FlipPeriodDialog d(services, project::kGravityQuayWall,
                       [&shown](bool tb, double t) { shown.emplace_back(tb, t); });
    EXPECT_EQ(d.objectName(), "Dialog9");
    EXPECT_EQ(d.lowerGroundFrame()->title(), "ｹｰｿﾝ下の地盤条件");
    EXPECT_EQ(d.grid(true)->cellText(1, 1), "2.000");

    // The answer is queued before the call because fillFromLayers() asks before it replaces the
    // grid's rows. Cancel keeps the stored 2.000, Ok brings in 3.0 - 0.0 = 3.000.
    prompter.queue(platform::Answer::Cancel);
    d.fillFromLayers(1);
    EXPECT_EQ(d.grid(true)->cellText(1, 1), "2.000");
    prompter.queue(platform::Answer::Ok);
    d.fillFromLayers(1);
    EXPECT_EQ(d.grid(true)->cellText(1, 1), "3.000");
    // The column comes first: column 2 is vs, and row 4 is the last layer above the base.
    EXPECT_EQ(d.grid(true)->cellText(2, 4), "240.000");
    EXPECT_EQ(data.flip.counts.tbLayerCount, 1);  // not stored yet
    EXPECT_TRUE(d.grab().save(shots() + "/flip_periods.png"));

    d.store();
    // Five FLIP layers give four rows, as the base has no thickness. The third is -4.5 - (-10.0) =
    // 5.5.
    EXPECT_EQ(data.flip.counts.tbLayerCount, 4);
    EXPECT_EQ(data.flip.tbLayers[2].thickness, 5.5);
    EXPECT_EQ(data.flip.counts.tuLayerCount, 0);
    ASSERT_EQ(shown.size(), 2u);
    // 4H/Vs of each layer rounded to 0.001 before the sum.
    EXPECT_TRUE(shown[0].first);
    // For the third layer 4 x 5.5 / 180 = 0.12222 counts as 0.122. Without the rounding the sum
    // would be about 0.4756 instead of 0.475, far outside the tolerance.
    EXPECT_NEAR(shown[0].second, 0.1 + 0.12 + 0.122 + 0.133, 1e-9);
    EXPECT_FALSE(shown[1].first);
    // The lower grid has no rows, yet it is reported too, with a period of exactly 0.
    EXPECT_EQ(shown[1].second, 0.0);
}

// The lower grid's refusal of a text calls the table as its frame is captioned.
TEST_F(FlipDialogs, ThePeriodGridsRefusalNamesTheTableAsItsFrame) {
    // These two types caption the lower frame differently, so a fixed table name in the message
    // would fail for one of them.
    for (const auto type : {project::kGravityQuayWall, project::kSheetPileVerticalAnchor}) {
        FlipPeriodDialog d(services, type, [](bool, double) {});
        // The prompter is shared by both rounds; clearing it makes the count below that of this
        // dialog alone.
        prompter.clear();
        platform::EditGrid* tu = d.grid(false);
        tu->model()->setData(tu->model()->index(0, 0), QStringLiteral("1O"), Qt::EditRole);
        QApplication::processEvents();
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(prompter.asked()[0].text, d.lowerGroundFrame()->title() +
                                                " 1行目「層厚(m)」の「1O」は数値ではありません。"
                                                "入力を取り消しました。");
    }
}

// OK given while a cell is being typed in stops at a typo there: nothing is stored.
TEST_F(FlipDialogs, ThePeriodDialogsOkStopsAtATypoInTheCellBeingTypedIn) {
    data.flip.tbLayers[0] = {2.0, 100.0};
    data.flip.counts.tbLayerCount = 1;
    int shown = 0;
    FlipPeriodDialog d(services, project::kGravityQuayWall, [&shown](bool, double) { ++shown; });
    d.show();
    // The cell's editor needs the keyboard focus, which calls for a shown and active window.
    QApplication::setActiveWindow(&d);
    platform::EditGrid* tb = d.grid(true);
    testsupport::typeIntoCell(*tb, 1, 1, "12-5");
    // Cleared after the typing, so the one message counted below comes from store().
    prompter.clear();
    d.store();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, d.grid(true)->parentWidget()->property("title").toString() +
                                            " 1行目「層厚(m)」の「12-5」は数値ではありません。"
                                            "入力を取り消しました。");
    EXPECT_EQ(shown, 0);
    // Rejected is also a QDialog's initial result, so this shows that the dialog was not accepted.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(tb->cellText(1, 1), "2.000");
}

TEST_F(FlipDialogs, GroundButtonOpensThePeriodDialogWhoseOkWritesTheLabels) {
    data.flip.conditions.structureType = project::kSheetPileVerticalAnchor;
    data.flip.conditions.periodFromGround = true;
    FlipFilterDialog d(services, {});
    EXPECT_EQ(d.frames().labels.value(17)->text(), "Tb = 0.000s");
    // Waits for the question that fillFromLayers() asks inside the timer's callback below.
    prompter.queue(platform::Answer::Ok);
    QString lowerCaption;
    // click() does not return until the modal period dialog closes. The timer is therefore set
    // beforehand and fires in that dialog's own event loop. A failed ASSERT leaves only this
    // lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto* period = qobject_cast<FlipPeriodDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(period, nullptr);
        lowerCaption = period->lowerGroundFrame()->title();
        period->fillFromLayers(0);
        period->store();
    });
    d.groundButton()->click();
    EXPECT_EQ(lowerCaption, "海底面下の地盤条件");
    // The four layers give 0.1 + 0.12 + 0.122 + 0.133 = 0.475, written to both Tu labels; Tb has
    // no layers and stays 0.
    EXPECT_EQ(d.frames().labels.value(18)->text(), "Tu = 0.475s");
    EXPECT_EQ(d.frames().labels.value(99)->text(), "Tu = 0.475s");
    EXPECT_EQ(d.frames().labels.value(17)->text(), "Tb = 0.000s");
    // The layers are in the data already, though the filter dialog itself has not been stored.
    EXPECT_EQ(data.flip.counts.tuLayerCount, 4);
}

}  // namespace
