/*
 * Writes and reads binary files made of records, each holding 4-byte integers and reals between
 * two copies of its byte length, low byte first. RecordWriter collects records in memory: the
 * first put opens one and end() closes it. RecordReader loads and checks one whole record in
 * beginRecord, and the get calls then consume it in order; values left unread are dropped by the
 * next beginRecord. Read failures throw ReadError with the file name, and with the record number
 * once reading has begun.
 */
#include "engines/response/exchange/record_file.h"

#include <unistd.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/cp932.h"
#include "common/user_file.h"

namespace dravolt {

namespace {

// Shifting instead of copying memory gives the same bytes on every machine: 1 becomes 01 00 00 00.
template <class Bytes>
void appendU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

template <class Bytes>
void storeU32(Bytes& out, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Each byte passes through unsigned char first; a negative char would otherwise spread its sign
// over the higher bytes.
std::uint32_t loadU32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

}  // namespace

void RecordWriter::beginIfNeeded() {
    if (m_open) return;
    m_bytes.resize(m_ended);
    appendU32(m_bytes, 0);  // length, filled in by end()
    m_open = true;
}

RecordWriter& RecordWriter::put(std::int32_t value) {
    beginIfNeeded();
    appendU32(m_bytes, static_cast<std::uint32_t>(value));
    return *this;
}

RecordWriter& RecordWriter::put(float value) {
    beginIfNeeded();
    appendU32(m_bytes, std::bit_cast<std::uint32_t>(value));
    return *this;
}

// Returns an offset, not a pointer, so it stays valid while the buffer grows, until clear().
// setValue can fill it even after end(), since the record's length does not change.
size_t RecordWriter::putPlaceholder() {
    beginIfNeeded();
    const size_t place = m_bytes.size();
    appendU32(m_bytes, 0);
    return place;
}

void RecordWriter::setValue(size_t place, float value) {
    storeU32(m_bytes, place, std::bit_cast<std::uint32_t>(value));
}

RecordWriter& RecordWriter::put(std::span<const float> values) {
    beginIfNeeded();
    if constexpr (std::endian::native == std::endian::little) {
        // The file's byte order is the machine's: the values go in as they are.
        const size_t at = m_bytes.size();
        m_bytes.resize(at + 4 * values.size());
        // An empty span may have a null data pointer, which memcpy must not be given.
        if (!values.empty()) std::memcpy(m_bytes.data() + at, values.data(), 4 * values.size());
    } else {
        m_bytes.reserve(m_bytes.size() + 4 * values.size() + 4);
        for (float v : values) appendU32(m_bytes, std::bit_cast<std::uint32_t>(v));
    }
    return *this;
}

// Two reals take 4 + 8 bytes before this call, so the length is 12 - 4 = 8 and the finished record
// has 16 bytes. Without any put, it writes an empty record of two zero lengths.
void RecordWriter::end() {
    beginIfNeeded();
    auto length = static_cast<std::uint32_t>(m_bytes.size() - m_ended - 4);
    // m_ended still marks the start of this record here and may move only after both lengths are
    // stored.
    storeU32(m_bytes, m_ended, length);
    appendU32(m_bytes, length);
    m_ended = m_bytes.size();
    m_open = false;
}

void RecordWriter::clear() {
    m_bytes.clear();
    m_ended = 0;
    m_open = false;
}

RecordReader::RecordReader(std::unique_ptr<std::istream> stream, std::string name)
    : m_stream(std::move(stream)), m_name(std::move(name)) {
    m_stream->seekg(0, std::ios::end);
    auto size = m_stream->tellg();
    m_stream->seekg(0, std::ios::beg);
    if (size < 0 || !*m_stream) throw ReadError(m_name + ": the file cannot be read");
    m_fileSize = static_cast<std::uint64_t>(size);
}

RecordReader::RecordReader(std::string bytes, std::string name)
    : RecordReader(std::make_unique<std::istringstream>(std::move(bytes)), std::move(name)) {}

RecordReader RecordReader::fromFile(const std::filesystem::path& path, std::string name) {
    // A pipe or a device in the file's place would be waited on or read for ever.
    auto regular = common::openRegularFile(path);
    if (!regular) throw ReadError(name + ": " + regular.error().detail);
    ::close(*regular);
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) throw ReadError(name + ": the file cannot be opened");
    return RecordReader(std::move(file), std::move(name));
}

void RecordReader::beginRecord() {
    // Counted before the checks, so that messages name the record that failed, starting from 1.
    ++m_record;
    m_data.clear();
    m_used = 0;
    if (m_next >= m_fileSize) fail("the file ends before this record");
    std::uint64_t left = m_fileSize - m_next;
    char mark[4];
    // Even an empty record needs 8 bytes for its marks; this test also keeps left - 8 below from
    // wrapping around.
    if (left < 8 || !m_stream->read(mark, 4)) fail("the file ends inside the record");
    std::uint32_t length = loadU32(mark);
    if (length > 0x7FFFFFFFu) fail("the record has a negative length");
    // Checked before the resize, so a damaged length cannot demand more memory than the file has
    // bytes. With 20 bytes left, the longest possible record is 12.
    if (length > left - 8) fail("the file ends inside the record");
    m_data.resize(length);
    if (!m_stream->read(m_data.data(), length) || !m_stream->read(mark, 4))
        fail("the file cannot be read");
    if (loadU32(mark) != length) fail("the length marks around the record differ");
    m_next += 8 + length;
}

// The pointer refers to m_data and holds only until the next beginRecord. m_used never exceeds the
// data size, so the subtraction cannot wrap.
const char* RecordReader::take(size_t bytes) {
    if (m_record == 0) fail("no record has been begun");
    if (bytes > m_data.size() - m_used) fail("the record is shorter than the values asked of it");
    const char* p = m_data.data() + m_used;
    m_used += bytes;
    return p;
}

std::int32_t RecordReader::getInt() { return static_cast<std::int32_t>(loadU32(take(4))); }

float RecordReader::getReal() { return std::bit_cast<float>(loadU32(take(4))); }

void RecordReader::getReals(std::span<float> values) {
    // One check covers the whole span, so a record that is too short leaves values unchanged.
    const char* p = take(4 * values.size());
    for (float& v : values) {
        v = std::bit_cast<float>(loadU32(p));
        p += 4;
    }
}

void RecordReader::fail(const std::string& what) const {
    throw ReadError(m_name + ", record " + std::to_string(m_record) + ": " + what);
}

}  // namespace dravolt
