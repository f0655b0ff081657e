#include "main/widgets/formula_pictures.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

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
            doc.setTextWidth(-1);
            ASSERT_GT(doc.size().width(), 0) << name;  // laid out
            const QTextBlock block = doc.firstBlock();
            const QString text = block.text();
            const auto two = text.indexOf(QLatin1Char('2'));
            ASSERT_GT(two, 0) << name;
            const auto f = text.lastIndexOf(QLatin1Char('f'), two);
            ASSERT_GE(f, 0) << name;
            QTextCursor cursor(&doc);
            cursor.setPosition(block.position() + static_cast<int>(f) + 1);
            const QFont fFont = cursor.charFormat().font();
            ASSERT_TRUE(fFont.italic()) << name;
            const QTextLine line = block.layout()->lineForTextPosition(static_cast<int>(f));
            ASSERT_TRUE(line.isValid()) << name;
            const double fInkRight = line.cursorToX(static_cast<int>(f)) +
                                     QFontMetricsF(fFont).boundingRect(QLatin1Char('f')).right();
            EXPECT_GE(line.cursorToX(static_cast<int>(two)), fInkRight) << family << ' ' << name;
        }
    }
}

}  // namespace
}  // namespace widgets
