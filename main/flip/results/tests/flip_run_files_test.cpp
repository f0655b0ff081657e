// The files of a FLIP run: EXE_NAME.DAT, WAVEFILE.txt in both layouts, ff.21 -> ff.24 and the
// copy of the chosen FLIP program.
#include "main/flip/results/flip_run_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/cp932.h"
#include "tests/support/temp_dir.h"

namespace flip {
namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

// GoogleTest builds a new fixture object for each test, so each test starts with its own temporary
// folder holding an empty FLIP解析. The functions under test are given dir(), the parent; the files
// they read and write lie in folder().
class FlipRunFilesTest : public ::testing::Test {
protected:
    FlipRunFilesTest() { fs::create_directories(folder()); }
    fs::path dir() const { return m_dir.path(); }
    fs::path folder() const { return m_dir.path() / "FLIP解析"; }

    // The count is taken before the closing zero is appended, so acc is one element longer than
    // inputWaveCount: seven samples give a count of 7 and eight stored values. The files expected
    // below hold seven, so a writer has to go by the count and not by the size of the vector.
    project::ProjectData waveData(std::vector<double> acc, double dt, double targetMax,
                                  double peak) const {
        project::ProjectData d;
        d.flip.counts.inputWaveCount = static_cast<std::int32_t>(acc.size());
        acc.push_back(0.0);
        d.flip.inputWave.acc = acc;
        d.flip.inputWave.dt = dt;
        d.flip.inputWave.targetMax = targetMax;
        d.flip.inputWave.peak = peak;
        return d;
    }

private:
    testsupport::TempDir m_dir{"flip_run_files"};
};

TEST_F(FlipRunFilesTest, ExeNameFileHoldsTheQuotedNameAndTheBitWidth) {
    // The old file differs from the new one only in the case of its name. The check that it is
    // gone needs a file system that tells upper from lower case.
    writeBytes(folder() / "exe_name.dat", "\"old.exe\"\r\n32\r\n");
    ASSERT_TRUE(writeExeNameFile(dir(), "ffprog.exe", true));
    EXPECT_EQ(readBytes(folder() / "EXE_NAME.DAT"), "\"ffprog.exe\"\r\n64\r\n");
    EXPECT_FALSE(fs::exists(folder() / "exe_name.dat"));  // one file, whatever the case
    // The name is handed over in UTF-8 but stored in CP932, so the expected bytes are converted
    // before the comparison.
    ASSERT_TRUE(writeExeNameFile(dir(), "解析.exe", false));
    EXPECT_EQ(readBytes(folder() / "EXE_NAME.DAT"),
              common::utf8ToCp932("\"解析.exe\"") + "\r\n32\r\n");
    // Reading back closes the circle: the name returns in UTF-8 without its quotes, and the 32 on
    // the second line gives false.
    auto setting = prepareFlipWorkFolder(dir());
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->programName, "解析.exe");
    EXPECT_FALSE(setting->is64Bit);
}

// The fixture has made the folder but no EXE_NAME.DAT. The call must write a file of a single
// line, with no bit width after the name.
TEST_F(FlipRunFilesTest, StartUpCreatesTheUnsetNameWhenTheFileIsMissing) {
    auto setting = prepareFlipWorkFolder(dir());
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->programName, kProgramUnset);
    EXPECT_FALSE(setting->is64Bit);  // no second item reads as the 32-bit choice
    EXPECT_EQ(readBytes(folder() / "EXE_NAME.DAT"), common::utf8ToCp932("\"未設定\"\r\n"));
}

// The part of the short form between the count line and the samples: a title, two lines of ten
// integers 8 wide and four lines of five numbers 15 wide. The tests use its length to work out the
// size of the whole file.
const std::string kShortHeader =
    "    FLIP Ver3.3 TEST\r\n"
    "       0       0       0       0       0       0       0       0       0       0\r\n"
    "       0       0       0       0       0       0       0       0       0       0\r\n"
    "     0.00000000     0.00000000     0.00000000     0.00000000     0.00000000\r\n"
    "     0.00000000     0.00000000     0.00000000     0.00000000     0.00000000\r\n"
    "     0.00000000     0.00000000     0.00000000     0.00000000     0.00000000\r\n"
    "     0.00000000     0.00000000     0.00000000     0.00000000     0.00000000\r\n";

