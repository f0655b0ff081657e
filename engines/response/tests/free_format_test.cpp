/*
 * Checks how text records are turned into numbers, both through the standalone conversions and
 * through a reader that walks a whole file held in memory. The conversion tests fix which texts
 * count as a real or an integer and demand the nearest float, with std::from_chars as the outside
 * reference. The bulk read is then compared with parseFortranReal, so its bit-for-bit test relies
 * on the conversion tests before it. The remaining tests cover line handling, since a read
 * finishes by dropping what is left of its last line, as well as error messages and the
 * fixed-column method record. Random texts come from fixed seeds, so a failure repeats.
 */
#include "engines/response/exchange/free_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engines/response/exchange/files.h"

namespace dravolt {
namespace {

TEST(FreeFormat, ReadRunsOverLinesAndSkipsTheRestOfItsLastLine) {
    FreeFormatReader r("1, 2\r\n\r\n 3.5 ,4 99 98\r\n5\r\n", dravolt::kInputFile);
    int a = 0, b = 0, d = 0, e = 0;
    float c = 0;
    r.read(a, b, c, d);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3.5f);
    EXPECT_EQ(d, 4);
    r.read(e);  // 99 and 98 were left on the line of the previous read
    EXPECT_EQ(e, 5);
    // Taking the 5 also consumed its line end, so nothing remains. A reader that stopped right
    // behind the digit would still have "\r\n" ahead of it.
    EXPECT_TRUE(r.atEnd());
}

TEST(FreeFormat, SeparatorsAreCommasBlanksTabsLineEndsAndStrayCarriageReturns) {
    // The lone \r between 3.5 and 4.5 separates values without a \n. The run " ,\n " holds one
    // comma, so it is a single separator and not an empty value.
    FreeFormatReader r(" 1.5 ,\t2.5,3.5\r4.5 ,\n 5.5\n", dravolt::kWaveFile);
    std::vector<float> v(5);
    r.readReals(v);
    EXPECT_EQ(v, (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
}

TEST(FreeFormat, OneValueALineReadsLikeManyALine) {
    FreeFormatReader a("1\n2\n3\n", dravolt::kWaveFile), b("1 2 3\n", dravolt::kWaveFile);
    std::vector<float> va(3), vb(3);
    a.readReals(va);
    b.readReals(vb);
    EXPECT_EQ(va, vb);
}

TEST(FreeFormat, ReadOfNoValuesStillTakesALine) {
    FreeFormatReader r("7 8\n9\n", dravolt::kInputFile);
    // An empty list still uses up the line "7 8", which is why the next read gives 9 and not 7.
    r.readReals({});
    int v = 0;
    r.read(v);
    EXPECT_EQ(v, 9);
    // The 9 was on the last line. A read of no values needs a line to take, so at the end of the
    // file it throws like any other read.
    EXPECT_THROW(r.readInts({}), ReadError);
}

TEST(FreeFormat, RealForms) {
    struct Case {
        const char* text;
        float value;
    };
    // A D exponent works like an E one: "1.5d2" is 1.5 times 100, or 150. "1E-60" lies below the
    // smallest float and is accepted as zero.
    for (Case c : {Case{"5", 5.0f},
                   {"-3.", -3.0f},
                   {".25", 0.25f},
                   {"+2.5E1", 25.0f},
                   {"1.5d2", 150.0f},
                   {"-1D-2", -0.01f},
                   {"+1.5d+2", 150.0f},
                   {"2.5e+1", 25.0f},
                   {"-.5e-1", -0.05f},
                   {"0.1", 0.1f},
                   {"1E-60", 0.0f},
                   {"-12.3456789012", -12.3456789012f}}) {
        // No case expects -99, so a conversion that returns true without storing a value is
        // caught.
        float v = -99.0f;
        EXPECT_TRUE(parseFortranReal(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Too large a value is refused ("1E60"), unlike too small a one. The whole text must be the
    // number, so a blank at either end fails, as do the repeat count in "3*1.0" and the slash in
    // "1.0/", which Fortran list input would give a meaning.
    for (const char* bad :
         {"",      "+",    "-.",  "E5",  "1E",  "1.2.3", "inf", "nan", "0x10", "1E60",
          "3*1.0", "1.0/", "abc", "1,0", "++1", "-+1",   "1E+", "1D",  " 1",   "1 "}) {
        float v = 0.0f;
        EXPECT_FALSE(parseFortranReal(bad, v)) << bad;
    }
}

// Short decimals, with and without an exponent, read as the float nearest to their digits:
// texts around the halfway points between floats, where a value rounded first to a double
// could round the wrong way, and texts with too many digits or too large an exponent for a
// double to hold exactly.
TEST(FreeFormat, RealsReadAsTheFloatNearestTheirDigits) {
    std::mt19937 rng(11);
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. 33554431 is 2^25
    // - 1, exactly midway between the floats 33554430 and 33554432; the tie goes to the even
    // significand, giving 33554432.
    std::vector<std::string> texts = {"9007199254740993",
                                      "9007199254740993e-16",
                                      "1e22",
                                      "1e23",
                                      "3.4028235e38",
                                      "1.17549435E-38",
                                      "-0.0",
                                      "1234567890123456789",
                                      "0.33554433e8",
                                      "33554431"};
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        // Normal floats well below the largest.
        const float f =
            std::bit_cast<float>(0x00800000u + static_cast<std::uint32_t>(rng()) % 0x7E000000u);
        // Two neighbouring floats have a midpoint that needs just one bit more than a float, so
        // the double holds it exactly and the printed digits start from a true tie.
        const double halfway = (double(f) + double(std::nextafter(f, INFINITY))) / 2.0;
        // Few digits move the text off the midpoint to one side or the other; up to 18 keep it so
        // close that rounding to a double on the way could land on the tie and pick the wrong
        // float.
        std::snprintf(buf, sizeof buf, i % 2 ? "%.*e" : "%.*g", 1 + static_cast<int>(rng() % 18),
                      halfway);
        texts.push_back(buf);
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(rng() % 12), halfway);
        // Drops long fixed-point texts: a value near 8e37 has 38 digits before the point, so it is
        // kept with no decimals and dropped from one decimal on.
        if (std::strlen(buf) < 40) texts.push_back(buf);
    }
    for (const std::string& text : texts) {
        float want = 0.0f, got = -99.0f;
        // std::from_chars knows neither a leading plus sign nor a D exponent, so the texts in this
        // test have neither; the D form is derived from them further down.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), want);
        ASSERT_EQ(ec, std::errc()) << text;
        ASSERT_TRUE(parseFortranReal(text, got)) << text;
        // Comparing bits tells -0.0 from 0.0, which a comparison of floats would treat as equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << text;
        std::string fortran = text;
        for (char& c : fortran)
            if (c == 'e') c = 'D';
        ASSERT_TRUE(parseFortranReal(fortran, got)) << fortran;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << fortran;
    }
}

// The reads take the common values (sign, digits, point, a short E exponent) their own way; every
// value must come out as parseFortranReal gives it for the text alone, bit for bit, whatever
// separates the values, and whether or not the value is near the end of the file.
TEST(FreeFormat, ReadsGiveEveryRealAsTheConversionOfItsText) {
    std::mt19937 rng(5);
    // The fixed texts sit at the edges of the float range and of digit counts. For example,
    // "1e-45" rounds up to the smallest subnormal, about 1.4e-45, while "7e-46" is just under half
    // of that and becomes zero.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "-0.0",
                                      "+0.",
                                      ".5",
                                      "-.5",
                                      "5.",
                                      "+7",
                                      "1e0",
                                      "1E+00",
                                      "-2.5e-3",
                                      "2.5E3",
                                      "0e-99",
                                      "0.0e+38",
                                      "1e-38",
                                      "1.17549435e-38",
                                      "1.1754942e-38",
                                      "1e-45",
                                      "1.4e-45",
                                      "7e-46",
                                      "3.4028234e38",
                                      "3.4028235e+38",
                                      "1e38",
                                      "99e36",
                                      "1e-53",
                                      "123456789012345",
                                      "999999999999999",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      ".000000000000001",
                                      "9007199254740993",
                                      "16497494.50000",
                                      "-4.8681456e-16",
                                      "8.306196e-05",
                                      "7.0952311",
                                      "-12.3456789012",
                                      "1.5D2",
                                      "-1d-2",
                                      "+1.5d+2",
                                      "2.5e+001",
                                      "1e-100"};
    char buf[64];
    for (int i = 0; i < 60000; ++i) {
        // The remainder stays below the bits of the largest float, so the neighbour above is still
        // finite. Zero and subnormals are included.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()) % 0x7F7FFFFFu);
        const float up = std::nextafter(f, INFINITY);
        const double halfway = (double(f) + double(up)) / 2.0;
        const int digits = static_cast<int>(rng() % 16);
        switch (i % 5) {
            case 0:  // near or on a halfway point between two floats
                std::snprintf(buf, sizeof buf, "%.*e", digits, halfway);
                break;
            case 1:
                // From 1e9 upward the reciprocal is printed instead, which keeps the text short
                // and yields values with many zeros behind the point.
                std::snprintf(buf, sizeof buf, "%.*f", digits, f < 1e9f ? halfway : 1.0 / halfway);
                break;
            case 2:  // as the wave files hold them
                // One to nine significant digits; nine are enough to identify any float.
                std::snprintf(buf, sizeof buf, "%.*g", 1 + digits % 9, f);
                break;
            case 3: {  // any digits, point and exponent
                std::string t = rng() % 2 ? "-" : "";
                const int count = 1 + static_cast<int>(rng() % 16);
                // When point equals count the loop never reaches it, and the text has no decimal
                // point at all.
                const int point = static_cast<int>(rng() % (count + 1));
                for (int k = 0; k < count; ++k) {
                    if (k == point) t += '.';
                    t += static_cast<char>('0' + rng() % 10);
                }
                // At most 16 digits with an exponent up to 19 stay below 1e35, so these texts
                // cannot overflow a float.
                if (rng() % 2)
                    t += rng() % 2 ? "e-" + std::to_string(rng() % 60)
                                   : "E" + std::to_string(rng() % 20);
                std::snprintf(buf, sizeof buf, "%s", t.c_str());
                break;
            }
            default:  // subnormal and tiny floats
                std::snprintf(
                    buf, sizeof buf, "%.*e", digits % 9,
                    double(std::bit_cast<float>(static_cast<std::uint32_t>(rng()) % 0x01000000u)));
        }
        texts.push_back(buf);
    }
    const char* separators[] = {"\r\n", " ", ",", "\t", "\n", " , ", "  \r\n  ", "\r"};
    std::string file;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The extra blank comes every seventh text and the separators repeat every eighth, so the
        // blank meets all of them in turn.
        if (i % 7 == 3) file += ' ';
        file += texts[i];
        file += separators[i % std::size(separators)];
    }
    FreeFormatReader reader(file, dravolt::kWaveFile);
    std::vector<float> read(texts.size());
    // One call reads the whole file, so a value that took a character too many or too few would
    // also upset the values after it.
    reader.readReals(read);
    for (size_t i = 0; i < texts.size(); ++i) {
        float want = -99.0f;
        ASSERT_TRUE(parseFortranReal(texts[i], want)) << texts[i];
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read[i]), std::bit_cast<std::uint32_t>(want))
            << texts[i];
    }
}

