// The report of a real calculation, end to end: the results that the real response engine
// and calculator gave for the sample column (the graph fixtures), the pictures that page 4
// saves from them, every chapter the writers make, and the viewer stand-in's PDF. The pages
// are rendered to build/tests/screenshots/report-N.png (when pdftoppm is installed) to be
// looked at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <fstream>

#include "main/graphs/input_wave_graph.h"
#include "main/graphs/report_pictures.h"
#include "main/graphs/tests/fixtures/result_fixtures.h"
#include "main/graphs/ui/output_wave_page.h"
#include "main/liquefaction/chart.h"
#include "main/liquefaction/ui/stress_history_picture.h"
#include "main/platform/settings_store.h"
#include "main/reports/check_list_report.h"
#include "main/reports/condition_report.h"
#include "main/reports/kh_report.h"
#include "main/reports/liquefaction_report.h"
#include "main/reports/response_report.h"
#include "standins/pallodex/report_layout.h"
#include "tests/support/application.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace reports {
namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture for each TEST_F, so both tests start from the same loaded column and
// a directory of their own; what one changes in data never reaches the other.
class ReportPdfTest : public testsupport::WidgetTest {
protected:
    ReportPdfTest() {
        fixtures::loadAll(data);
        data.projectTitle = "試料地盤";
        data.calcDate = {24, 5, 7, 0};
        data.calcTime = {14, 3, 9, 0};
        data.options.jobName = "○○港 岸壁改良 詳細設計";
        data.options.roundingDigits = 2;
        data.working.site.groundWaterElevation = 1.5;
        data.working.site.surcharge = 10;
        data.working.site.baseDamping = 0.02;
        // Twelve layers that grow stiffer downwards. The submerged weight is the unit weight less
        // 9.8 for water, so 18 gives 8.2 and 19 gives 9.2, and the material numbers cycle through
        // 0, 1 and 2.
        const double vs[] = {140, 150, 160, 170, 180, 200, 210, 230, 250, 280, 320, 500};
        for (int i = 0; i < 12; ++i) {
            auto& l = data.working.layers[i];
            l.vs = vs[i];
            l.unitWeight = i < 5 ? 18 : 19;
            l.submergedUnitWeight = l.unitWeight - 9.8;
            l.materialNo = static_cast<std::int16_t>(i % 3);
            l.sublayerThickness = 1;
        }
        auto& w = data.working.inputWave;
        // The surface wave stands in for the input record: the engine's input is not kept
        // with the fixtures.
        w.acc = data.working.outputWave.acc;
        w.title = "SAMPLE_SIMPLE";
        // The peak and its time are set by hand, not derived from the copied trace. 4000 samples
        // at 0.01 s make a 40 s record.
        w.peak = 250;
        w.peakTime = 5.23;
        w.dt = 0.01;
        data.working.counts.inputWaveCount = 4000;
        // The gravity quay with the filter details the calculator gives for the filtered wave.
        auto& c = data.working.conditions;
        const auto& out = data.working.outputWave;
        c.structureType = 1;
        c.structParams[project::kParamH][1] = 12;
        c.structParams[project::kParamTb][1] = 0.6;
        c.structParams[project::kParamTu][1] = 0.3;
        c.khFilterB = 0.56;
        c.filteredPeakAcc = std::fabs(out.peakFiltered);
        // The root of the summed squares runs over the out.count filtered samples, with no
        // division by the count and no factor dt.
        double sum = 0;
        for (int i = 0; i < out.count; ++i) sum += out.accFiltered[i] * out.accFiltered[i];
        c.filteredRss = std::sqrt(sum);
        // The factor grows with the ratio of root-sum-square to peak: a ratio of 10 gives 0.36 *
        // 2.303 - 0.29 = 0.54, and from about 36 upwards the cap of 1 holds, so the correction
        // never raises the peak. The filtered peak is the divisor and must not be zero.
        c.reductionRatio = std::min(1.0, 0.36 * std::log(c.filteredRss / c.filteredPeakAcc) - 0.29);
        c.correctedPeakAcc = c.reductionRatio * c.filteredPeakAcc;
        c.reducedPeakAcc = c.correctedPeakAcc;
        c.improvementReduction = 1;
    }

    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::MemorySettingsStore settings;
    testsupport::TempDir dir{"report_pdf"};
};

