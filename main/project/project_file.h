#pragma once
// The project file (*.zqt) and the condition snapshots ZQT_JKN.ORG / .EDT / .CAL share one
// layout: CP932 text with CR LF, format version "000012"; files of versions 0 to 11 are read
// with fixed values for what they lack.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"

namespace project {

struct ResetOutcome;

inline constexpr const char* kProjectWriteFailed = "条件ﾌｧｲﾙ(.ZQT)に書き込み出来ません。";
inline constexpr const char* kSnapshotWriteFailed = "計算用条件ﾌｧｲﾙ(ZQT_JKN)に書き込み出来ません。";
inline constexpr const char* kProjectReadFailed = "条件ﾌｧｲﾙ(.ZQT)が読み込み出来ません。";
inline constexpr int kProjectFormatVersion = 12;

// A failure carries the fixed message, the file and, for a read, the 1-based line where the
// reader stopped (0 when no line applies); its text() is ready for a message box.
// The project file of `basePath` (the chosen path without its 4-character extension): an
// existing file whatever the case of its extension, else basePath + ".ZQT".
std::filesystem::path projectFilePath(const std::string& basePath);
// "ZQT_JKN." + ext in the program folder (an existing spelling wins).
std::filesystem::path snapshotPath(const std::filesystem::path& programDir, const std::string& ext);

// The most lines of a FLIP deck a project file holds: their count is a 16-bit item.
inline constexpr int kMaxFlipDeckLines = 32767;
// Why a FLIP deck of `lines` lines cannot go into a project file, naming the count and the limit:
// the second line of the write failure's message.
std::string flipDeckTooLongReason(size_t lines);
// The lines of "FLIP解析/FLIP_CAL.dat" under programDir, counted as the project file copies
// them; 0 without a deck (or when it cannot be read).
size_t flipDeckLines(const std::filesystem::path& programDir);

// The file's bytes in the version-12 layout. Trims the job name in the model. The FLIP deck is
// taken from "FLIP解析/FLIP_CAL.dat" under programDir. Fails on a count beyond its table, an
// input-wave count larger than the samples held, a value that is not a finite number (it would
// not read back) or a deck of more than kMaxFlipDeckLines lines, with kProjectWriteFailed and
// the reason in the detail; for the deck, flipDeckTooLongReason on the message's second line.
common::Result<std::string> formatConditionFile(ProjectData& data,
                                                const std::filesystem::path& programDir);

// The texts the project file holds that have characters code page 932 cannot hold ("é", "½",
// "한", "😀"): each item names its text and the characters ("業務名称「😀」"). The file holds one
// "?" for each such character. The boxes refuse them as they are typed; a text can still bring
// them from elsewhere (the name of a FLIP deck's file).
std::vector<std::string> unheldTexts(const ProjectData& data);
inline constexpr const char* kUnheldTextsMessage =
    "次の項目に条件ﾌｧｲﾙに保存できない文字があるため、その文字を「?」に置き換えて保存しました。";
// kUnheldTextsMessage with one line per text; empty when every text can be held.
std::string unheldTextsMessage(const ProjectData& data);

// Writes the project file (workFileFlag 0, name = basePath) or the snapshot "ZQT_JKN." + name
// in programDir (workFileFlag nonzero). The previous file is replaced only by a complete new
// one, so a failed save keeps it.
common::Status writeConditionFile(ProjectData& data, const std::string& name,
                                  std::int16_t workFileFlag,
                                  const std::filesystem::path& programDir);

// The file a save to `chosen` writes (`basePath`: the chosen path without its extension):
// projectFilePath(basePath), which is `chosen` as the user spelled it when it names a new
// project file. Nothing is created.
std::filesystem::path projectSaveTarget(const std::string& basePath,
                                        const std::filesystem::path& chosen);
// writeConditionFile for the project file `file` itself (from projectSaveTarget): a new file
// appears under its name only complete.
common::Status writeProjectFileTo(ProjectData& data, const std::filesystem::path& file,
                                  const std::filesystem::path& programDir);

// A failed write of a project file or a snapshot names its cause under the fixed message: a
// read-only file, a missing folder, a folder without write permission, a full disk.

// A table cell that the file holds as a text item where its number belongs ("O.5"; builds of
// a while saved a typed text so): `cell` names it ("地盤条件 2行目「層上限標高(m)」", a FLIP-set
// cell with "FLIP解析データ " in front), `value` is the number the reader gave it, the number
// the text begins with (0 when none).
struct TextCell {
    std::string cell;
    std::string text;
    double value = 0;

    bool operator==(const TextCell&) const = default;
};
inline constexpr const char* kTextCellsReadMessage =
    "次のセルには数値でない文字が保存されていたため、数値に置き換えて読み込みました。"
    "値を確認して下さい。";
// kTextCellsReadMessage with one line per cell ("地盤条件 2行目「層上限標高(m)」の「O.5」→ 0",
// the first ten); empty without cells.
std::string textCellsMessage(const std::vector<TextCell>& cells);

// Reads the project of `basePath`. On success `data` holds the project (reset first, so work
// files are deleted and the FLIP deck is re-created from the file); on failure nothing is
// changed, neither `data` nor any file. What the file does not carry (the fishing-port structure,
// the seismic-coefficient results) takes its reset value. On success the caller still has to
// refresh the FLIP page (structure caption, peak box, layer grid) and the pages, then write the ORG
// snapshot. `reset` (optional) tells how far the reset's deletions went (the read succeeds
// either way; the caller shows kDeleteFailedMessage when a file stayed). `textCells` (optional)
// gets the cells read from a text item, for textCellsMessage.
common::Status readProjectFile(ProjectData& data, const std::string& basePath,
                               const std::filesystem::path& programDir,
                               ResetOutcome* reset = nullptr,
                               std::vector<TextCell>* textCells = nullptr);

}  // namespace project