// A text that is not a real is reported as it was, wherever in the file it stands.
TEST(FreeFormat, ReadsReportEveryTextThatIsNotAReal) {
    // "3.4028236e38" is refused because it lies past the point where rounding still gives the
    // largest float, whereas "3.4028235e+38" is read in the test above. "1.5-3", an exponent
    // without its letter, is refused too.
    for (const char* bad :
         {"1.5-3", "3*1.0", "1.0/", "nan", "-inf", "0x10", "1e", "1e+", "-", "+.", "1.2.3", "--1",
          "1e999", "9e38", "3.4028236e38", "-1E39", "1.5e-3x", "12345678901234567e30"}) {
        for (const std::string& before :
             {std::string(), "0." + std::string(38, '1') + " 2.5\r\n"}) {
            // The forty sevens are about 7.8e39, too large for a float as well, so the message
            // must name the first bad text and not this later one.
            FreeFormatReader reader(before + "0.5 " + bad + "\r\n" + std::string(40, '7') + "\r\n",
                                    dravolt::kWaveFile);
            std::vector<float> values(before.empty() ? 3 : 5);
            const std::string line = before.empty() ? "1" : "2";
            try {
                reader.readReals(values);
                ADD_FAILURE() << "no error for: " << bad;
            } catch (const ReadError& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string("wave, line ") + line + ": \"" + bad + "\" is not a number");
            }
        }
    }
}

