/*
 * Tests the progress observer classes. ProgressSubject broadcasts start, finish, cancel, status
 * text and done/total counts to its attached monitors. ProgressProxy re-broadcasts what it hears
 * as its own, and ProgressChain merges a list of sub-tasks into one 0 to 100 figure. Recorder
 * captures each callback as text together with getCurrentSubject(), which shows who is delivering.
 * Cancels travel back down only during delivery: a monitor cancels its current subject, and
 * proxies and chains pass that on to the subject that reported.
 */
#include "core/foundation/ProgressChain.h"
#include "core/foundation/ProgressMonitor.h"
#include "core/foundation/ProgressProxy.h"
#include "core/foundation/ProgressSubject.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace voxira;

namespace {

// Records every callback as text, with the current subject seen inside it.
class Recorder : public ProgressMonitor {
public:
    std::vector<std::string> events;
    std::vector<ProgressSubject*> senders;
    // Optional hook run after each event is recorded. Tests use it to act from inside a callback:
    // cancel, attach, detach, throw or send a nested notification.
    std::function<void()> onEvent;

    void subjectStarted(const std::string& m) override { record("started " + m); }
    void subjectFinished(const std::string& m) override { record("finished " + m); }
    void subjectCanceled(const std::string& m) override { record("canceled " + m); }
    void subjectProgressed(const std::string& s) override { record("status " + s); }
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        record("progress " + std::to_string(done) + "/" + std::to_string(total));
    }

private:
    void record(const std::string& e)
    {
        events.push_back(e);
        // Captured while the callback runs, since the current subject is set only during delivery.
        senders.push_back(getCurrentSubject());
        if (onEvent) onEvent();
    }
};

using Events = std::vector<std::string>;

std::string printed(const ProgressSubject& s, const std::string& title)
{
    std::ostringstream os;
    // print writes the title line then the monitor count, and the tests read that count to see
    // what is attached.
    s.print(os, title);
    return os.str();
}

} // namespace

TEST(ProgressSubject, AttachIgnoresDuplicatesAndDetachRemovesEveryOccurrence)
{
    ProgressSubject s;
    Recorder a, b;
    s.attach(&a);
    // The second attach of a is ignored, so the count below is 2 and a gets each event once.
    s.attach(&a);
    s.attach(&b);
    EXPECT_EQ(printed(s, "t"), "t\nMonitors: 2\n");
    s.notifyStarted("go");
    EXPECT_EQ(a.events, Events{"started go"});
    EXPECT_EQ(b.events, Events{"started go"});

    Recorder absent;
    // Detaching a monitor that was never attached changes nothing.
    s.detach(&absent);
    EXPECT_EQ(printed(s, "t"), "t\nMonitors: 2\n");
    s.detach(&a);
    s.notifyFinished("end");
    EXPECT_EQ(a.events, Events{"started go"});
    EXPECT_EQ(b.events, (Events{"started go", "finished end"}));
}

TEST(ProgressSubject, EachNotificationReachesItsCallbackInAttachOrder)
{
    struct Case {
        const char* name;
        std::function<void(ProgressSubject&)> send;
        const char* event;
    };
    // Each case sends one kind of notification; counts pass through unchecked, so 12 of 10 arrives
    // as given.
    const Case cases[] = {
        {"started", [](ProgressSubject& s) { s.notifyStarted("m"); }, "started m"},
        {"finished", [](ProgressSubject& s) { s.notifyFinished("m"); }, "finished m"},
        {"canceled", [](ProgressSubject& s) { s.notifyCanceled("m"); }, "canceled m"},
        {"status", [](ProgressSubject& s) { s.notifyProgressed(std::string("half")); },
         "status half"},
        {"counts", [](ProgressSubject& s) { s.notifyProgressed(3u, 10u); }, "progress 3/10"},
        {"counts beyond total", [](ProgressSubject& s) { s.notifyProgressed(12u, 10u); },
         "progress 12/10"},
    };
    for (const auto& c : cases) {
        ProgressSubject s;
        std::vector<int> order;
        Recorder first, second;
        first.onEvent = [&] { order.push_back(1); };
        second.onEvent = [&] { order.push_back(2); };
        s.attach(&first);
        s.attach(&second);
        c.send(s);
        EXPECT_EQ(first.events, Events{c.event}) << c.name;
        EXPECT_EQ(second.events, Events{c.event}) << c.name;
        // The hook order shows first is called before second, matching attach order.
        EXPECT_EQ(order, (std::vector<int>{1, 2})) << c.name;
        EXPECT_EQ(first.senders, std::vector<ProgressSubject*>{&s}) << c.name;
        // No notification, the canceled one included, sets the cancel flag.
        EXPECT_FALSE(s.isCanceled()) << c.name;
    }
}

