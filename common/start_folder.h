#pragma once
// The folder a worker was started in, where it finds its input and writes its results: the main
// program starts every worker in the program folder, and a test or a bench starts one on a folder
// of its own, with the program left where it was built.
#include <filesystem>
#include <system_error>

namespace common {

// "." when the folder can no longer be named (removed while the worker starts): the files are
// then looked for there and not found.
inline std::filesystem::path startFolder() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : dir;
}

}  // namespace common
