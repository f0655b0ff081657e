#pragma once
// A main window whose runs start the real workers, copied into the fixture's program folder.
// The response list that a batch run opens modally is closed as a user would, after a look.
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "main/app/tests/app_fixture.h"
#include "main/dialogs/response_list_dialog.h"

namespace app::testing {

class RealWorkersFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        const std::filesystem::path program = SORVENDA_PROGRAM_DIR;
        for (const char* worker : {"Dravolt", "tarvix_f", "Merenix", "tarvix_a", "tarvix_s"})
            std::filesystem::copy_file(program / worker, dir() / worker);
        real = std::make_unique<platform::QtWorkerRunner>(dir());
        window = std::make_unique<MainWindow>(
            WindowServices{prompter, dialogs, settings, *real, dir(), QString()});
        ASSERT_TRUE(window->load());
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* list = qobject_cast<dialogs::ResponseListDialog*>(w);
                    list && list->isVisible()) {
                    ++listsShown;
                    list->close();
                }
        });
        closer.start();
    }

    // Into build/tests/screenshots, to be looked at.
    static void saveScreenshot(const QImage& image, const char* name) {
        const std::filesystem::path shots =
            std::filesystem::path(SORVENDA_PROGRAM_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(shots);
        image.save(QString::fromStdString((shots / name).string()));
    }

    std::unique_ptr<platform::QtWorkerRunner> real;
    QTimer closer;
    int listsShown = 0;
};

}  // namespace app::testing