TEST_F(ReportPdfTest, RealResultsMakeAFinishedReport) {
    platform::PageServices services;
    services.data = &data;
    services.prompter = &prompter;
    services.settings = &settings;
    // The page gets the same directory that the writers and the layout use below, so its pictures
    // are there when the report is laid out.
    services.programDir = dir.path();
    graphs::OutputWavePage page(services);
    page.resize(1100, 760);
    page.showData(data);
    // Each round shows the data, redraws and only then saves. The round is repeated once filterSw
    // has changed, so that the page takes in the new switch; the response spectra are saved in the
    // first round only.
    page.redrawOutputWave();
    ASSERT_TRUE(page.saveOutputWavePicture());
    ASSERT_TRUE(page.saveFourierPicture());
    ASSERT_TRUE(page.saveResponseSpectrumPictures());
    data.switches.filterSw = true;  // the filtered wave's pictures, as the filter step saves them
    page.showData(data);
    page.redrawOutputWave();
    ASSERT_TRUE(page.saveOutputWavePicture());
    ASSERT_TRUE(page.saveFourierPicture());

    using platform::PictureCanvas;
    PictureCanvas panel(11535, 4695, platform::BorderStyle::FixedSingle);
    panel.setBackColor(QColor(0xE0, 0xE0, 0xE0));
    // The acceleration box is as high as the plot (3555) and the time box as wide (10335), so both
    // scales can line up with the trace. Together they take 10950 by 4050, which fits in the
    // panel.
    PictureCanvas plot(10335, 3555), acc(615, 3555), time(10335, 495);
    plot.setBackColor(Qt::white);
    acc.setBackColor(QColor(0xE0, 0xE0, 0xE0));
    time.setBackColor(QColor(0xE0, 0xE0, 0xE0));
    // The boxes are bare pointers, so the four canvases must stay alive until the picture is
    // saved.
    graphs::InputWaveGraphBoxes boxes{&panel, &plot, &acc, &time};
    graphs::clearInputWaveGraph(boxes);
    // The count is the output wave's because the trace is a copy of that wave.
    graphs::drawInputWaveGraph(boxes, data.working.inputWave, data.working.outputWave.count,
                               nullptr);
    ASSERT_TRUE(graphs::saveInputWavePicture(boxes, false, dir.path()));

    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the writers run. Without it the response chapter would stop after the Fourier
    // spectrum.
    std::ofstream(dir / "SOEP_ANS") << "present";
    ConditionWidgets widgets;
    ASSERT_TRUE(writeConditionReport(data, widgets, dir.path()));
    ASSERT_TRUE(writeInputWaveReport(data, widgets, dir.path()));
    ASSERT_TRUE(writeGroundReport(data, dir.path()));
    ASSERT_TRUE(writeOutputWaveForm(data, widgets, dir.path()));
    ASSERT_TRUE(startResponseReport(data, dir.path()));
    // The 1 asks for the list of points and the profile drawing.
    ASSERT_TRUE(writeResponseReport(data, 1, dir.path()));
    ASSERT_TRUE(writeKhReport(data, dir.path()));

    pallodex::LayoutRequest request;
    request.programDir = dir.path();
    request.templateDir = fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex";
    // The chapters are looked up in the directory, so this has to follow the writers.
    request.chapters = pallodex::presentChapters(dir.path());
    request.output = dir / "帳票.pdf";
    request.footer = QStringLiteral("Pallodex2007 代替版 (Sorvenda)");
    const auto result = pallodex::layoutReport(request);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_GE(result.pages, 4);
    // Only the input wave's spectrum and the filter view's picture are not made here.
    for (const auto& p : result.placeholders) {
        EXPECT_TRUE(p.find("加速度応答スペクトル1") != std::string::npos ||
                    p.find("フィルター") != std::string::npos)
            << p;
    }
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    QProcess render;
    render.start("pdftoppm", {"-r", "70", "-png", QString::fromStdString(request.output.string()),
                              shots + "/report"});
    // The result is not checked, so the test still passes where pdftoppm cannot be started. The
    // wait, 60 s at most, keeps the process object from being destroyed while pages are still
    // being drawn.
    render.waitForFinished(60000);
}

