/*
 * Takes the program from the first Qt object to its exit code. The instance check, the updater and
 * the loading of the main window follow in that order, and each can end the program with code 0
 * before the window is shown. The services are locals declared before the window, so they are
 * destroyed after it.
 */
#include "main/app/startup.h"

#include <QApplication>
#include <QScreen>

#include "common/filecase.h"
#include "main/app/main_window.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/picture_box.h"
#include "main/platform/prompter.h"
#include "main/platform/qt_translation.h"
#include "main/platform/settings_store.h"
#include "main/platform/single_instance.h"
#include "main/platform/worker_runner.h"

namespace app {

bool readVersionCheckSetting(const platform::SettingsStore& settings) {
    // Only the exact text "True" turns the check on.
    return settings.get("Settings", "VerCheckFlag", "False") == "True";
}

bool runStartupUpdater(const platform::SettingsStore& settings, platform::WorkerRunner& runner) {
    if (!readVersionCheckSetting(settings)) return true;
    platform::WorkerResult result =
        runner.run(QStringLiteral("Renovo"), platform::WindowMode::Shown);
    // Another exit code, or an outcome other than a plain exit, lets the start go on.
    return !(result.outcome == platform::WorkerResult::Outcome::ExitCode && result.exitCode == 3);
}

int runQuorvane(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quorvane");
    QApplication::setFont(platform::japaneseUiFont(9.0));
    platform::installQtJapanese(application);

    platform::QtPrompter prompter;
    std::filesystem::path programDir = common::programFolder();
    platform::SingleInstance instance(QStringLiteral("Quorvane"), {}, programDir);
    if (!instance.acquire()) {
        prompter.critical(platform::kAlreadyRunningTitle, platform::kAlreadyRunningText);
        return 0;
    }

    platform::IniSettingsStore settings;
    platform::QtWorkerRunner runner(programDir);
    if (!runStartupUpdater(settings, runner)) return 0;

    platform::QtFileDialogs dialogs;
    // The program name is dropped and the rest joined with single spaces, so a path that arrived
    // as "C:\my" and "site.zqt" becomes "C:\my site.zqt" again.
    QStringList arguments = QApplication::arguments().mid(1);
    MainWindow window({prompter, dialogs, settings, runner, programDir, arguments.join(' ')});
    // The window takes both services when it is built, so they can be given the window as their
    // parent only now.
    prompter.setParent(&window);
    dialogs.setParent(&window);
    if (!window.load()) {
        window.close();
        return 0;
    }
    if (QScreen* screen = window.screen()) window.fitToScreen(screen->availableGeometry());
    // The program never runs on without its window: every loop ends with it, also that of a
    // message box a queued step would show next.
    QObject::connect(&window, &MainWindow::closed, &application, [] { QCoreApplication::exit(0); });
    window.show();
    return application.exec();
}

}  // namespace app
