#include "main/liquefaction/ui/stress_history_picture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <cmath>
#include <set>

#include "tests/support/application.h"
#include "tests/support/temp_dir.h"

namespace liquefaction {
namespace {

std::vector<double> wave(int count, double amplitude) {
    std::vector<double> h;
    for (int i = 0; i < count; ++i) h.push_back(amplitude * std::sin(i * 0.05));
    return h;
}

TEST(StressPicture, PeakAndAxis) {
    EXPECT_EQ(signedPeak(std::vector<double>{0, 1, -5.0, 5.0, 2}), -5.0);
    EXPECT_EQ(signedPeak(std::vector<double>{0, 0}), 0.0);
    EXPECT_EQ(stressAxisHalfSpan(0), 2.0);
    EXPECT_EQ(stressAxisHalfSpan(10.0), 10.0);
    EXPECT_EQ(stressAxisHalfSpan(10.5), 12.0);
    EXPECT_EQ(stressAxisHalfSpan(5001), 5002.0);  // no ceiling: huge peaks still get a picture
    EXPECT_EQ(recordSeconds(4096, 0.01), 40);
    EXPECT_EQ(recordSeconds(99, 0.01), 0);
    EXPECT_EQ(stressPictureName(3, false), "せん断応力時刻歴003S.BMP");
    EXPECT_EQ(stressPictureName(12, true), "せん断応力時刻歴012F.BMP");
}

class Pictures : public testsupport::WidgetTest {
protected:
    project::DataSet threePoints() {
        project::DataSet set;
        set.counts.sptCount = set.counts.judgedSptCount = 3;
        return set;
    }
    testsupport::TempDir dir;
};

TEST_F(Pictures, ExcludedPointKeepsItsNumberAndGetsNoPicture) {
    auto set = threePoints();
    set.sptRecords[1].excluded = 1;
    set.sptRecords[1].sptExtraC = 77;
    std::vector<std::vector<double>> h{wave(1200, 30), wave(1200, 40), wave(1200, -50)};
    h[2][100] = -60;
    auto run = saveStressPictures(set, h, 0.01, true, false, dir.path());
    EXPECT_EQ(run.saved, 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "せん断応力時刻歴001S.BMP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "せん断応力時刻歴002S.BMP"));
    EXPECT_TRUE(std::filesystem::exists(dir / "せん断応力時刻歴003S.BMP"));
    EXPECT_EQ(set.sptRecords[1].sptExtraC, 77);
    EXPECT_EQ(set.sptRecords[2].sptExtraC, -60);
    QImage saved(QString::fromStdString((dir / "せん断応力時刻歴003S.BMP").string()));
    // 11535 twips at 15 twips a pixel, less the border, at two pixels a pixel.
    EXPECT_EQ(saved.width(), 2 * 765);
}

TEST_F(Pictures, ShortRecordsStillGetTheirPeak) {
    auto set = threePoints();
    std::vector<std::vector<double>> h{{1, -2}, {3, 4}, {0, 0}};
    auto run = saveStressPictures(set, h, 0.01, false, false, dir.path());
    EXPECT_EQ(run.saved, 0);
    EXPECT_EQ(set.sptRecords[0].sptExtraC, -2);
    EXPECT_EQ(set.sptRecords[1].sptExtraC, 4);
}

TEST_F(Pictures, UnwritablePictureIsReportedAndLaterPointsAreDrawn) {
    auto set = threePoints();
    std::filesystem::create_directory(dir / "せん断応力時刻歴001S.BMP");  // cannot be replaced
    std::vector<std::vector<double>> h{wave(200, 1), wave(200, 5000), wave(200, 3)};
    auto run = saveStressPictures(set, h, 0.01, false, false, dir.path());
    ASSERT_EQ(run.unwritable.size(), 1u);
    EXPECT_EQ(run.unwritable[0], "せん断応力時刻歴001S.BMP");
    EXPECT_EQ(run.saved, 2);  // the 5000 kN/m2 point too
    EXPECT_NEAR(set.sptRecords[1].sptExtraC, 5000 * std::sin(157 * 0.05), 1e-9);
}

TEST_F(Pictures, RedLinesOnBothSidesWithTheCorrection) {
    StressHistoryPicture picture;
    std::vector<double> h(1000, 0.0);
    h[100] = -10;  // peak -10: solid line at -6, dashed at +6 kN/m2
    ASSERT_TRUE(drawStressHistory(picture, h, 0.01, true));
    const auto& plot = picture.plot;
    auto redInRow = [&](double stress) {
        int y = static_cast<int>(std::lround(plot.toPixelY(10 * stress)));
        int red = 0;
        for (int x = 0; x < plot.innerWidth(); ++x)
            if (plot.pixel(x, y) == QColor(255, 0, 0)) ++red;
        return red;
    };
    EXPECT_GT(redInRow(-6), plot.innerWidth() * 9 / 10);  // solid
    const int dashed = redInRow(6);
    EXPECT_GT(dashed, plot.innerWidth() / 4);
    EXPECT_LT(dashed, plot.innerWidth() * 9 / 10);
    ASSERT_TRUE(drawStressHistory(picture, h, 0.01, false));
    EXPECT_EQ(redInRow(6), 0);
}

// Time labels: a tick every 1 s up to a record of 10 s, every 5 s up to 30 s, else every 10 s;
// each label Format(t, "##0") padded to 3 characters with its top-left corner at (t - T/60, 5),
// for every record length (a record of 1000 s and more has 4-character labels).
TEST_F(Pictures, TimeLabelsStandAtTheirTicksLessASixtiethOfTheRecord) {
    struct Case {
        int seconds;
        int step;
    };
    for (const Case& c : {Case{1, 1}, Case{10, 1}, Case{11, 5}, Case{30, 5}, Case{31, 10},
                          Case{40, 10}, Case{300, 10}, Case{1000, 10}}) {
        StressHistoryPicture picture;
        std::vector<double> h = wave(c.seconds * 20 + 7, 12);  // dt 0.05: T = the seconds
        ASSERT_TRUE(drawStressHistory(picture, h, 0.05, false));
        const auto& strip = picture.timeAxis;
        const auto& labels = strip.printedTexts();
        const int count = c.seconds / c.step + 1;
        ASSERT_EQ(static_cast<int>(labels.size()), count) << c.seconds;
        const double t60 = c.seconds / 60.0;
        for (int k = 0; k < count; ++k) {
            const int t = k * c.step;
            QString text = QString::number(t);
            while (text.size() < 3) text.prepend(' ');
            EXPECT_EQ(labels[k].text, text) << c.seconds;
            EXPECT_NEAR(labels[k].rect.left(), strip.toPixelX(t - t60), 0.5)
                << c.seconds << " " << t;
            EXPECT_NEAR(labels[k].rect.top(), strip.toPixelY(5), 0.5) << c.seconds << " " << t;
        }
    }
}

// Stress labels: ticks every 2 kN/m2 while Int(A) <= 100 (A in tenths), every 10 up to 500, else
// every 25; each label Format(y x 0.1, "###0") padded to 5 characters with its top-left corner at
// (-1, y + Int(2A) x 7/320 x 1.06666666).
TEST_F(Pictures, StressLabelsStandAtMinusOneAboveTheirTicks) {
    struct Case {
        double peak;
        double a;
        double u;
    };
    for (const Case& c : {Case{0, 20, 20}, Case{10.0, 100, 20}, Case{10.5, 120, 100},
                          Case{49, 500, 100}, Case{59, 600, 250}, Case{210, 2100, 250}}) {
        StressHistoryPicture picture;
        std::vector<double> h(300, 0.0);
        h[40] = c.peak;
        ASSERT_TRUE(drawStressHistory(picture, h, 0.01, false));
        const auto& strip = picture.stressAxis;
        // Text, and its top-left corner in whole pixels.
        std::set<std::pair<QString, std::pair<long, long>>> got, want;
        for (const auto& l : strip.printedTexts())
            got.insert({l.text, {std::lround(l.rect.left()), std::lround(l.rect.top())}});
        const double rise = std::floor(2 * c.a) * 7.0 / 320.0 * 1.06666666;
        auto pixel = [](double v) { return std::lround(std::floor(v + 0.5)); };
        auto expect = [&](double y) {
            QString text = QString::number(std::lround(y * 0.1));
            while (text.size() < 5) text.prepend(' ');
            want.insert({text, {pixel(strip.toPixelX(-1)), pixel(strip.toPixelY(y + rise))}});
        };
        for (double y = 0; y <= c.a; y += c.u) expect(y);
        for (double y = 0; y >= -c.a; y -= c.u) expect(y);
        EXPECT_EQ(got, want) << c.peak;
    }
}

}  // namespace
}  // namespace liquefaction

namespace liquefaction {
namespace {

// build/tests/screenshots/stress_history.png, to be looked at by eye.
TEST_F(Pictures, Screenshot) {
    StressHistoryPicture picture;
    std::vector<double> h;
    for (int i = 0; i < 2000; ++i)
        h.push_back(35.0 * std::sin(i * 0.09) * std::exp(-std::pow((i - 600) / 400.0, 2)));
    ASSERT_TRUE(drawStressHistory(picture, h, 0.01, true));
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    EXPECT_TRUE(picture.panel.image().save(shots + "/stress_history.png"));
    // Long records and a large peak: how the labels at their places read there.
    struct Record {
        int seconds;
        double peak;
    };
    for (const Record& r : {Record{300, 35}, Record{1000, 35}, Record{60, 260}}) {
        std::vector<double> long_;
        for (int i = 0; i < r.seconds * 20 + 5; ++i)
            long_.push_back(r.peak * std::sin(i * 0.3) * std::exp(-std::pow((i - 400) / 300.0, 2)));
        ASSERT_TRUE(drawStressHistory(picture, long_, 0.05, true));
        EXPECT_TRUE(picture.panel.image().save(
            shots + QStringLiteral("/stress_history_%1s_%2.png").arg(r.seconds).arg(r.peak)));
    }
}

}  // namespace
}  // namespace liquefaction
