#pragma once
// Page 4 of the main window, "出力波形の表示": the output-wave time history with its filtered
// copy, the surface-wave response spectrum, the Fourier spectrum before and after the filter
// and the hidden tab of the open-type pier's spectrum, with the seismic-coefficient boxes,
// the fixed maximum of the acceleration axis and the commands of the analysis run.
//
// The graphs draw only when asked: the methods below are what the result loaders, the
// calculation and the FLIP navigator call after they changed the data.
#include <QString>
#include <array>
#include <filesystem>
#include <functional>

#include "common/result.h"
#include "main/graphs/output_wave_graph.h"
#include "main/graphs/ui/spectrum_panel.h"
#include "main/platform/picture_canvas.h"
#include "main/platform/project_page.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace platform {
class NumberEntry;
}

namespace graphs {

class FilterLegend;

// The input-wave page's response-spectrum tab: its graph, and the compute button with its
// bar, which the analysis run wires.
struct InputSpectrumTab {
    SpectrumGraphPanel* panel = nullptr;   // Pic_gm3_01 and its boxes
    QPushButton* computeButton = nullptr;  // Command11, disabled until wired
    QProgressBar* progress = nullptr;      // PrgBar_01(0)
};

class OutputWavePage : public platform::ProjectPage {
    Q_OBJECT
public:
    explicit OutputWavePage(platform::PageServices& services, QWidget* parent = nullptr);

    // Entering the page hides the pier tab and lays out the seismic-coefficient frame, every
    // time.
    void showData(project::ProjectData& data) override;
    // The seismic-coefficient frame for the conditions held (ShowOutputWavePage): one box
    // "照査用設計震度", or the three boxes of deep mixing under the port standard; the caption
    // by standard; the coefficients "##0.000"; the pier's frame on the spectrum tab; the frame
    // live only while the coefficient is requested (disabled, it still shows its values). The
    // runs call it at their end.
    void showCoefficientFrame();
    void storeData(project::ProjectData&) override {}

    // Output wave. drawOutputWave draws over what the boxes hold (the filter processing
    // draws without clearing); redrawOutputWave clears first.
    void drawOutputWave();
    void redrawOutputWave();
    void clearOutputWave();
    // The fixed maximum's click: redraws when the maximum is below 1000.
    void fixedMaximumClicked();
    // The back-analysis switch of the basic-conditions page, which names the wave.
    void setBackAnalysisSource(std::function<bool()> source) { m_backAnalysis = std::move(source); }

    // Spectra: the scale routines (false when the ranges give no scale).
    bool rescaleOutputSpectrum();
    bool rescalePierSpectrum();
    bool rescaleFourier();
    // All nine graph boxes cleared, the seismic-coefficient boxes showing 0.000.
    void clearGraphs();
    // A fresh project: the output wave cleared without drawing, the three spectra rescaled so
    // that they show their grids.
    void resetGraphs();

    // The input-wave page's spectrum graph, which the response-spectrum pictures take as well.
    void setInputSpectrum(const InputSpectrumTab& tab);
    const InputSpectrumTab& inputSpectrum() const { return m_inputSpectrum; }

    // Report pictures into the program folder. The output-wave picture writes nothing in
    // FLIP mode; the response-spectrum pictures write the output wave's first, then the
    // input wave's (when the input-wave page's graph is set).
    common::Status saveOutputWavePicture();
    common::Status saveFourierPicture();
    common::Status saveResponseSpectrumPictures();
    common::Status savePierPicture(QImage* composed = nullptr);
    std::filesystem::path pierPicturePath();

    // Controls the analysis run wires and fills.
    QTabWidget* tabs() const { return m_tabs; }
    const OutputWaveGraphBoxes& outputWaveBoxes() const { return m_wave; }
    QLabel* titleLabel() const { return m_title; }
    SpectrumGraphPanel* outputSpectrum() const { return m_outputSpectrum; }
    SpectrumGraphPanel* fourierSpectrum() const { return m_fourier; }
    SpectrumGraphPanel* pierSpectrum() const { return m_pier; }
    QPushButton* loadSimpleButton() const { return m_commands[0]; }       // Command5
    QPushButton* loadFlipButton() const { return m_commands[1]; }         // Command7
    QPushButton* saveWaveButton() const { return m_commands[2]; }         // Command19
    QPushButton* clipboardButton() const { return m_commands[3]; }        // Command20
    QPushButton* computeSpectrumButton() const { return m_commands[4]; }  // Command12
    QPushButton* pierViewButton() const { return m_pierView; }            // Command13
    QGroupBox* pierFrame() const { return m_pierFrame; }                  // Fra_sonota(16)
    QGroupBox* coefficientFrame() const { return m_khFrame; }             // Fra_sonota(11)
    QGroupBox* axisMaxFrame() const { return m_axisMaxFrame; }            // Fra_sonota(12)
    QLineEdit* coefficientBox(int index) const { return m_kh[static_cast<size_t>(index)]; }
    QLabel* coefficientLabel(int index) const { return m_khLabels[static_cast<size_t>(index)]; }
    QProgressBar* outputSpectrumProgress() const { return m_progress[0]; }  // PrgBar_01(1)
    QProgressBar* pierSpectrumProgress() const { return m_progress[1]; }    // PrgBar_01(2)
    QCheckBox* fixedMaximumSwitch() const { return m_check3; }
    QLineEdit* fixedMaximumBox() const { return m_axisMax; }

private:
    QWidget* buildWaveTab();
    QWidget* buildTopBand(QWidget* parent);
    QWidget* buildWavePanel(QWidget* parent);
    QWidget* buildSpectrumTab();
    QWidget* buildFourierTab();
    QWidget* buildPierTab();
    project::ProjectData& data();
    bool filtered();
    bool flip();
    // A box of the page named a text that is no number.

    QTabWidget* m_tabs = nullptr;
    OutputWaveGraphBoxes m_wave;
    QLabel* m_title = nullptr;
    QWidget* m_waveLegend = nullptr;
    QWidget* m_fourierLegend = nullptr;
    SpectrumGraphPanel* m_outputSpectrum = nullptr;
    SpectrumGraphPanel* m_fourier = nullptr;
    SpectrumGraphPanel* m_pier = nullptr;
    platform::PictureCanvas m_container;  // Picture1, never visible
    std::array<QPushButton*, 5> m_commands{};
    QPushButton* m_pierView = nullptr;
    QGroupBox* m_pierFrame = nullptr;
    QGroupBox* m_khFrame = nullptr;
    QGroupBox* m_axisMaxFrame = nullptr;
    std::array<QLineEdit*, 3> m_kh{};
    std::array<QLabel*, 4> m_khLabels{};
    std::array<QProgressBar*, 2> m_progress{};
    QCheckBox* m_check3 = nullptr;
    QLineEdit* m_axisMax = nullptr;
    platform::NumberEntry* m_axisMaxEntry = nullptr;
    std::function<bool()> m_backAnalysis;
    InputSpectrumTab m_inputSpectrum;
};

// Builds the input-wave page's response-spectrum graph in its tab, with its log switch and the
// disabled "応答スペクトルの計算" button and bar that the analysis run wires.
InputSpectrumTab buildInputSpectrumTab(QWidget* tab, project::ProjectData& data);

}  // namespace graphs
