#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/ProgressChain.h"
#include "core/foundation/ProgressProxy.h"
#include "core/foundation/ProgressSubject.h"

namespace voxira {

// The steps of one fusion run (initialisation, alignment, registration, averaging, warping),
// configured by the caller and run in the order they were added.
//
// Contract: run() checks the canceled flag before every step and stops there, returning false;
// otherwise it sends the step's status text to its monitors and calls the step, so a step that
// was stopped inside is left to the caller's own check after run(). An exception thrown by a
// step ends the run and passes on unchanged; no later step runs. Every step receives a progress
// proxy of its own; the proxies of the steps added with `chained` set form, in order, one
// progress chain (progress()), to which the caller attaches the monitor of the run's progress
// figure. cancel() may come from any thread.
class FusionRun : public ProgressSubject {
public:
    using Action = std::function<void(ProgressProxy& progress)>;

    FusionRun();
    ~FusionRun() override;
    FusionRun(const FusionRun&) = delete;
    FusionRun& operator=(const FusionRun&) = delete;

    void addStep(const std::string& status, Action action, bool chained = false);
    int getNumSteps() const { return static_cast<int>(steps.size()); }
    const std::string& getStatus(int step) const { return steps[step].status; }

    // The chain of the chained steps' proxies.
    ProgressChain& progress() { return chain; }

    // True when every step ran.
    bool run();

private:
    struct Step {
        std::string status;
        Action action;
        std::unique_ptr<ProgressProxy> proxy;
    };

    std::vector<Step> steps;
    ProgressChain chain;
};

} // namespace voxira
