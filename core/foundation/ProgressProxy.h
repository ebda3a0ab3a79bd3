#pragma once

#include "core/foundation/ProgressMonitor.h"
#include "core/foundation/ProgressSubject.h"

namespace voxira {

// A monitor that is also a subject: every notification it receives is passed
// on, unchanged, to its own monitors through its virtual notify operations, and
// a cancel request goes back to the subject reporting to it at that moment.
class ProgressProxy : public ProgressMonitor, public ProgressSubject {
public:
    ProgressProxy() = default;
    ProgressProxy(const ProgressProxy&) = default;
    ProgressProxy& operator=(const ProgressProxy&) = default;
    ~ProgressProxy() override;

    void subjectStarted(const std::string& message) override;
    void subjectFinished(const std::string& message) override;
    void subjectCanceled(const std::string& message) override;
    void subjectProgressed(const std::string& status) override;
    void subjectProgressed(unsigned int done, unsigned int total) override;

    // Cancels the reporting subject, if any, then sets the proxy's own flag.
    void cancel() override;
};

} // namespace voxira
