// The recent-project list in the settings and its File-menu items.
#include "main/app/recent_files.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "main/app/tests/app_fixture.h"

namespace app::testing {
namespace {

// Checks the recent-project list at two levels. The plain tests run the list functions on an
// in-memory settings store, where entries are numbered from 1 and a missing one reads back as an
// empty string. The menu tests save entries first and then open the window, because opening is
// what fills the menu items and the starting folders. Entries 1 to 4 hold projects, while 5 and 6
// have their own items and sources.
class RecentFilesTest : public ::testing::Test {
protected:
    void setList(std::initializer_list<const char*> entries) {
        int n = 1;
        for (const char* e : entries) settings.save(kRecentSection, recentKey(n++), e);
    }
    QStringList list() const {
        QStringList out;
        for (int n = 1; n <= kRecentProjects; ++n)
            out << settings.get(kRecentSection, recentKey(n));
        return out;
    }
    platform::MemorySettingsStore settings;
};

TEST_F(RecentFilesTest, FileMovesToTheFrontWithoutDuplicates) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> before;
        QStringList after;
    };
    // Each expected list has four entries, blanks included, since list() returns every project
    // slot whether it is filled or not.
    const Case cases[] = {
        {"c", {"a", "b", "c", "d"}, {"c", "a", "b", "d"}},  // from position 3
        {"e", {"a", "b", "c", "d"}, {"e", "a", "b", "c"}},  // a fifth file drops the last
        {"a", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},  // already first
        {"x", {}, {"x", "", "", ""}},
        {"b", {"a", "b"}, {"b", "a", "", ""}},
        {"A", {"a", "b"}, {"A", "a", "b", ""}},  // exact text: case counts
    };
    for (const Case& c : cases) {
        // A fresh store for each case: the "x" case saves nothing itself and would otherwise start
        // from the entries of the case before.
        settings = platform::MemorySettingsStore();
        setList(c.before);
        pushRecentProject(settings, c.name);
        EXPECT_EQ(list(), c.after) << c.name;
    }
}

// The folder runs up to and including the last separator, backslash or slash; text with neither
// gives an empty folder.
TEST_F(RecentFilesTest, FolderOfEntryKeepsTheSeparator) {
    EXPECT_EQ(folderOfEntry("C:\\data\\a.zqt"), "C:\\data\\");
    EXPECT_EQ(folderOfEntry("/home/u/a.zqt"), "/home/u/");
    EXPECT_EQ(folderOfEntry("RecentFile1"), "");
}

class RecentMenuTest : public AppFixture {};

// Entries 5 and 6 are filled, yet without entry 1 every item stays hidden, and the folder of entry
// 5 is not taken over either.
TEST_F(RecentMenuTest, NothingShownWithoutAFirstProject) {
    settings.save(kRecentSection, "RecentFile5", "/f/deck.dat");
    settings.save(kRecentSection, "RecentFile6", "/w/wave.txt");
    MainWindow& w = openWindow();
    for (int i = 0; i <= 6; ++i) {
        EXPECT_FALSE(w.action(QStringLiteral("mnuRecentFile(%1)").arg(i))->isVisible()) << i;
    }
    EXPECT_TRUE(w.data().switches.flipPath.empty());
}

TEST_F(RecentMenuTest, StartUpFillsTheItemsAndTheFolders) {
    settings.save(kRecentSection, "RecentFile1", "/p/one.zqt");
    // Entry 2 is left out: the gap hides its own item only, and item 3 still shows.
    settings.save(kRecentSection, "RecentFile3", "/p/three.zqt");
    settings.save(kRecentSection, "RecentFile5", "/f/deck.dat");
    MainWindow& w = openWindow();
    EXPECT_TRUE(w.action("mnuRecentFile(0)")->isVisible());
    EXPECT_EQ(w.action("mnuRecentFile(1)")->text(), "/p/one.zqt");
    EXPECT_FALSE(w.action("mnuRecentFile(2)")->isVisible());
    EXPECT_TRUE(w.action("mnuRecentFile(3)")->isVisible());
    EXPECT_TRUE(w.action("mnuRecentFile(5)")->isVisible());
    EXPECT_FALSE(w.action("mnuRecentFile(6)")->isVisible());
    EXPECT_EQ(w.data().switches.filePath, "/p/");
    EXPECT_EQ(w.data().switches.flipPath, "/f/");
}

TEST_F(RecentMenuTest, ReadingAWaveShowsItInItemSix) {
    settings.save(kRecentSection, "RecentFile1", "/p/one.zqt");
    MainWindow& w = openWindow();
    if (w.page(3)->metaObject()->indexOfSignal("recentWaveFileChanged()") < 0) {
        GTEST_SKIP() << "page 3 is not the wave page";
    }
    // Saved after the window has opened, so only the page's signal can bring the path into the
    // menu.
    settings.save(kRecentSection, "RecentFile6", "/w/wave.txt");
    QMetaObject::invokeMethod(w.page(3), "recentWaveFileChanged");
    EXPECT_TRUE(w.action("mnuRecentFile(6)")->isVisible());
    EXPECT_EQ(w.action("mnuRecentFile(6)")->text(), "/w/wave.txt");
}

// The wave editor opens modal from the Tools menu, and a wave it reads becomes item 6.
TEST_F(RecentMenuTest, WaveEditorReadsIntoItemSix) {
    settings.save(kRecentSection, "RecentFile1", "/p/one.zqt");
    MainWindow& w = openWindow();
    const auto wave = path("WAVE_DATA") / "ns.txt";
    std::filesystem::create_directories(wave.parent_path());
    writeBytes(wave, "3,0.01\r\n1\r\n-2\r\n3\r\n");
    dialogs.queue(QString::fromStdString(wave.string()));
    bool seen = false;
    // trigger() below does not return until the modal editor closes, so the clicks are scheduled
    // beforehand and run inside the editor's event loop. Without the Cancel click the test would
    // hang.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        seen = editor->objectName() == "Dialog7" && editor->windowTitle() == "地震波形の編集";
        editor->findChild<QPushButton*>("cmd_ns")->click();
        editor->findChild<QPushButton*>("CancelButton")->click();
    });
    w.action("hakei")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(prompter.asked().empty());
    // The three values read stay in the project data although the editor was left by its Cancel
    // button.
    EXPECT_EQ(w.data().working.counts.nsWaveCount, 3);
    EXPECT_EQ(w.action("mnuRecentFile(6)")->text(), QString::fromStdString(wave.string()));
}

}  // namespace
}  // namespace app::testing
