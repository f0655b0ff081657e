// Projects saved by older versions of the program, written out by hand line by line.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/listline.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"
#include "main/project/tests/test_support.h"

namespace project {
namespace {

using test::ProgramDir;

ProjectData readFixture(const ProgramDir& dir, const std::vector<std::string>& lines) {
    test::writeBytes(dir.path() / "old.ZQT", test::cp932File(lines));
    ProjectData d;
    resetConditions(d, dir.path());
    common::Status status = readProjectFile(d, (dir.path() / "old").string(), dir.path());
    EXPECT_TRUE(status.ok()) << (status ? "" : status.error().text() + " " + status.error().detail);
    return d;
}

// The three rows are khCoefA with six values, then khCoefB and khCoefC with five each. They are
// the same in every format version and follow frictionMat directly.
const std::vector<std::string> kCoefLines = {
    "1.05,-0.88,0.96,-0.23,1,6.8", "0.36,-0.29,1.78,-0.55,0.04", "0.04,0.08,0.04,0.44,0.28"};

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

// Version 0 has neither curve names, nor extra overburden, nor rounding items, nor a FLIP part.
// The values checked for these must therefore come from defaults or from marume.dat.
TEST(OlderVersions, VersionZeroHasSixUnnamedCurvesAndMarumeRounding) {
    ProgramDir dir;
    // The first line is the rounding rule, 3, and the second the number of digits, 1. Both differ
    // from what the other tests expect without this file, so the checks show that the file was
    // used.
    test::writeBytes(dir.path() / "marume.dat", "3\r\n1\r\n");
    // After the options come the structure type, 1, and five parameter rows. Each row has three
    // slots here; versions from 4 on have five.
    std::vector<std::string> f = {
        "000000", "旧データ", "0",        "6",     "0",  // method, frequency, liquefaction
        "0",      "0",        "0",        "0",     "256",   "0.1",      "10",    "0.05", "0",
        "0",      "1",        "10,11,12", "0,0,0", "0,0,0", "15,10,10", "1,1,1", "30",   "0"};
    append(f, kCoefLines);
    // The nine counts say one layer and no SPT points, wave samples, Tb layers or Tu layers. The
    // ten items of that layer therefore follow at once, then six site items and seven wave items
    // with no samples after them. A changed count needs matching rows, or every later item is read
    // into the wrong place.
    append(f, {"0",                                                       // period from ground
               "1",    "0",    "0",  "0",   "0",    "0", "11", "0", "0",  // counts: one layer
               "5",    "18",   "8",  "200", "3",    "1", "0",  "0", "0",
               "1",    "-3",   "10", "0",   "0.02", "0", "0",  // site without the extra overburden
               "\"\"", "0.01", "1",  "0",   "0",    "0", "0"});
    // Each of the six curves is only its point count, as version 0 has no names. Curve 3 announces
    // one point.
    for (int i = 0; i < 6; ++i) append(f, {i == 2 ? "1" : "0"});
    // The list ends in the counts 0, 0, 1, 0, 0, 0, so three places before the end is just behind
    // the 1, where the strain, gRatio and damping of that point belong.
    f.insert(f.end() - 3, "0.001,0.9,0.05");  // the point of curve 3
    ProjectData d = readFixture(dir, f);

    EXPECT_EQ(d.projectFileVersion, 0);
    EXPECT_EQ(d.options.jobName, "旧データ");
    EXPECT_EQ(d.options.roundingRule, 3);
    EXPECT_EQ(d.options.roundingDigits, 1);
    EXPECT_EQ(d.working.counts.layerCount, 1);
    EXPECT_EQ(d.working.layers[0].vs, 200);
    EXPECT_EQ(d.working.site.baseDamping, 0.02);
    EXPECT_EQ(d.working.site.extraOverburden, 0);
    EXPECT_EQ(d.working.inputWave.acc.size(), 1u);  // a count of 0 still has its spare element
    EXPECT_EQ(d.working.conditions.structParams[kParamH][2], 12);
    // Ten names are expected although the file holds six curves: the unnamed ones from the file
    // and the four it lacks both carry the numbered default name.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(d.materialCurves[i].name, "オリジナル" + std::to_string(i + 1));
    EXPECT_EQ(d.materialCurves[2].pointCount, 1);
    EXPECT_EQ(d.materialCurves[2].gRatio[0], 0.9);
    EXPECT_EQ(d.flip.conditions.structureType, kStructureNone);
}

// Version 2 adds curve names and the extra overburden to version 0 but still has three parameter
// slots, six curves and no FLIP part. No marume.dat is written here, so the rounding falls back to
// its defaults.
TEST(OlderVersions, VersionTwoGetsTheFixedValuesOfWhatItLacks) {
    ProgramDir dir;
    std::vector<std::string> f = {"000002", "ｼﾞｮﾌﾞ 名",
                                  // Items may share a line: the reader does not care.
                                  "1,5.5,1", "0", "1", "-7.5", "1", "512", "0.05", "5", "0.1", "0",
                                  "0", "2", "10,11,12", "0.5,0.6,0.7", "0.8,0.9,1", "15,10,10",
                                  "1,0.9,1", "30", "1"};
    append(f, kCoefLines);
    // The counts read 1 layer, 1 SPT point, 0, 0, 2 wave samples, then 5 for reservedCountC and 3
    // for dampingSetCount. The last two differ from the 0 and 11 expected below, which shows that
    // the working set does not keep them as read. The site items end in 4.5, the extra overburden;
    // 2.5 to 1 is the SPT point, and 1.5 and -2.5 are the samples.
    append(f, {"0",    "1",    "1",   "0", "0",    "2",   "5",   "3",   "0", "0",  "5",
               "18",   "8",    "200", "3", "1",    "0",   "0",   "0",   "1", "-3", "10",
               "0",    "0.02", "0",   "0", "4.5",  "2.5", "8",   "10",  "0", "1",  "\"波形ﾅﾐ\"",
               "0.02", "2",    "300", "1", "-280", "3.5", "1.5", "-2.5"});
    for (int i = 1; i <= 6; ++i) append(f, {"\"曲線" + std::to_string(i) + "\"", "0"});
    ProjectData d = readFixture(dir, f);

    const AnalysisOptions& o = d.options;
    EXPECT_EQ(o.analysisMethod, 1);
    EXPECT_EQ(o.elasticLimitFrequency, 5.5);
    // The two waveform corrections are in the file only from version 9 and the two N range checks
    // from version 10. An older file gets all four switched on, not off.
    EXPECT_TRUE(o.waveformCorrection);
    EXPECT_TRUE(o.flipWaveformCorrection);
    EXPECT_TRUE(o.nRangeCheck);
    EXPECT_TRUE(o.flipNRangeCheck);
    EXPECT_EQ(o.outputElevation, -7.5);
    // The FLIP elevation appears in version 3. Before that it is 0 and does not follow the -7.5
    // read for outputElevation.
    EXPECT_EQ(o.flipOutputElevation, 0);
    EXPECT_EQ(o.periodDivisions, 512);
    EXPECT_EQ(o.designStandard, 0);
    EXPECT_EQ(o.roundingDigits, 2);

    const ConditionsRecord& c = d.working.conditions;
    EXPECT_EQ(c.structureType, 2);
    EXPECT_EQ(c.structParams[kParamTb][2], 0.7);
    EXPECT_EQ(c.structParams[kParamAs][1], 0.9);
    // Slots 3 and 4 are the ones a three-slot row cannot fill. Their fixed values depend on the
    // parameter: 0 for lengths such as kParamH, 20 for kParamDa and 1 for kParamAs.
    for (int slot : {3, 4}) {
        EXPECT_EQ(c.structParams[kParamH][slot], 0);
        EXPECT_EQ(c.structParams[kParamTu][slot], 0);
        EXPECT_EQ(c.structParams[kParamDa][slot], 20.0);
        EXPECT_EQ(c.structParams[kParamAs][slot], 1.0);
    }
    EXPECT_EQ(c.frictionMat, 1);
    EXPECT_EQ(c.pierPeriod, 0);
    EXPECT_EQ(c.pierDamping, 0.2);
    EXPECT_EQ(c.lateralK25, 1000.0);
    EXPECT_EQ(c.lateralK35, 550.0);

    const DataSet& w = d.working;
    // The file says 5 and 3 here; the working set gets 0 and 11 whatever was stored. The FLIP set
    // behaves differently, as the version 6 test shows.
    EXPECT_EQ(w.counts.reservedCountC, 0);
    EXPECT_EQ(w.counts.dampingSetCount, 11);
    EXPECT_EQ(w.site.extraOverburden, 4.5);
    EXPECT_EQ(w.sptRecords[0].depth, 2.5);
    EXPECT_TRUE(w.sptRecords[0].excluded);
    EXPECT_EQ(w.inputWave.title, "波形ﾅﾐ");
    // Two samples give three elements: acc has one more than inputWaveCount, and the spare one at
    // the end is 0.
    EXPECT_EQ(w.inputWave.acc, (std::vector<double>{1.5, -2.5, 0.0}));
    EXPECT_EQ(w.inputWave.peak, -280);
    EXPECT_EQ(d.materialCurves[5].name, "曲線6");
    // The file ends after curve 6, so curve 7 still has its default name.
    EXPECT_EQ(d.materialCurves[6].name, "オリジナル7");
    EXPECT_EQ(d.flip.counts.layerCount, 0);
    EXPECT_EQ(d.flipData.flipDataFile, "ファイル名");
}

// Version 6 holds the rounding rule but not the digits, which come with version 7, and has none of
// the switches of versions 9 to 12. Rule and digits must therefore come from different sources.
TEST(OlderVersions, VersionSixHasTheFlipPartButNoDigitsOrSwitches) {
    ProgramDir dir;
    // Rule 1 here competes with the 2 in the project file, and the project file wins. The 3 on the
    // second line is used because version 6 has no digits of its own.
    test::writeBytes(dir.path() / "marume.dat", "1\r\n3\r\n");
    // The job name is a line of 64 blanks, which must be read as an empty name. The list ends with
    // the FLIP output elevation, -4.25, and the rounding rule, 2.
    std::vector<std::string> f = {"000006", std::string(64, ' '),
                                  "0",      "6",
                                  "0",      "1",
                                  "0",      "0",
                                  "0",      "256",
                                  "0.1",    "10",
                                  "0.05",   "0",
                                  "0",      "-4.25",
                                  "2"};
    // Appends one conditions block to f. The working and the FLIP set share this layout and differ
    // here only in the structure type, 6 and 9. The rows have five slots, as in all versions from
    // 4 on.
    auto conditions = [&](const char* type) {
        append(f, {type, "0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0", "15,10,10,20,25", "1,1,1,1,0.8",
                   "30", "0"});
        append(f, kCoefLines);
        append(f, {"0", "0.45", "0.1", "1200", "600"});  // no pier-retaining item yet
    };
    conditions("6");
    // All counts are 0 except dampingSetCount, so the seven site items and the wave follow without
    // layer, SPT or sample rows between them.
    append(f, {"0", "0", "0", "0", "0",    "0", "11", "0", "0", "0", "0", "0",
               "0", "0", "0", "0", "\"\"", "0", "3",  "0", "0", "0", "0"});
    for (int i = 1; i <= 10; ++i) append(f, {"\"c" + std::to_string(i) + "\"", "0"});
    conditions("9");
    // The FLIP counts are 1 layer, three zeros, 1 wave sample, then 4 and 7, which are kept as
    // they stand, unlike in the working set. After the wave with its single sample 12 come three
    // wave conditions, the deck file name, one row of seven values for the layer and a final 0 for
    // the number of deck lines.
    append(f, {"1",
               "0",
               "0",
               "0",
               "1",
               "4",
               "7",
               "0",
               "0",  // FLIP counts taken as read
               "3",
               "19",
               "9",
               "250",
               "0",
               "0",
               "0",
               "0",
               "0",
               "1",
               "0",
               "0",
               "0",
               "0",
               "0",
               "0",
               "0",
               "\"FLIP波\"",
               "0.01",
               "3",
               "0",
               "0",
               "12",
               "0.01",
               "12",
               "12,1,0.01",
               "\"deck.dat\"",
               "3,98,75000,19,0,38,210",
               "0"});
    ProjectData d = readFixture(dir, f);

    EXPECT_EQ(d.options.jobName, "");
    EXPECT_EQ(d.options.flipOutputElevation, -4.25);
    EXPECT_EQ(d.options.roundingRule, 2);
    EXPECT_EQ(d.options.roundingDigits, 3);  // from marume.dat
    EXPECT_EQ(d.options.designStandard, 0);
    EXPECT_EQ(d.working.conditions.structureType, kOpenTypePier);
    EXPECT_EQ(d.working.conditions.structParams[kParamAs][4], 0.8);
    EXPECT_EQ(d.working.conditions.pierPeriod, 0.45);
    EXPECT_EQ(d.working.conditions.lateralK35, 600);
    EXPECT_FALSE(d.working.conditions.pierRetaining);
    EXPECT_EQ(d.materialCurves[9].name, "c10");
    EXPECT_EQ(d.flip.conditions.structureType, kDoubleSheetPile);
    EXPECT_EQ(d.flip.counts.reservedCountC, 4);
    EXPECT_EQ(d.flip.counts.dampingSetCount, 7);
    EXPECT_EQ(d.flip.layers[0].vs, 250);
    EXPECT_EQ(d.flip.inputWave.acc, (std::vector<double>{12.0, 0.0}));
    EXPECT_EQ(d.flipData.flipWaveCond[0], 12);
    EXPECT_EQ(d.flipData.flipDataFile, "deck.dat");
    // One layer row of seven values is spread over seven columns, so its last value, 210, lands in
    // column 6. Each column has a spare 0 behind its layers, just as acc does.
    EXPECT_EQ(d.flipData.flipLayerColumns[6], (std::vector<double>{210.0, 0.0}));
    EXPECT_EQ(d.flipData.flipPointCount, 0);
    // The file stores no deck lines, so reading it must not create a deck in the FLIP directory,
    // even though it names deck.dat.
    EXPECT_FALSE(std::filesystem::exists(dir.flip() / "FLIP_CAL.dat"));
}

// A project file of format version v, laid out from the version table of the format rather
// than by the program's writer: the items a version lacks are simply not there.
class VersionedFile {
public:
    explicit VersionedFile(int v) : m_v(v) {}

