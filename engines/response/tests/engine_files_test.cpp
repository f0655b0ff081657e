#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/record_file.h"
#include "engines/response/results.h"
#include "engines/response/tests/engine_fixture.h"
#include "tests/support/other_user.h"

namespace dravolt {
namespace {

using testing::crlfLines;
using testing::EngineFolder;

// Three layers: a table-type soil, a user-curve soil whose damping is 0 (so its complex
// modulus is real), and the base.
struct Column {
    std::string method = "SHAKE   6.0";
    int waveKind = 2;
    int accelFlag = 1, stressFlag = 1;
    int limit = 0;
    std::string tolerance = "0.02";
    std::string inputFlag = "0";
    std::string noStrain = "0";
    std::string layer2Type = "0";
    std::string accelPoints = "2\r\n1.0,2.5\r\n0\r\n0\r\n";
    std::string stressPoints = "0\r\n1\r\n4.0\r\n0\r\n";

    std::string inputDat() const {
        std::ostringstream s;
        s << method << "\r\n"
          << "3,3,0," << waveKind << ",0," << accelFlag << "," << stressFlag << "," << limit << ","
          << tolerance << "\r\n"
          << inputFlag << "," << noStrain << "\r\n"
          << "1.8,120,6,1,0\r\n1.9,220,8,2,0\r\n2.0,600,0,3,0\r\n"
          << "0,0\r\n4\r\n5,40,0.5,98\r\n"
          << "0,0\r\n"
          << layer2Type << "\r\n"
          << "4\r\n1e-6\r\n1e-4\r\n1e-3\r\n1e-2\r\n1 0.8 0.4\r\n0.15\r\n0 0 0 0\r\n"
          << "0,0\r\n-1\r\n0.0\r\n";
        if (accelFlag > 0) s << accelPoints;
        if (stressFlag > 0) s << stressPoints;
        return s.str();
    }
};

std::string wave(int n, double dt, double target) {
    std::ostringstream s;
    s << n << " " << dt << " " << target << "\r\n";
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        s << std::sin(2 * M_PI * 2.0 * t) * std::exp(-std::pow((t - 1.5) / 0.6, 2)) + 0.01 * t;
        s << (i % 5 == 4 ? "\r\n" : " ");  // several samples a line
    }
    return s.str() + "\r\n";
}

// The column's input.dat and a 3 s wave, as most cases here run them.
void writeRun(EngineFolder& f, const Column& c) {
    f.write(dravolt::kInputFile, c.inputDat());
    f.write(dravolt::kWaveFile, wave(300, 0.01, 2.0));
}

struct Record {
    std::vector<std::int32_t> ints;
    std::vector<float> reals;
};

std::vector<float> readReals(RecordReader& r) {
    r.beginRecord();
    std::vector<float> v(r.recordSize() / 4);
    r.getReals(v);
    return v;
}

float column(const std::string& line, int index) {  // fields of 12 columns
    return std::stof(line.substr(12 * index, 12));
}

TEST(EngineFiles, RecordFilesHoldHeadersThenPeakAndHistoryPerPoint) {
    EngineFolder f;
    Column c;
    writeRun(f, c);
    ASSERT_EQ(f.run(), 0) << f.console();

    for (const char* name : {dravolt::kAccelFile, dravolt::kAcce2File}) {
        RecordReader r(f.read(name), name);
        r.beginRecord();
        EXPECT_EQ(r.getInt(), 3);
        r.beginRecord();
        EXPECT_EQ(r.getInt(), 2);
        EXPECT_EQ(r.getReal(), 6.0f);
        EXPECT_EQ(readReals(r), (std::vector<float>{1.0f, 2.5f}));
        r.beginRecord();
        EXPECT_EQ(r.getInt(), 0);
        EXPECT_EQ(r.getReal(), 8.0f);
        r.beginRecord();
        EXPECT_EQ(r.getInt(), 0);
        r.beginRecord();
        EXPECT_EQ(r.getInt(), 300);
        EXPECT_EQ(r.getReal(), 0.01f);
        for (int point = 0; point < 2; ++point) {
            auto peak = readReals(r);
            auto history = readReals(r);
            ASSERT_EQ(peak.size(), 1u);
            ASSERT_EQ(history.size(), 300u);
            float largest = 0;
            for (float v : history) largest = std::max(largest, std::fabs(v));
            EXPECT_EQ(peak[0], largest);
            EXPECT_GT(largest, 10.0f);  // gal: the wave was scaled to 2 m/s2
        }
        EXPECT_TRUE(r.atEnd());
    }

    RecordReader s(f.read(dravolt::kStrasFile), dravolt::kStrasFile);
    s.beginRecord();
    EXPECT_EQ(s.getInt(), 3);
    s.beginRecord();
    EXPECT_EQ(s.getInt(), 0);
    s.beginRecord();
    EXPECT_EQ(s.getInt(), 1);
    EXPECT_EQ(readReals(s), std::vector<float>{4.0f});
    s.beginRecord();
    EXPECT_EQ(s.getInt(), 0);
    s.beginRecord();
    EXPECT_EQ(s.getInt(), 300);
    auto strainPeak = readReals(s), strains = readReals(s);
    auto stressPeak = readReals(s), stresses = readReals(s);
    EXPECT_TRUE(s.atEnd());
    // Layer 2 has no damping: its complex modulus is the real G = R G0, so stress = G strain.
    auto soep = crlfLines(f.read(dravolt::kSoepAnsFile));
    const float g = column(soep[2], 7);
    for (size_t j = 0; j < strains.size(); ++j)
        EXPECT_NEAR(stresses[j], g * strains[j], 1e-3f * stressPeak[0] + 1e-6f) << j;
    // The point read at mid-layer is the layer's own mid-layer point: same stress, and the
    // strain of the iteration (both from the spectrum before the displacement filter).
    EXPECT_NEAR(column(soep[2], 4), stressPeak[0], 1e-5f * stressPeak[0]);
    EXPECT_NEAR(column(soep[2], 5), 100.0f * strainPeak[0], 2e-6f + 1e-4f * column(soep[2], 5));
}

// The stress points' records go out alongside the acceleration points' and come after them in
// the files' order: an acceleration record refused after the stress records of the layers above
// have gone out takes them back, and STRAS keeps its headers only.
TEST(EngineFiles, ARefusedAccelerationRecordLeavesTheStressFileItsHeadersOnly) {
    EngineFolder f;
    Column c;
    // The last acceleration point far below its layer; the others share their depths with the
    // stress points.
    c.accelPoints = "12\r\n0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,5.5,1e5\r\n0\r\n0\r\n";
    c.stressPoints = "12\r\n0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,5.5,6\r\n0\r\n0\r\n";
    writeRun(f, c);
    ASSERT_EQ(f.run(), 2) << f.console();
    RecordReader s(f.read(dravolt::kStrasFile), dravolt::kStrasFile);
    s.beginRecord();
    EXPECT_EQ(s.getInt(), 3);
    s.beginRecord();
    EXPECT_EQ(s.getInt(), 12);
    EXPECT_EQ(readReals(s).size(), 12u);
    for (int layer = 2; layer <= 3; ++layer) {
        s.beginRecord();
        EXPECT_EQ(s.getInt(), 0);
    }
    s.beginRecord();
    EXPECT_EQ(s.getInt(), 300);
    EXPECT_TRUE(s.atEnd());
    // ACCEL holds its headers and the points before the refused one, a peak and a history each.
    RecordReader a(f.read(dravolt::kAccelFile), dravolt::kAccelFile);
    int records = 0;
    while (!a.atEnd()) {
        a.beginRecord();
        ++records;
    }
    EXPECT_EQ(records, 6 + 11 * 2);
}

// A long record's files are written some records at a time into disk blocks set aside ahead:
// they hold whole records only, each point's two, and no blocks beyond their ends.
TEST(EngineFiles, LongRecordsFillTheirFilesExactly) {
    EngineFolder f;
    Column c;
    c.accelPoints = "12\r\n0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,5.5,6\r\n0\r\n0\r\n";
    c.stressPoints = "12\r\n0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,5.5,6\r\n0\r\n0\r\n";
    f.write(dravolt::kInputFile, c.inputDat());
    f.write(dravolt::kWaveFile, wave(16384, 0.01, 2.0));
    ASSERT_EQ(f.run(), 0) << f.console();
    for (const char* name : {dravolt::kAccelFile, dravolt::kAcce2File, dravolt::kStrasFile}) {
        RecordReader r(f.read(name), name);
        int records = 0;
        size_t largest = 0;
        while (!r.atEnd()) {
            r.beginRecord();
            largest = std::max(largest, r.recordSize());
            ++records;
        }
        // Headers, then a peak and a history a point (a history of 16384 values; a stress
        // point has two of each, strain and stress).
        const bool stress = std::string(name) == dravolt::kStrasFile;
        EXPECT_EQ(records, 6 + (stress ? 4 : 2) * 12) << name;
        EXPECT_EQ(largest, 4u * 16384u) << name;
        struct stat st {};
        ASSERT_EQ(::stat((f.dir() / name).c_str(), &st), 0);
        EXPECT_LT(st.st_blocks * 512, st.st_size + st.st_size / 8) << name;
    }
}

// A record file that cannot be written stops the run; the headers of the files before it are in
// them all the same, and the files after it are left as they were.
TEST(EngineFiles, ARecordFileThatCannotBeWrittenStopsTheRun) {
    Column c;
    EngineFolder whole;
    writeRun(whole, c);
    ASSERT_EQ(whole.run(), 0) << whole.console();

    EngineFolder f;
    writeRun(f, c);
    f.write(dravolt::kStrasFile, "previous");
    std::filesystem::create_directory(f.dir() / dravolt::kAcce2File);
    EXPECT_EQ(f.run(), 1);
    EXPECT_NE(f.console().find("ACCE2: the file cannot be written"), std::string::npos)
        << f.console();
    const std::string accel = f.read(dravolt::kAccelFile);
    EXPECT_FALSE(accel.empty());
    EXPECT_EQ(whole.read(dravolt::kAccelFile).substr(0, accel.size()), accel);
    EXPECT_EQ(f.read(dravolt::kStrasFile), "previous");
    EXPECT_FALSE(f.exists(dravolt::kEpsmaxFile));
}

// A text file that cannot be put in place stops the run: the files written before it are there,
// those after it are left as they were, TRANS last of all, and no half-made file stays behind.
TEST(EngineFiles, ATextFileThatCannotBeWrittenStopsTheRunInFileOrder) {
    Column c;
    EngineFolder whole;
    writeRun(whole, c);
    ASSERT_EQ(whole.run(), 0) << whole.console();

    struct Case {
        const char* blocked;
        std::vector<const char*> written;  // from this run
        std::vector<const char*> kept;     // "previous"
    } cases[] = {
        {dravolt::kEpsmaxFile, {}, {dravolt::kWaveAnsFile, dravolt::kSoepAnsFile}},
        {dravolt::kWaveAnsFile, {dravolt::kEpsmaxFile}, {dravolt::kSoepAnsFile}},
        {dravolt::kSoepAnsFile,
         {dravolt::kEpsmaxFile, dravolt::kWaveAnsFile, dravolt::kAccelFile, dravolt::kStrasFile},
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.blocked);
        EngineFolder f;
        writeRun(f, c);
        for (const char* name : {dravolt::kEpsmaxFile, dravolt::kWaveAnsFile, dravolt::kSoepAnsFile,
                                 dravolt::kTransFile})
            if (std::string(name) != k.blocked) f.write(name, "previous");
        std::filesystem::create_directory(f.dir() / k.blocked);
        EXPECT_EQ(f.run(), 1);
        EXPECT_NE(f.console().find(std::string(k.blocked) + ": the file cannot be written"),
                  std::string::npos)
            << f.console();
        for (const char* name : k.written) EXPECT_EQ(f.read(name), whole.read(name)) << name;
        for (const char* name : k.kept) EXPECT_EQ(f.read(name), "previous") << name;
        EXPECT_EQ(f.read(dravolt::kTransFile), "previous");
        for (const auto& entry : std::filesystem::directory_iterator(f.dir()))
            EXPECT_FALSE(common::StagedFile::isStagedName(entry.path().filename().string()))
                << entry.path();
    }
}

TEST(EngineFiles, TextFilesHaveTheirFixedLayouts) {
    EngineFolder f;
    Column c;
    writeRun(f, c);
    ASSERT_EQ(f.run(), 0) << f.console();
    // The console's first line, in code page 932.
    EXPECT_EQ(f.console().substr(0, f.console().find("\r\n") + 2),
              common::utf8ToCp932("解析中...しばらくお待ち下さい") + "\r\n");

    auto soep = crlfLines(f.read(dravolt::kSoepAnsFile));
    ASSERT_EQ(soep.size(), 4u);
    EXPECT_EQ(soep[0], "       3");
    EXPECT_EQ(soep[1].size(), 120u);
    EXPECT_EQ(soep[1].substr(0, 12), "     0.00000");
    EXPECT_EQ(soep[2].substr(0, 12), "    -6.00000");
    EXPECT_EQ(soep[1].substr(72, 12), "    25920.00");  // G0 = 1.8 * 120^2
    EXPECT_EQ(soep[3].size(), 48u);
    EXPECT_EQ(soep[3].substr(0, 12), "   -14.00000");
    EXPECT_EQ(soep[3].substr(36), "     0.00000");
    EXPECT_LT(column(soep[1], 7), column(soep[1], 6));  // softened by the strain
    EXPECT_GT(column(soep[1], 8), 0.0f);

    auto waveAns = crlfLines(f.read(dravolt::kWaveAnsFile));
    ASSERT_EQ(waveAns.size(), 301u);
    EXPECT_EQ(waveAns[0], "     300       0.010000");
    for (size_t j = 1; j < waveAns.size(); ++j) ASSERT_EQ(waveAns[j].size(), 15u);
    // The surface peak is the peak acceleration of the first layer top.
    float peak = 0;
    for (size_t j = 1; j < waveAns.size(); ++j)
        peak = std::max(peak, std::fabs(std::stof(waveAns[j])));
    EXPECT_NEAR(peak, column(soep[1], 1), 1e-3f * peak);

    auto eps = crlfLines(f.read(dravolt::kEpsmaxFile));
    ASSERT_EQ(eps.size(), 1u);
    EXPECT_EQ(eps[0].size(), 17u);
    EXPECT_EQ(eps[0].substr(0, 5), "0    ");

    auto trans = crlfLines(f.read(dravolt::kTransFile));
    ASSERT_EQ(trans.size(), 257u);  // 300 samples: 512 lines, 256 above zero
    EXPECT_EQ(trans[0].substr(0, 15), "            256");
    EXPECT_EQ(trans[256].substr(0, 15), "   0.500000E+02");  // 256 DF, the Nyquist line
    EXPECT_FALSE(f.exists(dravolt::kAcspAnsFile));
    // The console listing: one line per sample, time from dt, in order (it is made in pieces).
    EXPECT_NE(f.console().find("\n      0.0100"), std::string::npos);
    const std::string& console = f.console();
    size_t at = 0;
    for (int j = 1; j <= 300; ++j) {
        char time[16];
        std::snprintf(time, sizeof time, "\n%12.4f", 0.01 * j);
        at = console.find(time, at);
        ASSERT_NE(at, std::string::npos) << "sample " << j;
    }
}

// The listing is laid out whole from its line count before its numbers are written: every
// mix of data lines, spectrum lines and layer lines, cut anywhere, gives each line its fields.
TEST(EngineFiles, ListingLinesHoldTheirFieldsWhereverTheListingIsCut) {
    struct Shape {
        int ndata, ns, spectrumFlag, spectrumCount;
    };
    for (const Shape& shape : {Shape{9, 4, 0, 0}, Shape{9, 4, 1, 6}, Shape{9, 7, 1, 2},
                               Shape{4, 9, 1, 12}, Shape{4, 9, 0, 0}, Shape{1, 1, 1, 0}}) {
        EngineInput in;
        in.ndata = shape.ndata;
        in.dt = 0.01f;
        in.ns = shape.ns;
        in.layers.resize(shape.ns);
        in.spectrumFlag = shape.spectrumFlag;
        in.spectrum.count = shape.spectrumCount;
        IterationResult it;
        ResponseResults res;
        for (int i = 0; i < shape.ns; ++i) {
            it.maxStrain.push_back(1e-4f * static_cast<float>(i + 1));
            it.ratio.push_back(1.0f / static_cast<float>(i + 1));
        }
        for (int j = 0; j < shape.ndata; ++j) {
            res.aIn.push_back(-123.45678f * static_cast<float>(j));
            res.aOut.push_back(1e7f);  // too wide: asterisks
            res.dOut.push_back(-0.00001f);
        }
        for (int j = 0; j <= shape.spectrumCount; ++j) {
            res.periods.push_back(0.02f * static_cast<float>(j + 1));
            res.saIn.push_back(100.0f);
            res.saOut.push_back(-2.5f);
        }
        const std::string whole = consoleListing(in, it, res);
        const std::vector<std::string> lines = crlfLines(whole);
        ASSERT_EQ(lines.size(), static_cast<size_t>(shape.ndata));
        for (int j = 1; j <= shape.ndata; ++j) {
            const std::string& line = lines[j - 1];
            const bool layer = j <= shape.ns - 1;
            const bool spectral = shape.spectrumFlag > 0 && (layer || j <= shape.spectrumCount);
            const size_t fields = 4 + (spectral ? 3 : 0) + (layer ? (spectral ? 2 : 3) : 0);
            ASSERT_EQ(line.size(), 12 * fields) << j;
            EXPECT_EQ(line.substr(24, 24), "************     -0.0000") << j;
            if (spectral) {
                // Layer lines past the spectrum's own lines show zeros.
                EXPECT_EQ(line.substr(72, 12),
                          j <= shape.spectrumCount + 1 ? "     -2.5000" : "      0.0000")
                    << j;
            }
            if (layer) {
                EXPECT_EQ(std::stoi(line.substr(12 * (spectral ? 7 : 4), 12)), j) << j;
            }
        }
        for (int cut = 1; cut <= shape.ndata + 1; ++cut)
            EXPECT_EQ(consoleListing(in, it, res, 1, cut) +
                          consoleListing(in, it, res, cut, shape.ndata + 1),
                      whole)
                << cut;
    }
}

TEST(EngineFiles, IterationLimitShowsInEpsmax) {
    EngineFolder f;
    Column c;
    c.limit = 1;
    c.tolerance = "1e-9";
    f.write(dravolt::kInputFile, c.inputDat());
    f.write(dravolt::kWaveFile, wave(300, 0.01, 3.0));
    ASSERT_EQ(f.run(), 0) << f.console();
    EXPECT_EQ(f.read(dravolt::kEpsmaxFile).substr(0, 5), "1    ");
}

TEST(EngineFiles, WithoutStrainDependenceTheChangeIsZero) {
    EngineFolder f;
    Column c;
    c.noStrain = "1";
    f.write(dravolt::kInputFile, c.inputDat());
    f.write(dravolt::kWaveFile, wave(300, 0.01, 3.0));
    ASSERT_EQ(f.run(), 0) << f.console();
    EXPECT_EQ(f.read(dravolt::kEpsmaxFile), "0           0.000\r\n");
}

TEST(EngineFiles, StrainInterpolatingMethodReportsNoConvergedModulus) {
    EngineFolder f;
    Column c;
    c.method = "RAVEX   3.5";
    writeRun(f, c);
    ASSERT_EQ(f.run(), 0) << f.console();
    auto soep = crlfLines(f.read(dravolt::kSoepAnsFile));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(soep[i].substr(84, 12), "        0.00");
        EXPECT_EQ(soep[i].substr(96, 12), "     0.00000");
        EXPECT_GT(column(soep[i], 5), 0.0f);
    }
}

