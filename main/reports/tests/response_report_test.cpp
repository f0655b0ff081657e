/*
 * Checks the response chapter line by line, from the drawing commands of the profile picture to
 * the finished chapter files. The tests take the small column of profile(), change a few values
 * and compare results that can be worked out by hand. responseProfileLines appends to the vector
 * it is given, so a test that calls it again clears the vector first. The file tests pair
 * startResponseReport with writeResponseReport, and in the 1-D chapter the presence of SOEP_ANS
 * and the list setting decide how far the text runs.
 */
#include "main/reports/response_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace reports {
namespace {

// Gives an empty vector when the file cannot be read, so a check that the result is not empty also
// proves that the file exists.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    auto bytes = common::readFileBytes(file);
    if (!bytes) return {};
    std::vector<std::string> lines;
    std::string text = common::cp932ToUtf8(*bytes);
    for (size_t at = 0; at < text.size();) {
        // Relies on each line, the last included, ending in CR LF as ReportFile writes it.
        size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Matches the whole line, so leading blanks count: "  5" is not "5".
bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Three points: 2.3 m, -10 m and the base at -27.6 m.
project::ProjectData profile() {
    project::ProjectData data;
    data.projectTitle = "無題";
    data.working.counts.layerCount = 2;
    data.working.layers[0].topElevation = 2.3;
    // The last layer's top is the base of the column, so two layers describe one band of soil.
    data.working.layers[1].topElevation = -27.6;
    auto& r = data.response;
    r.respPointCount = 3;
    r.respElevation = {2.3, -12.3456, -27.6};
    r.respMaxAcc = {250.4, 123.4567, 80};
    r.respMaxRelDisp = {42.1, 10, 0};
    r.respMaxStress = {10, 30, 0};
    r.respMaxStrain = {0.05, 1.5, 0};
    r.respConvG = {834.6, 1000, 0};
    r.respConvDamping = {0.0512, 0.1, 0};
    return data;
}

TEST(ResponseReport, ProfileScalesPanelsAndMarkers) {
    auto data = profile();
    std::vector<std::string> lines;
    responseProfileLines(data, lines);
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(lines[0], "CALSTR_S.PZK");
    EXPECT_EQ(lines[1], "46,34");
    EXPECT_EQ(lines[2], "L 0300 0300 0300 3300 0 3");
    // Et 5, Eb -30: grid at -25 .. 0, labels from 5 (y 330) to -30 (y 3330).
    EXPECT_TRUE(has(lines, "L 0300 2871 1200 2871 1 1"));
    // Heights run from y 300 at Et to 3300 at Eb: elevation 0 lies at 300 + 3000 * 5 / 35 = 728.57
    // and is cut, not rounded, to 728.
    EXPECT_TRUE(has(lines, "L 3300 0728 4200 0728 1 1"));
    EXPECT_TRUE(has(lines, "K 0200 0330 0060 0060 00 1"));
    EXPECT_TRUE(has(lines, "  5"));
    EXPECT_TRUE(has(lines, "K 0200 3330 0060 0060 00 1"));
    EXPECT_TRUE(has(lines, "-30"));
    // Panel 1: V 300, S 100, 250.4 gal at x 1051.
    EXPECT_TRUE(has(lines, "L 0600 0300 0600 3300 1 1"));
    // Joins the first two points. 250.4 gal gives x = 300 + 900 * 250.4 / 300 = 1051 and 2.3 m
    // gives y 531; 123.4567 gal at -12.3456 m gives 670 and 1786.
    EXPECT_TRUE(has(lines, "L 1051 0531 0670 1786 0 1 0xFF0000"));
    // Panel 2: 42.1 cm gives V 45, S 22: labels 0, 22, 44.
    EXPECT_TRUE(has(lines, "44"));
    // Panel 4: 0.05 % at 3682; 1.5 % with method 0 is blue.
    EXPECT_TRUE(has(lines, "D 05 0 2 0x000000 1 0x0000FF 1"));
    // The strain scale is logarithmic, 225 units a decade from 0.001 % at 3300: 0.05 % is 1.699
    // decades on, at 3682. Only the start of the line is matched, which leaves its lower end and
    // colour open.
    auto strainLine = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("L 3682 0300 ", 0) == 0;
    });
    EXPECT_NE(strainLine, lines.end());
}

// The scale labels in the order written: each text with the x of its box.
std::vector<std::pair<std::string, std::string>> scaleLabels(
    const std::vector<std::string>& lines) {
    std::vector<std::pair<std::string, std::string>> labels;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // A label takes two lines, the box and then its text. The fixed tail with y 0250 picks out
        // the scale labels above the panels and passes over the elevation labels, whose boxes
        // start at x 0200.
        if (lines[i].rfind("K ", 0) == 0 && lines[i].substr(6) == " 0250 0060 0060 00 1")
            labels.emplace_back(lines[i + 1], lines[i].substr(2, 4));
    }
    return labels;
}

