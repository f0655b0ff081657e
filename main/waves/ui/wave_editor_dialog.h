#pragma once
// The wave editor "地震波形の編集": reads the NS and EW components of a record (or a single
// wave), combines them into the direction of the largest resultant or rotates them by a typed
// angle, filters a single wave through the calculator's SMAC-B2-equivalent filter, shows the
// input and the result in two graphs and saves the result as a wave file. It works on the
// editor's own records of the project data and never on the project's input wave.
#include <QDialog>
#include <QString>

#include "main/platform/project_page.h"
#include "main/waves/editor/wave_editor.h"
#include "main/waves/ui/wave_editor_graphs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace widgets {
class NumberBox;
}

namespace waves {

class WaveEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaveEditorDialog(platform::PageServices& services, QWidget* parent = nullptr);

    // The buttons' commands, callable directly (tests, and the window's own wiring).
    void readComponent(editor::Component component);  // "NS成分波読込" / "EW成分波読込"
    void readSingleWave();                            // "波形読込"
    void combine();                                   // "最大補正"
    void rotate();                                    // "角度補正"
    void filter();                                    // "SMAC-B2相当波補正"
    // "名前を付けて保存" of the filter frame (the single wave's count of samples) or of the
    // combination frame (the longer component's count).
    enum class SavedLength { SingleWave, Combined };
    void saveResult(SavedLength length);
    void printReport();  // "帳票印刷"
    void closeEditor();  // "閉じる"

    int waveMode() const { return m_waveMode; }
    const editor::GraphBoxes& inputGraph() const { return m_input; }
    const editor::GraphBoxes& correctedGraph() const { return m_corrected; }

    // Escape and the close box close without deleting the report data; not while the
    // calculator runs.
    void reject() override;

signals:
    // A wave file was chosen and stored as the last wave file ("RecentFile6").
    void recentWaveFileChanged();

private:
    void buildGraphs();
    void buildFilterFrame();
    void buildCombineFrame();
    editor::GraphBoxes buildGraph(int topTwips, const char* container, const char* plot,
                                  const char* accAxis, const char* timeAxis, const char* title,
                                  QLabel** titleLabel);

    // The common part of the three reads: the open dialog; the chosen file's full name, or
    // empty when cancelled.
    QString chooseWaveFile();
    // Reads `file` into the component (single: the NS record with its own title and mode 1).
    void readInto(editor::Component component, const QString& file, bool single);
    void redrawInput();
    void redrawCorrected();
    void clearAllGraphs();
    // The figure files (a figure that cannot be written stops the export there).
    editor::Written exportFigures();
    // One warning naming every file the command could not write, with why; the editor stays.
    void tellUnwritten(const editor::UnwrittenFiles& unwritten);
    void warn(const QString& text);
    bool checkComponents(bool rotation);
    void setBusy(bool busy);

    platform::PageServices& m_services;
    editor::GraphBoxes m_input;
    editor::GraphBoxes m_corrected;
    QLabel* m_inputTitle = nullptr;         // lbl_title
    QLabel* m_resultTitle = nullptr;        // Label1
    QLabel* m_axisMaxLabel = nullptr;       // Label5: the stored input axis maximum
    QLabel* m_fileLabels[3] = {};           // wave0, wave1, wave2
    widgets::NumberBox* m_angle = nullptr;  // txt_rad
    QGroupBox* m_filterFrame = nullptr;
    QGroupBox* m_combineFrame = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;

    int m_waveMode = 0;
    QString m_wavePath;
    double m_inputAxisMax = 0;
    // The length of the result that Save As writes, only one computed from the waves now
    // loaded; 0 when there is none.
    long long m_resultLength = 0;
    bool m_busy = false;
};

}  // namespace waves
