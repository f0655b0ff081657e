#pragma once
// Shift-JIS (code page 932) at the file boundary; UTF-8 everywhere inside the programs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/result.h"

namespace common {

// Conversions through iconv "CP932". A character that cannot be converted becomes one '?',
// whatever the number of its bytes; so does a broken byte.
std::string utf8ToCp932(std::string_view utf8);
std::string cp932ToUtf8(std::string_view cp932);

// The characters of a UTF-8 text that code page 932 cannot hold ("é", "½", "한", "😀"), each
// once, in the order they first appear; a broken byte counts as one. Empty when the text can be
// written as it stands.
std::vector<std::string> cp932Unheld(std::string_view utf8);
// The text without those characters: what a file in code page 932 can keep of it.
std::string cp932Held(std::string_view utf8);

// Whole-file helpers. readFileBytes returns nullopt when the file cannot be opened.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);
// Writes to a staged copy beside `path` and renames it over the old one, so a failed write
// never destroys the previous file. A link is written through to the file it names; an existing
// file keeps its permissions, and one without owner write permission, or one this user may not
// write (another user's), is refused; a new file gets the permissions new files get.
// Returns false on any failure; `why` (where given) then holds the system's reason.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::error_code& why);
// Why a write of `path` failed with `why`, in the user's words, one line: what to do differs
// for a missing folder, a full disk, a read-only drive, a folder without write permission, a
// name too long, a folder of that name... A failure without a text of its own is told with its
// number, never in the system's English.
std::string writeFailureCause(const std::filesystem::path& path, const std::error_code& why);
// "<file name> を書き込めません。" with the cause on the next line: a work file that a step could
// not write, as the step names it.
std::string unwrittenFileText(const std::filesystem::path& path, const std::error_code& why);
// A work file of a fixed name in `dir` (a file the program and its workers exchange) through a
// staged copy; once it is in place, the other spellings of its name go, as a reader that ignores
// case could find one first. The error names the file with why (unwrittenFileText).
Status writeWorkFile(const std::filesystem::path& dir, const std::string& name,
                     std::string_view bytes);
// The failure of a commit whose staged copy another program removed before the rename.
std::error_code stagedCopyVanished();

// writeFileAtomic in two steps, for a program that writes several files: stage() writes the
// staged copy and syncs it to the disk (the slow part, which several files may do at once
// on threads of their own); commit() then renames it over the old file, so the files still
// take their new contents in the order of the commits. Each returns false on any failure, and
// a staged copy that is not committed is removed.
//
// The staged copy has a short name of its own in the file's folder, made new for each stage:
// whatever already has a name there (a link, another program's staged copy) is never opened,
// followed or replaced, two programs writing the same file at once each write their own copy
// (the last commit stands), and a file whose name is as long as the folder allows can be saved.
// Only its owner may read the copy until it is whole and has the permissions of the file it
// replaces.
//
// The file a commit replaces is kept open until release() or the destructor: it is removed
// from the disk there and not inside the rename (on a disk mounted with "discard" that is a wait
// for the disk per file), so a program can put its files in place at once and let the old ones
// go where that costs it nothing.
class StagedFile {
public:
    // Whether `fileName` is of the form a staged copy is named by (".~" + a mark of the writing
    // machine + "-" + the writing program's process id + "-" + a number + ".tmp"; earlier
    // versions wrote no mark).
    static bool isStagedName(std::string_view fileName);
    // Removes the staged copies in `folder` of programs of this machine that are no longer
    // running (killed between stage and commit); never a link, a folder, the copy of a program
    // that runs or one of another machine (a shared folder), whose programs this one cannot
    // see. Each stage does this in its file's folder; a program that starts does it where it
    // works. Returns how many were removed.
    static int removeLeftovers(const std::filesystem::path& folder);
    // Called, where set, with the folder of a staged copy before the copy is made there: a
    // program that keeps the folders it stages in removes what a kill left in them when it
    // starts again. It may be called from several threads at once.
    static inline void (*beforeStage)(const std::filesystem::path& folder) = nullptr;

    // Fault points for tests. beforeRename is called, where set, by commit() just before the
    // rename, with the staged copy's path: tests stop the program there as a kill would.
    static inline void (*beforeRename)(const std::filesystem::path& staged) = nullptr;
    // diskFault is called, where set, when a staged copy is about to be made (Step::Make) and
    // when its writing ends (Step::Finish), with the file it is for; an error it returns fails
    // that step as the disk would (a full disk gives std::errc::no_space_on_device).
    enum class Step { Make, Finish };
    static inline std::error_code (*diskFault)(Step step,
                                               const std::filesystem::path& target) = nullptr;

    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();
    bool stage(const std::filesystem::path& path, std::string_view bytes);
    // stage() a piece at a time, for a file made as it is written: open() makes the staged
    // copy, append() adds to it, finish() syncs it. A copy not finished is removed, like one
    // not committed.
    bool open(const std::filesystem::path& path);
    bool append(std::string_view bytes);
    // Starts the disk on what was appended so far, without waiting for it, so that the sync in
    // finish() finds less to wait for. append() does this of itself for each megabyte; a program
    // that finishes several files together calls it as each of them is complete.
    void startWriteback();
    bool finish();
    bool commit();
    // Removes the staged copy now, whatever step it is at (the destructor does it otherwise).
    void discard();
    // Lets go of the file the last commit replaced.
    void release();
    // The staged copy from open() until it is committed or removed; empty otherwise.
    const std::filesystem::path& stagedPath() const { return m_tmp; }
    // Why the last step that failed did (a read-only file gives permission_denied).
    const std::error_code& error() const { return m_error; }

private:
    std::filesystem::path m_target, m_tmp;
    std::filesystem::perms m_permissions = std::filesystem::perms::unknown;
    std::FILE* m_file = nullptr;  // the staged copy from open() to finish()
    bool m_appended = true;       // every append() since open() went through
    std::uint64_t m_size = 0;     // bytes appended since open()
    std::uint64_t m_written = 0;  // of them, those the disk was started on
    bool m_staged = false;
    int m_replaced = -1;
    std::error_code m_error;
};

// Splits text into lines at CR LF, LF or a lone CR; the last line is kept only when it is not
// empty.
std::vector<std::string> splitLines(std::string_view text);

// Reads a CP932 text file into UTF-8 lines; nullopt when it cannot be opened.
std::optional<std::vector<std::string>> readCp932Lines(const std::filesystem::path& path);
// Joins UTF-8 lines with CR LF after every line, converts to CP932 and writes atomically.
bool writeCp932Lines(const std::filesystem::path& path, const std::vector<std::string>& lines);
bool writeCp932Lines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                     std::error_code& why);

}  // namespace common
