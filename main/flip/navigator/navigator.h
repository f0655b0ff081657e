#pragma once
// The FLIP navigator's actions without widgets: every button of page 5 as a plain function over
// the project data, framed so that each action starts with the one-dimensional set current and
// the FLIP switch on, and leaves the same way whatever happens inside it. What needs the window
// (its dialogs, graphs and pictures, the blocking of its commands) comes through
// NavigatorServices; questions, file dialogs and the workers through the platform interfaces.
#include <array>
#include <filesystem>
#include <string>

#include "main/analysis/calculator_input.h"
#include "main/flip/exchange/flip_files.h"
#include "main/flip/results/flip_run_files.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/prompter.h"
#include "main/platform/settings_store.h"
#include "main/platform/worker_runner.h"
#include "main/project/model.h"
#include "main/reports/condition_report.h"

namespace flip {

// Button indices of the navigator (there is no 9).
enum Button {
    kImportDeck = 0,
    kRun = 1,
    kReadSimpleWave = 2,
    kReadPortLabWave = 3,
    kUnitWeight = 4,
    kSoilData = 5,
    kJudgeLiquefaction = 6,
    kShowInputWave = 7,
    kShowResults = 8,
    kSeismicCoefficient = 10,
    kFilterSettings = 11,
    kShowProcessedWave = 12,
    kShowSoilColumn = 13,
    kConvert = 14,
    kEditVs = 15,
};

// The program name while no FLIP program is chosen.
inline constexpr const char* kNotSet = kProgramUnset;
inline constexpr const char* kNoDataFile = "ファイル名";
// The deck chooser's filter: both patterns, shown as the user reads them.
inline constexpr const char* kDeckFilter = "FLIP解析ﾃﾞｰﾀ (*.dat; *.d33)|*.dat;*.d33";

// Messages of the navigator shown through the Prompter.
inline constexpr const char* kNoFilterConditions = "フィルター条件が未設定です";
inline constexpr const char* kGeneralKhDone = "照査用震度を算出しました";
inline constexpr const char* kFilterParameterError =
    "フィルター処理のパラメータ異常。地表面波形とフィルター係数を確認して下さい。";
inline constexpr const char* kCalculatorFailed = "照査用設計震度の算出にて異常終了しました";
inline constexpr const char* kFourierReadFailed =
    "加速度フーリエスペクトル読込みにてエラーが発生しました。";
inline constexpr const char* kKhReadFailed = "照査用設計震度の読込みにてエラーが発生しました。";
inline constexpr const char* kPierSpectrumFailed =
    "桟橋用応答スペクトルの計算においてエラーが発生しました。固有周期と減衰定数を確認して下さい。";
inline constexpr const char* kNoProgram = "FLIP解析ﾌﾟﾛｸﾞﾗﾑが定義されていません";
inline constexpr const char* kNoWaveFile = "入力波形が定義されていません";
inline constexpr const char* kNoDeck = "FLIP解析ﾌｧｲﾙが定義されていません";
inline constexpr const char* kWaveMismatch =
    "FLIP解析ﾌｧｲﾙの内容と入射加速度波形の諸元に矛盾があります";
inline constexpr const char* kProgramMissing =
    "FLIP解析ﾌﾟﾛｸﾞﾗﾑが見つかりません。再設定して下さい。";
inline constexpr const char* kFlipFailed = "FLIP解析が正常に終了しませんでした。";
inline constexpr const char* kFlipNotStarted = "FLIP解析ﾌﾟﾛｸﾞﾗﾑを起動できませんでした。";
// Step texts of the progress window while a worker runs.
inline constexpr const char* kFlipRunning = "FLIP解析を実行しています";
inline constexpr const char* kCalculatorRunning = "照査用設計震度を算出しています";
inline constexpr const char* kPierSpectrumRunning = "1/β地点の波形を応答スペクトルに変換";

// What the page shows besides the data: the result boxes and the FLIP program setting.
struct PageFields {
    std::string inputPeak = "0.000";                              // txt_flip(0), gal
    std::string surfacePeak = "0.000";                            // txt_flip(1), gal
    std::string filteredPeak = "0.000";                           // txt_flip(2), gal
    std::array<std::string, 3> kh = {"0.000", "0.000", "0.000"};  // snd_ks1..3
    std::string programName = kNotSet;                            // txt_flip(4)
    bool is64Bit = false;                                         // opt_bit(1)
    bool operator==(const PageFields&) const = default;
};

// The view loops the navigator starts; each shows its views until the user closes the last.
enum class ViewLoop {
    Results,    // Dialog4 (raw surface wave), Dialog10, Dialog14
    Processed,  // Dialog4 (filtered), Dialog10, Dialog14
    Filtered,   // Dialog4 (filtered), Dialog10: after the seismic coefficient
};

// What the actions need of the window. Every step works on the data as it stands when it is
// called (the navigator has made the right set current).
class NavigatorServices {
public:
    virtual ~NavigatorServices() = default;
    virtual platform::Prompter& prompter() = 0;
    virtual platform::FileDialogs& fileDialogs() = 0;
    virtual platform::WorkerRunner& runner() = 0;
    virtual platform::SettingsStore& settings() = 0;

    // Blocks the navigator and the menus while a worker runs (busy) and shows the progress
    // window "処理状況" naming the step; both freed again with busy false.
    virtual void setBusy(bool busy, const std::string& step) = 0;
    // The File menu's recent items from the settings.
    virtual void refreshRecentFiles() {}
    // The condition snapshot ZQT_JKN.EDT; false after its own message.
    virtual bool writeEditSnapshot() { return true; }
    // The page's layer grid and labels from the FLIP data.
    virtual void pageChanged() {}

