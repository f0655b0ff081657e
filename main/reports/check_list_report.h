#pragma once
// The input-conditions checklist, the report's first chapter: the text "chk_list.tmp", the
// chapter file "KTW00000.PDT" and its pages "C_LIST00.PFM" ... "C_LIST99.PFM" of 63 lines.
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"

namespace reports {

inline constexpr const char* kCheckListFailed = "チェックリスト作成に失敗しました。";
inline constexpr int kCheckListPageLines = 63;
inline constexpr int kCheckListMaxPages = 100;

// The checklist text of the one-dimensional working data, one entry a line.
std::vector<std::string> checkListLines(const project::ProjectData& data);

common::Status writeCheckListReport(const project::ProjectData& data,
                                    const std::filesystem::path& programDir);

}  // namespace reports
