#include "main/project/project_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "common/cp932.h"
#include "engines/response/exchange/files.h"
#include "main/project/reset.h"
#include "main/project/tests/test_support.h"
#include "tests/support/other_user.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace project {
namespace {

namespace fs = std::filesystem;
using test::ProgramDir;
using test::readBytes;
using test::writeBytes;

std::string bytesOf(ProjectData d, const fs::path& programDir) {
    auto bytes = formatConditionFile(d, programDir);
    EXPECT_TRUE(bytes.ok());
    return bytes ? *bytes : std::string();
}

// A FLIP deck with a node card: nodes 1 to 40 at elevation -node (LF line ends on purpose).
std::string flipDeck() {
    std::string deck = "FLIP 岸壁モデル\nPARAM   1\nCOOR\n";
    for (int node = 1; node <= 40; ++node) {
        char line[64];
        std::snprintf(line, sizeof line, "%5d%5s%10.3f%10.3f\n", node, "", node * 0.5, -1.0 * node);
        deck += line;
    }
    deck += "\nEND\n";
    return common::utf8ToCp932(deck);
}

TEST(ProjectFile, ResetProjectHasTheExactLayout) {
    ProgramDir dir;
    ProjectData d;
    resetConditions(d, dir.path());
    std::vector<std::string> want = {"000012", std::string(64, ' ')};
    for (const char* o : {"0",   "6",  "0",    "1", "1", "0", "0", "0", "0", "0", "0", "256",
                          "0.1", "10", "0.05", "0", "0", "0", "0", "2", "0", "0", "0"})
        want.push_back(o);
    auto conditions = [&](const char* type) {
        for (const char* c :
             {type, "0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0", "15,10,10,20,20", "1,1,1,1,1", "30", "0",
              "1.05,-0.88,0.96,-0.23,1,6.8", "0.36,-0.29,1.78,-0.55,0.04",
              "0.04,0.08,0.04,0.44,0.28", "0", "0", "0.2", "1000", "550", "0"})
            want.push_back(c);
    };
    auto countsAndGround = [&] {
        for (const char* c : {"0", "0", "0", "0", "0", "0", "11", "0", "0"}) want.push_back(c);
        for (int i = 0; i < 7; ++i) want.push_back("0");  // site
        for (const char* c : {"\"\"", "0", "3", "0", "0", "0", "0"}) want.push_back(c);
    };
    conditions("0");
    countsAndGround();
    for (int i = 1; i <= 10; ++i) {
        want.push_back("\"オリジナル" + std::to_string(i) + "\"");
        want.push_back("0");
    }
    conditions("-1");
    countsAndGround();
    for (const char* c : {"0,0,0", "\"ファイル名\"", "0"}) want.push_back(c);
    ASSERT_EQ(want.size(), 128u);
    EXPECT_EQ(bytesOf(d, dir.path()), test::cp932File(want));
}

TEST(ProjectFile, WrittenAndReadBackGivesTheSameBytes) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    writeBytes(dir.flip() / "FLIP_CAL.dat", flipDeck());
    const std::string base = (dir.path() / "data" / "岸壁").string();
    fs::create_directories(dir.path() / "data");
    ASSERT_TRUE(writeConditionFile(d, base, 0, dir.path()).ok());
    EXPECT_EQ(d.options.jobName, "○○港 岸壁改良, 第２工区 ｶﾞﾝﾍﾟｷ");  // trimmed in the model
    const std::string first = readBytes(base + ".ZQT");
    EXPECT_NE(first.find(common::utf8ToCp932("\"八戸港 ﾊﾁﾉﾍ NS波\"\r\n")), std::string::npos);
    EXPECT_NE(first.find("\r\n1.5\r\n-2.25\r\n1E-07\r\n123456.789\r\n"), std::string::npos);
    EXPECT_EQ(first.find("\n\n"), std::string::npos);  // every line ends in CR LF

