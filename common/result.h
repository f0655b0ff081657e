#pragma once
// The one shape of an outcome that can fail: a value, or an error naming what went wrong and,
// for a reader, the file and the 1-based line where it stopped. Readers return it; widgets turn
// the error into the system's message, with the title they own: an error carries no title.
//
// A failure whose message is not to be shown (the user has been told already on the way, or the
// path ends without a message by design) is an `alreadyReported` error: whoever receives it
// passes it on and shows nothing. An empty message means nothing of the kind.
#include <string>
#include <utility>
#include <variant>

namespace common {

struct Error {
    std::string message;    // the system's message, or a short reason for logs and tests
    std::string file;       // file the reader was reading; empty when no file applies
    int line = 0;           // 1-based line; 0 when no line applies
    std::string detail;     // short technical reason (English), for logs and tests
    bool reported = false;  // nothing is to be shown: see alreadyReported

    // The message followed by the file and line, ready for a message box or a console line;
    // the detail is left out.
    std::string text() const;
    bool operator==(const Error&) const = default;
};

// Adds the file (and the line, when the error has none yet) to an error raised below a reader.
Error inFile(Error error, std::string file, int line = 0);

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// Success without a value.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

using Status = Result<void>;

// A failure the user has been told of already, or one that ends without a message by design:
// callers pass it on and show nothing. `detail` says what failed, for logs and tests.
Error alreadyReported(std::string detail, std::string file = {});

// Shorthand for a failure: `return common::fail("reason", file, line);`
inline Error fail(std::string message, std::string file = {}, int line = 0) {
    return Error{std::move(message), std::move(file), line, {}};
}

}  // namespace common
