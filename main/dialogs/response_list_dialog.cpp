/*
 * Shows the response results of the ground column as a table and four depth profiles, for either
 * of two kinds of analysis. The kind given to the constructor picks the arrays, columns, widths
 * and extra controls throughout. The constructor builds both tabs first, then fills the grid and
 * draws the profiles from the same project data. Buttons store an exit and accept; done() writes
 * the report switch back to the settings however the dialog is closed, and the caller can ask
 * exit() afterwards.
 */
#include "main/dialogs/response_list_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "common/numfmt.h"
#include "main/dialogs/chain_keys.h"
#include "main/dialogs/depth_profiles.h"
#include "main/platform/edit_grid.h"
#include "main/platform/named_controls.h"
#include "main/platform/picture_box.h"
#include "main/platform/settings_store.h"

namespace dialogs {
namespace {

using platform::px;
// Marks cells whose strain or convergence error is over its limit, the case the red note explains.
const QColor kApproximate = platform::colorFromCode(0x00C0C0FF);

QString fmt(double v, const char* pattern) {
    return QString::fromStdString(common::formatPattern(v, pattern));
}

struct Column {
    const char* caption;
    const char* unit;
};
// fillResponseGrid reads these tables by column number, so their order is the grid's column order
// and their lengths must match its 10 and 7 columns.
const Column kOneDColumns[] = {{"No.", nullptr},        {"解析標高", "(m)"},
                               {"絶対加速度", "(Gal)"}, {"最大変位", "(cm)"},
                               {"相対変位", "(cm)"},    {"せん断応力", "(kN/m2)"},
                               {"最大ひずみ", "(%)"},   {"せん断剛性", "(収束値)"},
                               {"減衰定数", "(%)"},     {"収束誤差", "(%)"}};
const Column kFlipColumns[] = {{"No.", nullptr},        {"解析標高", "(m)"},
                               {"絶対加速度", "(Gal)"}, {"絶対速度", "(cm/sec)"},
                               {"相対変位", "(cm)"},    {"せん断応力", "(kN/m2)"},
                               {"最大ひずみ", "(%)"}};

// A rounded note panel in the tooltip colour, behind the red note.
class NotePanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0, 0, 0));
        p.setBrush(platform::colorFromCode(0x80000018));
        // The half-pixel inset keeps the one-pixel outline, which straddles the path, inside the
        // widget; on the bare rectangle its outer half would be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The red note: wrapped at any character (the sentence has no blanks) with its lines one em
// and a little apart, as in the Windows type the layout was made for, so that its two lines fit
// the note's height; the Japanese type here asks for half as much again between lines.
class NoteLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(255, 0, 0));
        p.setFont(font());
        double y = 0;
        // A line's box is its spacing, lower than the type's own height: the glyphs reach
        // past it and must not be cut there.
        for (const QString& line : platform::headerCaptionLines(text(), font(), width())) {
            p.drawText(QRectF(0, y, width(), noteLineSpacing(font())),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line);
            y += noteLineSpacing(font());
        }
    }
};

}  // namespace

double noteLineSpacing(const QFont& font) {
    // pixelSize() is -1 for a font set in points, so the points are converted at 96 dots per inch:
    // 9 points are 12 pixels, and the spacing is 13.2.
    const double em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return 1.1 * em;
}

bool readPdfFlag(const platform::SettingsStore& settings) {
    // A missing setting falls back to "0" and so reads as off; blanks around the stored value do
    // not matter.
    return settings.get(kPdfFlagSection, kPdfFlagKey, QStringLiteral("0")).trimmed() ==
           QStringLiteral("1");
}

