#include "core/foundation/ProgressSubject.h"

#include <gtest/gtest.h>

#include <thread>

using namespace voxira;

// A cancel request from another thread stops an operation that polls the flag.
TEST(ProgressSubjectThreads, CancelFromAnotherThreadIsSeen)
{
    ProgressSubject subject;
    std::thread canceller([&subject] { subject.cancel(); });
    long long polls = 0;
    while (!subject.isCanceled()) ++polls;
    canceller.join();
    EXPECT_TRUE(subject.isCanceled());
    subject.resetCanceled();
    EXPECT_FALSE(subject.isCanceled());
}
