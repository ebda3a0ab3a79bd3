#pragma once

#include <QThread>

#include <functional>
#include <string>

namespace voxira {

class VxProgressProxy;

// What the image jobs share around their work in a worker thread.

// Runs the job's work and returns "" when it ends normally, otherwise `prefix` followed by the
// reason. Nothing escapes: an exception leaving a worker thread would end the program.
std::string runImageJobWork(const std::string& prefix, const std::function<void()>& work);

// The end of a job's run: an error leaves as one status text, then the job reports canceled
// (as `canceled` tells at that moment) or finished, and goes back to its home thread, the thread of
// the request that destroys it.
void endImageJob(VxProgressProxy& job, const std::string& error, QThread* home,
                 const std::function<bool()>& canceled);

} // namespace voxira
