#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "main/project/model.h"
#include "tests/support/temp_dir.h"

namespace project::test {

// A fresh program folder (with its FLIP folder) for one test, removed afterwards.
class ProgramDir {
public:
    ProgramDir();
    const std::filesystem::path& path() const { return m_dir.path(); }
    std::filesystem::path flip() const;
    void touch(const std::string& name) const;  // an empty file in the program folder
    bool has(const std::string& name) const;

private:
    testsupport::TempDir m_dir{"project_test"};
};

// Makes a file impossible to delete or replace until the guard ends (the immutable flag for
// root, a read-only folder otherwise). skipped() when the platform refuses both.
class Undeletable {
public:
    explicit Undeletable(const std::filesystem::path& file);
    ~Undeletable();
    bool skipped() const { return !m_active; }

private:
    std::filesystem::path m_file;
    bool m_immutable = false;
    bool m_active = false;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);
// UTF-8 lines joined with CR LF after each and converted to CP932.
std::string cp932File(const std::vector<std::string>& lines);

// A reset project with a realistic two-layer ground, SPT points, a short wave, one user curve and
// a FLIP set, with Japanese and half-width katakana texts. Touches no file.
ProjectData sampleProject();

}  // namespace project::test
