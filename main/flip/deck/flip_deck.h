#pragma once
// The FLIP input deck: what the navigator takes from it (layers, groundwater, output points,
// the input-wave card), the stress-output patch written before every FLIP run, and the
// conversion of the FLIP set into the one-dimensional set.
//
// Every failure comes back as a common::Error whose `message` is the text to show (warning
// icon); core code never shows a box.
#include <cstdint>
#include <filesystem>

#include "common/result.h"
#include "main/flip/exchange/flip_files.h"
#include "main/project/model.h"

namespace flip {

// The input-wave card of a deck that carries the wave's point count and time step itself.
inline constexpr const char* kLongFormAccMaxCard =
    "#---ACCMAX-----ACCFA-NWRI------TMST------TMED-IFSW";

// Messages of the deck import.
inline constexpr const char* kNoOutputDefinitionsMessage =
    "FLIP解析ﾌｧｲﾙの出力情報が定義されていません。読み込みを中断します。";
inline constexpr const char* kNoAccelerationOutputMessage =
    "FLIP解析ﾌｧｲﾙの加速度出力位置情報が定義されていません。読み込みを中断します。";
inline constexpr const char* kDeckUnreadableMessage = "FLIP解析ﾌｧｲﾙのﾌｧｲﾙが読み込み出来ません。";
// Said when the import takes a deck longer than a project file holds, with the reason
// (project::flipDeckTooLongReason) on a second line: every save then fails naming it.
inline constexpr const char* kDeckTooLongToSaveMessage =
    "FLIP解析ﾌｧｲﾙを読み込みましたが、このままでは条件ﾌｧｲﾙ(.ZQT)に保存できません。";

// The tables a deck fills: node numbers 0 to 200, at most 101 layers.
inline constexpr int kMaxNodeNumber = 200;
inline constexpr int kMaxLayers = project::kTableRows;

// Display patterns of the seven layer columns (top elevation, σma', Gma, ρ, c, φ, Vs). The
// layer columns hold their values as shown with these patterns.
extern const char* const kLayerColumnPatterns[7];

// Reads the deck into data.flip (layers, LayerCount, groundwater, SptCount unless
// KeepSoilPropsOnFlipRead is on) and data.flipData (FlipLayerColumns, FlipWaveCond,
// FlipElevation, FlipPointCount) and options.flipOutputElevation. Nothing else of `data` is
// touched (not FlipDataFile), and only a deck read in full changes it. A refusal carries the
// deck's file name and line; a limit refusal names the limit and the value after the message.
common::Status readFlipDeck(const std::filesystem::path& deck, project::ProjectData& data);

// True when FLIP_CAL.dat in the work folder uses the long input-wave form (also when it cannot
// be read), false for the short form.
bool flipCalHasAccMaxCard(const std::filesystem::path& programDir);

// Copies FLIP_CAL.dat byte for byte (lines ended by CR LF) to FLIP_CAL33.dat, then replaces
// FLIP_CAL.dat so that FLIP writes the element stress histories: the STRS lines of the time
// loop whose LOOP line carries `inputWaveCount` (the FLIP set's InputWaveCount) as a whole
// number give way to one STRS line before its NEXT, and STNM/STSM lines after the loop that
// read 3 in columns 21-30 read 1. The deck is replaced by rename, never left half written.
// A deck that cannot be read is an already-reported error (the run ends without a message)
// that says why in `detail`; a file that cannot be written is named with why, in the message.
common::Status patchFlipCalStressOutput(const std::filesystem::path& programDir,
                                        std::int32_t inputWaveCount);

// The conversion of the FLIP set into the one-dimensional set ("FLIP解析　→　等価線形解析").
inline constexpr const char* kConvertQuestion =
    "FLIP解析データを使って等価線形解析データの初期化を行いますか？";
inline constexpr const char* kConvertQuestionTitle = "初期化確認";  // Yes/No, No preselected
inline constexpr const char* kConvertRefusedTitle = "変換不可";
inline constexpr const char* kConvertTooManySamplesMessage =
    "入力波形のデータ数が制限(32768件)を超えています。";
inline constexpr const char* kConvertNoLayersMessage =
    "FLIP解析データに地層がありません。変換できません。";
// Followed by the layer number.
inline constexpr const char* kConvertNoElementsMessage =
    "FLIP解析データに要素数が0の層があるため変換できません。";
inline constexpr const char* kConvertNoticeTitle = "変換注意";
// Shown with the warning icon after the conversion; line breaks are single CRs.
extern const char* const kConvertNotice;

// The refusals of the conversion, checked before anything changes: no FLIP layers, a layer
// above the base with no elements, more than 32768 input-wave samples. The error's message is
// shown under kConvertRefusedTitle.
common::Status checkFlipConversion(const project::ProjectData& data);

// Replaces the one-dimensional working set with the FLIP set: counts, layers (sublayer
// thickness from the element counts, the base layer 0), SPT points with empty results,
// conditions without the seismic coefficients, period tables, site, input wave; clears the
// output wave and the spectra; output elevation and the fishing-port standard. Does nothing
// when checkFlipConversion refuses. The saved set and AnalysisMethod are not touched.
void convertFlipToOneDimensional(project::ProjectData& data);

}  // namespace flip