    fs::remove(dir.flip() / "FLIP_CAL.dat");
    dir.touch(dravolt::kSoepAnsFile);  // results of whatever was open before
    ProjectData back;
    resetConditions(back, dir.path());
    ASSERT_TRUE(readProjectFile(back, base, dir.path()).ok());
    EXPECT_EQ(back.projectFileVersion, 12);
    EXPECT_FALSE(dir.has(dravolt::kSoepAnsFile));
    EXPECT_EQ(back.options.jobName, d.options.jobName);
    EXPECT_EQ(back.working.inputWave.acc.size(), 5u);
    EXPECT_EQ(back.working.layers[1].vs, 300.0);
    EXPECT_TRUE(back.working.sptRecords[1].excluded);
    EXPECT_EQ(back.working.sptRecords[1].equivN, -99.0);
    EXPECT_EQ(back.saved.layers[1].vs, 300.0);
    EXPECT_EQ(back.flip.conditions.structureType, kFishingGravityQuayWall);
    EXPECT_EQ(back.flipData.flipLayerColumns[6][0], 9.25);
    EXPECT_EQ(back.materialCurves[0].name, "粘土ｸﾚｲ");
    // The deck is re-created in the FLIP folder and its node card gives the output points.
    EXPECT_EQ(common::splitLines(readBytes(dir.flip() / "FLIP_CAL.dat")),
              common::splitLines(flipDeck()));
    EXPECT_EQ(back.flipData.flipPointCount, 20);
    EXPECT_EQ(back.flipData.flipElevation[0], -1.0);
    EXPECT_EQ(back.flipData.flipElevation[19], -20.0);

    ASSERT_TRUE(writeConditionFile(back, base, 0, dir.path()).ok());
    EXPECT_EQ(readBytes(base + ".ZQT"), first);
    // Read once more, the file gives the very same project.
    ProjectData again;
    resetConditions(again, dir.path());
    ASSERT_TRUE(readProjectFile(again, base, dir.path()).ok());
    EXPECT_TRUE(again == back);
}

TEST(ProjectFile, ExistingFileIsReplacedWhateverTheCaseOfItsExtension) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    const fs::path lower = dir.path() / "Quay.zqt";
    writeBytes(lower, "old");
    const std::string base = (dir.path() / "Quay").string();
    ASSERT_TRUE(writeConditionFile(d, base, 0, dir.path()).ok());
    EXPECT_FALSE(fs::exists(dir.path() / "Quay.ZQT"));
    EXPECT_EQ(readBytes(lower), bytesOf(d, dir.path()));
    ProjectData back;
    EXPECT_TRUE(readProjectFile(back, base, dir.path()).ok());
}

TEST(ProjectFile, SnapshotGoesToTheProgramFolder) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    ASSERT_TRUE(writeConditionFile(d, "ORG", 1, dir.path()).ok());
    EXPECT_EQ(readBytes(dir.path() / "ZQT_JKN.ORG"), bytesOf(d, dir.path()));
}

TEST(ProjectFile, TextsThatWouldBreakTheFileStillReadBack) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    d.working.inputWave.title = "EL \"CENTRO\" 1940";
    d.options.jobName = "\"A\",B";
    const std::string base = (dir.path() / "q").string();
    ASSERT_TRUE(writeConditionFile(d, base, 0, dir.path()).ok());
    ProjectData back;
    ASSERT_TRUE(readProjectFile(back, base, dir.path()).ok());
    EXPECT_EQ(back.working.inputWave.title, "EL 'CENTRO' 1940");
    EXPECT_EQ(back.options.jobName, "\"A\",B");
    EXPECT_EQ(back.working.counts.layerCount, 2);
}

// A character code page 932 cannot hold is saved as one "?", never as one per byte of its UTF-8
// form, and the texts that hold one are named with it.
TEST(ProjectFile, CharactersTheFileCannotHoldAreOneMarkEachAndNamed) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    d.options.jobName = "Café ½ 한글 😀";
    d.materialCurves[2].name = "粘土ｸﾚｲ～Ⅰ";  // held whole
    d.flipData.flipDataFile = "C:\\FLIP\\한글.dat";
    EXPECT_EQ(unheldTexts(d),
              (std::vector<std::string>{"業務名称「é½한글😀」", "FLIP解析ﾌｧｲﾙ名「한글」"}));
    EXPECT_EQ(unheldTextsMessage(d),
              std::string(kUnheldTextsMessage) + "\n業務名称「é½한글😀」\nFLIP解析ﾌｧｲﾙ名「한글」");
    const std::string base = (dir.path() / "q").string();
    ASSERT_TRUE(writeConditionFile(d, base, 0, dir.path()).ok());
    ProjectData back;
    ASSERT_TRUE(readProjectFile(back, base, dir.path()).ok());
    EXPECT_EQ(back.options.jobName, "Caf? ? ?? ?");
    EXPECT_EQ(back.flipData.flipDataFile, "C:\\FLIP\\??.dat");
    EXPECT_EQ(back.materialCurves[2].name, "粘土ｸﾚｲ～Ⅰ");
    EXPECT_TRUE(unheldTexts(back).empty());
    EXPECT_EQ(unheldTextsMessage(back), "");
}

