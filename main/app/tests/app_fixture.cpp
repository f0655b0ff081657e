/*
 * Prepares a temporary program folder before each test and builds the main window on it when the
 * test asks. SetUp must run first, since it sets the folder path that the window is given.
 */
#include "main/app/tests/app_fixture.h"

#include "tests/support/application.h"
#include "tests/support/temp_dir.h"

namespace app::testing {

void ensureApplication() { testsupport::ensureApplication(); }

std::string readBytes(const std::filesystem::path& path) { return testsupport::readBytes(path); }

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    testsupport::writeBytes(path, bytes);
}

void AppFixture::SetUp() {
    ensureApplication();
    ASSERT_TRUE(m_dir.isValid());
    m_dirPath = m_dir.path().toStdString();
    std::filesystem::create_directory(m_dirPath / "FLIP解析");
    std::filesystem::create_directory(m_dirPath / "data");
    writeBytes(m_dirPath / "SYSVER.DAT", "\"1.0.0\"\r\n");
}

MainWindow& AppFixture::openWindow(bool load) {
    // The new window is built before the assignment destroys the previous one, and references from
    // an earlier call are then no longer valid.
    window = std::make_unique<MainWindow>(
        WindowServices{prompter, dialogs, settings, runner, m_dirPath, QString()});
    if (load) {
        // ASSERT_TRUE would not compile here, as it returns without a value.
        EXPECT_TRUE(window->load());
    }
    return *window;
}

void AppFixture::editJobName(const std::string& name) {
    window->data().options.jobName = name;
    window->showPages();
}

}  // namespace app::testing
