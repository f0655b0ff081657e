#pragma once
// The folders a program stages its files in, listed in a file of its own while it runs. A save
// killed half-way leaves its staged copy in whatever folder the file was saved to (a wave saved
// beside the user's other waves); only a list made before the copy was tells the next start
// where to look.
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace common {

class StagingJournal {
public:
    explicit StagingJournal(std::filesystem::path file);
    StagingJournal(const StagingJournal&) = delete;
    StagingJournal& operator=(const StagingJournal&) = delete;
    // Stops listing (the folders listed stay for the next start).
    ~StagingJournal();

    // Removes the leftovers (StagedFile::removeLeftovers) in each folder the list names, begins
    // the list anew and from then on adds to it each folder that a stage of this program is made
    // in, before the staged copy is made. One journal lists at a time. Returns how many
    // leftovers were removed.
    int start();

private:
    static void recordStage(const std::filesystem::path& folder);
    void record(const std::filesystem::path& folder);

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::set<std::string> m_listed;  // the folders listed since start()
    int m_fd = -1;
};

}  // namespace common
