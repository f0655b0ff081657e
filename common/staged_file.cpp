// The whole-file helpers of cp932.h. The conversions are in cp932.cpp, apart: a program that
// uses only these does not take in the system's converter.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "common/cp932.h"
#include "common/filecase.h"

namespace common {

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code why;
    return writeFileAtomic(path, bytes, why);
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::error_code& why) {
    StagedFile file;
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
class StageCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "stage"; }
    std::string message(int) const override { return "the staged copy vanished before its rename"; }
};

const StageCategory& stageCategory() {
    static const StageCategory category;
    return category;
}

}  // namespace

std::error_code stagedCopyVanished() { return std::error_code(1, stageCategory()); }

std::string writeFailureCause(const std::filesystem::path& path, const std::error_code& why) {
    std::error_code ec;
    const std::filesystem::path folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    if (why == stagedCopyVanished())
        return "保存途中の一時ファイルが置き換えの前に消えました（ほかのプログラムが削除した"
               "可能性があります）。保存し直してください。";
    if (why == std::errc::no_such_file_or_directory || why == std::errc::not_a_directory ||
        !std::filesystem::is_directory(folder, ec))
        return "保存先のフォルダがありません。";
    if (why == std::errc::permission_denied || why == std::errc::operation_not_permitted) {
        // A folder that takes new files while the file itself may not be replaced (a file made
        // unchangeable, one of another user) is the file's fault, not the folder's.
        if (std::filesystem::exists(path, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0)
            return "ファイル「" + path.filename().string() +
                   "」は置き換えが許可されていません（変更できないファイルです）。";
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
    if (!writeFileAtomic(file, bytes, why))
        return fail(unwrittenFileText(file, why), file.string());
    removeOtherSpellings(dir, name);
    return {};
}

std::string unwrittenFileText(const std::filesystem::path& path, const std::error_code& why) {
    return path.filename().string() + " を書き込めません。\n" + writeFailureCause(path, why);
}

namespace {

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

// Through a link to the file it names, so the link stays a link.
std::filesystem::path linkTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) return resolved;
    }
    return path;
}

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
    return std::string(kStagedHead) + machineMark() + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(next.fetch_add(1, std::memory_order_relaxed)) + std::string(kStagedTail);
}

struct StagedCopyOwner {
    bool thisMachine;
    pid_t pid;
};

// Who made a staged copy of that name: ".~<machine>-<pid>-<n>.tmp", or ".~<pid>-<n>.tmp" of the
// versions that named no machine (taken for this one's); none for another name.
std::optional<StagedCopyOwner> stagedCopyOwner(std::string_view name) {
    if (!name.starts_with(kStagedHead) || !name.ends_with(kStagedTail)) return std::nullopt;
    name.remove_prefix(kStagedHead.size());
    name.remove_suffix(kStagedTail.size());
    bool thisMachine = true;
    if (std::count(name.begin(), name.end(), '-') == 2) {
        const std::string_view machine = name.substr(0, name.find('-'));
        if (machine.size() != machineMark().size() ||
            machine.find_first_not_of("0123456789abcdef") != std::string_view::npos)
            return std::nullopt;
        thisMachine = machine == machineMark();
        name.remove_prefix(machine.size() + 1);
    }
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash + 1 == name.size()) return std::nullopt;
    const auto digitsOnly = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digitsOnly(name.substr(0, dash)) || !digitsOnly(name.substr(dash + 1)))
        return std::nullopt;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    if (ec != std::errc() || end != name.data() + dash || pid <= 0) return std::nullopt;
    return StagedCopyOwner{thisMachine, pid};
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
    std::error_code ec;
    auto status = fs::status(m_target, ec);
    m_permissions = fs::exists(status) ? status.permissions() : fs::perms::unknown;
    if (fs::is_directory(status)) {
        m_error = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    // A rename would get past a file its owner made read-only, and past one of another user that
    // this one may not write: the folder's right is not the file's.
    if (m_permissions != fs::perms::unknown) {
        const bool ownerMay = (m_permissions & fs::perms::owner_write) != fs::perms::none;
        const int refused =
            ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
        if (!ownerMay || refused == EACCES || refused == EPERM || refused == EROFS) {
            m_error = std::error_code(ownerMay ? refused : EACCES, std::generic_category());
            return false;
        }
    }
    const fs::path folder = m_target.parent_path();
    if (beforeStage) beforeStage(folder.empty() ? fs::path(".") : folder);
    removeLeftovers(folder.empty() ? fs::path(".") : folder);
    if (diskFault) {
        if (const std::error_code fault = diskFault(Step::Make, m_target)) {
            m_error = fault;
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
    if (m_appended && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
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
    if (ok && diskFault) {
        if (const std::error_code fault = diskFault(Step::Finish, m_target)) {
            m_error = fault;
            ok = false;
        }
    }
    // The replaced file's permissions (a new file's, for a new one), on the copy itself rather
    // than on a name, once it is whole.
    // A disk without permissions (a USB stick) may refuse it: the file is saved all the same.
    if (ok)
        (void)::fchmod(fileno(f), m_permissions != fs::perms::unknown
                                      ? static_cast<mode_t>(m_permissions & fs::perms::mask)
                                      : newFileMode());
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

bool StagedFile::commit() {
    namespace fs = std::filesystem;
    if (!std::exchange(m_staged, false)) return false;
    release();
#ifdef O_PATH
    // Only a reference to the old file, for no other use: it needs no access right, and a file
    // that is not there simply has none.
    m_replaced = ::open(m_target.c_str(), O_PATH | O_CLOEXEC);
#endif
    if (beforeRename) beforeRename(m_tmp);
    std::error_code ec;
    fs::rename(m_tmp, m_target, ec);
    if (ec) {
        // Removed by another program (one on another machine that shares the folder) while the
        // folder is still there: not a folder that is gone.
        std::error_code gone;
        m_error =
            ec == std::errc::no_such_file_or_directory &&
                    !fs::exists(fs::symlink_status(m_tmp, gone)) &&
                    fs::is_directory(
                        m_tmp.parent_path().empty() ? fs::path(".") : m_tmp.parent_path(), gone)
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
