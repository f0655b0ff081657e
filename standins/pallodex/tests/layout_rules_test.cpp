// The page-flow rules of the report-viewer stand-in, each on a small hand-made chapter, checked
// on the PDF's text page by page and on a rendered page.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "common/cp932.h"
#include "standins/pallodex/chapter_file.h"
#include "standins/pallodex/drawing_commands.h"
#include "standins/pallodex/page_flow.h"
#include "standins/pallodex/report_layout.h"
#include "standins/pallodex/tests/chart_pictures.h"
#include "tests/support/application.h"
#include "tests/support/temp_dir.h"

namespace pallodex {
namespace {

namespace fs = std::filesystem;

const char* const kStamp = "  24   5   7  14   3   9        岸壁";

TEST(PallodexPictures, APictureFitsItsSpaceWholeWithItsAspect) {
    // A shear-stress picture (765 × 309) in the 3000 × 2000 box of a drawing 13 lines high.
    const QRectF area(0, 0, 4600, 1300);
    const QRectF placed = fitPicture(QSizeF(765, 309), QRectF(0, 0, 3000, 2000), area);
    EXPECT_TRUE(area.contains(placed));
    EXPECT_NEAR(placed.width() / placed.height(), 765.0 / 309.0, 1e-9);
    EXPECT_NEAR(placed.width(), 3000, 1e-9);  // as wide as its box allows
    // A tall picture keeps to the height it is given.
    const QRectF tall = fitPicture(QSizeF(100, 400), QRectF(100, 0, 3000, 2000), area);
    EXPECT_NEAR(tall.height(), 1300, 1e-9);
    EXPECT_NEAR(tall.width(), 325, 1e-9);
    EXPECT_TRUE(area.contains(tall));
    EXPECT_TRUE(fitPicture(QSizeF(10, 10), QRectF(5000, 0, 100, 100), area).isEmpty());
}

TEST(PallodexDrawings, ATallDrawingIsCutBelowATextNeverThroughOne) {
    Drawing drawing;
    drawing.height = 150;
    for (int foot = 150; foot < 15000; foot += 100) {
        drawing.lines.push_back("K 1600 " + std::to_string(foot) + " 70 70 0 1");
        drawing.lines.push_back("1.000");
    }
    EXPECT_EQ(cutBefore(drawing, 0, 6300), 6250);
    EXPECT_EQ(cutBefore(drawing, 6250, 12600), 12550);
    // A text from 6230 to 6300 stands across the foot at 6250: the cut goes above both.
    drawing.lines.push_back("K 0400 6300 70 70 0 1");
    drawing.lines.push_back("-12.000");
    EXPECT_EQ(cutBefore(drawing, 0, 6280), 6150);
    // An upright text rises by its length: "深度 (m)" is 8 columns of 35 units.
    drawing.lines.push_back("K 0100 6200 70 70 90 3");
    drawing.lines.push_back("深度 (m)");
    EXPECT_EQ(cutBefore(drawing, 0, 6280), 5850);
    EXPECT_EQ(cutBefore(Drawing{}, 0, 6300), 6300);
}

TEST(PallodexDrawings, AHeadingRowIsTheBandOfTheBoxesAtTheTop) {
    const std::vector<std::pair<std::vector<std::string>, double>> cases{
        // The soil column's heading boxes, one of them shorter, and a row below them.
        {{"Q 0000 0000 0400 0300 0 1", "Q 0400 0000 0800 0250 0 1", "Q 1600 0300 1800 0400 0 1"},
         300},
        {{"Q 0000 0300 0400 0000 0 1"}, 300},  // corners given from the foot up
        {{"Q 0000 0050 0400 0300 0 1", "L 0000 0000 3200 0000 0 1"}, 0},
        // A text that reads like a box, and the corners of a polygon, are no boxes.
        {{"K 0000 0120 70 70 0 1", "Q 0 0 400 900", "D 2 0 1", "0 0", "400 900"}, 0},
    };
    for (const auto& [lines, foot] : cases) {
        Drawing drawing;
        drawing.height = 150;
        drawing.lines = lines;
        EXPECT_EQ(headingFoot(drawing), foot) << lines.front();
    }
}

TEST(PallodexDrawings, CloseLabelsAreSetSmallerAndRingLabelsMoveOffTheirRing) {
    Drawing drawing;
    drawing.height = 34;
    drawing.lines = {
        // Scale labels of two panels side by side (60 units high, 30 a digit): "400" ends 40
        // units before the next panel's "0"; the row is set at 100 / 120 of its size.
        "K 0285 0250 0060 0060 00 1", "0", "K 1155 0250 0060 0060 00 1", "400",
        "K 1285 0250 0060 0060 00 1", "0",
        // Another row, far apart: as it stands, and so is a row of values behind leading
        // blanks (the soil column's columns).
        "K 0200 0330 0060 0060 00 1", "  5", "K 0200 0630 0060 0060 00 1", "-30",
        "K 0400 0900 70 70 0 1", "    18.000", "K 0800 0900 70 70 0 1", "    19.000",
        // A ring and a marker: the ring's value on it moves off it, a text the ring passes by
        // does not, nor one beside a marker or one written before the ring.
        "K 2030 2400 60 60 0 1", "450", "A 1600 2800 650 3 0x888888", "A 3000 3000 25 3",
        "K 2060 2380 60 60 0 1", " 900 ", "K 1580 2800 80 80 0 1", "C",
        "K 3010 3010 0070 0070 00 3", "12", "K 1040 2400 60 60 0 1", "450"};
    const std::map<size_t, TextLook> looks = textLooks(drawing);
    for (size_t line : {0u, 2u, 4u}) {
        ASSERT_EQ(looks.count(line), 1u) << line;
        EXPECT_NEAR(looks.at(line).scale, 100.0 / 120, 1e-9) << line;
        EXPECT_EQ(looks.at(line).dx, 0) << line;
        EXPECT_EQ(looks.at(line).dy, 0) << line;
    }
    for (size_t line : {6u, 8u, 10u, 12u, 14u, 20u, 22u}) EXPECT_EQ(looks.count(line), 0u) << line;
    // " 900 " shows from 2090 to 2180, "450" from 1040 to 1130, 60 high: each moves straight
    // away from the ring's centre, less than its height, to where the ring (650 and its pen's
    // half, 4.5) passes clear of it.
    for (const auto& [line, left, right, foot] :
         {std::tuple{18u, 2090.0, 2180.0, 2380.0}, std::tuple{24u, 1040.0, 1130.0, 2400.0}}) {
        ASSERT_EQ(looks.count(line), 1u) << line;
        const TextLook& look = looks.at(line);
        EXPECT_EQ(look.scale, 1);
        const double cx = (left + right) / 2 - 1600, cy = foot - 30 - 2800;
        EXPECT_NEAR(look.dx * cy, look.dy * cx, std::hypot(cx, cy)) << line;
        EXPECT_GT(look.dx * cx + look.dy * cy, 0) << line;
        EXPECT_LT(std::hypot(look.dx, look.dy), 60) << line;
        const double nearX = std::clamp(1600.0, left + look.dx, right + look.dx) - 1600;
        const double nearY = std::clamp(2800.0, foot - 60 + look.dy, foot + look.dy) - 2800;
        EXPECT_GT(std::hypot(nearX, nearY), 654.5) << line;
    }

    // "100" and "0.001" 20 units apart: the row at 140 / 180; labels on one another at 3/4.
    drawing.lines = {"K 3155 0250 0060 0060 00 1", "100", "K 3265 0250 0060 0060 00 1", "0.001"};
    EXPECT_NEAR(textLooks(drawing).at(0).scale, 140.0 / 180, 1e-9);
    drawing.lines = {"K 3155 0250 0060 0060 00 1", "100", "K 3175 0250 0060 0060 00 1", "0.001"};
    EXPECT_EQ(textLooks(drawing).at(2).scale, 0.75);
}

// "R001", "R002", ...: the text of row `r` of a tall drawing.
std::string rowLabel(int r) {
    char label[32];
    std::snprintf(label, sizeof label, "R%03d", r);
    return label;
}

// Rows 1..count of a tall drawing, each a box 100 units high from `top` + 100 r with its label
// at its foot.
void addRows(std::vector<std::string>& drawing, int count, int top) {
    for (int r = 1; r <= count; ++r) {
        drawing.push_back("Q 1600 " + std::to_string(top + r * 100) + " 2000 " +
                          std::to_string(top + r * 100 + 100) + " 0 1");
        drawing.push_back("K 1600 " + std::to_string(top + r * 100 + 100) + " 70 70 0 1");
        drawing.push_back(rowLabel(r));
    }
}

// Every row's label in `text` exactly once, in order.
void expectEachRowOnceInOrder(const std::string& text, int count) {
    size_t last = 0;
    for (int r = 1; r <= count; ++r) {
        const std::string label = rowLabel(r);
        const size_t at = text.find(label);
        ASSERT_NE(at, std::string::npos) << label;
        EXPECT_EQ(text.find(label, at + 1), std::string::npos) << label;
        EXPECT_GE(at, last) << label;
        last = at;
    }
}

class PallodexLayoutRules : public testsupport::GuiTest {
protected:
    void chapter(const std::vector<std::string>& lines) {
        ASSERT_TRUE(common::writeCp932Lines(m_dir / "KTW00010.PDT", lines));
    }
    LayoutResult lay() {
        LayoutRequest request;
        request.programDir = m_dir.path();
        request.templateDir = fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex";
        request.chapters = presentChapters(m_dir.path());
        request.output = m_dir / "帳票.pdf";
        request.footer = QStringLiteral("test");
        return layoutReport(request);
    }
    static bool tool(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }
    int pages() {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {QString::fromStdString((m_dir / "帳票.pdf").string())});
        p.waitForFinished(60000);
        const std::string info = p.readAllStandardOutput().toStdString();
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    // The text of one page (1 ...), as pdftotext gives it.
    std::string page(int number) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(number), QStringLiteral("-l"),
                 QString::number(number), QString::fromStdString((m_dir / "帳票.pdf").string()),
                 QStringLiteral("-")});
        p.waitForFinished(60000);
        return p.readAllStandardOutput().toStdString();
    }
    // The first page as pdftoppm renders it, at 50 dpi unless told (a null image when it
    // cannot).
    QImage firstPageImage(int dpi = 50) {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                             QString::number(dpi), QStringLiteral("-singlefile"),
                                             QString::fromStdString((m_dir / "帳票.pdf").string()),
                                             QString::fromStdString((m_dir / "page").string())});
        if (!p.waitForFinished(60000)) return {};
        return QImage(QString::fromStdString((m_dir / "page.png").string()));
    }
    // `count` text lines that fill the page from its top.
    static std::vector<std::string> filled(int count) {
        std::vector<std::string> lines{"計算条件", kStamp};
        for (int i = 0; i < count; ++i) lines.push_back("0   埋め草 " + std::to_string(i + 1));
        return lines;
    }
    void drawingFile(const char* name, int height, const char* picture = nullptr) {
        std::vector<std::string> lines{name, "46," + std::to_string(height),
                                       "Q 0000 0000 3000 " + std::to_string(height * 100) + " 0 1"};
        if (picture) {
            lines.push_back("B    0    0 3000 2000 1 0");
            lines.push_back(picture);
        }
        ASSERT_TRUE(common::writeCp932Lines(m_dir / name, lines));
    }
    testsupport::TempDir m_dir;
};

