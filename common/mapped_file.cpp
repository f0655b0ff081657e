/*
 * Gives a file's bytes as one view, either from a private read-only mapping or from a string.
 * open() chooses by size and falls back to reading when mapping fails; a non-null m_map tells
 * text() and unmap() which form is held.
 */
#include "common/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "common/cp932.h"
#include "common/user_file.h"

namespace common {

namespace {

// Below this the C library hands out buffers from memory it already holds.
constexpr off_t kMapFrom = 256 * 1024;

}  // namespace

std::optional<MappedFile> MappedFile::open(const std::filesystem::path& path) {
    const auto opened = openRegularFile(path);
    if (!opened) return std::nullopt;
    const int fd = *opened;
    struct stat st {};
    MappedFile file;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kMapFrom) {
        // The pages are the page cache's own; populated at once instead of a fault each.
        void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ,
                           MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED) {
            file.m_map = static_cast<const char*>(map);
            file.m_size = static_cast<size_t>(st.st_size);
        }
    }
    ::close(fd);
    // The mapping outlives the closed descriptor. Without a mapping the file is read afresh by its
    // path.
    if (file.m_map) return file;
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    file.m_copy = std::move(*bytes);
    return file;
}

// The source must lose its pointer, or both destructors would unmap the same pages. Views of a
// mapping survive the move; a view of a short m_copy may not.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_map(std::exchange(other.m_map, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_copy(std::move(other.m_copy)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // The old mapping goes first, since its pointer is overwritten next.
        unmap();
        m_map = std::exchange(other.m_map, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_copy = std::move(other.m_copy);
    }
    return *this;
}

MappedFile::~MappedFile() { unmap(); }

void MappedFile::unmap() {
    if (m_map) ::munmap(const_cast<char*>(m_map), m_size);
    m_map = nullptr;
    m_size = 0;
}

}  // namespace common
