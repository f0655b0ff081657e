#pragma once
// The seismic-coefficient chapter ("KTW00040.PDT", FLIP mode "KTW00F40.PDT"). Its last
// section settles the final seismic coefficients: it computes them again from the filter
// details the calculation read and stores them in the current conditions (unrounded; the
// user's rounding rule acts only on the printed lines).
#include <filesystem>

#include "common/result.h"
#include "main/project/model.h"

namespace reports {

inline constexpr const char* kKhFailed = "照査用設計震度の帳票作成に失敗しました。";

// Every structure but the fishing-port general structure. A failure returns the writer's
// message; coefficients stored before it keep their new values.
common::Status writeKhReport(project::ProjectData& data, const std::filesystem::path& programDir);

// The fishing-port general structure: kh from the peak of the surface acceleration. It has no
// message of its own: a failure comes back with an empty message for the caller's own.
common::Status writeGeneralKhReport(project::ProjectData& data,
                                    const std::filesystem::path& programDir);

}  // namespace reports
