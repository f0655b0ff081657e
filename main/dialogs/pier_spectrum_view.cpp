/*
 * Shows a picture that has first gone to disk: the caller's callback composes and saves it, the
 * file is loaded again, and the dialog displays the loaded image, so the user sees what the report
 * file holds. If either step fails, the composition in memory takes its place.
 * makePierSpectrumView does all this and leaves the modal run and the deletion to
 * showPierSpectrumView.
 */
#include "main/dialogs/pier_spectrum_view.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "common/numfmt.h"
#include "main/graphs/report_pictures.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"

namespace dialogs {
namespace {
using platform::px;
}  // namespace

QString pierViewCaption(double damping) {
    return QStringLiteral("加速度応答ｽﾍﾟｸﾄﾙ 減衰定数=") +
           QString::fromStdString(common::formatPattern(damping, "0.000"));
}

PierSpectrumView::PierSpectrumView(const QImage& picture, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("Dialog12");
    setWindowTitle(caption);
    setFixedSize(px(7695), px(7140));
    m_image = new QLabel(this);
    m_image->setObjectName("Image1");
    m_image->setPixmap(QPixmap::fromImage(picture));
    m_image->move(px(120), px(240));
    // A null picture has no size of its own, so the label takes a fixed one. Otherwise pixels are
    // divided by the device pixel ratio: 1600 pixels at ratio 2 give 800.
    m_image->resize(picture.isNull() ? QSize(px(5775), px(4155))
                                     : picture.deviceIndependentSize().toSize());
    auto* ok = new QPushButton(QStringLiteral("閉じる"), this);
    ok->setObjectName("OKButton");
    ok->setGeometry(px(6240), px(6540), px(1215), px(375));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

PierSpectrumView* makePierSpectrumView(const project::ProjectData& data,
                                       const std::filesystem::path& programDir,
                                       const PierPictureSaver& save, platform::Prompter* prompter,
                                       QWidget* parent) {
    QImage composed;
    const common::Status saved = save(&composed);
    const bool flip = data.switches.flipSw;
    const std::filesystem::path file =
        programDir / std::filesystem::u8path(graphs::pierPictureName(flip));
    QImage picture;
    // After a failed save the load is not even tried, or a file left from an earlier show could
    // pass for the current graph.
    if (!saved || !picture.load(QString::fromStdU16String(file.u16string()))) {
        // Without a prompter the fallback happens silently.
        if (prompter)
            prompter->warning(platform::kProductTitle, QString::fromUtf8(kPierPictureMessage));
        picture = composed;
    } else {
        // Saved at the report's resolution: shown at the size of the graph it was copied from.
        picture.setDevicePixelRatio(platform::savedPictureRatio(picture));
    }
    return new PierSpectrumView(picture, pierViewCaption(data.spectra.specDampingShown), parent);
}

void showPierSpectrumView(const project::ProjectData& data, const std::filesystem::path& programDir,
                          const PierPictureSaver& save, platform::Prompter* prompter,
                          QWidget* parent) {
    PierSpectrumView* view = makePierSpectrumView(data, programDir, save, prompter, parent);
    view->exec();
    // Deleted by hand after exec(): a parent would otherwise keep each closed view until its own
    // end.
    delete view;
}

}  // namespace dialogs
