#pragma once
// A disk that does not take some files, as a full one would not: for the tests of what a
// program tells when its files cannot be written. Goes through the fault hook of the staged
// writes (common::StagedFile::diskFault), so it reaches every writer of the program's own
// process.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "common/cp932.h"

namespace testsupport {

// While it lives, a staged write of a file that `refuses` names (by its file name) fails with
// no_space_on_device; at its end the disk takes every file again. One at a time.
class FullDisk {
public:
    explicit FullDisk(std::function<bool(const std::string& fileName)> refuses) {
        refused() = std::move(refuses);
        common::StagedFile::diskFault = [](common::StagedFile::Step,
                                           const std::filesystem::path& target) {
            return refused()(target.filename().string())
                       ? std::make_error_code(std::errc::no_space_on_device)
                       : std::error_code();
        };
    }
    // Refuses the files of these names.
    explicit FullDisk(std::set<std::string> names)
        : FullDisk([names = std::move(names)](const std::string& name) {
              return names.contains(name);
          }) {}
    ~FullDisk() {
        common::StagedFile::diskFault = nullptr;
        refused() = nullptr;
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    static std::function<bool(const std::string&)>& refused() {
        static std::function<bool(const std::string&)> refuses;
        return refuses;
    }
};

}  // namespace testsupport