TEST(ProgressSubject, WithoutMonitorsNotifyingDoesNothing)
{
    ProgressSubject s;
    s.notifyStarted("");
    s.notifyProgressed(1u, 2u);
    s.notifyProgressed(std::string("x"));
    s.notifyCanceled("");
    s.notifyFinished("");
    // With no monitors each notify returns quietly, and nothing gets attached along the way.
    EXPECT_EQ(printed(s, ""), "\nMonitors: 0\n");
}

TEST(ProgressSubject, CurrentSubjectIsSetOnlyDuringDelivery)
{
    ProgressSubject s;
    Recorder m;
    s.attach(&m);
    EXPECT_FALSE(m.hasCurrentSubject());
    bool hadSubject = false;
    m.onEvent = [&] { hadSubject = m.hasCurrentSubject(); };
    s.notifyProgressed(1u, 4u);
    EXPECT_TRUE(hadSubject);
    EXPECT_EQ(m.senders, std::vector<ProgressSubject*>{&s});
    // After delivery the monitor's current subject is null again, not left pointing at s.
    EXPECT_FALSE(m.hasCurrentSubject());
    EXPECT_EQ(m.getCurrentSubject(), nullptr);
}

TEST(ProgressSubject, CurrentSubjectIsClearedWhenACallbackThrows)
{
    ProgressSubject s;
    Recorder m;
    m.onEvent = [] { throw 1; };
    s.attach(&m);
    // The callback's exception reaches the caller unchanged, yet the current subject is still
    // cleared.
    EXPECT_THROW(s.notifyStarted(""), int);
    EXPECT_EQ(m.getCurrentSubject(), nullptr);
}

TEST(ProgressSubject, NestedDeliveryLeavesNoCurrentSubject)
{
    ProgressSubject outer, inner;
    Recorder m;
    outer.attach(&m);
    inner.attach(&m);
    ProgressSubject* afterNested = &outer;
    m.onEvent = [&] {
        // Only the first event triggers the nested send, so the inner delivery doesn't start
        // another.
        if (m.events.size() == 1) {
            inner.notifyStarted("inner");
            afterNested = m.getCurrentSubject();
        }
    };
    outer.notifyStarted("outer");
    EXPECT_EQ(m.events, (Events{"started outer", "started inner"}));
    // Back in the outer callback after the inner delivery, the current subject is null rather than
    // restored to outer.
    EXPECT_EQ(afterNested, nullptr);
}

TEST(ProgressSubject, MonitorAttachedDuringBroadcastReceivesItLast)
{
    ProgressSubject s;
    Recorder a, b, late;
    // a attaches late while the broadcast is running; late still gets this broadcast after b and
    // stays attached.
    a.onEvent = [&] { s.attach(&late); };
    s.attach(&a);
    s.attach(&b);
    s.notifyStarted("x");
    EXPECT_EQ(late.events, Events{"started x"});
    EXPECT_EQ(printed(s, "t"), "t\nMonitors: 3\n");
}

TEST(ProgressSubject, MonitorDetachingItselfMakesTheNextOneMissTheBroadcast)
{
    ProgressSubject s;
    Recorder a, b, c;
    // a removes itself from inside its own callback; b then misses this broadcast while c still
    // gets it, and b is back for the next one.
    a.onEvent = [&] { s.detach(&a); };
    s.attach(&a);
    s.attach(&b);
    s.attach(&c);
    s.notifyStarted("x");
    EXPECT_EQ(a.events, Events{"started x"});
    EXPECT_TRUE(b.events.empty());
    EXPECT_EQ(c.events, Events{"started x"});
    s.notifyFinished("y");
    EXPECT_EQ(b.events, Events{"finished y"});
}

