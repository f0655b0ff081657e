/*
 * Builds error values and their display text, with the file and line placed below the message.
 */
#include "common/result.h"

namespace common {

std::string Error::text() const {
    std::string out = message;
    if (!file.empty()) {
        out += "\n" + file;
        if (line > 0) out += " (" + std::to_string(line) + "行目)";
    }
    return out;
}

Error inFile(Error error, std::string file, int line) {
    error.file = std::move(file);
    // The file name is replaced, but a line number already set stays; 0 means none is known.
    if (error.line == 0) error.line = line;
    return error;
}

Error alreadyReported(std::string detail, std::string file) {
    Error error;
    error.file = std::move(file);
    error.detail = std::move(detail);
    error.reported = true;
    return error;
}

}  // namespace common