TEST(EngineFiles, WithoutPointsTheRecordFilesHoldTheShapeRecordOnly) {
    EngineFolder f;
    Column c;
    c.accelFlag = 0;
    c.stressFlag = 0;
    writeRun(f, c);
    ASSERT_EQ(f.run(), 0) << f.console();
    std::string shape("\x08\0\0\0\x2c\x01\0\0", 8);
    const float dt = 0.01f;
    shape.append(reinterpret_cast<const char*>(&dt), 4).append("\x08\0\0\0", 4);
    for (const char* name : {dravolt::kAccelFile, dravolt::kAcce2File, dravolt::kStrasFile})
        EXPECT_EQ(f.read(name), shape) << name;
    // The layer tops still have their maxima.
    EXPECT_GT(column(crlfLines(f.read(dravolt::kSoepAnsFile))[2], 1), 0.0f);
}

// The record files of an earlier, larger run are cut off: a rerun leaves only its own records,
// the same as in a fresh folder.
TEST(EngineFiles, RecordFilesOfAnEarlierRunAreReplacedWhole) {
    Column c;
    EngineFolder fresh;
    writeRun(fresh, c);
    ASSERT_EQ(fresh.run(), 0) << fresh.console();
    EngineFolder rerun;
    const std::string old(1 << 20, '\x7f');
    for (const char* name : {dravolt::kAccelFile, dravolt::kAcce2File, dravolt::kStrasFile})
        rerun.write(name, old);
    writeRun(rerun, c);
    ASSERT_EQ(rerun.run(), 0) << rerun.console();
    for (const char* name : {dravolt::kAccelFile, dravolt::kAcce2File, dravolt::kStrasFile}) {
        EXPECT_LT(fresh.read(name).size(), old.size()) << name;
        EXPECT_EQ(rerun.read(name), fresh.read(name)) << name;
    }
}