// Builds of a while saved a table cell's typed text as a text item where the layout has a
// number. Such a file still reads: the cell takes the number the text begins with (0 when none)
// and is named; saved again, the file holds numbers only.
TEST(ProjectFile, AnOldFilesTextWhereANumberStandsReadsAsItsLeadingNumberAndIsNamed) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    std::vector<std::string> lines = common::splitLines(bytesOf(d, dir.path()));
    // 1-based lines of the layout: 25 of the header and options, 17 of the conditions and 9 of
    // the counts; then the two layers (ten lines each), the Tb row (2), the site (7), the SPT
    // points (five lines each), the wave (7 + 4 samples), the curves (20 + 2 points); then the
    // FLIP set's conditions (17) and counts (9) and its layer.
    struct Edit {
        size_t line;
        const char* number;
        const char* text;
    };
    const Edit edits[] = {{51 + 5, "3", "3a"},            // layer 1 MaterialNo
                          {51 + 10 + 1, "-10", "O.5"},    // layer 2 TopElevation
                          {51 + 29 + 5 + 2, "11", "l1"},  // SPT point 2 N
                          {149 + 4, "180", "ｖｓ"}};      // FLIP layer 1 Vs
    for (const Edit& e : edits) {
        ASSERT_EQ(lines[e.line - 1], e.number) << e.line;
        lines[e.line - 1] = common::utf8ToCp932("\"" + std::string(e.text) + "\"");
    }
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    writeBytes(dir.path() / "old.ZQT", bytes);

    ProjectData back;
    std::vector<TextCell> cells;
    const std::string base = (dir.path() / "old").string();
    ASSERT_TRUE(readProjectFile(back, base, dir.path(), nullptr, &cells).ok());
    EXPECT_EQ(back.working.layers[0].materialNo, 3);
    EXPECT_EQ(back.working.layers[1].topElevation, 0.0);
    EXPECT_EQ(back.working.layers[1].vs, 300.0);
    EXPECT_EQ(back.working.sptRecords[1].n, 0.0);
    EXPECT_EQ(back.flip.layers[0].vs, 0.0);
    const std::vector<TextCell> named = {
        {"地盤条件 1行目「材料特性」", "3a", 3},
        {"地盤条件 2行目「層上限標高(m)」", "O.5", 0},
        {"液状化条件 2行目「Ｎ値」", "l1", 0},
        {"FLIP解析データ 地盤条件 1行目「せん断波速度(m/sec)」", "ｖｓ", 0}};
    EXPECT_EQ(cells, named);
    EXPECT_EQ(textCellsMessage(cells), std::string(kTextCellsReadMessage) +
                                           "\n地盤条件 1行目「材料特性」の「3a」→ 3"
                                           "\n地盤条件 2行目「層上限標高(m)」の「O.5」→ 0"
                                           "\n液状化条件 2行目「Ｎ値」の「l1」→ 0"
                                           "\nFLIP解析データ 地盤条件 1行目「せん断波速度(m/sec)」"
                                           "の「ｖｓ」→ 0");
    EXPECT_EQ(textCellsMessage({}), "");

    ASSERT_TRUE(writeConditionFile(back, base, 0, dir.path()).ok());
    const std::vector<std::string> again = common::splitLines(readBytes(base + ".ZQT"));
    ASSERT_EQ(again.size(), lines.size());
    for (const Edit& e : edits) EXPECT_EQ(again[e.line - 1], e.line == 56 ? "3" : "0") << e.line;
    // A file of numbers names no cell.
    ASSERT_TRUE(readProjectFile(back, base, dir.path(), nullptr, &cells).ok());
    EXPECT_TRUE(cells.empty());
}

