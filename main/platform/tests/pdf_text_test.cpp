/*
 * Checks that text copied out of a PDF gives the characters meant and not their look-alike code
 * points. One test hands mendToUnicodeMaps a hand-written character map in memory; the other draws
 * Japanese text into a real PDF, mends the file with mendPdfText and reads it back through
 * pdftotext, skipping where that program is missing.
 */
#include "main/platform/pdf_text.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

#include "tests/support/application.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(PdfText, MapsTheRadicalsToTheCharactersMeantAndKeepsTheLength) {
    std::string pdf =
        "stream\n/CIDInit /ProcSet findresource begin\nbegincmap\n"
        "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<0056> <2F0A> <2F12> ]\n"
        "endbfrange\n1 beginbfchar\n<0004> <2027>\nendbfchar\n"
        "1 beginbfrange\n<0005> <0007> <2F00>\nendbfrange\nendcmap\nendstream\n";
    const size_t size = pdf.size();
    const auto meant = [](char32_t c) -> char32_t {
        switch (c) {
            case 0x2F0A:
                return 0x5165;  // 入
            case 0x2F12:
                return 0x529B;  // 力
            case 0x2027:
                return 0x30FB;  // ・
            // Given a replacement on purpose: the last check shows that the range starting at 2F00
            // stays even so.
            case 0x2F00:
                return 0x4E00;
            default:
                return c;
        }
    };
    // Three code points are replaced: 2F0A and 2F12 in the array, 2027 in the bfchar. 0056 maps to
    // itself and does not count.
    EXPECT_EQ(mendToUnicodeMaps(pdf, meant), 3);
    EXPECT_EQ(pdf.size(), size);
    EXPECT_NE(pdf.find("[<0056> <5165> <529B> ]"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("<0004> <30FB>"), std::string::npos) << pdf;
    // A range of consecutive code points stays: one start value cannot be mended alone.
    EXPECT_NE(pdf.find("<0005> <0007> <2F00>"), std::string::npos) << pdf;
}

class PdfTextFile : public testsupport::GuiTest {};

TEST_F(PdfTextFile, ThePdfCopiesAsDrawn) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    testsupport::TempDir dir;
    const auto pdf = dir / "t.pdf";
    const QString words = QStringLiteral("入力地震波 予測・判定 高さ 方向 用いた面");
    const QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    {
        // At the end of this scope the painter goes first, then the writer, so the PDF is complete
        // on disk before it is mended.
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        QPainter painter(&writer);
        painter.setFont(font);
        painter.drawText(QPointF(200, 400), words);
    }
    EXPECT_GT(mendPdfText(pdf, words, {font}), 0);
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), words);
}

}  // namespace
}  // namespace platform