// A run killed while it staged its text files leaves the staged copies: the next run takes them
// away, and leaves what is not a leftover (the copy of a program that runs, another file).
TEST(EngineFiles, StagedCopiesOfAKilledRunGoWithTheNextRun) {
    EngineFolder f;
    Column c;
    writeRun(f, c);
    const std::string killed = std::to_string(testsupport::endedProcessId());
    const std::vector<std::string> staged = {".~" + killed + "-0.tmp", ".~" + killed + "-3.tmp"};
    for (const auto& name : staged) f.write(name, "partial");
    const std::string running = ".~" + std::to_string(::getpid()) + "-999999.tmp";
    f.write(running, "being written");
    f.write("kekks.csv.tmp~", "not the engine's");
    ASSERT_EQ(f.run(), 0) << f.console();
    for (const auto& name : staged) EXPECT_FALSE(f.exists(name)) << name;
    EXPECT_TRUE(f.exists(running));
    EXPECT_TRUE(f.exists("kekks.csv.tmp~"));
}

// A program folder that two users share: the results of one user's run (that user's files,
// which the other may not write) are replaced by the other user's next run, whole, as in a
// folder of their own.
TEST(EngineFiles, ASecondUsersRunReplacesTheFirstUsersResults) {
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can become another user";
    Column c;
    EngineFolder shared(testsupport::TempDir::Reach::AllUsers);
    writeRun(shared, c);
    ASSERT_EQ(shared.run(), 0) << shared.console();
    // The second user's run reads another wave, as that user's project would give.
    EngineFolder own;
    own.write(dravolt::kInputFile, c.inputDat());
    own.write(dravolt::kWaveFile, wave(300, 0.01, 3.0));
    ASSERT_EQ(own.run(), 0) << own.console();
    shared.write(dravolt::kWaveFile, wave(300, 0.01, 3.0));
    const char* results[] = {dravolt::kEpsmaxFile, dravolt::kWaveAnsFile, dravolt::kSoepAnsFile,
                             dravolt::kTransFile,  dravolt::kAccelFile,   dravolt::kAcce2File,
                             dravolt::kStrasFile};
    for (const char* name : results) {
        ASSERT_NE(shared.read(name), own.read(name)) << name;
        ASSERT_EQ(::chmod((shared.dir() / name).c_str(), 0644), 0) << name;
    }
    // The test's own record of the console, not a file of the program.
    std::filesystem::remove(shared.dir() / "console.out");
    // A copy of the program where the other user reaches it, wherever the build is.
    testsupport::TempDir programs("dravolt_program", testsupport::TempDir::Reach::AllUsers);
    std::filesystem::copy_file(EngineFolder::builtProgram(), programs / "Dravolt");

    EXPECT_EQ(testsupport::runAsNobody([&] { return shared.run(programs / "Dravolt"); }), 0)
        << shared.read("console.out");
    const testsupport::OtherUser nobody = testsupport::nobody();
    for (const char* name : results) {
        EXPECT_EQ(shared.read(name), own.read(name)) << name;
        struct stat s {};
        ASSERT_EQ(::stat((shared.dir() / name).c_str(), &s), 0) << name;
        EXPECT_EQ(s.st_uid, nobody.uid) << name;
    }
}