TEST_F(FlipRunFilesTest, ShortFormOfSevenSamplesEndsWithoutALineEnd) {
    // Each sample is multiplied by targetMax: 1 x 2.0 gives 2.00000000 and -250 x 2.0 gives
    // -500.00000000, and the peak of -250 plays no part. The sixth, 0.000000008 after scaling,
    // shows the rounding to eight decimals. Five samples fill a line, so the last two stand on an
    // unfinished one.
    auto d = waveData({1, -0.5, 0.25, 100, -250, 0.000000004, 3}, 0.01, 2.0, -250);
    ASSERT_TRUE(writeFlipWaveFile(dir(), d, false));
    EXPECT_EQ(readBytes(folder() / "WAVEFILE.txt"),
              "       1       0     7       0     0.01000000\r\n" + kShortHeader +
                  "      2.00000000     -1.00000000      0.50000000    200.00000000"
                  "   -500.00000000\r\n"
                  "      0.00000001      6.00000000");
}

TEST_F(FlipRunFilesTest, ShortFormOfAMultipleOfFiveEndsEveryLine) {
    auto d = waveData({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.005, 1.0, 10);
    ASSERT_TRUE(writeFlipWaveFile(dir(), d, false));
    const std::string bytes = readBytes(folder() / "WAVEFILE.txt");
    // The count line is 8 + 8 + 6 + 8 + 15 = 45 characters and its line end, 47 bytes in all.
    EXPECT_EQ(bytes.substr(0, 47), "       1       0    10       0     0.00500000\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 18), "     10.00000000\r\n");
    // Two full lines of five fields, each 16 wide, and a line end: 2 x 82 = 164 bytes after the
    // header.
    EXPECT_EQ(bytes.size(), 47 + kShortHeader.size() + 2 * (5 * 16 + 2));
}

TEST_F(FlipRunFilesTest, ShortFormHeaderOfAFourDigitCount) {
    std::vector<double> acc(1234, 0.0);
    // The count takes up the padding of its field of six, so the line keeps its 47 bytes. A peak
    // of zero is accepted here because the short form does not divide by it.
    ASSERT_TRUE(writeFlipWaveFile(dir(), waveData(acc, 0.01, 1.0, 0), false));
    EXPECT_EQ(readBytes(folder() / "WAVEFILE.txt").substr(0, 47),
              "       1       0  1234       0     0.01000000\r\n");
}

TEST_F(FlipRunFilesTest, LongFormDividesByThePeakMagnitude) {
    // Scaling to a target does not change the long form.
    auto d = waveData({125, -250, 0, 0.0005}, 0.01, 999.0, -250);
    d.flip.inputWave.scaleToMax = true;
    ASSERT_TRUE(writeFlipWaveFile(dir(), d, true));
    // 125 / 250 gives 0.50000 and -250 / 250 gives -1.00000: dividing by the magnitude keeps the
    // sign of each sample although the peak is negative. 0.0005 / 250 is 0.000002 and rounds to
    // zero at five decimals.
    EXPECT_EQ(readBytes(folder() / "WAVEFILE.txt"),
              " 0.50000\r\n-1.00000\r\n 0.00000\r\n 0.00000\r\n");
}

TEST_F(FlipRunFilesTest, WaveFileRefusalsLeaveThePreviousFile) {
    writeBytes(folder() / "WAVEFILE.txt", "previous");
    EXPECT_FALSE(writeFlipWaveFile(dir(), waveData({1, 2}, 0.01, 1, 0), true));  // zero peak
    // The vector still holds the closing zero that waveData() appends; it is the count of 0 that
    // makes this wave empty.
    EXPECT_FALSE(writeFlipWaveFile(dir(), waveData({}, 0.01, 1, 5), true));      // no samples
    // 1e8 needs 18 characters in "0.00000000": wider than its field of 16.
    EXPECT_FALSE(writeFlipWaveFile(dir(), waveData({1e8}, 0.01, 1, 1e8), false));
    EXPECT_EQ(readBytes(folder() / "WAVEFILE.txt"), "previous");
}

// A wave file that is a link to another spelling of its name is written through the link, and
// the file it names stays: it is the wave FLIP reads.
TEST_F(FlipRunFilesTest, AWaveFileLinkedToAnotherSpellingKeepsTheWave) {
    writeBytes(folder() / "wavefile.txt", "previous");
    // The link target is relative, so it resolves inside the FLIP folder. Clearing away other
    // spellings, as is done for EXE_NAME.DAT, would here delete the very file the link leads to.
    fs::create_symlink("wavefile.txt", folder() / "WAVEFILE.txt");
    ASSERT_TRUE(writeFlipWaveFile(dir(), waveData({125, -250}, 0.01, 999.0, -250), true));
    // Still being a link shows that the writer did not put a new plain file in its place.
    EXPECT_TRUE(fs::is_symlink(folder() / "WAVEFILE.txt"));
    EXPECT_EQ(readBytes(folder() / "wavefile.txt"), " 0.50000\r\n-1.00000\r\n");
}

// FLIP's unformatted records, built by hand: each framed by its byte count.
class Ff21 {
public:
    Ff21& record(const std::string& data) { return rawRecord(data, data.size(), data.size()); }
    // The two markers are given apart from the data so that a test can make either of them
    // disagree with the real length.
    Ff21& rawRecord(const std::string& data, std::uint32_t before, std::uint32_t after) {
        m_bytes += le32(before) + data + le32(after);
        return *this;
    }
    // Lays out the 60 bytes of a block header: the pair count at offset 4, the type at 16, the
    // point at 20 and the title from 24 to the end. The other bytes stay zero.
    static std::string header(std::int32_t n, std::int32_t type, std::int32_t point,
                              const std::string& title) {
        std::string h(60, '\0');
        std::memcpy(&h[4], le32(static_cast<std::uint32_t>(n)).data(), 4);
        std::memcpy(&h[16], le32(static_cast<std::uint32_t>(type)).data(), 4);
        std::memcpy(&h[20], le32(static_cast<std::uint32_t>(point)).data(), 4);
        std::string t = title;
        // Pads a short title with blanks and cuts a long one, so the copy below always has 36
        // bytes to read.
        t.resize(36, ' ');
        std::memcpy(&h[24], t.data(), 36);
        return h;
    }
    // A block with the pairs (i x 0.01, f(i)) in records of 64 and the rest.
    template <class F>
    Ff21& block(std::int32_t n, std::int32_t type, std::int32_t point, const std::string& title,
                F value) {
        record(header(n, type, point, title));
        std::string data;
        for (std::int32_t i = 0; i < n; ++i) {
            data += f64((i + 1) * 0.01) + f64(value(i));
            if ((i + 1) % 64 == 0) {
                record(data);
                data.clear();
            }
        }
        // This last record is written even when it is empty. 100 pairs give records of 64 and 36
        // pairs; 128 give two of 64 and then one of no bytes, just its two zero markers.
        return record(data);
    }
    // The reference lives only as long as the builder, so a test that builds on a temporary copies
    // the bytes within the same expression.
    const std::string& bytes() const { return m_bytes; }

    // Shifting puts the lowest byte first whatever the byte order of the machine; f64() copies the
    // double as it lies in memory.
    static std::string le32(std::uint32_t v) {
        std::string s(4, '\0');
        for (int k = 0; k < 4; ++k) s[static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k));
        return s;
    }
    static std::string f64(double v) {
        std::string s(8, '\0');
        std::memcpy(s.data(), &v, 8);
        return s;
    }

private:
    std::string m_bytes;
};

// Only a full CR LF ends a line. Text left after the last one fails the test here, so callers need
// not look for an unfinished line themselves.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

TEST_F(FlipRunFilesTest, Ff21BlocksOf100And128PairsConvertInStep) {
    const std::string title = common::utf8ToCp932("地表面加速度");
    Ff21 f;
    f.block(100, 1, 12, title, [](int i) { return i == 0 ? -12.5 : i * 0.5; });
    f.block(128, 3, 7, "DISP", [](int i) { return i == 127 ? -0.0125 : 0.0; });
    writeBytes(folder() / "ff.21", f.bytes());

    ASSERT_TRUE(convertFf21ToFf24(dir()));
    const auto lines = crlfLines(readBytes(folder() / "ff.24"));
    // Each block gives a count line, a title line and one line per pair: 2 + 100 and 2 + 128. The
    // second block therefore starts at index 102 and its last pair stands at 231.
    ASSERT_EQ(lines.size(), 102u + 130u);
    EXPECT_EQ(lines[0], "  100, TYPE NO.=    1, POINT NO.=   12");
    EXPECT_EQ(lines[1], title + std::string(36 - title.size(), ' '));
    EXPECT_EQ(lines[2], "  1.0000E-02 -1.2500E01");
    EXPECT_EQ(lines[3], "  2.0000E-02  5.0000E-01");
    EXPECT_EQ(lines[101], "  1.0000E+00  4.9500E+01");
    // The empty record after 128 pairs is stepped over: the next header is in place.
    EXPECT_EQ(lines[102], "  128, TYPE NO.=    3, POINT NO.=    7");
    EXPECT_EQ(lines[231], "  1.2800E+00 -1.2500E-02");
    EXPECT_EQ(lines[230], "  1.2700E+00  0.0000E+00");
}

TEST_F(FlipRunFilesTest, MalformedOrEmptyFf21GivesNoFf24) {
    const std::string pairs = Ff21::f64(0.01) + Ff21::f64(1.0);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one thing. The cut at 68 + 1032 keeps the header record and the full record
    // of 64 pairs and drops only the 8 bytes of the empty one. A count of 1 << 30 claims 16 GiB of
    // pairs in a file of 68 bytes. The negative count is framed correctly, so the count itself
    // must be refused.
    const Case cases[] = {
        {"empty", ""},
        {"only the first marker", Ff21::le32(60)},
        {"header marker wrong",
         Ff21().rawRecord(Ff21::header(1, 1, 1, "A"), 64, 60).record(pairs).bytes()},
        {"data trailing marker wrong",
         Ff21().record(Ff21::header(1, 1, 1, "A")).rawRecord(pairs, 16, 17).bytes()},
        {"block of 64 without its empty record",
         Ff21().block(64, 1, 1, "A", [](int) { return 1.0; }).bytes().substr(0, 68 + 1032)},
        {"count beyond the file", Ff21().record(Ff21::header(1 << 30, 1, 1, "A")).bytes()},
        {"negative count", Ff21().record(Ff21::header(-1, 1, 1, "A")).record("").bytes()},
    };
    for (const auto& c : cases) {
        writeBytes(folder() / "ff.21", c.bytes);
        auto status = convertFf21ToFf24(dir());
        ASSERT_FALSE(status) << c.what;
        EXPECT_EQ(status.error().message, kVer33Message) << c.what;
        // No case may leave an ff.24, not even a partial one; as none does, a file found here
        // comes from the case just run.
        EXPECT_FALSE(fs::exists(folder() / "ff.24")) << c.what;
    }
    fs::remove(folder() / "ff.21");
    EXPECT_FALSE(convertFf21ToFf24(dir()));
    EXPECT_FALSE(fs::exists(folder() / "ff.21"));  // a missing file is not created
    EXPECT_FALSE(fs::exists(folder() / "ff.24"));
}

TEST_F(FlipRunFilesTest, ProgramIsCopiedUnderItsTitleAndNeverReplaced) {
    testsupport::TempDir elsewhere{"flip_program"};
    const fs::path chosen = elsewhere / "ffprog.exe";
    writeBytes(chosen, "program one");
    auto title = installFlipProgram(dir(), chosen);
    ASSERT_TRUE(title);
    EXPECT_EQ(*title, "ffprog.exe");
    EXPECT_EQ(readBytes(folder() / "ffprog.exe"), "program one");
    EXPECT_NE(fs::status(folder() / "ffprog.exe").permissions() & fs::perms::owner_exec,
              fs::perms::none);

    // The source changes but keeps its name. The second call still succeeds and returns the title,
    // while the copy made first stays as it was.
    writeBytes(chosen, "program two");
    title = installFlipProgram(dir(), chosen);
    ASSERT_TRUE(title);
    EXPECT_EQ(readBytes(folder() / "ffprog.exe"), "program one");
    // Choosing the copy in the work folder itself keeps it.
    ASSERT_TRUE(installFlipProgram(dir(), folder() / "ffprog.exe"));
    EXPECT_EQ(readBytes(folder() / "ffprog.exe"), "program one");
}

TEST_F(FlipRunFilesTest, OnlyAPlainFileWithAStorableNameIsTaken) {
    testsupport::TempDir elsewhere{"flip_program"};
    writeBytes(elsewhere / "real.exe", "x");
    fs::create_symlink(elsewhere / "real.exe", elsewhere / "link.exe");
    fs::create_directory(elsewhere / "folder.exe");
    // The name is stored between double quotes in EXE_NAME.DAT, so a quote inside it would end it
    // early.
    writeBytes(elsewhere / "say\"hi.exe", "x");
    for (const char* name : {"link.exe", "folder.exe", "say\"hi.exe", "missing.exe"}) {
        EXPECT_FALSE(installFlipProgram(dir(), elsewhere / name)) << name;
        // symlink_status() looks at the entry itself. A plain exists(path) follows links and would
        // miss a dangling link left in the work folder.
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder() / name))) << name;
    }
}

TEST_F(FlipRunFilesTest, StoredNameMustBeAPlainFileOfTheWorkFolder) {
    writeBytes(folder() / "ffprog.exe", "x");
    writeBytes(dir() / "outside.exe", "x");
    fs::create_symlink(dir() / "outside.exe", folder() / "link.exe");
    EXPECT_TRUE(isInstalledFlipProgram(dir(), "ffprog.exe"));
    // The first two names lead to a file that does exist, so they must be refused for the path and
    // for the link. The empty name and the dot lead to the folder itself.
    for (const char* name : {"../outside.exe", "link.exe", "missing.exe", "", ".", kProgramUnset})
        EXPECT_FALSE(isInstalledFlipProgram(dir(), name)) << name;
}

}  // namespace
}  // namespace flip
