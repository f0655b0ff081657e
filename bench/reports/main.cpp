// The report-viewer stand-in on the largest report: the checklist, 101 layers, ten user curves
// of 101 points, the liquefaction chapter of 101 judged points with the waveform correction
// (their shear-stress figures included), the response list and drawing of 101 points and every
// picture, at the pixels Quorvane saves them. Target: under 1 s. The same report again with the
// judgement chart of a crowded site in place (its gravel drawn in one row above the frame,
// circles overlapping there), and the time the viewer takes to place the point numbers of the
// judgement charts of sites that crowd them: the crowded site, the report's own, thirty points
// in a corner, 101 points at one place inside the frame and at its top right corner, a row of
// forty above the frame beside 216 points inside and a column of forty right of it, and the
// worst of hand-made charts of up to 300 points (300 on the top edge, 300 at one place inside,
// 200 right of the frame). Target: placing each chart's numbers takes under a tenth of the
// report's layout.
//   reports_bench [folder]   (the folder is kept when given, to look at the PDF; else the bench
//                             works in a folder of its own, removed at the end)
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/cp932.h"
#include "main/platform/picture_canvas.h"
#include "main/reports/check_list_report.h"
#include "main/reports/condition_report.h"
#include "main/reports/kh_report.h"
#include "main/reports/liquefaction_drawings.h"
#include "main/reports/liquefaction_report.h"
#include "main/reports/response_report.h"
#include "standins/pallodex/readable_layout.h"
#include "standins/pallodex/report_layout.h"
#include "tests/support/draws.h"

namespace fs = std::filesystem;

namespace {

project::ProjectData largestProject() {
    project::ProjectData data;
    data.projectTitle = "最大規模";
    data.calcDate = {24, 5, 7, 0};
    data.calcTime = {14, 3, 9, 0};
    data.options.jobName = "ベンチマーク";
    data.options.judgeLiquefaction = true;
    data.options.roundingDigits = 2;
    auto& set = data.working;
    set.counts.layerCount = 101;
    for (int i = 0; i < 101; ++i) {
        auto& l = set.layers[i];
        l.topElevation = 2.0 - i * 0.5;
        l.unitWeight = 18;
        l.submergedUnitWeight = 9;
        l.vs = 150 + i;
        l.materialNo = static_cast<std::int16_t>(3 + i % 10);
        l.k0 = 0.5;
        l.sublayerThickness = 0.5;
    }
    for (int c = 0; c < 10; ++c) {
        auto& curve = data.materialCurves[c];
        curve.name = "曲線" + std::to_string(c + 1);
        curve.pointCount = 101;
        for (int j = 0; j < 101; ++j) {
            curve.strain[j] = 1e-6 * std::pow(10.0, j * 0.05);
            curve.gRatio[j] = 1.0 / (1 + j * 0.1);
            curve.damping[j] = 0.2 * j / 100;
        }
    }
    auto& r = data.response;
    r.respPointCount = 101;
    for (int i = 0; i < 101; ++i) {
        r.respElevation[i] = 2.0 - i * 0.5;
        r.respMaxAcc[i] = 300 - i;
        r.respMaxRelDisp[i] = 20 - i * 0.2;
        r.respMaxStress[i] = i * 0.8;
        r.respMaxStrain[i] = 0.001 * std::pow(10.0, i * 0.03);
    }
    set.site.groundWaterElevation = 1.0;
    data.options.waveformCorrection = true;
    set.counts.sptCount = set.counts.judgedSptCount = 101;
    for (int i = 0; i < 101; ++i) {
        auto& p = set.sptRecords[i];
        p.depth = 0.3 + i * 0.45;
        p.n = 3 + i % 25;
        p.overburdenForN = p.overburdenAtPoint = 20 + 8 * i;
        p.n65 = p.equivN = p.finesCorrectedN = 5 + i % 20;
        p.fc = 5 + i % 30;
        p.ip = i % 7;
        p.tauMax = 10 + i * 0.5;
        p.equivAcc = 150 + i * 2;
        p.correctedEquivAcc = 140 + i * 2;
        p.resultClass = p.correctedClass = static_cast<std::int16_t>(1 + i % 4);
        p.fl = p.flCorrected = 0.5 + i * 0.01;
        p.dr = 0.5;
        p.d1 = 0.1;
        p.nef = 3.5;
        p.cAlpha = 0.95;
        p.sptExtraC = 12.5 + i * 0.1;
        p.chartBounds = {200, 10, 210, 11};
        p.excluded = i % 17 == 16;
    }
    auto& c = set.conditions;
    c.structureType = 1;
    c.filteredRss = 150;
    c.filteredPeakAcc = 300;
    c.reductionRatio = 0.6;
    c.correctedPeakAcc = 180;
    c.reducedPeakAcc = 180;
    c.improvementReduction = 1;
    return data;
}

// A graph as Quorvane saves it: `scale` times the screen's pixels of a `width` x `height`
// panel, a frame and a damped wave whose phase makes each picture its own.
QImage graph(int width, int height, int scale, double phase) {
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);  // the resolution the saved header gives
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(30, 10, width - 40, height - 40);
    p.setPen(QPen(Qt::blue, 1));
    const double middle = 10 + (height - 40) / 2.0;
    const double amplitude = (height - 40) / 2.0 - 4;
    QPolygonF wave;
    for (int x = 0; x < width - 42; ++x) {
        wave << QPointF(31 + x,
                        middle - amplitude * std::sin(x * 0.05 + phase) * std::exp(-x * 0.003));
    }
    p.drawPolyline(wave);
    p.end();
    return image;
}

