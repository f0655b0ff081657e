/*
 * Checks the response list dialog, in its one-dimensional and FLIP kinds, through its grid, report
 * switch and labels. A test fills the project data first, then builds a dialog on it and reads the
 * cells back. Grid row 0 is the header, so the point with index k stands in row k + 1. The
 * settings store outlives the dialogs of a test, which is how the switch left by one dialog
 * reaches the next. The last test only produces pictures.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <vector>

#include "main/dialogs/response_list_dialog.h"
#include "main/graphs/tests/fixtures/result_fixtures.h"
#include "main/platform/edit_grid.h"
#include "main/platform/picture_canvas.h"
#include "main/platform/settings_store.h"
#include "tests/support/application.h"

namespace {

using dialogs::ResponseListDialog;
using dialogs::ResponseListKind;

class ResponseListTest : public testsupport::WidgetTest {
protected:
    // Three points; the last is the base, whose stress and strain are 0.
    void threePoints() {
        auto& r = data.response;
        r.respPointCount = 3;
        // The values sit on either side of the colouring limits: 0.9999995 is just over 0.999999,
        // though both print as 1.000, and 5.0001 is just over 5.0.
        const double strain[] = {0.9999995, 0.999999, 0};
        const double error[] = {5.0, 5.0001, 0};
        for (size_t k = 0; k < 3; ++k) {
            // Elevations 3, 1 and -1, so the last point lies on the top of the second layer set
            // below.
            r.respElevation[k] = 3.0 - 2.0 * static_cast<double>(k);
            r.respMaxAcc[k] = 300 - 10.0 * static_cast<double>(k);
            r.respMaxStress[k] = k < 2 ? 12.3456 : 0;
            r.respMaxStrain[k] = strain[k];
            r.respConvG[k] = k < 2 ? 812.6 : 0;
            r.respConvDamping[k] = k < 2 ? 0.05 : 0;
            r.respConvError[k] = error[k];
        }
        data.working.counts.layerCount = 2;
        data.working.layers[0].topElevation = 3.0;
        data.working.layers[1].topElevation = -1.0;
    }
    QString cell(const ResponseListDialog& d, int c, int r) { return d.grid()->cellText(c, r); }
    // True only for this exact pink; another background counts as uncoloured.
    bool coloured(const ResponseListDialog& d, int c, int r) {
        return d.grid()->cellBackground(c, r) == QColor(255, 192, 192);
    }

    project::ProjectData data;
    platform::MemorySettingsStore settings;
};

TEST_F(ResponseListTest, OneDimensionalListFormatsDashesAndColours) {
    threePoints();
    ResponseListDialog d(ResponseListKind::OneDimensional, data, settings);
    EXPECT_EQ(d.windowTitle(), "解析結果-応答一覧");
    EXPECT_EQ(d.grid()->rows(), 4);
    EXPECT_EQ(d.grid()->columns(), 10);
    EXPECT_EQ(cell(d, 0, 0), "No.");
    EXPECT_EQ(cell(d, 6, 0), "最大ひずみ\r\n(%)");
    EXPECT_EQ(cell(d, 1, 1), "3.000");
    // 812.6 is rounded to a whole number, and the damping of 0.05 in the next column is shown as a
    // percentage, 5.000.
    EXPECT_EQ(cell(d, 7, 1), "813");
    EXPECT_EQ(cell(d, 8, 1), "5.000");
    EXPECT_EQ(cell(d, 6, 1), "1.000");
    EXPECT_TRUE(coloured(d, 6, 1));   // 0.9999995 is above the threshold, shown 1.000
    EXPECT_FALSE(coloured(d, 6, 2));  // 0.999999 is not
    EXPECT_FALSE(coloured(d, 9, 1));  // 5.0 is not
    EXPECT_TRUE(coloured(d, 9, 2));   // 5.0001 is
    // At the base the stress, strain, modulus, damping and error are all 0, and a dash takes the
    // place of each.
    for (int c : {5, 6, 7, 8, 9}) EXPECT_EQ(cell(d, c, 3), "-") << c;
    EXPECT_FALSE(coloured(d, 6, 3));
    EXPECT_EQ(cell(d, 0, 3), "3");
}

TEST_F(ResponseListTest, StrainInterpolatingMethodDashesModulusAndDamping) {
    threePoints();
    // Method 1 puts dashes in columns 7 and 8 even where the data holds 812.6 and 0.05. The strain
    // cell keeps its colour.
    data.options.analysisMethod = 1;
    ResponseListDialog d(ResponseListKind::OneDimensional, data, settings);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(cell(d, 7, r), "-");
        EXPECT_EQ(cell(d, 8, r), "-");
    }
    EXPECT_TRUE(coloured(d, 6, 1));
}

TEST_F(ResponseListTest, FlipListWithoutPointsOrBeyondItsArrays) {
    ResponseListDialog empty(ResponseListKind::Flip, data, settings);
    EXPECT_EQ(empty.grid()->rows(), 1);
    EXPECT_EQ(empty.grid()->columns(), 7);
    // The count is cut to what the list can hold: 101 points, which with the header make 102 rows.
    data.flipData.flipPointCount = 500;
    ResponseListDialog clamped(ResponseListKind::Flip, data, settings);
    EXPECT_EQ(clamped.grid()->rows(), 102);
    EXPECT_EQ(cell(clamped, 5, 101), "-");
    EXPECT_EQ(cell(clamped, 3, 0), "絶対速度\r\n(cm/sec)");
}

TEST_F(ResponseListTest, SelectedBlockGoesToTheClipboardWithTabsAndCarriageReturns) {
    threePoints();
    ResponseListDialog d(ResponseListKind::OneDimensional, data, settings);
    auto* grid = d.grid();
    // The selection counts view rows without the header, so rows 0 and 1 are the first two points.
    // Grid columns have to be translated with toViewColumn.
    grid->setRangeSelected(
        QTableWidgetSelectionRange(0, grid->toViewColumn(1), 1, grid->toViewColumn(3)), true);
    // Tabs part the cells and a lone carriage return parts the rows, with none after the last.
    // Column 3 reads 0.000 because threePoints sets no value for it.
    EXPECT_EQ(grid->clipText(), "3.000\t300.000\t0.000\r1.000\t290.000\t0.000");
}

TEST_F(ResponseListTest, ReportSwitchRoundTripsThroughTheSetting) {
    threePoints();
    {
        ResponseListDialog d(ResponseListKind::OneDimensional, data, settings);
        // With nothing stored yet, the switch starts off.
        EXPECT_FALSE(d.reportSwitch()->isChecked());
        d.reportSwitch()->setChecked(true);
        d.show();
        d.close();  // the close box writes it as "閉じる" does
    }
    EXPECT_EQ(settings.get("Settings", "Hz_PdfFlag"), "1");
    {
        // The FLIP kind reads what the one-dimensional dialog stored, as both share one setting.
        ResponseListDialog d(ResponseListKind::Flip, data, settings);
        EXPECT_TRUE(d.reportSwitch()->isChecked());
        d.reportSwitch()->setChecked(false);
        d.button("OKButton")->click();
    }
    EXPECT_EQ(settings.get("Settings", "Hz_PdfFlag"), "0");
    // A stored number other than 0 or 1 must not turn the switch on.
    settings.save("Settings", "Hz_PdfFlag", "2");
    ResponseListDialog d(ResponseListKind::OneDimensional, data, settings);
    EXPECT_FALSE(d.reportSwitch()->isChecked());
}

// The red note stands at (240, 6420), 3855 x 435 twips, and its two lines fit that height; the
// hint under the copy button shows its caption whole.
TEST_F(ResponseListTest, NoteAndHintShowTheirWholeTextsInTheirPlaces) {
    threePoints();
    ResponseListDialog d(ResponseListKind::OneDimensional, data, settings);
    d.show();
    QCoreApplication::processEvents();
    auto* note = d.findChild<QLabel*>("Label1");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->geometry(),
              QRect(platform::px(240), platform::px(6420), platform::px(3855), platform::px(435)));
    const QStringList lines =
        platform::headerCaptionLines(note->text(), note->font(), note->width());
    // Joining the lines gives the caption back, so the wrapping lost no character.
    EXPECT_EQ(lines.join(QString()), note->text());
    EXPECT_LE(static_cast<double>(lines.size()) * dialogs::noteLineSpacing(note->font()),
              note->height());
    for (const QString& line : lines)
        EXPECT_LE(QFontMetricsF(note->font()).horizontalAdvance(line), note->width());
    // Every stroke is shown: the rows that hold red on the label are the rows of its lines drawn
    // unclipped, and those stand inside the label's height.
    const auto redRows = [](const QImage& image) {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Red must lead green and blue by more than 100, which skips faint edge pixels:
                // (255, 200, 200) leads by only 55.
                if (c.red() - c.green() > 100 && c.red() - c.blue() > 100) {
                    rows.push_back(y);
                    // One red pixel is enough, so a row is listed once and the rows come in rising
                    // order.
                    break;
                }
            }
        return rows;
    };
    // Twice the label's height, so strokes running past its bottom are still drawn and found.
    QImage whole(note->width(), note->height() * 2, QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        // The block ends the painter before the image is read.
        QPainter p(&whole);
        p.setPen(QColor(255, 0, 0));
        p.setFont(note->font());
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRectF(0, i * dialogs::noteLineSpacing(note->font()), note->width(),
                              note->height()),
                       Qt::AlignLeft | Qt::AlignTop, lines[i]);
    }
    const std::vector<int> unclipped = redRows(whole);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(unclipped.empty());
    EXPECT_LT(unclipped.back(), note->height());
    // Row numbers are compared directly, which needs one grabbed pixel for each widget pixel.
    EXPECT_EQ(redRows(note->grab().toImage().convertToFormat(QImage::Format_RGB32)), unclipped);

    auto* hint = d.findChild<QLabel*>("Label4");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "選択行をクリップボードへ");
    EXPECT_GE(hint->contentsRect().width(), hint->fontMetrics().horizontalAdvance(hint->text()));
    // The width may exceed 1995 twips to fit the caption; the height is fixed.
    EXPECT_GE(hint->width(), platform::px(1995));
    EXPECT_EQ(hint->height(), platform::px(315));
}

TEST_F(ResponseListTest, ScreenshotsOnTheFixtureResults) {
    fixtures::loadAll(data);
    ResponseListDialog d(ResponseListKind::OneDimensional, data, settings);
    d.show();
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    d.grab().save(folder + "/dialog1_list.png");
    d.tabs()->setCurrentIndex(1);
    // Lets the newly chosen tab be laid out and painted before it is grabbed.
    QCoreApplication::processEvents();
    d.grab().save(folder + "/dialog1_profiles.png");
}

}  // namespace