TEST(EngineFiles, FilesAreFoundWhateverTheirCase) {
    EngineFolder f;
    Column c;
    f.write("INPUT.DAT", c.inputDat());
    f.write(dravolt::kWaveFile, wave(300, 0.01, 2.0));
    f.write("wave_ans", "old");
    ASSERT_EQ(f.run(), 0) << f.console();
    EXPECT_EQ(f.read("wave_ans").substr(0, 8), "     300");
    EXPECT_FALSE(f.exists(dravolt::kWaveAnsFile));
}

struct StopCase {
    const char* name;
    std::function<void(Column&, std::string& wave)> change;
    int exitCode;
    const char* console;
    size_t accelBytes;  // header records written before the stop
};

TEST(EngineFiles, InputChecksStopTheRunAndLeaveUnwrittenFilesAlone) {
    const StopCase cases[] = {
        {"input layer beyond NS", [](Column& c, std::string&) { c.inputFlag = "-4"; }, 0,
         "入力層がNSを超えています", 0},
        {"material type above 14", [](Column& c, std::string&) { c.layer2Type = "15"; }, 0,
         "MATERIAL DATA ERROR", 12},
        {"wave kind", [](Column& c, std::string&) { c.waveKind = 5; }, 0, "INPUT ERROR(WAVE KIND?)",
         92},
        {"too many samples", [](Column&, std::string& w) { w = "32769 0.01 0\r\n1\r\n"; }, 2,
         "NDATA", 76},
        {"no samples", [](Column&, std::string& w) { w = "0 0.01 0\r\n"; }, 2, "NDATA", 76},
        {"too many points", [](Column& c, std::string&) { c.accelPoints = "98\r\n"; }, 2,
         "more than 97", 12},
        {"short wave", [](Column&, std::string& w) { w = "300 0.01 0\r\n1 2 3\r\n"; }, 1,
         dravolt::kWaveFileLabel, 76},
        {"not a number", [](Column& c, std::string&) { c.tolerance = "x"; }, 1, dravolt::kInputFile,
         0},
    };
    for (const StopCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        EngineFolder f;
        Column c;
        std::string w = wave(300, 0.01, 2.0);
        sc.change(c, w);
        f.write(dravolt::kInputFile, c.inputDat());
        f.write(dravolt::kWaveFile, w);
        f.write(dravolt::kTransFile, "previous");
        f.write(dravolt::kSoepAnsFile, "previous");
        EXPECT_EQ(f.run(), sc.exitCode);
        EXPECT_NE(common::cp932ToUtf8(f.console()).find(sc.console), std::string::npos)
            << f.console();
        EXPECT_EQ(f.read(dravolt::kTransFile), "previous");
        EXPECT_EQ(f.read(dravolt::kSoepAnsFile), "previous");
        EXPECT_FALSE(f.exists(dravolt::kEpsmaxFile));
        EXPECT_TRUE(f.exists(dravolt::kStrasFile));
        EXPECT_EQ(f.read(dravolt::kAccelFile).size(), sc.accelBytes);
        EXPECT_EQ(f.read(dravolt::kAcce2File), f.read(dravolt::kAccelFile));
    }
}

