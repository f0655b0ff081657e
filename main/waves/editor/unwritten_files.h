#pragma once
// The files a command of the wave editor could not write, told in one message rather than one
// message a file.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace waves::editor {

// What a writer of the editor gives back: written, or the file it could not write with the
// system's reason (none when the system gave none).
struct Written {
    std::filesystem::path unwritten;  // empty when the file was written
    std::error_code why;

    bool ok() const { return unwritten.empty(); }
    explicit operator bool() const { return ok(); }
};
Written written(bool ok, const std::filesystem::path& file, const std::error_code& why);

// Every file a command could not write, with why: the files that one cause kept from being
// written are named together ("角度補正.csv、補正最大値.csv を書き込めません。") and the cause
// follows on the next line; causes in the order they were met.
class UnwrittenFiles {
public:
    // Notes the file when it was not written; `shown` names it in the message (its file name
    // when empty). The cause is taken now, while the disk is as the write found it.
    void add(const Written& written, const std::string& shown = {});
    bool empty() const { return m_groups.empty(); }
    // Empty when every file was written.
    std::string text() const;

private:
    struct Group {
        std::string names;
        std::string cause;  // one line; empty when the system gave no reason
    };
    std::vector<Group> m_groups;
};

}  // namespace waves::editor
