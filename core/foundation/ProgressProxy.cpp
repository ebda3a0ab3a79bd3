/*
 * Relays each received notification to the proxy's own monitors through the virtual notify
 * operations, so a subclass that overrides those also sees the relayed traffic.
 */
#include "core/foundation/ProgressProxy.h"

namespace voxira {

ProgressProxy::~ProgressProxy() = default;

void ProgressProxy::subjectStarted(const std::string& message)
{
    notifyStarted(message);
}

void ProgressProxy::subjectFinished(const std::string& message)
{
    notifyFinished(message);
}

void ProgressProxy::subjectCanceled(const std::string& message)
{
    notifyCanceled(message);
}

void ProgressProxy::subjectProgressed(const std::string& status)
{
    notifyProgressed(status);
}

void ProgressProxy::subjectProgressed(unsigned int done, unsigned int total)
{
    notifyProgressed(done, total);
}

void ProgressProxy::cancel()
{
    // Outside a delivery getCurrentSubject() is null, and only the proxy's own flag gets set.
    if (ProgressSubject* reporting = getCurrentSubject()) reporting->cancel();
    ProgressSubject::cancel();
}

} // namespace voxira