TEST(ProjectFile, NewerVersionReadsLikeTwelve) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    std::string bytes = bytesOf(d, dir.path());
    bytes.replace(0, 6, "000013");
    writeBytes(dir.path() / "n.ZQT", bytes);
    ProjectData back;
    ASSERT_TRUE(readProjectFile(back, (dir.path() / "n").string(), dir.path()).ok());
    EXPECT_EQ(back.projectFileVersion, 13);
    EXPECT_TRUE(back.options.outputWave2E);
}

TEST(ProjectFile, SwitchesTickedOnlyByOneReadOtherValuesAsOff) {
    ProgramDir dir;
    std::vector<std::string> lines = common::splitLines(bytesOf(test::sampleProject(), dir.path()));
    // Option lines from the file's start: 5 judgement, 6 and 7 the two wave-form corrections,
    // 8 the N range, 10 the seismic coefficient, 11 the output position, 13 the spectra.
    for (int line : {5, 6, 7, 8, 10, 11, 13}) lines[line - 1] = "2";
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    writeBytes(dir.path() / "s.ZQT", bytes);
    ProjectData back;
    ASSERT_TRUE(readProjectFile(back, (dir.path() / "s").string(), dir.path()).ok());
    EXPECT_FALSE(back.options.judgeLiquefaction);
    EXPECT_FALSE(back.options.waveformCorrection);
    EXPECT_FALSE(back.options.flipWaveformCorrection);
    EXPECT_FALSE(back.options.calculateKh);
    EXPECT_FALSE(back.options.computeResponseSpectrum);
    EXPECT_TRUE(back.options.nRangeCheck);
    EXPECT_TRUE(back.options.outputAtElevation);
    const auto saved = common::splitLines(bytesOf(back, dir.path()));
    for (int line : {5, 6, 7, 10, 13}) EXPECT_EQ(saved[line - 1], "0") << line;
}

TEST(ProjectFile, ReadForcesTheReservedCountsOfTheWorkingSetOnly) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    d.working.counts.reservedCountC = 4;
    d.working.counts.dampingSetCount = 7;
    d.flip.counts.reservedCountC = 4;
    d.flip.counts.dampingSetCount = 7;
    writeBytes(dir.path() / "r.ZQT", bytesOf(d, dir.path()));
    ProjectData back;
    ASSERT_TRUE(readProjectFile(back, (dir.path() / "r").string(), dir.path()).ok());
    EXPECT_EQ(back.working.counts.reservedCountC, 0);
    EXPECT_EQ(back.working.counts.dampingSetCount, 11);
    EXPECT_EQ(back.flip.counts.reservedCountC, 4);
    EXPECT_EQ(back.flip.counts.dampingSetCount, 7);
}

// Damaged files: the read is refused with the file and line, and neither the data loaded
// before nor any file of the program folder changes.
TEST(ProjectFile, DamagedFileLeavesEverythingAsItWas) {
    ProgramDir dir;
    ProjectData good = test::sampleProject();
    writeBytes(dir.flip() / "FLIP_CAL.dat", flipDeck());
    const std::string valid = bytesOf(good, dir.path());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = valid;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case {
        const char* name;
        std::string bytes;
        int line;  // where the reader stopped; 0: somewhere after line 1
    };
    const Case cases[] = {
        {"empty", "", 1},
        {"truncated in the options", valid.substr(0, 120), 0},
        {"truncated in the wave", valid.substr(0, valid.find("123456.789")), 0},
        {"truncated in the deck", valid.substr(0, valid.size() - 40), 0},
        {"text for a number", replaced("\r\n256\r\n", "\r\nabc\r\n"), 14},
        {"layer count beyond the table",
         replaced("\r\n2\r\n2\r\n0\r\n0\r\n4\r\n", "\r\n102\r\n2\r\n0\r\n0\r\n4\r\n"), 43},
        {"integer beyond 16 bits", replaced("\r\n256\r\n", "\r\n99999\r\n"), 14},
        {"node beyond the node table", replaced("   40", "  201"), 0},
    };
    for (const Case& c : cases) {
        ProjectData d = test::sampleProject();
        const std::string before = bytesOf(d, dir.path());
        const std::string deckBefore = readBytes(dir.flip() / "FLIP_CAL.dat");
        dir.touch(dravolt::kInputFile);
        writeBytes(dir.path() / "bad.ZQT", c.bytes);

        common::Status status = readProjectFile(d, (dir.path() / "bad").string(), dir.path());
        ASSERT_FALSE(status.ok()) << c.name;
        EXPECT_EQ(status.error().message, kProjectReadFailed) << c.name;
        EXPECT_EQ(status.error().file, (dir.path() / "bad.ZQT").string()) << c.name;
        EXPECT_NE(status.error().text().find("bad.ZQT"), std::string::npos) << c.name;
        if (c.line > 0) {
            EXPECT_EQ(status.error().line, c.line) << c.name;
        } else {
            EXPECT_GT(status.error().line, 1) << c.name;
        }
        EXPECT_EQ(bytesOf(d, dir.path()), before) << c.name;
        EXPECT_TRUE(dir.has(dravolt::kInputFile)) << c.name;
        EXPECT_EQ(readBytes(dir.flip() / "FLIP_CAL.dat"), deckBefore) << c.name;
    }
}

