// The report viewer's reader of drawings (".PZK") and what it makes of one before the page draws
// it: the judgement chart's numbers placed clear of one another, the soil column's rows opened.
// The first byte chooses the drawing's name; the rest is its file. Every drawing the reader
// takes is then drawn, small, as a page would draw it.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "standins/pallodex/drawing_commands.h"
#include "standins/pallodex/page_flow.h"
#include "standins/pallodex/picture_store.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The fonts the placing measures with live as long as the process.
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kNames[] = {"EKIJYO20.PZK", "EKIJYO2F.PZK", "EKIJYO30.PZK",
                                         "ZUMEN.PZK"};
    const std::string name = kNames[data[0] % 4];
    const auto& dir = fuzzsupport::scratch();
    fuzzsupport::clearFolder(dir);
    fuzzsupport::writeFile(dir / name,
                           std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const auto drawing = pallodex::loadDrawing(dir, dir, name);
    if (!drawing || drawing->unholdableLine > 0 || drawing->height <= 0 ||
        drawing->height > pallodex::kMostDrawingLines)
        return 0;
    constexpr double kUnit = 0.05;  // pixels a unit: the page's 4600 units in 230 pixels
    QImage page(240, static_cast<int>(drawing->height * 100 * kUnit) + 10, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    std::vector<std::string> problems;
    pallodex::PictureLoader loader({});
    pallodex::PictureCache pictures(loader, false);
    pallodex::DrawingPainter draw(painter, QFont(QStringLiteral("Noto Sans Mono CJK JP")), kUnit,
                                  dir, problems, pictures);
    draw.draw(*drawing, QPointF(5, 5), 4600);
    return 0;
}
