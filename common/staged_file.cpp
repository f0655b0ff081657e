// The whole-file helpers of cp932.h. The conversions are in cp932.cpp, apart: a program that
// uses only these does not take in the system's converter.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "common/cp932.h"
#include "common/filecase.h"

namespace common {

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    return writeFileAtomic(path, bytes, FileRole::Saved);
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, FileRole role) {
    std::error_code why;
    return writeFileAtomic(path, bytes, why, role);
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::error_code& why, FileRole role) {
    StagedFile file(role);
    const bool written = file.stage(path, bytes) && file.commit();
    why = written ? std::error_code() : file.error();
    return written;
}

namespace {

// The reasons a write fails for, in the user's words: the system's own texts are English.
struct Cause {
    int error;
    const char* text;
};
constexpr const char* kFullDisk = "ディスクの空き容量が足りません。";
constexpr const char* kFolderOfTheName = "同じ名前のフォルダがあります。";
constexpr const char* kTooManyOpen =
    "開いているファイルが多すぎます。ほかのプログラムを閉じてから保存し直してください。";
constexpr const char* kTooLarge = "ファイルが大きすぎて保存先に書き込めません。";
constexpr const char* kUnusableName = "ファイル名に保存先で使えない文字が含まれています。";
constexpr const char* kNoDevice = "保存先の装置が見つかりません。";
constexpr const char* kNetwork =
    "ネットワーク上の保存先との接続が切れました。接続を確かめてから保存し直してください。";
constexpr Cause kCauses[] = {
    {ENOSPC, kFullDisk},
    {EDQUOT, kFullDisk},
    {EROFS, "保存先のドライブが読み取り専用です。"},
    {ENAMETOOLONG, "ファイル名が長すぎます。短い名前にしてください。"},
    {EISDIR, kFolderOfTheName},
    {ENOTEMPTY, kFolderOfTheName},
    {EEXIST, "同じ名前のファイルがすでにあります。"},
    {ELOOP, "保存先の名前のリンクが多すぎるか、循環しています。"},
    {EMFILE, kTooManyOpen},
    {ENFILE, kTooManyOpen},
    {EIO, "ディスクの読み書きでエラーが発生しました（装置の異常）。"},
    {ETXTBSY, "ファイルが実行中のプログラムとして使われています。"},
    {EBUSY, "ファイルまたはフォルダがほかで使用中です。"},
    {EFBIG, kTooLarge},
    {EOVERFLOW, kTooLarge},
    {EXDEV, "保存先のファイルが別のドライブにあるため置き換えられません。"},
    {ENOMEM, "メモリが足りません。"},
    {EINVAL, kUnusableName},
    {EILSEQ, kUnusableName},
    {ENXIO, kNoDevice},
    {ENODEV, kNoDevice},
    {ESTALE, kNetwork},
    {ENOTCONN, kNetwork},
    {ETIMEDOUT, kNetwork},
    {ECONNRESET, kNetwork},
    {ECONNABORTED, kNetwork},
    {EHOSTDOWN, kNetwork},
    {EHOSTUNREACH, kNetwork},
    {ENETDOWN, kNetwork},
    {ENETUNREACH, kNetwork},
    {EREMOTEIO, kNetwork},
    {EAGAIN, "保存先が一時的に使えません。しばらくしてから保存し直してください。"},
    {EINTR, "書き込みが中断されました。保存し直してください。"},
};

// The failures of a stage that the system has no number for.
enum StageFailure { kVanished = 1, kOthersFileInOwnFilesFolder };

class StageCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "stage"; }
    std::string message(int failure) const override {
        return failure == kVanished ? "the staged copy vanished before its rename"
                                    : "another user's file in a folder of own files only";
    }
};

const StageCategory& stageCategory() {
    static const StageCategory category;
    return category;
}

