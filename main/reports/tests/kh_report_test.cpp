/*
 * Checks the chapter on the design seismic coefficient, which is produced in two steps: settleKh
 * or settleGeneralKh works out the coefficients and stores them in the project's conditions, and
 * writeKhReport or writeGeneralKhReport prints what is stored there. Tests of the formulas
 * therefore settle before they write. Others set the coefficients by hand and skip the first step,
 * to show that the writer takes them as they are. Printed lines are compared whole, code and
 * blanks included.
 */
#include "main/reports/kh_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/cp932.h"
#include "main/analysis/kh_settlement.h"
#include "tests/support/temp_dir.h"

namespace reports {
namespace {

// Splits a written file into UTF-8 lines at CR LF. A file that cannot be read gives an empty
// vector, which the failure test uses to see that the chapter exists.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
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

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives a project of the given structure type with round inputs: a reduction ratio of 0.5 takes
// the filtered peak from 300 to 150. Two rounding digits are set, so 0.31245 is printed as 0.31.
project::ProjectData quay(int structure) {
    project::ProjectData data;
    data.projectTitle = "無題";
    auto& c = data.working.conditions;
    c.structureType = static_cast<std::int16_t>(structure);
    c.filteredRss = 150;
    c.filteredPeakAcc = 300;
    c.reductionRatio = 0.5;
    c.correctedPeakAcc = 150;
    c.reducedPeakAcc = 150;
    c.improvementReduction = 1;
    data.options.roundingDigits = 2;
    return data;
}

TEST(KhReport, GravityQuayStoresTheFormulaValueAndPrintsItRounded) {
    testsupport::TempDir dir;
    auto data = quay(1);
    data.working.conditions.structParams[project::kParamH][1] = 8.5;
    ASSERT_TRUE(analysis::settleKh(data));
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    // With Da 10 the power term is 1, which leaves 1.78 * 150 / 980 + 0.04 = 0.31245. The stored
    // value keeps its full precision; the five and two decimals exist in the print alone.
    const double expected = 1.78 * std::pow(1.0, -0.55) * 150 / 980 + 0.04;  // Da 10 in slot 1
    EXPECT_DOUBLE_EQ(data.working.conditions.designKh, expected);
    auto lines = linesOf(dir / "KTW00040.PDT");
    EXPECT_EQ(lines[0], "照査用設計震度");
    EXPECT_TRUE(has(lines, "04  8.500"));
    EXPECT_TRUE(has(lines, "20          0.50000000"));
    EXPECT_TRUE(has(lines, "03  " + std::string("0.31245")));
    EXPECT_TRUE(has(lines, "04  0.31"));
    EXPECT_TRUE(has(lines, "$R  17"));
    EXPECT_TRUE(has(lines, "$0                  WAVE_FIL.PZK"));
}

TEST(KhReport, FishingGravityQuayPadsTheWallHeight) {
    testsupport::TempDir dir;
    auto data = quay(0);
    data.options.designStandard = 1;
    data.working.conditions.fishingStructure = 1;
    data.working.conditions.structParams[project::kParamH][1] = 8.5;
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    auto lines = linesOf(dir / "KTW00040.PDT");
    // The wall height has a field of six columns here, so 8.500 gets a third blank after its code;
    // the ordinary gravity quay prints it with two.
    EXPECT_TRUE(has(lines, "04   8.500"));
    EXPECT_TRUE(has(lines, "$0  FILTERG3.PFM"));
    EXPECT_FALSE(has(lines, "11  " + std::string("0.420")));
}

TEST(KhReport, BreakwaterKeepsTheCalculatorValueUnrounded) {
    testsupport::TempDir dir;
    auto data = quay(0);
    auto& c = data.working.conditions;
    c.designKh = 0.1234;
    c.rawMax = 200;
    c.rawMin = -100;
    c.rawAbsMax = 200;
    c.filteredAbsMax = 120.932;
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    // Printing 0.12 must not write the rounded value back to the project.
    EXPECT_DOUBLE_EQ(c.designKh, 0.1234);
    auto lines = linesOf(dir / "KTW00040.PDT");
    EXPECT_TRUE(has(lines, "04  0.12"));
    EXPECT_TRUE(has(lines, "05  0.50000"));
    EXPECT_TRUE(has(lines, "$0  KH_0.PFM"));
    EXPECT_TRUE(has(lines, "$R  10"));

    // The switch alone on the command line limits the value.
    data.commandLineText = " /ULNO ";
    // 0.3 is above the limit of 0.25 that the switch brings in. Settling cuts the value, and the
    // page then becomes KH_0_ulno.PFM.
    c.designKh = 0.3;
    ASSERT_TRUE(analysis::settleKh(data));
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    EXPECT_DOUBLE_EQ(c.designKh, 0.25);
    EXPECT_TRUE(has(linesOf(dir / "KTW00040.PDT"), "$0  KH_0_ulno.PFM"));
    // A value read as exactly the limit was not limited.
    c.designKh = 0.25;
    // The same project is settled again, so this also shows that the earlier cut leaves no trace:
    // the page depends on whether this run limited the value, not on the value being 0.25.
    ASSERT_TRUE(analysis::settleKh(data));
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    EXPECT_TRUE(has(linesOf(dir / "KTW00040.PDT"), "$0  KH_0.PFM"));
}

TEST(KhReport, FailuresTakeTheWritersExit) {
    testsupport::TempDir dir;
    auto data = quay(0);
    data.working.conditions.rawAbsMax = 0;  // zero divisor on the breakwater page
    auto status = writeKhReport(data, dir.path());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, kKhFailed);
    EXPECT_FALSE(linesOf(dir / "KTW00040.PDT").empty());  // the lines before it stay