// The one-dimensional wave goes to the response engine: a count beyond its limit is refused at
// the count's line, before the samples take memory, with the limit in the message.
TEST(ProjectFile, AWaveLongerThanTheEngineTakesIsRefusedAtItsCount) {
    ProgramDir dir;
    ProjectData good = test::sampleProject();
    std::string bytes = bytesOf(good, dir.path());
    const std::string counts = "\r\n2\r\n2\r\n0\r\n0\r\n4\r\n";
    const size_t at = bytes.find(counts);
    ASSERT_NE(at, std::string::npos);
    for (const char* count : {"10000000", "32769"}) {
        std::string text = bytes;
        text.replace(at, counts.size(), "\r\n2\r\n2\r\n0\r\n0\r\n" + std::string(count) + "\r\n");
        writeBytes(dir.path() / "long.ZQT", text);
        ProjectData d = test::sampleProject();
        common::Status status = readProjectFile(d, (dir.path() / "long").string(), dir.path());
        ASSERT_FALSE(status.ok()) << count;
        EXPECT_EQ(status.error().message, std::string(kProjectReadFailed) + "\n" +
                                              "32768件以上の波形ﾌｧｲﾙは読み込み出来ません。");
        EXPECT_EQ(status.error().line, 47) << count;
        EXPECT_NE(status.error().text().find("long.ZQT (47行目)"), std::string::npos);
        EXPECT_EQ(d.working.counts.inputWaveCount, 4);
    }
}

TEST(ProjectFile, FieldsTheFileLacksDoNotComeFromTheParkedSet) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    const std::string base = (dir.path() / "p").string();
    ASSERT_TRUE(writeConditionFile(d, base, 0, dir.path()).ok());
    // What the FLIP navigator parks in the saved set while another project is open.
    d.saved.conditions.designKh = 0.25;
    d.saved.conditions.bodyKh = 0.3;
    d.saved.conditions.fishingStructure = 1;
    d.saved.counts.judgedSptCount = 5;
    d.flip.counts.judgedSptCount = 4;  // the FLIP set's defaults keep it: the read does not
    ASSERT_TRUE(readProjectFile(d, base, dir.path()).ok());
    EXPECT_EQ(d.flip.counts.judgedSptCount, 0);
    EXPECT_EQ(d.working.conditions.designKh, 0);
    EXPECT_EQ(d.working.conditions.bodyKh, 0);
    EXPECT_EQ(d.working.conditions.fishingStructure, 0);
    EXPECT_EQ(d.working.counts.judgedSptCount, 0);
    EXPECT_EQ(d.working.conditions.structureType, kCantileverSheetPileC);
}

TEST(ProjectFile, PreviousDeckGoesEvenWhenAWorkFileStays) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();  // no deck in the FLIP folder: the file carries none
    const std::string base = (dir.path() / "p").string();
    ASSERT_TRUE(writeConditionFile(d, base, 0, dir.path()).ok());
    writeBytes(dir.flip() / "FLIP_CAL.dat", flipDeck());  // the previous project's deck
    dir.touch(dravolt::kInputFile);
    ResetOutcome deleted;
    {
        test::Undeletable lock(dir.path() / dravolt::kInputFile);
        if (lock.skipped()) GTEST_SKIP() << "cannot make a file undeletable here";
        ASSERT_TRUE(readProjectFile(d, base, dir.path(), &deleted).ok());
    }
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(fs::exists(dir.flip() / "FLIP_CAL.dat"));
}

