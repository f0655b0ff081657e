#pragma once
// Shared pieces of the fuzz harnesses: a scratch folder per process, file writing, and the check
// that a worker which reports success wrote only finite numbers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzzsupport {

// A folder of this process, emptied of nothing: each harness overwrites the files it uses. It
// goes when the process ends normally (a crash leaves it, with the files that caused it).
inline const std::filesystem::path& scratch() {
    // Never destroyed: the removal at exit still needs it.
    static const std::filesystem::path* const dir = [] {
        auto* d = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("sorvenda_fuzz_" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch(), ignored);
        });
        return d;
    }();
    return *dir;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void clearFolder(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e);
}

// A result file must never spell a number as "nan" or "inf". (A field of asterisks is how a
// fixed-format writer prints a finite value too wide for its field; the harnesses check the
// values behind such files themselves.)
inline bool holdsNonFinite(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" ,\t\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(start, end - start);
        start = end + 1;
        if (!token.empty() && (token[0] == '-' || token[0] == '+')) token.remove_prefix(1);
        if (token.size() < 3) continue;
        std::string lower(token.substr(0, 3));
        for (char& ch : lower) ch = static_cast<char>(ch | 0x20);
        if (lower == "nan" || lower == "inf") return true;
    }
    return false;
}

// Stops the run so that libFuzzer keeps the input: the worker reported success with a result
// that is not a number.
inline void requireFinite(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return;
    if (holdsNonFinite(readFile(file))) {
        std::fprintf(stderr, "non-finite value in %s after a successful run\n",
                     file.string().c_str());
        std::abort();
    }
}

// Every file of the folder except the inputs the harness wrote.
inline void requireFiniteFolder(const std::filesystem::path& dir,
                                std::initializer_list<const char*> inputs) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        bool input = false;
        for (const char* name : inputs) input = input || e.path().filename() == name;
        if (!input) requireFinite(e.path());
    }
}

}  // namespace fuzzsupport
