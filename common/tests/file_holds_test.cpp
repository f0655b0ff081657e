/*
 * Plants files in a temporary folder, removes some through one FileHolds by names and patterns in
 * another case, and checks the folder both while that object lives and after it is gone.
 */
#include "common/file_holds.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Names go at once, whatever their case; a link goes as the link, the file it names stays.
TEST(FileHolds, RemovedNamesGoAtOnceLinksAsLinks) {
    testsupport::TempDir temp("file_holds_test");
    const fs::path dir = temp.path();
    fs::create_directory(dir / "elsewhere");
    std::ofstream(dir / "elsewhere" / "target") << "kept";
    fs::create_symlink(dir / "elsewhere" / "target", dir / "fu_spc.csv");
    std::ofstream(dir / "SEK_KH.DAT") << "x";
    std::ofstream(dir / "as.bmp") << "x";
    std::ofstream(dir / "keep.txt") << "x";
    {
        common::FileHolds holds;
        // "*S.BMP" takes as.bmp, the star standing for "a"; "none" matches no file, and the call
        // must still return nullopt.
        const char* const patterns[] = {"sek_kh.dat", "fu_spc.csv", "*S.BMP", "none"};
        EXPECT_EQ(holds.deleteMatchingNoCase(dir, patterns), std::nullopt);
        EXPECT_FALSE(fs::exists(dir / "SEK_KH.DAT"));
        // Asks about the link itself: exists() follows links, so it would also be false for a link
        // left dangling.
        EXPECT_FALSE(fs::is_symlink(dir / "fu_spc.csv"));
        EXPECT_FALSE(fs::exists(dir / "as.bmp"));
        holds.releaseInBackground();
        std::ofstream(dir / "ZQT_JKN.cal") << "x";
        EXPECT_EQ(holds.removeNoCase(dir, "ZQT_JKN.CAL"), 1);
    }
    EXPECT_TRUE(fs::exists(dir / "keep.txt"));
    EXPECT_TRUE(fs::exists(dir / "elsewhere" / "target"));
    // Not recursive: of six entries made here four are gone, leaving keep.txt and elsewhere, so a
    // stray extra file would fail this.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}
}  // namespace
