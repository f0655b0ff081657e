#include "calculator/exchange/output_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "calculator/exchange/sixteen_decimals.h"
#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/number_reader.h"

namespace merenix {
namespace {

// Room for the longest fixed form of a double (309 integer digits) with 16 decimals.
constexpr size_t kFixedBuffer = 400;

// Writes "%.<decimals>f" of value at p (room for kFixedBuffer characters); returns its end.
char* putGeneric(char* p, double value, int decimals) {
    return std::to_chars(p, p + kFixedBuffer, value, std::chars_format::fixed, decimals).ptr;
}

// The four digits of each number below 10^4, as the bytes of a little-endian word: 40 KB that
// stay in the cache while a table is written, against a chain of multiplications per digit pair.
constexpr auto kFourDigits = [] {
    std::array<std::uint32_t, 10000> table{};
    for (std::uint32_t i = 0; i < 10000; ++i) {
        table[i] = ('0' + i / 1000) | ('0' + i / 100 % 10) << 8 | ('0' + i / 10 % 10) << 16 |
                   ('0' + i % 10) << 24;
    }
    return table;
}();

// Writes v < 10^16 as exactly 16 digits (leading zeros) at p.
void putSixteenDigits(char* p, std::uint64_t v) {
    static_assert(std::endian::native == std::endian::little, "digits as little-endian bytes");
    const auto high = static_cast<std::uint32_t>(v / 100000000);
    const auto low = static_cast<std::uint32_t>(v % 100000000);
    const std::uint64_t first = kFourDigits[high / 10000] | std::uint64_t{kFourDigits[high % 10000]}
                                                                << 32;
    const std::uint64_t second = kFourDigits[low / 10000] | std::uint64_t{kFourDigits[low % 10000]}
                                                                << 32;
    std::memcpy(p, &first, 8);
    std::memcpy(p + 8, &second, 8);
}

// "%.16f" is written for every row of the spectrum files (a million numbers for the longest
// record), so it has an exact integer path. For |v| < 2^52, v = m / 2^k with a 53-bit m and
// k >= 1: the integer part is m >> k, and the fraction times 10^16 is an integer part and
// dropped bits that round it exactly (half to even, as printf does). For k up to 64 the fraction
// is a 64-bit binary fraction x / 2^64, and x 10^16 is the digits over 2^64 with the rest below
// them; beyond, m 10^16 (below 2^107) over 2^k. From k = 108 on m 10^16 / 2^k is below a half,
// as it is at k = 108, so that k stands for all of them.
char* putFixed16(char* p, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const int k = std::min(biased == 0 ? 1074 : 1075 - biased, 108);
    if (biased == 0x7ff || k < 1) [[unlikely]]
        return putGeneric(p, value, 16);
    using U128 = unsigned __int128;
    constexpr std::uint64_t kScale = 10000000000000000ULL;  // 10^16
    const std::uint64_t m =
        (bits & ((std::uint64_t{1} << 52) - 1)) | (static_cast<std::uint64_t>(biased != 0) << 52);
    std::uint64_t whole = 0, decimals = 0;
    bool up = false;
    if (k <= 64) {
        whole = k == 64 ? 0 : m >> k;
        const U128 product = static_cast<U128>(m << (64 - k)) * kScale;
        decimals = static_cast<std::uint64_t>(product >> 64);
        const auto rest = static_cast<std::uint64_t>(product);
        constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
        up = rest > kHalf || (rest == kHalf && (decimals & 1));
    } else {
        const U128 product = static_cast<U128>(m) * kScale;
        const auto high = static_cast<std::uint64_t>(product >> 64);
        const int shift = k - 64;  // 1 to 44
        decimals = high >> shift;
        // The bits of high below the digits, the half bit on top; those of low all below it.
        const std::uint64_t rest = high & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        up = rest > half ||
             (rest == half && (static_cast<std::uint64_t>(product) != 0 || (decimals & 1)));
    }
    decimals += up;
    const bool carry = decimals == kScale;  // not reached by a double, kept for safety
    whole += carry;
    decimals -= carry ? kScale : 0;

    // The sign without a branch: it falls at random in a spectrum.
    *p = '-';
    p += bits >> 63;
    if (whole < 10000) [[likely]] {
        const int digits = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000);
        const std::uint32_t four = kFourDigits[whole] >> (8 * (4 - digits));
        std::memcpy(p, &four, 4);
        p += digits;
    } else {
        p = std::to_chars(p, p + 20, whole).ptr;
    }
    *p++ = '.';
    putSixteenDigits(p, decimals);
    return p + 16;
}

char* putFixed(char* p, double value, int decimals) {
    return decimals == 16 ? putFixed16(p, value) : putGeneric(p, value, decimals);
}

void appendFixed(std::string& out, double value, int decimals) {
    char buf[kFixedBuffer + 2];
    out.append(buf, putFixed(buf, value, decimals));
}

// Rows made in a buffer of a megabyte and handed to the sink a piece at a time: a table of a
// long record is megabytes, and in one piece of memory each of its fresh pages would cost a page
// fault, besides the copy. The pieces are whole megabytes but the last, so that a file takes
// them at whole megabytes of its length: the system then keeps it in large blocks of memory,
// where small or uneven pieces cost it work on every 4 KiB page (copying in, writing out and
// freeing the file when a later run replaces it). A number that is not finite stops the table:
// nothing from there on reaches the sink.
class RowWriter {
public:
    explicit RowWriter(const TextSink& sink) : m_sink(sink) {}