TEST_F(PallodexLayoutRules, AHeadingAtTheFootOfAPageGoesWithItsDrawing) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    drawingFile("STR001S.PZK", 13);
    auto lines = filled(56);
    lines.insert(lines.end(), {"$0  V2_GYO01.PFM", "$M1 せん断応力時刻歴", "$0  V2_GYO01.PFM",
                               "$0                  STR001S.PZK"});
    chapter(lines);
    ASSERT_TRUE(lay().ok);
    EXPECT_EQ(page(1).find("せん断応力時刻歴"), std::string::npos) << page(1);
    EXPECT_NE(page(2).find("せん断応力時刻歴"), std::string::npos) << page(2);
}

TEST_F(PallodexLayoutRules, ASectionThatFitsAPageStaysWithItsHeading) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    // The input wave's section with the filter: a caption, the filter's drawing and the graph.
    for (const auto& [name, height, label] :
         {std::tuple{"FILT.PZK", 16, "フィルター図"}, std::tuple{"GRAPH.PZK", 22, "入力波形図"}}) {
        ASSERT_TRUE(common::writeCp932Lines(m_dir / name, {name, "46," + std::to_string(height),
                                                           "K 0100 0200 0070 0070 0 1", label}));
    }
    auto lines = filled(30);
    lines.insert(lines.end(),
                 {"$M1 基盤に入力する加速度波形", "$0  V2_GYO01.PFM", "$0  V2_GYO01.PFM",
                  "00  SMAC-B2相当フィルタ", "$0                  FILT.PZK",
                  "$0                  GRAPH.PZK", "$M1 加速度応答スペクトル", "$0  V2_GYO01.PFM"});
    chapter(lines);
    ASSERT_TRUE(lay().ok);
    const std::string second = page(2);
    for (const char* words : {"基盤に入力する加速度波形", "フィルター図", "入力波形図"})
        EXPECT_NE(second.find(words), std::string::npos) << words << "\n" << second;
}

