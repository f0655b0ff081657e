/*
 * Checks that an italic f in the formula pictures does not run into the character after it. Both
 * tests lay out the HTML from formulaText in a QTextDocument, once per font family at 20 pixels.
 * The first compares positions from the text layout and font metrics; the second draws the
 * document into an image and looks for a blank column between the glyphs.
 */
#include "main/widgets/formula_pictures.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace widgets {
namespace {

// The square of the breakwater formula's italic f starts clear of the f's ink, in the window's
// serif and in the report picture's sans-serif type.
TEST(FormulaPictures, TheBreakwaterSquareStandsClearOfItsF) {
    for (const char* family : {"DejaVu Serif", "Noto Sans CJK JP"}) {
        for (const char* name : {"Image5", "Image6"}) {
            QTextDocument doc;
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(20);
            doc.setDefaultFont(font);
            doc.setHtml(formulaText(QString::fromLatin1(name)));
            // A width of -1 turns wrapping off, so the f and its square are not split over two
            // lines and their x positions can be compared.
            doc.setTextWidth(-1);
            ASSERT_GT(doc.size().width(), 0) << name;  // laid out
            const QTextBlock block = doc.firstBlock();
            const QString text = block.text();
            const auto two = text.indexOf(QLatin1Char('2'));
            ASSERT_GT(two, 0) << name;
            // Searches backwards from the first 2, which finds the nearest f before it.
            const auto f = text.lastIndexOf(QLatin1Char('f'), two);
            ASSERT_GE(f, 0) << name;
            QTextCursor cursor(&doc);
            // charFormat describes the character before the cursor, so the cursor goes one past
            // the f. The block's position turns the index within the block into one within the
            // document.
            cursor.setPosition(block.position() + static_cast<int>(f) + 1);
            const QFont fFont = cursor.charFormat().font();
            ASSERT_TRUE(fFont.italic()) << name;
            const QTextLine line = block.layout()->lineForTextPosition(static_cast<int>(f));
            ASSERT_TRUE(line.isValid()) << name;
            // The ink edge is the f's left position plus the right side of its bounding box, which
            // includes the overhang beyond the advance. With the f at 30 and its ink reaching 9.5,
            // the 2 must start at 39.5 or later.
            const double fInkRight = line.cursorToX(static_cast<int>(f)) +
                                     QFontMetricsF(fFont).boundingRect(QLatin1Char('f')).right();
            EXPECT_GE(line.cursorToX(static_cast<int>(two)), fInkRight) << family << ' ' << name;
        }
    }
}

// An italic f overhangs to its right: a closing parenthesis after it stands clear of its ink
// (a blank column of pixels between them), in every formula, on screen and in the report
// picture.
TEST(FormulaPictures, AParenthesisAfterAnItalicFStandsClearOfIt) {
    const QStringList names = {"Image2",  "Image5",  "Image6",  "Image7",   "Image8",   "Image11",
                               "Image12", "Image13", "Image14", "img_p(0)", "img_kh(0)"};
    for (const char* family : {"DejaVu Serif", "Noto Sans CJK JP"}) {
        int checked = 0;
        for (const QString& name : names) {
            QTextDocument doc;
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(20);
            doc.setDefaultFont(font);
            doc.setHtml(formulaText(name));
            doc.setTextWidth(-1);
            const QSizeF size = doc.size();
            // toSize rounds to the nearest pixel, so one more is added for a lost fraction: 120.4
            // becomes 120, then 121.
            QImage image(size.toSize() + QSize(1, 1), QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                // The inner scope ends the painter before the pixels are read.
                QPainter p(&image);
                doc.drawContents(&p);
            }
            for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
                const QString text = block.text();
                // Line positions are relative to their block; the origin moves them into image
                // coordinates.
                const QPointF origin = doc.documentLayout()->blockBoundingRect(block).topLeft();
                for (int f = 0; f < text.size(); ++f) {
                    if (text[f] != QLatin1Char('f')) continue;
                    int next = f + 1;
                    while (next < text.size() && text[next].isSpace()) ++next;
                    // Spaces between the two are skipped, and an f followed by anything else, or
                    // by nothing, is not examined.
                    if (next >= text.size() || text[next] != QLatin1Char(')')) continue;
                    QTextCursor cursor(&doc);
                    cursor.setPosition(block.position() + f + 1);
                    if (!cursor.charFormat().font().italic()) continue;
                    const QTextLine line = block.layout()->lineForTextPosition(f);
                    ASSERT_TRUE(line.isValid());
                    // From the middle of the f's advance to the parenthesis's first ink.
                    const int from = static_cast<int>(origin.x() + line.cursorToX(f) + 3);
                    const int to = static_cast<int>(origin.x() + line.cursorToX(next) + 3);
                    const int top = static_cast<int>(origin.y() + line.y());
                    const int bottom = static_cast<int>(origin.y() + line.y() + line.height());
                    bool blankColumn = false;
                    for (int x = from; x <= to && !blankColumn; ++x) {
                        // A column counts as blank when no pixel over the line's height is darker
                        // than grey 160, so faint antialiasing is tolerated. Glyphs that overlap
                        // sideways at different heights still leave no blank column.
                        bool ink = false;
                        for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
                            ink = ink || qGray(image.pixel(x, y)) < 160;
                        blankColumn = !ink;
                    }
                    EXPECT_TRUE(blankColumn) << family << ' ' << name.toStdString();
                    ++checked;
                }
            }
        }
        // Counts the pairs examined for this font, so the test cannot pass because the formulas
        // held no matching pair.
        EXPECT_GE(checked, 7) << family;
    }
}

}  // namespace
}  // namespace widgets
