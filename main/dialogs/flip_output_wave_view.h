#pragma once
// The FLIP output-wave view "出力加速度波形": FLIP's surface acceleration record with the axes
// of the main window's output-wave graph; in the processed display, once the structure filter
// has run, the record grey with the filtered wave red over it. One station of the FLIP view
// chain: every way out saves its report picture first.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/result.h"
#include "main/dialogs/view_chain.h"
#include "main/graphs/output_wave_graph.h"
#include "main/project/model.h"

class QLabel;
class QPushButton;

namespace platform {
struct PageServices;
}

namespace dialogs {

inline const char* kFlipWaveExportFailed = "波形ﾌｧｲﾙを保存できませんでした。";
inline const char* kFlipWaveNothingToExport = "保存する出力加速度波形がありません。";

// The overlay case: the processed display with a filtered surface wave.
bool flipOutputOverlay(ChainDisplay display, const project::MainSwitches& switches);

// Writes the wave in the layout of wave_ans (count and time step, then one sample a line) to
// `target`, replacing it whole or not at all. A wave without samples is refused.
common::Status exportFlipOutputWave(const std::filesystem::path& target,
                                    const project::OutputWaveRecord& wave);

// The `showWave` of runFlipViewLoop: the view shown modally over `owner`, made afresh at
// every show.
std::function<ChainExit()> flipOutputWaveStation(const platform::PageServices& services,
                                                 ChainDisplay display, QWidget* owner);

class FlipOutputWaveView : public QDialog {
    Q_OBJECT
public:
    FlipOutputWaveView(const platform::PageServices& services, ChainDisplay display,
                       QWidget* parent = nullptr);

    QPushButton* button(const QString& name) const;
    const graphs::OutputWaveGraphBoxes& boxes() const { return m_boxes; }
    QLabel* titleLabel() const { return m_title; }

    // "名前を付けて保存": asks for a file (a new name or an existing one) and writes the wave
    // shown into it; a failure is reported.
    void exportWave();
    // Composes the three boxes onto the panel and saves "地表面加速度波形1F.BMP" or "…2F.BMP".
    common::Status savePicture();
    void done(int result) override;
    // How the view was left; "閉じる" until a chain button is clicked.
    ChainExit exit() const { return m_exit.value_or(ChainExit::Close); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void leaveBy(ChainExit exit);

    const platform::PageServices& m_services;
    project::ProjectData& m_data;
    ChainDisplay m_display;
    graphs::OutputWaveGraphBoxes m_boxes;
    QLabel* m_title = nullptr;
    std::optional<ChainExit> m_exit;
};

}  // namespace dialogs