TEST_F(PallodexLayoutRules, ACaptionBeforeADrawingGoesWithIt) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    drawingFile("WAVE_PRN1.PZK", 16);
    auto lines = filled(50);
    lines.insert(lines.end(), {"$0  V2_GYO01.PFM", "0    N軸角度補正： 45.4 度",
                               "$0                  WAVE_PRN1.PZK"});
    chapter(lines);
    ASSERT_TRUE(lay().ok);
    EXPECT_EQ(page(1).find("N軸角度補正"), std::string::npos);
    EXPECT_NE(page(2).find("N軸角度補正： 45.4 度"), std::string::npos) << page(2);
}

TEST_F(PallodexLayoutRules, ACaptionGoesWithItsTablesFirstRows) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    // The natural-period table of 101 layers under its caption, which comes to the last line
    // of a page: the table's head page, then its rows, then its foot.
    drawingFile("FILL.PZK", kLinesPerPage - 1);
    std::vector<std::string> lines{"照査用設計震度",
                                   kStamp,
                                   "$0                  FILL.PZK",
                                   "$0  V2_GYO01.PFM",
                                   "00  ｹｰｿﾝ下地盤の固有周期(Tu)",
                                   "$0  FILL_Tb0.PFM"};
    for (int r = 1; r <= 101; ++r) {
        lines.insert(lines.end(),
                     {"$0  FILL_Tb1.PFM", "00  " + std::to_string(r) + " ", "01  0.500 ",
                      "02  " + std::to_string(150 + r) + ".000 ", "03  0.013 "});
    }
    lines.insert(lines.end(), {"$0  FILL_Tb2.PFM", "00  1.234 "});
    chapter(lines);
    ASSERT_TRUE(lay().ok);
    EXPECT_EQ(page(1).find("ｹｰｿﾝ下地盤"), std::string::npos) << page(1);
    const std::string second = page(2);
    for (const char* words : {"ｹｰｿﾝ下地盤の固有周期(Tu)", "層厚", "151.000", "152.000"})
        EXPECT_NE(second.find(words), std::string::npos) << words << "\n" << second;
}

TEST_F(PallodexLayoutRules, AContinuedNaturalPeriodTableRepeatsItsColumnHead) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    // The natural-period table of 101 layers (its head placed before its rows, without "$H")
    // after 18 lines, so that its last row ends the second page; then enough lines to fill
    // another page.
    auto lines = filled(18);
    lines.insert(lines.end(),
                 {"$0  V2_GYO01.PFM", "00  背後地盤の固有周期(Tb)", "$0  FILL_Tb0.PFM"});
    for (int r = 1; r <= 101; ++r) {
        lines.insert(lines.end(),
                     {"$0  FILL_Tb1.PFM", "00  " + std::to_string(r) + " ", "01  0.500 ",
                      "02  " + std::to_string(150 + r) + ".000 ", "03  0.013 "});
    }
    lines.insert(lines.end(), {"$0  FILL_Tb2.PFM", "00  1.234 "});
    for (int k = 1; k <= 70; ++k) lines.push_back("0   後書き " + std::to_string(k));
    chapter(lines);
    ASSERT_TRUE(lay().ok);
    ASSERT_EQ(pages(), 4);
    // The rows that continue on the second and third pages stand under the head again; the
    // last row goes with the sum under it; the lines after the table stand under no head.
    const std::string second = page(2), third = page(3);
    EXPECT_LT(second.find("層厚 H(m)"), second.find("200.000")) << second;
    EXPECT_EQ(second.find("251.000"), std::string::npos) << second;
    EXPECT_LT(third.find("層厚 H(m)"), third.find("251.000")) << third;
    EXPECT_LT(third.find("251.000"), third.find("1.234")) << third;
    EXPECT_EQ(page(4).find("層厚"), std::string::npos) << page(4);
}