    void row(double a, double b, double c) {
        for (double v : {a, b, c}) {
            if (!std::isfinite(v)) m_status.finite = false;
        }
        if (!going()) return;
        double* values = m_values.data() + 3 * m_rows;
        values[0] = a;
        values[1] = b;
        values[2] = c;
        if (++m_rows == kBlockRows) putRows();
    }
    // A line of at most a row's length.
    void line(std::string_view s) {
        if (!going()) return;
        putRows();
        char* p = std::copy(s.begin(), s.end(), m_buffer.data() + m_at);
        *p++ = '\r';
        *p++ = '\n';
        m_at = static_cast<size_t>(p - m_buffer.data());
        if (m_at >= kPiece) deliverPiece();
    }
    TableStatus finish() {
        if (going()) {
            putRows();
            flush();
        }
        return m_status;
    }

private:
    // Three numbers of the longest form, two commas and the record end.
    static constexpr size_t kRowRoom = 3 * (kFixedBuffer + 1) + 4;
    static constexpr size_t kPiece = size_t{1} << 20;
    // Rows whose numbers are taken apart together, in vectors.
    static constexpr size_t kBlockRows = 64;

    bool going() const { return m_status.finite && m_status.delivered; }

    // The rows collected so far, into the buffer.
    void putRows() {
        const size_t n = 3 * m_rows;
        sixteenDecimalParts(m_values.data(), n, m_whole.data(), m_first.data(), m_last.data());
        for (size_t i = 0; i < n; i += 3) {
            char* p = m_buffer.data() + m_at;
            p = putParts(p, i);
            *p++ = ',';
            p = putParts(p, i + 1);
            *p++ = ',';
            p = putParts(p, i + 2);
            *p++ = '\r';
            *p++ = '\n';
            m_at = static_cast<size_t>(p - m_buffer.data());
            if (m_at >= kPiece) deliverPiece();
        }
        m_rows = 0;
    }
    // "%.16f" of number i of the rows, from its parts.
    char* putParts(char* p, size_t i) const {
        const double value = m_values[i];
        const std::uint64_t whole = m_whole[i];
        if (whole >= 10000) [[unlikely]]
            return putFixed16(p, value);
        // The sign without a branch: it falls at random in a spectrum.
        *p = '-';
        p += std::bit_cast<std::uint64_t>(value) >> 63;
        const int digits = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000);
        const std::uint32_t four = kFourDigits[whole] >> (8 * (4 - digits));
        std::memcpy(p, &four, 4);
        p += digits;
        *p++ = '.';
        std::memcpy(p, &m_first[i], 8);
        std::memcpy(p + 8, &m_last[i], 8);
        return p + 16;
    }
    // A megabyte; the rest of the last row starts the next.
    void deliverPiece() {
        m_status.delivered = m_sink(std::string_view(m_buffer.data(), kPiece));
        m_at = static_cast<size_t>(
            std::copy(m_buffer.data() + kPiece, m_buffer.data() + m_at, m_buffer.data()) -
            m_buffer.data());
    }
    void flush() {
        if (m_at > 0) m_status.delivered = m_sink(std::string_view(m_buffer.data(), m_at));
        m_at = 0;
    }

