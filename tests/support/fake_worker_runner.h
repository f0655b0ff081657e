#pragma once
// The fake WorkerRunner of the tests.
#include <deque>
#include <functional>
#include <vector>

#include "main/platform/worker_runner.h"

namespace platform {

// Test double: records the requests. An optional action runs in place of the program, to write
// the files a real worker would, and gives the result; a queued result, when there is one,
// overrides it; with neither the program counts as finished.
class FakeWorkerRunner : public WorkerRunner {
public:
    using Action = std::function<WorkerResult(const WorkerRequest&)>;

    using WorkerRunner::run;
    WorkerResult run(const WorkerRequest& request) override;

    void queue(WorkerResult result) { m_results.push_back(result); }
    void queueExitCode(int code);
    void setAction(Action action) { m_action = std::move(action); }
    const std::vector<WorkerRequest>& requests() const { return m_requests; }
    // Program names of the requests, in order.
    QStringList programs() const;

private:
    std::deque<WorkerResult> m_results;
    std::vector<WorkerRequest> m_requests;
    Action m_action;
};

}  // namespace platform
