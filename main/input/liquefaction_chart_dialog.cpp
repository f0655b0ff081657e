/*
 * Keeps one print choice in step between the settings store, the project and two radio buttons.
 * Opening the dialog reads the stored flag, copies it into the project and checks the matching
 * button. Accepting it writes the button's 0 or 1 to both places.
 */
#include "main/input/liquefaction_chart_dialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "main/platform/picture_canvas.h"
#include "main/platform/settings_store.h"
#include "main/reports/liquefaction_report.h"

namespace input {

namespace {

// The form's layout is given in twips, 15 to a pixel.
using platform::px;

}  // namespace

// A key not yet stored reads as "0", the overlay.
int readLiqChartPrintOption(const platform::SettingsStore& settings) {
    return reports::ekiPdfFlagValue(
        settings.get(kEkiPdfFlagSection, kEkiPdfFlagKey, QStringLiteral("0")).toStdString());
}

LiquefactionChartDialog::LiquefactionChartDialog(project::ProjectData& projectData,
                                                 platform::SettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_data(projectData), m_settings(settings) {
    setObjectName("Dialog18");
    setWindowTitle("液状化判定図の印刷設定");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* frame = new QGroupBox("マークの印刷方法", this);
    frame->setObjectName("Frame1");
    frame->setGeometry(px(360), px(240), px(5175), px(2055));
    const char* captions[2] = {"補正前と補正後を重ねて印刷する。", "補正後のみ印刷する。"};
    for (int i = 0; i < 2; ++i) {
        m_options[i] = new QRadioButton(captions[i], frame);
        m_options[i]->setObjectName(QString("Option1(%1)").arg(i));
        m_options[i]->setGeometry(px(360), px(360 + 240 * i) + 12, px(3255) + 40, px(255) + 4);
    }
    auto* close = new QPushButton("閉じる", this);
    close->setObjectName("OKButton");
    close->setGeometry(px(2400), px(2520), px(1215), px(375));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(px(5865), px(3180));

    const int stored = readLiqChartPrintOption(m_settings);
    // Copied at opening already, so the project follows the user's setting even if the dialog is
    // then closed without accepting.
    m_data.options.liqChartPrintOption = static_cast<std::int16_t>(stored);
    // Any number but 0 checks the second button: a stored 5 stays 5 in the project until accept
    // turns it into 1.
    m_options[stored == 0 ? 0 : 1]->setChecked(true);
}

// Both copies are written before the base class closes the dialog, so its caller finds the new
// choice in the project.
void LiquefactionChartDialog::accept() {
    const int option = m_options[0]->isChecked() ? 0 : 1;
    m_data.options.liqChartPrintOption = static_cast<std::int16_t>(option);
    m_settings.save(kEkiPdfFlagSection, kEkiPdfFlagKey, QString::number(option));
    QDialog::accept();
}

}  // namespace input