TEST(ProgressSubject, CancelSetsTheFlagUntilReset)
{
    ProgressSubject s;
    Recorder m;
    s.attach(&m);
    EXPECT_FALSE(s.isCanceled());
    s.cancel();
    EXPECT_TRUE(s.isCanceled());
    // cancel only sets the flag; it sends no notification to monitors.
    EXPECT_TRUE(m.events.empty());
    s.notifyStarted("");
    s.notifyFinished("");
    // Notifying doesn't clear the flag; only resetCanceled does.
    EXPECT_TRUE(s.isCanceled());
    s.resetCanceled();
    EXPECT_FALSE(s.isCanceled());
}

TEST(ProgressSubject, CopiesTakeNeitherMonitorsNorTheFlag)
{
    Recorder a, b;
    ProgressSubject source;
    source.attach(&a);
    source.attach(&b);
    source.cancel();

    // A copy starts fresh, with no monitors and no cancel flag, even though source has both.
    ProgressSubject copy(source);
    EXPECT_FALSE(copy.isCanceled());
    EXPECT_EQ(printed(copy, "c"), "c\nMonitors: 0\n");

    ProgressSubject target;
    target.attach(&a);
    target.cancel();
    // Assigning a fresh subject drops target's monitor and clears its flag.
    target = ProgressSubject();
    EXPECT_FALSE(target.isCanceled());
    EXPECT_EQ(printed(target, "t"), "t\nMonitors: 0\n");

    target = source;
    EXPECT_FALSE(target.isCanceled());
    EXPECT_EQ(printed(target, "t"), "t\nMonitors: 0\n");

    ProgressSubject& self = source;
    // Self-assignment leaves source as it was, monitors and flag included.
    source = self;
    EXPECT_TRUE(source.isCanceled());
    EXPECT_EQ(printed(source, "s"), "s\nMonitors: 2\n");
}

TEST(ProgressProxy, RelaysEveryNotificationWithItselfAsSender)
{
    ProgressSubject s;
    ProgressProxy proxy;
    Recorder m;
    s.attach(&proxy);
    proxy.attach(&m);
    ProgressSubject* proxySubject = nullptr;
    // Reads the proxy's own current subject while it relays, which must be s.
    m.onEvent = [&] { proxySubject = proxy.getCurrentSubject(); };

    s.notifyStarted("a");
    s.notifyProgressed(3u, 10u);
    s.notifyProgressed(std::string("b"));
    s.notifyCanceled("c");
    s.notifyFinished("d");
    EXPECT_EQ(m.events,
              (Events{"started a", "progress 3/10", "status b", "canceled c", "finished d"}));
    // Monitors of the proxy see the proxy as sender, not s.
    for (ProgressSubject* sender : m.senders)
        EXPECT_EQ(sender, static_cast<ProgressSubject*>(&proxy));
    EXPECT_EQ(proxySubject, &s);
    EXPECT_FALSE(proxy.hasCurrentSubject());
}

TEST(ProgressProxy, RelaysThroughOverriddenNotifications)
{
    struct Counting : ProgressProxy {
        int relayed = 0;
        void notifyProgressed(unsigned int done, unsigned int total) override
        {
            ++relayed;
            ProgressProxy::notifyProgressed(done, total);
        }
        using ProgressProxy::notifyProgressed;
    };
    ProgressSubject s;
    Counting proxy;
    Recorder m;
    s.attach(&proxy);
    proxy.attach(&m);
    // The count shows the relay goes through the virtual notifyProgressed, so a subclass can
    // intercept it.
    s.notifyProgressed(1u, 2u);
    EXPECT_EQ(proxy.relayed, 1);
    EXPECT_EQ(m.events, Events{"progress 1/2"});
}

