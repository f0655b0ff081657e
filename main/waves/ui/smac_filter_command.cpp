/*
 * Runs the filter calculator as a hidden worker process on the working set's wave, then turns the
 * outcome into a redraw, a warning or a plain true. Control passes through runSmacFilter, which is
 * handed a callback that launches the worker and gives back its exit code.
 */
#include "main/waves/ui/smac_filter_command.h"

#include "main/platform/prompter.h"
#include "main/platform/worker_runner.h"
#include "main/project/model.h"
#include "main/waves/smac_filter.h"
#include "main/waves/ui/input_wave_page.h"
#include "main/waves/wave_record.h"

namespace waves {

bool runSmacFilterStep(platform::PageServices& services, InputWavePage* page) {
    const FilterInput input = filterInputOf(services.data->working);
    FilterOutcome outcome = runSmacFilter(services.programDir, input, [&]() -> std::optional<int> {
        platform::WorkerRequest request;
        request.program = QStringLiteral("Merenix");
        request.mode = platform::WindowMode::Hidden;
        request.workingDirectory = services.programDir;
        platform::WorkerResult result = services.runner->run(request);
        // A worker that never started or crashed yields no exit code, which the empty optional
        // keeps apart from any real one.
        if (result.outcome == platform::WorkerResult::Outcome::NotStarted ||
            result.outcome == platform::WorkerResult::Outcome::Crashed)
            return std::nullopt;
        return result.exitCode;
    });
    // A calculator that ended normally has written a new filtered copy: show it.
    if (outcome.calculatorFinished && page) page->repaintGraph();
    // Checked after the redraw, so a finished filtered copy is shown even when the step fails.
    if (!outcome.ok) {
        services.prompter->warning(
            platform::kProductTitle,
            QString::fromStdString(smacFilterFailureText(outcome.fileReason)));
        return false;
    }
    return true;
}

}  // namespace waves