// A user curve's table ("$H" head, the curve's number and name, its points) that comes to the
// foot of a page starts on the next one whole: its head never stands there alone.
TEST_F(PallodexLayoutRules, ACurveTablesHeadGoesWithItsNameAndFirstPoints) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    for (int filler = kLinesPerPage - 8; filler < kLinesPerPage; ++filler) {
        SCOPED_TRACE(filler);
        auto lines = filled(filler);
        lines.insert(lines.end(), {"$H  DOSOU30H.PFM", "$0  DOSOU30.PFM", "01  3:曲線1"});
        for (int r = 1; r <= 30; ++r)
            lines.insert(lines.end(), {"$0  DOSOU31.PFM", "01  " + std::to_string(r) + " ",
                                       "02  0.00000" + std::to_string(r % 10) + " ", "03  1.000 ",
                                       "04  0.000 "});
        chapter(lines);
        ASSERT_TRUE(lay().ok);
        int named = 0;
        for (int p = 1; p <= pages() && named == 0; ++p)
            if (page(p).find("3:曲線1") != std::string::npos) named = p;
        ASSERT_GT(named, 0);
        const std::string text = page(named);
        EXPECT_LT(text.find("ひずみ"), text.find("3:曲線1")) << text;
        EXPECT_NE(text.find("0.000002"), std::string::npos) << text;
        if (named > 1) {
            EXPECT_EQ(page(named - 1).find("ひずみ"), std::string::npos);
        }
    }
}

TEST_F(PallodexLayoutRules, AContinuedCurveTableRepeatsItsNameWithItsHeadAndLeavesNoRowAlone) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    // A curve of 101 points after a few lines or more: 59 rows fill a page under the head and
    // the name, so that after 19 lines its last row would be left alone.
    constexpr int kRows = 101;
    auto strain = [](int r) {
        char text[16];
        std::snprintf(text, sizeof text, "0.%06d", r);
        return std::string(text);
    };
    for (const int filler : {0, 18, 19, 40, 57}) {
        SCOPED_TRACE(filler);
        auto lines = filled(filler);
        lines.insert(lines.end(), {"$H  DOSOU30H.PFM", "$0  DOSOU30.PFM", "01  3:曲線1"});
        for (int r = 1; r <= kRows; ++r)
            lines.insert(lines.end(), {"$0  DOSOU31.PFM", "01  " + std::to_string(r) + " ",
                                       "02  " + strain(r) + " ", "03  1.000 ", "04  0.000 "});
        chapter(lines);
        ASSERT_TRUE(lay().ok);
        int shown = 0;
        for (int p = 1; p <= pages(); ++p) {
            const std::string text = page(p);
            int rows = 0;
            for (int r = 1; r <= kRows; ++r) rows += text.find(strain(r)) != std::string::npos;
            if (rows == 0) continue;
            SCOPED_TRACE(p);
            shown += rows;
            EXPECT_GE(rows, 2) << text;
            EXPECT_NE(text.find("3:曲線1"), std::string::npos) << text;
            EXPECT_LT(text.find("ひずみ"), text.find("3:曲線1")) << text;
        }
        EXPECT_EQ(shown, kRows);
    }
}

