/*
 * Lays out the response as fixed-width text or binary records on a stream supplied by the caller;
 * nothing here opens a file. Node tables reach their values through `nodeLevel`, while element
 * tables use the row index directly, so the response vectors must run parallel to the deck's
 * levels and rows. Line ends and record bytes are written literally, so the stream must not
 * translate newlines.
 */
#include "standins/flip/result_files.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/cp932.h"
#include "common/numfmt.h"

namespace flipstandin {

namespace {

constexpr const char* kEol = "\r\n";
constexpr size_t kTitleBytes = 36;
constexpr size_t kPairsPerRecord = 64;

// Pads but does not cut: in a field of 5, 42 gets three blanks in front, while 123456 takes six
// characters and shifts what follows.
std::string rightAligned(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string int5(long long v) { return rightAligned(std::to_string(v), 5); }

std::string fixed3(double v) { return rightAligned(common::formatPattern(v, "0.000"), 10); }

std::string paddedTitle() {
    std::string t(kTitle);
    // `resize` cuts a longer title as well as filling a shorter one, so the title always takes
    // exactly `kTitleBytes`.
    t.resize(kTitleBytes, ' ');
    return t;
}

void putInt32(std::string& bytes, std::int32_t v) {
    // Lowest byte first, whatever the byte order of the machine: 1000 is 0x3E8 and gives E8 03 00
    // 00.
    const auto u = static_cast<std::uint32_t>(v);
    for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<char>((u >> s) & 0xFF));
}

void putDouble(std::string& bytes, double v) {
    // Takes the bit pattern, not a rounded value, again lowest byte first: 1.0 gives six zero
    // bytes, then F0 3F.
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int s = 0; s < 64; s += 8) bytes.push_back(static_cast<char>((u >> s) & 0xFF));
}

// An unformatted sequential record: its length before and after the data.
void putRecord(std::ostream& out, const std::string& data) {
    // A reader steps over a record by its length, so both markers must equal the data size: a full
    // record of 64 pairs holds 64 * 16 = 1024 bytes.
    std::string marker;
    putInt32(marker, static_cast<std::int32_t>(data.size()));
    out << marker << data << marker;
}

}  // namespace

std::string field10(double value) {
    // A three-digit exponent would not fit the field; such a value is nothing but 0 here.
    if (std::fabs(value) < 1e-99) value = 0.0;
    char buf[32];
    // Three decimals and a two-digit exponent make 9 characters, or 10 with a minus sign:
    // 12345.678 becomes 1.235E+04 and gets one blank. `to_chars` ignores the locale and writes no
    // terminator, hence the string is built up to `res.ptr`.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 3);
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return rightAligned(s, 10);
}

std::string historyNumber(double value) {
    // The sign always takes the first character, a minus or a blank, and the magnitude is
    // formatted without it.
    if (value < 0) return "-" + common::formatPattern(-value, "0.0000E-00");
    // Negative zero is not below 0 and so arrives here; it is replaced by plain 0 to keep its sign
    // out of the text.
    return " " + common::formatPattern(value == 0 ? 0.0 : value, "0.0000E+00");
}

void writeTextHistory(std::ostream& out, const std::vector<double>& values, double dt, int point) {
    out << int5(static_cast<long long>(values.size())) << ", TYPE NO.=" << int5(kHistoryType)
        << ", POINT NO.=" << int5(point) << kEol << paddedTitle() << kEol;
    // Time is index times step, not a running sum, so rounding errors do not pile up. The first
    // sample stands at 0.
    for (size_t i = 0; i < values.size(); ++i)
        out << ' ' << historyNumber(static_cast<double>(i) * dt) << ' ' << historyNumber(values[i])
            << kEol;
}

void writeBinaryHistory(std::ostream& out, const std::vector<double>& values, double dt,
                        int point) {
    // Six 4-byte integers and the 36-byte title make a header record of 60 bytes.
    std::string header;
    putInt32(header, 0);
    putInt32(header, static_cast<std::int32_t>(values.size()));
    putInt32(header, 0);
    putInt32(header, 0);
    putInt32(header, kHistoryType);
    putInt32(header, point);
    std::string title = common::utf8ToCp932(kTitle);
    title.resize(kTitleBytes, ' ');
    putRecord(out, header + title);
    // Records of 64 pairs, then one with the rest: an empty record when nothing is left.
    std::string data;
    for (size_t i = 0; i < values.size(); ++i) {
        putDouble(data, static_cast<double>(i) * dt);
        putDouble(data, values[i]);
        // 150 values give two full records and a last one of 22 pairs, 352 bytes. Clearing `data`
        // keeps written pairs out of the next record.
        if ((i + 1) % kPairsPerRecord == 0) {
            putRecord(out, data);
            data.clear();
        }
    }
    putRecord(out, data);
}

// `levelValues` holds one value per level, so both nodes of a level print the same number.
void writeNodeMaxima(std::ostream& out, const ColumnDeck& deck,
                     const std::vector<double>& levelValues, std::string_view what) {
    out << int5(static_cast<long long>(deck.nodes.size())) << "  " << what << "  " << kTitle
        << kEol;
    for (size_t k = 0; k < deck.nodes.size(); ++k)
        out << int5(deck.nodes[k].number) << field10(levelValues[deck.nodeLevel[k]]) << kEol;
}

void writeStrainMaxima(std::ostream& out, const ColumnDeck& deck, const ColumnResponse& r) {
    out << int5(static_cast<long long>(deck.rows.size()))
        << "  MAX. STRAIN (EPS-X, EPS-Y: not computed; GAMMA-XY)  " << kTitle << kEol;
    for (size_t j = 0; j < deck.rows.size(); ++j)
        out << int5(deck.rows[j].elementNumber) << field10(0.0) << field10(0.0)
            << field10(r.maxStrain[j]) << kEol;
}

void writeStressFile(std::ostream& out, const ColumnDeck& deck, const ColumnResponse& r,
                     double dt) {
    const std::string count = int5(static_cast<long long>(deck.rows.size()));
    // Normal stresses are not part of a shear column: their columns hold 0.
    const std::string zeros = field10(0.0) + field10(0.0) + field10(0.0);
    // Without step histories this loop does nothing and the file holds just the block of maxima.
    // Steps count from 1 but time from 0: step 1 is at time 0.
    for (size_t s = 0; s < r.stressHistory.size(); ++s) {
        out << count << ", STRESS & FORCE  STEP=" << int5(static_cast<long long>(s) + 1)
            << "  TIME=" << historyNumber(static_cast<double>(s) * dt) << kEol;
        for (size_t j = 0; j < deck.rows.size(); ++j)
            out << int5(deck.rows[j].elementNumber) << zeros << field10(r.stressHistory[s][j])
                << kEol;
    }
    out << count << "  ABS.MAX STRESS & FORCE (TAU-XY, kN/m2)  " << kTitle << kEol;
    for (size_t j = 0; j < deck.rows.size(); ++j)
        out << int5(deck.rows[j].elementNumber) << zeros << field10(r.maxStress[j]) << kEol;
}

void writeNodeBlock(std::ostream& out, const ColumnDeck& deck) {
    out << "COOR  node          x          y" << kEol;
    // Puts the number in columns 1 to 5, x in 11 to 20 and y in 21 to 30, the same columns
    // `readColumnDeck` cuts from the deck.
    for (const Node& n : deck.nodes)
        out << int5(n.number) << "     " << fixed3(n.x) << fixed3(n.y) << kEol;
    out << "      end of the node block" << kEol;
}

}  // namespace flipstandin
