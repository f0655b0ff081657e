/*
 * Compares the texts the wave editor produces with literal expected lines: the report in its three
 * forms, the CSV lines, the polar figure and the message about unwritten files. The report tests
 * start from one set of values, change the fields they are about, and check either the UTF-8 lines
 * or the CP932 bytes read back from WAVE_EDIT.PDR. Nothing but constants is shared between tests,
 * and each test that writes a report does so in its own temporary directory.
 */
#include "main/waves/editor/wave_editor_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace waves::editor {
namespace {

// The head every form shares, with no calculation since start-up (six fields reading 0).
const char* const kHead[] = {
    "地震波形の編集",     "   0   0   0   0   0   0        港湾A",
    "$N0 地震波形の編集", "$0  V2_GYO01.PFM",
    "0   地震波形の編集", "$0  V2_GYO01.PFM",
    "$0  V2_GYO01.PFM",
};

// The head takes indices 0 to 6, so the first line special to a form is lines[7]; the tests that
// index lines directly rely on this.
std::vector<std::string> expected(std::initializer_list<const char*> tail) {
    std::vector<std::string> lines(std::begin(kHead), std::end(kHead));
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

// Leaves the calculation date and time at their defaults, which is what makes the second head line
// print six zeros.
ReportValues values() {
    ReportValues v;
    v.projectTitle = "港湾A";
    v.nsFileName = "kobe_ns.txt";
    v.ewFileName = "kobe_ew.txt";
    v.peakMagnitude = 812.3;
    return v;
}

TEST(WaveEditorReport, CombinationForm) {
    ReportValues v = values();
    // The blanks around the angle must survive into the report: the text is printed as typed, not
    // trimmed or reformatted.
    v.angleText = " 37.5 ";
    EXPECT_EQ(
        reportLines(ReportForm::Combination, v),
        expected(
            {"0   【水平成分波（NS-EW）を合成して最大となる方向の波形を抽出します】",
             "$0  V2_GYO01.PFM", "$0  V2_GYO01.PFM", "0    NS成分波：kobe_ns.txt",
             "$0                  WAVE_PRN1.PZK", "$0  V2_GYO01.PFM", "0    EW成分波：kobe_ew.txt",
             "$0                  WAVE_PRN2.PZK", "$0  V2_GYO01.PFM", "0    N軸角度補正： 37.5 度",
             "$0                  WAVE_360.PZK", "$0  V2_GYO01.PFM",
             "0    補正後の地震波形：最大加速度 812.300gal", "$0                  WAVE_PRN3.PZK"}));
}

TEST(WaveEditorReport, RotationForm) {
    ReportValues v = values();
    v.angleText = "30";
    // The first three items of date and time are printed, each right-aligned in four columns; the
    // fourth item appears nowhere in the line.
    v.calcDate = {26, 12, 3, 0};
    v.calcTime = {9, 5, 41, 0};
    auto lines = reportLines(ReportForm::Rotation, v);
    // 7 head lines and 14 of the form's own, as many as the combination form has.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[1], "  26  12   3   9   5  41        港湾A");
    EXPECT_EQ(lines[7], "0   【水平成分波（NS-EW）を合成して任意方向の波形を抽出します】");
    EXPECT_EQ(lines[16], "0    N軸角度補正：30度");
    // The combination form names WAVE_360.PZK at this index; a plain frame line takes its place
    // here, so the lines after it keep their positions.
    EXPECT_EQ(lines[17], "$0  V2_GYO01.PFM");
    EXPECT_EQ(lines[19], "0    補正後の地震波形：最大加速度 812.300gal");
}

// This form prints neither the component file names nor the peak, although values() fills them in.
TEST(WaveEditorReport, FilteringForm) {
    EXPECT_EQ(
        reportLines(ReportForm::Filtering, values()),
        expected({"0   【地震波をSMAC-B2相当波に変換します】", "$0  V2_GYO01.PFM",
                  "$0  V2_GYO01.PFM", "0    SMAC-B2相当フィルター",
                  "$0                  WAVE_B2W.PZK", "$0  V2_GYO01.PFM", "0    補正前の地震波形",
                  "$0                  WAVE_PRN0.PZK", "$0  V2_GYO01.PFM", "0    補正後の地震波形",
                  "$0                  WAVE_PRN3.PZK"}));
}

TEST(WaveEditorReport, WrittenAsCp932WithCrLf) {
    testsupport::TempDir temp("wave_editor_report");
    const auto& dir = temp.path();
    ASSERT_TRUE(writeReport(dir, ReportForm::Filtering, values()));
    auto bytes = common::readFileBytes(dir / "WAVE_EDIT.PDR");
    ASSERT_TRUE(bytes);
    // Seven characters of two bytes each in CP932 and the line end make 16 bytes.
    EXPECT_EQ(bytes->substr(0, 16), common::utf8ToCp932("地震波形の編集") + "\r\n");
    EXPECT_EQ(bytes->substr(bytes->size() - 2), "\r\n");
}

TEST(WaveEditorReport, UserTextsStayOnTheirLinesAndAreNoMarkup) {
    // Legal file names: a line break in a name must not start a heading of its own, nor a
    // "$U2$Z" in it print as a superscript.
    testsupport::TempDir temp("wave_editor_report_names");
    // Each break character becomes one blank, so "\n" leaves one and "\r\n" two, and each "$"
    // turns into the full-width "＄", which is no markup.
    ReportValues v = values();
    v.projectTitle = "lf\n$M0 注入見出し";
    v.nsFileName = "$U2$Z.txt";
    v.ewFileName = "ew\n$M0 偽の章見出し\n$0  KEISAN.PFM";
    v.angleText = "30\r\n$0  KEISAN.PFM";
    ASSERT_TRUE(writeReport(temp.path(), ReportForm::Rotation, v));
    auto bytes = common::readFileBytes(temp.path() / "WAVE_EDIT.PDR");
    ASSERT_TRUE(bytes);
    std::vector<std::string> lines;
    // Splits at the full "\r\n" by hand, so that a lone CR or LF left inside a line is still there
    // to be found. A last line without its line end fails the ASSERT_NE.
    for (size_t at = 0; at < bytes->size();) {
        const size_t end = bytes->find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = bytes->substr(at, end - at);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << lines.size() + 1;
        lines.push_back(common::cp932ToUtf8(line));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[1], "   0   0   0   0   0   0        lf ＄M0 注入見出し");
    EXPECT_EQ(lines[10], "0    NS成分波：＄U2＄Z.txt");
    EXPECT_EQ(lines[13], "0    EW成分波：ew ＄M0 偽の章見出し ＄0  KEISAN.PFM");
    EXPECT_EQ(lines[16], "0    N軸角度補正：30  ＄0  KEISAN.PFM度");
}

TEST(WaveEditorCsv, HeaderAndClosingLine) {
    EXPECT_EQ(angleCsvHeader(),
              "0,5,10,15,20,25,30,35,40,45,50,55,60,65,70,75,80,85,90,95,100,105,110,115,120,125,"
              "130,135,140,145,150,155,160,165,170,175,180,185,190,195,200,205,210,215,220,225,"
              "230,235,240,245,250,255,260,265,270,275,280,285,290,295,300,305,310,315,320,325,"
              "330,335,340,345,350,355");
    DirectionResults r;
    // Index k stands for 5k degrees and is printed on lines[k + 1], below the header: index 9 is
    // 45 degrees on lines[10]. The 74 lines are the header, 72 directions and the closing line.
    r.extreme[9] = -812.3;
    r.maximum[9] = 812.3;
    r.extreme[1] = 0.25;
    r.maxDirectionAngle = 45;
    r.maxDirectionValue = 812.3;
    auto lines = maximumCsvLines(r);
    ASSERT_EQ(lines.size(), 74u);
    EXPECT_EQ(lines[0], "角度,最大値,軸方向最大値");
    EXPECT_EQ(lines[1], "0,0,0");
    EXPECT_EQ(lines[2], "5,0.25,0");
    EXPECT_EQ(lines[10], "45,-812.3,812.3");
    EXPECT_EQ(lines[73], "最大値, 45 度, 812.3 gal");
}

// Strictly above: 299.6 gives 300, but 900 itself moves on to 1000. A peak of 0 still gives 100,
// so the scale is never zero in these cases.
TEST(WaveEditorPolar, ScaleIsTheNextHundredAbove) {
    const std::pair<double, double> cases[] = {{0, 100},      {812.3, 900}, {900, 1000},
                                               {299.6, 300},  {4999, 5000}, {5000, 5100},
                                               {12345, 12400}};
    for (auto [p, scale] : cases) EXPECT_EQ(polarScale(p), scale) << p;
}

// The peak 812.3 gives the scale 900, drawn at radius 650, so 450 lies at 450 / 900 * 650 = 325.
// The 92 lines are 20 of frame and 72 vertices.
TEST(WaveEditorPolar, FigureFor812) {
    std::array<double, kDirections> maximum{};
    maximum[0] = 450;   // N: radius 325, straight above the centre
    maximum[18] = 900;  // E: radius 650, to the right
    maximum[36] = 0;    // no positive value: the centre
    auto lines = polarLines(maximum, 812.3);
    ASSERT_EQ(lines.size(), 92u);
    // Lines 1 to 20 as the figure's table gives them, blanks included; the scale 900.
    const std::vector<std::string> head = {
        "WAVE_360.PZK",
        "46,16",
        "Q   50    0 1550 1500 0 1",
        "L  150  750 1450  750 0 1",
        "L  800  100  800 1400 0 1",
        "K  780  100   80   80    0 1",
        "N",
        "K  780 1500   80   80    0 1",
        "S",
        "K 1480  800   80   80    0 1",
        "E",
        "K   80  800   80   80    0 1",
        "W",
        "A  800  750  650 3 0x888888",
        "A  800  750  325 3 0x888888",
        "K 1260  380   60   60    0 1",
        " 900 ",
        "K 1030  590   60   60    0 1",
        "450",
        "D 72 0 5 0xFF0000 0 0 1",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 20), head);
    // Vertices about the centre (800, 750): N at radius 325, E at 650, a zero at the centre.
    EXPECT_EQ(lines[20], "800 425");
    // y grows downwards, so north is 750 - 325 = 425 and east is 800 + 650 = 1450.
    EXPECT_EQ(lines[20 + 18], "1450 750");
    EXPECT_EQ(lines[20 + 36], "800 750");
    // The last vertex is 355 degrees; the first one is not repeated to close the figure.
    EXPECT_EQ(lines[91], "800 750");
}

// The files one cause kept back are named together, causes in the order met; a file the
// system gave no reason for is named without a cause line, and a file can be shown by the path
// the user chose.
TEST(WaveEditorUnwritten, FilesOfOneCauseAreNamedTogether) {
    testsupport::TempDir temp{"unwritten_files"};
    const auto full = std::make_error_code(std::errc::no_space_on_device);
    UnwrittenFiles unwritten;
    // A default Written has an empty path and so counts as a successful write.
    unwritten.add({});
    EXPECT_TRUE(unwritten.empty());
    EXPECT_EQ(unwritten.text(), "");
    unwritten.add({temp / "角度補正.csv", full});
    unwritten.add({temp / "補正前の波形1.BMP", {}});
    // Joins the first group although another cause came in between, and is shown by the given path
    // instead of its file name.
    unwritten.add({temp / "saved.txt", full}, "/home/user/saved.txt");
    EXPECT_FALSE(unwritten.empty());
    EXPECT_EQ(unwritten.text(),
              "角度補正.csv、/home/user/saved.txt を書き込めません。\n"
              "ディスクの空き容量が足りません。\n補正前の波形1.BMP を書き込めません。");
}

}  // namespace
}  // namespace waves::editor
