// The pictures of a report: read at their own pixels (blank rows trimmed), embedded once each
// without loss, the written PDF whole; checked on the PDF's images as pdfimages lists them, on
// its cross-reference table and on its first page rendered.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <sstream>

#include "common/cp932.h"
#include "standins/pallodex/pdf_pictures.h"
#include "standins/pallodex/picture_store.h"
#include "standins/pallodex/report_layout.h"
#include "tests/support/application.h"
#include "tests/support/temp_dir.h"

namespace pallodex {
namespace {

namespace fs = std::filesystem;

const char* const kStamp = "  24   5   7  14   3   9        岸壁";

// A picture of `width` x `height` on white with a band of `colour` over rows `from` to `to`,
// stating `pixelsPerMetre` (0: none).
QImage banded(int width, int height, int from, int to, QColor colour, int pixelsPerMetre) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(10, from, width - 20, to - from + 1, colour);
    if (pixelsPerMetre > 0) {
        image.setDotsPerMeterX(pixelsPerMetre);
        image.setDotsPerMeterY(pixelsPerMetre);
    }
    return image;
}

// Every object the cross-reference table names starts at its offset with "N 0 obj".
bool offsetsHold(const std::string& pdf) {
    const size_t start = pdf.rfind("startxref");
    if (start == std::string::npos) return false;
    std::istringstream tail(pdf.substr(start + 9));
    size_t table = 0;
    if (!(tail >> table) || pdf.compare(table, 4, "xref") != 0) return false;
    std::istringstream in(pdf.substr(table + 4));
    size_t first = 0, count = 0, checked = 0;
    while (in >> first >> count) {
        for (size_t k = 0; k < count; ++k) {
            std::string offset, generation, kind;
            if (!(in >> offset >> generation >> kind)) return false;
            if (kind != "n") continue;
            const std::string head = std::to_string(first + k) + " 0 obj";
            if (pdf.compare(std::stoul(offset), head.size(), head) != 0) return false;
            ++checked;
        }
    }
    return checked > 0;
}

struct ListedImage {
    int width = 0;
    int height = 0;
    std::string encoding;
    int object = 0;
};

class PallodexPictureEmbedding : public testsupport::GuiTest {
protected:
    static bool tool(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }
    void chapter(const std::vector<std::string>& drawings) {
        std::vector<std::string> lines{"計算条件", kStamp};
        for (const std::string& d : drawings) lines.push_back("$0                  " + d);
        ASSERT_TRUE(common::writeCp932Lines(m_dir / "KTW00010.PDT", lines));
    }
    void drawingFile(const std::string& name, const std::string& picture) {
        ASSERT_TRUE(common::writeCp932Lines(
            m_dir / name,
            {name, "46,13", "Q 0000 0000 3000 1300 0 1", "B    0    0 3000 1300 1 0", picture}));
    }
    void save(const QImage& picture, const std::string& name, const char* format = "BMP") {
        ASSERT_TRUE(picture.save(QString::fromStdString((m_dir / name).string()), format));
    }
    LayoutResult lay(std::function<void(std::string&)> beforePictures = {}) {
        LayoutRequest request;
        request.programDir = m_dir.path();
        request.templateDir = fs::path(SORVENDA_PROGRAM_DIR) / "Pallodex";
        request.chapters = {"KTW00010.PDT"};
        request.output = m_dir / "帳票.pdf";
        request.footer = QStringLiteral("test");
        request.beforePictures = std::move(beforePictures);
        return layoutReport(request);
    }
    std::string pdf() { return testsupport::readBytes(m_dir / "帳票.pdf"); }
    // The images drawn, each as often as it is drawn, as pdfimages lists them.
    std::vector<ListedImage> images() {
        QProcess p;
        p.start(QStringLiteral("pdfimages"),
                {QStringLiteral("-list"), QString::fromStdString((m_dir / "帳票.pdf").string())});
        p.waitForFinished(60000);
        std::istringstream in(p.readAllStandardOutput().toStdString());
        std::vector<ListedImage> out;
        std::string line;
        for (int skip = 0; skip < 2 && std::getline(in, line); ++skip) {
        }
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string page, num, type, colour, components, bits, interpolate;
            ListedImage image;
            if (fields >> page >> num >> type >> image.width >> image.height >> colour >>
                components >> bits >> image.encoding >> interpolate >> image.object)
                out.push_back(image);
        }
        return out;
    }
    // The first page at 50 dpi: how many of its pixels are near `colour`.
    int pixelsOnFirstPage(QColor colour) {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                             QStringLiteral("50"), QStringLiteral("-singlefile"),
                                             QString::fromStdString((m_dir / "帳票.pdf").string()),
                                             QString::fromStdString((m_dir / "page").string())});
        if (!p.waitForFinished(60000)) return -1;
        const QImage page(QString::fromStdString((m_dir / "page.png").string()));
        int count = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                count += std::abs(c.red() - colour.red()) < 60 &&
                         std::abs(c.green() - colour.green()) < 60 &&
                         std::abs(c.blue() - colour.blue()) < 60;
            }
        }
        return count;
    }
    testsupport::TempDir m_dir;
};