    data = quay(2);
    data.working.conditions.designKh = 0.7;
    // A zero Da in the slot used by type 2 makes the writer fail. The 0.7 set before must survive
    // that.
    data.working.conditions.structParams[project::kParamDa][0] = 0;
    EXPECT_FALSE(writeKhReport(data, dir.path()));
    EXPECT_DOUBLE_EQ(data.working.conditions.designKh, 0.7);  // nothing stored

    data = quay(2);
    data.working.conditions.filteredRss = -1;  // logarithm of a negative ratio
    EXPECT_FALSE(writeKhReport(data, dir.path()));
    data = quay(2);
    data.working.conditions.periodFromGround = true;
    // 102 ground rows are more than the writer accepts.
    data.working.counts.tbLayerCount = 102;
    EXPECT_FALSE(writeKhReport(data, dir.path()));
}

TEST(KhReport, DeepMixingAndPier) {
    testsupport::TempDir dir;
    auto data = quay(4);
    data.working.conditions.improvementReduction = 0.8;
    data.working.conditions.reducedPeakAcc = 120;
    ASSERT_TRUE(analysis::settleKh(data));
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    auto& c = data.working.conditions;
    // The improved body takes 0.65 of the body's coefficient. Both are filled in by settleKh, so
    // they are read after it has run.
    EXPECT_DOUBLE_EQ(c.improvedBodyKh, 0.65 * c.bodyKh);
    auto lines = linesOf(dir / "KTW00040.PDT");
    EXPECT_TRUE(has(lines, "$1  V2_GYO01.PFM"));
    EXPECT_TRUE(has(lines, "$0  AC_HOSEI.PFM"));

    data = quay(6);
    // A leftover value, to show that settling a pier resets the body coefficient to 0 instead of
    // keeping it for the print.
    data.working.conditions.bodyKh = 3;
    // The pier's coefficient is this acceleration divided by 980, so 0.1234 comes back.
    // Multiplying and dividing may change the last bit, hence the tolerance below.
    data.working.conditions.pierSa = 0.1234 * 980;
    data.working.layers[0].topElevation = 2.5;
    ASSERT_TRUE(analysis::settleKh(data));
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    EXPECT_NEAR(data.working.conditions.designKh, 0.1234, 1e-15);
    EXPECT_EQ(data.working.conditions.bodyKh, 0);
    lines = linesOf(dir / "KTW00040.PDT");
    EXPECT_TRUE(has(lines, "01  地表面(2.500m)"));
    EXPECT_TRUE(has(lines, "04  0.12"));
    EXPECT_FALSE(has(lines, "$M1 フィルター処理"));
}

// The chapter prints the coefficients as the run settled them: a writer that worked them out
// again would print its own numbers beside the boxes'.
TEST(KhReport, PrintsTheSettledCoefficientsAndComputesNothing) {
    testsupport::TempDir dir;
    auto data = quay(4);
    auto& c = data.working.conditions;
    // The three values do not fit each other: 0.65 * 0.2222 would be 0.14443, not 0.0777. A writer
    // that derived one from another would be noticed.
    c.designKh = 0.1111;
    c.bodyKh = 0.2222;
    c.improvedBodyKh = 0.0777;
    data.options.roundingDigits = 3;
    const project::ProjectData before = data;
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    // Compares the whole project, so the writer may not store anything at all, not just no
    // coefficient.
    EXPECT_EQ(data, before);
    auto lines = linesOf(dir / "KTW00040.PDT");
    for (const char* line :
         {"03  0.22220", "04  0.222", "05  0.07770", "06  0.078", "08  0.11110", "09  0.111"})
        EXPECT_TRUE(has(lines, line)) << line;

    // These types share one layout for the coefficient, codes 03 and 04. For type 1, calculating
    // it from quay()'s inputs would give 0.31245, not 0.1234.
    for (int type : {1, 2, 3, 7, 8, 9}) {
        data = quay(type);
        data.working.conditions.designKh = 0.1234;
        ASSERT_TRUE(writeKhReport(data, dir.path())) << type;
        lines = linesOf(dir / "KTW00040.PDT");
        EXPECT_TRUE(has(lines, "03  0.12340")) << type;
        EXPECT_TRUE(has(lines, "04  0.12")) << type;
    }

    data = quay(6);
    // 490 / 980 would be 0.5, so the printed 0.33330 can come from the stored value alone.
    data.working.conditions.pierSa = 490;
    data.working.conditions.designKh = 0.3333;
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    EXPECT_TRUE(has(linesOf(dir / "KTW00040.PDT"), "02  0.33330"));

    // The breakwater prints the value settled, limit or not.
    data = quay(0);
    // Nonzero, because the breakwater page divides by it.
    data.working.conditions.rawAbsMax = 1;
    data.working.conditions.designKh = 0.3;
    data.commandLineText = "/ulno";
    ASSERT_TRUE(writeKhReport(data, dir.path()));
    lines = linesOf(dir / "KTW00040.PDT");
    // The switch is on and 0.3 is above the limit, yet nothing was settled here. The writer must
    // neither cut the value nor choose the page of a limited one.
    EXPECT_TRUE(has(lines, "$0  KH_0.PFM"));
    EXPECT_TRUE(has(lines, "04  0.30"));

    data = quay(0);
    data.options.designStandard = 1;
    data.working.outputWave.peak = 300;
    data.working.conditions.designKh = 0.4321;
    ASSERT_TRUE(writeGeneralKhReport(data, dir.path()));
    EXPECT_TRUE(has(linesOf(dir / "KTW00040.PDT"), "01  0.43210"));
}

TEST(KhReport, GeneralStructureByPeak) {
    struct Case {
        double peak;
        const char* page;
        const char* kh;
    };
    // The sign of the peak does not matter. Above 200 the result is a third of the cube root of
    // peak / 980: 300 / 980 = 0.30612, root 0.67395, a third 0.22465. A peak of exactly 200 takes
    // the other page with the plain quotient 200 / 980 = 0.20408, where the cube root would give
    // 0.19627.
    for (const Case& k : {Case{300, "$0  FILTERG1.PFM", "01  0.22465"},
                          Case{-300, "$0  FILTERG1.PFM", "01  0.22465"},
                          Case{200, "$0  FILTERG2.PFM", "01  0.20408"}}) {
        testsupport::TempDir dir;
        auto data = quay(0);
        data.options.designStandard = 1;
        data.working.outputWave.peak = k.peak;
        // FLIP mode moves the chapter to KTW00F40.PDT and puts (FLIP解析) before its title.
        data.switches.flipSw = true;
        ASSERT_TRUE(analysis::settleGeneralKh(data));
        ASSERT_TRUE(writeGeneralKhReport(data, dir.path()));
        auto lines = linesOf(dir / "KTW00F40.PDT");
        EXPECT_EQ(lines[0], "(FLIP解析) 照査用設計震度");
        EXPECT_TRUE(has(lines, k.page)) << k.peak;
        EXPECT_TRUE(has(lines, k.kh)) << k.peak;
        if (k.peak == 300) {
            EXPECT_TRUE(has(lines, "00  (絶対値:300.000gal)"));
        }
    }
}

}  // namespace
}  // namespace reports
