#pragma once
// Shift-JIS (code page 932) at the file boundary; UTF-8 everywhere inside the programs.
#include <atomic>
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

// Whose file a write replaces, chosen where the file is written.
enum class FileRole {
    // A file the user saves (a project, a wave, a curve, an export): one this user may not
    // replace is refused (replaceRefusal), and the file keeps its owner, group and permissions.
    Saved,
    // A file the programs make anew on every run (the exchange and result files of the program
    // folder, FLIP's run files, the report files and pictures): replaced wherever the folder
    // lets this user write, whoever wrote the one before.
    Work,
};

// Writes to a staged copy beside `path` and puts it in place of the old one, so a failed write
// never destroys the previous file. A link is written through to the file it names. An
// existing file keeps its permissions, and its owner and group where the copy can take them; a
// new file gets the permissions new files get. A file the user saves (FileRole::Saved, the
// default) that replaceRefusal refuses is left as it was, and one whose owner or group the copy
// cannot take (another user's that this one may write, a group this user is not in) keeps them
// all the same: its new contents go whole to the disk in the copy first and are then written
// into the file itself (StagedFile). Returns false on any failure; `why` (where given) then
// holds the reason.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, FileRole role);
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::error_code& why, FileRole role = FileRole::Saved);
// Why this user may not replace the existing file `path` (links followed) with a save of
// theirs: a folder of that name, a file without its owner's write permission, one this user may
// not write (another user's, one on a read-only drive), or another user's file in a folder that
// lets each user replace only their own (a sticky folder such as /tmp). None where they may, or
// where there is no such file. The save dialogs ask it before they ask about replacing a file,
// and a save asks it again before it writes.
std::error_code replaceRefusal(const std::filesystem::path& path);
// The refusal of another user's file in a folder that lets each user replace only their own.
std::error_code othersFileInOwnFilesFolder();
// Why a write of `path` failed with `why`, in the user's words, one line: what to do differs
// for a missing folder, a full disk, a read-only drive, a folder without write permission, a
// name too long, a folder of that name... A failure without a text of its own is told with its
// number, never in the system's English. A failure that left the new contents in a copy beside
// the file names that copy.
std::string writeFailureCause(const std::filesystem::path& path, const std::error_code& why);
// "<file name> を書き込めません。" with the cause on the next line: a work file that a step could
// not write, as the step names it.
std::string unwrittenFileText(const std::filesystem::path& path, const std::error_code& why);
// The copy that holds the new contents of a file whose write into the file itself failed half
// way (the file is neither version), as a failure `why` names it; none for any other failure.
std::optional<std::filesystem::path> keptCopy(const std::error_code& why);
// A work file of a fixed name in `dir` (a file the program and its workers exchange) through a
// staged copy (FileRole::Work); once it is in place, the other spellings of its name go, as a
// reader that ignores case could find one first. The error names the file with why
// (unwrittenFileText).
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
// Only its owner may read the copy until it is whole and has the permissions, owner and group
// of the file it replaces.
//
// A file the user saves whose owner or group the copy cannot take is not replaced: commit()
// gives the whole copy a name that no program removes as a leftover ("<name>（新しい内容）<ext>"
// beside the file, readable by whoever may read the file and by its writer), takes the room for
// the new bytes in the file, writes them over it from its start, cuts what is left of the old
// ones, syncs it and removes the copy. So the file or that copy holds a whole version at every
// moment. A disk without that room leaves the file as it was, its date included, and the copy
// goes; a write that fails once the file has changed leaves the copy, and the failure names it
// (keptCopy). Every failure gives back the room it took in the file, and one whose copy could
// not be removed names the copy too (writeFailureCause).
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
    // This process as the names of its staged copies mark it: "<machine>-<process id>", the
    // process id read when asked (a forked child is marked as itself).
    static std::string processMark();
    // Whether the process a mark of processMark() names may still run: one of this machine that
    // runs, and any of another machine, whose processes this one cannot see; not a text that is
    // no such mark.
    static bool markedProcessMayRun(std::string_view mark);
    // Called, where set, with the folder of a staged copy before the copy is made there: a
    // program that keeps the folders it stages in removes what a kill left in them when it
    // starts again. It may be called from several threads at once, and set while they stage.
    static inline std::atomic<void (*)(const std::filesystem::path& folder)> beforeStage{nullptr};

    // Fault points for tests. beforeRename is called, where set, by commit() just before the
    // rename (or before the copy is written into the file itself), with the staged copy's path:
    // tests stop the program there as a kill would.
    static inline std::atomic<void (*)(const std::filesystem::path& staged)> beforeRename{nullptr};
    // diskFault is called, where set, when a staged copy is about to be made (Step::Make), when
    // its writing ends (Step::Finish), when it is to take the replaced file's owner and group
    // (Step::Own: an error is a copy that cannot take them), when the room for its bytes is to be
    // taken in the file itself (Step::Reserve) and after each piece of them went into that file
    // (Step::Write), with the file it is for; an error it returns fails that step as the disk
    // would (a full disk gives std::errc::no_space_on_device).
    enum class Step { Make, Finish, Own, Reserve, Write };
    static inline std::atomic<std::error_code (*)(Step step, const std::filesystem::path& target)>
        diskFault{nullptr};

    explicit StagedFile(FileRole role = FileRole::Saved) : m_role(role) {}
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
    // The replaced file as open() found it.
    struct Replaced {
        unsigned mode;
        unsigned uid, gid;
    };
    bool takeOwner(int fd);
    bool writeIntoFile();
    // Writes the staged copy into the open file from its start; `put` counts the bytes written.
    bool copyInto(int to, std::error_code& why, std::uint64_t& put);

    FileRole m_role;
    std::filesystem::path m_target, m_tmp;
    std::optional<Replaced> m_old;  // none for a new file
    bool m_inPlace = false;         // the copy could not take the owner: written into the file
    std::FILE* m_file = nullptr;    // the staged copy from open() to finish()
    bool m_appended = true;         // every append() since open() went through
    std::uint64_t m_size = 0;       // bytes appended since open()
    std::uint64_t m_written = 0;    // of them, those the disk was started on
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
                     std::error_code& why, FileRole role = FileRole::Saved);

}  // namespace common
