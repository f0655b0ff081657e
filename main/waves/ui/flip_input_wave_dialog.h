#pragma once
// "入力加速度波形": the input wave of the FLIP set, its scaling to a target maximum, and the
// comparison with the wave conditions of the FLIP deck's "#---ACCMAX" card. What differs is
// shown red with the warning "FLIP解析ﾌｧｲﾙと矛盾があります"; the FLIP run refuses to start while
// the warning stands (flipWaveMismatch).
#include <QDialog>
#include <array>
#include <optional>

#include "main/graphs/input_wave_graph.h"
#include "main/project/model.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace platform {
struct PageServices;
}

namespace waves {

class TargetBox;

// Which of the deck's wave conditions the wave contradicts.
struct FlipWaveMarks {
    bool count = false;     // the number of samples (long form of the card only)
    bool timeStep = false;  // the time step (long form only)
    bool maximum = false;   // the maximum
    bool any() const { return count || timeStep || maximum; }
};

// When the wave is compared: as the dialog opens, after the scale switch, or after the target
// changed.
enum class FlipWaveCheck { Loading, Scale, Edit };

// The rule of the dialog's events. The maximum compared is the target while the wave is
// scaled, else the magnitude of its peak; it differs when the magnitudes are 0.0001 gal or more
// apart, except that on loading an unscaled peak differs from the deck's maximum at all. The
// count and the time step take part only with the long form of the card, and differ at all.
// `condition`: the deck's maximum (gal), number of samples and time step (s).
FlipWaveMarks compareFlipWave(const project::WaveRecord& wave, long long count,
                              const std::array<double, 4>& condition, bool longForm,
                              FlipWaveCheck check = FlipWaveCheck::Edit);

// A typed target is taken only when its magnitude is above 0 and below 2000 gal.
std::optional<double> acceptedFlipTarget(double typed);

class FlipInputWaveDialog : public QDialog {
    Q_OBJECT
public:
    // `longForm`: the deck's "#---ACCMAX" card has its long form (or the deck cannot be read).
    FlipInputWaveDialog(const platform::PageServices& services, bool longForm,
                        QWidget* parent = nullptr);

    QCheckBox* scaleSwitch() const { return m_scale; }
    QLineEdit* targetBox() const;
    QLineEdit* conditionBox(int index) const { return m_conditions[static_cast<size_t>(index)]; }
    QLabel* warning() const { return m_warning; }
    const graphs::InputWaveGraphBoxes& boxes() const { return m_boxes; }
    QLabel* titleLabel() const { return m_title; }

    // "閉じる": stores the switch and the target, and closes.
    void closeAndStore();

private:
    QWidget* buildScaleFrame();
    QWidget* buildConditionFrame();
    void fill();
    void scaleToggled();
    void targetChanged();
    void mark(FlipWaveCheck check = FlipWaveCheck::Edit);
    void redraw();

    project::ProjectData& m_data;
    bool m_longForm;
    bool m_loading = false;
    graphs::InputWaveGraphBoxes m_boxes;
    QLabel* m_title = nullptr;
    QCheckBox* m_scale = nullptr;
    QLabel* m_targetLabel = nullptr;
    TargetBox* m_target = nullptr;
    // txt_gm3(0) count, (2) time step, (3) maximum of the deck.
    std::array<QLineEdit*, 3> m_conditions{};
    QLabel* m_warning = nullptr;
};

}  // namespace waves