    // Builds the lines in the order in which the format stores them. The items carry no labels, so
    // a gate with the wrong version or a swapped pair shifts everything after it. Each gate names
    // the first version that holds the item.
    std::vector<std::string> write(const ProjectData& d) {
        char version[8];
        std::snprintf(version, sizeof version, "%06d", m_v);
        m_lines = {version, d.options.jobName};
        // The job name above stands bare on its line, whereas curve names, wave titles and the
        // deck file name go through ListWriter's text.
        const AnalysisOptions& o = d.options;
        item(o.analysisMethod);
        real(o.elasticLimitFrequency);
        item(o.judgeLiquefaction);
        if (m_v >= 9) {
            item(o.waveformCorrection);
            item(o.flipWaveformCorrection);
        }
        if (m_v >= 10) {
            item(o.nRangeCheck);
            item(o.flipNRangeCheck);
        }
        item(o.calculateKh);
        item(o.outputAtElevation);
        real(o.outputElevation);
        item(o.computeResponseSpectrum);
        item(o.periodDivisions);
        real(o.periodMin);
        real(o.periodMax);
        real(o.spectrumDamping);
        item(o.reservedOptionA);
        item(o.reservedOptionB);
        if (m_v >= 3) real(o.flipOutputElevation);
        if (m_v >= 6) item(o.roundingRule);
        if (m_v >= 7) item(o.roundingDigits);
        if (m_v >= 11) {
            item(o.designStandard);
            item(o.applySmacFilter);
        }
        if (m_v >= 12) item(o.outputWave2E);
        set(d.working, m_v >= 2);
        // Versions before 5 hold six curves and later ones ten, so curves 7 to 10 of d are left
        // out of an older file without a trace.
        for (int i = 0; i < (m_v >= 5 ? 10 : 6); ++i) {
            const MaterialCurveRecord& c = d.materialCurves[i];
            if (m_v >= 1) m_lines.push_back(common::ListWriter().text(c.name).str());
            item(c.pointCount);
            for (int p = 0; p < c.pointCount; ++p)
                m_lines.push_back(common::ListWriter()
                                      .real(c.strain[p])
                                      .real(c.gRatio[p])
                                      .real(c.damping[p])
                                      .str());
        }
        if (m_v >= 3) {
            set(d.flip, true);
            // Only the first three of the wave conditions are stored; the fourth is not part of
            // the file.
            reals(std::vector<double>(d.flipData.flipWaveCond.begin(),
                                      d.flipData.flipWaveCond.begin() + 3));
            m_lines.push_back(common::ListWriter().text(d.flipData.flipDataFile).str());
            // flipLayerColumns is held by column, but the file has one line per layer, so each row
            // gathers element i of every column. Each column must have at least layerCount
            // elements.
            for (int i = 0; i < d.flip.counts.layerCount; ++i) {
                std::vector<double> row;
                for (const auto& column : d.flipData.flipLayerColumns) row.push_back(column[i]);
                reals(row);
            }
            item(0);  // no deck
        }
        return m_lines;
    }

private:
    // Taking long long lets switches, enumerations and counts share one function; a bool comes out
    // as 1 or 0.
    void item(long long v) { m_lines.push_back(std::to_string(v)); }
    void real(double v) { m_lines.push_back(common::formatGeneral(v)); }
    template <typename Range>
    void reals(const Range& values) {
        common::ListWriter w;
        for (double v : values) w.real(v);
        m_lines.push_back(w.str());
    }

