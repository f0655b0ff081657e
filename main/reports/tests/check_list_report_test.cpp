/*
 * Pins the text of the check list and the way it is cut into page files. Each test starts from
 * minimal(), changes the few fields it is about, and then either takes the lines straight from
 * checkListLines or lets writeCheckListReport fill a temporary directory and reads the files back
 * through linesOf. Lines are mostly compared whole, blanks included, so a changed column width
 * shows up here. Where order matters, a heading is located with indexOf and its neighbours are
 * checked by offset.
 */
#include "main/reports/check_list_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace reports {
namespace {

using project::ProjectData;
namespace fs = std::filesystem;

// Reads a written file back as UTF-8 lines. The CR LF after the last line adds no empty element,
// while an empty line inside the text is kept as one. A file that cannot be read gives an empty
// vector, the same as an empty file.
std::vector<std::string> linesOf(const fs::path& file) {
    auto bytes = common::readFileBytes(file);
    if (!bytes) return {};
    std::vector<std::string> lines;
    std::string text = common::cp932ToUtf8(*bytes);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string blanks(int n) { return std::string(n, ' '); }

// Compares whole lines, not parts of them, so blanks inside and at the end of `line` count.
bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Position of `line`, or -1.
long indexOf(const std::vector<std::string>& lines, const std::string& line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
}

// Builds a project with `layers` rows whose tops fall by 1 from 3.0, so row n has its top at 4 -
// n: row 99 at -95, row 101 at -97. Fields not set here keep their defaults, and the expected
// texts below rely on them, for example for 判定しない and 算出しない.
ProjectData minimal(int layers = 2) {
    ProjectData data;
    data.projectTitle = "無題";
    data.options.jobName = "港湾A";
    auto& s = data.working;
    s.counts.layerCount = static_cast<std::int16_t>(layers);
    for (int i = 0; i < layers; ++i) {
        s.layers[i] = {3.0 - i, 18.0, 9.0, 150.0, 3, 0, 0.0, 0.0, 0.5, 1.0};
    }
    s.site.groundWaterElevation = 1.0;
    s.site.surcharge = 10.0;
    s.site.baseDamping = 0.02;
    return data;
}

const std::string kLayerHeading0 =
    "NO    上限   空中   水中      VS    材料   α      β    土圧   分割";

TEST(CheckList, MinimalText) {
    ProjectData data = minimal();
    data.working.layers[1] = {-20.0, 20.0, 10.0, 400.0, 0, 0, 0.0, 0.0, 0.0, 0.0};
    // Labels are padded to 29 columns, a full-width character counting as two: ◎業務名称 takes 10 and
    // needs 19 blanks, ◎液状化の判定 takes 14 and needs 15. The zeros of the last layer are printed as
    // numbers; its cells are not left blank.
    const std::vector<std::string> expected = {
        "【基本条件】",
        "◎業務名称" + blanks(19) + "港湾A",
        "◎解析方法" + blanks(19) + "SHAKE互換",
        "◎液状化の判定" + blanks(15) + "判定しない",
        "◎設計震度の算出" + blanks(13) + "算出しない",
        "◎入力する加速度波形の補正" + blanks(3) + "補正しない",
        "◎出力する加速度波形" + blanks(9) + "地表面",
        "",
        "【土層条件】",
        kLayerHeading0,
        " 1    3.000 18.000  9.000  150.000    3  0.000  0.00000  0.500  1.000",
        " 2  -20.000 20.000 10.000  400.000    0  0.000  0.00000  0.000  0.000",
        "◎地下水位標高" + blanks(15) + "1.000(m)",
        "◎上載荷重" + blanks(19) + "10.000(kN/m$U2$Z)",
        "◎基盤の減衰定数" + blanks(13) + "0.020"};
    EXPECT_EQ(checkListLines(data), expected);
}

TEST(CheckList, StructureBlocks) {
    // Two leading blanks and eight columns of label leave 19 blanks up to column 29, the same
    // width as for the ◎ labels.
    const std::string structure = "  ◇構造物" + blanks(19);
    {
        ProjectData data = minimal();
        data.options.calculateKh = true;
        data.working.conditions.structureType = 6;
        const auto lines = checkListLines(data);
        const long at = indexOf(lines, structure + "横桟橋");
        ASSERT_GE(at, 0);
        // rfind with position 0 tests for a prefix. The next block must follow at once, so this
        // structure type adds no lines of its own after its name.
        EXPECT_EQ(lines[at + 1].rfind("◎入力する加速度波形の補正", 0), 0u);
    }
    {
        ProjectData data = minimal();
        data.options.calculateKh = true;
        auto& c = data.working.conditions;
        c.structureType = 1;
        // The type number stays 1; this switch alone changes the printed name to the one with
        // （桟橋土留部）.
        c.pierRetaining = true;
        EXPECT_TRUE(has(checkListLines(data), structure + "重力式係船岸（桟橋土留部）"));
    }
    {
        // Arbitrary quay with periods from the ground: the stored periods, no table.
        ProjectData data = minimal();
        data.options.calculateKh = true;
        auto& c = data.working.conditions;
        c.structureType = 5;
        c.periodFromGround = true;
        // Slot 2 is where the period printed for this type is read from. A ground row is filled in
        // as well, so the table's absence from the list follows from the settings and not from
        // there being no rows.
        c.structParams[project::kParamTb][2] = 0.8;
        data.working.counts.tbLayerCount = 1;
        data.working.tbLayers[0] = {10.0, 100.0};
        const auto lines = checkListLines(data);
        EXPECT_TRUE(has(lines, "  ◇背後地盤の固有周期" + blanks(7) + "0.800(s)"));
        EXPECT_FALSE(has(lines, "NO   層厚   VS    NO   層厚   VS"));
        // The test sets none of these six coefficients, so the line shows defaults.
        EXPECT_TRUE(has(lines, "  ◇係数" + blanks(21) + "1.050,-0.880,0.960,-0.230,1.000,6.800"));
    }
}

// The two tables stand side by side, so there are as many rows as the longer one has. A left half
// that has run out is replaced by 17 blanks (2 for the number, 7 and 8 for the values); a right
// half that has run out adds nothing, not even trailing blanks.
TEST(CheckList, PeriodTables) {
    struct Case {
        int tu, tb;
        std::vector<std::string> rows;
    };
    for (const Case& c : {
             Case{
                 3,
                 1,
                 {" 1  5.000 100.000  1  4.000 200.000", " 2  5.000 100.000", " 3  5.000 100.000"}},
             Case{1, 2, {" 1  5.000 100.000  1  4.000 200.000", blanks(17) + "  2  4.000 200.000"}},
             Case{0, 0, {}},
         }) {
        ProjectData data = minimal();
        data.options.calculateKh = true;
        data.options.designStandard = 1;
        auto& s = data.working;
        s.conditions.fishingStructure = 1;
        s.counts.tuLayerCount = static_cast<std::int16_t>(c.tu);
        s.counts.tbLayerCount = static_cast<std::int16_t>(c.tb);
        // Three rows are filled on both sides in each case, so the counts alone decide what is
        // printed.
        for (int i = 0; i < 3; ++i) {
            s.tuLayers[i] = {5.0, 100.0};
            s.tbLayers[i] = {4.0, 200.0};
        }
        const auto lines = checkListLines(data);
        const long at = indexOf(lines, "NO   層厚   VS    NO   層厚   VS");
        // At least 1 and not 0, because the line before the heading is read next.
        ASSERT_GE(at, 1);
        EXPECT_EQ(lines[at - 1], "   直下地盤          背後地盤");
        std::vector<std::string> rows(lines.begin() + at + 1,
                                      lines.begin() + at + 1 + c.rows.size());
        EXPECT_EQ(rows, c.rows);
        // The line after the last row must already belong to the next block. With counts 0 and 0
        // it follows the heading directly.
        EXPECT_EQ(lines[at + 1 + c.rows.size()].rfind("◎入力する加速度波形の補正", 0), 0u);
    }
}

TEST(CheckList, RowNumbersOfThreeDigitsAreWrittenWhole) {
    // The tables keep their widths at 101 rows: a number of three digits in a two-column field
    // is written whole and the rest of its row follows it unchanged.
    ProjectData data = minimal(101);
    data.options.calculateKh = true;
    data.options.designStandard = 1;
    auto& s = data.working;
    s.conditions.fishingStructure = 1;
    s.counts.tuLayerCount = s.counts.tbLayerCount = 101;
    for (int i = 0; i < 101; ++i) {
        s.tuLayers[i] = {5.0, 100.0};
        s.tbLayers[i] = {4.0, 200.0};
    }
    const auto lines = checkListLines(data);
    const long periods = indexOf(lines, "NO   層厚   VS    NO   層厚   VS");
    ASSERT_GE(periods, 1);
    EXPECT_EQ(lines[periods - 1], "   直下地盤          背後地盤");
    // Row n stands n lines below the heading. The right-hand number has three columns, so 99 keeps
    // one blank before it and 100 touches the value on its left. The left-hand number has two, so
    // 100 shifts the rest of its row by one column.
    EXPECT_EQ(lines[periods + 99], "99  5.000 100.000 99  4.000 200.000");
    EXPECT_EQ(lines[periods + 100], "100  5.000 100.000100  4.000 200.000");
    const long layers = indexOf(lines, kLayerHeading0);
    ASSERT_GE(layers, 0);
    EXPECT_EQ(lines[layers + 99],
              "99  -95.000 18.000  9.000  150.000    3  0.000  0.00000  0.500  1.000");
    EXPECT_EQ(lines[layers + 101],
              "101  -97.000 18.000  9.000  150.000    3  0.000  0.00000  0.500  1.000");
}

// Analysis method 1 adds the column 散乱, filled from dampingNo, to heading and rows, and brings in
// the line of the elastic limit frequency with its default of 6.000. Judging liquefaction adds the
// section with one row per SPT record.
TEST(CheckList, StrainInterpolatingLayersAndLiquefactionSection) {
    ProjectData data = minimal(1);
    data.options.analysisMethod = 1;
    data.options.judgeLiquefaction = true;
    data.working.layers[0].dampingNo = 2;
    auto& s = data.working;
    s.counts.sptCount = 2;
    s.sptRecords[0] = {};
    s.sptRecords[0].depth = 2.5;
    s.sptRecords[0].n = 10;
    s.sptRecords[0].fc = 20;
    s.sptRecords[1].depth = 5;
    s.sptRecords[1].excluded = true;
    s.site.extraOverburden = -0.5;
    const auto lines = checkListLines(data);
    EXPECT_TRUE(
        has(lines, "NO    上限   空中   水中      VS    材料 散乱   α      β    土圧   分割"));
    EXPECT_TRUE(
        has(lines, " 1    3.000 18.000  9.000  150.000    3    2  0.000  0.00000  0.500  1.000"));
    EXPECT_TRUE(has(lines, "◎弾性限周波数" + blanks(15) + "6.000(Hz)"));
    EXPECT_TRUE(has(lines, "  ◇地震動波形の影響を考慮" + blanks(3) + "考慮する"));
    EXPECT_TRUE(has(lines, "◎等価Ｎ値算定の有効上載圧" + blanks(3) + "-0.500(kN/m$U2$Z)を加算"));
    EXPECT_TRUE(has(lines, "  1  2.500 10.0 20.000  0.000  する "));
    // An excluded point keeps its row and is marked しない, and values not given print as zeros. Both
    // verdicts fill seven columns: する has two blanks before and one after, しない one before.
    EXPECT_TRUE(has(lines, "  2  5.000  0.0  0.000  0.000 しない"));
}

// With no SPT records the section still prints its heading and closes with an empty line, so the
// input-wave section after it starts where a reader of the list expects it.
TEST(CheckList, LiquefactionSectionWithoutPointsIsAWholeCheckList) {
    ProjectData data = minimal(1);
    data.options.judgeLiquefaction = true;
    data.working.counts.inputWaveCount = 10;
    testsupport::TempDir dir;
    fs::create_directories(dir.path());
    ASSERT_TRUE(writeCheckListReport(data, dir.path()));
    const auto text = linesOf(dir / "chk_list.tmp");
    const long heading = indexOf(text, " NO  深度   N値  細粒   塑性   判定");
    ASSERT_GE(heading, 0);
    // Keeps the two reads below the heading inside the vector.
    ASSERT_LT(heading + 2, static_cast<long>(text.size()));
    EXPECT_EQ(text[heading + 1], "");
    EXPECT_EQ(text[heading + 2], "【入力加速度波形】");
    EXPECT_TRUE(fs::exists(dir / "C_LIST00.PFM"));
}

TEST(CheckList, PagesOfSixtyThreeLines) {
    // 13 fixed lines and one per layer.
    for (int layers : {50, 51}) {
        testsupport::TempDir dir;
        fs::create_directories(dir.path());
        ProjectData data = minimal(layers);
        ASSERT_TRUE(writeCheckListReport(data, dir.path()));
        const auto text = linesOf(dir / "chk_list.tmp");
        ASSERT_EQ(text.size(), static_cast<size_t>(13 + layers));
        const auto chapter = linesOf(dir / "KTW00000.PDT");
        ASSERT_GE(chapter.size(), 4u);
        EXPECT_EQ(chapter[0], "入力条件チェックリスト");
        EXPECT_EQ(chapter[2], "$N0 入力条件チェックリスト");
        EXPECT_EQ(chapter[3], "$0  C_LIST00.PFM");
        const auto page0 = linesOf(dir / "C_LIST00.PFM");
        EXPECT_EQ(page0[0], "C_LIST00.PFM");
        EXPECT_EQ(page0[1], "63");
        // The page name and the number 63 come first, then the 63 lines of text, 65 in all.
        EXPECT_EQ(page0.size(), 65u);
        EXPECT_EQ(page0[2], "【基本条件】");
        if (layers == 50) {
            EXPECT_EQ(chapter.size(), 4u);
            EXPECT_FALSE(fs::exists(dir / "C_LIST01.PFM"));
        } else {
            EXPECT_EQ(chapter.size(), 5u);
            EXPECT_EQ(chapter[4], "$0  C_LIST01.PFM");
            // The last page states 63 as well, though a single line follows: the number is the
            // page length, not a count of what is on it.
            EXPECT_EQ(linesOf(dir / "C_LIST01.PFM"),
                      (std::vector<std::string>{"C_LIST01.PFM", "63", text.back()}));
        }
    }
}

TEST(CheckList, FailureGivesItsMessage) {
    ProjectData data = minimal(0);
    testsupport::TempDir dir;
    const auto status = writeCheckListReport(data, dir.path());
    // The status has to be a failure before error() may be read from it.
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, kCheckListFailed);
}

}  // namespace
}  // namespace reports
