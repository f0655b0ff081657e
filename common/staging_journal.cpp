#include "common/staging_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string_view>
#include <utility>

#include "common/cp932.h"

namespace common {
namespace fs = std::filesystem;

namespace {

// Held by each listing of a stage and while a journal starts or stops listing: a journal never
// stops (nor goes) under a listing that another thread is making in it. One for all: listings
// write one list one at a time anyway.
std::mutex listingGuard;
StagingJournal* listing = nullptr;  // guarded by listingGuard

// "<process mark>\t<folder>\0": a folder's name may hold any byte but the null one, and a mark
// holds no tab. The entries of earlier versions are the folder alone, always an absolute one.
constexpr char kMarkEnd = '\t';
constexpr char kEnd = '\0';

// The list is shared with the other processes of the program: each takes it alone for a look
// and a change, so that no entry is written between another's look and its rewriting.
class ListLock {
public:
    explicit ListLock(int fd) : m_fd(fd) {
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~ListLock() { ::flock(m_fd, LOCK_UN); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    int m_fd;
};

std::string readAll(int fd) {
    std::string bytes;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

StagingJournal::StagingJournal(fs::path file) : m_file(std::move(file)) {}

StagingJournal::~StagingJournal() {
    {
        std::lock_guard lock(listingGuard);
        if (listing == this) listing = nullptr;
    }
    if (m_fd >= 0) ::close(m_fd);
}

int StagingJournal::start() {
    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    {
        std::lock_guard lock(m_mutex);
        if (m_fd >= 0) ::close(m_fd);
        // Never through a link at its name: the list is the program's own file.
        m_fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        m_listed.clear();
    }
    const int removed = sweep();
    // Set once and left: with no journal listing it does nothing, so a stage on another thread
    // never meets it half changed.
    StagedFile::beforeStage = recordStage;
    std::lock_guard lock(listingGuard);
    listing = this;
    return removed;
}

int StagingJournal::sweep() {
    std::lock_guard lock(m_mutex);
    if (m_fd < 0) return 0;
    ListLock locked(m_fd);
    const std::string listed = readAll(m_fd);
    std::set<std::string> ended;
    std::string kept;
    for (std::string_view rest = listed; !rest.empty();) {
        const size_t end = rest.find(kEnd);
        if (end == std::string_view::npos) break;  // cut short by a kill: not a whole entry
        const std::string_view entry = rest.substr(0, end + 1);
        rest.remove_prefix(end + 1);
        const size_t mark = entry.find(kMarkEnd);
        if (entry.starts_with('/') || mark == std::string_view::npos) {
            ended.emplace(entry.substr(0, end));
        } else if (StagedFile::markedProcessMayRun(entry.substr(0, mark))) {
            kept.append(entry);
        } else {
            ended.emplace(entry.substr(mark + 1, end - mark - 1));
        }
    }
    int removed = 0;
    for (const std::string& folder : ended) removed += StagedFile::removeLeftovers(folder);
    // Rewritten in place: the other processes go on appending to this very file.
    if (::ftruncate(m_fd, 0) == 0 && !kept.empty()) (void)!::write(m_fd, kept.data(), kept.size());
    return removed;
}

void StagingJournal::recordStage(const fs::path& folder) {
    std::lock_guard lock(listingGuard);
    if (listing) listing->record(folder);
}

void StagingJournal::record(const fs::path& folder) {
    std::error_code ec;
    const std::string name = fs::absolute(folder, ec).lexically_normal().string();
    if (ec || name.find(kEnd) != std::string::npos) return;
    // The process that stages now, a child forked from the one that started the journal too.
    std::string entry = StagedFile::processMark() + kMarkEnd + name + kEnd;
    std::lock_guard lock(m_mutex);
    if (m_fd < 0 || m_listed.contains(entry)) return;
    ListLock locked(m_fd);
    // One write, so that a kill leaves an entry whole or not at all.
    if (::write(m_fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size()))
        m_listed.insert(std::move(entry));
}

}  // namespace common