    // Writes one data set: conditions, counts, the rows those counts announce, site, SPT points
    // and wave. The counts must precede the rows, since a reader learns from them how many to
    // expect.
    void set(const DataSet& s, bool extraOverburden) {
        const ConditionsRecord& c = s.conditions;
        item(c.structureType);
        // Versions before 4 keep only the first three slots of each parameter, so slots 3 and 4
        // are lost there.
        for (const auto& slots : c.structParams)
            reals(std::vector<double>(slots.begin(), slots.begin() + (m_v >= 4 ? 5 : 3)));
        real(c.targetResidual);
        item(c.frictionMat);
        reals(c.khCoefA);
        reals(c.khCoefB);
        reals(c.khCoefC);
        item(c.periodFromGround);
        if (m_v >= 3) {
            real(c.pierPeriod);
            real(c.pierDamping);
        }
        if (m_v >= 4) {
            real(c.lateralK25);
            real(c.lateralK35);
        }
        if (m_v >= 8) item(c.pierRetaining);
        const CountsRecord& n = s.counts;
        for (long long v : {n.layerCount, n.sptCount, n.reservedCountA, n.reservedCountB}) item(v);
        item(n.inputWaveCount);
        item(n.reservedCountC);
        item(n.dampingSetCount);
        item(n.tbLayerCount);
        item(n.tuLayerCount);
        for (int i = 0; i < n.layerCount; ++i) {
            const LayerRecord& l = s.layers[i];
            real(l.topElevation);
            real(l.unitWeight);
            real(l.submergedUnitWeight);
            real(l.vs);
            item(l.materialNo);
            item(l.dampingNo);
            real(l.rayleighAlpha);
            real(l.rayleighBeta);
            real(l.k0);
            real(l.sublayerThickness);
        }
        for (int i = 0; i < n.tbLayerCount; ++i) {
            real(s.tbLayers[i].thickness);
            real(s.tbLayers[i].vs);
        }
        for (int i = 0; i < n.tuLayerCount; ++i) {
            real(s.tuLayers[i].thickness);
            real(s.tuLayers[i].vs);
        }
        const SiteRecord& t = s.site;
        real(t.groundWaterElevation);
        real(t.surcharge);
        real(t.reservedSiteValue);
        real(t.baseDamping);
        real(t.sptGroundElevation);
        item(t.sptOwnSurface);
        if (extraOverburden) real(t.extraOverburden);
        for (int i = 0; i < n.sptCount; ++i) {
            const SptRecord& p = s.sptRecords[i];
            real(p.depth);
            real(p.n);
            real(p.fc);
            real(p.ip);
            item(p.excluded);
        }
        const WaveRecord& w = s.inputWave;
        m_lines.push_back(common::ListWriter().text(w.title).str());
        real(w.dt);
        item(w.waveType);
        real(w.targetMax);
        item(w.scaleToMax);
        real(w.peak);
        real(w.peakTime);
        // Only inputWaveCount samples are written; the spare last element of acc stays out of the
        // file.
        for (int i = 0; i < n.inputWaveCount; ++i) real(w.acc[i]);
    }

