#pragma once
// Runs the built Dravolt on fixture files in a fresh temporary folder, started there as the
// main program starts it in its program folder; the program stays where it was built.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace dravolt::testing {

class EngineFolder {
public:
    explicit EngineFolder(testsupport::TempDir::Reach reach = testsupport::TempDir::Reach::ThisUser)
        : m_temp("dravolt_test", reach), m_dir(m_temp.path()) {}
    EngineFolder(const EngineFolder&) = delete;
    EngineFolder& operator=(const EngineFolder&) = delete;

    const std::filesystem::path& dir() const { return m_dir; }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(m_dir / name); }

    // The program as built.
    static std::filesystem::path builtProgram() {
        return std::filesystem::path(SORVENDA_PROGRAM_DIR) / "Dravolt";
    }
    // Runs the program (the one built, or a copy of it) in the folder: it finds its files there,
    // not beside itself.
    int run(const std::filesystem::path& program = builtProgram()) {
        const std::string cmd =
            "cd \"" + m_dir.string() + "\" && \"" + program.string() + "\" > console.out 2>&1";
        const int status = std::system(cmd.c_str());
        m_console = read("console.out");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& console() const { return m_console; }

private:
    testsupport::TempDir m_temp;
    std::filesystem::path m_dir;
    std::string m_console;
};

// Text lines without their CR LF ends.
inline std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace dravolt::testing
