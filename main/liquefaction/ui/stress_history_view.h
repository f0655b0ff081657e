#pragma once
// Dialog15: one judged point's shear-stress history over a chosen time window, with its peak,
// its wave type (or its count of excursions beyond 0.65 of the peak) and the reference lines;
// exports the history as text and the view as a BMP picture.
#include <QDialog>
#include <span>
#include <string>
#include <vector>

#include "main/project/model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform {
class FileDialogs;
class NumberEntry;
class PictureBox;
class Prompter;
}  // namespace platform

namespace liquefaction {

// The histories of the last judgement, with the time step and count they were computed with:
// a surface wave loaded afterwards does not change them.
struct JudgedHistories {
    double dt = 0;
    int steps = 0;
    std::vector<std::vector<double>> columns;  // per judged point, row order
    std::vector<bool> listed;                  // point not excluded
    bool mirroredLine = false;                 // the wave-form correction applies
};

// From the records of a judged set and the histories the judgement read.
JudgedHistories judgedHistories(const project::DataSet& set, const project::AnalysisOptions& o,
                                const std::vector<std::vector<double>>& columns);

// The histories of the FLIP set while it is the working set (the view is shown on it): FLIP's
// element histories of the judged points, the mirrored line by the FLIP set's correction
// switch.
JudgedHistories flipJudgedHistories(const project::ProjectData& data);

struct HistoryPeak {
    double value = 0;  // signed
    double time = 0;   // (index + 1) * dt
    long index = -1;
};
HistoryPeak historyPeak(std::span<const double> history, double dt);
// Excursions of at least 0.65 of the peak magnitude over the whole record; an open excursion
// at the end still counts.
int excursionCount(std::span<const double> history, double peakMagnitude);
// The text export: per step "0.000" time, blanks to column 15, "0.000" stress, CR LF.
std::string historyText(std::span<const double> history, double dt);

class StressHistoryView : public QDialog {
    Q_OBJECT
public:
    // `prompter` shows what the time boxes refuse.
    StressHistoryView(JudgedHistories histories, platform::FileDialogs& dialogs,
                      platform::Prompter& prompter, QWidget* parent = nullptr);

    // Chooses point `number` (1-based) in the list; false when it is not listed.
    bool choosePoint(int number);
    void setCountMode(bool excursions);
    void setWindow(double start, double end);
    void setEndAtPeak(bool on);
    void exportText();
    void exportPicture();

    QComboBox* pointList() const { return m_points; }
    platform::PictureBox* plot() const { return m_plot; }
    platform::PictureBox* container() const { return m_container; }

    // Closed from its title bar or by Escape as by "閉じる": a time being typed is read as if the
    // box were left, and a typo there is named and keeps the view open.
    void done(int result) override;

private:
    void load();
    void redraw();
    void clearPictures();

    JudgedHistories m_data;
    platform::FileDialogs& m_dialogs;
    const std::vector<double>* m_history = nullptr;
    platform::PictureBox* m_container = nullptr;
    platform::PictureBox* m_plot = nullptr;
    platform::PictureBox* m_stressAxis = nullptr;
    platform::PictureBox* m_timeAxis = nullptr;
    QLabel* m_title = nullptr;
    QComboBox* m_points = nullptr;
    QRadioButton* m_waveType = nullptr;
    QRadioButton* m_excursions = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    platform::NumberEntry* m_startEntry = nullptr;
    platform::NumberEntry* m_endEntry = nullptr;
    QCheckBox* m_endAtPeak = nullptr;
    QLabel* m_endLabel = nullptr;
    QLabel* m_endUnit = nullptr;
};

}  // namespace liquefaction