    int m_v;
    std::vector<std::string> m_lines;
};

// Every item that some version lacks holds a value other than its fixed value for older files.
ProjectData everyGatedItemSet() {
    // The sample project already supplies some gated values, such as 9.8 for the working set's
    // extra overburden and 0.321 for slot 3 of kParamTb. The lines below set further ones.
    ProjectData d = test::sampleProject();
    AnalysisOptions& o = d.options;
    o.jobName = "版別";
    o.waveformCorrection = o.flipWaveformCorrection = false;
    o.nRangeCheck = o.flipNRangeCheck = false;
    o.flipOutputElevation = -4.5;
    // Rule and digits are both 3, while the marume.dat of the version loop holds 1 and 1, so a
    // result shows which source it came from.
    o.roundingRule = 3;
    o.roundingDigits = 3;
    o.designStandard = o.applySmacFilter = o.outputWave2E = true;
    for (ConditionsRecord* c : {&d.working.conditions, &d.flip.conditions}) {
        c->structParams[kParamH][3] = 7;
        c->structParams[kParamDa][4] = 33;
        c->structParams[kParamAs][3] = 0.7;
        c->pierPeriod = 0.8;
        c->pierDamping = 0.3;
        c->lateralK25 = 1100;
        c->lateralK35 = 600;
        c->pierRetaining = 1;
    }
    d.flip.site.extraOverburden = 2.5;
    d.materialCurves[7].name = "c8";
    d.materialCurves[7].pointCount = 1;
    d.materialCurves[7].gRatio[0] = 0.75;
    return d;
}

TEST(OlderVersions, EachVersionReadsWhatItHoldsAndFixesWhatItLacks) {
    ProgramDir dir;
    const ProjectData d = everyGatedItemSet();
    {
        // The program's own output must equal the version 12 layout byte for byte. This ties the
        // hand-made layout to the real format before the loop relies on it for older versions. A
        // copy is passed so that d stays the reference for the later comparisons.
        ProjectData copy = d;
        const auto bytes = formatConditionFile(copy, dir.path());
        ASSERT_TRUE(bytes.ok());
        EXPECT_EQ(*bytes, test::cp932File(VersionedFile(12).write(d)));
    }
    test::writeBytes(dir.path() / "marume.dat", "1\r\n1\r\n");
    for (int v = 0; v <= 12; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        const ProjectData r = readFixture(dir, VersionedFile(v).write(d));
        // Gives the expected value of an item that first appears in version first. For example
        // from(9, 0, 1) is 1 for version 8, where the fixed value applies, and 0 for version 9,
        // where the file's value is read.
        auto from = [v](int first, double inFile, double older) {
            return v >= first ? inFile : older;
        };
        const AnalysisOptions& o = r.options;
        EXPECT_EQ(r.projectFileVersion, v);
        EXPECT_EQ(o.jobName, "版別");
        EXPECT_EQ(o.waveformCorrection, from(9, 0, 1));
        EXPECT_EQ(o.flipWaveformCorrection, from(9, 0, 1));
        EXPECT_EQ(o.nRangeCheck, from(10, 0, 1));
        EXPECT_EQ(o.flipNRangeCheck, from(10, 0, 1));
        EXPECT_EQ(o.periodMin, 0.02);
        EXPECT_EQ(o.flipOutputElevation, from(3, -4.5, 0));
        EXPECT_EQ(o.roundingRule, from(6, 3, 1));
        EXPECT_EQ(o.roundingDigits, from(7, 3, 1));
        EXPECT_EQ(o.designStandard, from(11, 1, 0));
        EXPECT_EQ(o.applySmacFilter, from(11, 1, 0));
        EXPECT_EQ(o.outputWave2E, from(12, 1, 0));

        const ConditionsRecord& c = r.working.conditions;
        EXPECT_EQ(c.structureType, kCantileverSheetPileC);
        EXPECT_EQ(c.structParams[kParamTb][3], from(4, 0.321, 0));
        EXPECT_EQ(c.structParams[kParamH][3], from(4, 7, 0));
        // Slot 3 is 20 in every version because the sample value equals the fixed one; slot 4, set
        // to 33, is what tells the versions apart.
        EXPECT_EQ(c.structParams[kParamDa][3], 20.0);
        EXPECT_EQ(c.structParams[kParamDa][4], from(4, 33, 20));
        EXPECT_EQ(c.structParams[kParamAs][3], from(4, 0.7, 1));
        EXPECT_EQ(c.pierPeriod, from(3, 0.8, 0));
        EXPECT_EQ(c.pierDamping, from(3, 0.3, 0.2));
        EXPECT_EQ(c.lateralK25, from(4, 1100, 1000));
        EXPECT_EQ(c.lateralK35, from(4, 600, 550));
        EXPECT_EQ(c.pierRetaining, from(8, 1, 0));

        const DataSet& w = r.working;
        EXPECT_EQ(w.site.extraOverburden, from(2, 9.8, 0));
        EXPECT_TRUE(w.sptRecords[1].excluded);
        EXPECT_EQ(w.inputWave.acc, d.working.inputWave.acc);
        EXPECT_EQ(r.materialCurves[0].name, v >= 1 ? "粘土ｸﾚｲ" : "オリジナル1");
        EXPECT_EQ(r.materialCurves[0].damping[1], 0.15);
        EXPECT_EQ(r.materialCurves[7].name, v >= 5 ? "c8" : "オリジナル8");
        EXPECT_EQ(r.materialCurves[7].gRatio[0], from(5, 0.75, 0));

        const DataSet& f = r.flip;
        EXPECT_EQ(f.conditions.structureType, v >= 3 ? kFishingGravityQuayWall : kStructureNone);
        EXPECT_EQ(f.conditions.lateralK35, from(4, 600, 550));
        EXPECT_EQ(f.conditions.pierRetaining, from(8, 1, 0));
        // The gate is 3 here but 2 for the working set, since version 2 has the extra overburden
        // but no FLIP set to hold it.
        EXPECT_EQ(f.site.extraOverburden, from(3, 2.5, 0));
        // Without a FLIP part the wave has no samples and acc is just its spare 0.
        EXPECT_EQ(f.inputWave.acc, v >= 3 ? d.flip.inputWave.acc : std::vector<double>{0});
        // Before version 3 no layer rows are read, so the column may have no element 0 to look at.
        if (v >= 3) {
            EXPECT_EQ(r.flipData.flipLayerColumns[6][0], 9.25);
        }
        EXPECT_EQ(r.flipData.flipDataFile, v >= 3 ? d.flipData.flipDataFile : "ファイル名");
    }
}

}  // namespace
}  // namespace project
