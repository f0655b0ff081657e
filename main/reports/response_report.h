#pragma once
// The response-analysis chapter ("KTW00030.PDT", FLIP mode "KTW00F30.PDT") and the
// response-profile drawing ("CALSTR_S.PZK", "CALSTR_F.PZK"). Both writers return the message
// of the output-wave page on failure.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"

namespace reports {

inline constexpr const char* kResponseFailed = "地表面加速度波形の帳票作成に失敗しました。";

// The setting "Hz_PdfFlag" as the writer takes it: its number, none when it is not one.
std::optional<double> hzPdfFlagValue(const std::string& setting);

common::Status startResponseReport(const project::ProjectData& data,
                                   const std::filesystem::path& programDir);
// `hzPdfFlag` 1: the response list and the drawing; a setting that is not a number ends the
// writer with its message where the list would begin.
common::Status writeResponseReport(const project::ProjectData& data,
                                   std::optional<double> hzPdfFlag,
                                   const std::filesystem::path& programDir);

// The lines of the response-profile drawing of the current mode. Throws std::domain_error (or
// std::out_of_range) for what cannot be drawn; `lines` keeps what was drawn until then.
void responseProfileLines(const project::ProjectData& data, std::vector<std::string>& lines);

}  // namespace reports