TEST(EngineFiles, RefusedLayerTablesAndMaterialNumbers) {
    const char* inputs[] = {
        "SHAKE   6.0\r\n99,1,0,2,0,0,0,0,0\r\n0,0\r\n",
        "SHAKE   6.0\r\n0,1,0,2,0,0,0,0,0\r\n0,0\r\n",
        "SHAKE   6.0\r\n2,1,0,2,0,0,0,0,0\r\n0,0\r\n1.8,100,5,2,0\r\n",
        "SHAKE   6.0\r\n2,1,1,2,0,0,0,0,0\r\n0,0\r\n1.8,100,5,1,2\r\n",
        "SHAKE   6.0\r\n2,1,0,2,0,0,0,0,0\r\n0,0\r\n0,100,5,1,0\r\n",
        "SHAKE   6.0\r\n2,1,0,2,0,0,0,0,0\r\n0,0\r\n1.8,100,5,1,0\r\n2.0,0,0,1,0\r\n",
        "SHAKE   6.0\r\n1,1,0,2,0,0,0,0,0\r\n0,0\r\n1.8,100,0,1,0\r\n0,0\r\n1\r\n0,0.2,0.02\r\n",
    };
    for (const char* input : inputs) {
        EngineFolder f;
        f.write(dravolt::kInputFile, input);
        f.write(dravolt::kWaveFile, wave(10, 0.01, 0.0));
        EXPECT_EQ(f.run(), 2) << input;
        EXPECT_NE(f.console().find("INPUT ERROR"), std::string::npos) << f.console();
    }
}

