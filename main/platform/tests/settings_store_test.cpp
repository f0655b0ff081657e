/*
 * Checks that settings are kept by section and key, and that a missing key gives the caller's
 * default. The file store is written, destroyed and opened again on the same path, so the values
 * read back come from the file; the memory store has to follow the same rules without one.
 */
#include "main/platform/settings_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/application.h"

namespace platform {
namespace {

TEST(IniSettingsStore, ValuesSurviveAReopenAndMissingKeysGiveTheDefault) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Pelvar_xxx.ini");
    {
        // The inner block ends this store before the second one opens the file.
        IniSettingsStore store(ini);
        EXPECT_EQ(store.get("Settings", "VerCheckFlag", "False"), "False");
        store.save("Settings", "VerCheckFlag", "True");
        // Non-ASCII letters and a blank in the value, and a blank in the section name, must
        // survive the file.
        store.save("Recent Files", "RecentFile1", "/home/技術者/data/岸壁 A.zqt");
        store.save("Recent Files", "RecentFile2", "/data/b.zqt");
        store.save("Settings", "Hz_PdfFlag", "1");
    }
    IniSettingsStore reopened(ini);
    EXPECT_EQ(reopened.get("Settings", "VerCheckFlag", "False"), "True");
    EXPECT_EQ(reopened.get("Recent Files", "RecentFile1"), "/home/技術者/data/岸壁 A.zqt");
    EXPECT_EQ(reopened.get("Settings", "Eki_PdfFlag", "0"), "0");
    // Without a default argument a missing key reads as empty text.
    EXPECT_EQ(reopened.get("Recent Files", "RecentFile3"), "");

    const auto recent = reopened.getSection("Recent Files");
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0],
              std::make_pair(QString("RecentFile1"), QString("/home/技術者/data/岸壁 A.zqt")));
    EXPECT_EQ(recent[1].first, "RecentFile2");
    EXPECT_TRUE(reopened.getSection("Nothing").empty());
}

TEST(MemorySettingsStore, BehavesLikeTheFileStore) {
    MemorySettingsStore store;
    EXPECT_EQ(store.get("Settings", "VerCheckFlag", "False"), "False");
    store.save("Settings", "VerCheckFlag", "True");
    store.save("Settings", "VerCheckFlag", "False");
    // The default "x" was never saved, so "False" shows that the second save replaced the first.
    EXPECT_EQ(store.get("Settings", "VerCheckFlag", "x"), "False");
    EXPECT_EQ(store.getSection("Settings").size(), 1u);
    EXPECT_TRUE(store.getSection("Recent Files").empty());
}

}  // namespace
}  // namespace platform
