/*
 * Shows a fixed table of what each region means for prediction and judgement, with a button that
 * closes it. The texts and row heights come from kRows; cell turns each text into a label of fixed
 * size, and the constructor sets the labels in a grid. Nothing is read from the project, and the
 * window cannot be resized.
 */
#include "main/liquefaction/ui/region_explanation_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/platform/picture_canvas.h"

namespace liquefaction {

namespace {

// The texts are UTF-8 and are decoded with fromUtf8. The height applies to all three cells of the
// row.
struct Row {
    const char* region;
    const char* prediction;
    const char* judgement;
    int heightTwips;
};

// The first entry is the heading row, with no region. Heights do not follow the text: a longer
// text needs a larger number here, or its label cuts it off.
const Row kRows[] = {
    {"", "粒度とN値による液状化の予測", "粒度とN値による液状化の判定", 555},
    {"Ⅰ", "液状化する。", "液状化すると判定。", 435},
    {"Ⅱ", "液状化する可能性が大きい。", "液状化すると判定するか、繰返し三軸試験により判定する。",
     615},
    {"Ⅲ", "液状化しない可能性が大きい。",
     "液状化しないと判定するか、繰返し三軸試験により判定する。構造物に特に安全を見込む必要が"
     "ある場合には、液状化すると判定するか、繰返し三軸試験により判定する。",
     1335},
    {"Ⅳ", "液状化しない。", "液状化しないと判定する。", 435},
};

QLabel* cell(const QString& text, int widthTwips, int heightTwips, Qt::Alignment align) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(align);
    label->setFont(platform::japaneseUiFont(9.0));
    label->setFixedSize(platform::twipsToPixels(widthTwips), platform::twipsToPixels(heightTwips));
    label->setContentsMargins(3, 1, 3, 1);
    // A label paints no background of its own by default, so without this the palette colour set
    // below would not show.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, platform::colorFromCode(0x80000018));  // tooltip background
    label->setPalette(p);
    return label;
}

}  // namespace

RegionExplanationDialog::RegionExplanationDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("Dialog16");
    setWindowTitle(QStringLiteral("粒度とN値による土層ごとの液状化の予測・判定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    auto* table = new QGridLayout;
    // The one pixel gap lets the dialog's background show between the coloured cells, which serves
    // as the table's ruling.
    table->setSpacing(1);
    int r = 0;
    for (const Row& row : kRows) {
        table->addWidget(cell(QString::fromUtf8(row.region), 375, row.heightTwips, Qt::AlignCenter),
                         r, 0);
        table->addWidget(cell(QString::fromUtf8(row.prediction), 2085, row.heightTwips,
                              Qt::AlignLeft | Qt::AlignVCenter),
                         r, 1);
        table->addWidget(cell(QString::fromUtf8(row.judgement), 3135, row.heightTwips,
                              Qt::AlignLeft | Qt::AlignVCenter),
                         r, 2);
        ++r;
    }
    layout->addLayout(table);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName("OKButton");
    close->setFixedSize(platform::twipsToPixels(1215), platform::twipsToPixels(375));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // The rows add up to 3375 twips and the button to 375, so 600 of the 4350 remain for margins
    // and gaps. A change to a row height has to be matched here.
    setFixedSize(platform::twipsToPixels(6015), platform::twipsToPixels(4350));
}

}  // namespace liquefaction