TEST(ResponseReport, ScaleLabelsStandCentredOnTheirTicks) {
    // Each label at x(t) less 15 units a character, also at a panel's sides.
    using Labels = std::vector<std::pair<std::string, std::string>>;
    auto data = profile();
    std::vector<std::string> lines;
    responseProfileLines(data, lines);
    // Panels are 900 wide and start 1000 apart. In panel 2 the tick for 22 is at 1300 + 900 * 22 /
    // 45 = 1740, and two characters move its box 30 left to 1710. In the strain table 0.001 stands
    // at 3265, while the other four follow the same rule as the first panels.
    EXPECT_EQ(scaleLabels(lines),
              (Labels{// panel 1, largest 250.4 gal: V 300, S 100
                      {"0", "0285"},
                      {"100", "0555"},
                      {"200", "0855"},
                      {"300", "1155"},
                      // panel 2, largest 42.1 cm: V 45, S 22
                      {"0", "1285"},
                      {"22", "1710"},
                      {"44", "2150"},
                      // panel 3, largest 30 kN/m2: V 40, S 10
                      {"0", "2285"},
                      {"10", "2495"},
                      {"20", "2720"},
                      {"30", "2945"},
                      {"40", "3170"},
                      // panel 4, the strain scale's own table
                      {"0.001", "3265"},
                      {"0.01", "3465"},
                      {"0.1", "3705"},
                      {"1", "3960"},
                      {"10", "4170"}}));
    // Panel 1 with V 500: S 125, labels only at 0, 250 and 500.
    data.response.respMaxAcc = {450, 100, 80};
    lines.clear();
    responseProfileLines(data, lines);
    const Labels labels = scaleLabels(lines);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(Labels(labels.begin(), labels.begin() + 3),
              (Labels{{"0", "0285"}, {"250", "0705"}, {"500", "1155"}}));
    // The ticks at 125 and 375 keep their grid lines, at 300 + 900 * 125 / 500 = 525 and at 975,
    // although they carry no label.
    EXPECT_TRUE(has(lines, "L 0525 0300 0525 3300 1 1"));
    EXPECT_TRUE(has(lines, "L 0975 0300 0975 3300 1 1"));
}

TEST(ResponseReport, DiamondAndStrainClip) {
    auto data = profile();
    data.working.layers[0].topElevation = 0;
    auto& r = data.response;
    // Strain 0.0279 % lies at 3400; the next one (below 0.001 %) at 3278.
    r.respPointCount = 3;
    // 0.00279 % is 0.4456 decades above 0.001 %, so x is 3400. 0.000803 % would fall at 3278,
    // outside the panel, and the line has to stop at the side, 3300.
    r.respMaxStrain = {0.00279, 0.000803, 0};
    std::vector<std::string> lines;
    responseProfileLines(data, lines);
    auto clipped = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("L 3400 ", 0) == 0 && l.find(" 3300 ") != std::string::npos;
    });
    ASSERT_NE(clipped, lines.end());
    // A diamond around (1051, 1000): 250.4 gal on the scale to 300, -2 m between 5 and -25.
    data = profile();
    data.working.layers[0].topElevation = 5;
    data.working.layers[1].topElevation = -25;
    data.response.respPointCount = 1;
    data.response.respElevation[0] = -2;
    lines.clear();
    responseProfileLines(data, lines);
    auto d = std::find(lines.begin(), lines.end(), "D 05 0 2 0x000000 1 0xFF0000 1");
    ASSERT_NE(d, lines.end());
    // Five points 25 units from the centre, in the order top, left, bottom, right, with the top
    // repeated to close the outline. 0999 and 1050 are one short of the centre and are part of the
    // exact output expected.
    EXPECT_EQ(std::vector<std::string>(d + 1, d + 6),
              (std::vector<std::string>{"1051 0975", "1026 0999", "1050 1025", "1076 1000",
                                        "1051 0975"}));
}

TEST(ResponseReport, NoLayersEndsAfterTheFrameAndNegativeStrainFails) {
    auto data = profile();
    data.working.counts.layerCount = 0;
    std::vector<std::string> lines;
    responseProfileLines(data, lines);
    EXPECT_EQ(lines.size(), 18u);
    data = profile();
    data.response.respMaxStrain[0] = -1;
    lines.clear();
    // The lines made before the exception stay in the vector, which is why the strain panel's
    // title can still be found.
    EXPECT_THROW(responseProfileLines(data, lines), std::domain_error);
    EXPECT_TRUE(has(lines, "せん断ひずみ(%)"));
}