// The liquefaction chapter and the checklist as the viewer lays them out: the tables, both
// charts with their markers, the soil column, the shear-stress pictures and the checklist.
TEST_F(ReportPdfTest, LiquefactionChapterAndChecklist) {
    data.options.judgeLiquefaction = true;
    data.options.waveformCorrection = true;
    auto& set = data.working;
    set.site.extraOverburden = 0;
    const double depths[] = {2.0, 3.5, 5.0, 6.5, 8.0, 9.5, 11.0, 12.5};
    const double ns[] = {4, 8, 12, 6, 18, 25, 9, 35};
    const double accs[] = {180, 220, 260, 320, 240, 150, 400, 200};
    const int judged = 8;
    set.counts.sptCount = judged;
    set.counts.judgedSptCount = judged;
    std::vector<std::vector<double>> histories(judged);
    const double dt = 0.01;
    for (int i = 0; i < judged; ++i) {
        auto& p = set.sptRecords[i];
        // Clears whatever the fixture loaded into this record, so only the values below count.
        p = {};
        p.depth = depths[i];
        p.n = ns[i];
        p.fc = 10 + 4 * i;
        // Record 3 is the plastic one: with ip 18 and branch 4 its N of 6 becomes 6.6 and then 6.6
        // / 0.5 = 13.2. The other records add 2 instead, so record 0 goes from 4.4 to 6.4.
        p.ip = i == 3 ? 18 : 0;
        p.excluded = i == 5;
        // Total weight less the water pressure below 1.5 m: at 2.0 m this is 36 - 4.9 = 31.1. The
        // max keeps the water term at zero for a point above that level.
        p.overburdenForN = 18 * depths[i] - 9.8 * std::max(0.0, depths[i] - 1.5);
        p.overburdenAtPoint = p.overburdenForN;
        p.n65 = ns[i] * 1.1;
        p.correctionBranch = i == 3 ? 4 : 1;
        p.correctionCoef = 0.5;
        p.equivN = i == 3 ? p.n65 / 0.5 : p.n65 + 2;
        p.reCorrectedN = p.equivN;
        p.chartFlag = i == 3 ? 1 : 0;
        // Dividing by 980 turns gal into a fraction of gravity: 180 / 980 * 31.1 gives about 5.7
        // for record 0.
        p.tauMax = accs[i] / 980 * p.overburdenForN;
        p.equivAcc = accs[i];
        // Odd records go down and even ones up (220 to 176, 180 to 198), so the corrected chart
        // has markers moved both ways.
        p.correctedEquivAcc = accs[i] * (i % 2 ? 0.8 : 1.1);
        p.dr = 0.3;
        p.d1 = 0.2;
        p.nef = 2.5 + i;
        p.cAlpha = 0.9;
        p.waveShape = i % 2 ? 1 : 2;
        // Record 5 is left out of the judgement and carries -1 in both classes and both ratios.
        // For the others the class and the ratio are worked out from the fields above, which
        // therefore have to be filled first; ratios are capped at 2.
        if (p.excluded) {
            p.resultClass = p.correctedClass = -1;
            p.fl = p.flCorrected = -1;
        } else {
            p.resultClass =
                static_cast<std::int16_t>(liquefaction::liquefactionRegion(p.equivAcc, p.equivN));
            p.correctedClass = static_cast<std::int16_t>(
                liquefaction::liquefactionRegion(p.correctedEquivAcc, p.equivN));
            p.fl =
                std::min(2.0, liquefaction::liquefactionRatio(
                                  p, liquefaction::kBoundsBeforeCorrection, p.equivAcc, p.equivN));
            p.flCorrected = std::min(
                2.0, liquefaction::liquefactionRatio(p, liquefaction::kBoundsAfterCorrection,
                                                     p.correctedEquivAcc, p.equivN));
        }
        // A decaying sine of 2000 steps, 20 s long: record 0 swings about once a second, record 5
        // twice, and after 20 s about 8 % of the amplitude is left. The excluded record gets a
        // history too, so that histories and sptRecords share one index.
        for (int k = 0; k < 2000; ++k) {
            histories[i].push_back((5 + i) * std::sin(k * dt * 6.3 * (1 + 0.2 * i)) *
                                   std::exp(-k * dt / 8));
        }
    }
    const auto run = liquefaction::saveStressPictures(set, histories, dt, true, false, dir.path());
    // One picture for each judged record; the excluded one gets none.
    ASSERT_EQ(run.saved, judged - 1);

    ASSERT_TRUE(writeCheckListReport(data, dir.path()));
    ConditionWidgets widgets;  // the conditions chapter names the soil column
    ASSERT_TRUE(writeConditionReport(data, widgets, dir.path()));
    ASSERT_TRUE(writeGroundReport(data, dir.path()));
    ASSERT_TRUE(writeLiquefactionReport(data, 0, dir.path()));

    pallodex::LayoutRequest request;
    request.programDir = dir.path();
    request.templateDir = fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex";
    request.chapters = pallodex::presentChapters(dir.path());
    request.output = dir / "帳票.pdf";
    request.footer = QStringLiteral("Pallodex2007 代替版 (Sorvenda)");
    const auto result = pallodex::layoutReport(request);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_GE(result.pages, 4);
    // Stricter than the test above: every picture that these chapters name has to be there.
    EXPECT_TRUE(result.placeholders.empty());
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    QProcess render;
    // The prefix differs from the other test's, so neither overwrites the other's pages.
    render.start("pdftoppm", {"-r", "70", "-png", QString::fromStdString(request.output.string()),
                              shots + "/liquefaction"});
    render.waitForFinished(60000);
}

}  // namespace
}  // namespace reports
