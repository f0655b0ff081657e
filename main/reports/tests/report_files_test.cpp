/*
 * Pins the exact text and bytes that report chapters are built from. The first tests call the
 * formatting helpers directly and compare whole strings, blanks included, since the padding is
 * part of the form. The later ones go through real files in a temporary directory: lines are
 * created, appended and read back as bytes, and the clean-up is judged by which names survive it.
 */
#include "main/reports/report_files.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace reports {
namespace {

TEST(ReportFiles, StampLineRightAlignsEachValueInFourColumns) {
    project::ProjectData data;
    data.calcDate = {24, 5, 7, 0};
    data.calcTime = {14, 3, 9, 0};
    data.projectTitle = "無題";
    EXPECT_EQ(stampLine(data), "  24   5   7  14   3   9        無題");
    data = {};
    // A title must stay on one line: CR and LF each become a blank, so the pair leaves two.
    data.projectTitle = "岸壁\r\nA";
    EXPECT_EQ(stampLine(data), "   0   0   0   0   0   0        岸壁  A");
    data.projectTitle = "lf\n$M0 注入見出し";
    EXPECT_EQ(stampLine(data), "   0   0   0   0   0   0        lf ＄M0 注入見出し");
}

TEST(ReportFiles, DirectiveForms) {
    EXPECT_EQ(fieldLine(5, ""), "05  ");
    EXPECT_EQ(fieldLine(10, "8.500 "), "10  8.500 ");
    EXPECT_EQ(drawingLine("EKIJYO30.PZK"), "$0                  EKIJYO30.PZK");
    EXPECT_EQ(pageWithDrawingLine("WAVE_STR.PFM", "STR001S.PZK"),
              "$0  WAVE_STR.PFM    STR001S.PZK");
    EXPECT_EQ("$R  " + numberItem(21), "$R   21 ");
    // Labels fill 27 columns, a full-width character counting two: 4 characters take 8 and get 19
    // blanks, 9 take 18 and get 9.
    EXPECT_EQ(label("業務名称"), "業務名称" + std::string(19, ' '));
    EXPECT_EQ(label("出力する加速度波形"), "出力する加速度波形" + std::string(9, ' '));
    EXPECT_EQ(sjisColumns("ｱｲ1全"), 5);
    EXPECT_EQ(chapterFile("KTW00010.PDT", true), "KTW00F10.PDT");
}

TEST(ReportFiles, NonFiniteValuesAreRefused) {
    EXPECT_THROW(pattern(std::numeric_limits<double>::infinity(), "0.000"), std::domain_error);
    EXPECT_THROW(general(std::nan("")), std::domain_error);
    EXPECT_EQ(pattern(-0.5, "0.000 "), "-0.500 ");
}

TEST(ReportFiles, WritesCp932WithCrLfAndAppends) {
    testsupport::TempDir dir;
    ReportFile first(dir / "A.PDT", ReportFile::Mode::Create);
    // Each inserted string becomes a line of its own, and the last one gets its CR LF too, so
    // appended text starts on a fresh line.
    first << "計算条件"
          << "$H  ";
    ASSERT_TRUE(first.write());
    ReportFile more(dir / "A.PDT", ReportFile::Mode::Append);
    more << "$R  21";
    ASSERT_TRUE(more.write());
    EXPECT_EQ(testsupport::readBytes(dir / "A.PDT"),
              common::utf8ToCp932("計算条件") + "\r\n$H  \r\n$R  21\r\n");
}

TEST(ReportFiles, CalculationRemovesItsOlderReportFilesOnly) {
    testsupport::TempDir dir;
    // The lower-case name shows that the match ignores case.
    for (const char* name :
         {"ktw00010.pdt", "CALSTR_S.PZK", "EKIJYO30.PZK", "KTW00F10.PDT", "CALSTR_F.PZK",
          "WAVE_EDIT.PDR", "C_LIST07.PFM", "STR012S.PZK", "STR012F.PZK"}) {
        ReportFile file(dir / name, ReportFile::Mode::Create);
        ASSERT_TRUE(file.write());
    }
    ASSERT_TRUE(removeCalculationReportFiles(dir.path()));
    EXPECT_FALSE(std::filesystem::exists(dir / "ktw00010.pdt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "CALSTR_S.PZK"));
    EXPECT_FALSE(std::filesystem::exists(dir / "EKIJYO30.PZK"));
    EXPECT_FALSE(std::filesystem::exists(dir / "C_LIST07.PFM"));
    EXPECT_FALSE(std::filesystem::exists(dir / "STR012S.PZK"));
    for (const char* kept : {"KTW00F10.PDT", "CALSTR_F.PZK", "WAVE_EDIT.PDR", "STR012F.PZK"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
    }
}

}  // namespace
}  // namespace reports
