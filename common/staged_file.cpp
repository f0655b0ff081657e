// The whole-file helpers of cp932.h. The conversions are in cp932.cpp, apart: a program that
// uses only these does not take in the system's converter.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "common/cp932.h"

namespace common {

// Into one buffer of the file's size, read by the system straight into it: a stream copied into
// a growing string buffer passes a file of megabytes through several fresh blocks, and on a
// virtual machine the first touch of each of their pages costs more than the copying.
std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.resize(static_cast<size_t>(st.st_size));
    size_t used = 0;
    bool ok = true;
    const auto readInto = [&](char* at, size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd, at, room);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) {
                ok = false;
                return size_t{0};
            }
        }
    };
    while (used < bytes.size()) {
        const size_t n = readInto(bytes.data() + used, bytes.size() - used);
        if (n == 0) break;
        used += n;
    }
    bytes.resize(used);
    // A file that grew since it was measured (or that has no size) is read on to its end.
    char more[65536];
    while (ok) {
        const size_t n = readInto(more, sizeof more);
        if (n == 0) break;
        bytes.append(more, n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    StagedFile file;
    return file.stage(path, bytes) && file.commit();
}

StagedFile::~StagedFile() {
    std::error_code ec;
    if (m_file) {
        std::fclose(m_file);
        std::filesystem::remove(m_tmp, ec);
    }
    if (m_staged) std::filesystem::remove(m_tmp, ec);
    release();
}

void StagedFile::release() {
    if (m_replaced >= 0) ::close(std::exchange(m_replaced, -1));
}

bool StagedFile::stage(const std::filesystem::path& path, std::string_view bytes) {
    return open(path) && append(bytes) && finish();
}

bool StagedFile::open(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool leftover = std::exchange(m_staged, false) || m_file != nullptr;
    if (m_file) std::fclose(std::exchange(m_file, nullptr));
    if (leftover) fs::remove(m_tmp, ec);
    // Through a link to the file it names, so the link stays a link.
    m_target = path;
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) m_target = resolved;
    }
    auto status = fs::status(m_target, ec);
    m_permissions = fs::exists(status) ? status.permissions() : fs::perms::unknown;
    // A rename would get past a file its owner made read-only.
    if (m_permissions != fs::perms::unknown &&
        (m_permissions & fs::perms::owner_write) == fs::perms::none)
        return false;
    m_tmp = m_target;
    m_tmp += kSuffix;
    m_file = std::fopen(m_tmp.c_str(), "wb");
    m_appended = true;
    m_size = m_written = 0;
    return m_file != nullptr;
}

bool StagedFile::append(std::string_view bytes) {
    if (!m_file) return false;
    m_appended = m_appended && std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
    m_size += bytes.size();
    // A file of megabytes written whole before its sync would have the disk idle while it is
    // made and the program idle while the disk takes all of it.
    constexpr std::uint64_t kWritebackPiece = std::uint64_t{1} << 20;
    if (m_appended && m_size - m_written >= kWritebackPiece) startWriteback();
    return m_appended;
}

void StagedFile::startWriteback() {
    if (!m_file || !m_appended || m_size == m_written) return;
    m_appended = std::fflush(m_file) == 0;
#ifdef SYNC_FILE_RANGE_WRITE
    // Only a start: whatever goes wrong on the way to the disk, the sync in finish() reports.
    if (m_appended)
        ::sync_file_range(fileno(m_file), static_cast<off_t>(m_written),
                          static_cast<off_t>(m_size - m_written), SYNC_FILE_RANGE_WRITE);
#endif
    m_written = m_size;
}

bool StagedFile::finish() {
    if (!m_file) return false;
    std::FILE* f = std::exchange(m_file, nullptr);
    bool ok = m_appended;
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(m_tmp, ec);
        return false;
    }
    m_staged = true;
    return true;
}

bool StagedFile::commit() {
    namespace fs = std::filesystem;
    if (!std::exchange(m_staged, false)) return false;
    std::error_code ec;
    if (m_permissions != fs::perms::unknown) fs::permissions(m_tmp, m_permissions, ec);
    release();
#ifdef O_PATH
    // Only a reference to the old file, for no other use: it needs no access right, and a file
    // that is not there simply has none.
    m_replaced = ::open(m_target.c_str(), O_PATH | O_CLOEXEC);
#endif
    fs::rename(m_tmp, m_target, ec);
    if (ec) {
        release();
        fs::remove(m_tmp, ec);
        return false;
    }
    return true;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(std::move(cur));
            cur.clear();
        } else if (c == '\n') {
            lines.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) lines.push_back(std::move(cur));
    return lines;
}

}  // namespace common
