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

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    // Read straight into the text, sized from the file: a stream copied into a string stream
    // grows and copies the text several times, and on a large record each fresh page costs.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string out;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte more than the size, so that a file that has grown meanwhile shows it.
    size_t have = 0;
    out.resize(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
    for (;;) {
        if (have == out.size()) out.resize(2 * out.size());
        const ssize_t got = ::read(fd, out.data() + have, out.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    out.resize(have);
    return out;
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
    return m_file != nullptr;
}

bool StagedFile::append(std::string_view bytes) {
    if (!m_file) return false;
    m_appended = m_appended && std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
    return m_appended;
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
