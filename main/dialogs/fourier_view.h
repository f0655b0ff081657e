#pragma once
// The Fourier view "加速度フーリエスペクトル" of the FLIP surface wave, before and after the
// filter, with the axes of the main window's Fourier graph. One station of the FLIP view chain:
// every way out saves its report picture first, once a range being typed has been read (a typo
// there is named and keeps the view open).
#include <QDialog>
#include <filesystem>
#include <optional>

#include "main/dialogs/view_chain.h"
#include "main/graphs/ui/spectrum_panel.h"
#include "main/platform/picture_canvas.h"
#include "main/project/model.h"

class QCheckBox;
class QPushButton;

namespace platform {
class Prompter;
}

namespace dialogs {

inline const char* kFourierDrawFailed = "ﾌｰﾘｴｽﾍﾟｸﾄﾙ図の描画に失敗しました。";

class FourierView : public QDialog {
    Q_OBJECT
public:
    FourierView(project::ProjectData& model, const std::filesystem::path& programDir,
                platform::Prompter& prompter, ChainDisplay display, QWidget* parent = nullptr);

    graphs::SpectrumGraphPanel* panel() const { return m_panel; }
    QCheckBox* logSwitch() const { return m_log; }
    QWidget* legend() const { return m_legend; }
    QPushButton* button(const QString& name) const;
    // The filtered state: the processed display with a filtered wave.
    bool filteredState() const;

    // The scale routine; shows the failure message when the ranges give no scale.
    bool rescale();
    // Composes and saves "加速度フーリエスペクトル1F.BMP" or "…2F.BMP".
    common::Status savePicture();
    void done(int result) override;
    // How the view was left; "閉じる" until a chain button is clicked.
    ChainExit exit() const { return m_exit.value_or(ChainExit::Close); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void leaveBy(ChainExit exit);

    project::ProjectData& m_data;
    ChainDisplay m_display;
    std::filesystem::path m_programDir;
    platform::Prompter& m_prompter;
    graphs::SpectrumGraphPanel* m_panel = nullptr;
    platform::PictureCanvas m_container;  // Picture1, never visible
    QCheckBox* m_log = nullptr;
    QWidget* m_legend = nullptr;
    std::optional<ChainExit> m_exit;
};

}  // namespace dialogs
