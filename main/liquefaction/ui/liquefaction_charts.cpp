/*
 * Draws the judgement chart and the FL chart, with their axis pictures, from the SPT records of a
 * data set. Each chart first gives its canvas a scale in its own units (gal and N, or FL and
 * metres), so record values serve as coordinates. chartDataOf packs the records and options the
 * drawing functions take. Series then lets the same loops run for the values before and after the
 * wave-form correction; the second run happens only with the overlay on and paints over the first.
 */
#include "main/liquefaction/ui/liquefaction_charts.h"

#include <cmath>

#include "common/numfmt.h"
#include "main/liquefaction/chart.h"
#include "main/project/caltool.h"

namespace liquefaction {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kGridGrey(192, 192, 192);
const QColor kProfileGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

using project::SptRecord;

// Colour class of a mark: its region, IV for a region-0 mark taking part through its FL, and
// III for a re-corrected point of class 1 or 2.
int colourClass(int region, int seriesClass, const SptRecord& r) {
    // Any region outside 1 to 4 becomes 4. The flag is applied last and so overrides the region:
    // region 1 with class 2 and chartFlag 1 gives 3, while the same record with class 3 keeps 1.
    int c = region >= 1 && region <= 4 ? region : 4;
    if (r.chartFlag == 1 && (seriesClass == 1 || seriesClass == 2)) c = 3;
    return c;
}

// The radius is in the canvas's current scale, hence 7 on a chart 600 wide and 0.04 on one 2 wide.
// The fill goes back to transparent at the end, the style both charts set before they draw.
void mark(platform::PictureCanvas& canvas, double x, double y, double radius, const QColor& fill) {
    canvas.setFillStyle(platform::FillStyle::Solid);
    canvas.setFillColor(fill);
    canvas.circle(x, y, radius, kBlack);
    canvas.setFillStyle(platform::FillStyle::Transparent);
}

// The point number as the original printed an integer: a blank in place of the sign.
QString pointNumber(int number) { return QStringLiteral(" %1").arg(number); }

// Characters stacked one under the other, as the vertical axis titles stand.
void printStacked(platform::PictureCanvas& c, double x, double y, const QString& text) {
    // Moving down by adding to y needs a scale whose y grows downwards; both callers switch to the
    // twip scale first.
    const double step = c.textHeight();
    for (int k = 0; k < text.size(); ++k) c.printAt(x, y + k * step, text.mid(k, 1));
}

// Picks the uncorrected or corrected fields of a record. The equivalent N has no such pair, so a
// point's two marks on the judgement chart differ only in their horizontal place.
struct Series {
    bool after;
    double acc(const SptRecord& r) const { return after ? r.correctedEquivAcc : r.equivAcc; }
    int cls(const SptRecord& r) const { return after ? r.correctedClass : r.resultClass; }
    double fl(const SptRecord& r) const { return after ? r.flCorrected : r.fl; }
};

// With the flag set, an FL above 1.5 is enough by itself: an excluded row with FL 1.6 still joins
// the profile line. Without the flag, the same row is left out.
bool takesPart(const ChartData& d, const Series& s, const SptRecord& r) {
    if (d.flAboveOneAndHalfTakesPart) return (r.excluded == 0 && s.cls(r) >= 1) || s.fl(r) > 1.5;
    return r.excluded == 0 && s.cls(r) >= 1;
}

}  // namespace

ChartData chartDataOf(const project::DataSet& set, std::int16_t waveformCorrection) {
    ChartData d;
    d.set = &set;
    // The clamp keeps every later row index within the table, whatever count the set holds. Only
    // the address of the set is kept, so the set must outlive the ChartData.
    d.rows = std::clamp<int>(set.counts.judgedSptCount, 0, project::kTableRows);
    d.overlay = waveformCorrection == 1;
    return d;
}

QColor chartColour(int c, bool dark) {
    switch (c) {
        case 1:
            return dark ? QColor(128, 0, 0) : QColor(255, 0, 0);
        case 2:
            return dark ? QColor(128, 128, 0) : QColor(255, 255, 0);
        case 3:
            return dark ? QColor(0, 128, 128) : QColor(0, 255, 255);
        default:
            return dark ? QColor(100, 149, 237) : QColor(0, 0, 255);
    }
}

