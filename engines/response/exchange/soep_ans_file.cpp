/*
 * Reads the row count and then the rows into arrays of ten doubles, returning the full table or an
 * error; the directory variant finds the file in any case and passes its whole contents to the
 * same parser.
 */
#include "engines/response/exchange/soep_ans_file.h"

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/number_reader.h"

namespace dravolt {

common::Result<std::vector<std::array<double, 10>>> parseSoepAnsFile(std::string_view text) {
    common::NumberReader in(text, kSoepAnsFile);
    const auto n = in.count(kMaxSoepAnsRows);
    if (!n) return in.error();
    std::vector<std::array<double, 10>> rows(static_cast<size_t>(*n));
    for (long long i = 0; i < *n; ++i) {
        // The last row is the short one: a count of 3 takes 10 + 10 + 4 = 24 values.
        const int values = i == *n - 1 ? 4 : 10;
        for (int c = 0; c < values; ++c)
            rows[static_cast<size_t>(i)][static_cast<size_t>(c)] = in.next();
    }
    if (in.failed()) return in.error();
    return rows;
}

common::Result<std::vector<std::array<double, 10>>> readSoepAnsFile(
    const std::filesystem::path& dir) {
    if (!common::existsNoCase(dir, kSoepAnsFile))
        return common::fail(std::string(kSoepAnsFile) + " がありません", kSoepAnsFile);
    auto bytes = common::readFileBytes(common::findNoCase(dir, kSoepAnsFile));
    if (!bytes) return common::fail(std::string(kSoepAnsFile) + " を開けません", kSoepAnsFile);
    return parseSoepAnsFile(*bytes);
}

}  // namespace dravolt
