#pragma once
// Sequential unformatted record files (ACCEL, ACCE2, STRAS). A record is a 4-byte length L,
// L bytes of data and L again; integers are 4-byte two's complement and reals 4-byte IEEE
// single precision, all little-endian, with nothing before, between or after the records.
#include <bit>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engines/response/exchange/free_format.h"  // ReadError
#include "engines/response/exchange/no_fill_allocator.h"

namespace dravolt {

// Builds records in memory: put the values of one record, then end() it.
//   w.put(ns).end();  w.put(count).put(thickness).end();  w.put(positions).end();
class RecordWriter {
public:
    RecordWriter& put(std::int32_t value);
    RecordWriter& put(float value);
    RecordWriter& put(std::span<const float> values);
    // `count` values made in place by fill(std::span<float>) (as the machine holds them; they go
    // into the file's byte order after it): a large record needs no copy of its values.
    template <class Fill>
    RecordWriter& putMade(size_t count, Fill&& fill) {
        beginIfNeeded();
        const size_t at = m_bytes.size();
        m_bytes.resize(at + 4 * count);
        const std::span<float> values(reinterpret_cast<float*>(m_bytes.data() + at), count);
        fill(values);
        if constexpr (std::endian::native != std::endian::little) {
            for (float& v : values) {
                const auto b = std::bit_cast<std::uint32_t>(v);
                v = std::bit_cast<float>((b >> 24) | ((b >> 8) & 0xFF00u) | ((b & 0xFF00u) << 8) |
                                         (b << 24));
            }
        }
        return *this;
    }
    // A value put now and set later (setValue(place, value)); returns its place.
    size_t putPlaceholder();
    void setValue(size_t place, float value);
    // Closes the record begun by the puts since the last end() (an empty record without puts).
    void end();

    // Room for this many bytes more of records (values and length marks) without growing.
    void reserve(size_t bytes) { m_bytes.reserve(m_bytes.size() + bytes); }
    // The records ended so far.
    std::string_view bytes() const { return std::string_view(m_bytes.data(), m_ended); }
    void clear();

private:
    void beginIfNeeded();
    // Grown without setting the new bytes, which the puts write: the records of the output
    // points run to hundreds of kilobytes each.
    std::vector<char, NoFillAllocator<char>> m_bytes;
    size_t m_ended = 0;  // bytes of complete records
    bool m_open = false;
};

// Reads the records in order, as a program reads a sequential file: beginRecord() moves to the
// next record, then the gets take its values from the front. Values left in a record are
// skipped. Every fault (end of file, a broken length mark, a record shorter than the values
// asked of it) throws ReadError naming the file and the record number. Files are streamed, so
// only one record is held in memory however large the file.
class RecordReader {
public:
    RecordReader(std::string bytes, std::string name);
    // Throws ReadError when the file cannot be opened.
    static RecordReader fromFile(const std::filesystem::path& path, std::string name);

    bool atEnd() const { return m_next >= m_fileSize; }
    void beginRecord();
    std::int32_t getInt();
    float getReal();
    void getReals(std::span<float> values);

    size_t recordSize() const { return m_data.size(); }  // data bytes of the current record
    int recordNumber() const { return m_record; }        // 1-based; 0 before the first

private:
    RecordReader(std::unique_ptr<std::istream> stream, std::string name);
    const char* take(size_t bytes);
    [[noreturn]] void fail(const std::string& what) const;

    std::unique_ptr<std::istream> m_stream;
    std::string m_name;
    std::uint64_t m_fileSize = 0;
    std::uint64_t m_next = 0;  // offset of the next record's leading length
    std::vector<char> m_data;  // data of the current record
    size_t m_used = 0;         // data bytes already taken
    int m_record = 0;
};

}  // namespace dravolt