TEST(ResponseReport, ChapterWithListAndDrawing) {
    testsupport::TempDir dir;
    auto data = profile();
    std::ofstream(dir / "SOEP_ANS") << "x";
    ASSERT_TRUE(startResponseReport(data, dir.path()));
    ASSERT_TRUE(writeResponseReport(data, 1, dir.path()));
    auto lines = linesOf(dir / "KTW00030.PDT");
    // The first five terms add up to 19 lines before the list, which is why the first row is taken
    // from index 19. Each of the three points then takes 12 lines.
    ASSERT_EQ(lines.size(), 2u + 6 + 3 + 3 + 5 + 3 * 12 + 1 + 1 + 4);
    EXPECT_EQ(lines[0], "地震応答解析");
    const std::vector<std::string> row1(lines.begin() + 19, lines.begin() + 31);
    // The values are rounded for print, 834.6 to 835, and the damping ratio 0.0512 is shown in
    // percent as 5.120. Item 09 stands between 06 and 07.
    EXPECT_EQ(row1,
              (std::vector<std::string>{"$R  3", "$0  HIZUMI01.PFM", "00  1 ", "01  2.300 ",
                                        "02  250.400 ", "03  0.000 ", "04  42.100 ", "05  10.000 ",
                                        "06  0.050 ", "09  0.000 ", "07  835 ", "08  5.120 "}));
    // The second row starts at 31, so its items 01 and 02 are at 34 and 35; -12.3456 and 123.4567
    // are rounded to three decimals.
    EXPECT_EQ(lines[34], "01  -12.346 ");
    EXPECT_EQ(lines[35], "02  123.457 ");
    EXPECT_EQ(lines.back(), "$0                  CALSTR_S.PZK");
    EXPECT_FALSE(linesOf(dir / "CALSTR_S.PZK").empty());

    // Off: the chapter ends after the spectra and its closing line.
    std::filesystem::remove(dir / "CALSTR_S.PZK");
    ASSERT_TRUE(startResponseReport(data, dir.path()));
    ASSERT_TRUE(writeResponseReport(data, hzPdfFlagValue(" 2 "), dir.path()));
    lines = linesOf(dir / "KTW00030.PDT");
    EXPECT_EQ(lines.back(), "$0  V2_GYO01.PFM");
    EXPECT_FALSE(std::filesystem::exists(dir / "CALSTR_S.PZK"));

    // A setting that is not a number ends the writer where the list would begin.
    for (const char* setting : {"abc", ""}) {
        ASSERT_TRUE(startResponseReport(data, dir.path()));
        const auto status = writeResponseReport(data, hzPdfFlagValue(setting), dir.path());
        ASSERT_FALSE(status) << setting;
        EXPECT_EQ(status.error().message, kResponseFailed);
        // The failed run still leaves the text up to the Fourier spectrum on disk.
        EXPECT_EQ(linesOf(dir / "KTW00030.PDT").back(), "$0                  FU_SPE.PZK");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "CALSTR_S.PZK"));

    // Without SOEP_ANS the 1-D chapter ends with the Fourier spectrum.
    std::filesystem::remove(dir / "SOEP_ANS");
    ASSERT_TRUE(startResponseReport(data, dir.path()));
    ASSERT_TRUE(writeResponseReport(data, 1, dir.path()));
    EXPECT_EQ(linesOf(dir / "KTW00030.PDT").back(), "$0                  FU_SPE.PZK");
}

TEST(ResponseReport, FlipListClampsItsPointCount) {
    testsupport::TempDir dir;
    auto data = profile();
    data.switches.flipSw = true;
    // More points than the list may hold: 150 is cut to 101 rows.
    data.flipData.flipPointCount = 150;
    data.flip.counts.layerCount = 2;
    data.flip.layers[0].topElevation = 0;
    data.flip.layers[1].topElevation = -20;
    ASSERT_TRUE(startResponseReport(data, dir.path()));
    ASSERT_TRUE(writeResponseReport(data, 1, dir.path()));
    auto lines = linesOf(dir / "KTW00F30.PDT");
    EXPECT_EQ(lines[0], "(FLIP解析) 地震応答解析");
    // This directory has no SOEP_ANS, yet the list is written, unlike in the 1-D chapter.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "$0  HIZUMI11.PFM"), 101);
    EXPECT_FALSE(has(lines, "$0                  OT_SPE2.PZK"));
    EXPECT_FALSE(linesOf(dir / "CALSTR_F.PZK").empty());
    EXPECT_EQ(hzPdfFlagValue("1"), 1);
}

}  // namespace
}  // namespace reports