TEST(FreeFormat, IntegerForms) {
    int v = 0;
    EXPECT_TRUE(parseFortranInt("+98", v));
    EXPECT_EQ(v, 98);
    EXPECT_TRUE(parseFortranInt("-3", v));
    EXPECT_EQ(v, -3);
    // "1.0" and "1E2" are whole in value but not in form, and the eleven nines exceed an int.
    for (const char* bad : {"", "+", "-", "++1", "1.0", "1E2", "98x", "99999999999"})
        EXPECT_FALSE(parseFortranInt(bad, v)) << bad;
}

// Each fault must surface as an error naming the file and the line, never as a silent value.
TEST(FreeFormat, FaultsThrowWithFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (Case c : {Case{"1 2\nx 3\n", "input.dat, line 2: \"x\" is not a whole number"},
                   {"1 2.5\n", "input.dat, line 1: \"2.5\" is not a whole number"},
                   {"1,,2\n", "input.dat, line 1: an empty value between commas"},
                   {" , 1 2\n", "input.dat, line 1: an empty value between commas"},
                   {"1 2\n", "input.dat: the file ends (after line 1) before all values were read"},
                   {"", "input.dat: the file ends (after line 0) before all values were read"}}) {
        FreeFormatReader r(c.text, dravolt::kInputFile);
        int a = 0, b = 0, d = 0;
        try {
            r.read(a, b, d);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const ReadError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(FreeFormat, ACommaAtALineEndDoesNotMakeAnEmptyValue) {
    FreeFormatReader r("1 ,\n, 2\n", dravolt::kInputFile);
    int a = 0, b = 0;
    EXPECT_THROW(r.read(a, b), ReadError);  // two commas around one line end: empty value
    // With a single comma, the line end belongs to the same separator and the read goes on to the
    // 2.
    FreeFormatReader ok("1 ,\n 2\n", dravolt::kInputFile);
    ok.read(a, b);
    EXPECT_EQ(b, 2);
}

TEST(FreeFormat, MissingFileIsAReadError) {
    EXPECT_THROW(FreeFormatReader::fromFile("/nonexistent/input.dat", dravolt::kInputFile),
                 ReadError);
}

TEST(FreeFormat, MethodRecord) {
    struct Case {
        const char* line;
        const char* word;
        float frequency;
    };
    // The word is the first four characters, padded with blanks when the line is shorter, and its
    // case is kept. A number without a point has two implied decimals: "600" gives 6.0, and "6 25"
    // gives 6.25 because the blank inside is skipped. The number ends at column 12, so the "xx"
    // behind "10.0" is ignored.
    for (Case c : {Case{"SHAKE   6.0", "SHAK", 6.0f},
                   {"RAVEX   3.5", "RAVE", 3.5f},
                   {"SHAKE", "SHAK", 0.0f},
                   {"SH", "SH  ", 0.0f},
                   {"SHAK     600", "SHAK", 6.0f},
                   {"SHAKE  6 25", "SHAK", 6.25f},
                   {"SHAKE   10.0xx", "SHAK", 10.0f},
                   {"shake  -1.5", "shak", -1.5f}}) {
        FreeFormatReader r(std::string(c.line) + "\r\n1\r\n", dravolt::kInputFile);
        MethodRecord m = readMethodRecord(r);
        EXPECT_EQ(m.word, c.word) << c.line;
        EXPECT_EQ(m.frequency, c.frequency) << c.line;
        int next = 0;
        // Reading the 1 shows that the record took exactly its own line, even when that line was
        // shorter than the columns.
        r.read(next);
        EXPECT_EQ(next, 1);
    }
    FreeFormatReader bad("SHAKE  abc\n", dravolt::kInputFile);
    EXPECT_THROW(readMethodRecord(bad), ReadError);
}

TEST(FreeFormat, ImpliedDecimals) {
    float v = 0;
    // With two implied decimals "-5" is -5/100. An exponent applies on top of them: "15E1" is 0.15
    // times 10, or 1.5. A sign without digits is refused.
    EXPECT_TRUE(parseImpliedDecimal("    -5", 2, v));
    EXPECT_EQ(v, -0.05f);
    EXPECT_TRUE(parseImpliedDecimal("  15E1", 2, v));
    EXPECT_EQ(v, 1.5f);
    EXPECT_FALSE(parseImpliedDecimal("   -  ", 2, v));
}

}  // namespace
}  // namespace dravolt
