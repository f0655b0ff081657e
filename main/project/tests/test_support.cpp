/*
 * Fixtures for the project tests: a scratch program folder, a guard that blocks deletion of one
 * file, byte-level file access and a filled sample project. The guard changes real file or folder
 * attributes and puts them back in its destructor, so it has to end before the folder that holds
 * the file is removed.
 */
#include "main/project/tests/test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "common/cp932.h"
#include "main/project/reset.h"

namespace project::test {
namespace fs = std::filesystem;

// The member m_dir is built before this body runs, so path() can already be used here.
ProgramDir::ProgramDir() { fs::create_directories(path() / ::flip::kWorkFolder); }

fs::path ProgramDir::flip() const { return path() / ::flip::kWorkFolder; }

void ProgramDir::touch(const std::string& name) const { writeBytes(path() / name, ""); }

bool ProgramDir::has(const std::string& name) const { return fs::exists(path() / name); }

namespace {
// Reads the inode flags, changes the one bit and writes them back, so that the file's other flags
// survive. False when the file cannot be opened or either ioctl fails; the descriptor is closed in
// both ioctl cases.
bool setImmutable(const fs::path& file, bool on) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
}  // namespace

// Root ignores permission bits, so only the immutable flag stops it. For other users deletion
// depends on write permission for the folder and not for the file, which is why the parent is
// changed. A refusal leaves m_active false and skipped() reports it.
Undeletable::Undeletable(const fs::path& file) : m_file(file) {
    if (::geteuid() == 0) {
        m_immutable = setImmutable(file, true);
        m_active = m_immutable;
    } else {
        std::error_code ec;
        // This affects the whole folder: while the guard lives, other files there cannot be
        // created, renamed or deleted either.
        fs::permissions(file.parent_path(), fs::perms::owner_write, fs::perm_options::remove, ec);
        m_active = !ec;
    }
}

// Undoes only what the constructor achieved, by the same route. Declare the guard after the
// ProgramDir: locals are destroyed in reverse order, so the folder can be deleted again by the
// time its turn comes.
Undeletable::~Undeletable() {
    if (!m_active) return;
    if (m_immutable) {
        setImmutable(m_file, false);
    } else {
        // The error_code overload keeps a failure from throwing out of a destructor.
        std::error_code ec;
        fs::permissions(m_file.parent_path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
}

std::string readBytes(const fs::path& file) { return testsupport::readBytes(file); }

void writeBytes(const fs::path& file, const std::string& bytes) {
    testsupport::writeBytes(file, bytes);
}

std::string cp932File(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its CR LF as well; an empty list gives an empty text.
    for (const auto& l : lines) text += l + "\r\n";
    return common::utf8ToCp932(text);
}

ProjectData sampleProject() {
    ProjectData d;
    // Both resets come first, since they would otherwise be free to overwrite the values set
    // below.
    resetConditionValues(d, RoundingDefaults{});
    initFlipValues(d);
    // Outer blanks, a comma, a full-width digit and half-width katakana in one name: a writer or
    // reader that trims, splits or miscounts bytes shows up here.
    d.options.jobName = "  ○○港 岸壁改良, 第２工区 ｶﾞﾝﾍﾟｷ ";
    d.options.analysisMethod = 1;
    d.options.judgeLiquefaction = true;
    d.options.outputElevation = -12.5;
    d.options.periodMin = 0.02;
    d.options.roundingRule = 2;
    d.options.roundingDigits = 3;
    d.options.designStandard = 1;
    d.options.outputWave2E = true;

    DataSet& w = d.working;
    w.conditions.structureType = kCantileverSheetPileC;
    w.conditions.structParams[kParamH][3] = 11.25;
    w.conditions.structParams[kParamTb][3] = 0.321;
    w.conditions.pierRetaining = true;
    w.counts.layerCount = 2;
    w.layers[0] = {0.0, 18.0, 8.0, 150.0, 3, 2, 0.0, 0.002, 0.5, 1.0};
    w.layers[1] = {-10.0, 20.0, 10.0, 300.0, 0, 1, 0.0, 0.0, 0.0, 2.0};
    w.counts.tbLayerCount = 1;
    w.tbLayers[0] = {5.0, 120.0};
    w.counts.sptCount = 2;
    w.sptRecords[0].depth = 1.5;
    w.sptRecords[0].n = 4;
    w.sptRecords[0].fc = 12.3;
    w.sptRecords[1].depth = 3.5;
    w.sptRecords[1].n = 11;
    w.sptRecords[1].excluded = true;
    w.site.groundWaterElevation = -1.2;
    w.site.extraOverburden = 9.8;
    // The count covers the first four values; the vector holds one more, a closing 0. The peak is
    // the fourth value, and its time below fits that: 4 x 0.01 = 0.04 s.
    w.counts.inputWaveCount = 4;
    w.inputWave.acc = {1.5, -2.25, 1e-07, 123456.789, 0};
    w.inputWave.dt = 0.01;
    w.inputWave.title = "八戸港 ﾊﾁﾉﾍ NS波";
    w.inputWave.peak = 123456.789;
    w.inputWave.peakTime = 0.04;

    MaterialCurveRecord& c = d.materialCurves[0];
    c.name = "粘土ｸﾚｲ";
    c.pointCount = 2;
    c.strain[0] = 1e-4;
    c.gRatio[0] = 1;
    c.damping[0] = 0.02;
    c.strain[1] = 0.1;
    c.gRatio[1] = 0.5;
    c.damping[1] = 0.15;

    DataSet& f = d.flip;
    f.conditions.structureType = kFishingGravityQuayWall;
    f.counts.layerCount = 1;
    f.layers[0].topElevation = 2.0;
    f.layers[0].vs = 180.0;
    f.site.sptOwnSurface = 1;
    f.counts.inputWaveCount = 2;
    f.inputWave.acc = {3.0, -4.0, 0};
    f.inputWave.dt = 0.02;
    d.flipData.flipWaveCond = {250.0, 2.0, 0.02, 0.0};
    d.flipData.flipDataFile = "C:\\FLIP\\岸壁.dat";
    // Gives 0.25, 1.75 and so on up to 9.25, a different value for each column, so that swapped
    // columns are noticed.
    for (int k = 0; k < 7; ++k) d.flipData.flipLayerColumns[k] = {k * 1.5 + 0.25, 0.0};
    return d;
}

}  // namespace project::test
