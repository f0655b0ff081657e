#pragma once
// Pages of the main window whose inputs come with later parts of the program: each has its
// container with its sub-tabs and the show and store operations, which for now keep the data
// as it is.
#include <QStringList>

#include "main/platform/project_page.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace app {

// The sub-tab captions of page `index` (0 to 5).
QStringList subTabCaptions(int index);

class PlaceholderPage : public platform::ProjectPage {
public:
    PlaceholderPage(int index, platform::PageServices& services, QWidget* parent = nullptr);
    void showData(project::ProjectData& data) override;
    void storeData(project::ProjectData& data) override;

    QTabWidget* tabs() const { return m_tabs; }

private:
    int m_index;
    QTabWidget* m_tabs;
};

// Page 5: the FLIP navigator's frames with the analysis folder and the FLIP program setting;
// its buttons start the navigator's steps.
class FlipNavigatorPage : public platform::ProjectPage {
public:
    FlipNavigatorPage(platform::PageServices& services, QWidget* parent = nullptr);
    // Fills the analysis folder, the output elevation and the data file label.
    void showData(project::ProjectData& data) override;
    void storeData(project::ProjectData&) override {}

    void setFlipProgram(const QString& name, bool is64Bit);
    QString flipProgram() const;
    bool is64Bit() const;
    QString analysisFolderText() const;
    QString elevationText() const;
    QString dataFileText() const;

private:
    QLineEdit* m_folder;
    QLineEdit* m_program;
    QRadioButton* m_bit32;
    QRadioButton* m_bit64;
    QLabel* m_elevation;
    QLabel* m_dataFile;
};

}  // namespace app