void writePdfFlag(platform::SettingsStore& settings, bool on) {
    settings.save(kPdfFlagSection, kPdfFlagKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

int flipPointsShown(const project::FlipData& flip) {
    // The acceleration, stress and strain arrays are the shorter ones.
    return std::clamp<int>(flip.flipPointCount, 0, static_cast<int>(flip.flipMaxAcc.size()));
}

void fillResponseGrid(platform::ReadOnlyGrid& grid, ResponseListKind kind,
                      const project::ProjectData& data) {
    const bool oneD = kind == ResponseListKind::OneDimensional;
    const int n = oneD ? std::clamp<int>(data.response.respPointCount, 0,
                                         static_cast<int>(data.response.respElevation.size()))
                       : flipPointsShown(data.flipData);
    const int columns = oneD ? 10 : 7;
    // Redrawing stays off while the grid is emptied, resized and given its headers, and must be
    // turned on again below.
    grid.setRedraw(false);
    grid.clearCells();
    grid.setRows(n + 1);
    grid.setColumns(columns);
    // An empty FLIP list has a single row, the header text, and it is not fixed; the
    // one-dimensional list keeps its fixed header even with no points.
    grid.setFixedRows(oneD || n > 0 ? 1 : 0);
    grid.setFixedColumns(1);
    grid.setWordWrap(true);
    // The columns take 500 + 9 × 1000 = 9500 or 500 + 6 × 1000 = 6500 twips, so the control is 500
    // wider than their sum in both lists.
    grid.setControlWidthTwips(oneD ? 10000 : 7000);
    grid.setColumnWidthTwips(0, 500);
    for (int c = 1; c < columns; ++c) grid.setColumnWidthTwips(c, 1000);
    const Column* headers = oneD ? kOneDColumns : kFlipColumns;
    for (int c = 0; c < columns; ++c) {
        QString text = QString::fromUtf8(headers[c].caption);
        if (headers[c].unit) text += QStringLiteral("\r\n") + QString::fromUtf8(headers[c].unit);
        grid.setCellText(c, 0, text);
    }
    grid.setRowHeightTwips(0, 700);
    grid.setRedraw(true);
    grid.setColumnAlignment(0, platform::GridAlign::CenterCenter);
    for (int c = 0; c < columns; ++c) grid.setFixedAlignment(c, platform::GridAlign::CenterCenter);

    const QString dash = QStringLiteral("-");
    for (int i = 1; i <= n; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        // The quantities from stress onwards have one value fewer than there are points, so the
        // last row shows dashes: with 5 points, rows 1 to 4 have figures and row 5 does not.
        const bool last = i == n;
        grid.setCellText(0, i, QString::number(i));
        if (oneD) {
            const project::ResponseList& r = data.response;
            grid.setCellText(1, i, fmt(r.respElevation[k], "0.000"));
            grid.setCellText(2, i, fmt(r.respMaxAcc[k], "0.000"));
            grid.setCellText(3, i, fmt(r.respMaxDisp[k], "0.000"));
            grid.setCellText(4, i, fmt(r.respMaxRelDisp[k], "0.000"));
            // With this method the stiffness and damping columns hold dashes on every row, not
            // just the last.
            const bool interpolating = data.options.analysisMethod == 1;
            grid.setCellText(5, i, last ? dash : fmt(r.respMaxStress[k], "0.000"));
            grid.setCellText(7, i, last || interpolating ? dash : fmt(r.respConvG[k], "0"));
            // Stored as a fraction, shown in percent: 0.05 becomes 5.000.
            grid.setCellText(
                8, i, last || interpolating ? dash : fmt(r.respConvDamping[k] * 100, "0.000"));
            grid.setCellText(6, i, last ? dash : fmt(r.respMaxStrain[k], "0.000"));
            grid.setCellText(9, i, last ? dash : fmt(r.respConvError[k], "0.000"));
            // The stored values decide, not the text shown: 0.9999995 shows 1.000 coloured.
            if (r.respMaxStrain[k] > 0.999999) grid.setCellBackground(6, i, kApproximate);
            if (r.respConvError[k] > 5.0) grid.setCellBackground(9, i, kApproximate);
        } else {
            const project::FlipData& f = data.flipData;
            grid.setCellText(1, i, fmt(f.flipElevation[k], "0.000"));
            grid.setCellText(2, i, fmt(f.flipMaxAcc[k], "0.000"));
            grid.setCellText(3, i, fmt(f.flipMaxVel[k], "0.000"));
            grid.setCellText(4, i, fmt(f.flipMaxRelDisp[k], "0.000"));
            grid.setCellText(5, i, last ? dash : fmt(f.flipMaxStress[k], "0.000"));
            grid.setCellText(6, i, last ? dash : fmt(f.flipMaxStrain[k], "0.000"));
        }
    }
}

ResponseListDialog::ResponseListDialog(ResponseListKind kind, project::ProjectData& model,
                                       platform::SettingsStore& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_kind(kind),
      m_data(model),
      m_settings(settings) {
    const bool oneD = kind == ResponseListKind::OneDimensional;
    setObjectName(oneD ? "Dialog1" : "Dialog14");
    setWindowTitle(QStringLiteral("解析結果-応答一覧"));
    setFixedSize(px(oneD ? 10800 : 10905), px(7020));
    setFont(platform::japaneseUiFont(9));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("SSTab1");
    m_tabs->setGeometry(px(120), px(120), px(10575), px(6015));
    // Made without a parent: addTab() hands both pages to the tab widget, which then deletes them.
    auto* listTab = new QWidget;
    auto* profileTab = new QWidget;
    m_tabs->addTab(listTab, QStringLiteral("応答一覧表"));
    m_tabs->addTab(profileTab, QStringLiteral("応答結果図"));
    buildListTab(listTab);
    buildProfileTab(profileTab);

    m_report = platform::namedCheck("Check1", QStringLiteral("解析結果を帳票に出力する。"), this);
    m_report->setGeometry(px(6240), px(6480), px(2835), px(315));
    // Read once here and written back in done(); toggling the box in between stores nothing.
    m_report->setChecked(readPdfFlag(settings));
    auto* ok = platform::namedButton("OKButton", QStringLiteral("閉じる"), this);
    ok->setGeometry(px(9360), px(6480), px(1215), px(375));
    connect(ok, &QPushButton::clicked, this, [this] { leaveBy(ChainExit::Close); });

    if (oneD) {
        // Made before the label: siblings stack in the order they are made, so the note's text
        // paints over the panel.
        auto* note = new NotePanel(this);
        note->setObjectName("Shape32(1)");
        note->setGeometry(px(120), px(6240), px(3975), px(675));
        auto* label = new NoteLabel(
            QStringLiteral(
                "１％を越える最大ひずみや５％を越える収束誤差のある解析結果は概略値を示します。"),
            this);
        label->setObjectName("Label1");
        label->setGeometry(px(240), px(6420), px(3855), px(435));
    } else {
        auto* fourier = platform::namedButton(
            "Command2", QStringLiteral("加速度フーリエスペクトルの表示"), this);
        fourier->setGeometry(px(180), px(6480), px(2895), px(375));
        connect(fourier, &QPushButton::clicked, this, [this] { leaveBy(ChainExit::ToFourier); });
        auto* wave = platform::namedButton("Command3", QStringLiteral("加速度波形の表示"), this);
        wave->setGeometry(px(3240), px(6480), px(1935), px(375));
        connect(wave, &QPushButton::clicked, this, [this] { leaveBy(ChainExit::ToWave); });
    }
    // Both calls need what the tab builders made: m_grid and the eight picture boxes are null
    // until then.
    fillResponseGrid(*m_grid, kind, model);
    drawProfiles();
}

void ResponseListDialog::buildListTab(QWidget* tab) {
    m_grid = new platform::ReadOnlyGrid(tab);
    m_grid->setObjectName("Msf_H");
    m_grid->move(px(120), px(120));
    m_grid->setFixedHeight(px(4635));
    auto* copy = platform::namedButton("Command1", QStringLiteral("→ Clipboard"), tab);
    copy->setGeometry(px(120), px(4800), px(1275), px(435));
    connect(copy, &QPushButton::clicked, this, [this] { m_grid->copyToClipboard(); });
    auto* hint = platform::namedLabel("Label4", QStringLiteral("選択行をクリップボードへ"), tab);
    hint->setStyleSheet("color: #0000FF;");
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As wide as the caption needs in the type here, which is wider than the form's.
    hint->setGeometry(px(120), px(5300),
                      std::max(px(1995), hint->fontMetrics().horizontalAdvance(hint->text()) +
                                             2 * hint->margin() + 1),
                      px(315));
}

void ResponseListDialog::buildProfileTab(QWidget* tab) {
    const bool oneD = m_kind == ResponseListKind::OneDimensional;
    // Places on the tab page: the page starts below the tab bar, so the original places move
    // up by what the bar and the frame take.
    const int shift = 570;
    const int labelX[] = {oneD ? 600 : 525, oneD ? 3120 : 3000, oneD ? 5640 : 5400,
                          oneD ? 8160 : 7800};
    const int captionX[] = {oneD ? 1320 : 1245, oneD ? 3840 : 3720, oneD ? 6120 : 5880,
                            oneD ? 8760 : 8400};
    const char* captions[] = {"絶対加速度(gal)", "相対変位(cm)", "せん断応力(kN/m2)",
                              "せん断ひずみ(%)"};
    const char* names[] = {"Pic_1", "Pic_2", "Pic_3", "Pic_4"};
    const char* labelNames[] = {"Pic_11", "Pic_22", "Pic_33", "Pic_44"};
    for (int i = 0; i < 4; ++i) {
        auto* caption = platform::namedLabel(platform::element("Label", i),
                                             QString::fromUtf8(captions[i]), tab);
        caption->move(px(captionX[i]), px(600 - shift));
        auto* labels = new platform::PictureBox(2295, 5055, platform::BorderStyle::None, tab);
        labels->setObjectName(labelNames[i]);
        // On the tab page the box lands at 840 - 570 = 270 twips from the top, below its caption
        // at 600 - 570 = 30.
        labels->setPlaceTwips(labelX[i], 840 - shift);
        labels->setBackColor(platform::colorFromCode(0x8000000F));
        labels->setTextFont(platform::japaneseMonospaceFont(9));
        auto* plot =
            new platform::PictureBox(1600, 4575, platform::BorderStyle::FixedSingle, labels);
        plot->setObjectName(names[i]);
        // The plot is a child of the label box, so its place counts from that box's corner and
        // leaves a margin of 480 twips on the left and 360 above. drawProfiles() passes the same
        // two numbers and must change with this line.
        plot->setPlaceTwips(480, 360);
        plot->setBackColor(platform::colorFromCode(0x80000005));
        m_labels[static_cast<size_t>(i)] = labels;
        m_plots[static_cast<size_t>(i)] = plot;
    }
    auto* elevation = platform::namedLabel("Label(4)", QStringLiteral("標\n高"), tab);
    // The two characters take more than the layout's 540 twips in the type here: the label
    // grows to hold them and the unit goes under it rather than over "高".
    elevation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    elevation->setGeometry(px(oneD ? 220 : 150), px(3120 - shift), px(285),
                           std::max(px(540), elevation->sizeHint().height()));
    auto* unit = platform::namedLabel("Label(5)", QStringLiteral("(m)"), tab);
    unit->move(px(oneD ? 190 : 120),
               std::max(px(3520 - shift), elevation->geometry().bottom() + 1));
}

void ResponseListDialog::drawProfiles() {
    const bool oneD = m_kind == ResponseListKind::OneDimensional;
    const int n = oneD ? std::clamp<int>(m_data.response.respPointCount, 0, project::kTableRows)
                       : flipPointsShown(m_data.flipData);
    // With no FLIP points the range below would read flipElevation at index -1, so the old
    // drawings are wiped and nothing more is done. The one-dimensional case goes on, since its
    // range comes from the layers.
    if (!oneD && n < 1) {
        for (int i = 0; i < 4; ++i) {
            m_plots[static_cast<size_t>(i)]->clear();
            m_labels[static_cast<size_t>(i)]->clear();
        }
        return;
    }
    auto take = [](const auto& array, int count) {
        // The max() matters for n = 0, where stress and strain ask for n - 1 = -1 values and get
        // an empty vector.
        return std::vector<double>(array.begin(), array.begin() + std::max(count, 0));
    };
    const auto& r = m_data.response;
    const auto& f = m_data.flipData;
    const std::vector<double> elevation =
        oneD ? take(r.respElevation, n) : take(f.flipElevation, n);
    ElevationRange range{0, -5};
    if (oneD) {
        const auto& layers = m_data.working.layers;
        // The clamp keeps the index inside the table even for a layer count of 0, which gives
        // layer 0 for both ends.
        const int last = std::clamp<int>(m_data.working.counts.layerCount - 1, 0,
                                         static_cast<int>(layers.size()) - 1);
        range =
            elevationRange(layers[0].topElevation, layers[static_cast<size_t>(last)].topElevation);
    } else {
        range = elevationRange(f.flipElevation[0], f.flipElevation[static_cast<size_t>(n - 1)]);
    }
    // Stress and strain have no value at the last point, so 5 points give lists of 5, 5, 4 and 4
    // values. The order here is that of quantities, m_plots and m_labels, which the loop walks by
    // one index.
    const std::vector<double> values[] = {
        oneD ? take(r.respMaxAcc, n) : take(f.flipMaxAcc, n),
        oneD ? take(r.respMaxRelDisp, n) : take(f.flipMaxRelDisp, n),
        oneD ? take(r.respMaxStress, n - 1) : take(f.flipMaxStress, n - 1),
        oneD ? take(r.respMaxStrain, n - 1) : take(f.flipMaxStrain, n - 1)};
    const ProfileQuantity quantities[] = {
        ProfileQuantity::Acceleration, ProfileQuantity::RelativeDisplacement,
        ProfileQuantity::ShearStress, ProfileQuantity::ShearStrain};
    for (int i = 0; i < 4; ++i) {
        ProfileInput in{quantities[i], elevation, values[i], range, {}};
        // Cuts the elevations to the number of values, so that value k pairs with elevation k and
        // the last point drops out for stress and strain.
        in.elevation.resize(in.values.size());
        // Only the one-dimensional strain profile gets a marker colour function, and not with
        // method 1; otherwise it stays empty.
        if (i == 3 && oneD && m_data.options.analysisMethod != 1) {
            const std::vector<double> strains = values[3];
            in.markerColor = [strains](size_t k) {
                // The limit is not the grid's 0.999999: a strain of exactly 1.0 colours its cell
                // but leaves its marker blue.
                return strains[k] >= 1.0001 ? QColor(255, 0, 0) : QColor(0, 0, 255);
            };
        }
        drawDepthProfile(*m_plots[static_cast<size_t>(i)], *m_labels[static_cast<size_t>(i)],
                         {platform::twipsToPixels(480), platform::twipsToPixels(360)}, in);
    }
}

// Null when this kind has no such button, as for "Command2" on the one-dimensional list.
QPushButton* ResponseListDialog::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

// The exit must be stored before accept(), which runs done() and ends the modal loop.
void ResponseListDialog::leaveBy(ChainExit exit) {
    m_exit = exit;
    accept();
}

void ResponseListDialog::keyPressEvent(QKeyEvent* event) {
    // Only the FLIP list is a station of the chain.
    if (m_kind == ResponseListKind::Flip && dropChainViewKey(event)) return;
    // The one-dimensional list keeps the usual dialog keys, Esc to close among them.
    QDialog::keyPressEvent(event);
}

// accept() and reject() both arrive here, so the switch is saved even when the dialog is left by
// the close box or Esc.
void ResponseListDialog::done(int result) {
    writePdfFlag(m_settings, m_report->isChecked());
    QDialog::done(result);
}

}  // namespace dialogs