    // Graphs and report pictures of the working set.
    virtual void drawSoilColumn() {}
    virtual common::Status saveInputWavePicture() { return {}; }
    virtual common::Status saveFourierPicture() { return {}; }
    virtual void redrawFourier() {}
    virtual common::Status savePierSpectrumPicture() { return {}; }
    // The report picture of the structure's filter formula ("フィルター.BMP").
    virtual common::Status saveFilterPicture(const analysis::FilterPicture&) { return {}; }
    // The per-point shear-stress pictures of the working set's judged points (FLIP names).
    virtual void saveStressPictures() {}
    // Reads an input wave file into the working set (0 simple format, 1 port-laboratory
    // format); true when a file was read.
    virtual bool readInputWave(int format) = 0;
    // Pages 0 to 3 shown again from the data (after the conversion).
    virtual void showPages() {}

    // Dialogs, modal.
    virtual void showSoilColumnDialog() {}  // Dialog11, with the picture drawSoilColumn made
    virtual void showInputWaveDialog() {}   // Dialog3
    virtual void showUnitWeightDialog() {}  // Dialog
    virtual void showSoilDataDialog() {}    // Dialog2
    virtual void showVsDialog() {}          // Dialog13
    virtual void showFilterDialog() {}      // Dialog8
    virtual void showPierView() {}          // Dialog12
    virtual void runViewLoop(ViewLoop loop) = 0;
    // Dialog5 / Dialog6 while either switch is set.
    virtual void runLiquefactionLoop() {}
    // What the condition chapters read of the window's controls besides the FLIP grid.
    virtual reports::ConditionWidgets conditionWidgets() { return {}; }
};

class Navigator {
public:
    Navigator(project::ProjectData& data, std::filesystem::path programDir,
              NavigatorServices& services);

    // Cmd_FLIP_Click: runs the action of the button inside the action frame. A click while an
    // action runs (a worker wait processes window events) is ignored.
    void click(int index);
    // Command8: choose the FLIP program file.
    void chooseProgram();
    bool running() const { return m_running; }

    PageFields& fields() { return m_fields; }
    const PageFields& fields() const { return m_fields; }
    // The liquefaction steps since the last FLIP run (FLIP_EKI); the FLIP ground chapter is
    // rebuilt with its head once one has run.
    int liquefactionSteps() const { return m_flipEki; }
    // The page's fields as InitFlipData leaves them.
    void resetResultFields();
    // txt_flip(0) from the FLIP input wave.
    void updateInputPeak();

    const std::filesystem::path& programDir() const { return m_dir; }
    std::filesystem::path workFolder() const;

private:
    // How an action ended: normally, through the silent exit, or through the message exit
    // with its text.
    struct End {
        enum Kind { Normal, Silent, Message } kind = Normal;
        std::string text;
    };
    static End normal() { return {}; }
    static End silent() { return {End::Silent, {}}; }
    static End message(std::string text) { return {End::Message, std::move(text)}; }
    // The message exit with the error's message; the silent exit for an error already reported.
    static End failed(const common::Error& e) { return e.reported ? silent() : message(e.message); }

    // One file per action.
    End dispatch(int index);
    End importDeck();                   // import_action.cpp
    End readWave(int index);            // wave_action.cpp
    End showInputWave();                // wave_action.cpp
    End run();                          // run_action.cpp
    bool startFlip();                   // run_action.cpp
    End importRun(bool longForm);       // run_action.cpp
    End showResults();                  // results_action.cpp
    End showProcessedWave();            // results_action.cpp
    End showSoilColumn();               // results_action.cpp
    End judgeLiquefaction();            // liquefaction_action.cpp
    End seismicCoefficient();           // kh_action.cpp
    End generalStructureKh();           // kh_action.cpp
    End filteredKh(std::int16_t type);  // kh_action.cpp
    End convert();                      // conversion_action.cpp

    // Steps the actions share (frame.cpp and report_steps.cpp).
    // The calculator, with the window blocked; false when it did not end with 0.
    bool runCalculator();
    // The FLIP chapters of the conditions, the input wave and the ground (FLIP_EKI `eki`),
    // written from the working set while the FLIP set is current.
    void writeConditionChapters(int eki);
    // The FLIP response chapter (Hz_PdfFlag from the settings).
    void writeResponseChapter();
    // Reports a failed writer with its message, as the batch calculation does.
    void report(const common::Status& status);
    reports::ConditionWidgets widgets();
    // The FLIP output wave, its spectrum, the maxima, the stress histories and the judged
    // points: what a new wave or a new run makes stale.
    void clearFlipResults();
    void warning(const std::string& text);

    project::ProjectData& m_data;
    std::filesystem::path m_dir;
    NavigatorServices& m_services;
    PageFields m_fields;
    std::int16_t m_flipEki = 0;
    bool m_running = false;
    bool m_busy = false;
};

inline constexpr const char* kZeroPeak =
    "入力波形の最大加速度が0のため、FLIP解析用の入力波形を作成できません。";
inline constexpr const char* kZeroSamples =
    "FLIP解析用の入力波形がすべて0になります。入力波形の最大加速度を設定して下さい。";
// Why the FLIP input wave cannot be written for FLIP: the long form divides by the peak, the
// short form multiplies by the target maximum; empty when it can.
std::string unusableWaveReason(const project::ProjectData& data, bool longForm);

// The judged points of button 6: the SPT points above the base (project::pointsAboveBase).
int judgedPointCount(const project::DataSet& set);

// The cell texts of the FLIP layer grid from FlipLayerColumns, [row][column] with row k holding
// layer k - 1 and row 0 the headers.
std::vector<std::vector<std::string>> flipGridTexts(const project::ProjectData& data);

}  // namespace flip
