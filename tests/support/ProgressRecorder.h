#pragma once

#include <string>
#include <vector>

#include "core/foundation/ProgressMonitor.h"
#include "core/foundation/ProgressSubject.h"

namespace voxira::testing {

// The notifications a subject sends, as "started", "finished", "canceled" (each followed by
// its message) and "done/total". With cancelOnStart set, the subject that reports its start
// is cancelled at once.
class ProgressRecorder : public ProgressMonitor {
public:
    void subjectStarted(const std::string& m) override
    {
        events.push_back("started" + m);
        if (cancelOnStart && getCurrentSubject()) getCurrentSubject()->cancel();
    }
    void subjectFinished(const std::string& m) override { events.push_back("finished" + m); }
    void subjectCanceled(const std::string& m) override { events.push_back("canceled" + m); }
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        events.push_back(std::to_string(done) + "/" + std::to_string(total));
    }
    std::vector<std::string> events;
    bool cancelOnStart = false;
};

} // namespace voxira::testing
