#pragma once
// "液状化判定図の印刷設定": whether the liquefaction charts of the report show the points before
// the waveform correction beside those after it. The choice belongs to the user, not to the
// project: it lives in the settings store as "Eki_PdfFlag" and is copied into
// `liqChartPrintOption`.
#include <QDialog>
#include <array>

#include "main/project/model.h"
#include "main/reports/exchange/report_names.h"

class QRadioButton;

namespace platform {
class SettingsStore;
}

namespace input {

inline const char* kEkiPdfFlagSection = reports::kPrintSettingsSection;
inline const char* kEkiPdfFlagKey = reports::kLiqChartPrintKey;

// The stored choice as the report writer takes it: 0 overlay, any other number after the
// correction only; a text that is no number counts as 0.
int readLiqChartPrintOption(const platform::SettingsStore& settings);

class LiquefactionChartDialog : public QDialog {
    Q_OBJECT
public:
    LiquefactionChartDialog(project::ProjectData& projectData, platform::SettingsStore& settings,
                            QWidget* parent = nullptr);

    // "閉じる": stores the choice; the title-bar close box stores nothing.
    void accept() override;

private:
    project::ProjectData& m_data;
    platform::SettingsStore& m_settings;
    std::array<QRadioButton*, 2> m_options{};
};

}  // namespace input
