#pragma once
// The names that the report writers, the commands that clear old reports and the report
// viewer share: chapter files, drawings, pictures the drawings show, and the print settings
// with their parsing. No file name of the report is a literal anywhere else.
#include <optional>
#include <string>
#include <string_view>

namespace reports {

// Chapter files, one-dimensional and FLIP mode (the checklist has no FLIP file).
inline constexpr const char* kCheckListChapter = "KTW00000.PDT";
inline constexpr const char* kConditionChapter = "KTW00010.PDT";
inline constexpr const char* kLiquefactionChapter = "KTW00020.PDT";
inline constexpr const char* kResponseChapter = "KTW00030.PDT";
inline constexpr const char* kKhChapter = "KTW00040.PDT";
inline constexpr const char* kFlipConditionChapter = "KTW00F10.PDT";
inline constexpr const char* kFlipLiquefactionChapter = "KTW00F20.PDT";
inline constexpr const char* kFlipResponseChapter = "KTW00F30.PDT";
inline constexpr const char* kFlipKhChapter = "KTW00F40.PDT";

// The chapters of a batch calculation and of the FLIP navigator, and all of them in the order
// of the printed report.
inline constexpr const char* kCalculationChapters[] = {
    kCheckListChapter, kConditionChapter, kLiquefactionChapter, kResponseChapter, kKhChapter};
inline constexpr const char* kFlipChapters[] = {kFlipConditionChapter, kFlipLiquefactionChapter,
                                                kFlipResponseChapter, kFlipKhChapter};
inline constexpr const char* kReportChapters[] = {
    kCheckListChapter,        kConditionChapter,    kLiquefactionChapter,
    kResponseChapter,         kKhChapter,           kFlipConditionChapter,
    kFlipLiquefactionChapter, kFlipResponseChapter, kFlipKhChapter};
// Every chapter file, for the reset of the conditions.
inline constexpr const char* kAnyChapter = "*.PDT";

// The wave editor's report: kept as ".PDR" so that clearing "*.PDT" leaves it, handed to the
// viewer as ".PDT".
inline constexpr const char* kWaveEditorReport = "WAVE_EDIT.PDR";
inline constexpr const char* kWaveEditorChapter = "WAVE_EDIT.PDT";

// Exit codes of the report viewer. Any but 0: no PDF was made and the previous one stands; the
// viewer's last console line says why.
inline constexpr int kViewerDone = 0;
inline constexpr int kViewerRefused = 1;          // nothing to print, an argument it cannot use
inline constexpr int kViewerTemplatesFaulty = 2;  // its own templates are missing or damaged
inline constexpr int kViewerOutputRefused = 3;    // the PDF cannot be written or replaced
inline constexpr int kViewerFontsMissing = 4;     // no font on the machine draws the report

// The PDFs the viewer writes in the program folder: the report's, and the wave editor's.
inline constexpr const char* kReportPdf = "帳票.pdf";
inline constexpr const char* kWaveEditorPdf = "地震波形の編集.pdf";

// A chapter's file name in the current mode: the FLIP file has "F" as its sixth character.
std::string chapterFile(std::string_view oneDimensional, bool flip);

// Drawings that the writers write.
std::string responseProfileDrawing(bool flip);  // "CALSTR_S.PZK" / "CALSTR_F.PZK"
std::string judgementChartDrawing(bool flip);   // "EKIJYO20.PZK" / "EKIJYO2F.PZK"
std::string flChartDrawing(bool flip);          // "EKIJYO40.PZK" / "EKIJYO4F.PZK"
std::string soilColumnDrawing(bool flip);       // "EKIJYO30.PZK" / "EKIJYO3F.PZK"
// The shear-stress figure of judged point `point` (1 ...) and the picture it shows.
std::string stressDrawingName(int point, bool flip);  // "STR001S.PZK" / "STR001F.PZK"
std::string stressPictureName(int point, bool flip);  // "せん断応力時刻歴001S.BMP" / "…F.BMP"
// Every shear-stress figure of one mode.
inline constexpr const char* kStressDrawings = "STR???S.PZK";
inline constexpr const char* kFlipStressDrawings = "STR???F.PZK";
const char* stressDrawingPattern(bool flip);

// Print settings, per user in the section "Settings": whether the response lists go into the
// response chapter, and whether the liquefaction charts show the points after the waveform
// correction only.
inline constexpr const char* kPrintSettingsSection = "Settings";
inline constexpr const char* kResponseListPrintKey = "Hz_PdfFlag";
inline constexpr const char* kLiqChartPrintKey = "Eki_PdfFlag";
// A print setting's stored text as its number (blanks around it allowed); none when the text is
// not a number, which the report writers refuse.
std::optional<double> printSettingNumber(std::string_view stored);
// The same, truncated, with 0 for a text that is not a number (what a dialog shows).
int printSettingValue(std::string_view stored);

}  // namespace reports