TEST_F(PallodexLayoutRules, ACaptionStandsClearOfTheFrameOfItsDrawing) {
    if (!tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
    // A drawing framed from its top edge right under its caption (the wave editor's polar
    // figure).
    drawingFile("WAVE_360.PZK", 16);
    chapter({"地震波形の編集", kStamp, "$0  V2_GYO01.PFM", "0    N軸角度補正：45度",
             "$0                  WAVE_360.PZK"});
    ASSERT_TRUE(lay().ok);
    const QImage page = firstPageImage(300);
    ASSERT_FALSE(page.isNull());
    // The frame's top: the first row dark across most of the drawing's width (3000 units of
    // 180/4600 mm); the caption's ink above it, at the left margin.
    const int margin = static_cast<int>(15 / 25.4 * 300);
    const int frameWidth = static_cast<int>(3000 * 180.0 / 4600 / 25.4 * 300);
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    // Below the page's head: the lines start 22 mm from the top.
    int frame = -1;
    for (int y = static_cast<int>(22 / 25.4 * 300); y < page.height() && frame < 0; ++y) {
        int run = 0;
        for (int x = margin; x < margin + frameWidth; ++x) run += dark(x, y);
        if (run > frameWidth * 9 / 10) frame = y;
    }
    ASSERT_GT(frame, 0);
    int captionFoot = -1;
    for (int y = frame - 1; y > 0 && captionFoot < 0; --y) {
        for (int x = margin + 20; x < margin + frameWidth / 2; ++x) {
            if (dark(x, y)) {
                captionFoot = y;
                break;
            }
        }
    }
    ASSERT_GT(captionFoot, 0);
    // More than half a millimetre of white between them.
    EXPECT_GE(frame - captionFoot, 0.7 / 25.4 * 300) << frame << " " << captionFoot;
}

TEST_F(PallodexLayoutRules, ThePierSpectrumsValuesStandClearOfItsPicture) {
    if (!tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
    // The pier's spectrum as the views save it: a grey container down to its last row.
    QImage picture(1383, 1263, QImage::Format_RGB32);
    picture.fill(QColor(224, 224, 224));
    QPainter(&picture).fillRect(216, 24, 1134, 1134, Qt::white);
    ASSERT_TRUE(picture.save(
        QString::fromStdString((m_dir / "加速度応答スペクトル3F.BMP").string()), "BMP"));
    chapter({"(FLIP解析) 照査用設計震度", kStamp, "$0                  OT_SPE3F.PZK",
             "$0  OT_SPE3.PFM", "01  2.000(m)", "02  0.150", "03  0.500(s)", "04  638.837(gal)"});
    ASSERT_TRUE(lay().ok);
    const QImage page = firstPageImage(300);
    ASSERT_FALSE(page.isNull());
    // The picture's foot: the lowest grey row at the page's centre; the values' ink below it,
    // anywhere across the page.
    const int centre = page.width() / 2;
    auto grey = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return std::abs(c.red() - 224) < 12 && std::abs(c.blue() - 224) < 12;
    };
    int foot = -1;
    for (int y = 0; y < page.height(); ++y)
        if (grey(centre, y)) foot = y;
    ASSERT_GT(foot, 0);
    int ink = -1;
    for (int y = foot + 1; y < page.height() && ink < 0; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                ink = y;
                break;
            }
    ASSERT_GT(ink, 0);
    // More than half a millimetre of white between them.
    EXPECT_GE(ink - foot, 0.7 / 25.4 * 300) << foot << " " << ink;
}

TEST_F(PallodexLayoutRules, ATableHasItsHeadOnEveryPageTheFirstIncluded) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    std::vector<std::string> lines{
        "計算条件",        kStamp,     "$M1 ユーザー定義のひずみ依存曲線", "$H  DOSOU30H.PFM",
        "$0  DOSOU30.PFM", "01  曲線1"};
    for (int j = 1; j <= 90; ++j) {
        lines.insert(lines.end(), {"$0  DOSOU31.PFM", "01  " + std::to_string(j) + " ",
                                   "02  0.000001 ", "03  1.000 ", "04  0.020 "});
    }
    lines.push_back("$H  ");
    lines.push_back("$0  V2_GYO01.PFM");
    chapter(lines);
    ASSERT_TRUE(lay().ok);
    for (int p : {1, 2}) {
        const std::string text = page(p);
        EXPECT_NE(text.find("G/G0"), std::string::npos) << "page " << p << "\n" << text;
        EXPECT_NE(text.find("ひずみ γ"), std::string::npos) << "page " << p;
    }
    EXPECT_NE(page(2).find("90"), std::string::npos);
}

TEST_F(PallodexLayoutRules, APictureLargerThanItsBoxIsShownWhole) {
    if (!tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
    // A wide picture whose lowest rows are red: they must reach the page.
    QImage picture(765, 309, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(0, 280, 765, 29, Qt::red);
    ASSERT_TRUE(
        picture.save(QString::fromStdString((m_dir / "せん断応力時刻歴001S.BMP").string()), "BMP"));
    drawingFile("STR001S.PZK", 13, "せん断応力時刻歴001S.BMP");
    chapter({"計算条件", kStamp, "$0                  STR001S.PZK"});
    const LayoutResult result = lay();
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.placeholders.empty());
    // Embedded as it is, not as a JPEG.
    {
        std::ifstream in(m_dir / "帳票.pdf", std::ios::binary);
        const std::string pdf((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
        EXPECT_EQ(pdf.find("DCTDecode"), std::string::npos);
    }
    const QImage page = firstPageImage();
    ASSERT_FALSE(page.isNull());
    // The red band lies inside the drawing's 13 lines (the frame drawn by "Q"), never below.
    int redRows = 0, lowestRed = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                ++redRows;
                lowestRed = y;
                break;
            }
        }
    }
    EXPECT_GE(redRows, 3);
    // 13 lines of 180/46 mm from the top margin of 22 mm, at 50 dpi.
    const double drawingFoot = (22 + 13 * 180.0 / 46) / 25.4 * 50;
    EXPECT_LE(lowestRed, drawingFoot + 1);
}

TEST_F(PallodexLayoutRules, APictureOfFewLinesOnBlankGroundIsPlacedWithoutTheBlank) {
    if (!tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
    // A formula picture: a band of red type in the middle of its white ground.
    QImage picture(550, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(20, 180, 500, 40, Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((m_dir / "フィルター.BMP").string()), "BMP"));
    chapter(
        {"計算条件", kStamp, "$0                  FILTER.PZK", "$0  V2_GYO01.PFM", "00  後の行"});
    ASSERT_TRUE(lay().ok);
    const QImage page = firstPageImage();
    ASSERT_FALSE(page.isNull());
    int topRed = -1;
    for (int y = 0; y < page.height() && topRed < 0; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                topRed = y;
                break;
            }
        }
    }
    ASSERT_GE(topRed, 0);
    // Within five lines of 180/46 mm below the top margin of 22 mm, at 50 dpi.
    EXPECT_LE(topRed, (22 + 5 * 180.0 / 46) / 25.4 * 50);
}

