/*
 * Gathers failed writes into one message: written() packs the outcome of a single write, add()
 * groups failures by their cause text, and text() prints the groups.
 */
#include "main/waves/editor/unwritten_files.h"

#include "common/cp932.h"

namespace waves::editor {

Written written(bool ok, const std::filesystem::path& file, const std::error_code& why) {
    if (ok) return {};
    return {file, why};
}

void UnwrittenFiles::add(const Written& written, const std::string& shown) {
    if (written.ok()) return;
    const std::string name = shown.empty() ? written.unwritten.filename().string() : shown;
    const std::string cause =
        written.why ? common::writeFailureCause(written.unwritten, written.why) : std::string();
    // Groups are matched by the whole cause text, so files without a reason share one group with
    // an empty cause. New causes go to the end, which keeps their order.
    for (Group& group : m_groups) {
        if (group.cause == cause) {
            group.names += "、" + name;
            return;
        }
    }
    m_groups.push_back({name, cause});
}

std::string UnwrittenFiles::text() const {
    std::string text;
    for (const Group& group : m_groups) {
        if (!text.empty()) text += "\n";
        text += group.names + " を書き込めません。";
        if (!group.cause.empty()) text += "\n" + group.cause;
    }
    return text;
}

}  // namespace waves::editor