// A write into the file itself that failed and left the copy beside the file that holds the new
// contents: once the file had changed (it is neither version), or where the copy could not be
// removed from beside a file that stands as it was. Each such failure has a category of its own
// that holds the failure and names its copy, so that every message made of it names the copy; a
// failure is rare, and its category is kept for as long as the program runs, as an error code
// may be.
class KeptCopyCategory : public std::error_category {
public:
    KeptCopyCategory(std::error_code why, std::filesystem::path copy, bool halfWay)
        : m_why(why), m_copy(std::move(copy)), m_halfWay(halfWay) {}
    const char* name() const noexcept override { return "kept copy"; }
    std::string message(int) const override {
        return m_why.message() + "; the new contents are in " + m_copy.string();
    }
    // Compared with std::errc as the failure it holds.
    std::error_condition default_error_condition(int) const noexcept override {
        return m_why.default_error_condition();
    }
    const std::error_code& why() const { return m_why; }
    const std::filesystem::path& copy() const { return m_copy; }
    bool halfWay() const { return m_halfWay; }

private:
    std::error_code m_why;
    std::filesystem::path m_copy;
    bool m_halfWay;
};

std::error_code keptCopyFailure(const std::error_code& why, const std::filesystem::path& copy,
                                bool halfWay) {
    static std::mutex guard;
    static std::deque<KeptCopyCategory> categories;
    std::lock_guard lock(guard);
    return std::error_code(why.value(), categories.emplace_back(why, copy, halfWay));
}

const KeptCopyCategory* keptCopyOf(const std::error_code& why) {
    return dynamic_cast<const KeptCopyCategory*>(&why.category());
}

// Through a link to the file it names, so the link stays a link.
std::filesystem::path linkTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) return resolved;
    }
    return path;
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

// Whether the file is another user's in a folder that lets each user replace only their own
// files ("sticky", as /tmp is): its owner, the folder's owner and root may replace it, nobody
// else, whatever the file's permissions say.
bool othersFileInStickyFolder(const std::filesystem::path& file) {
    struct stat own {};
    struct stat folder {};
    if (::lstat(file.c_str(), &own) != 0 || ::stat(folderOf(file).c_str(), &folder) != 0 ||
        (folder.st_mode & S_ISVTX) == 0)
        return false;
    const uid_t me = ::geteuid();
    return me != 0 && own.st_uid != me && folder.st_uid != me;
}

std::string othersFileText(const std::filesystem::path& path) {
    return "ファイル「" + path.filename().string() +
           "」はほかのユーザーのファイルで、保存先のフォルダではファイルを置き換えられるのはその"
           "持ち主だけです。";
}

}  // namespace

std::error_code stagedCopyVanished() { return std::error_code(kVanished, stageCategory()); }

std::error_code othersFileInOwnFilesFolder() {
    return std::error_code(kOthersFileInOwnFilesFolder, stageCategory());
}

std::optional<std::filesystem::path> keptCopy(const std::error_code& why) {
    if (const auto* kept = keptCopyOf(why); kept && kept->halfWay()) return kept->copy();
    return std::nullopt;
}

