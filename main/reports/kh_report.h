#pragma once
// The seismic-coefficient chapter ("KTW00040.PDT", FLIP mode "KTW00F40.PDT"). It prints the
// coefficients that the run settled (analysis::settleKh, settleGeneralKh) with the filter
// details the calculation read; the user's rounding rule acts only on the printed lines.
#include <filesystem>

#include "common/result.h"
#include "main/project/model.h"

namespace reports {

inline constexpr const char* kKhFailed = "照査用設計震度の帳票作成に失敗しました。";

// Every structure but the fishing-port general structure. A failure returns the writer's
// message.
common::Status writeKhReport(const project::ProjectData& data,
                             const std::filesystem::path& programDir);

// The fishing-port general structure: kh from the peak of the surface acceleration. Unlike the
// other writers it does not go on after a failure: the failure ends the calling run, and the
// batch calculation says so with its stage text rather than with the chapter's message.
common::Status writeGeneralKhReport(const project::ProjectData& data,
                                    const std::filesystem::path& programDir);

}  // namespace reports
