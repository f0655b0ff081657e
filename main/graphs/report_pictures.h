#pragma once
// The report pictures: a graph's boxes copied into one container picture at fixed places, the
// spectrum pictures framed and given their range values as texts, and the container saved as
// a Windows bitmap under a fixed name in the program folder, where the report viewer takes it.
#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/graphs/input_wave_graph.h"
#include "main/graphs/output_wave_graph.h"
#include "main/graphs/spectrum_graph.h"
#include "main/platform/picture_canvas.h"

namespace graphs {

// File names by the switches: `flip` is FLIP_SW non-zero, `filtered` FILTER_SW non-zero.
std::string inputWavePictureName(bool flip);
std::optional<std::string> outputWavePictureName(bool flip, bool filtered);  // none in FLIP
std::string flipOutputWavePictureName(bool filtered);
std::string fourierPictureName(bool flip, bool filtered);
std::string outputSpectrumPictureName();  // 加速度応答スペクトル2.BMP
std::string inputSpectrumPictureName();   // 加速度応答スペクトル1.BMP
std::string pierPictureName(bool flip);

// A box and where its top-left corner lands, in twips from the container's top-left corner.
struct PlacedBox {
    const platform::PictureCanvas* box;
    double xTwips;
    double yTwips;
};

// Copies the boxes in order; later copies cover earlier ones.
void composePicture(platform::PictureCanvas& container, const std::vector<PlacedBox>& boxes);

// Saves the container's image under `name` in `folder`: written to a temporary name beside it
// and renamed over the old file, so that a failed save never leaves half a picture.
common::Status savePicture(const platform::PictureCanvas& container,
                           const std::filesystem::path& folder, const std::string& name);

// The time-history pictures: the three boxes at their own places on their panel.
void composeTimeHistory(platform::PictureCanvas& panel, const platform::PictureCanvas& plot,
                        const platform::PictureCanvas& accAxis,
                        const platform::PictureCanvas& timeAxis);

// The input-wave picture (page 3's graph on its panel): "入力加速度波形.BMP", or its F
// variant while the FLIP set is current.
common::Status saveInputWavePicture(const InputWaveGraphBoxes& boxes, bool flip,
                                    const std::filesystem::path& folder);

// The five texts of a spectrum picture; range values are the range boxes' leading numbers.
struct SpectrumPictureTexts {
    double lower = 0;  // minimum of the vertical axis (printed on a linear axis too)
    double upper = 0;  // maximum of the vertical axis
    double left = 0;   // minimum of the horizontal axis
    double right = 0;  // maximum of the horizontal axis
    QString xTitle;    // "振動数(Hz)" or "周期 (秒)"
};
// A range value as the picture prints it: the general form right-aligned in 8 characters.
QString pictureRangeText(double value);

// A spectrum picture in the shared container: the container is cleared, the plot, the
// vertical label box, the horizontal label box and the title picture are copied, the frame
// and the texts drawn, the picture saved and the container cleared again. `composed` receives
// the picture as composed, whether or not it could be saved.
struct SpectrumPictureSource {
    const platform::PictureCanvas* plot;
    const platform::PictureCanvas* yAxis;
    const platform::PictureCanvas* xAxis;
    const platform::PictureCanvas* title;
};
common::Status saveSpectrumPicture(platform::PictureCanvas& container,
                                   const SpectrumPictureSource& source,
                                   const SpectrumPictureTexts& texts,
                                   const std::filesystem::path& folder, const std::string& name,
                                   QImage* composed = nullptr);
// Composes without saving (the views show the same composition).
void composeSpectrumPicture(platform::PictureCanvas& container, const SpectrumPictureSource& source,
                            const SpectrumPictureTexts& texts);

// Where a spectrum picture lays the axis title picture over the acceleration labels, in pixels of
// the label box: the title at (120, 1500) twips, the label box at (120, 120).
QRectF pictureTitleOverLabels(const platform::PictureCanvas& title);

// The shared container of the spectrum pictures (Picture1): 6975 x 6375 twips, single border,
// button-face background, the picture font.
void setUpSpectrumContainer(platform::PictureCanvas& container);

// The vertical axis titles, written from bottom to top in the picture font on the given
// background, at the size of the box.
void drawVerticalTitle(platform::PictureCanvas& box, const QString& text);
inline const char* kResponseSpectrumAxisTitle = "加速度応答スペクトル (gal)";
inline const char* kFourierAxisTitle = "加速度フーリエスペクトル (gal・sec)";

}  // namespace graphs
