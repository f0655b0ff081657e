#pragma once
// The liquefaction chapter ("KTW00020.PDT", FLIP mode "KTW00F20.PDT") with its per-point
// shear-stress drawings, the judgement chart ("EKIJYO20.PZK"), the FL depth chart
// ("EKIJYO40.PZK") and the soil column ("EKIJYO30.PZK"); the FLIP-mode files end in "F".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"
#include "main/reports/exchange/report_names.h"
#include "main/reports/liquefaction_drawings.h"

namespace reports {

inline constexpr const char* kLiquefactionFailed = "液状化判定の帳票作成に失敗しました。";
inline constexpr const char* kEkiPdfFlagKey = kLiqChartPrintKey;

// The setting "Eki_PdfFlag" as an integer, to the nearest with halves to even; a text that is
// not a number counts as 0 (overlay).
int ekiPdfFlagValue(const std::string& setting);

// Writes the chapter and its drawings from the working set. `ekiPdfFlag` is the stored chart
// setting's number (`printSettingNumber`); it becomes `liqChartPrintOption`, and a setting that
// is not a number ends the writer with its message. Without judged points nothing is written. A
// point whose shear-stress picture is not in the folder (a record shorter than one second has
// none) gets no drawing; the chapter says why.
common::Status writeLiquefactionReport(project::ProjectData& data, std::optional<double> ekiPdfFlag,
                                       const std::filesystem::path& programDir);

}  // namespace reports
