/*
 * Builds a fixed-size dialog around a spectrum panel and decides what it draws and how the user
 * may leave it. The panel draws through a callback, which reads the project's Fourier record and
 * shows or hides the legend by the result. A button notes its exit and accepts, the close box
 * rejects, and both ways meet in done(), which first reads a box still being typed in, then saves
 * the picture, then closes. The caller reads exit() once exec() has returned.
 */
#include "main/dialogs/fourier_view.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/dialogs/chain_keys.h"
#include "main/graphs/report_pictures.h"
#include "main/graphs/ui/filter_legend.h"
#include "main/platform/named_controls.h"
#include "main/platform/number_entry.h"
#include "main/platform/prompter.h"

namespace dialogs {
namespace {
using platform::px;
}  // namespace

FourierView::FourierView(project::ProjectData& model, const std::filesystem::path& programDir,
                         platform::Prompter& prompter, ChainDisplay display, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_data(model),
      m_display(display),
      m_programDir(programDir),
      m_prompter(prompter) {
    setObjectName("Dialog10");
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, &prompter);
    setWindowTitle(QStringLiteral("加速度フーリエスペクトル"));
    setFixedSize(px(10200), px(7290));
    setFont(platform::japaneseUiFont(9));

    graphs::SpectrumPanelNames names{
        "Pic_gm4_04",
        "Pic_gm4_05",
        "Pic_gm4_06",
        "Picture3",
        "Label52",
        {platform::element("txt_gm4", 7), platform::element("txt_gm4", 4),
         platform::element("txt_gm4", 5), platform::element("txt_gm4", 6)}};
    m_panel = new graphs::SpectrumGraphPanel(graphs::SpectrumPanelKind::Fourier,
                                             graphs::fourierViewLayout(), names, this);
    m_panel->move(0, 0);
    m_panel->setSelectOnFocus(true);

    auto* frame =
        platform::namedFrame("Frame14", QStringLiteral("加速度フーリエスペクトル軸"), this);
    frame->setGeometry(px(7200), px(4800), px(2775), px(915));
    auto* column = new QVBoxLayout(frame);
    m_log = platform::namedCheck("Chk_gf1", QStringLiteral("対数グラフにて表示"), frame);
    m_log->setChecked(true);
    column->addWidget(m_log);

    auto* legend = new graphs::FilterLegend(3015, 1275, 360, 900, this);
    legend->setObjectName("Shape30(2)");
    legend->move(px(6960), px(360));
    // Hidden until the drawing callback below gets true from a draw.
    legend->hide();
    m_legend = legend;

    graphs::setUpSpectrumContainer(m_container);

    struct ChainButton {
        const char* name;
        const char* caption;
        int x, width;
        ChainExit exit;
    };
    for (const ChainButton& b :
         {ChainButton{"Command1", "加速度波形の表示", 3180, 1935, ChainExit::ToWave},
          ChainButton{"Command4", "応答一覧の表示", 5340, 1935, ChainExit::ToList},
          ChainButton{"OKButton", "閉じる", 8760, 1215, ChainExit::Close}}) {
        auto* button = platform::namedButton(b.name, QString::fromUtf8(b.caption), this);
        button->setGeometry(px(b.x), px(6720), px(b.width), px(375));
        // The handler runs long after the loop's table is gone, so it needs its own copy of the
        // exit, not the reference b.
        const ChainExit exit = b.exit;
        connect(button, &QPushButton::clicked, this, [this, exit] { leaveBy(exit); });
    }
    // button() searches by object name, so this works only once the loop has made the buttons.
    button("Command4")->setVisible(m_display != ChainDisplay::Processed);

    // The record is looked up at each drawing, so a redraw shows the data and the filter switch as
    // they are then; the model must outlive the view.
    m_panel->setDrawing([this](const graphs::SpectrumBoxes& b, const graphs::SpectrumRange& r) {
        const project::SpectrumRecord& f = m_data.flip.fourierSpectrum;
        const bool shown = graphs::drawFourierSpectrum(
            b, r, {&f.freq, &f.amp, &f.ampFiltered, f.count}, filteredState());
        m_legend->setVisible(shown);
    });
    m_panel->setLogSwitch(m_log);
    connect(m_panel, &graphs::SpectrumGraphPanel::rescaleRefused, this, [this] {
        m_prompter.info(platform::kProductTitle, QString::fromUtf8(kFourierDrawFailed));
    });
    // Comes after the callback, the log switch and the refusal handler are set. A refusal here
    // shows the message, but the view still opens.
    rescale();
}

QPushButton* FourierView::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

// Any other display counts as unfiltered, even with filterSw on.
bool FourierView::filteredState() const {
    return m_display == ChainDisplay::Processed && m_data.switches.filterSw;
}

bool FourierView::rescale() {
    if (m_panel->rescale()) return true;
    m_prompter.info(platform::kProductTitle, QString::fromUtf8(kFourierDrawFailed));
    return false;
}

common::Status FourierView::savePicture() {
    return graphs::saveSpectrumPicture(m_container, m_panel->pictureSource(),
                                       m_panel->pictureTexts(), m_programDir,
                                       graphs::fourierPictureName(true, m_data.switches.filterSw));
}

// The typed box is read before the exit is stored: were m_exit set first and the typo refused, a
// later close by the close box would report this button's exit.
void FourierView::leaveBy(ChainExit exit) {
    if (!platform::leaveBoxBeingTyped(this)) return;
    m_exit = exit;
    accept();
}

void FourierView::keyPressEvent(QKeyEvent* event) {
    // A key that dropChainViewKey takes stops here and misses QDialog's own handling, such as Esc
    // rejecting the dialog.
    if (!dropChainViewKey(event)) QDialog::keyPressEvent(event);
}

void FourierView::done(int result) {
    // A range being typed is read as if left, the close box's way out too: a typo there is named
    // and the view stays, so that no picture is drawn from a range the user did not finish.
    if (!platform::leaveBoxBeingTyped(this)) return;
    // Every way out saves the picture of the view as it is left; the chain goes on whatever
    // the save gave.
    (void)savePicture();
    // Skipping this call, as the refusal above does, is what keeps the dialog open.
    QDialog::done(result);
}

}  // namespace dialogs
