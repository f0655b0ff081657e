#pragma once
// A whole file as one piece of text, for readers that parse a worker's result in place. A large
// file is mapped, not copied: a buffer of its size would be fresh memory, and on a virtual
// machine every fresh page is a trip to the host (about 4 ms a megabyte here, ten times the
// parse). A small file is read (its buffer comes from memory the program already has, and
// mapping costs more than copying it), and so is one that cannot be mapped.
//
// A mapped file must not shrink while it is read: the results are read after their worker has
// ended, from the program folder the run holds.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace common {

class MappedFile {
public:
    // The file's contents; nullopt when it cannot be opened.
    static std::optional<MappedFile> open(const std::filesystem::path& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view text() const { return m_map ? std::string_view(m_map, m_size) : m_copy; }

private:
    MappedFile() = default;
    void unmap();

    const char* m_map = nullptr;
    size_t m_size = 0;
    std::string m_copy;  // when the file was read, not mapped
};

}  // namespace common