// Reads the last row, not the deepest, so the rows are expected in order of depth. It uses the set
// as soon as there is a row; a ChartData without a set must therefore have 0 rows.
double flDepthRange(const ChartData& d) {
    if (d.rows < 1) return 1.0;
    const double depth = d.set->sptRecords[d.rows - 1].depth;
    // A depth of 12.3 gives floor(22.299 / 10) * 10 = 20, and exactly 20 gives floor(2.9999) * 10
    // = 20, so a full multiple is not pushed up to the next one.
    const double range = std::floor((depth + 9.999) / 10.0) * 10.0;
    return range < 1.0 ? 1.0 : range;  // a point at the surface still gets a 1 m chart
}

void drawJudgementChart(platform::PictureCanvas& c, const ChartData& d) {
    c.clear();
    // The negative height turns the vertical axis round: 30 lies at the top edge and 0 at the
    // bottom.
    c.setScale(0, 30, 600, -30);
    c.setFillStyle(platform::FillStyle::Transparent);
    c.setDrawStyle(platform::DrawStyle::Solid);
    c.setDrawWidth(1);
    for (int n = 5; n <= 25; n += 5) c.line(0, n, 600, n, kGridGrey);
    for (int a = 100; a <= 500; a += 100) c.line(a, 0, a, 30, kGridGrey);
    // Each boundary has four points for the three segments drawn below. The first one ends at its
    // third point and repeats it, which keeps the array regular.
    const double lines[][4][2] = {{{0, 0}, {150, 7}, {450, 16}, {450, 16}},
                                  {{0, 0}, {100, 7}, {300, 16}, {600, 16}},
                                  {{0, 0}, {66, 7}, {333, 25}, {600, 25}}};
    for (const auto& l : lines)
        for (int k = 0; k < 3; ++k) c.line(l[k][0], l[k][1], l[k + 1][0], l[k + 1][1], kBlack);
    for (auto [x, y] : {std::pair{150.0, 7.0},
                        {100.0, 7.0},
                        {450.0, 16.0},
                        {300.0, 16.0},
                        {66.0, 7.0},
                        {333.0, 25.0}})
        c.circle(x, y, 2, kBlack);
    c.setForeColor(kBlack);
    c.printAt(450, 8, QStringLiteral("Ⅰ"));
    c.printAt(450, 22, QStringLiteral("Ⅲ"));
    c.printAt(450, 28, QStringLiteral("Ⅳ"));
    c.printAt(260, 12.5, QStringLiteral("Ⅱ"));
    // Without a set the chart still shows its grid, boundaries and region numerals.
    if (!d.set) return;

    for (const bool after : {false, true}) {
        if (after && !d.overlay) break;
        const Series s{after};
        for (int i = 0; i < d.rows; ++i) {
            const SptRecord& r = d.set->sptRecords[i];
            const double acc = s.acc(r);
            // The region follows from this series' own acceleration, so a point can change region
            // between the two passes. Region 0 gets no mark here, though the FL chart may still
            // show the row.
            const int region = liquefactionRegion(acc, r.equivN);
            if (r.excluded != 0 || s.cls(r) < 1 || region == 0) continue;
            const bool dark = d.overlay && !after;
            mark(c, acc, r.equivN, 7, chartColour(colourClass(region, s.cls(r), r), dark));
            if (dark) continue;
            double x = acc + 5;
            // The number stands on the side away from the uncorrected mark. If point 12 moves from
            // 300 to 280 gal, its number goes to 280 - 35 = 245; numbers up to 9 need only 25.
            if (after && !(r.correctedEquivAcc > r.equivAcc)) x = acc - (i + 1 <= 9 ? 25 : 35);
            c.setForeColor(kBlack);
            c.printAt(x, r.equivN + 0.4, pointNumber(i + 1));
        }
    }
}

void drawJudgementTicks(platform::PictureCanvas& axis) {
    // The divisors are twips per unit: 1000 units, one step of 5 N or 100 gal, take about 921
    // twips across and 913 upwards, close to a sixth of the 5500 twip chart.
    const double widthUnits = axis.innerWidth() * platform::kTwipsPerPixel / 0.9212766;
    const double heightUnits = axis.innerHeight() * platform::kTwipsPerPixel / 0.9127660;
    axis.clear();
    axis.setScale(-280, 6200, widthUnits, -heightUnits);
    axis.setForeColor(kBlack);
    const char* nLabels[] = {"  0", "  5", " 10", " 15", " 20", " 25", " 30"};
    const char* accLabels[] = {"  0", "100", "200", "300", "400", "500", "600"};
    for (int k = 0; k <= 6; ++k) {
        axis.printAt(0, 1000 * k, QString::fromLatin1(nLabels[k]));
        axis.printAt(200 + 1000 * k, -120, QString::fromLatin1(accLabels[k]));
    }
    // The axis titles (pictures in the original layout).
    axis.setTwipScale();
    printStacked(axis, 60, 2520, QStringLiteral("等価Ｎ値"));
    axis.printAt(2640, 6060, QStringLiteral("等価加速度 (gal)"));
}

