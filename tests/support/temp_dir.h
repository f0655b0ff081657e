#pragma once
// Unique temporary folders for tests that do not use Qt, and whole-file helpers.
#include <filesystem>
#include <string>

namespace testsupport {

// A new, empty folder of its own in the system temporary folder (mkdtemp), removed with
// everything in it when the object ends. Tests running side by side never share one.
class TempDir {
public:
    // Who must reach the folder.
    enum class Reach {
        // In the system temporary folder (TMPDIR), which may be this user's alone.
        ThisUser,
        // In /tmp whatever TMPDIR says, and every user may enter and write it: for the tests
        // that run a part as another user.
        AllUsers,
    };
    explicit TempDir(const std::string& prefix = "sorvenda_test", Reach reach = Reach::ThisUser);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Leaves the folder in place, to look at after a failure.
    void keep() { m_keep = true; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
    bool m_keep = false;
};

std::string readBytes(const std::filesystem::path& file);
// Writes the bytes, replacing the file.
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// The process id of a program that has ended (a child made here and waited for), as a program
// that was killed leaves in the names of its files.
int endedProcessId();

}  // namespace testsupport
