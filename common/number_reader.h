#pragma once
// Numbers read one after another from a result file of tens of thousands of rows: items
// separated by commas, blanks, tabs or line ends (a stray CR is a blank), each taken straight
// from the text. The first item that is missing or no number stops the reader with an error
// naming the file and line; later reads then give 0 and keep that error.
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace common {

class NumberReader {
public:
    NumberReader(std::string_view text, std::string file) : m_text(text), m_file(std::move(file)) {}

    double next();
    // A count (nearest integer, halves to even) between 0 and max.
    std::optional<long long> count(long long max);
    bool failed() const { return m_error.has_value(); }
    const Error& error() const { return *m_error; }
    int line() const { return m_line; }

private:
    void skip();
    void fail(const char* what);

    std::string_view m_text;
    std::string m_file;
    size_t m_pos = 0;
    int m_line = 1;
    std::optional<Error> m_error;
};

}  // namespace common