std::error_code replaceRefusal(const std::filesystem::path& path) {
    const std::filesystem::path target = linkTarget(path);
    struct stat file {};
    // A file that cannot be looked at is for the write to tell (a folder this user may not
    // enter, a name too long).
    if (::stat(target.c_str(), &file) != 0) return {};
    if (S_ISDIR(file.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    // A rename would get past a file its owner made read-only, and past one of another user that
    // this one may not write: the folder's right is not the file's.
    if ((file.st_mode & S_IWUSR) == 0) return std::make_error_code(std::errc::permission_denied);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        return std::error_code(errno, std::generic_category());
    if (othersFileInStickyFolder(target)) return othersFileInOwnFilesFolder();
    return {};
}

std::string writeFailureCause(const std::filesystem::path& path, const std::error_code& why) {
    std::error_code ec;
    // A link is saved through to the file it names: the folder of that file takes the copy.
    const std::filesystem::path target = linkTarget(path);
    const std::filesystem::path folder = folderOf(target);
    if (const KeptCopyCategory* kept = keptCopyOf(why)) {
        const std::string cause = writeFailureCause(path, kept->why());
        if (!kept->halfWay())
            return cause + "保存する内容は「" + kept->copy().string() +
                   "」に残っています（削除できませんでした）。";
        return cause + "ファイル「" + path.filename().string() +
               "」は書き換えの途中で止まったため、元の内容も新しい内容もそろっていません。"
               "保存する内容は「" +
               kept->copy().string() + "」に残してあります。";
    }
    if (why == othersFileInOwnFilesFolder()) return othersFileText(path);
    if (why == stagedCopyVanished())
        return "保存途中の一時ファイルが置き換えの前に消えました（ほかのプログラムが削除した"
               "可能性があります）。保存し直してください。";
    if (why == std::errc::no_such_file_or_directory || why == std::errc::not_a_directory ||
        !std::filesystem::is_directory(folder, ec))
        return "保存先のフォルダがありません。";
    if (why == std::errc::permission_denied || why == std::errc::operation_not_permitted) {
        // A folder that takes new files while the file itself may not be replaced (a file made
        // unchangeable, one of another user) is the file's fault, not the folder's; in a folder
        // where each user replaces only their own files, it is that rule.
        const bool folderTakesFiles = ::access(folder.c_str(), W_OK | X_OK) == 0;
        if (folderTakesFiles && othersFileInStickyFolder(target)) return othersFileText(path);
        if (std::filesystem::exists(target, ec) && folderTakesFiles)
            return "ファイル「" + path.filename().string() +
                   "」は置き換えが許可されていません（変更できないファイルです）。";
        // The link's own folder, the one the user sees, may well take files.
        if (target != path)
            return "リンク先のフォルダ「" + folder.string() +
                   "」に書き込む権限がありません（読み取り専用）。";
        return "保存先のフォルダに書き込む権限がありません（読み取り専用）。";
    }
    // The system's numbers are the C library's on this system, also those that std::errc has no
    // name for (EDQUOT, ESTALE).
    const bool numbered =
        why.category() == std::generic_category() || why.category() == std::system_category();
    for (const Cause& cause : kCauses)
        if (numbered && why.value() == cause.error) return cause.text;
    return "書き込み中にエラーが発生しました（エラー番号 " + std::to_string(why.value()) + "）。";
}

Status writeWorkFile(const std::filesystem::path& dir, const std::string& name,
                     std::string_view bytes) {
    const std::filesystem::path file = dir / name;
    std::error_code why;
    if (!writeFileAtomic(file, bytes, why, FileRole::Work))
        return fail(unwrittenFileText(file, why), file.string());
    removeOtherSpellings(dir, name);
    return {};
}

std::string unwrittenFileText(const std::filesystem::path& path, const std::error_code& why) {
    return path.filename().string() + " を書き込めません。\n" + writeFailureCause(path, why);
}

namespace {

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

constexpr std::string_view kStagedHead = ".~";
constexpr std::string_view kStagedTail = ".tmp";

// A short mark of this machine in the names of its staged copies: on a folder that several
// machines share, a process id says something only on the machine that made the copy. The
// machine's id and its name together, so that copies of one system image keep apart too.
const std::string& machineMark() {
    static const std::string mark = [] {
        std::string identity;
        if (std::FILE* f = std::fopen("/etc/machine-id", "rb")) {
            char buffer[64];
            identity.append(buffer, std::fread(buffer, 1, sizeof buffer, f));
            std::fclose(f);
        }
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0) identity += host;
        std::uint32_t hash = 2166136261u;  // FNV-1a
        for (const unsigned char c : identity) hash = (hash ^ c) * 16777619u;
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
        return std::string(hex);
    }();
    return mark;
}

// A name of this process that no stage of it has used: short whatever the file's own name.
std::string freshStagedName() {
    static std::atomic<unsigned long> next{0};
    return std::string(kStagedHead) + StagedFile::processMark() + "-" +
           std::to_string(next.fetch_add(1, std::memory_order_relaxed)) + std::string(kStagedTail);
}

struct StagedCopyOwner {
    bool thisMachine;
    pid_t pid;
};

bool digitsOnly(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<pid_t> processId(std::string_view text) {
    pid_t pid = 0;
    if (!digitsOnly(text)) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (ec != std::errc() || end != text.data() + text.size() || pid <= 0) return std::nullopt;
    return pid;
}

// Who a mark "<machine>-<pid>" of processMark() names.
std::optional<StagedCopyOwner> markOwner(std::string_view mark) {
    const size_t dash = mark.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view machine = mark.substr(0, dash);
    if (machine.size() != machineMark().size() ||
        machine.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return std::nullopt;
    const auto pid = processId(mark.substr(dash + 1));
    if (!pid) return std::nullopt;
    return StagedCopyOwner{machine == machineMark(), *pid};
}

// Who made a staged copy of that name: ".~<machine>-<pid>-<n>.tmp", or ".~<pid>-<n>.tmp" of the
// versions that named no machine (taken for this one's); none for another name.
std::optional<StagedCopyOwner> stagedCopyOwner(std::string_view name) {
    if (!name.starts_with(kStagedHead) || !name.ends_with(kStagedTail)) return std::nullopt;
    name.remove_prefix(kStagedHead.size());
    name.remove_suffix(kStagedTail.size());
    const size_t last = name.rfind('-');
    if (last == std::string_view::npos || !digitsOnly(name.substr(last + 1))) return std::nullopt;
    const std::string_view mark = name.substr(0, last);
    if (mark.find('-') != std::string_view::npos) return markOwner(mark);
    const auto pid = processId(mark);
    if (!pid) return std::nullopt;
    return StagedCopyOwner{true, *pid};
}

// Whether the process runs (one of another user included); a process id of a program that
// ended may have been given to another since, which then keeps the copy: it is only a file.
bool running(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH; }

// The permissions a new file of this process gets. Read where the system shows it, without
// setting the mask: umask() changes it for every thread at once.
mode_t newFileMode() {
    static const mode_t mode = [] {
        unsigned mask = 022;
        bool known = false;
        if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (!known && std::fgets(line, sizeof line, f))
                known = std::sscanf(line, "Umask: %o", &mask) == 1;
            std::fclose(f);
        }
        if (!known) {
            mask = ::umask(022);
            ::umask(static_cast<mode_t>(mask));
        }
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

}  // namespace

bool StagedFile::isStagedName(std::string_view fileName) {
    return stagedCopyOwner(fileName).has_value();
}

std::string StagedFile::processMark() { return machineMark() + "-" + std::to_string(::getpid()); }

bool StagedFile::markedProcessMayRun(std::string_view mark) {
    const auto owner = markOwner(mark);
    return owner && (!owner->thisMachine || running(owner->pid));
}

int StagedFile::removeLeftovers(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Another machine's copy may belong to a program that runs there.
        const auto owner = stagedCopyOwner(it->path().filename().string());
        if (!owner || !owner->thisMachine || running(owner->pid)) continue;
        std::error_code one;
        if (fs::is_regular_file(fs::symlink_status(it->path(), one)) && fs::remove(it->path(), one))
            ++removed;
    }
    return removed;
}

StagedFile::~StagedFile() {
    discard();
    release();
}

void StagedFile::discard() {
    const bool ours = m_file != nullptr || m_staged;
    if (m_file) std::fclose(std::exchange(m_file, nullptr));
    m_staged = false;
    std::error_code ec;
    if (ours) std::filesystem::remove(m_tmp, ec);
    m_tmp.clear();
}

void StagedFile::release() {
    if (m_replaced >= 0) ::close(std::exchange(m_replaced, -1));
}

bool StagedFile::stage(const std::filesystem::path& path, std::string_view bytes) {
    return open(path) && append(bytes) && finish();
}

bool StagedFile::open(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    discard();
    m_target = linkTarget(path);
    m_error.clear();
    m_old.reset();
    m_inPlace = false;
    struct stat old {};
    if (::stat(m_target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            m_error = std::make_error_code(std::errc::is_a_directory);
            return false;
        }
        m_old = Replaced{old.st_mode & 07777u, old.st_uid, old.st_gid};
    }
    if (m_role == FileRole::Saved) {
        if (const std::error_code refused = replaceRefusal(m_target)) {
            m_error = refused;
            return false;
        }
    }
    const fs::path folder = folderOf(m_target);
    if (const auto hook = beforeStage.load()) hook(folder);
    removeLeftovers(folder);
    if (const auto fault = diskFault.load()) {
        if (const std::error_code failed = fault(Step::Make, m_target)) {
            m_error = failed;
            return false;
        }
    }
    // Created new, never through a link: a name that is taken (by anything) is passed over. Only
    // its owner may read it until it is whole and has the permissions of the file it replaces.
    constexpr int kNamesTried = 100;
    for (int tried = 0; tried < kNamesTried; ++tried) {
        const fs::path staged = folder / freshStagedName();
        const int fd =
            ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            m_error = lastError();
            return false;
        }
        m_tmp = staged;
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            m_error = lastError();
            ::close(fd);
            std::error_code ec;
            fs::remove(staged, ec);
            m_tmp.clear();
            return false;
        }
        m_appended = true;
        m_size = m_written = 0;
        return true;
    }
    m_error = std::make_error_code(std::errc::file_exists);
    return false;
}

bool StagedFile::append(std::string_view bytes) {
    if (!m_file) return false;
    if (m_appended && !bytes.empty() &&
        std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        m_appended = false;
        m_error = lastError();
    }
    m_size += bytes.size();
    // A file of megabytes written whole before its sync would have the disk idle while it is
    // made and the program idle while the disk takes all of it.
    constexpr std::uint64_t kWritebackPiece = std::uint64_t{1} << 20;
    if (m_appended && m_size - m_written >= kWritebackPiece) startWriteback();
    return m_appended;
}

void StagedFile::startWriteback() {
    if (!m_file || !m_appended || m_size == m_written) return;
    m_appended = std::fflush(m_file) == 0;
    if (!m_appended) m_error = lastError();
#ifdef SYNC_FILE_RANGE_WRITE
    // Only a start: whatever goes wrong on the way to the disk, the sync in finish() reports.
    if (m_appended)
        ::sync_file_range(fileno(m_file), static_cast<off_t>(m_written),
                          static_cast<off_t>(m_size - m_written), SYNC_FILE_RANGE_WRITE);
#endif
    m_written = m_size;
}

bool StagedFile::finish() {
    namespace fs = std::filesystem;
    if (!m_file) return false;
    std::FILE* f = std::exchange(m_file, nullptr);
    bool ok = m_appended;
    // The first failure is the reason: a full disk shows at the flush, or only at the sync.
    const auto step = [&](bool done) {
        if (!done && ok) m_error = lastError();
        ok = ok && done;
    };
    step(std::fflush(f) == 0);
    if (const auto fault = diskFault.load(); ok && fault) {
        if (const std::error_code failed = fault(Step::Finish, m_target)) {
            m_error = failed;
            ok = false;
        }
    }
    // The replaced file's owner and group, then its permissions (a new file's, for a new one),
    // on the copy itself rather than on a name, once it is whole: a change of owner takes away
    // the set-id bits, which the permissions give back. A disk without permissions (a USB stick)
    // may refuse them: the file is saved all the same. A file the user saves whose owner or group
    // the copy cannot take gets the copy's bytes written into it (commit()); the copy, which may
    // stay beside it, takes the file's group where it can and its permissions without set-id
    // bits, so that whoever could read the file can read the copy; its writer, who reads it back
    // into the file, keeps the right to read it (a file its owner may write but not read, 0266).
    if (ok) {
        const int fd = fileno(f);
        m_inPlace = m_old && !takeOwner(fd) && m_role == FileRole::Saved;
        if (m_inPlace) {
            (void)::fchown(fd, static_cast<uid_t>(-1), m_old->gid);
            (void)::fchmod(fd, (m_old->mode & 0777u) | S_IRUSR);
        } else {
            (void)::fchmod(fd, m_old ? m_old->mode : newFileMode());
        }
    }
    step(fsync(fileno(f)) == 0);
    step(std::fclose(f) == 0);
    if (!ok) {
        std::error_code ec;
        fs::remove(m_tmp, ec);
        m_tmp.clear();
        return false;
    }
    m_staged = true;
    return true;
}

bool StagedFile::takeOwner(int fd) {
    if (const auto fault = diskFault.load(); fault && fault(Step::Own, m_target)) return false;
    struct stat copy {};
    if (::fstat(fd, &copy) != 0) return false;
    if (copy.st_uid == m_old->uid && copy.st_gid == m_old->gid) return true;
    return ::fchown(fd, m_old->uid, m_old->gid) == 0;
}

bool StagedFile::commit() {
    namespace fs = std::filesystem;
    if (!std::exchange(m_staged, false)) return false;
    release();
    if (m_inPlace) return writeIntoFile();
#ifdef O_PATH
    // Only a reference to the old file, for no other use: it needs no access right, and a file
    // that is not there simply has none.
    m_replaced = ::open(m_target.c_str(), O_PATH | O_CLOEXEC);
#endif
    if (const auto hook = beforeRename.load()) hook(m_tmp);
    std::error_code ec;
    fs::rename(m_tmp, m_target, ec);
    if (ec) {
        // Removed by another program (one on another machine that shares the folder) while the
        // folder is still there: not a folder that is gone.
        std::error_code gone;
        m_error = ec == std::errc::no_such_file_or_directory &&
                          !fs::exists(fs::symlink_status(m_tmp, gone)) &&
                          fs::is_directory(folderOf(m_tmp), gone)
                      ? stagedCopyVanished()
                      : ec;
        release();
        fs::remove(m_tmp, ec);
        m_tmp.clear();
        return false;
    }
    m_tmp.clear();
    return true;
}

namespace {

// "kobe.zqt" -> "kobe（新しい内容）.zqt", the second "kobe（新しい内容 2）.zqt"...; a name too long
// for the folder takes the short form "新しい内容 2.zqt".
std::filesystem::path keptCopyName(const std::filesystem::path& file, int number, bool shortForm) {
    const std::string count = number > 1 ? " " + std::to_string(number) : std::string();
    const std::string extension = file.extension().string();
    const std::string name = shortForm
                                 ? "新しい内容" + count + extension
                                 : file.stem().string() + "（新しい内容" + count + "）" + extension;
    return file.parent_path() / name;
}

// Gives the staged copy `staged` a name of its own beside `file` that no sweep of leftovers
// takes and that replaces nothing; the new name, or the reason none could be given.
std::filesystem::path keepCopy(const std::filesystem::path& staged,
                               const std::filesystem::path& file, std::error_code& why) {
    bool shortForm = false;
    constexpr int kNamesTried = 100;
    for (int number = 1; number <= kNamesTried; ++number) {
        const std::filesystem::path kept = keptCopyName(file, number, shortForm);
        int moved = ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE);
        // A file system that cannot rename without replacing can still link a second name.
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            moved = ::link(staged.c_str(), kept.c_str());
            if (moved == 0) ::unlink(staged.c_str());
        }
        if (moved == 0) return kept;
        if (errno == ENAMETOOLONG && !shortForm) {
            shortForm = true;
            number = 0;
            continue;
        }
        if (errno != EEXIST) break;
    }
    why = errno == EEXIST ? std::make_error_code(std::errc::file_exists) : lastError();
    return {};
}

}  // namespace

