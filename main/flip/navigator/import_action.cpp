#include <system_error>

#include "common/cp932.h"
#include "main/flip/deck/flip_deck.h"
#include "main/flip/navigator/action_frame.h"
#include "main/flip/navigator/action_support.h"
#include "main/flip/navigator/navigator.h"
#include "main/platform/prompter.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"

// Button 0 "FLIP解析ﾌｧｲﾙ": import a FLIP deck.
namespace flip {

namespace fs = std::filesystem;
using detail::qs;
using detail::utf8;

namespace {

constexpr const char* kRecentSection = "Recent Files";
constexpr const char* kRecentFlipKey = "RecentFile5";

// The folder part of a recent entry, up to and including its last separator.
std::string folderOfEntry(const std::string& entry) {
    const auto cut = entry.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : entry.substr(0, cut + 1);
}

// Copies through a staged copy beside the target, so the target is either the old file or
// the whole new one.
bool copyReplacing(const fs::path& from, const fs::path& to) {
    const auto bytes = common::readFileBytes(from);
    return bytes && common::writeFileAtomic(to, *bytes, common::FileRole::Work);
}

}  // namespace

// The deck is read into a fresh FLIP set first; only a deck read in full replaces the FLIP set,
// FLIP_CAL.dat, the work files, the grid and the recent entry, so a refused deck leaves the
// project as it was.
Navigator::End Navigator::importDeck() {
    m_services.refreshRecentFiles();
    const std::string recent = utf8(m_services.settings().get(
        QString::fromUtf8(kRecentSection), QString::fromUtf8(kRecentFlipKey), QString()));
    std::string folder = folderOfEntry(recent);
    // The program folder's data folder, where the project files and the sample deck live
    // ("DATA" and "data" are one folder on the file systems the original ran on).
    if (folder.empty()) folder = utf8(detail::qpath(m_dir / "data"));
    m_data.switches.flipPath = folder;
    const QString chosen =
        m_services.fileDialogs().openFile(QString(), qs(folder), QString::fromUtf8(kDeckFilter));
    if (chosen.isEmpty()) return normal();
    m_data.switches.flipPath = utf8(chosen);
    const fs::path deck = detail::pathOf(chosen);

    project::ProjectData next = m_data;
    project::initFlipValues(next);
    next.flipData.flipDataFile = detail::fileTitle(deck);
    // A refusal names the deck and the line where it stopped, under the program's title.
    if (common::Status read = readFlipDeck(deck, next); !read) {
        m_services.prompter().warning(platform::kProductTitle, qs(read.error().text()));
        return normal();
    }
    // The new deck replaces the old one whole, then the old deck's work and result files go.
    std::error_code ec;
    fs::create_directories(workFolder(), ec);
    if (!copyReplacing(deck, workFolder() / kDeckFile)) {
        m_services.prompter().warning(
            platform::kProductTitle,
            qs("FLIP解析ﾌｧｲﾙを作業フォルダにコピーできません。読み込みを中断します。\n" +
               utf8(detail::qpath(workFolder() / kDeckFile)) +
               "\nフォルダに書き込めるか、空き容量があるか確認してください。"));
        return normal();
    }
    if (!project::deleteFlipWorkFiles(m_dir, true)) {
        m_services.prompter().info(platform::kProductTitle,
                                   QString::fromUtf8(project::kDeleteFailedMessage));
    }
    m_data = std::move(next);
    resetResultFields();
    m_services.pageChanged();
    m_services.settings().save(QString::fromUtf8(kRecentSection), QString::fromUtf8(kRecentFlipKey),
                               chosen);
    m_services.refreshRecentFiles();
    // A deck longer than a project file holds fails every snapshot and save from here on: the
    // user hears why now, once, instead of from the snapshot's failure.
    if (const size_t lines = project::flipDeckLines(m_dir); lines > project::kMaxFlipDeckLines)
        m_services.prompter().warning(platform::kProductTitle,
                                      qs(std::string(kDeckTooLongToSaveMessage) + "\n" +
                                         project::flipDeckTooLongReason(lines)));
    else
        m_services.writeEditSnapshot();
    {
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Drop);
        m_services.drawSoilColumn();
    }
    m_services.showSoilColumnDialog();
    return normal();
}

}  // namespace flip
