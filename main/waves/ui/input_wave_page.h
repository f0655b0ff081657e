#pragma once
// Page 3 of the main window, "入力地震波の設定": reading the input earthquake wave from a file in
// the simple or the port-laboratory format, its wave type, the switch that scales it to a
// target maximum, and its time-history graph with the filtered copy over it when one exists.
#include <QString>
#include <array>
#include <functional>

#include "main/graphs/input_wave_graph.h"
#include "main/platform/project_page.h"
#include "main/waves/wave_file.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace waves {

class TargetBox;

class InputWavePage : public platform::ProjectPage {
    Q_OBJECT
public:
    explicit InputWavePage(platform::PageServices& services, QWidget* parent = nullptr);

    void showData(project::ProjectData& data) override;
    void storeData(project::ProjectData& data) override;

    // The two read buttons: asks for a file and reads it into the working set's input wave.
    // True when a wave was read; a failed read leaves the wave and the page as they were. A
    // file read whole whose time step or count is refused is still stored as the last wave
    // file, and SMAC_OUT is deleted, as after a good read.
    // The FLIP navigator calls it with the FLIP set loaded, which lifts the length limit.
    bool readWave(WaveFormat format);

    // Clears the graph and draws it again from the working set (and SMAC_OUT when present).
    void repaintGraph();

    // The boxes of the graph, for the report picture composed from them.
    const graphs::InputWaveGraphBoxes& graphBoxes() const { return m_boxes; }
    QLabel* titleLabel() const { return m_title; }
    // The title belongs to the wave that was read; a new project starts without one.
    void clearTitle();
    // The sub-tab "加速度応答スペクトル", filled by the response-spectrum graph's owner.
    QWidget* spectrumTab() const { return m_spectrumTab; }
    // Called at the end of showData to rescale the response-spectrum graph of the page.
    void setSpectrumRescale(std::function<void()> rescale) {
        m_spectrumRescale = std::move(rescale);
    }

signals:
    // A wave file was opened and stored as the last wave file ("RecentFile6").
    void recentWaveFileChanged();

private:
    QWidget* buildWaveTab();
    QWidget* buildReadFrame(QWidget* parent);
    QWidget* buildTypeFrame(QWidget* parent);
    QWidget* buildScaleFrame(QWidget* parent);
    QWidget* buildGraphPanel(QWidget* parent);

    project::ProjectData& data();
    QString initialFolder();
    void targetTextChanged();
    void scaleSwitchToggled();
    void applyPortLabHeader(double headerPeak);
    // The file opened becomes the last wave file; the filtered copy of the previous wave goes.
    void rememberWaveFile(const QString& chosen);

    QTabWidget* m_tabs = nullptr;
    QWidget* m_spectrumTab = nullptr;
    std::array<QPushButton*, 2> m_readButtons{};
    std::array<QRadioButton*, 4> m_waveTypes{};
    TargetBox* m_target = nullptr;
    QLabel* m_targetLabel = nullptr;
    QCheckBox* m_scale = nullptr;
    QLabel* m_title = nullptr;
    graphs::InputWaveGraphBoxes m_boxes;
    std::function<void()> m_spectrumRescale;
};

}  // namespace waves
