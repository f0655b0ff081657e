#pragma once
// The pier response-spectrum view "加速度応答ｽﾍﾟｸﾄﾙ": at every show the main window's pier
// spectrum graph is composed and saved as its report picture, read back and shown, with the
// damping of the last pier spectrum in the caption.
#include <QDialog>
#include <QImage>
#include <filesystem>
#include <functional>

#include "common/result.h"
#include "main/project/model.h"

class QLabel;

namespace platform {
class Prompter;
}

namespace dialogs {

// "加速度応答ｽﾍﾟｸﾄﾙ 減衰定数=" followed by the damping with three decimals.
QString pierViewCaption(double damping);

class PierSpectrumView : public QDialog {
public:
    PierSpectrumView(const QImage& picture, const QString& caption, QWidget* parent = nullptr);
    QLabel* image() const { return m_image; }

private:
    QLabel* m_image;
};

// Composes and saves the picture (the callback also hands back the composition), reads the
// file back and shows the view modally. A picture that cannot be written or read back is
// reported, and the view shows the composition from memory.
using PierPictureSaver = std::function<common::Status(QImage* composed)>;
inline const char* kPierPictureMessage = "応答スペクトル図を保存できませんでした。";
void showPierSpectrumView(const project::ProjectData& data, const std::filesystem::path& programDir,
                          const PierPictureSaver& save, platform::Prompter* prompter,
                          QWidget* parent);

// The steps of the show without the modal loop, for tests: the view, ready to show.
PierSpectrumView* makePierSpectrumView(const project::ProjectData& data,
                                       const std::filesystem::path& programDir,
                                       const PierPictureSaver& save, platform::Prompter* prompter,
                                       QWidget* parent);

}  // namespace dialogs
