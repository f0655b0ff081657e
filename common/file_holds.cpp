/*
 * Removes files by name or pattern while keeping a descriptor on each, so that closing the
 * descriptors in m_held frees the blocks. Both removers list the folder, then call hold() before
 * each remove, as afterwards there is no name left to open. releaseInBackground() passes the
 * descriptors to a thread, which the destructor joins.
 */
#include "common/file_holds.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "common/filecase.h"

namespace common {

namespace fs = std::filesystem;

namespace {

void closeAll(const std::vector<int>& fds) {
    for (int fd : fds) ::close(fd);
}

}  // namespace

FileHolds::~FileHolds() {
    closeAll(m_held);
    m_releasers.clear();  // joins
}

void FileHolds::hold(const fs::path& path) {
    // A reference to the file for no other use: it needs no access right, and a link is held
    // as the link.
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) m_held.push_back(fd);
}

bool FileHolds::deleteMatchingNoCase(const fs::path& dir, const std::string& pattern) {
    const char* const patterns[] = {pattern.c_str()};
    return !deleteMatchingNoCase(dir, patterns);
}

std::optional<size_t> FileHolds::deleteMatchingNoCase(const fs::path& dir,
                                                      std::span<const char* const> patterns) {
    std::error_code ec;
    // Listed in full before anything is removed, as changing a folder while iterating over it may
    // hide entries. A folder that cannot be opened gives no files and so no failure.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::error_code fileEc;
        if (e.is_regular_file(fileEc) || e.is_symlink(fileEc)) files.push_back(e.path());
    }
    for (size_t i = 0; i < patterns.size(); ++i) {
        bool all = true;
        for (const auto& p : files) {
            if (!matchesNoCase(patterns[i], p.filename().string())) continue;
            hold(p);
            // A file an earlier pattern took is simply not there any more.
            fs::remove(p, ec);
            if (ec) all = false;
        }
        if (!all) return i;
    }
    return std::nullopt;
}

int FileHolds::removeNoCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::error_code fileEc;
        // This follows links: one to a regular file is removed as a link, a dangling one stays.
        if (!e.is_regular_file(fileEc)) continue;
        if (equalsNoCase(e.path().filename().string(), name)) doomed.push_back(e.path());
    }
    int n = 0;
    for (const auto& p : doomed) {
        hold(p);
        if (fs::remove(p, ec)) ++n;
    }
    return n;
}

void FileHolds::releaseInBackground() {
    if (m_held.empty()) return;
    // m_held is emptied first, or the destructor would close the same numbers again. The thread
    // copies fds, so the catch still has them.
    std::vector<int> fds = std::exchange(m_held, {});
    try {
        m_releasers.emplace_back([fds] { closeAll(fds); });
    } catch (const std::system_error&) {
        closeAll(fds);
    }
}

}  // namespace common
