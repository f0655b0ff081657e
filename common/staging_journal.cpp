#include "common/staging_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string_view>
#include <utility>

#include "common/cp932.h"

namespace common {
namespace fs = std::filesystem;

namespace {

std::atomic<StagingJournal*> listing{nullptr};

// A folder's name may hold any byte but the null one: each ends with one.
constexpr char kEnd = '\0';

}  // namespace

StagingJournal::StagingJournal(fs::path file) : m_file(std::move(file)) {}

StagingJournal::~StagingJournal() {
    StagingJournal* self = this;
    if (listing.compare_exchange_strong(self, nullptr)) StagedFile::beforeStage = nullptr;
    if (m_fd >= 0) ::close(m_fd);
}

int StagingJournal::start() {
    int removed = 0;
    if (const auto listed = readFileBytes(m_file)) {
        std::set<std::string> folders;
        for (std::string_view rest = *listed; !rest.empty();) {
            const size_t end = rest.find(kEnd);
            if (end == std::string_view::npos) break;  // cut short by a kill: not a whole name
            folders.emplace(rest.substr(0, end));
            rest.remove_prefix(end + 1);
        }
        for (const std::string& folder : folders) removed += StagedFile::removeLeftovers(folder);
    }
    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0) ::close(m_fd);
    // Never through a link at its name: the list is the program's own file.
    m_fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                  0600);
    m_listed.clear();
    listing = this;
    StagedFile::beforeStage = recordStage;
    return removed;
}

void StagingJournal::recordStage(const fs::path& folder) {
    if (StagingJournal* journal = listing.load()) journal->record(folder);
}

void StagingJournal::record(const fs::path& folder) {
    std::error_code ec;
    std::string name = fs::absolute(folder, ec).lexically_normal().string();
    if (ec || name.find(kEnd) != std::string::npos) return;
    std::lock_guard lock(m_mutex);
    if (m_fd < 0 || !m_listed.insert(name).second) return;
    // One write, so that a kill leaves a name whole or not at all.
    name += kEnd;
    if (::write(m_fd, name.data(), name.size()) != static_cast<ssize_t>(name.size()))
        m_listed.erase(name.substr(0, name.size() - 1));
}

}  // namespace common
