/*
 * Checks how readFlipDeck turns the text of a FLIP deck into layers, groundwater level, output
 * elevation and the FLIP tables of a project. Most tests take the sample deck, edit a few bytes of
 * it, write it to a temporary folder and read it back, so the expected numbers follow from the
 * sample's nodes, elements and material cards. A second group feeds decks and paths that must be
 * refused, and compares the whole project before and after to show that a failed read changes
 * nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "main/flip/deck/flip_deck.h"
#include "tests/support/temp_dir.h"

namespace flip {
namespace {

const std::filesystem::path kSample =
    std::filesystem::path(SORVENDA_SOURCE_DIR) / "main/flip/deck/tests/data/small_column.dat";

std::string sampleText() { return testsupport::readBytes(kSample); }

// Changes the first match only, so a pattern that occurs in both material blocks must include
// enough of the following lines to pick the right one. Patterns that span lines need CR LF, as the
// sample has. A pattern that is not found fails the test, but the text is returned unchanged and
// the test runs on.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class DeckTest : public ::testing::Test {
protected:
    // Every call overwrites the same file and reads into the same `data`, so a second read in one
    // test starts from what the first one left.
    common::Status read(const std::string& text) {
        testsupport::writeBytes(m_dir / "deck.dat", text);
        return readFlipDeck(m_dir / "deck.dat", data);
    }
    project::ProjectData data;
    testsupport::TempDir m_dir{"flip_deck_test"};
};

TEST_F(DeckTest, ReadsTheSampleColumn) {
    // These values differ from what the deck would give, so the checks below can tell a value that
    // was reset from one that was kept.
    data.flip.counts.sptCount = 4;
    data.flip.counts.inputWaveCount = 1000;
    data.flipData.flipElevation[6] = 99;  // beyond the deck's points: kept
    ASSERT_TRUE(readFlipDeck(kSample, data));

    const project::DataSet& f = data.flip;
    EXPECT_EQ(f.counts.layerCount, 3);
    EXPECT_EQ(f.counts.sptCount, 0);
    EXPECT_EQ(f.counts.inputWaveCount, 1000);  // the wave is the wave dialog's
    // Unit weight is density times 9.8, to one decimal: 1.8 gives 17.64, shown as 17.6. Vs is the
    // root of shear modulus over density: 72000 / 1.8 = 40000 gives 200, and 180000 / 2 = 90000
    // gives 300. The base has its 400 on its own card. Only the base's submerged weight is
    // lowered, by 10, to 9.6. The last column is the number of elements, not a thickness.
    struct Expected {
        double top, unitWeight, submerged, vs, elements;
    } rows[] = {{0, 17.6, 17.6, 200, 2}, {-4, 19.6, 19.6, 300, 2}, {-8, 19.6, 9.6, 400, 1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(f.layers[i].topElevation, rows[i].top);
        EXPECT_DOUBLE_EQ(f.layers[i].unitWeight, rows[i].unitWeight);
        EXPECT_NEAR(f.layers[i].submergedUnitWeight, rows[i].submerged, 1e-12);
        EXPECT_DOUBLE_EQ(f.layers[i].vs, rows[i].vs);
        EXPECT_EQ(f.layers[i].sublayerThickness, rows[i].elements);
    }
    // The groundwater marker in the sample names node 2, which lies at -2.
    EXPECT_EQ(f.site.groundWaterElevation, -2.0);

    const project::FlipData& fd = data.flipData;
    // The nodes stand in two columns of equal depth, so the last node number, 12, gives 12 / 2 = 6
    // points. Nodes 1 to 6 supply the elevations 0 to -10.
    EXPECT_EQ(fd.flipPointCount, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(fd.flipElevation[k], -2.0 * k);
    EXPECT_EQ(fd.flipElevation[6], 99);
    EXPECT_EQ(fd.flipWaveCond[0], 300);
    EXPECT_EQ(fd.flipWaveCond[1], 1000);
    EXPECT_EQ(fd.flipWaveCond[2], 0.01);
    EXPECT_EQ(data.options.flipOutputElevation, 0.0);
    // One row per table column, not per layer. Each column has one entry more than there are
    // layers, here 3 + 1, and the last stays 0.
    const std::vector<double> columns[7] = {
        {0, -4, -8, 0}, {98, 147, 0, 0}, {72000, 180000, 0, 0}, {1.8, 2, 2, 0},
        {0, 10, 0, 0},  {35, 30, 0, 0},  {200, 300, 400, 0}};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(fd.flipLayerColumns[c], columns[c]) << c;
}

TEST_F(DeckTest, KeepsTheSptPointsWhenAsked) {
    data.options.keepSoilPropsOnFlipRead = true;
    data.flip.counts.sptCount = 4;
    ASSERT_TRUE(readFlipDeck(kSample, data));
    EXPECT_EQ(data.flip.counts.sptCount, 4);
}

TEST_F(DeckTest, ColumnsAreTheShownValues) {
    // ρ 1.805 shows as 1.81 (half away from zero); Vs is √(Gma/ρ) unrounded in the layer.
    ASSERT_TRUE(read(replaced(sampleText(), "      1.80\r\n\r\n       0.0      35.0",
                              "     1.805\r\n\r\n       0.0      35.0")));
    EXPECT_EQ(data.flipData.flipLayerColumns[3][0], 1.81);
    // The layer's Vs uses the density as written, 1.805, not the rounded 1.81 of the table. Only
    // the table value is rounded, to 199.723.
    EXPECT_DOUBLE_EQ(data.flip.layers[0].vs, std::sqrt(72000 / 1.805));
    EXPECT_EQ(data.flipData.flipLayerColumns[6][0], 199.723);
    EXPECT_EQ(data.flip.layers[0].unitWeight, 17.7);  // 17.689
}

TEST_F(DeckTest, ShortWaveCardAndOtherOutputCodes) {
    std::string text = replaced(sampleText(), "#---ACCMAX-----ACCFA-NWRI------TMST------TMED-IFSW",
                                "#---ACCMAX-----ACCFA");
    // No type-3 definition with code 1: the node of the deck's last line ("END" reads 0).
    text = replaced(text, "         1    3    1\r\n         6    3    1",
                    "         1    3    2\r\n         6    3    2");
    // Start values that show what a short card does: the first entry is read as 300, the next two
    // are set to 0 because the card lacks their fields, and the fourth is not touched. The output
    // elevation of 3 must likewise give way to 0.
    data.flipData.flipWaveCond = {5, 6, 7, 8};
    data.options.flipOutputElevation = 3;
    ASSERT_TRUE(read(text));
    EXPECT_EQ(data.flipData.flipWaveCond, (std::array<double, 4>{300, 0, 0, 8}));
    EXPECT_EQ(data.options.flipOutputElevation, 0.0);
}

TEST_F(DeckTest, OddLastNodeRoundsHalvesToEven) {
    // Last node 7: 3.5 points rounds to 4, the elevations run to 2.5, rounded to 2: nodes 1-3.
    std::string text = sampleText();
    const size_t from = text.find("    8            1.0");
    // Removes nodes 8 to 12 with their line ends. The + 2 takes in the line end of the last node
    // but leaves the blank line that closes the block before ELEM.
    text.erase(from, text.find("\r\n\r\nELEM") + 2 - from);
    ASSERT_TRUE(read(text));
    EXPECT_EQ(data.flipData.flipPointCount, 4);
    EXPECT_EQ(data.flipData.flipElevation[2], -4.0);
    EXPECT_EQ(data.flipData.flipElevation[3], 0.0);
}

TEST_F(DeckTest, NodeBlockMayEndTheDeck) {
    std::string text = sampleText();
    const size_t from = text.find("COOR\r\n");
    const size_t to = text.find("\r\n\r\nELEM") + 4;
    // Leaves off the last two bytes, the blank line that normally closes the block, so that the
    // deck ends right after its last node. The block now also comes after the elements, so a
    // layer's top must be found whichever of the two is read first.
    const std::string nodes = text.substr(from, to - from - 2);
    text.erase(from, to - from);
    ASSERT_TRUE(read(text + nodes));
    EXPECT_EQ(data.flipData.flipPointCount, 6);
    EXPECT_EQ(data.flip.layers[2].topElevation, -8.0);
}

TEST_F(DeckTest, ElementsOfOtherMaterialsAreIgnored) {
    // A stray material between two elements of layer 1, and a layer-1 element after layer 2
    // has begun: neither counts.
    std::string text = replaced(sampleText(), "    2    1    2    3    9    8\r\n",
                                "    9    9    1\r\n    2    1    2    3    9    8\r\n");
    // Puts the stray element between the two elements of layer 2. Layer 2 must still count both of
    // them, and layer 1 must stay at 2 instead of rising to 3.
    text = replaced(text, "    4    2    4", "    9    1    1\r\n    4    2    4");
    ASSERT_TRUE(read(text));
    EXPECT_EQ(data.flip.layers[0].sublayerThickness, 2);
    EXPECT_EQ(data.flip.layers[1].sublayerThickness, 2);
}

TEST_F(DeckTest, LaterGroundwaterMarkerWinsAndIsNoElement) {
    // The marker line names node 3; the element it replaces is not counted.
    std::string text = replaced(sampleText(), "    3    2    3    4   10    9\r\n",
                                "#\r\n    3    2    3    4   10    9\r\n");
    ASSERT_TRUE(read(text));
    EXPECT_EQ(data.flip.site.groundWaterElevation, -4.0);
    // Layer 2 now begins with element 4 (node 4) and has one element.
    EXPECT_EQ(data.flip.layers[1].topElevation, -6.0);
    EXPECT_EQ(data.flip.layers[1].sublayerThickness, 1);
}

// Deck with `materials` ordinary materials before the base in both blocks.
std::string deckWithLayers(int materials) {
    // Right-aligns a number in a field of width w. Taking the minimum keeps the unsigned
    // subtraction from wrapping when the text is longer than the field; it is then used unpadded.
    auto r = [](const std::string& s, size_t w) {
        return std::string(w - std::min(w, s.size()), ' ') + s;
    };
    // Two HIST lines are needed, since with only one the count would come from the deck's last
    // line. The 1 ends in column 20, the last column of its field.
    std::string t = "HIST\r\nHIST               1\r\nMATE\r\n";
    for (int m = 1; m <= materials; ++m)
        t += r(std::to_string(m), 5) + "    2\r\n\r\n      1.80\r\n\r\n\r\n";
    t += r(std::to_string(materials + 1), 5) + "    7\r\n                          2.0\r\n";
    t += "COOR\r\n    1            0.0       0.0\r\n    2            0.0      -1.0\r\n\r\n";
    t += "ELEM\r\n";
    // One element for each material, base included, all starting at node 1. Only the material
    // number changes, which is enough to begin a new layer.
    for (int m = 1; m <= materials + 1; ++m) t += "    1" + r(std::to_string(m), 5) + "    1\r\n";
    t += "MATE\r\n";
    for (int m = 1; m <= materials; ++m)
        t += r(std::to_string(m), 5) +
             "    2\r\n      98.0   72000.0\r\n      1.80\r\n\r\n       0.0      35.0\r\n";
    t += r(std::to_string(materials + 1), 5) + "    7\r\n       0.0     400.0      2.00\r\n";
    t += "# for 24\r\n         1    3    1\r\n#---ACCMAX\r\n       3.0\r\n";
    return t;
}

TEST_F(DeckTest, HoldsAHundredAndOneLayers) {
    ASSERT_TRUE(read(deckWithLayers(100)));
    EXPECT_EQ(data.flip.counts.layerCount, 101);
    EXPECT_EQ(data.flipData.flipLayerColumns[6].size(), 102u);
    EXPECT_EQ(data.flip.layers[100].vs, 400);
}

// Each case spoils one thing in an otherwise readable deck. The first two kinds of refusal have a
// message of their own; the others begin with the general message and give the reason on a second
// line. The integer case fills columns 11 to 20 exactly, four letters, ten blanks and six digits,
// so the whole 100000 is read and found too large. In the last case 1E+308 is still a valid
// double, but multiplying it by 9.8 overflows.
TEST_F(DeckTest, RefusalsLeaveTheDataAsItWas) {
    const std::string general = kDeckUnreadableMessage;
    struct Case {
        const char* name;
        std::string deck;
        std::string message;  // the whole message, or its beginning for limits
        bool limit;
        int line;  // the line the message names; 0: none
    } cases[] = {
        {"no output definitions",
         replaced(sampleText(), "HIST               3", "HIST               0"),
         kNoOutputDefinitionsMessage, false, 3},
        {"n = 1, acceleration output on definition 2",
         replaced(sampleText(), "HIST               3", "HIST               1"),
         kNoAccelerationOutputMessage, false, 55},
        {"node above 200", replaced(sampleText(), "   12            1.0", "  201            1.0"),
         general + "\n節点番号が範囲(0～200)の外です: 201", true, 29},
        {"negative groundwater node", replaced(sampleText(), "    0    0    2", "    0    0   -1"),
         general + "\n節点番号が範囲(0～200)の外です: -1", true, 34},
        {"a hundred and two layers", deckWithLayers(101),
         general + "\n層の数が上限(101)を超えています: 102", true, 509},
        {"density 0 in the second block",
         replaced(sampleText(), "      1.80\r\n\r\n       0.0      35.0",
                  "       0.0\r\n\r\n       0.0      35.0"),
         general + "\n密度が0か、せん断弾性係数と密度から Vs を求められません", false, 43},
        {"no second material block",
         replaced(sampleText(), "\r\nMATE\r\n    1    2\r\n      98.0",
                  "\r\nXATE\r\n    1    2\r\n      98.0"),
         general + "\n2つ目の「MATE」で始まる行がありません", false, 0},
        {"element before the first layer", replaced(sampleText(), "ELEM\r\n", "ELEM\r\n\r\n"),
         general + "\n最初の層の材料番号より前に要素があります", false, 32},
        {"no wave card", replaced(sampleText(), "#---ACCMAX", "#---ACCMIN"),
         general + "\n「#---ACCMAX」で始まる行がありません", false, 0},
        {"integer field too large",
         replaced(sampleText(), "HIST               3", "HIST          100000"),
         general + "\n11～20桁目の値 100000 が整数の範囲(-32768～32767)の外です", false, 3},
        {"first block without a base",
         replaced(sampleText(), "    3    7\r\n       0.0     400.0      2.00\r\nCOOR",
                  "    3    2\r\n       0.0     400.0      2.00\r\nCOOR"),
         general + "\nファイルが「MATE」の項目の途中で終わっています", false, 67},
        {"empty file", "", kNoOutputDefinitionsMessage, false, 0},
        {"density beyond any unit weight",
         replaced(sampleText(), "      2.00\r\n\r\n\r\n", "    1E+308\r\n\r\n\r\n"),
         general + "\n値が大きすぎます", false, 12},
    };
    // Values in the data set, the FLIP tables and the options, so that a read which stored part of
    // its result before failing would show up in the comparison.
    data.flip.layers[0].vs = 123;
    data.flip.counts.layerCount = 7;
    data.flip.counts.sptCount = 5;
    data.flipData.flipWaveCond[0] = 11;
    data.options.flipOutputElevation = 2.5;
    const project::ProjectData before = data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const common::Status s = read(c.deck);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().message, c.message);
        EXPECT_EQ(s.error().line, c.line);
        EXPECT_EQ(s.error().file, (m_dir / "deck.dat").string());
        EXPECT_TRUE(data == before);
    }
}

TEST_F(DeckTest, AMissingDeckIsRefused) {
    const common::Status s = readFlipDeck(m_dir / "none.dat", data);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message, std::string(kDeckUnreadableMessage) + "\nnone.dat がありません");
}

// A pipe, a device or a folder chosen as the deck is refused before it is opened (nothing waits
// for a writer), a file far beyond any real deck before it is read, and one in UTF-16 by its
// encoding; a UTF-8 mark before the title is skipped.
TEST_F(DeckTest, OnlyARegularCp932FileOfARealSizeIsRead) {
    namespace fs = std::filesystem;
    ASSERT_EQ(::mkfifo((m_dir / "pipe.dat").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder.dat");
    testsupport::writeBytes(m_dir / "huge.dat", sampleText());
    // Extends the sample to 524,288,000 bytes, shown as 500 MB. The added part reads as zeros, and
    // file systems with sparse files need no disk space for it.
    fs::resize_file(m_dir / "huge.dat", std::uintmax_t{500} << 20);
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. The literal is split because the F would otherwise be taken as a further hex digit of
    // \xFE.
    testsupport::writeBytes(m_dir / "utf16.dat", std::string("\xFF\xFE"
                                                             "F\0L\0",
                                                             6));
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {m_dir / "pipe.dat", "pipe.dat はファイルではありません（名前付きパイプ）"},
        {m_dir / "folder.dat", "folder.dat はフォルダです"},
        {"/dev/zero", "zero はファイルではありません（デバイス）"},
        {m_dir / "huge.dat", "huge.dat は大きすぎます（500 MB、上限 64 MB）"},
        {m_dir / "utf16.dat",
         "utf16.dat は UTF-16 で書かれています。Shift_JIS (CP932) で保存し直してください"},
    };
    const project::ProjectData before = data;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const common::Status s = readFlipDeck(c.path, data);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().message, std::string(kDeckUnreadableMessage) + "\n" + c.reason);
        EXPECT_TRUE(data == before);
    }
    // The refused reads left `data` in its initial state, so it can be compared whole with a fresh
    // project that read the sample without the mark.
    ASSERT_TRUE(read("\xEF\xBB\xBF" + sampleText()));
    project::ProjectData plain;
    ASSERT_TRUE(readFlipDeck(kSample, plain));
    EXPECT_TRUE(data == plain);
}

TEST_F(DeckTest, ASingleHistLineGivesTheCountFromTheLastLine) {
    // Without a second HIST line the count comes from the deck's last line ("END" reads 0).
    std::string text = replaced(sampleText(), "HIST\r\n", "");
    // Dropping the bare HIST line leaves the one with the 3 as the only HIST line, and its 3 is
    // not used.
    EXPECT_EQ(read(text).error().message, kNoOutputDefinitionsMessage);
    text += "          2\r\n";
    EXPECT_TRUE(read(text));
}

}  // namespace
}  // namespace flip