// Every picture of the report at the pixels Quorvane saves: the graphs at three times the
// screen's (288 dots per inch), the shear-stress figures at twice (192), each point's its own.
bool savePictures(const fs::path& dir) {
    struct Graph {
        const char* name;
        int width, height;
    };
    const Graph graphs[] = {{"入力加速度波形", 769, 313},
                            {"地表面加速度波形1", 769, 313},
                            {"地表面加速度波形2", 769, 313},
                            {"加速度フーリエスペクトル1", 465, 425},
                            {"加速度フーリエスペクトル2", 465, 425},
                            {"加速度応答スペクトル1", 465, 425},
                            {"加速度応答スペクトル2", 465, 425},
                            {"加速度応答スペクトル3", 465, 425},
                            {"フィルター", 550, 400}};
    bool ok = true;
    double phase = 0;
    for (const Graph& g : graphs) {
        ok = ok && platform::writeBmp24(graph(g.width, g.height, 3, phase += 0.7),
                                        dir / (std::string(g.name) + ".BMP"));
    }
    for (int k = 1; k <= 101; ++k) {
        ok = ok && platform::writeBmp24(graph(765, 309, 2, k * 0.37),
                                        dir / reports::stressPictureName(k, false));
    }
    return ok;
}

void judged(project::SptRecord& p, double n, double acc, double corrected) {
    p.equivN = n;
    p.equivAcc = acc;
    p.correctedEquivAcc = corrected;
    // Beyond the regions' lines the region matters only for the marker's colour.
    p.resultClass = p.correctedClass = static_cast<std::int16_t>(n > 30 ? 4 : 1 + (acc > 300));
}

// The largest project's points as the crowded site judges them.
project::ProjectData crowdedSite() {
    project::ProjectData data = largestProject();
    const std::vector<testsupport::JudgedPoint> site = testsupport::crowdedSite();
    for (size_t i = 0; i < site.size(); ++i)
        judged(data.working.sptRecords[i], site[i].n, site[i].acc, site[i].corrected);
    return data;
}

// Thirty points crowded into the judgement chart's lower left corner.
project::ProjectData crowdedCorner() {
    project::ProjectData data = largestProject();
    data.working.counts.sptCount = data.working.counts.judgedSptCount = 30;
    testsupport::Draws next(29);
    for (int i = 0; i < 30; ++i) {
        // One draw a statement, in the order the corner has always been drawn in.
        const double acc = 15 + 100 * next();
        const double corrected = acc * (0.85 + 0.1 * next());
        judged(data.working.sptRecords[i], 0.4 + 5.6 * next(), acc, corrected);
    }
    return data;
}

pallodex::Drawing chartOf(const std::vector<std::string>& file) {
    pallodex::Drawing chart;
    chart.name = file[0];
    chart.height = 34;
    chart.lines.assign(file.begin() + 2, file.end());
    return chart;
}

pallodex::Drawing judgementChart(const project::ProjectData& data) {
    std::vector<std::string> file;
    reports::judgementChartLines(data, file);
    return chartOf(file);
}

// The judgement chart of points judged at (N value, acceleration), corrected a little.
pallodex::Drawing chartOfPoints(const std::vector<std::pair<double, double>>& points) {
    std::vector<reports::ChartMark> marks;
    for (const auto& [n, acc] : points) {
        reports::ChartMark m;
        m.number = static_cast<int>(marks.size()) + 1;
        m.equivN = n;
        m.equivAcc = acc;
        m.correctedEquivAcc = acc * 0.95;
        m.resultClass = m.correctedClass = n > 30 ? 4 : 1 + (acc > 300);
        marks.push_back(m);
    }
    std::vector<std::string> file;
    reports::judgementChartLines(marks, true, true, file);
    return chartOf(file);
}

// `count` points at one place.
std::vector<std::pair<double, double>> atOnePlace(int count, double n, double acc) {
    return std::vector<std::pair<double, double>>(static_cast<size_t>(count), {n, acc});
}

// Points beyond the frame's top edge (N above 30) or its right edge (above 600 gal), one
// after another, beside `inside` points spread inside it.
std::vector<std::pair<double, double>> beyondAnEdge(int count, bool top, int inside) {
    testsupport::Draws next(top ? 41 : 43);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < count + inside; ++i) {
        const double a = next(), b = next();
        if (i < count) {
            points.emplace_back(top ? 31 + 9 * a : 0.5 + 29 * a,
                                top ? 30 + 560 * b : 610 + 200 * b);
        } else {
            points.emplace_back(0.5 + 29 * a, 20 + 570 * b);
        }
    }
    return points;
}

