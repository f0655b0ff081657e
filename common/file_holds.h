#pragma once
// Files taken out of a folder at once, their disk blocks given back later. Removing a file that
// is held open only takes its name away (nothing finds it from then on); the kernel frees its
// blocks when the last hold goes, and on a disk mounted with "discard" that is a wait for the
// disk per file. A program that removes large files before its work lets them go on a thread of
// its own instead of waiting for each.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace common {

class FileHolds {
public:
    FileHolds() = default;
    FileHolds(const FileHolds&) = delete;
    FileHolds& operator=(const FileHolds&) = delete;
    // Lets go of what is still held and waits for the threads letting go.
    ~FileHolds();

    // Holds the file (or link) at `path`, if there is one: removing or replacing it later
    // costs only its name.
    void hold(const std::filesystem::path& path);
    // deleteMatchingNoCase and removeNoCase of filecase.h, each removed file held first.
    bool deleteMatchingNoCase(const std::filesystem::path& dir, const std::string& pattern);
    int removeNoCase(const std::filesystem::path& dir, const std::string& name);
    // deleteMatchingNoCase for each pattern in turn, from one look at the folder: the index of
    // the first pattern a file of which stays (the later ones are not tried), or none.
    std::optional<size_t> deleteMatchingNoCase(const std::filesystem::path& dir,
                                               std::span<const char* const> patterns);
    // Lets go of everything held so far on a thread of its own (here when no thread can be
    // had).
    void releaseInBackground();

private:
    std::vector<int> m_held;
    std::vector<std::jthread> m_releasers;
};

}  // namespace common