TEST(ProjectFile, MissingFileIsRefused) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    common::Status status = readProjectFile(d, (dir.path() / "none").string(), dir.path());
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, std::string(kProjectReadFailed) + "\nnone.ZQT がありません");
    EXPECT_EQ(d.working.counts.layerCount, 2);
}

// A pipe, a device or a folder in the project's place is refused before it is opened (nothing
// waits for a writer), a file far beyond any real project before it is read, and a file in
// UTF-16 by its encoding; a UTF-8 mark before the version is skipped.
TEST(ProjectFile, OnlyARegularCp932FileOfARealSizeIsRead) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    const std::string valid = bytesOf(d, dir.path());
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.ZQT").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder.ZQT");
    fs::create_symlink("/dev/zero", dir.path() / "zero.ZQT");
    writeBytes(dir.path() / "huge.ZQT", valid);
    fs::resize_file(dir.path() / "huge.ZQT", std::uintmax_t{500} << 20);
    writeBytes(dir.path() / "utf16.ZQT", std::string("\xFF\xFE"
                                                     "0\0"
                                                     "0\0",
                                                     6));
    const struct {
        const char* base;
        std::string reason;
    } cases[] = {
        {"pipe", "pipe.ZQT はファイルではありません（名前付きパイプ）"},
        {"folder", "folder.ZQT はフォルダです"},
        {"zero", "zero.ZQT はファイルではありません（デバイス）"},
        {"huge", "huge.ZQT は大きすぎます（500 MB、上限 64 MB）"},
        {"utf16", "utf16.ZQT は UTF-16 で書かれています。Shift_JIS (CP932) で保存し直してください"},
    };
    for (const auto& c : cases) {
        ProjectData read = d;
        read.options.jobName = "unchanged";
        common::Status status = readProjectFile(read, (dir.path() / c.base).string(), dir.path());
        ASSERT_FALSE(status.ok()) << c.base;
        EXPECT_EQ(status.error().message, std::string(kProjectReadFailed) + "\n" + c.reason);
        EXPECT_EQ(read.options.jobName, "unchanged");
    }
    writeBytes(dir.path() / "bom.ZQT", "\xEF\xBB\xBF" + valid);
    ProjectData read = test::sampleProject();
    ASSERT_TRUE(readProjectFile(read, (dir.path() / "bom").string(), dir.path()).ok());
    EXPECT_EQ(bytesOf(read, dir.path()), valid);
}

// A failed save leaves the project saved before as it was, and says so.
TEST(ProjectFile, FailedSaveKeepsTheOldFile) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    const std::string base = (dir.path() / "keep").string();
    ASSERT_TRUE(writeConditionFile(d, base, 0, dir.path()).ok());
    const std::string old = readBytes(base + ".ZQT");
    const std::string kept = "\n以前の keep.ZQT はそのまま残っています。";

    ProjectData broken = d;
    broken.working.counts.layerCount = 102;
    common::Status status = writeConditionFile(broken, base, 0, dir.path());
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, kProjectWriteFailed + kept);
    EXPECT_EQ(readBytes(base + ".ZQT"), old);

    broken = d;
    broken.working.counts.inputWaveCount = 6;  // more than the samples held
    EXPECT_FALSE(writeConditionFile(broken, "EDT", 1, dir.path()).ok());
    broken = d;
    broken.working.layers[1].k0 = std::nan("");  // would be written as text no reader accepts
    EXPECT_FALSE(writeConditionFile(broken, base, 0, dir.path()).ok());
    EXPECT_EQ(readBytes(base + ".ZQT"), old);

    d.options.jobName = "changed";
    fs::permissions(base + ".ZQT",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    status = writeConditionFile(d, base, 0, dir.path());  // a read-only project stays as it is
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message,
              std::string(kProjectWriteFailed) + "\nファイルが読み取り専用です。" + kept);
    EXPECT_EQ(readBytes(base + ".ZQT"), old);
    fs::permissions(base + ".ZQT", fs::perms::owner_write, fs::perm_options::add);
    {
        test::Undeletable lock(base + ".ZQT");
        if (lock.skipped()) GTEST_SKIP() << "cannot make a file unreplaceable here";
        status = writeConditionFile(d, base, 0, dir.path());
    }
    ASSERT_FALSE(status.ok());
    // The folder takes files: the file is named as the one that may not be replaced.
    EXPECT_EQ(status.error().message, std::string(kProjectWriteFailed) + "\nファイル「" +
                                          fs::path(base + ".ZQT").filename().string() +
                                          "」は置き換えが許可されていません（変更できないファイル"
                                          "です）。" +
                                          kept);
    EXPECT_EQ(readBytes(base + ".ZQT"), old);
    // A snapshot is the program's own work file: its failure names the cause alone.
    EXPECT_EQ(writeConditionFile(d, "CAL", 1, dir.path() / "missing").error().message,
              std::string(kSnapshotWriteFailed) + "\n保存先のフォルダがありません。");
}