// The median time the viewer takes to show a judgement chart's numbers readably.
double placingSeconds(const pallodex::Drawing& chart) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const pallodex::Drawing shown = pallodex::asShown(chart);
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (shown.lines.empty()) return -1;
    }
    return bench_support::median(times);
}

double layoutSeconds(const pallodex::LayoutRequest& request, pallodex::LayoutResult& result) {
    const auto start = std::chrono::steady_clock::now();
    result = pallodex::layoutReport(request);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const bool keep = argc > 1;
    // A folder of its own for each run, so that two runs never share one.
    std::string made = (fs::temp_directory_path() / "sorvenda_reports_bench_XXXXXX").string();
    if (!keep && !mkdtemp(made.data())) {
        std::fprintf(stderr, "no folder of its own in %s\n", fs::temp_directory_path().c_str());
        return 1;
    }
    const fs::path dir = keep ? fs::path(argv[1]) : fs::path(made);
    fs::create_directories(dir);
    std::ofstream(dir / "SOEP_ANS") << "x";
    auto data = largestProject();
    reports::ConditionWidgets widgets{.smacFilter = true};
    bool ok = savePictures(dir) && reports::writeCheckListReport(data, dir).ok() &&
              reports::writeConditionReport(data, widgets, dir).ok() &&
              reports::writeInputWaveReport(data, widgets, dir).ok() &&
              reports::writeGroundReport(data, dir).ok() &&
              reports::writeLiquefactionReport(data, 0, dir).ok() &&
              reports::writeOutputWaveForm(data, widgets, dir).ok() &&
              reports::startResponseReport(data, dir).ok() &&
              reports::writeResponseReport(data, 1, dir).ok() &&
              reports::writeKhReport(data, dir).ok();
    if (!ok) {
        std::fprintf(stderr, "a writer failed\n");
        if (!keep) fs::remove_all(dir);
        return 1;
    }

    pallodex::LayoutRequest request;
    request.programDir = dir;
    request.templateDir = fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex";
    request.chapters = pallodex::presentChapters(dir);
    request.output = dir / "帳票.pdf";
    request.footer = QStringLiteral("Pallodex2007 代替版 (Sorvenda)");
    pallodex::LayoutResult result;
    const double seconds = layoutSeconds(request, result);
    std::printf("layout of the largest report: %.3f s, %d pages (target < 1 s)%s\n", seconds,
                result.pages, result.ok ? "" : " FAILED");
    for (const auto& p : result.placeholders) std::printf("  placeholder: %s\n", p.c_str());

    // The same report with the crowded site's chart in place of its own.
    const project::ProjectData crowded = crowdedSite();
    std::vector<std::string> chartFile;
    reports::judgementChartLines(crowded, chartFile);
    ok = common::writeCp932Lines(dir / reports::judgementChartDrawing(false), chartFile);
    pallodex::LayoutResult crowdedResult;
    const double crowdedSeconds = layoutSeconds(request, crowdedResult);
    std::printf("the same with the crowded chart:  %.3f s, %d pages%s\n", crowdedSeconds,
                crowdedResult.pages, crowdedResult.ok && ok ? "" : " FAILED");

    const double tenth = 0.1 * std::min(seconds, crowdedSeconds);
    const std::pair<const char*, pallodex::Drawing> charts[] = {
        {"crowded site (101)", judgementChart(crowded)},
        {"the report's own (101)", judgementChart(data)},
        {"crowded corner (30)", judgementChart(crowdedCorner())},
        {"101 at one place inside (N 3, 80 gal)", chartOfPoints(atOnePlace(101, 3, 80))},
        {"101 at the top right corner", chartOfPoints(atOnePlace(101, 35, 650))},
        {"40 above the frame, 216 inside", chartOfPoints(beyondAnEdge(40, true, 216))},
        {"40 right of the frame", chartOfPoints(beyondAnEdge(40, false, 0))},
        // The worst a hand-made chart of up to 300 points gives.
        {"300 on the top edge", chartOfPoints(beyondAnEdge(300, true, 0))},
        {"300 at one place inside", chartOfPoints(atOnePlace(300, 3, 80))},
        {"200 right of the frame", chartOfPoints(beyondAnEdge(200, false, 0))}};
    std::printf(
        "placing the judgement chart's numbers (target under %.1f ms, a tenth of the "
        "report's layout):\n",
        1000 * tenth);
    bool fast = true;
    for (const auto& [name, chart] : charts) {
        const double placing = placingSeconds(chart);
        const bool within = placing >= 0 && placing < tenth;
        fast = fast && within;
        std::printf("  %-40s %7.1f ms%s\n", name, 1000 * placing, within ? "" : "  OVER");
    }
    if (!keep) fs::remove_all(dir);
    return result.ok && crowdedResult.ok && ok && seconds < 1.0 && fast ? 0 : 1;
}
