/*
 * Names the report's bitmaps, puts graph canvases together into one container picture and saves
 * it. A time history is composed on its own panel, which keeps the copies; a spectrum picture goes
 * through a shared container that setUpSpectrumContainer prepares and that is cleared before and
 * after each saved picture. Both paths end in savePicture, which hands a failure back as a status
 * with a message for the user.
 */
#include "main/graphs/report_pictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <system_error>

#include "common/cp932.h"
#include "common/listline.h"
#include "main/project/caltool.h"

namespace graphs {

std::string inputWavePictureName(bool flip) {
    return flip ? "入力加速度波形F.BMP" : "入力加速度波形.BMP";
}

// FLIP gets no name here, so a caller must test the result; flipOutputWavePictureName supplies the
// FLIP names.
std::optional<std::string> outputWavePictureName(bool flip, bool filtered) {
    if (flip) return std::nullopt;
    return filtered ? "地表面加速度波形2.BMP" : "地表面加速度波形1.BMP";
}

std::string flipOutputWavePictureName(bool filtered) {
    return filtered ? "地表面加速度波形2F.BMP" : "地表面加速度波形1F.BMP";
}

// The switches act independently: the filter picks the digit and FLIP adds the F, so both together
// end in 2F.BMP.
std::string fourierPictureName(bool flip, bool filtered) {
    std::string name = filtered ? "加速度フーリエスペクトル2" : "加速度フーリエスペクトル1";
    return name + (flip ? "F.BMP" : ".BMP");
}

std::string outputSpectrumPictureName() { return "加速度応答スペクトル2.BMP"; }
std::string inputSpectrumPictureName() { return "加速度応答スペクトル1.BMP"; }
std::string pierPictureName(bool flip) {
    return flip ? "加速度応答スペクトル3F.BMP" : "加速度応答スペクトル3.BMP";
}

void composePicture(platform::PictureCanvas& container, const std::vector<PlacedBox>& boxes) {
    for (const PlacedBox& p : boxes) p.box->copyInto(container, p.xTwips, p.yTwips);
    container.refresh();
}

common::Status savePicture(const platform::PictureCanvas& container,
                           const std::filesystem::path& folder, const std::string& name) {
    // The name is taken as UTF-8; on Windows a path made straight from the string would be read in
    // the local code page and garble the Japanese.
    const std::filesystem::path target = folder / std::filesystem::u8path(name);
    // The picture and why it was not saved, in the user's words: a run shows it under its
    // stage text, which may name an earlier step. saveBmp stages the file and puts it in place
    // whole.
    std::error_code why;
    if (!container.saveBmp(target, &why, common::FileRole::Work)) {
        std::string message = name + " を保存できません。";
        if (why) message += "\n" + common::writeFailureCause(target, why);
        return common::Error{message, target.string(), 0, "picture not written"};
    }
    return {};
}

void composeTimeHistory(platform::PictureCanvas& panel, const platform::PictureCanvas& plot,
                        const platform::PictureCanvas& accAxis,
                        const platform::PictureCanvas& timeAxis) {
    // The plot ends at 420 + 3555 = 3975 twips, 15 below the top of the time strip, so the strip
    // has to be copied after it to lie on top.
    composePicture(panel, {{&plot, 840, 420}, {&accAxis, 240, 420}, {&timeAxis, 840, 3960}});
}

common::Status saveInputWavePicture(const InputWaveGraphBoxes& boxes, bool flip,
                                    const std::filesystem::path& folder) {
    composeTimeHistory(*boxes.panel, *boxes.plot, *boxes.accAxis, *boxes.timeAxis);
    return savePicture(*boxes.panel, folder, inputWavePictureName(flip));
}

QString pictureRangeText(double value) {
    return QString::fromStdString(project::padLeft(8, common::formatGeneral(value)));
}

QRectF pictureTitleOverLabels(const platform::PictureCanvas& title) {
    // The title's place must stay the one composeSpectrumPicture copies it to. From a label box at
    // (120, 120) it lies 0 across and 1500 - 120 = 1380 twips down, which is then turned into
    // pixels.
    return QRectF((120 - kPictureLabelBoxX) / platform::kTwipsPerPixel,
                  (1500 - kPictureLabelBoxY) / platform::kTwipsPerPixel, title.innerWidth(),
                  title.innerHeight());
}

void setUpSpectrumContainer(platform::PictureCanvas& container) {
    container.setBorderStyle(platform::BorderStyle::FixedSingle);
    container.setSizeTwips(6975, 6375);
    container.setTextFont(platform::japaneseMonospaceFont(9));
    container.setBackColor(platform::colorFromCode(0x8000000F));
    container.setPrintRatio(platform::kReportPrintRatio);
}

void composeSpectrumPicture(platform::PictureCanvas& container, const SpectrumPictureSource& source,
                            const SpectrumPictureTexts& texts) {
    container.setTwipScale();
    // Cleared first as well, so that a picture that failed half-way leaves nothing behind.
    container.clear();
    // The title comes last because it lies over the label box.
    composePicture(container, {{source.plot, 1080, 120},
                               {source.yAxis, kPictureLabelBoxX, kPictureLabelBoxY},
                               {source.xAxis, 1080, 5820},
                               {source.title, 120, 1500}});
    // The frame follows the copies, which could cover it, and is left unfilled so that the plot
    // inside it stays visible.
    container.setDrawWidth(1);
    container.setDrawStyle(platform::DrawStyle::Solid);
    container.setFillStyle(platform::FillStyle::Transparent);
    container.box(1080, 120, 6750, 5790, QColor(0, 0, 0));
    container.setForeColor(QColor(0, 0, 0));
    container.setDrawMode(platform::DrawMode::CopyPen);
    container.printAt(kPictureLowerTextX, kPictureLowerTextY, pictureRangeText(texts.lower));
    container.printAt(300, 50, pictureRangeText(texts.upper));
    container.printAt(3480, 6100, texts.xTitle);
    container.printAt(500, 5900, pictureRangeText(texts.left));
    container.printAt(6150, 5900, pictureRangeText(texts.right));
    // composePicture refreshed before the frame and the texts were there, so it is done once more.
    container.refresh();
}

common::Status saveSpectrumPicture(platform::PictureCanvas& container,
                                   const SpectrumPictureSource& source,
                                   const SpectrumPictureTexts& texts,
                                   const std::filesystem::path& folder, const std::string& name,
                                   QImage* composed) {
    composeSpectrumPicture(container, source, texts);
    // A deep copy taken before the save and the clear, so that neither a failed save nor the
    // emptied container affects it.
    if (composed) *composed = container.image().copy();
    common::Status saved = savePicture(container, folder, name);
    container.clear();
    return saved;
}

void drawVerticalTitle(platform::PictureCanvas& box, const QString& text) {
    const int w = box.innerWidth();
    const int h = box.innerHeight();
    QFont font = platform::japaneseMonospaceFont(9);
    // A title longer than the box is set smaller rather than cut off.
    for (double size = 9; size > 5; size -= 0.5) {
        // Tries 9, 8.5 and so on down to 5.5, which stays even if the text is still too long. The
        // text runs along the box's height, so the limit is h, less a pixel at each end.
        font = platform::japaneseMonospaceFont(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= h - 2) break;
    }
    box.clear();
    // Turned on each of the box's images, so that the report picture's title is as sharp as its
    // other texts.
    box.paintPixels([&](QPainter& p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(QColor(0, 0, 0));
        // With the origin at the bottom-left corner and a quarter turn counterclockwise, x runs up
        // the box and y to the right; hence a text rectangle h wide and w high.
        p.translate(0, h);
        p.rotate(-90);
        p.drawText(QRectF(0, 0, h, w), Qt::AlignCenter, text);
    });
}

}  // namespace graphs