namespace {

// Makes sure the disk has room for `size` bytes of the open file before any of them changes, so
// that a full disk leaves the file as it was. A disk whose free room cannot hold what the file
// grows by refuses before the file is touched: taking room changes the file's date, which only
// its owner may set back, and a file system may keep part of what it took. The room is then
// taken where the file system can take it (a failure may leave part of it: giveBackRoom).
std::error_code reserveRoom(int fd, std::uint64_t size) {
    if (size == 0) return {};
    struct stat file {};
    struct statvfs disk {};
    if (::fstat(fd, &file) != 0 || ::fstatvfs(fd, &disk) != 0) return lastError();
    const std::uint64_t held = static_cast<std::uint64_t>(file.st_blocks) * 512;
    const std::uint64_t free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    // A file system that tells no size tells no free room either.
    if (disk.f_blocks > 0 && size > held && size - held > free)
        return std::make_error_code(std::errc::no_space_on_device);
    int reserved = 0;
    do {
        reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    } while (reserved != 0 && errno == EINTR);
    if (reserved == 0 || errno == EOPNOTSUPP || errno == ENOSYS) return {};
    return lastError();
}

// After a failed write into the open file: gives back the room the write took beyond the file's
// end, and to a file whose bytes did not change the dates it had (`before`). The system lets
// only the file's owner set them: another user's file keeps the date the room gave it.
void giveBackRoom(int fd, const struct stat& before, bool changed) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return;
    if (now.st_blocks > before.st_blocks) (void)::ftruncate(fd, now.st_size);
    if (changed || ::fstat(fd, &now) != 0) return;
    if (now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
        return;
    const timespec dates[2] = {before.st_atim, before.st_mtim};
    (void)::futimens(fd, dates);
}

}  // namespace

