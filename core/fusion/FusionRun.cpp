/*
 * Keeps the steps with one progress proxy each, and runs them in order until canceled.
 */
#include "core/fusion/FusionRun.h"

#include <utility>

namespace voxira {

FusionRun::FusionRun() = default;

FusionRun::~FusionRun() = default;

void FusionRun::addStep(const std::string& status, Action action, bool chained)
{
    Step step;
    step.status = status;
    step.action = std::move(action);
    // The unique_ptr keeps the proxy at a fixed address when steps grows, because the chain holds
    // that raw pointer.
    step.proxy = std::make_unique<ProgressProxy>();
    if (chained) chain.append(step.proxy.get());
    steps.push_back(std::move(step));
}

bool FusionRun::run()
{
    for (Step& step : steps) {
        if (isCanceled()) return false;
        notifyProgressed(step.status);
        step.action(*step.proxy);
    }
    return true;
}

} // namespace voxira
