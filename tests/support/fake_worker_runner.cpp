/*
 * Stands in for starting worker programs: each run is logged first, so an action that reads the
 * requests already finds the current one last.
 */
#include "tests/support/fake_worker_runner.h"

namespace platform {

WorkerResult FakeWorkerRunner::run(const WorkerRequest& request) {
    m_requests.push_back(request);
    WorkerResult result{WorkerResult::Outcome::Finished, 0};
    if (m_action) result = m_action(request);
    // The action has run by now, so its files exist even when a queued failure replaces its
    // result.
    if (!m_results.empty()) {
        result = m_results.front();
        m_results.pop_front();
    }
    return result;
}

void FakeWorkerRunner::queueExitCode(int code) {
    queue({code == 0 ? WorkerResult::Outcome::Finished : WorkerResult::Outcome::ExitCode, code});
}

QStringList FakeWorkerRunner::programs() const {
    QStringList names;
    for (const auto& r : m_requests) names << r.program;
    return names;
}

}  // namespace platform