bool StagedFile::copyInto(int to, std::error_code& why, std::uint64_t& put) {
    const int from = ::open(m_tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0) {
        // Removed by another program since it took its name.
        why = errno == ENOENT ? stagedCopyVanished() : lastError();
        return false;
    }
    char buffer[1 << 16];
    while (!why) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) why = lastError();
            break;
        }
        for (ssize_t done = 0; done < got && !why;) {
            const ssize_t n = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) why = n < 0 ? lastError() : std::make_error_code(std::errc::io_error);
            done += std::max<ssize_t>(n, 0);
            put += static_cast<std::uint64_t>(std::max<ssize_t>(n, 0));
        }
        if (const auto fault = diskFault.load(); fault && !why) why = fault(Step::Write, m_target);
    }
    ::close(from);
    return !why;
}

bool StagedFile::writeIntoFile() {
    namespace fs = std::filesystem;
    if (const auto hook = beforeRename.load()) hook(m_tmp);
    // From the moment the file changes the copy may be its only whole version: it takes a name
    // that no sweep of leftovers removes, also when this program is killed half way.
    std::error_code why;
    const fs::path kept = keepCopy(m_tmp, m_target, why);
    std::error_code ec;
    if (kept.empty()) {
        m_error = why;
        fs::remove(m_tmp, ec);
        m_tmp.clear();
        return false;
    }
    m_tmp = kept;
    // Whether the file's bytes changed: until they do, a failure leaves it as it was.
    bool changed = false;
    // Never through a link put at its name since, and never a pipe that would hold the save.
    const int fd = ::open(m_target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat file {};
    if (fd < 0 || ::fstat(fd, &file) != 0) {
        why = lastError();
    } else if (!S_ISREG(file.st_mode)) {
        why = std::make_error_code(std::errc::is_a_directory);
    } else {
        const auto fault = diskFault.load();
        why = fault ? fault(Step::Reserve, m_target) : std::error_code();
        if (!why) why = reserveRoom(fd, m_size);
        std::uint64_t put = 0;
        const bool copied = !why && copyInto(fd, why, put);
        changed = put > 0;
        if (copied && static_cast<std::uint64_t>(file.st_size) != m_size) {
            changed = true;
            if (::ftruncate(fd, static_cast<off_t>(m_size)) != 0) why = lastError();
        }
        if (!why && ::fsync(fd) != 0) why = lastError();
        if (why) giveBackRoom(fd, file, changed);
    }
    if (fd >= 0 && ::close(fd) != 0 && !why) why = lastError();
    m_tmp.clear();
    // The copy goes with a file that took its bytes, and with one that stands as it was; one that
    // cannot go beside a file that failed is named.
    if (!why || !changed) {
        const bool removed = fs::remove(kept, ec) || !ec;
        if (why && !removed) why = keptCopyFailure(why, kept, false);
    }
    if (!why) return true;
    m_error = changed ? keptCopyFailure(why, kept, true) : why;
    return false;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(std::move(cur));
            cur.clear();
        } else if (c == '\n') {
            lines.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) lines.push_back(std::move(cur));
    return lines;
}

}  // namespace common
