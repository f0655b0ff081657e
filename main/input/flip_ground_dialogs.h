#pragma once
// The FLIP navigator's ground dialogs: "地盤条件" (Dialog) edits the unit weights of the FLIP
// layers and the layer whose top was the ground surface before the quay was built, "土層図"
// (Dialog11) shows the FLIP soil column as a still picture, and "せん断波速度Vsの編集"
// (Dialog13) edits the Vs of the FLIP layers. They read the FLIP set when they are made and
// write it only on OK; Cancel and the close box store nothing.
#include <QDialog>
#include <QImage>

class QLineEdit;

namespace platform {
class EditGrid;
struct PageServices;
}  // namespace platform

namespace input {

class FlipUnitWeightDialog : public QDialog {
    Q_OBJECT
public:
    FlipUnitWeightDialog(platform::PageServices& services, QWidget* parent = nullptr);

    // OK: stores and closes; a layer number outside the layers shows the warning and the
    // dialog stays open with the user's edits.
    void store();

    platform::EditGrid* grid() const { return m_grid; }
    QLineEdit* surfaceLayerBox() const { return m_surfaceLayer; }

private:
    platform::PageServices& m_services;
    platform::EditGrid* m_grid = nullptr;  // Aflg_feki
    QLineEdit* m_surfaceLayer = nullptr;   // txt_th
};

class FlipSoilColumnDialog : public QDialog {
    Q_OBJECT
public:
    // `column`: the FLIP soil column as the caller drew it (graphs::flipSoilColumnImage); the
    // dialog shows it unchanged while it is open.
    explicit FlipSoilColumnDialog(const QImage& column, QWidget* parent = nullptr);
};

class FlipVsDialog : public QDialog {
    Q_OBJECT
public:
    // Accepted: the FLIP layers' Vs and the seventh FLIP layer column are written; the caller
    // shows them again in its layer list (column 7, "0.000").
    FlipVsDialog(platform::PageServices& services, QWidget* parent = nullptr);

    void store();

    platform::EditGrid* grid() const { return m_grid; }

private:
    platform::PageServices& m_services;
    platform::EditGrid* m_grid = nullptr;  // Aflg_FP
};

}  // namespace input
