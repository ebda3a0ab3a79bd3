/*
 * Checks the process-wide stack server's list of open stacks: index lookup, circular next and
 * previous navigation, and the open and close events it broadcasts. Stacks are opened through an
 * OpenStacks helper. The first test works with counts relative to the stacks already listed. The
 * second needs an empty list so that its indices are absolute.
 */
#include <gtest/gtest.h>

#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackServer.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/OpenStacks.h"

using namespace voxira;
using voxira::testing::EventRecord;
using voxira::testing::OpenStacks;
using voxira::testing::RecordingClient;

TEST(VxStackServer, ListsStacksInOpeningOrderAndWrapsAround)
{
    VxStackServer& server = VxStackServer::instance();
    OpenStacks open;
    // The server is a single instance shared by the process, so other stacks may already be
    // listed; every count and index here is taken from this baseline.
    const int before = server.getNumStacks();
    VxStack* a = open.open("A");
    // With a single stack listed, next and previous both wrap back to that same stack.
    EXPECT_EQ(server.getNextStack(a), a);
    EXPECT_EQ(server.getPreviousStack(a), a);
    VxStack* b = open.open("B");
    VxStack* c = open.open("C");
    ASSERT_EQ(server.getNumStacks(), before + 3);
    EXPECT_EQ(server.getStack(before), a);
    EXPECT_EQ(server.indexOf(c), before + 2);
    EXPECT_EQ(server.getNextStack(a), b);
    EXPECT_EQ(server.getPreviousStack(b), a);
    // Wrap-around from last to first is only checked when these three are the whole list;
    // otherwise the neighbour of a at the ends would be some earlier stack.
    if (before == 0) {
        EXPECT_EQ(server.getNextStack(c), a);
        EXPECT_EQ(server.getPreviousStack(a), c);
    }
    // A stack never opened through the server: lookup gives -1, both navigations give null, and
    // close leaves the list unchanged.
    VxStack stranger;
    EXPECT_EQ(server.indexOf(&stranger), -1);
    EXPECT_EQ(server.getNextStack(&stranger), nullptr);
    EXPECT_EQ(server.getPreviousStack(&stranger), nullptr);
    server.close(&stranger); // not listed: left alone
    EXPECT_EQ(server.getNumStacks(), before + 3);
}

TEST(VxStackServer, AnnouncesOpeningAndClosingWhileTheStackIsListed)
{
    VxStackServer& server = VxStackServer::instance();
    ASSERT_EQ(server.getNumStacks(), 0);
    std::vector<EventRecord> log;
    RecordingClient watcher("W", log);
    std::vector<int> indexSeen;
    // This handler runs during the close broadcast, so the recorded index shows whether the stack
    // is still listed at that moment; the expected {1} means b is still at its place when closing
    // is announced.
    watcher.onEvent = [&](VxEvent& e) {
        if (e.getType() == VxStackCloseEvent::Code)
            indexSeen.push_back(server.indexOf(static_cast<VxStackCloseEvent&>(e).getStack()));
    };
    OpenStacks open;
    // The counter is static and counts openings, so it grows by 3 and does not drop when b is
    // closed.
    const int opened = VxStackServer::getNumOpenedStacks();
    VxStack* a = open.open("A");
    VxStack* b = open.open("B");
    VxStack* c = open.open("C");
    ASSERT_EQ(log.size(), 3u);
    for (const auto& r : log) {
        EXPECT_EQ(r.handler, "stackOpenEvent");
        EXPECT_EQ(r.sender, &server);
    }
    log.clear();
    server.close(b);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].handler, "stackCloseEvent");
    EXPECT_EQ(log[0].sender, &server);
    EXPECT_EQ(indexSeen, std::vector<int>({1}));
    ASSERT_EQ(server.getNumStacks(), 2);
    EXPECT_EQ(server.getStack(0), a);
    EXPECT_EQ(server.getStack(1), c);
    EXPECT_EQ(VxStackServer::getNumOpenedStacks(), opened + 3);
}
