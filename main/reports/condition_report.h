#pragma once
// The calculation-conditions chapter ("KTW00010.PDT", FLIP mode "KTW00F10.PDT") and its data
// pages: conditions, input wave, output wave. Each writer returns its failure (the writer's own
// message) instead of showing it; the caller shows it with the information icon and goes on.
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"

namespace reports {

// Values the writers take from widgets of the pages.
struct ConditionWidgets {
    bool reverseFromSurface = false;  // "地表面から逆解析" ticked
    bool smacFilter = false;  // "入力地震波に対しSMAC-B2相当フィルタを適用します" ticked
    std::string flipProgram{};  // the FLIP program's file name
    // The FLIP layer grid's cell texts, [row][column]; row k holds layer k, column 0 unused.
    std::vector<std::vector<std::string>> flipGrid{};
};

inline constexpr const char* kConditionFailed = "計算条件の帳票作成に失敗しました。";
inline constexpr const char* kInputWaveFailed = "入力加速度波形の帳票作成に失敗しました。";
inline constexpr const char* kOutputWaveFailed = "地表面加速度波形の帳票作成に失敗しました。";
inline constexpr const char* kGroundFailed = "地盤条件の帳票作成に失敗しました。";

common::Status writeConditionReport(const project::ProjectData& data,
                                    const ConditionWidgets& widgets,
                                    const std::filesystem::path& programDir);
common::Status writeInputWaveReport(const project::ProjectData& data,
                                    const ConditionWidgets& widgets,
                                    const std::filesystem::path& programDir);
common::Status writeGroundReport(const project::ProjectData& data,
                                 const std::filesystem::path& programDir);
common::Status writeOutputWaveForm(const project::ProjectData& data,
                                   const ConditionWidgets& widgets,
                                   const std::filesystem::path& programDir);
// The FLIP ground section. With a nonzero `withHead` the chapter is first rebuilt by the two
// writers above, and the liquefaction section ends it. A writer that fails does not stop the
// next: every failure comes back, in the order the writers ran (none: all written).
std::vector<common::Error> writeFlipGroundReport(const project::ProjectData& data, int withHead,
                                                 const ConditionWidgets& widgets,
                                                 const std::filesystem::path& programDir);

// The number of a FLIP grid cell's text as a typed number reads; 0 for a blank cell or one that
// is no number.
double flipCellValue(const std::string& text);

}  // namespace reports