void drawFlChart(platform::PictureCanvas& c, platform::PictureCanvas& axis, const ChartData& d) {
    const double range = flDepthRange(d);
    c.clear();
    c.setScale(0, 0, 2, range);
    c.setFillStyle(platform::FillStyle::Transparent);
    c.setDrawWidth(1);
    c.setDrawStyle(platform::DrawStyle::Dot);
    for (double fl : {0.5, 1.0, 1.5}) c.line(fl, 0, fl, range, kGridGrey);
    c.setDrawStyle(platform::DrawStyle::Solid);
    for (int m = 1; m <= static_cast<int>(range); ++m) {
        c.line(0, m, 0.05, m, kGridGrey);
        if (m % 5 == 0) c.line(0, m, 2, m, kGridGrey);
    }
    if (d.set) {
        c.setDrawStyle(platform::DrawStyle::Dot);
        for (const bool after : {false, true}) {
            if (after && !d.overlay) break;
            const Series s{after};
            const QColor colour = after ? kRed : d.overlay ? kProfileGrey : kBlue;
            // Rows that take no part are bridged, not treated as gaps: if rows 1 and 3 take part
            // and row 2 does not, one line runs from 1 to 3.
            int previous = -1;
            for (int i = 0; i < d.rows; ++i) {
                const SptRecord& r = d.set->sptRecords[i];
                if (!takesPart(d, s, r)) continue;
                if (previous >= 0) {
                    const SptRecord& p = d.set->sptRecords[previous];
                    c.line(s.fl(p), p.depth, s.fl(r), r.depth, colour);
                }
                previous = i;
            }
        }
        c.setDrawStyle(platform::DrawStyle::Solid);
        // Marks get a loop of their own after all the lines, so that no profile line crosses a
        // mark, and the solid style keeps their outlines undotted.
        for (const bool after : {false, true}) {
            if (after && !d.overlay) break;
            const Series s{after};
            for (int i = 0; i < d.rows; ++i) {
                const SptRecord& r = d.set->sptRecords[i];
                const int region = liquefactionRegion(s.acc(r), r.equivN);
                const bool judged = region > 0 && r.excluded == 0 && s.cls(r) >= 1;
                const bool byFl = d.flAboveOneAndHalfTakesPart && s.fl(r) > 1.5;
                if (!judged && !byFl) continue;
                const int colour =
                    judged ? colourClass(region, s.cls(r), r) : colourClass(4, s.cls(r), r);
                mark(c, s.fl(r), r.depth, 0.04, chartColour(colour, d.overlay && !after));
            }
        }
    }

    // Depth labels: a depth lies at the same height in both pictures.
    axis.clear();
    axis.setTwipScale();
    axis.setForeColor(kBlack);
    printStacked(axis, 29, 2640, QStringLiteral("深度"));
    axis.printAt(0, 3050, QStringLiteral("(m)"));
    axis.printAt(2160, 6120, QStringLiteral("FL値"));
    const std::pair<int, const char*> flLabels[] = {
        {840, "0"}, {1485, "0.5"}, {2235, "1.0"}, {3000, "1.5"}, {3720, "2.0"}};
    for (auto [x, text] : flLabels) axis.printAt(x, 5760, QString::fromLatin1(text));
    // The chart shows the range on 5500 twips and this picture is 6435 high, so a range of 20 m
    // becomes 23.4 units here. The scale starts 240 twips above depth 0, and each label is raised
    // by 80 twips to stand level with its depth.
    const double axisHeightUnits = range * 6435.0 / 5500.0;
    const double axisWidthUnits = axis.innerWidth() * platform::kTwipsPerPixel / 1.9275;
    axis.setScale(0, -range * 240.0 / 5500.0, axisWidthUnits, axisHeightUnits);
    for (int i = 0; i <= static_cast<int>(range); i += 5) {
        const std::string text = project::padLeft(6, common::formatPattern(i, "0.00"));
        axis.printAt(140, i - range * 80.0 / 5500.0, QString::fromStdString(text));
    }
}

}  // namespace liquefaction
