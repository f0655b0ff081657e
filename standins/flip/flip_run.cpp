/*
 * Carries one run from the input files to the result files: deck, then wave, then column response,
 * then results, then log. Each stage needs the one before it, and one that fails up to the writing
 * of the results ends in `refuse`, which reports the reason and writes a log ending in ABNORMAL
 * END. The log of a good run is written last, so its NORMAL END appears only once the result files
 * are in place. Each file is first built in memory by a callback and then handed to `writeResult`.
 */
#include "standins/flip/flip_run.h"

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/numfmt.h"
#include "main/flip/exchange/flip_files.h"
#include "standins/flip/column_deck.h"
#include "standins/flip/result_files.h"
#include "standins/flip/shear_column.h"
#include "standins/flip/wave_input.h"

namespace flipstandin {

namespace fs = std::filesystem;

namespace {

using flip::kDeckFile;
using flip::kWaveFile;
// The log shares its file with the node listing: after a good run the node block stands in it
// between the summary and the level table.
constexpr const char* kLogName = flip::kNodeFile;
// Spelled out because the files are built in a string stream, which does not translate '\n'.
// Console output uses plain '\n' instead.
constexpr const char* kEol = "\r\n";

// "FLIP_CAL.dat（40行目）：" and the reason: where the input was refused, and why.
std::string reasonOf(const common::Error& e) {
    // An error that names no file is given as its message alone, and the line is added only when
    // it is above 0.
    if (e.file.empty()) return e.message;
    std::string where = e.file;
    if (e.line > 0) where += "（" + std::to_string(e.line) + "行目）";
    return where + "：" + e.message;
}

std::string unreadable(const char* name) { return std::string(name) + " を読み込めません。"; }

// A result file and what writes it.
struct ResultFile {
    const char* name;
    // Called by `writeResult` with an in-memory stream. The callbacks built in `resultFiles` refer
    // to the deck and the response instead of holding copies.
    std::function<void(std::ostream&)> write;
};

std::string num(double v, const char* pattern = "0.000") {
    return common::formatPattern(v, pattern);
}

// Staged beside the target and renamed over it, so that a reader never meets half a file.
// Returns why the file could not be written; nothing when it was.
std::error_code writeResult(const fs::path& folder, const std::string& name,
                            const std::function<void(std::ostream&)>& body) {
    // The whole content is produced before the disk is touched, so an exception from `body` leaves
    // an existing file as it was. The price is that the file must fit in memory.
    std::ostringstream out;
    body(out);
    std::error_code why;
    // A stream that has gone bad skips the write altogether, so a text that was cut short does not
    // replace the target.
    const bool written = out && common::writeFileAtomic(folder / name, std::move(out).str(), why,
                                                        common::FileRole::Work);
    // An empty code means success to the callers. A failure that brought no cause of its own, such
    // as a bad stream, therefore has to be given one here.
    if (!written && !why) why = std::make_error_code(std::errc::io_error);
    return why;
}

// One text for the console, the log of a good run and the log of a refused one. The callers add
// the line ends, as these differ between console and file.
std::vector<std::string> banner() {
    return {" " + std::string(kTitle),
            " This is not FLIP. It reads the FLIP input files and writes FLIP's result files",
            " from a linear, total-stress, one-dimensional lumped-mass shear column, so that",
            " the file chain can be run. Effective stress, pore pressure, liquefaction,",
            " nonlinear soil and two-dimensional response need the real FLIP program."};
}

// The reason goes to the console and into the log, where the navigator reads it for its
// message: in the user's language, so the log is CP932 text.
int refuse(const fs::path& folder, const std::string& reason, int code, std::ostream& errors) {
    // The console comes first, so the reason is seen even if the log cannot be written. It gets
    // the text as it is; only the copy for the log is converted.
    errors << kTitle << ": " << reason << std::endl;
    const std::error_code unlogged = writeResult(folder, kLogName, [&](std::ostream& out) {
        for (const std::string& line : banner()) out << line << kEol;
        out << kEol << common::utf8ToCp932(flip::runErrorLine(reason)) << kEol << " ABNORMAL END"
            << kEol;
    });
    // A log that cannot be written adds a second message but leaves `code` alone: the exit code
    // goes on telling why the run was refused.
    if (unlogged)
        errors << kTitle << ": " << common::unwrittenFileText(folder / kLogName, unlogged)
               << std::endl;
    return code;
}

// Nothing means that the file could not be read, which the caller reports through `unreadable`;
// faults in the content are left to the readers of the deck and the wave.
std::optional<std::vector<std::string>> readLines(const fs::path& folder, const char* name) {
    auto bytes = common::readFileBytes(common::findNoCase(folder, name));
    if (!bytes) return std::nullopt;
    return common::splitLines(*bytes);
}

// A single NaN or infinity in one of these vectors is enough for false. An empty vector counts as
// finite.
bool allFinite(const ColumnResponse& r) {
    auto finite = [](const std::vector<double>& v) {
        for (double x : v)
            if (!std::isfinite(x)) return false;
        return true;
    };
    return finite(r.maxAbsAcc) && finite(r.maxRelDisp) && finite(r.maxRelVel) &&
           finite(r.maxStrain) && finite(r.maxStress) && finite(r.outputAcc);
}

std::vector<std::string> summary(const ColumnDeck& deck, const InputWave& wave,
                                 const ColumnResponse& r) {
    ColumnModel model;
    for (const ElementRow& row : deck.rows)
        model.rows.push_back({row.density, row.shearModulus, row.thickness});
    // Computed again from the deck's rows for the printout; the base density and Vs are left unset
    // in this model.
    const RayleighDamping d = rayleighDamping(model);
    // Peaks are taken over absolute values: samples -3.2 and 2.9 give 3.2. A series without
    // samples gives 0.
    double peakIn = 0, peakOut = 0;
    for (double a : wave.acc) peakIn = std::max(peakIn, std::fabs(a));
    for (double a : r.outputAcc) peakOut = std::max(peakOut, std::fabs(a));
    std::vector<std::string> s;
    // The height shown is that of the output level, not the node's own y. The two differ for a
    // node below the base, which has been tied to the base level.
    s.push_back(" " + std::string(kDeckFile) + " : " + std::to_string(deck.nodes.size()) +
                " nodes, " + std::to_string(deck.levelY.size()) + " levels, " +
                std::to_string(deck.rows.size()) + " element rows; output node " +
                std::to_string(deck.outputNode) + " (y = " + num(deck.levelY[deck.outputLevel]) +
                " m)");
    s.push_back(std::string(" #---ACCMAX   : ") + (deck.wave.longForm ? "long" : "short") +
                " form, ACCMAX = " + num(deck.wave.accMax, "0.0000") + " m/s2");
    s.push_back(" " + std::string(kWaveFile) + " : " + std::to_string(wave.acc.size()) +
                " samples, dt = " + num(wave.dt, "0.0000") + " s, peak " + num(peakIn, "0.0000") +
                " m/s2, taken as outcrop (2E) motion");
    // The product is printed beside its factors so that it can be checked by eye: a density of 2
    // and a Vs of 400 give 800.
    s.push_back(" base         : dashpot rho*Vs = " + num(deck.baseDensity, "0.000") + " * " +
                num(deck.baseVs, "0.0") + " = " + num(deck.baseDensity * deck.baseVs, "0.0"));
    s.push_back(" damping      : Rayleigh " + num(kDampingRatio * 100, "0.0") +
                " % at f1 = " + num(d.f1, "0.000") + " Hz and " +
                num(kSecondDampingFrequencyFactor * d.f1, "0.000") + " Hz (alpha = " +
                num(d.alpha, "0.000000") + ", beta = " + num(d.beta, "0.000000") + ")");
    s.push_back(" integration  : Newmark average acceleration, " + std::to_string(wave.acc.size()) +
                " steps");
    s.push_back(std::string(" stresses     : ") +
                (deck.stressHistories ? "histories of every step (STRS card) and maxima"
                                      : "maxima only (no STRS card)"));
    s.push_back(" output node peak acceleration " + num(peakOut, "0.0000") + " m/s2");
    return s;
}

// Text longer than the width is kept whole, so a large number shifts the rest of its line instead
// of losing digits.
std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

void writeLevelTable(std::ostream& out, const ColumnDeck& deck, const ColumnResponse& r) {
    out << kEol << " level  node         y    max acc   max disp    max vel  element  max strain"
        << "   max tau" << kEol << std::string(22, ' ') << "     (m/s2)        (m)      (m/s)"
        << std::string(21, ' ') << "   (kN/m2)" << kEol;
    // The level index also gives the node number, k + 1, because the levels are nodes 1, 2 and so
    // on from the top.
    for (size_t k = 0; k < deck.levelY.size(); ++k) {
        std::string line = padded(std::to_string(k + 1), 6) + padded(std::to_string(k + 1), 6) +
                           padded(num(deck.levelY[k]), 10) + " " + field10(r.maxAbsAcc[k]) + " " +
                           field10(r.maxRelDisp[k]) + " " + field10(r.maxRelVel[k]);
        // There is one row fewer than levels. The row printed beside a level is the one hanging
        // below it, so the base level, printed last, has no element columns.
        if (k < deck.rows.size())
            line += padded(std::to_string(deck.rows[k].elementNumber), 9) + "  " +
                    field10(r.maxStrain[k]) + field10(r.maxStress[k]);
        out << line << kEol;
    }
}

// FLIP's result files of the run, in the order they are written: the time history in the
// deck's form first.
std::vector<ResultFile> resultFiles(const ColumnDeck& deck, const ColumnResponse& response,
                                    double dt) {
    // The callbacks hold the deck and the response by reference, so both must outlive the returned
    // list. `dt` is a parameter of this function and is gone after the return, hence the capture
    // by value.
    std::vector<ResultFile> results;
    // The form of the wave card decides between the text and the binary history; a run writes one
    // of them, not both.
    if (deck.wave.longForm)
        results.push_back({flip::kFf24File, [&deck, &response, dt](std::ostream& out) {
                               writeTextHistory(out, response.outputAcc, dt, deck.outputNode);
                           }});
    else
        results.push_back({flip::kFf21File, [&deck, &response, dt](std::ostream& out) {
                               writeBinaryHistory(out, response.outputAcc, dt, deck.outputNode);
                           }});
    // The three node files differ only in the vector of level values and the heading;
    // `writeNodeMaxima` spreads the level values over the nodes.
    results.push_back({flip::kMaxDispFile, [&deck, &response](std::ostream& out) {
                           writeNodeMaxima(out, deck, response.maxRelDisp,
                                           "MAX. DISPLACEMENT TO BASE (m)");
                       }});
    results.push_back({flip::kMaxVelFile, [&deck, &response](std::ostream& out) {
                           writeNodeMaxima(out, deck, response.maxRelVel,
                                           "MAX. VELOCITY TO BASE (m/s)");
                       }});
    results.push_back({flip::kMaxAccFile, [&deck, &response](std::ostream& out) {
                           writeNodeMaxima(out, deck, response.maxAbsAcc,
                                           "MAX. ACCELERATION (m/s2)");
                       }});
    results.push_back({flip::kMaxStrainFile, [&deck, &response](std::ostream& out) {
                           writeStrainMaxima(out, deck, response);
                       }});
    results.push_back({flip::kStressFile, [&deck, &response, dt](std::ostream& out) {
                           writeStressFile(out, deck, response, dt);
                       }});
    return results;
}

}  // namespace

// The checks are ordered so that no result file is written before the deck, the wave and the
// response have all been accepted.
int runFlipStandIn(const fs::path& folder, std::ostream& console, std::ostream& errors) {
    for (const std::string& line : banner()) console << line << '\n';

    auto deckLines = readLines(folder, kDeckFile);
    if (!deckLines) return refuse(folder, unreadable(kDeckFile), kExitBadInput, errors);
    auto deck = readColumnDeck(*deckLines);
    if (!deck) return refuse(folder, reasonOf(deck.error()), kExitBadInput, errors);

    auto waveLines = readLines(folder, kWaveFile);
    if (!waveLines) return refuse(folder, unreadable(kWaveFile), kExitBadInput, errors);
    // The wave can only be read after the deck, whose wave card tells its form and scale.
    auto wave = readInputWave(*waveLines, deck->wave);
    if (!wave) return refuse(folder, reasonOf(wave.error()), kExitBadInput, errors);

    ColumnModel model;
    for (const ElementRow& row : deck->rows)
        model.rows.push_back({row.density, row.shearModulus, row.thickness});
    model.baseDensity = deck->baseDensity;
    model.baseVs = deck->baseVs;
    // The time step is the one `readInputWave` returned, and the same value goes to the result
    // files, so their times match the calculation. The output level is an index from 0.
    const ColumnResponse response =
        simulateColumn(model, wave->acc, wave->dt, deck->outputLevel, deck->stressHistories);
    // Tested before the first file is written. Extreme but formally valid deck values can overflow
    // the calculation, so this counts as bad input.
    if (!allFinite(response))
        return refuse(folder,
                      "せん断柱の応答が有限の値になりません（" + std::string(kDeckFile) +
                          " の値を確認してください）。",
                      kExitBadInput, errors);

    // `deck` and `response` are locals of this function and live until it returns, which the
    // callbacks in the list rely on.
    const std::vector<ResultFile> results = resultFiles(*deck, response, wave->dt);
    for (size_t i = 0; i < results.size(); ++i) {
        // An empty code means that the file was written. If the fourth file fails, i is 3 and the
        // three before it, 0 to 2, are removed.
        const std::error_code why = writeResult(folder, results[i].name, results[i].write);
        if (!why) continue;
        // A run that fails leaves no part of its results behind, and the room they took
        // (a full disk) is the log's, which tells the navigator why.
        for (size_t k = 0; k < i; ++k) common::removeNoCase(folder, results[k].name);
        // Called after the removal, so that the log can use the space just freed.
        return refuse(folder, common::unwrittenFileText(folder / results[i].name, why),
                      kExitWriteFailed, errors);
    }

    // Built once, so that the console and the log show the same figures.
    const std::vector<std::string> lines = summary(*deck, *wave, response);
    for (const std::string& line : lines) console << line << '\n';
    const std::error_code unlogged = writeResult(folder, kLogName, [&](std::ostream& out) {
        for (const std::string& line : banner()) out << line << kEol;
        out << kEol;
        for (const std::string& line : lines) out << line << kEol;
        out << kEol;
        writeNodeBlock(out, *deck);
        writeLevelTable(out, *deck, response);
        out << kEol << " NORMAL END" << kEol;
    });
    // `refuse` is not used here, since it would try to write the very file that has just failed.
    if (unlogged) {
        errors << kTitle << ": " << common::unwrittenFileText(folder / kLogName, unlogged)
               << std::endl;
        return kExitWriteFailed;
    }
    // Printed only after the log has been written, and flushed at once by `endl`.
    console << " NORMAL END" << std::endl;
    return 0;
}

}  // namespace flipstandin