TEST(ProgressProxy, CancelReachesTheReportingSubjectOnlyDuringDelivery)
{
    ProgressSubject s;
    ProgressProxy proxy;
    Recorder m;
    s.attach(&proxy);
    proxy.attach(&m);

    // Outside delivery the proxy has no reporting subject, so cancelling sets only its own flag.
    proxy.cancel();
    EXPECT_TRUE(proxy.isCanceled());
    EXPECT_FALSE(s.isCanceled());

    proxy.resetCanceled();
    // During delivery the monitor's current subject is the proxy, and cancelling it reaches s too.
    m.onEvent = [&] { m.getCurrentSubject()->cancel(); };
    s.notifyProgressed(3u, 10u);
    EXPECT_TRUE(s.isCanceled());
    EXPECT_TRUE(proxy.isCanceled());
}

namespace {

// Sub-tasks A, B, C under a chain that monitor M watches.
struct ChainOfThree : ::testing::Test {
    ProgressSubject a, b, c;
    ProgressChain chain;
    Recorder m;
    void SetUp() override
    {
        chain.append(&a);
        chain.append(&b);
        chain.append(&c);
        chain.attach(&m);
    }
};

} // namespace

TEST_F(ChainOfThree, RelaysOneStartAndOneFinish)
{
    a.notifyStarted("A");
    b.notifyStarted("B");
    c.notifyStarted("C");
    a.notifyFinished("A");
    b.notifyFinished("B");
    c.notifyFinished("C");
    // Only the first sub-task's start and the last one's finish are relayed, so M sees the chain
    // as one task.
    EXPECT_EQ(m.events, (Events{"started A", "finished C"}));
    for (ProgressSubject* sender : m.senders)
        EXPECT_EQ(sender, static_cast<ProgressSubject*>(&chain));
}

TEST_F(ChainOfThree, RelaysCancelNotificationsAndStatusTextsOfEverySubTask)
{
    for (ProgressSubject* s : {&a, &b, &c}) {
        s->notifyCanceled("x");
        s->notifyProgressed(std::string("y"));
    }
    // Cancel notifications and status texts pass through from every sub-task, in order.
    EXPECT_EQ(m.events, (Events{"canceled x", "status y", "canceled x", "status y", "canceled x",
                                "status y"}));
}

TEST_F(ChainOfThree, ReportsOneFigureFromZeroToHundred)
{
    struct Case {
        ProgressSubject* subTask;
        unsigned int done, total;
        const char* event;
    };
    // The expected figures fit index * 100 / 3 plus done * 100 / (total * 3), each rounded down. B
    // at 50 of 100 gives 33 + 16 = 49, and a total of 0 adds nothing to the base. 50000000 * 100
    // exceeds a 32-bit unsigned value, yet 16 comes out, so the product doesn't wrap.
    const Case cases[] = {
        {&a, 0, 10, "progress 0/100"},
        {&a, 10, 10, "progress 33/100"},
        {&b, 50, 100, "progress 49/100"},
        {&c, 100, 100, "progress 99/100"},
        {&c, 0, 0, "progress 66/100"},                // no progress within C
        {&b, 5, 0, "progress 33/100"},                // no progress within B
        {&a, 50000000, 100000000, "progress 16/100"}, // large counts do not wrap
    };
    for (const auto& k : cases) {
        m.events.clear();
        k.subTask->notifyProgressed(k.done, k.total);
        EXPECT_EQ(m.events, Events{k.event}) << k.done << " of " << k.total;
    }
}

TEST_F(ChainOfThree, CancelGoesToTheReportingSubTaskOnly)
{
    // Outside delivery a chain cancel reaches nothing, not even the chain's own flag.
    chain.cancel();
    EXPECT_FALSE(a.isCanceled() || b.isCanceled() || c.isCanceled() || chain.isCanceled());

    // Inside b's delivery the current subject is the chain, and the cancel goes to b alone.
    m.onEvent = [&] { m.getCurrentSubject()->cancel(); };
    b.notifyProgressed(1u, 2u);
    EXPECT_TRUE(b.isCanceled());
    EXPECT_FALSE(a.isCanceled());
    EXPECT_FALSE(c.isCanceled());
    EXPECT_FALSE(chain.isCanceled());
}

