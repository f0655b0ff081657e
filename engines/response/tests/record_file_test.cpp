/*
 * Pins the byte format of RecordWriter and how RecordReader takes it back. A record is its payload
 * between two equal 32-bit little-endian byte counts, and several values can be chained into one
 * record before end() closes it. Reading goes record by record: beginRecord checks the marks and
 * moves on, then the getters consume values in the order they were put. Damage shows up as a
 * ReadError whose message names the file and the record number.
 */
#include "engines/response/exchange/record_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/response/exchange/files.h"
#include "tests/support/temp_dir.h"

namespace dravolt {
namespace {

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up positive, so the shift and mask give a digit
    // index from 0 to 15.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(RecordFile, ShapeRecordBytesAreLittleEndianWithLengthMarks) {
    RecordWriter w;
    w.put(std::int32_t{4096}).put(0.01f).end();
    // 8 | 4096 | 0.01f (0x3C23D70A) | 8: 16 bytes in all
    EXPECT_EQ(hex(w.bytes()),
              "08000000"
              "00100000"
              "0ad7233c"
              "08000000");
}

TEST(RecordFile, NegativeIntegersAndEmptyRecords) {
    RecordWriter w;
    w.put(std::int32_t{-2}).end();
    w.end();
    // -2 is stored in two's complement as fe ff ff ff; an empty record is just its two zero marks.
    EXPECT_EQ(hex(w.bytes()),
              "04000000feffffff04000000"
              "0000000000000000");
}

TEST(RecordFile, UnfinishedRecordIsNotPartOfTheBytes) {
    RecordWriter w;
    w.put(std::int32_t{5}).end();
    w.put(1.0f);
    // The closed record takes 4 + 4 + 4 = 12 bytes; the pending float counts only after end(),
    // which brings the total to 24.
    EXPECT_EQ(w.bytes().size(), 12u);
    w.end();
    EXPECT_EQ(w.bytes().size(), 24u);
}

TEST(RecordFile, RoundTripOfAPointLayout) {
    std::vector<float> history(4096);
    // Multiples of a quarter up to 2040.25 are exact in a float, so the comparison after the round
    // trip can be exact.
    for (size_t i = 0; i < history.size(); ++i) history[i] = 0.5f * static_cast<float>(i) - 7.25f;
    RecordWriter w;
    w.put(std::int32_t{2}).end();
    w.put(std::int32_t{2}).put(3.5f).end();
    w.put(std::vector<float>{1.0f, 2.5f}).end();
    w.put(-123.5f).end();
    w.put(history).end();

    RecordReader r(std::string(w.bytes()), dravolt::kAccelFile);
    r.beginRecord();
    EXPECT_EQ(r.getInt(), 2);
    r.beginRecord();
    EXPECT_EQ(r.getInt(), 2);  // the thickness is left in the record and skipped
    r.beginRecord();
    std::vector<float> positions(2);
    r.getReals(positions);
    EXPECT_EQ(positions, (std::vector<float>{1.0f, 2.5f}));
    r.beginRecord();
    EXPECT_EQ(r.getReal(), -123.5f);
    r.beginRecord();
    // The size counts the payload without its marks: 4096 floats of 4 bytes.
    EXPECT_EQ(r.recordSize(), 16384u);
    std::vector<float> back(4096);
    r.getReals(back);
    EXPECT_EQ(back, history);
    EXPECT_TRUE(r.atEnd());
}

// A damaged file must stop the reader with a message, never let it read outside the bytes.
TEST(RecordFile, DamagedFilesThrow) {
    RecordWriter w;
    w.put(std::int32_t{7}).put(1.0f).end();
    const std::string good(w.bytes());
    struct Case {
        std::string bytes;
        const char* message;
    };
    std::string badTrailer = good;
    // The 16 good bytes are mark 0-3, integer 4-7, float 8-11, mark 12-15, so this turns the
    // closing 8 into a 9.
    badTrailer[12] = 9;
    std::string huge = good;
    // Byte 3 is the high byte of the opening mark: 0x7F000008 is a positive length far beyond the
    // 16 bytes.
    huge[3] = 0x7F;
    std::string negative = good;
    // Setting the top bit of the opening mark makes it negative as a signed 32-bit number.
    negative[3] = static_cast<char>(0x80);
    for (const Case& c :
         {Case{"", "ACCEL, record 1: the file ends before this record"},
          Case{good.substr(0, 10), "ACCEL, record 1: the file ends inside the record"},
          Case{good.substr(0, 3), "ACCEL, record 1: the file ends inside the record"},
          Case{badTrailer, "ACCEL, record 1: the length marks around the record differ"},
          Case{huge, "ACCEL, record 1: the file ends inside the record"},
          Case{negative, "ACCEL, record 1: the record has a negative length"}}) {
        RecordReader r(c.bytes, dravolt::kAccelFile);
        try {
            r.beginRecord();
            ADD_FAILURE() << c.message;
        } catch (const ReadError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    RecordReader r(good, dravolt::kAccelFile);
    r.beginRecord();
    std::vector<float> three(3);
    // Three floats need 12 bytes, but the record holds 8.
    EXPECT_THROW(r.getReals(three), ReadError);
    EXPECT_THROW(r.beginRecord(), ReadError);  // past the last record
}

TEST(RecordFile, ReadsFromAFile) {
    EXPECT_THROW(RecordReader::fromFile("/nonexistent/ACCEL", dravolt::kAccelFile), ReadError);
    RecordWriter w;
    w.put(std::int32_t{3}).end();
    w.put(std::vector<float>{1.5f, -2.0f}).end();
    testsupport::TempDir temp("record_file_test");
    const auto path = temp.path() / "STRAS";
    {
        // The inner scope closes the stream, so the bytes are flushed before the reader opens the
        // file; binary mode keeps them untranslated.
        std::ofstream out(path, std::ios::binary);
        out << w.bytes();
    }
    RecordReader r = RecordReader::fromFile(path, dravolt::kStrasFile);
    r.beginRecord();
    EXPECT_EQ(r.getInt(), 3);
    r.beginRecord();
    EXPECT_EQ(r.getReal(), 1.5f);
    EXPECT_EQ(r.getReal(), -2.0f);
    EXPECT_TRUE(r.atEnd());
}

}  // namespace
}  // namespace dravolt
