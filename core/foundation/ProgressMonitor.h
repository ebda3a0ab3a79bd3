#pragma once

#include <string>

namespace voxira {

class ProgressSubject;

// Receiver of the notifications of a ProgressSubject. While a notification is
// being delivered, getCurrentSubject() is the subject that sends it.
class ProgressMonitor {
public:
    ProgressMonitor() = default;
    ProgressMonitor(const ProgressMonitor&) = default;
    ProgressMonitor& operator=(const ProgressMonitor&) = default;
    virtual ~ProgressMonitor();

    // Callbacks; all do nothing here.
    virtual void subjectStarted(const std::string& message);
    virtual void subjectFinished(const std::string& message);
    virtual void subjectCanceled(const std::string& message);
    virtual void subjectProgressed(const std::string& status);
    virtual void subjectProgressed(unsigned int done, unsigned int total);

    bool hasCurrentSubject() const { return currentSubject_ != nullptr; }
    ProgressSubject* getCurrentSubject() const { return currentSubject_; }

    // Delivery, called by a subject: the sender is the current subject for the
    // duration of the callback, and null afterwards (also after a nested delivery).
    void receiveStarted(ProgressSubject* subject, const std::string& message)
    {
        Delivery d(*this, subject);
        subjectStarted(message);
    }
    void receiveFinished(ProgressSubject* subject, const std::string& message)
    {
        Delivery d(*this, subject);
        subjectFinished(message);
    }
    void receiveCanceled(ProgressSubject* subject, const std::string& message)
    {
        Delivery d(*this, subject);
        subjectCanceled(message);
    }
    void receiveProgressed(ProgressSubject* subject, const std::string& status)
    {
        Delivery d(*this, subject);
        subjectProgressed(status);
    }
    void receiveProgressed(ProgressSubject* subject, unsigned int done, unsigned int total)
    {
        Delivery d(*this, subject);
        subjectProgressed(done, total);
    }

private:
    // Clears the current subject when the callback returns or throws.
    struct Delivery {
        Delivery(ProgressMonitor& m, ProgressSubject* s) : monitor(m)
        {
            monitor.currentSubject_ = s;
        }
        ~Delivery() { monitor.currentSubject_ = nullptr; }
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
        ProgressMonitor& monitor;
    };

    ProgressSubject* currentSubject_ = nullptr;
};

} // namespace voxira