// A user's save over another user's project that everyone may write (also one that its owner
// may not read), on a disk with room for the new contents once but not twice: they go whole to a
// copy beside the file, the room for them in the file itself is not there, and the file is never
// cut. It stays as it was, its date and the room it holds included, the copy goes, and the message
// says why and that the file stands. With the room, the save goes into the file, which keeps its
// owner and permissions and holds no more room than its contents need.
TEST(ProjectFile, ASaveIntoAnotherUsersFileOnANearlyFullDiskLeavesItAsItWas) {
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can become another user";
    testsupport::TempDir program("project_disk", testsupport::TempDir::Reach::AllUsers);
    ProjectData d = test::sampleProject();
    const int samples = 6000;
    d.working.inputWave.acc.assign(samples + 1, -123.456789);
    d.working.counts.inputWaveCount = samples;
    const auto bytes = formatConditionFile(d, program.path());
    ASSERT_TRUE(bytes.ok());
    ASSERT_GT(bytes->size(), 64u * 1024);
    const std::string expected = std::string(kProjectWriteFailed) +
                                 "\nディスクの空き容量が足りません。\n以前の site.ZQT はそのまま"
                                 "残っています。";
    for (const mode_t mode : {0666, 0266}) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
        testsupport::SmallDisk disk(512 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small disk here";
        const fs::path file = disk / "site.ZQT";
        const std::string old(145, 'o');
        writeBytes(file, old);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), past, 0), 0);
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        disk.leaveFree(bytes->size() * 3 / 2);
        const int saved = testsupport::runAsNobody([&] {
            const common::Status status =
                writeConditionFile(d, (disk / "site").string(), 0, program.path());
            return status.ok() ? 1 : status.error().message == expected ? 0 : 2;
        });
        EXPECT_EQ(saved, 0);
        EXPECT_TRUE(readBytes(file) == old);
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(after.st_blocks, before.st_blocks);
        EXPECT_EQ(after.st_mtim.tv_sec, past[1].tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, past[1].tv_nsec);
        const auto left = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(disk.path()))
                names.push_back(entry.path().filename());
            std::sort(names.begin(), names.end());
            return names;
        };
        EXPECT_EQ(left(), (std::vector<std::string>{testsupport::SmallDisk::kFiller, "site.ZQT"}));
        // With the room, the same save goes into the file.
        fs::remove(disk / testsupport::SmallDisk::kFiller);
        EXPECT_EQ(testsupport::runAsNobody([&] {
                      return writeConditionFile(d, (disk / "site").string(), 0, program.path()).ok()
                                 ? 0
                                 : 1;
                  }),
                  0);
        EXPECT_TRUE(readBytes(file) == *bytes);
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_LE(static_cast<std::uint64_t>(after.st_blocks) * 512, bytes->size() + 4096);
        EXPECT_EQ(left(), std::vector<std::string>{"site.ZQT"});
    }
}

