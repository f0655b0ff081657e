#pragma once
// The liquefaction chapter ("KTW00020.PDT", FLIP mode "KTW00F20.PDT") with its per-point
// shear-stress drawings, the judgement chart ("EKIJYO20.PZK"), the FL depth chart
// ("EKIJYO40.PZK") and the soil column ("EKIJYO30.PZK"); the FLIP-mode files end in "F".
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"

namespace reports {

inline constexpr const char* kLiquefactionFailed = "液状化判定の帳票作成に失敗しました。";
inline constexpr const char* kEkiPdfFlagKey = "Eki_PdfFlag";

// The setting "Eki_PdfFlag" as a number; a text that is not one counts as 0 (overlay).
int ekiPdfFlagValue(const std::string& setting);

// The corrected sections, drawings and chart points belong to the current mode's switch.
bool waveformEffect(const project::ProjectData& data);

// The judged points the chapter lists: its tables and chart markers end at the first judged
// point of the working set that no longer lies above the base. Throws std::out_of_range for
// counts outside the tables.
int listedPointCount(const project::ProjectData& data);

// Writes the chapter and its drawings from the working set. `ekiPdfFlag` is the stored chart
// setting; it becomes `liqChartPrintOption`. Without judged points nothing is written.
common::Status writeLiquefactionReport(project::ProjectData& data, int ekiPdfFlag,
                                       const std::filesystem::path& programDir);

// The drawings' lines. Each throws std::domain_error or std::out_of_range for data that
// cannot be drawn; `lines` keeps what was drawn until then.
void judgementChartLines(const project::ProjectData& data, std::vector<std::string>& lines);
void flChartLines(const project::ProjectData& data, std::vector<std::string>& lines);
void soilColumnLines(const project::ProjectData& data, std::vector<std::string>& lines);

}  // namespace reports
