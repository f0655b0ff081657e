/*
 * Edits the SPT points of the FLIP set, the load added to the overburden and two options, and
 * touches the model only on OK. The constructor copies the model's values into the widgets, and
 * store() copies them back together once any unfinished typing has been accepted. Cancel just
 * rejects, so there is nothing to undo. The formula is painted into an image with fixed pixel
 * rows, and a separate red line lies over its last row while the range option is off, so the
 * picture's rows and the line's place must be changed together.
 */
#include "main/liquefaction/ui/flip_spt_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "main/liquefaction/ui/note_box.h"
#include "main/liquefaction/ui/spt_grid.h"
#include "main/platform/edit_grid.h"
#include "main/platform/named_controls.h"
#include "main/platform/number_entry.h"
#include "main/platform/picture_canvas.h"
#include "main/platform/project_page.h"
#include "main/platform/prompter.h"
#include "main/project/model.h"
#include "main/widgets/number_box.h"

namespace liquefaction {

namespace {

using platform::px;

// Places count from the parent's top left corner, so a widget inside one of the group frames takes
// twips relative to that frame, not to the dialog.
void place(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(px(x), px(y), px(width), px(height));
}

}  // namespace

// Paints text with a QFont, so a running GUI application is needed. Widths come from the font's
// metrics, but the rows are fixed, so a much taller font would make them overlap.
QImage equivalentNFormulaPicture() {
    QImage image(340, 119, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    QFont font = platform::japaneseUiFont(9.0);
    p.setFont(font);
    const QFontMetrics fm(font);
    // (N)65 = numerator over denominator, the fraction centred on its bar.
    const QString lead = QStringLiteral("(N)65 = ");
    const QString top = QStringLiteral("N − 0.019 (σv' − 65)");
    const QString bottom = QStringLiteral("0.0041 (σv' − 65) + 1");
    const int x0 = 12;
    const int barY = 24;
    // Drawing at a point sets the text's baseline, so half the ascent below the bar centres the
    // lead on it: with an ascent of 12 the baseline is 24 + 6 - 1 = 29.
    p.drawText(QPoint(x0, barY + fm.ascent() / 2 - 1), lead);
    const int fx = x0 + fm.horizontalAdvance(lead) + 2;
    // The bar is as long as the wider of the two terms plus 4 pixels on each side: terms of 130
    // and 120 pixels give 138.
    const int fw = std::max(fm.horizontalAdvance(top), fm.horizontalAdvance(bottom)) + 8;
    // One pixel stays free on either side of the bar. With a font height of 16 the numerator fills
    // rows 7 to 22, the bar is on 24 and the denominator starts on 26.
    p.drawText(QRect(fx, barY - fm.height() - 1, fw, fm.height()), Qt::AlignCenter, top);
    p.drawLine(fx, barY, fx + fw, barY);
    p.drawText(QRect(fx, barY + 2, fw, fm.height()), Qt::AlignCenter, bottom);
    p.drawText(QRect(x0, 52, 326, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("σv' ： 有効上載圧 (kN/m2)"));
    p.drawText(QRect(x0, 70, 326, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("　※標準貫入試験時の地盤高から求めます"));
    // The last line sits on Line2 (109 pixels down the picture).
    p.drawText(QRect(x0, 107 - fm.height() / 2, 326, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("適用範囲：2≦(N)65≦40, 0≦σv'≦300kN/m2"));
    return image;
}

FlipSptDialog::FlipSptDialog(platform::PageServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    setObjectName("Dialog2");
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, services.prompter);
    setWindowTitle(QStringLiteral("液状化条件　土質諸元の設定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(px(11850), px(6555));
    // Read-only here: the constructor fills the widgets from the model, and store() fetches its
    // own writable reference.
    const project::ProjectData& model = *services.data;

    m_grid = new platform::EditGrid(this);
    m_grid->setObjectName("Aflg_fdos");
    showSptGrid(*m_grid, model.flip);
    place(m_grid, 120, 120, 5900, 6315);

    auto* title = platform::namedLabel("lbl_sonota(48)", QStringLiteral("等価N値算定式"), this);
    place(title, 6360, 130, 2500, 255);
    auto* frame = new QFrame(this);
    frame->setObjectName("Shape3");
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet("QFrame#Shape3 { border: 1px solid black; background: white; }");
    place(frame, 6360, 405, 5100, 2175);
    auto* formula = new QLabel(this);
    formula->setObjectName("Image1");
    // The picture is 119 pixels high whatever the layout's scale, which is why the label's height
    // is given in pixels while its place comes from twips.
    formula->setPixmap(QPixmap::fromImage(equivalentNFormulaPicture()));
    // Inside the frame's border on every side: the picture's last two columns are ground.
    formula->setGeometry(px(6360) + 1, px(405) + 1, px(5100) - 2, 119);
    // Made after the formula label, because siblings are stacked in the order of their creation;
    // made earlier, the line would be hidden behind the white picture.
    m_strikeLine = new QFrame(this);
    m_strikeLine->setObjectName("Line2");
    m_strikeLine->setStyleSheet("background: rgb(255, 0, 0);");
    m_strikeLine->setGeometry(px(6400), px(2040), px(10360 - 6400), 1);
    m_rangeCheck = platform::namedCheck(
        "Check2", QStringLiteral("等価Ｎ値を求める算定式の適用範囲を有効とする"), this);
    // The box stands over the white frame but is a child of the dialog, so it needs the white
    // ground itself.
    m_rangeCheck->setStyleSheet("background: white;");
    place(m_rangeCheck, 6480, 2190, 4900, 330);
    // The line strikes the range of validity out, so it shows when the box is not ticked.
    connect(m_rangeCheck, &QCheckBox::toggled, this,
            [this](bool on) { m_strikeLine->setVisible(!on); });

    auto* extra = platform::namedFrame("Fra_sonota(7)",
                                       QStringLiteral("等価N値を算定する有効上載圧の補正"), this);
    place(extra, 6360, 2760, 5130, 1515);
    auto* extraLabel = platform::namedLabel(
        "lbl_sonota(51)", QStringLiteral("有効上載圧に加算する荷重 （ｋN/m2）"), extra);
    place(extraLabel, 240, 360, 3780, 255);
    m_extraOverburden = new widgets::NumberBox("txt_gm2(1)", "###0.000", extra);
    m_extraOverburden->setCaption(extraLabel->text());  // placed, not in a grid
    m_extraOverburden->setAlignment(Qt::AlignRight);
    place(m_extraOverburden, 4080, 300, 855, 300);
    // Made before the note's label for the same stacking reason: the text, with its transparent
    // background, then lies over the box.
    place(noteBox("Shape27(1)", extra), 240, 690, 4725, 720);
    auto* note = platform::namedLabel(
        "lbl_sonota(52)",
        QStringLiteral("有効上載圧は指定した地表面位置とＮ値の深度から計算します。切り土処理などで"
                       "失った荷重が指定できます"),
        extra);
    note->setWordWrap(true);
    note->setStyleSheet("color: rgb(255, 0, 0); background: transparent;");
    place(note, 330, 720, 4560, 660);

    auto* rule = platform::namedFrame("Frame1", QStringLiteral("土質諸元の初期化ルール"), this);
    place(rule, 6360, 4440, 5130, 855);
    m_keepOnRead = platform::namedCheck(
        "Check1", QStringLiteral("FLIP解析ﾌｧｲﾙの読込み時に土質諸元の初期化をしない。"), rule);
    place(m_keepOnRead, 240, 330, 4800, 375);

    auto* ok = platform::namedButton("OKButton", QStringLiteral("OK"), this);
    place(ok, 10200, 5520, 1215, 375);
    auto* cancel = platform::namedButton("CancelButton", QStringLiteral("ｷｬﾝｾﾙ"), this);
    place(cancel, 10200, 6000, 1215, 375);
    // Keeps Enter, typed to finish a number or a cell, from also pressing OK or Cancel, as
    // auto-default buttons in a QDialog would allow.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // Connected to store() and not to accept(), because store() may refuse and must then leave the
    // dialog open.
    connect(ok, &QPushButton::clicked, this, &FlipSptDialog::store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_keepOnRead->setChecked(model.options.keepSoilPropsOnFlipRead);
    m_rangeCheck->setChecked(model.options.flipNRangeCheck);
    // toggled is emitted only when the state changes, and a new check box starts unticked. With
    // the option off, setChecked() therefore emits nothing, so the line is set here for both
    // cases.
    m_strikeLine->setVisible(!m_rangeCheck->isChecked());
    m_extraOverburden->setNumber(model.flip.site.extraOverburden);
}

// Writes all values or none: the one check that can stop it comes before the first write, and the
// dialog then stays open with the input kept.
void FlipSptDialog::store() {
    // OK is clicked, and the click leaves the box or cell being typed in before this runs; what
    // is still being typed when the store runs otherwise is read as if left, so that a typo
    // there stops the store instead of reaching the set.
    if (!platform::leaveBoxBeingTyped(this)) return;
    // The model is fetched through the services again, so the values go into the same project data
    // that the constructor read.
    project::ProjectData& model = *m_services.data;
    storeSptGrid(*m_grid, model.flip);
    model.options.keepSoilPropsOnFlipRead = m_keepOnRead->isChecked();
    model.options.flipNRangeCheck = m_rangeCheck->isChecked();
    model.flip.site.extraOverburden = m_extraOverburden->number();
    // Comes last, so that whoever waits for the dialog to be accepted finds the new values already
    // in the model.
    accept();
}

}  // namespace liquefaction