TEST_F(PallodexLayoutRules, APictureShownManyTimesIsEmbeddedOnce) {
    QImage picture(765, 309, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(0, 100, 765, 29, Qt::blue);
    for (const char* name : {"せん断応力時刻歴001S.BMP", "せん断応力時刻歴002S.BMP"})
        ASSERT_TRUE(picture.save(QString::fromStdString((m_dir / name).string()), "BMP"));
    drawingFile("STR001S.PZK", 13, "せん断応力時刻歴001S.BMP");
    drawingFile("STR002S.PZK", 13, "せん断応力時刻歴002S.BMP");
    chapter({"計算条件", kStamp, "$0                  STR001S.PZK",
             "$0                  STR002S.PZK", "$0                  STR001S.PZK"});
    ASSERT_TRUE(lay().ok);
    std::ifstream in(m_dir / "帳票.pdf", std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int images = 0;
    for (size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
         at = pdf.find("/Subtype /Image", at + 1))
        ++images;
    EXPECT_EQ(images, 1);
}

TEST_F(PallodexLayoutRules, TextCopiesAsWrittenWithoutRadicalsOrBlanks) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    chapter({"計算条件", kStamp, "$M1 基盤に入力する加速度波形", "0   入力地震波の液状化判定・方向",
             "$0  V2_GYO01.PFM", "00  高さ 12.500m 面積 3.000 用いた値"});
    ASSERT_TRUE(lay().ok);
    const std::string text = page(1);
    for (const char* words : {"基盤に入力する加速度波形", "入力地震波の液状化判定・方向", "高さ",
                              "面積", "用いた値", "12.500m"})
        EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
    // No Kangxi radical (U+2F00 to U+2FDF: E2 BC 80 to E2 BF 9F in UTF-8).
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        EXPECT_FALSE(a == 0xE2 && b >= 0xBC && b <= 0xBF) << text;
    }
}

TEST_F(PallodexLayoutRules, ADrawingTallerThanAPageContinuesWithoutCuttingAText) {
    if (!tool("pdftotext") || !tool("pdfinfo")) GTEST_SKIP() << "poppler tools are not installed";
    // 150 lines of rows, one text at the foot of each.
    std::vector<std::string> drawing{"TALL.PZK", "46,150"};
    addRows(drawing, 149, 0);
    ASSERT_TRUE(common::writeCp932Lines(m_dir / "TALL.PZK", drawing));
    auto lines = filled(10);
    lines.insert(lines.end(), {"$M1 液状化条件", "$0                  TALL.PZK", "0   おわり"});
    chapter(lines);
    const LayoutResult result = lay();
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.placeholders.empty());
    ASSERT_EQ(pages(), 3);
    // Every row's text on exactly one page, in order.
    std::string all;
    for (int p = 1; p <= 3; ++p) all += page(p);
    expectEachRowOnceInOrder(all, 149);
    EXPECT_NE(page(1).find("液状化条件"), std::string::npos);
    EXPECT_NE(page(3).find("おわり"), std::string::npos);
}

TEST_F(PallodexLayoutRules, ADrawingContinuedOverPagesRepeatsItsHeadingRowOnEach) {
    if (!tool("pdftotext") || !tool("pdfinfo")) GTEST_SKIP() << "poppler tools are not installed";
    // A heading row of two boxes from the drawing's top edge, with two texts in it and the
    // surface value on its foot line, then 147 rows; boxes that start below the top edge make
    // no heading row.
    for (const std::string top : {"0000", "0050"}) {
        SCOPED_TRACE(top);
        std::vector<std::string> drawing{"TALL.PZK",
                                         "46,150",
                                         "Q 1600 " + top + " 2000 0300 0 1",
                                         "Q 2000 " + top + " 2400 0300 0 1",
                                         "K 1600 0120 70 70 0 1",
                                         "列見出し",
                                         "K 1600 0200 70 70 0 1",
                                         "単位(m)",
                                         "K 2000 0300 70 70 0 1",
                                         "S000"};
        addRows(drawing, 147, 200);
        ASSERT_TRUE(common::writeCp932Lines(m_dir / "TALL.PZK", drawing));
        auto lines = filled(10);
        lines.insert(lines.end(), {"$M1 液状化条件", "$0                  TALL.PZK", "0   おわり"});
        chapter(lines);
        ASSERT_TRUE(lay().ok);
        ASSERT_EQ(pages(), 3);
        const bool heading = top == "0000";
        std::vector<std::string> text;
        for (int p = 1; p <= 3; ++p) text.push_back(page(p));
        auto count = [](const std::string& all, const char* words) {
            int n = 0;
            for (size_t at = all.find(words); at != std::string::npos; at = all.find(words, at + 1))
                ++n;
            return n;
        };
        // Every row once, in order; the surface value once, on the first page.
        const std::string all = text[0] + text[1] + text[2];
        expectEachRowOnceInOrder(all, 147);
        EXPECT_EQ(count(text[0], "S000"), 1);
        EXPECT_EQ(count(all, "S000"), 1);
        // The heading's texts once on each page, above its rows; without a heading row, only
        // where the drawing starts.
        for (int p = 0; p < 3; ++p) {
            const int expected = heading || p == 0 ? 1 : 0;
            for (const char* words : {"列見出し", "単位(m)"}) {
                EXPECT_EQ(count(text[p], words), expected) << "page " << p + 1 << "\n" << text[p];
                if (expected == 0) continue;
                const size_t row = std::min(text[p].find("R0"), text[p].find("R1"));
                EXPECT_LT(text[p].find(words), row) << "page " << p + 1 << "\n" << text[p];
            }
        }
    }
}

