/*
 * Keeps exceptions inside an image job's worker thread, then ends the job with one status text,
 * one canceled or finished report, and a move home.
 */
#include "gui/shell/VxImageJob.h"

#include <exception>
#include <new>

#include "core/foundation/Exception.h"
#include "gui/shell/VxProgressProxy.h"

namespace voxira {

std::string runImageJobWork(const std::string& prefix, const std::function<void()>& work)
{
    try {
        work();
    } catch (const Exception& e) {
        return prefix + e.getWhat();
    } catch (const std::bad_alloc&) {
        return prefix + "not enough memory";
    } catch (const std::exception& e) {
        return prefix + e.what();
    } catch (...) {
        return prefix + "unexpected error";
    }
    return std::string();
}

void endImageJob(VxProgressProxy& job, const std::string& error, QThread* home,
                 const std::function<bool()>& canceled)
{
    if (!error.empty()) job.notifyProgressed(error);
    if (canceled())
        job.notifyCanceled(std::string());
    else
        job.notifyFinished(std::string());
    // Qt moves an object only from the thread it lives in; a job that lives elsewhere stays where
    // it is.
    if (job.thread() == QThread::currentThread()) job.moveToThread(home);
}

} // namespace voxira
