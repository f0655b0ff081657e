/*
 * Exchanges files with FLIP in its work folder. Before a run it reads or creates the program name
 * file, lays the input wave out as text and copies a chosen program in; afterwards it turns the
 * binary records of ff.21 into the text of ff.24. The functions share no state but that folder.
 * The wave and ff.24 are built whole in memory and written after the last check has passed, so
 * refused data never reaches the disk as half a file.
 */
#include "main/flip/results/flip_run_files.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/flip/deck/flip_deck.h"

namespace flip {

namespace fs = std::filesystem;

// The extern declaration in the header gives this const pointer external linkage; without it the
// definition would be local to this file and other users would not link.
const char* const kVer33Message =
    "FLIP Ver3.3用の解析ﾌｧｲﾙです。\n\n"
    "このデータの解析にはFLIP Ver3.3～3.5のプログラムを用いて下さい。\n"
    "FLIP Ver4.2以降で解析するには、MATE命令をFEAP命令の直後に移動して下さい。";

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kFf21 = kFf21File;
constexpr const char* kFf24 = kFf24File;

// The message is for the user and the detail is kept apart, so one message such as kVer33Message
// can stand for several distinguishable causes.
common::Error failure(std::string message, std::string detail, std::string file = {}) {
    common::Error e = common::fail(std::move(message), std::move(file));
    e.detail = std::move(detail);
    return e;
}

// A run file the disk did not take: its name and why, in the user's words.
common::Error unwritten(const fs::path& file, const std::error_code& why) {
    return failure(common::unwrittenFileText(file, why), "not written", file.string());
}

// Text already at the width or beyond comes back whole, never cut: "12" in width 6 gets four
// blanks. A caller that must keep its columns checks the length first, as the sample loop does.
std::string rightAligned(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::optional<FlipProgramSetting> prepareFlipWorkFolder(const fs::path& programDir) {
    std::error_code ec;
    const fs::path folder = workFolder(programDir);
    if (!fs::is_directory(folder, ec)) return std::nullopt;

    // The one path serves the check, the creation and the read, so a file spelled in another case
    // is used as it is and no second one is made.
    const fs::path file = common::findNoCase(folder, kExeNameFile);
    if (!fs::exists(file, ec)) {
        common::ListWriter line;
        line.text(kProgramUnset);
        std::error_code why;
        if (!common::writeCp932Lines(file, {line.str()}, why, common::FileRole::Work))
            return std::nullopt;
    }
    auto bytes = common::readFileBytes(file);
    if (!bytes) return std::nullopt;

    FlipProgramSetting setting;
    // The bytes are CP932 and have to become UTF-8 before the items are cut. A newly created file
    // holds the name alone, so the bit item is absent and is64Bit stays false.
    common::ListReader reader(common::cp932ToUtf8(*bytes));
    setting.programName = reader.item().value_or("");
    if (auto bits = reader.item()) setting.is64Bit = *bits != "32";
    return setting;
}

// The order of the two lines is what prepareFlipWorkFolder relies on: the name as first item, the
// bits as second.
common::Status writeExeNameFile(const fs::path& programDir, const std::string& programName,
                                bool is64Bit) {
    const fs::path folder = workFolder(programDir);
    common::ListWriter name;
    name.text(programName);
    common::ListWriter bits;
    bits.integer(is64Bit ? 64 : 32);
    std::error_code why;
    if (!common::writeCp932Lines(folder / kExeNameFile, {name.str(), bits.str()}, why,
                                 common::FileRole::Work))
        return unwritten(folder / kExeNameFile, why);
    // Done only after the new file is in place, so a failed write costs nothing; a leftover in
    // another case could otherwise be the one a lookup finds.
    common::removeOtherSpellings(folder, kExeNameFile);
    return {};
}

common::Status writeFlipWaveFile(const fs::path& programDir, const project::ProjectData& data,
                                 bool longForm) {
    const fs::path file = workFolder(programDir) / kWaveFile;
    const project::WaveRecord& wave = data.flip.inputWave;
    const std::int32_t n = data.flip.counts.inputWaveCount;
    auto refuse = [&](const char* detail) {
        return failure(std::string(kWaveFile) + " を書き込めません。", detail, file.string());
    };
    // The count is stored apart from the samples, so it is checked against the vector before any
    // index is formed.
    if (n < 1 || static_cast<size_t>(n) > wave.acc.size()) return refuse("no samples");

    std::string out;
    // The wider layout takes 16 characters a sample and a line end every five, which stays under
    // 17 on average.
    out.reserve(static_cast<size_t>(n) * 17 + 512);
    if (longForm) {
        // Dividing by the magnitude keeps each sample's sign: with a peak of -125, 50 becomes 0.4
        // and -125 becomes -1.
        const double peak = std::fabs(wave.peak);
        // Written as a negation so that a peak that is NaN is refused together with zero.
        if (!(peak > 0)) return refuse("zero peak");
        for (std::int32_t i = 0; i < n; ++i) {
            const double v = wave.acc[static_cast<size_t>(i)] / peak;
            if (!std::isfinite(v)) return refuse("sample is no number");
            out += common::formatPattern(v, " 0.00000;-0.00000");
            out += kCrLf;
        }
    } else {
        out += "       1       0" + rightAligned(common::formatGeneral(n), 6) + "       0" +
               rightAligned(common::formatPattern(wave.dt, "0.00000000"), 15) + kCrLf;
        out += std::string("    FLIP Ver3.3 TEST") + kCrLf;
        const std::string zeros =
            "       0       0       0       0       0       0       0       0"
            "       0       0";
        const std::string reals =
            "     0.00000000     0.00000000     0.00000000     0.00000000"
            "     0.00000000";
        // Two lines of ten integers and four of five reals, all zero, stand between the title and
        // the first sample.
        for (int k = 0; k < 2; ++k) out += zeros + kCrLf;
        for (int k = 0; k < 4; ++k) out += reals + kCrLf;
        for (std::int32_t i = 0; i < n; ++i) {
            const double v = wave.targetMax * wave.acc[static_cast<size_t>(i)];
            if (!std::isfinite(v)) return refuse("sample is no number");
            const std::string text = common::formatPattern(v, "0.00000000");
            // Sixteen characters still fit, with no blank before them: 9999999.00000000 is the
            // widest positive value. One more would push every later sample on the line out of its
            // column.
            if (text.size() > 16) return refuse("sample too wide for its field");
            out += rightAligned(text, 16);
            // Seven samples give one full line and a second of two, which gets no line end.
            if ((i + 1) % 5 == 0) out += kCrLf;
        }
    }
    std::error_code why;
    if (!common::writeFileAtomic(file, out, why, common::FileRole::Work))
        return unwritten(file, why);
    common::removeOtherSpellings(file.parent_path(), kWaveFile);
    return {};
}

namespace {

// Reads FLIP's unformatted sequential records: each framed by its byte count before and after.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // The data of the next record, which must be `length` bytes long; nullopt when the file
    // ends inside it or a marker does not say `length`.
    std::optional<std::string_view> record(size_t length) {
        // The subtraction cannot wrap: m_pos moves only past records found complete, so it never
        // exceeds the size. The 8 is the two four-byte markers.
        if (m_bytes.size() - m_pos < length + 8) return std::nullopt;
        if (marker(m_pos) != length || marker(m_pos + 4 + length) != length) return std::nullopt;
        // A view into the caller's bytes, valid only as long as they are. A 60-byte record at
        // position 0 has its data at 4 to 63, its closing marker at 64 and the next record at 68.
        std::string_view data = m_bytes.substr(m_pos + 4, length);
        m_pos += length + 8;
        return data;
    }

private:
    std::uint32_t marker(size_t at) const { return le32(m_bytes.data() + at); }
    // Built byte by byte, lowest first, so neither the alignment of p nor the byte order of the
    // machine matters; unsigned char prevents sign extension.
    static std::uint32_t le32(const char* p) {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
               static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
    }

    std::string_view m_bytes;
    size_t m_pos = 0;
};

// Takes the highest byte first from a little-endian value: 40 01 00 00 in hex gives 320. The
// caller guarantees four bytes from `at`.
std::int32_t int32At(std::string_view data, size_t at) {
    std::uint32_t u = 0;
    for (int k = 3; k >= 0; --k)
        u = u << 8 | static_cast<unsigned char>(data[at + static_cast<size_t>(k)]);
    return static_cast<std::int32_t>(u);
}

double doubleAt(std::string_view data, size_t at) {
    std::uint64_t u = 0;
    for (int k = 7; k >= 0; --k)
        u = u << 8 | static_cast<unsigned char>(data[at + static_cast<size_t>(k)]);
    double v = 0;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// "#####" preceded by as many blanks as its general form is short of five characters.
std::string headerNumber(std::int32_t v) {
    const std::string general = common::formatGeneral(v);
    const std::string digits = common::formatPattern(v, "#####");
    return std::string(general.size() < 5 ? 5 - general.size() : 0, ' ') + digits;
}

constexpr std::string_view kPairPattern = " 0.0000E+00;-0.0000E-00";
constexpr size_t kPairsPerRecord = 64;
constexpr size_t kHeaderBytes = 60;

}  // namespace

// Walks the file block by block: a 60-byte header record, then its data records. The first
// mismatch abandons the whole text, so no partial conversion is returned.
common::Result<std::string> ff24TextOf(std::string_view ff21) {
    auto malformed = [](const char* detail) { return failure(kVer33Message, detail, kFf21); };
    RecordReader in(ff21);
    if (in.atEnd()) return malformed("empty");
    std::string out;
    while (!in.atEnd()) {
        auto header = in.record(kHeaderBytes);
        if (!header) return malformed("header record marker or length");
        const std::int32_t n = int32At(*header, 4);
        if (n < 0) return malformed("negative pair count");
        // Every pair needs 16 bytes: a count the file cannot hold is refused before any work.
        if (static_cast<std::uint64_t>(n) * 16 > ff21.size()) return malformed("pair count");
        // The widths matter to importFlipResultWave: the count fills columns 1 to 5, the eleven
        // characters of the label end at 16, and the type lands in 17 to 21, where it is looked
        // for.
        out += headerNumber(n) + ", TYPE NO.=" + headerNumber(int32At(*header, 16)) +
               ", POINT NO.=" + headerNumber(int32At(*header, 20)) + kCrLf;
        out.append(header->substr(24, 36));
        out += kCrLf;
        size_t left = static_cast<size_t>(n);
        // n div 64 full records, then one with the rest, empty when n is a multiple of 64.
        while (true) {
            const size_t pairs = std::min(left, kPairsPerRecord);
            // Decided before `left` is reduced. With n = 64 the first pass reads 64 pairs, and
            // only the second, with none left, reads the empty record and ends the loop; stopping
            // earlier would take that record for the next header.
            const bool last = left < kPairsPerRecord;
            auto data = in.record(pairs * 16);
            if (!data) return malformed("data record marker or length");
            for (size_t k = 0; k < pairs; ++k) {
                const double t = doubleAt(*data, k * 16);
                const double v = doubleAt(*data, k * 16 + 8);
                if (!std::isfinite(t) || !std::isfinite(v)) return malformed("value is no number");
                out += ' ';
                out += common::formatPattern(t, kPairPattern);
                out += ' ';
                out += common::formatPattern(v, kPairPattern);
                out += kCrLf;
            }
            left -= pairs;
            if (last) break;
        }
    }
    return out;
}

common::Status convertFf21ToFf24(const fs::path& programDir) {
    const fs::path folder = workFolder(programDir);
    const fs::path source = common::findNoCase(folder, kFf21);
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return failure(kVer33Message, "no ff.21", kFf21);
    auto bytes = common::readFileBytes(source);
    if (!bytes) return failure(kVer33Message, std::string(kFf21) + " not readable", kFf21);
    auto text = ff24TextOf(*bytes);
    if (!text) return text.error();
    if (!common::writeFileAtomic(folder / kFf24, *text, common::FileRole::Work))
        return failure(kVer33Message, std::string(kFf24) + " not written", kFf24);
    common::removeOtherSpellings(folder, kFf24);
    return {};
}

common::Result<std::string> installFlipProgram(const fs::path& programDir, const fs::path& chosen) {
    auto refuse = [&](const char* detail) {
        return failure("FLIP解析ﾌﾟﾛｸﾞﾗﾑを設定できません。", detail, chosen.string());
    };
    std::error_code ec;
    // A link would let the stored name run something else later: only a plain file is taken.
    if (!fs::is_regular_file(fs::symlink_status(chosen, ec))) return refuse("not a plain file");
    const std::string title = chosen.filename().string();
    if (!isStorableProgramName(title)) return refuse("name cannot be stored");

    const fs::path folder = workFolder(programDir);
    if (!fs::is_directory(folder, ec)) return refuse("no FLIP work folder");
    // A name that differs only in case counts as present, and nothing is copied.
    if (common::existsNoCase(folder, title)) return title;

    const fs::path target = folder / title;
    // With no overwrite option the copy fails if the target exists, which covers a file created
    // since the check above.
    if (!fs::copy_file(chosen, target, fs::copy_options::none, ec)) {
        // A file of that name that appeared meanwhile is not ours to remove.
        if (ec != std::errc::file_exists) {
            std::error_code ignored;
            fs::remove(target, ignored);
        }
        return refuse("not copied");
    }
    // The batch file starts it by name: it has to be executable by its owner.
    fs::permissions(target, fs::perms::owner_exec | fs::perms::owner_read, fs::perm_options::add,
                    ec);
    return title;
}

}  // namespace flip