TEST_F(PallodexLayoutRules, LongNamesStayInsideTheHeadAndThePage) {
    if (!tool("pdftotext") || !tool("pdftoppm")) GTEST_SKIP() << "poppler tools are not installed";
    // A project file name of 80 characters in the head; a job name of 60 full-width characters
    // in a conditions line.
    std::string title = "港湾施設";
    while (title.size() < 80) title += "Quay-";
    title = title.substr(0, 80);
    std::string job;
    for (int i = 0; i < 60; ++i) job += i % 10 == 0 ? "岸" : "壁";
    ASSERT_TRUE(common::writeCp932Lines(
        m_dir / "KEISAN.PFM", {"WAVE_IN.PFM", "1", "業務名称" + std::string(19, ' ') + job}));
    chapter(
        {"計算条件", std::string("  24   5   7  14   3   9        ") + title, "$0  KEISAN.PFM"});
    ASSERT_TRUE(lay().ok);
    const std::string text = page(1);
    // The title shortened at its end; the chapter's name and the time stamp whole.
    for (const char* words : {"計算条件", "24/05/07 14:03:09", "港湾施設Quay-"})
        EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
    EXPECT_EQ(text.find(title), std::string::npos) << text;
    const QImage image = firstPageImage();
    ASSERT_FALSE(image.isNull());
    // Nothing dark beyond the frame's right side (15 mm and 180 mm of lines from the left).
    const int right = static_cast<int>(std::ceil((15 + 180) / 25.4 * 50)) + 1;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = right; x < image.width(); ++x) outside += qGray(image.pixel(x, y)) < 160;
    }
    EXPECT_EQ(outside, 0);
}

TEST_F(PallodexLayoutRules, ALongValueStartsInLineWithTheOthers) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    // A job name of 60 full-width characters, wider than the page, among the conditions
    // lines, whose labels fill 27 columns.
    std::string job;
    for (int i = 0; i < 60; ++i) job += i % 10 == 0 ? "岸" : "壁";
    ASSERT_TRUE(common::writeCp932Lines(
        m_dir / "KEISAN.PFM", {"WAVE_IN.PFM", "3", "業務名称" + std::string(19, ' ') + job,
                               "解析方法" + std::string(19, ' ') + "等価線形解析",
                               "出力する加速度波形" + std::string(9, ' ') + "地表面"}));
    chapter({"計算条件", kStamp, "$0  KEISAN.PFM"});
    ASSERT_TRUE(lay().ok);
    // Where each value's first word starts on the page, as pdftotext finds the words.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QString::fromStdString((m_dir / "帳票.pdf").string()),
             QStringLiteral("-")});
    p.waitForFinished(60000);
    const std::string boxes = p.readAllStandardOutput().toStdString();
    auto startOf = [&](const std::string& word) {
        const size_t at = boxes.find(">" + word);
        if (at == std::string::npos) return -1.0;
        const size_t x = boxes.rfind("xMin=\"", at);
        return std::stod(boxes.substr(x + 6));
    };
    const double method = startOf("等価線形解析");
    ASSERT_GT(method, 0) << boxes;
    EXPECT_NEAR(startOf("地表面"), method, 0.2);
    EXPECT_NEAR(startOf("岸壁壁"), method, 0.2) << boxes;
}

int columnsOf(const std::string& line) {
    int columns = 0;
    for (size_t i = 0; i < line.size();) {
        int len = 1;
        columns += characterColumns(line, i, &len);
        i += static_cast<size_t>(len);
    }
    return columns;
}

TEST(PallodexTemplateLines, EveryLineStaysWithinTheTablesRules) {
    // The rules of the tables are 88 columns wide: no heading and no row of empty fields passes
    // their end.
    const fs::path dir = fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".PFM") continue;
        const auto lines = fileLines(dir, name, true);
        ASSERT_TRUE(lines) << name;
        for (const std::string& line : *lines) {
            if (!line.empty() && line[0] == '#') continue;
            EXPECT_LE(columnsOf(trimRight(fillTemplateLine(line, {}))), 88) << name << ": " << line;
        }
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

TEST(PallodexTemplateLines, TheReductionPagesSetTheirValuesInOneColumn) {
    // The sum of squares and the filtered maximum of the duration correction: their "=" and
    // values stand one under the other.
    const fs::path dir = fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex";
    for (const char* name : {"P_AC_1.PFM", "P_AC_2.PFM", "P_AC_3.PFM", "P_AC_4.PFM"}) {
        const auto lines = fileLines(dir, name, true);
        ASSERT_TRUE(lines && lines->size() >= 3) << name;
        auto equalsAt = [](const std::string& line) {
            const size_t at = line.find("= {");
            return at == std::string::npos ? -1 : columnsOf(line.substr(0, at));
        };
        EXPECT_GT(equalsAt((*lines)[1]), 0) << name;
        EXPECT_EQ(equalsAt((*lines)[1]), equalsAt((*lines)[2])) << name << "\n"
                                                                << (*lines)[1] << "\n"
                                                                << (*lines)[2];
    }
}

