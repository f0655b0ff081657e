#pragma once
// The folders a program stages its files in, listed in a file of its own while it runs. A save
// killed half-way leaves its staged copy in whatever folder the file was saved to (a wave saved
// beside the user's other waves); only a list made before the copy was tells the next start
// where to look.
//
// Several processes of the program may share one list (two started with one settings folder):
// each entry names the process that staged there (StagedFile::processMark), and a start removes
// the leftovers of the entries whose process has ended and only those entries, never one of a
// process that runs.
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
    // Stops listing, once every listing under way on other threads is done (the folders listed
    // stay for the next start).
    ~StagingJournal();

    // Removes the leftovers (StagedFile::removeLeftovers) in each folder the list names for a
    // process that has ended (or for none: a list of earlier versions), takes those entries out
    // of the list, and from then on adds to it each folder that a stage of this process is made
    // in, before the staged copy is made. One journal of a process lists at a time. Returns how
    // many leftovers were removed.
    int start();

private:
    static void recordStage(const std::filesystem::path& folder);
    void record(const std::filesystem::path& folder);
    int sweep();

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::set<std::string> m_listed;  // the entries written since start()
    int m_fd = -1;
};

}  // namespace common