// A project file holds a FLIP deck of 32767 lines at most (its count is a 16-bit item): a longer
// one fails the write with the line count and the limit under the fixed message, for the
// project file and for a snapshot alike.
TEST(ProjectFile, ADeckLongerThanTheFileHoldsFailsTheWriteNamingItsLinesAndTheLimit) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    std::string deck = flipDeck();
    for (size_t lines = common::splitLines(deck).size(); lines < 32767; ++lines) deck += "*\r\n";
    writeBytes(dir.flip() / "FLIP_CAL.dat", deck);
    EXPECT_EQ(flipDeckLines(dir.path()), 32767u);
    const std::string base = (dir.path() / "long").string();
    ASSERT_TRUE(writeConditionFile(d, base, 0, dir.path()).ok());
    EXPECT_EQ(common::splitLines(readBytes(base + ".ZQT")).size(), 179u + 32767u);

    writeBytes(dir.flip() / "FLIP_CAL.dat", deck + "*\r\n");
    EXPECT_EQ(flipDeckLines(dir.path()), 32768u);
    const std::string reason =
        "FLIP解析ﾌｧｲﾙ(FLIP_CAL.dat)が32768行あり、条件ﾌｧｲﾙに保存できる32767行を超えています。";
    const common::Status status = writeConditionFile(d, base, 0, dir.path());
    ASSERT_FALSE(status.ok());
    const std::string kept = "\n以前の long.ZQT はそのまま残っています。";
    EXPECT_EQ(status.error().message, std::string(kProjectWriteFailed) + "\n" + reason + kept);
    EXPECT_EQ(status.error().text(),
              std::string(kProjectWriteFailed) + "\n" + reason + kept + "\n" + base + ".ZQT");
    EXPECT_EQ(writeConditionFile(d, "EDT", 1, dir.path()).error().message,
              std::string(kSnapshotWriteFailed) + "\n" + reason);
    EXPECT_EQ(formatConditionFile(d, dir.path()).error().message,
              std::string(kProjectWriteFailed) + "\n" + reason);
    EXPECT_EQ(common::splitLines(readBytes(base + ".ZQT")).size(), 179u + 32767u);
}

TEST(ProjectFile, AFailedSaveNamesItsCause) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    const fs::path missing = dir.path() / "gone" / "a.zqt";
    EXPECT_EQ(writeProjectFileTo(d, missing, dir.path()).error().message,
              std::string(kProjectWriteFailed) + "\n保存先のフォルダがありません。");
    // A folder nobody may write to (the immutable flag where the test runs as root).
    const fs::path folder = dir.path() / "locked";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    common::Status status;
    {
        test::Undeletable lock(folder);
        if (lock.skipped()) GTEST_SKIP() << "cannot make a folder read-only here";
        status = writeProjectFileTo(d, folder / "a.zqt", dir.path());
    }
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message,
              std::string(kProjectWriteFailed) +
                  "\n保存先のフォルダに書き込む権限がありません（読み取り専用）。");
    EXPECT_FALSE(fs::exists(folder / "a.zqt"));
}

// A new name appears only with the whole file under it, spelled as chosen; an existing file of
// the name in another case is the one replaced.
TEST(ProjectFile, ANewProjectFileAppearsOnlyWhole) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    const fs::path chosen = dir.path() / "New.zqt";
    const std::string base = (dir.path() / "New").string();
    EXPECT_EQ(projectSaveTarget(base, chosen), chosen);
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_EXIT(
        {
            common::StagedFile::beforeRename = [](const fs::path&) { std::raise(SIGKILL); };
            (void)writeProjectFileTo(d, projectSaveTarget(base, chosen), dir.path());
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_FALSE(fs::exists(chosen));
    ASSERT_TRUE(writeProjectFileTo(d, projectSaveTarget(base, chosen), dir.path()).ok());
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(common::StagedFile::isStagedName(entry.path().filename().string()))
            << entry.path();
    EXPECT_EQ(readBytes(chosen), bytesOf(d, dir.path()));
    EXPECT_EQ(projectSaveTarget(base, dir.path() / "NEW.ZQT"), chosen);
    EXPECT_EQ(projectSaveTarget(base, dir.path() / "New.abc"), chosen);
    EXPECT_EQ(projectSaveTarget((dir.path() / "Other").string(), dir.path() / "Other.abc"),
              dir.path() / "Other.ZQT");
}

}  // namespace
}  // namespace project