TEST_F(PallodexLayoutRules, ThePredictionTableShowsNoValueWithoutAHeading) {
    if (!tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    // Fields 02 and 03 of a row hold two values that nothing computes.
    chapter({"液状化判定", kStamp, "$M1 等価加速度の算出と液状化の予測", "$H  EKIJYO12.PFM",
             "$0  EKIJYO12.PFM", "$0  EKIJYO13.PFM", "00  1", "01  2.500", "02  7.777", "03  8.888",
             "04  31.250", "05  152.500", "07  44.125", "08  0.861", "06  Ⅱ", "$H  "});
    ASSERT_TRUE(lay().ok);
    const std::string text = page(1);
    for (const char* shown : {"2.500", "31.250", "152.500", "44.125", "0.861", "Ⅱ"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(text.find("7.777"), std::string::npos) << text;
    EXPECT_EQ(text.find("8.888"), std::string::npos) << text;
}

// The judgement chart's file of `site` as the report writer would write it, declared `height`
// lines tall, with `more` commands after the chart's own.
void writeChart(const fs::path& dir, const testsupport::Site& site, int height,
                const std::vector<std::string>& more) {
    const Drawing chart = chartOf(site);
    std::vector<std::string> file{chart.name, "46," + std::to_string(height)};
    file.insert(file.end(), chart.lines.begin(), chart.lines.end());
    file.insert(file.end(), more.begin(), more.end());
    ASSERT_TRUE(common::writeCp932Lines(dir / chart.name, file));
}

// Twenty points above the frame, whose numbers need a row above it.
testsupport::Site aTopRow() {
    testsupport::Site site;
    for (int k = 0; k < 20; ++k) site.points.push_back({35, 100.0 + 20 * k, 100.0 + 20 * k, 1});
    return site;
}

TEST_F(PallodexLayoutRules, AFigureNoPageCanHoldIsNamedAndTheRestOfTheReportLaidOut) {
    if (!tool("pdftotext")) GTEST_SKIP() << "poppler tools are not installed";
    // Each would stop or hang the placing of the chart's numbers or the page's painter.
    const std::vector<std::string> figures{"A 1500 1500 -200 3",
                                           "A 1500 1500 2000000000 3",
                                           "L 0000 0000 999999 0000 0 1",
                                           "Q 0000 -300000 3000 0100 0 1",
                                           "K 0100 0100 0050 90000 0\n大きな字",
                                           "D 3\n0 0\n99999999 0\n0 10"};
    for (const std::string& figure : figures) {
        SCOPED_TRACE(figure);
        std::vector<std::string> more;
        for (size_t at = 0, end = 0; at <= figure.size(); at = end + 1) {
            end = std::min(figure.find('\n', at), figure.size());
            more.push_back(figure.substr(at, end - at));
        }
        writeChart(m_dir.path(), aTopRow(), 34, more);
        chapter({"液状化判定結果", kStamp, "$0                  EKIJYO20.PZK", "0   おわり"});
        const LayoutResult result = lay();
        ASSERT_TRUE(result.ok);
        const size_t line = 2 + chartOf(aTopRow()).lines.size() + 1;
        EXPECT_EQ(result.placeholders,
                  std::vector<std::string>{"図面 EKIJYO20.PZK の " + std::to_string(line) +
                                           " 行目の図形はページに収まりません"});
        EXPECT_NE(page(1).find("おわり"), std::string::npos);
    }
}

TEST_F(PallodexLayoutRules, AChartOfAWholePageThatOpensARowStaysWholeOnOnePage) {
    if (!tool("pdftotext") || !tool("pdfinfo")) GTEST_SKIP() << "poppler tools are not installed";
    // A note at the foot of the page the chart declares: below the rows it opens, it would go
    // to the next page if the chart were cut.
    writeChart(m_dir.path(), aTopRow(), kLinesPerPage, {"K 0100 6250 0050 0080 0", "脚注の行"});
    const auto shown = loadDrawing(m_dir.path(), m_dir.path(), "EKIJYO20.PZK");
    ASSERT_TRUE(shown);
    ASSERT_GT(shown->opened, 0);
    auto lines = filled(10);
    lines.insert(lines.end(), {"$0                  EKIJYO20.PZK", "0   おわり"});
    chapter(lines);
    const LayoutResult result = lay();
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.placeholders.empty());
    ASSERT_EQ(pages(), 3);
    const std::string chartPage = page(2);
    EXPECT_NE(chartPage.find("脚注の行"), std::string::npos) << chartPage;
    for (const char* number : {"1", "10", "20"})
        EXPECT_NE(chartPage.find(number), std::string::npos) << number;
    EXPECT_EQ(page(3).find("脚注の行"), std::string::npos);
    EXPECT_NE(page(3).find("おわり"), std::string::npos);
}

TEST_F(PallodexLayoutRules, ADataPageOfAFullPageOfLinesPrintsOnOnePage) {
    if (!tool("pdftotext") || !tool("pdfinfo")) GTEST_SKIP() << "poppler tools are not installed";
    // Two check-list pages of 63 lines each, after the chapter's banner.
    std::vector<std::string> lines{"入力条件チェックリスト", kStamp, "$N0 入力条件チェックリスト"};
    for (const char* page : {"C_LIST00.PFM", "C_LIST01.PFM"}) {
        lines.push_back(std::string("$0  ") + page);
        std::vector<std::string> data{page, "63"};
        for (int i = 1; i <= 63; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%c%03d  %3d  1.000", page[7] == '0' ? 'A' : 'B', i,
                          i);
            data.push_back(text);
        }
        ASSERT_TRUE(common::writeCp932Lines(m_dir / page, data));
    }
    chapter(lines);
    ASSERT_TRUE(lay().ok);
    EXPECT_EQ(pages(), 2);
    const std::string first = page(1), second = page(2);
    for (const char* line : {"A001", "A063"})
        EXPECT_NE(first.find(line), std::string::npos) << line;
    for (const char* line : {"B001", "B063"})
        EXPECT_NE(second.find(line), std::string::npos) << line;
    EXPECT_EQ(second.find("A0"), std::string::npos) << second;
}

}  // namespace
}  // namespace pallodex