// Input the engine cannot compute (it would give NaN or run without end) is refused with its
// own line and exit code 2, and no result file ever holds a value that is not a number.
TEST(EngineFiles, RefusesWhatWouldNotGiveNumbers) {
    const std::string userCurve =
        "0,0\r\n0\r\n4\r\n1e-6\r\n1e-4\r\n1e-3\r\n1e-2\r\n1 0.8 0.4\r\n0.15\r\n0 0 0 0\r\n";
    struct Case {
        const char* name;
        std::string from, to;  // one replacement in input.dat
        const char* console;
    } cases[] = {
        {"G/G0 of 0", "1 0.8 0.4\r\n0.15", "1 0.8 0.4\r\n0", "G/G0 that is not positive"},
        {"strain of 0", "4\r\n1e-6\r\n", "4\r\n0\r\n", "strain that is not positive"},
        {"strain falling", "1e-3\r\n1e-2", "1e-3\r\n1e-4", "strains must ascend"},
        {"Ramberg-Osgood r below 1", userCurve, "0,0\r\n3\r\n0.001,1,0.5,0.02\r\n",
         "exponent r below 1"},
        {"endless iteration", "0,0.02\r\n", "2147483647,1e-30\r\n", "iteration limit"},
        {"spectrum period 0", "0\r\n1\r\n4.0\r\n0\r\n", "0\r\n1\r\n4.0\r\n0\r\n10,0,2,0.05\r\n",
         "period of the spectrum"},
        {"shear-wave velocity 1e20", "1.9,220,8,2,0", "1.9,1e20,8,2,0",
         "shear-wave velocity above"},
        {"thickness 1e30", "1.9,220,8,2,0", "1.9,220,1e30,2,0", "thickness below 0 or above"},
        {"layer too soft", "1.8,120,6,1,0", "1.8,0.001,6,1,0", "not a finite number"},
        {"output point too deep", "2\r\n1.0,2.5\r\n", "2\r\n1.0,1e5\r\n", "not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFolder f;
        std::string input = Column().inputDat();
        const size_t at = input.rfind(c.from);
        ASSERT_NE(at, std::string::npos);
        input.replace(at, c.from.size(), c.to);
        if (c.to.find("10,0,2") != std::string::npos)  // the spectrum flag on
            input.replace(input.find("3,3,0,2,0"), 9, "3,3,0,2,1");
        f.write(dravolt::kInputFile, input);
        f.write(dravolt::kWaveFile, wave(300, 0.01, 2.0));
        f.write(dravolt::kTransFile, "previous");
        EXPECT_EQ(f.run(), 2);
        const std::string console = f.console();
        EXPECT_NE(console.find("INPUT ERROR"), std::string::npos) << console;
        EXPECT_NE(console.find(c.console), std::string::npos) << console;
        // TRANS is put in place last: a run stopped on the way leaves it, and no half-made file.
        EXPECT_EQ(f.read(dravolt::kTransFile), "previous");
        for (const auto& entry : std::filesystem::directory_iterator(f.dir()))
            EXPECT_FALSE(common::StagedFile::isStagedName(entry.path().filename().string()))
                << entry.path();
        for (const char* name : {dravolt::kEpsmaxFile, dravolt::kWaveAnsFile, dravolt::kAcspAnsFile,
                                 dravolt::kSoepAnsFile, dravolt::kTransFile}) {
            if (!f.exists(name)) continue;
            const std::string text = f.read(name);
            for (const char* bad : {"nan", "NaN", "inf", "Inf", "**"})
                EXPECT_EQ(text.find(bad), std::string::npos) << name;
        }
    }
}

}  // namespace
}  // namespace dravolt