    const TextSink& m_sink;
    TableStatus m_status;
    size_t m_rows = 0;
    std::array<double, 3 * kBlockRows> m_values;
    std::array<std::uint64_t, 3 * kBlockRows> m_whole, m_first, m_last;
    size_t m_at = 0;
    std::array<char, kPiece + kRowRoom> m_buffer;
};

// A table made whole in memory, for the callers that want its text.
template <class Write>
ResultText wholeText(Write write) {
    ResultText result;
    const TextSink into = [&](std::string_view piece) {
        result.text += piece;
        return true;
    };
    result.finite = write(into).finite;
    return result;
}

// One line of sek_kh.dat: values in their formats, then the blanks and the label.
class KhWriter {
public:
    KhWriter& value(double v, int width, int decimals) {
        if (!std::isfinite(v)) m_result.finite = false;
        m_line += formatFixed(v, width, decimals);
        return *this;
    }
    KhWriter& blanks(int n) {
        m_line.append(static_cast<size_t>(n), ' ');
        return *this;
    }
    void label(const char* text) {
        m_result.text += m_line + text + "\r\n";
        m_line.clear();
    }
    // A value of "%16.8f", 13 blanks and its label.
    void single(double v, const char* text) { value(v, 16, 8).blanks(13).label(text); }
    ResultText take() { return std::move(m_result); }

private:
    ResultText m_result;
    std::string m_line;
};

}  // namespace

std::string formatFixed(double value, int decimals) {
    std::string s;
    appendFixed(s, value, decimals);
    return s;
}

std::string formatFixed(double value, int width, int decimals) {
    std::string s = formatFixed(value, decimals);
    if (s.size() < static_cast<size_t>(width))
        s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

double amplitude(const CCalculate& calc, size_t i) {
    return std::sqrt(calc.re[i] * calc.re[i] + calc.im[i] * calc.im[i]) * calc.timeStep *
           calc.fftLength;
}

TableStatus writeSpectrumRows(const CCalculate& calc, const TextSink& sink) {
    auto w = std::make_unique<RowWriter>(sink);
    for (size_t i = 0; i < calc.re.size(); ++i) w->row(calc.freqAxis[i], calc.re[i], calc.im[i]);
    return w->finish();
}

TableStatus writeFourierRows(const CCalculate& calc, bool filtered, const TextSink& sink) {
    const size_t n = calc.re.size();
    auto w = std::make_unique<RowWriter>(sink);
    w->line(std::to_string(static_cast<long long>(n) - 1));
    for (size_t i = 1; i < n; ++i)
        w->row(calc.freqAxis[i], calc.ampBefore[i], filtered ? amplitude(calc, i) : 0.0);
    return w->finish();
}

ResultText spectrumRows(const CCalculate& calc) {
    return wholeText([&](const TextSink& sink) { return writeSpectrumRows(calc, sink); });
}

ResultText fourierRows(const CCalculate& calc, bool filtered) {
    return wholeText([&](const TextSink& sink) { return writeFourierRows(calc, filtered, sink); });
}

ResultText khText(const CCalculate& calc) {
    const CFilter& f = calc.filter;
    KhWriter w;
    w.value(calc.kh, 5, 3).blanks(15).label("設計震度");
    if (f.filterCode == code::kBreakwater) {
        w.value(calc.beforeMax, 16, 8).blanks(4).value(calc.beforeMin, 16, 8).blanks(4);
        w.value(calc.beforeAbsMax, 16, 8).blanks(4);
        w.label("フィルター処理前の加速度の最大値、最小値、絶対値の最大値");
        w.value(calc.afterMax, 16, 8).blanks(4).value(calc.afterMin, 16, 8).blanks(4);
        w.value(calc.afterAbsMax, 16, 8).blanks(4);
        w.label("フィルター処理後の加速度の最大値、最小値、絶対値の最大値");
        w.value(f.coefA0, 16, 8).blanks(4).value(f.coefB0, 16, 8).blanks(24);
        w.label("フィルターの係数ａ，ｂ");
        w.single(f.deformation, "最大変形量");
        w.single(f.reductionCoef, "低減係数");
        w.single(calc.afterAbsMax, "設計震度の算定に用いる加速度");
        return w.take();
    }
    if (f.filterCode == code::kDeepMixing)
        w.value(calc.khImproved, 0, 3).blanks(15).label("設計震度(改良工)");
    w.single(f.coefB, "フィルターの係数b");
    w.single(calc.afterAbsMax, "フィルター処理後の加速度最大値(絶対値)");
    w.single(calc.afterRss, "フィルター処理後の加速度時刻歴の二乗和平方根");
    w.single(f.reductionP, "低減率");
    w.single(f.correctedAcc, "補正した地表面最大加速度");
    w.single(f.reductionCoef, "低減係数");
    w.single(f.reducedAcc, "低減係数で更に補正した地表面最大加速度");
    return w.take();
}

}  // namespace merenix