TEST(PallodexPictureFiles, AFinerPictureKeepsTheSameMarginOnPaper) {
    EXPECT_EQ(keptBlankRows(0), 6);
    EXPECT_EQ(keptBlankRows(3780), 6);    // the screen's 96 dots per inch
    EXPECT_EQ(keptBlankRows(7559), 12);   // twice as fine
    EXPECT_EQ(keptBlankRows(11339), 18);  // three times
}

TEST(PallodexPictureFiles, ABitmapReadsAsQtReadsIt) {
    testsupport::TempDir dir;
    // On white and on a coloured ground, a width whose rows are padded.
    QImage white = banded(101, 60, 20, 24, QColor(200, 30, 90), 7559);
    white.setPixel(50, 22, qRgb(1, 2, 3));
    QImage coloured = white;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 101; ++x) {
            if (coloured.pixel(x, y) == qRgb(255, 255, 255))
                coloured.setPixel(x, y, qRgb(20, 90, 240));
        }
    }
    struct Case {
        const char* name;
        const QImage* picture;
        const char* format;
    };
    // A bitmap of 24 bits (rows from the bottom), and a form read through Qt.
    for (const Case& c : {Case{"a.BMP", &white, "BMP"}, Case{"b.BMP", &coloured, "BMP"},
                          Case{"c.png", &white, "PNG"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.picture->save(QString::fromStdString((dir / c.name).string()), c.format));
        const auto prepared = preparePictureFile(dir / c.name);
        ASSERT_TRUE(prepared);
        // 12 rows of the ground kept above and below the band, at 192 dots per inch.
        EXPECT_EQ(unpackPicture(*prepared),
                  c.picture->copy(0, 8, 101, 29).convertToFormat(QImage::Format_RGB888));
    }
    // Rows from the top: a negative height.
    std::string bytes = testsupport::readBytes(dir / "a.BMP");
    ASSERT_EQ(bytes.substr(28, 2), std::string("\x18\x00", 2));
    const int32_t height = -60;
    std::string flipped = bytes.substr(0, 54);
    std::memcpy(flipped.data() + 22, &height, 4);
    const size_t stride = (101 * 3 + 3) & ~3u;
    for (int y = 59; y >= 0; --y) flipped += bytes.substr(54 + y * stride, stride);
    testsupport::writeBytes(dir / "d.BMP", flipped);
    const auto topDown = preparePictureFile(dir / "d.BMP");
    ASSERT_TRUE(topDown);
    EXPECT_EQ(unpackPicture(*topDown),
              white.copy(0, 8, 101, 29).convertToFormat(QImage::Format_RGB888));
}

TEST(PallodexPictureFiles, APdfWithoutTheMarksIsLeftAsItIs) {
    auto picture =
        std::make_shared<PreparedPicture>(preparePicture(QImage(4, 4, QImage::Format_RGB32)));
    std::string notPdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n";
    const std::string before = notPdf;
    EXPECT_FALSE(placePictures(notPdf, {picture}));
    EXPECT_EQ(notPdf, before);
}

