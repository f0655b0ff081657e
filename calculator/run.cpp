#include "calculator/run.h"

#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "calculator/fft.h"
#include "calculator/kh_formula.h"
#include "calculator/structure_filter.h"
#include "common/cp932.h"
#include "common/cp932_builtin.h"
#include "common/filecase.h"

namespace merenix {
namespace {

namespace fs = std::filesystem;

bool filterValuesFinite(const CFilter& f) {
    for (double v : {f.wallHeight, f.periodTb, f.periodTu, f.subgradeK, f.targetDeformation,
                     f.deformation, f.reductionCoef}) {
        if (!std::isfinite(v)) return false;
    }
    for (const auto* a : {f.userFilter.data(), f.userKh.data(), f.userLimits.data()}) {
        for (size_t i = 0; i < 5; ++i)
            if (!std::isfinite(a[i])) return false;
    }
    return std::isfinite(f.userFilter[5]);
}

// The result files are made one after the other, each going to the disk as it is made, and
// put in place together at the end, synced first, in the order in which they were made: the
// disk takes the syncs together while the next files are computed, instead of the program
// waiting for each in turn. A failure puts the files made before it in place first, so a run
// that stops leaves the same files as if each had been put in place when it was made.
class ResultWriter {
public:
    ResultWriter(const fs::path& folder, std::ostream& console)
        : m_folder(folder), m_console(console) {}
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    // sek_kh.dat, whole.
    bool write(const char* name, const ResultText& result) {
        if (!result.finite) return notFinite(name);
        const std::string bytes = common::utf8ToCp932Builtin(result.text);
        return writeTable(name, [&](const TextSink& sink) {
            return TableStatus{true, sink(bytes)};
        });
    }

    // A table, written to the disk as it is made.
    template <class Table>
    bool writeTable(const char* name, Table table) {
        Staged& staged = m_staged.emplace_back(target(name));
        if (!staged.file.open(staged.path)) return cannotWrite();
        const TableStatus status =
            table([&](std::string_view piece) { return staged.file.append(piece); });
        if (!status.finite) {
            m_staged.pop_back();
            return notFinite(name);
        }
        if (!status.delivered) return cannotWrite();
        staged.file.startWriteback();
        return true;
    }

    // The run's exit code, once the files made so far are in place, and the message of the
    // first failure. A file that cannot be synced or renamed is that failure: the files after
    // it stay as they were.
    int exitCode() {
        // Each file went to the disk as it was made: by now the syncs find little to wait for,
        // and the first of them takes the others' records of their blocks along.
        std::deque<Staged> staged = std::exchange(m_staged, {});
        for (Staged& s : staged) {
            if (!s.file.finish() || !s.file.commit())
                return report("cannot write " + s.path.string(), kExitOutputFile);
        }
        return m_failure.empty() ? kExitOk : report(m_failure, m_failureCode);
    }
    // A failure of the run, reported after the files made before it are in place.
    int fail(int exitCode, std::string message) {
        m_failure = std::move(message);
        m_failureCode = exitCode;
        return this->exitCode();
    }

private:
    struct Staged {
        explicit Staged(fs::path p) : path(std::move(p)) {}
        fs::path path;
        common::StagedFile file{common::FileRole::Work};
    };

    // The original platform ignored case: an existing file of any spelling is the one to
    // replace.
    fs::path target(const char* name) const { return common::findNoCase(m_folder, name); }
    // The failure waits for the files before it; the file that failed is not among them.
    bool notFinite(const char* name) {
        m_failure =
            std::string(name) + " would hold a value that is not a finite number; the run stops";
        m_failureCode = kExitUndefined;
        return false;
    }
    bool cannotWrite() {
        m_failure = "cannot write " + m_staged.back().path.string();
        m_failureCode = kExitOutputFile;
        m_staged.pop_back();
        return false;
    }
    int report(const std::string& message, int exitCode) {
        m_console << "Merenix: " << message << '\n';
        return exitCode;
    }

