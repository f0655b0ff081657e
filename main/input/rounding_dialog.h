#pragma once
// "設計震度の桁数と丸め方法": the number of decimals and the rounding rule of the seismic
// coefficient. OK stores them in the project; "既定値とする" keeps the values on screen as the
// defaults of new projects in marume.dat.
#include <QDialog>
#include <array>
#include <filesystem>

#include "main/project/model.h"

class QLineEdit;
class QRadioButton;

namespace platform {
class Prompter;
}
namespace widgets {
class NumberBox;
}

namespace input {

class RoundingDialog : public QDialog {
    Q_OBJECT
public:
    RoundingDialog(project::ProjectData& data, std::filesystem::path programDir,
                   platform::Prompter* prompter, QWidget* parent = nullptr);

    // The captions of the rules, "四捨五入" ... "切り捨て"; empty for another rule.
    static QString ruleCaption(int rule);
    // The page's labels: "：2桁" and "：四捨五入".
    static QString digitsLabelText(int digits);

    void accept() override;
    void done(int result) override;
    // "既定値とする".
    void storeDefaults();

private:
    int boxDigits() const;
    int selectedRule() const;
    void markDefault(int rule);

    project::ProjectData& m_data;
    std::filesystem::path m_programDir;
    platform::Prompter* m_prompter;
    widgets::NumberBox* m_digits = nullptr;
    std::array<QRadioButton*, 4> m_rules{};
};

}  // namespace input