// The pictures take the same place whichever way they reach the PDF: put in after the layout,
// or, when the written PDF is not as expected, drawn as they are.
class PallodexPictureWays : public PallodexPictureEmbedding,
                            public ::testing::WithParamInterface<bool> {};

TEST_P(PallodexPictureWays, EachPictureIsEmbeddedOnceAtItsOwnPixels) {
    const bool damaged = GetParam();
    // A shear-stress figure at twice the screen's pixels, shown twice; a graph at three times.
    save(banded(1530, 618, 300, 329, Qt::blue, 7559), "せん断応力時刻歴001S.BMP");
    save(banded(1650, 1200, 540, 659, Qt::red, 11339), "フィルター.BMP");
    drawingFile("STR001S.PZK", "せん断応力時刻歴001S.BMP");
    drawingFile("FIG.PZK", "フィルター.BMP");
    chapter({"STR001S.PZK", "FIG.PZK", "STR001S.PZK"});
    // As the layout wrote it, the PDF holds a mark for each picture, the one shown twice once.
    int marks = 0;
    const LayoutResult result = lay([&](std::string& pdf) {
        for (size_t at = 0; (at = pdf.find("/Width 8\n/Height 1\n", at)) != std::string::npos; ++at)
            ++marks;
        if (damaged) {
            const size_t at = pdf.find("/Width 8\n/Height 1\n");
            if (at != std::string::npos) pdf.replace(at, 8, "/Width 9");
        }
    });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.placeholders.empty());
    EXPECT_EQ(marks, 2);
    EXPECT_TRUE(offsetsHold(pdf()));
    if (!tool("pdfimages") || !tool("pdftoppm")) GTEST_SKIP() << "poppler tools are not installed";
    // Drawn three times, held twice.
    const auto listed = images();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[2].object, listed[0].object);
    EXPECT_NE(listed[1].object, listed[0].object);
    // Trimmed to the band with 12 and 18 rows of ground, the same margin on paper.
    EXPECT_EQ(listed[0].width, 1530);
    EXPECT_EQ(listed[0].height, 30 + 2 * 12);
    EXPECT_EQ(listed[1].width, 1650);
    EXPECT_EQ(listed[1].height, 120 + 2 * 18);
    // Without loss: not a JPEG.
    for (const ListedImage& image : listed) EXPECT_EQ(image.encoding, "image");
    // Both shown on the page: two blue bands and a red one.
    const int blue = pixelsOnFirstPage(Qt::blue);
    const int red = pixelsOnFirstPage(Qt::red);
    EXPECT_GT(blue, 2 * 300);
    EXPECT_GT(red, 300);
}

INSTANTIATE_TEST_SUITE_P(Both, PallodexPictureWays, ::testing::Values(false, true),
                         [](const auto& way) { return way.param ? "LaidOutAgain" : "PutIn"; });

TEST_F(PallodexPictureEmbedding, APictureThatDoesNotReadKeepsItsFrame) {
    const std::string name = "せん断応力時刻歴001S.BMP";
    save(banded(1530, 618, 300, 329, Qt::blue, 7559), "whole.BMP");
    const std::string whole = testsupport::readBytes(m_dir / "whole.BMP");
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"a folder", [&] { fs::create_directory(m_dir / name); }},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo((m_dir / name).c_str(), 0600), 0); }},
        {"empty", [&] { testsupport::writeBytes(m_dir / name, ""); }},
        {"text", [&] { testsupport::writeBytes(m_dir / name, "abc\r\n１２３\r\n"); }},
        {"cut short", [&] { testsupport::writeBytes(m_dir / name, whole.substr(0, 54)); }},
    };
    drawingFile("STR001S.PZK", name);
    chapter({"STR001S.PZK"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(m_dir / name, ec);
        c.make();
        const LayoutResult result = lay();
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.placeholders, std::vector<std::string>{"picture " + name});
        EXPECT_EQ(pdf().find("/Subtype /Image"), std::string::npos);
        EXPECT_TRUE(offsetsHold(pdf()));
    }
}

}  // namespace
}  // namespace pallodex