namespace merenix {

common::Result<std::vector<double>> parseSmacOut(std::string_view text, size_t count) {
    common::ListReader in(text);
    std::vector<double> out;
    out.reserve(count);
    for (size_t row = 0; row < count; ++row) {
        for (int k = 0; k < 3; ++k) {
            const int line = in.lineNumber();
            auto item = in.item();
            if (!item) {
                return common::fail(std::to_string(count) + " 行のうち " + std::to_string(row) +
                                        " 行しかありません",
                                    kSmacOut, line);
            }
            auto v = item->empty() ? std::nullopt : common::strictNumber(*item);
            if (!v)
                return common::fail("行 " + std::to_string(line) + ": 数値でない値", kSmacOut,
                                    line);
            if (k == 1) out.push_back(*v);
        }
    }
    return out;
}

common::Result<std::vector<double>> readSmacOut(const std::filesystem::path& dir, size_t count) {
    if (!common::existsNoCase(dir, kSmacOut))
        return common::fail(std::string(kSmacOut) + " がありません", kSmacOut);
    auto bytes = common::readFileBytes(common::findNoCase(dir, kSmacOut));
    if (!bytes) return common::fail(std::string(kSmacOut) + " を開けません", kSmacOut);
    return parseSmacOut(*bytes, count);
}

namespace {

// Largest row count of the spectrum: a transform of 65,536 points.
constexpr long long kMaxFourierRows = 65536;
constexpr int kMaxRecord = 65536;

}  // namespace

common::Result<FourierRows> parseFourierFile(std::string_view text) {
    common::NumberReader in(text, kFourierCsv);
    const auto n = in.count(kMaxFourierRows);
    if (!n) return in.error();
    FourierRows rows;
    rows.count = static_cast<int>(*n);
    rows.freq.assign(static_cast<size_t>(*n) + 1, 0.0);
    rows.before = rows.freq;
    rows.after = rows.freq;
    for (size_t i = 0; i < static_cast<size_t>(*n); ++i) {
        rows.freq[i] = in.next();
        rows.before[i] = in.next();
        rows.after[i] = in.next();
    }
    if (in.failed()) return in.error();
    return rows;
}

common::Result<FilteredRecord> parseFilteredWaveFile(std::string_view text, int count) {
    if (count < 0 || count > kMaxRecord)
        return common::fail(std::string(kFilteredWaveCsv) + ": データ数が正しくありません",
                            kFilteredWaveCsv);
    common::NumberReader in(text, kFilteredWaveCsv);
    FilteredRecord out;
    out.acc.assign(static_cast<size_t>(count) + 1, 0.0);
    double largest = 0;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        in.next();
        const double a = in.next();
        in.next();
        if (in.failed()) return in.error();
        out.acc[i] = a;
        if (std::fabs(a) > largest) {
            largest = std::fabs(a);
            out.peak = a;
        }
    }
    return out;
}

}  // namespace merenix