TEST_F(ChainOfThree, CancelTravelsDownThroughProxyAndChain)
{
    ProgressProxy proxy;
    Recorder dialog;
    chain.detach(&m);
    chain.attach(&proxy);
    proxy.attach(&dialog);
    // The dialog cancels the proxy, the proxy passes it to the chain it is hearing, and the chain
    // passes it to c, which reported.
    dialog.onEvent = [&] { dialog.getCurrentSubject()->cancel(); };
    c.notifyProgressed(std::string("working"));
    EXPECT_EQ(dialog.events, Events{"status working"});
    EXPECT_TRUE(c.isCanceled());
    EXPECT_TRUE(proxy.isCanceled());
    EXPECT_FALSE(chain.isCanceled());
    EXPECT_FALSE(a.isCanceled() || b.isCanceled());
}

TEST_F(ChainOfThree, IgnoresReportsFromSubjectsOutsideTheList)
{
    ProgressSubject stranger;
    stranger.attach(&m);
    m.events.clear();
    // After clear, a's start, finish and counts are dropped, while its status text still reaches
    // m.
    chain.clear();
    a.notifyStarted("");
    a.notifyFinished("");
    a.notifyProgressed(1u, 2u);
    a.notifyProgressed(std::string("still attached"));
    EXPECT_EQ(m.events, Events{"status still attached"});
}

TEST(ProgressChain, SingleSubTaskReportsItsOwnPercentage)
{
    ProgressSubject only;
    ProgressChain chain;
    Recorder m;
    chain.append(&only);
    chain.attach(&m);
    only.notifyStarted("s");
    only.notifyProgressed(7u, 8u);
    only.notifyFinished("f");
    // With one sub-task the figure is its own percentage rounded down: 7 of 8 gives 87.
    EXPECT_EQ(m.events, (Events{"started s", "progress 87/100", "finished f"}));
}

TEST(ProgressChain, LastOfFourReachesHundred)
{
    ProgressSubject s[4];
    ProgressChain chain;
    Recorder m;
    for (auto& t : s)
        chain.append(&t);
    chain.attach(&m);
    s[3].notifyProgressed(9u, 9u);
    // The fourth of four starts at 75, and 9 of 9 adds 25.
    EXPECT_EQ(m.events, Events{"progress 100/100"});
}

TEST(ProgressChain, DuplicateSubTaskUsesItsFirstPosition)
{
    ProgressSubject a, b;
    ProgressChain chain;
    Recorder m;
    chain.append(&a);
    chain.append(&b);
    chain.append(&a);
    chain.attach(&m);
    // The chain attaches to a once although a appears twice in the list.
    EXPECT_EQ(printed(a, ""), "\nMonitors: 1\n"); // attached once
    a.notifyProgressed(1u, 1u);
    a.notifyStarted("a");
    a.notifyFinished("a");
    // Counts from a use position 0 of 3, giving 33; a also sits last, so its finish is relayed as
    // well as its start.
    EXPECT_EQ(m.events, (Events{"progress 33/100", "started a", "finished a"}));
}

TEST(ProgressChain, RemoveErasesTheFirstOccurrenceAndDetaches)
{
    ProgressSubject a, b, stranger;
    ProgressChain chain;
    Recorder m;
    chain.append(&a);
    chain.append(&b);
    chain.attach(&m);

    // Removing a sub-task that isn't in the list is ignored, and b still counts as the last of
    // two.
    chain.remove(&stranger);
    b.notifyProgressed(1u, 1u);
    EXPECT_EQ(m.events, Events{"progress 100/100"});

    chain.remove(&a);
    // remove detaches the chain from a, and b becomes the only sub-task, so its start is relayed
    // and 1 of 2 gives 50.
    EXPECT_EQ(printed(a, ""), "\nMonitors: 0\n");
    m.events.clear();
    b.notifyStarted("b");
    b.notifyProgressed(1u, 2u);
    EXPECT_EQ(m.events, (Events{"started b", "progress 50/100"}));
}

TEST(ProgressChain, PrintsItsOwnMonitors)
{
    ProgressSubject a;
    ProgressChain chain;
    Recorder m1, m2;
    chain.append(&a);
    chain.attach(&m1);
    chain.attach(&m2);
    // print reports the chain's own monitors, not those of its sub-tasks.
    EXPECT_EQ(printed(chain, "chain"), "chain\nMonitors: 2\n");
}
