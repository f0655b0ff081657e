#pragma once
// What the batch calculation and the filter processing need of the rest of the program, as
// interfaces without Qt: the window layer (workers, progress window, messages, snapshots), the
// result views and pictures, the liquefaction judgement and the report writers. The last three
// come with their own subsystems; their defaults do nothing and succeed, so the runs work
// before they are connected.
#include <string>

#include "common/result.h"
#include "main/analysis/calculator_input.h"
#include "main/analysis/response_spectrum.h"

namespace analysis {

class RunHost {
public:
    virtual ~RunHost() = default;
    // Starts a program of the program folder by name and waits for it (window events are
    // processed meanwhile); true only when it ended with exit code 0.
    virtual bool runWorker(const std::string& program, bool shownWindow) = 0;
    // What the program of the last runWorker said last, in its own words (its last console
    // line, with its name), or why it never ran or did not end; empty when it said nothing or
    // the user stopped it.
    virtual std::string lastWorkerWords() const { return {}; }
    // The progress window "処理状況" with its step text and bar.
    virtual void openProgress(const std::string& message) = 0;
    virtual void setProgressMessage(const std::string& message) = 0;
    virtual void setProgressBar(int done, int total) = 0;
    virtual void hideProgressBar() = 0;
    virtual void closeProgress() = 0;
    virtual bool progressOpen() const = 0;
    // The user pressed "中止" in the progress window: the worker was stopped.
    virtual bool cancelled() const { return false; }
    // Blocks or frees the main window's commands for the duration of the run.
    virtual void setCommandsEnabled(bool enabled) = 0;
    // A message box with the warning icon, an OK button and the application title.
    virtual void warning(const std::string& text) = 0;
    // A message box with an OK button, no icon.
    virtual void message(const std::string& text) = 0;
    // Writes the condition snapshot "ZQT_JKN." + ext; false after its own message.
    virtual bool writeSnapshot(const char* ext) = 0;
    // The SMAC-B2-equivalent filter step; false after its own message.
    virtual bool runSmacFilterStep() = 0;
    // Saves the report picture of the structure's filter formula; a failure names the picture
    // and why.
    virtual common::Status saveFilterPicture(const FilterPicture& picture) = 0;
};

// The graphs of the main window, the result views and the report pictures.
class ResultViews {
public:
    virtual ~ResultViews() = default;
    // The nine graphs of the output-wave page cleared.
    virtual void clearOutputWavePage() {}
    // The three coefficient boxes of the output-wave page.
    virtual void showKh(double designKh, double bodyKh, double improvedBodyKh) {}
    // The output-wave page's seismic-coefficient frame laid out for the conditions and filled
    // from the data; every run ends with it.
    virtual void showKhFrame() {}
    // The legends "*2" and "*3" of the liquefaction page.
    virtual void showRangeLegends(bool visible) {}
    virtual void repaintInputWave() {}
    // The output wave was read (or filtered): the output-wave graph is redrawn.
    virtual void outputWaveChanged() {}
    virtual void spectrumChanged(SpectrumMode mode) {}
    virtual void fourierChanged() {}
    // The response list of the engine's maxima, shown modally (Dialog1).
    virtual void showResponseList() {}
    // Report pictures, named by FILTER_SW as the graphs are drawn.
    virtual common::Status saveInputWavePicture() { return {}; }
    virtual common::Status saveOutputWavePicture() { return {}; }
    virtual common::Status saveFourierPicture() { return {}; }
    virtual common::Status saveResponseSpectrumPictures() { return {}; }
    virtual common::Status savePierSpectrumPicture() { return {}; }
};

class LiquefactionSteps {
public:
    virtual ~LiquefactionSteps() = default;
    virtual void initGrids() {}
    virtual void clearResults() {}
    // The judgement from STRAS.TXT; a failure ends the run with its stage text.
    virtual common::Status judge() { return {}; }
    virtual void stressPictures() {}
};

// Each writer reports its own failure and returns, except the general structure's chapter,
// whose failure ends the run.
class ReportWriters {
public:
    virtual ~ReportWriters() = default;
    virtual void checkList() {}
    virtual void conditions() {}
    virtual void inputWave() {}
    virtual void ground() {}
    virtual void liquefaction() {}
    virtual void outputWaveForm() {}
    virtual void startResponse() {}
    virtual void response() {}
    // The chapters, data pages and drawings the batch calculation writes again, removed at its
    // start; false after its own message when one of them stays.
    virtual bool removeCalculationFiles() { return true; }
    // The seismic-coefficient chapter; the coefficients are settled before it is called.
    virtual void kh() {}
    virtual common::Status generalKh() { return {}; }
};

}  // namespace analysis
