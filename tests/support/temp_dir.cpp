/*
 * Supplies tests with scratch folders, binary whole-file reading and writing, and the id of a
 * finished process.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix, Reach reach) {
    // /tmp is there for every user; TMPDIR may be a folder of this user's only.
    const fs::path base = reach == Reach::AllUsers ? fs::path("/tmp") : fs::temp_directory_path();
    std::string pattern = (base / (prefix + "_XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so it gets a writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("no temporary folder: " + pattern);
    m_path = buffer.data();
    // mkdtemp gives access to the owner alone, so the other users are let in afterwards.
    if (reach == Reach::AllUsers) fs::permissions(m_path, fs::perms::all);
}

TempDir::~TempDir() {
    if (m_keep) return;
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string readBytes(const fs::path& file) {
    // A file that cannot be opened reads as an empty string, just as an empty one does.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int endedProcessId() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output copied from the parent.
    if (child == 0) ::_exit(0);
    if (child < 0) throw std::runtime_error("no process for an ended process id");
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}

}  // namespace testsupport
