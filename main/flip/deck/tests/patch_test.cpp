/*
 * Checks how patchFlipCalStressOutput rewrites the deck in the work folder before a run, and how
 * flipCalHasAccMaxCard tells which input-wave layout a deck expects. The patch first copies the
 * deck to the backup file, then edits the lines of the time loop whose count it is given and the
 * stress output lines after that loop. Each test writes a small deck, calls the function and
 * compares the files byte for byte or looks at the answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/flip/deck/flip_deck.h"
#include "tests/support/temp_dir.h"

namespace flip {
namespace {
namespace fs = std::filesystem;

class PatchTest : public ::testing::Test {
protected:
    // The deck is written straight into the work folder, so the folder has to exist before any
    // test body runs.
    PatchTest() { fs::create_directories(workFolder(m_dir.path())); }
    fs::path file(const char* name) const { return workFolder(m_dir.path()) / name; }
    void writeDeck(const std::string& text) const {
        testsupport::writeBytes(file(kDeckFile), text);
    }
    std::string deck() const { return testsupport::readBytes(file(kDeckFile)); }
    std::string backup() const { return testsupport::readBytes(file(kDeckBackupFile)); }
    const fs::path& dir() const { return m_dir.path(); }

    testsupport::TempDir m_dir{"flip_patch_test"};
};

TEST_F(PatchTest, RewritesTheStressOutputOfTheTimeLoop) {
    const std::string before =
        "TITL\r\n"
        "STNM               1         3       300\r\n"  // before the loop: unchanged
        " 1000      0.01\r\n"
        "LOOP      1000    1\r\n"
        "STEP\r\n"
        "STRS               1         1\r\n"
        "LOOP         5\r\n"
        "STRS               2         2\r\n"
        "NEXT\r\n"
        "NEXT   \r\n"
        "STNM               1         3       300\r\n"
        "STSM               2         3    3 \x83\x52\r\n"  // "３"-like double byte kept
        "STNM               1         2       300\r\n"
        "END";  // no line end: the copy ends every line with CR LF
    writeDeck(before);
    ASSERT_TRUE(patchFlipCalStressOutput(dir(), 1000));
    EXPECT_EQ(backup(), before + "\r\n");
    // Both STRS lines inside the loop go, the one in the inner loop too, and a single new one is
    // put before the NEXT that closes the outer loop. The first NEXT only closes LOOP 5, so
    // nesting has to be counted. After the loop, the lines with a 3 in the second field change to
    // 1, and 300 to 100; the line with a 2 stays.
    EXPECT_EQ(deck(),
              "TITL\r\n"
              "STNM               1         3       300\r\n"
              " 1000      0.01\r\n"
              "LOOP      1000    1\r\n"
              "STEP\r\n"
              "LOOP         5\r\n"
              "NEXT\r\n"
              "STRS               1         3\r\n"
              "NEXT   \r\n"
              "STNM               1         1       100\r\n"
              "STSM               2         1    1 \x83\x52\r\n"
              "STNM               1         2       300\r\n"
              "END\r\n");

    // Patching a patched deck gives the same deck; the copy holds the patched one.
    const std::string once = deck();
    ASSERT_TRUE(patchFlipCalStressOutput(dir(), 1000));
    // The second run removes the STRS line the first one added and puts it back in the same place.
    EXPECT_EQ(deck(), once);
    EXPECT_EQ(backup(), once);
}

TEST_F(PatchTest, TheLoopCountIsAWholeNumber) {
    // 4000 is not 400, nor is 400.5; the deck stays as it was, its copy is still written.
    const std::string text = "LOOP      4000    1\r\nLOOP     400.5\r\nSTRS\r\nNEXT\r\n";
    writeDeck(text);
    ASSERT_TRUE(patchFlipCalStressOutput(dir(), 400));
    EXPECT_EQ(deck(), text);
    EXPECT_EQ(backup(), text);
    // Now the outer loop matches. The only NEXT closes the inner loop, so the STRS line is dropped
    // and no new one is added.
    ASSERT_TRUE(patchFlipCalStressOutput(dir(), 4000));
    EXPECT_EQ(deck(), "LOOP      4000    1\r\nLOOP     400.5\r\nNEXT\r\n");  // inner loop unclosed
}

TEST_F(PatchTest, ALoopWithoutItsNextLosesItsStressLinesOnly) {
    // The deck has bare LF line ends, and the result has CR LF. With no NEXT the loop never ends,
    // so the STNM line still counts as inside it and keeps its 3.
    writeDeck("LOOP 100\nSTRS   1\nSTEP\nSTNM               1         3\n");
    ASSERT_TRUE(patchFlipCalStressOutput(dir(), 100));
    EXPECT_EQ(deck(), "LOOP 100\r\nSTEP\r\nSTNM               1         3\r\n");
}

TEST_F(PatchTest, AMissingDeckFailsAndWritesNothing) {
    const common::Status s = patchFlipCalStressOutput(dir(), 100);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.error().reported);  // the run ends without a message
    EXPECT_FALSE(fs::exists(file(kDeckBackupFile)));
    EXPECT_FALSE(fs::exists(file(kDeckFile)));
}

TEST_F(PatchTest, TellsTheInputWaveForm) {
    EXPECT_TRUE(flipCalHasAccMaxCard(dir()));  // no deck counts as the long form
    writeDeck("X\r\n#---ACCMAX-----ACCFA-NWRI------TMST------TMED-IFSW\r\n 3.0\r\n");
    EXPECT_TRUE(flipCalHasAccMaxCard(dir()));
    writeDeck(
        "X\r\n#---ACCMAX-----ACCFA\r\n "
        "3.0\r\n#---ACCMAX-----ACCFA-NWRI------TMST------TMED-IFSW\r\n");
    EXPECT_FALSE(flipCalHasAccMaxCard(dir()));  // the first card decides
    writeDeck("X\r\n#---ACCMAX-----ACCFA-NWRI------TMST------TMED-IFSW \r\n");
    EXPECT_FALSE(flipCalHasAccMaxCard(dir()));  // the whole line counts
    // The same card without a line end, as the last line of the deck, still matches.
    writeDeck("X\r\n#---ACCMAX-----ACCFA-NWRI------TMST------TMED-IFSW");
    EXPECT_TRUE(flipCalHasAccMaxCard(dir()));
}

}  // namespace
}  // namespace flip
