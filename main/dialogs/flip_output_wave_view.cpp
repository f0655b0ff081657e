/*
 * Shows the FLIP output wave in a modal dialog and reports which way the user left it. The
 * constructor builds the graph panel and the button row, draws the wave once and hides the buttons
 * that the processed display does not offer. A chain button records its exit and accepts the
 * dialog, and done saves the report picture before the dialog ends. flipOutputWaveStation wraps
 * this into a function that makes a new view, runs it and returns its exit.
 */
#include "main/dialogs/flip_output_wave_view.h"

#include <QLabel>
#include <QPushButton>

#include "common/cp932.h"
#include "main/analysis/calculator_input.h"
#include "main/dialogs/chain_keys.h"
#include "main/graphs/report_pictures.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/named_controls.h"
#include "main/platform/picture_box.h"
#include "main/platform/project_page.h"
#include "main/platform/prompter.h"

namespace dialogs {
namespace {

using platform::px;

}  // namespace

bool flipOutputOverlay(ChainDisplay display, const project::MainSwitches& switches) {
    return switches.filterSw && display == ChainDisplay::Processed;
}

common::Status exportFlipOutputWave(const std::filesystem::path& target,
                                    const project::OutputWaveRecord& wave) {
    // The sign is tested first because a negative count would turn into a huge number in the cast.
    // A wave with fewer samples than its count says is refused as well.
    if (wave.count <= 0 || wave.acc.size() < static_cast<size_t>(wave.count))
        return common::fail(kFlipWaveNothingToExport);
    if (!common::writeFileAtomic(target, analysis::responseWaveText(wave)))
        return common::fail(kFlipWaveExportFailed);
    return {};
}

std::function<ChainExit()> flipOutputWaveStation(const platform::PageServices& services,
                                                 ChainDisplay display, QWidget* owner) {
    // The services are captured by reference and the owner as a pointer, so both must outlive the
    // returned function.
    return [&services, display, owner] {
        FlipOutputWaveView view(services, display, owner);
        view.exec();
        return view.exit();
    };
}

FlipOutputWaveView::FlipOutputWaveView(const platform::PageServices& services, ChainDisplay display,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_services(services),
      m_data(*services.data),
      m_display(display) {
    setObjectName("Dialog4");
    setWindowTitle(QStringLiteral("出力加速度波形"));
    setFont(platform::japaneseUiFont(9));

    const platform::TimeHistoryPanel p = platform::buildTimeHistoryPanel(
        this, {"Picture10", "Pic_gm6", "Pic_gm6x", "Pic_gm6y", "lbl_title3"},
        platform::colorFromCode(0x80000005));
    p.panel->setPlaceTwips(120, 120);
    m_boxes = {p.panel, p.plot, p.accAxis, p.timeAxis};
    m_title = p.title;
    m_title->setAttribute(Qt::WA_TranslucentBackground);
    const int bottom = p.panel->y() + p.panel->height();

    struct ChainButton {
        const char* name;
        const char* caption;
        int x, width;
        std::optional<ChainExit> exit;  // none: the export
    };
    int buttonsBottom = 0;
    // Positions and widths are in twips and go through px. A row without an exit is the export
    // button, which leaves the dialog open.
    for (const ChainButton& b :
         {ChainButton{"Command3", "名前を付けて保存", 120, 1635, std::nullopt},
          ChainButton{"Command1", "加速度フーリエスペクトルの表示", 3180, 2895,
                      ChainExit::ToFourier},
          ChainButton{"Command4", "応答一覧の表示", 6300, 1755, ChainExit::ToList},
          ChainButton{"OKButton", "閉じる", 10440, 1215, ChainExit::Close}}) {
        auto* button = platform::namedButton(b.name, QString::fromUtf8(b.caption), this);
        // The panel's border makes it a little taller than its twips; the row keeps its gap.
        button->setGeometry(px(b.x), bottom + px(225), px(b.width), px(375));
        buttonsBottom = button->y() + button->height();
        if (b.exit) {
            // The exit is copied into a local that the lambda captures by value, because the row
            // it comes from is gone when the button is clicked.
            const ChainExit exit = *b.exit;
            connect(button, &QPushButton::clicked, this, [this, exit] { leaveBy(exit); });
        } else {
            connect(button, &QPushButton::clicked, this, &FlipOutputWaveView::exportWave);
        }
    }
    // The height follows from the buttons' real position, so the gap below them stays the same
    // when the panel's border adds pixels.
    setFixedSize(p.panel->x() + p.panel->width() + px(120), buttonsBottom + px(150));

    // Load: fresh boxes, one drawing, then the buttons of the display.
    graphs::clearOutputWaveGraph(m_boxes);
    const project::OutputWaveRecord& wave = m_data.flip.outputWave;
    // Without samples the title keeps the text the panel was built with.
    if (wave.count > 0) m_title->setText(QStringLiteral("FLIP解析出力波形"));
    graphs::drawOutputWaveGraph(m_boxes, wave,
                                {flipOutputOverlay(m_display, m_data.switches), std::nullopt});
    const bool processed = m_display == ChainDisplay::Processed;
    // The processed display keeps just the Fourier and close buttons. Both lookups are used
    // unchecked, so the names must match those in the table above.
    button("Command3")->setVisible(!processed);
    button("Command4")->setVisible(!processed);
}

QPushButton* FlipOutputWaveView::button(const QString& name) const {
    // Gives null when no button has that name.
    return findChild<QPushButton*>(name);
}

void FlipOutputWaveView::exportWave() {
    if (!m_services.dialogs) return;
    const QString path = m_services.dialogs->saveFile(QString(), QString(),
                                                      QStringLiteral("波形ﾌｧｲﾙ (*.txt)|*.txt"));
    // An empty path means that no file was chosen, so nothing is written and no message appears.
    if (path.isEmpty()) return;
    const common::Status written =
        exportFlipOutputWave(std::filesystem::path(path.toStdU16String()), m_data.flip.outputWave);
    if (!written && m_services.prompter)
        m_services.prompter->warning(platform::kProductTitle,
                                     QString::fromStdString(written.error().message));
}

common::Status FlipOutputWaveView::savePicture() {
    // The plot and axes are separate boxes, so they have to be composed onto the panel before the
    // panel alone is saved.
    graphs::composeTimeHistory(*m_boxes.panel, *m_boxes.plot, *m_boxes.accAxis, *m_boxes.timeAxis);
    return graphs::savePicture(*m_boxes.panel, m_services.programDir,
                               graphs::flipOutputWavePictureName(m_data.switches.filterSw));
}

void FlipOutputWaveView::leaveBy(ChainExit exit) {
    // The exit is stored before accept, which ends the dialog through done. The close box stores
    // nothing, and exit() then answers Close.
    m_exit = exit;
    accept();
}

void FlipOutputWaveView::keyPressEvent(QKeyEvent* event) {
    if (!dropChainViewKey(event)) QDialog::keyPressEvent(event);
}

// Accepting, rejecting and the close box all pass through here, so the picture is saved in one
// place.
void FlipOutputWaveView::done(int result) {
    // The chain goes on whatever the save gave: the picture is for the report only.
    (void)savePicture();
    QDialog::done(result);
}

}  // namespace dialogs