    fs::path m_folder;
    std::ostream& m_console;
    std::deque<Staged> m_staged;
    std::string m_failure;
    int m_failureCode = kExitOk;
};

int fail(std::ostream& console, int exitCode, const std::string& message) {
    console << "Merenix: " << message << '\n';
    return exitCode;
}

void scaleSpectrum(CCalculate& calc) {
    for (size_t i = 0; i < calc.re.size(); ++i) {
        calc.re[i] /= calc.fftDivisor;
        calc.im[i] /= calc.fftDivisor;
    }
}

}  // namespace

std::optional<std::string> inputProblem(const CCalculate& calc) {
    const CFilter& f = calc.filter;
    const std::string wave = waveFileLabel(f.filterCode);
    if (calc.timeStep == 0) return "the time step in ksq_dat.ksq is 0";
    if (!std::isfinite(calc.timeStep)) return "the time step in ksq_dat.ksq is not a finite number";
    if (calc.timeStep < 0) return "the time step in ksq_dat.ksq is negative";
    // The main program never writes a time step that the engine's single-precision files
    // cannot carry; a larger one is damage.
    if (calc.timeStep > kMaxTimeStep) return "the time step in ksq_dat.ksq is above 1E+38";
    if (!filterValuesFinite(f)) return "ksq_dat.ksq holds a value that is not a finite number";
    bool allZero = true;
    for (size_t i = 0; static_cast<double>(i) < calc.sampleCount; ++i) {
        if (!std::isfinite(calc.re[i]))
            return "sample " + std::to_string(i + 1) + " of " + wave + " is not a finite number";
        if (calc.re[i] != 0) allZero = false;
    }
    const std::string flat = calc.sampleCount == 0 ? wave + " holds no samples"
                             : allZero             ? "the record of " + wave + " is 0 throughout"
                                                   : "the peak of " + wave + " rounds to 0.000 gal";
    if (f.filterCode == code::kBreakwater && calc.beforeAbsMax == 0)
        return flat + ": the asymmetry ratio of the breakwater filter is undefined";
    if (hasReductionFormula(f.filterCode)) {
        if (allZero) return flat + ": the reduction ratio of the seismic coefficient is undefined";
        if (f.filterCode != code::kUserDefined && f.deformation <= 0)
            return "the allowable deformation in ksq_dat.ksq is not above 0 cm: the seismic "
                   "coefficient is undefined";
    }
    return std::nullopt;
}

int run(const fs::path& folder, std::ostream& console) {
    CCalculate calc;
    if (auto read = readSettingsFile(folder, calc); !read)
        return fail(console, kExitInputFile, read.error().message);
    const int filterCode = calc.filter.filterCode;
    if (auto read = readWaveFile(folder, calc); !read)
        return fail(console, kExitInputFile, read.error().message);
    if (auto problem = inputProblem(calc)) return fail(console, kExitUndefined, *problem);

    ResultWriter out(folder, console);
    auto spectrum = [&](const TextSink& sink) { return writeSpectrumRows(calc, sink); };
    auto fourier = [&](bool filtered) {
        return [&calc, filtered](const TextSink& sink) {
            return writeFourierRows(calc, filtered, sink);
        };
    };
    if (!out.writeTable(kWaveCsv, spectrum)) return out.exitCode();
    fft(calc.re, calc.im, -1);
    scaleSpectrum(calc);
    if (!out.writeTable(kSpectrumCsv, spectrum)) return out.exitCode();
    calc.ampBefore.reserve(calc.re.size());
    for (size_t i = 0; i < calc.re.size(); ++i) calc.ampBefore.push_back(amplitude(calc, i));

    if (filterCode < 0) {
        out.writeTable(kFourierCsv, fourier(false));
        return out.exitCode();
    }

    filterSpectrum(calc);
    if (!out.writeTable(kFilteredSpectrumCsv, spectrum)) return out.exitCode();
    if (!out.writeTable(kFourierCsv, fourier(true))) return out.exitCode();
    fft(calc.re, calc.im, +1);
    const bool waveOnly = filterCode == code::kSmacB2;
    if (!out.writeTable(waveOnly ? kSmacOut : kFilteredWaveCsv, spectrum)) return out.exitCode();
    if (waveOnly) return out.exitCode();

    filteredStats(calc);
    if (hasReductionFormula(filterCode) && calc.afterAbsMax == 0) {
        return out.fail(kExitUndefined,
                        "the filtered record is 0 throughout: the reduction ratio of the seismic "
                        "coefficient is undefined");
    }
    calc.kh = khFormula(0, calc.afterAbsMax, calc.afterRss, calc.filter);
    calc.khImproved = khFormula(1, calc.afterAbsMax, calc.afterRss, calc.filter);
    if (!std::isfinite(calc.kh) || !std::isfinite(calc.khImproved)) {
        return out.fail(kExitUndefined,
                        "the seismic coefficient is not a finite number: check the allowable "
                        "deformation and the coefficients in ksq_dat.ksq");
    }
    out.write(kKhFile, khText(calc));
    return out.exitCode();
}

}  // namespace merenix
