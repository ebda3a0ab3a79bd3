/*
 * Tests the event bus shared by every VxEventClient. send and broadcast visit each live client in
 * registration order, and clients made or destroyed during a walk are neither skipped nor called
 * twice. A nested send finishes before the outer walk goes on, and each event type code selects
 * one handler. Batches open and close once, and a throwing handler stops the walk without leaving
 * it stuck. RecordingClient appends an EventRecord with the client name, handler, sender and event
 * to a shared log, and eventClients and eventTrail reduce that log to names or name:handler
 * strings. Clients receive broadcasts just by being constructed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "core/stack/Model.h"
#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using voxira::testing::eventClients;
using voxira::testing::EventRecord;
using voxira::testing::eventTrail;
using voxira::testing::RecordingClient;

namespace {

// An event with any type code, for the codes no class has and for mismatched classes.
class BusCodedEvent : public VxEvent {
public:
    // The code is returned as given, so tests can send codes no real event uses or pair a real
    // code with the wrong class.
    explicit BusCodedEvent(int code) : code_(code) {}
    int getType() const override { return code_; }

private:
    int code_;
};

// Three clients A, B, C registered in that order, and room for more made by the hooks.
struct BusClients {
    // log is declared before the clients, so it is built before they take a reference to it and is
    // destroyed after them.
    std::vector<EventRecord> log;
    std::unique_ptr<RecordingClient> a = std::make_unique<RecordingClient>("A", log);
    std::unique_ptr<RecordingClient> b = std::make_unique<RecordingClient>("B", log);
    std::unique_ptr<RecordingClient> c = std::make_unique<RecordingClient>("C", log);
    // Clients created inside handlers are kept here so they live for the rest of the case and are
    // destroyed with it.
    std::vector<std::unique_ptr<RecordingClient>> extra;
};

struct BusDeliveryCase {
    const char* name;
    // arrange installs handlers on the fresh clients before B sends the event.
    std::function<void(BusClients&)> arrange;
    std::vector<std::string> expected; // clients in the order they received the event(s)
};

// Each case sends a VxStackNameEvent from B; the expected lists show that the sender is called at
// its own place in the order, not first.
const BusDeliveryCase busDeliveryCases[] = {
    {"registration order, sender at its own place", [](BusClients&) {}, {"A", "B", "C"}},
    {"client created in a handler gets the event last",
     [](BusClients& s) {
         // The empty check limits this to one extra client even if A's handler runs more than
         // once.
         s.a->onEvent = [&s](VxEvent&) {
             if (s.extra.empty()) s.extra.push_back(std::make_unique<RecordingClient>("D", s.log));
         };
     },
     {"A", "B", "C", "D"}},
    {"client behind destroyed in a handler is not called",
     [](BusClients& s) { s.a->onEvent = [&s](VxEvent&) { s.b.reset(); }; },
     {"A", "C"}},
    {"client before destroyed in a handler does not make the next one skipped",
     [](BusClients& s) { s.b->onEvent = [&s](VxEvent&) { s.a.reset(); }; },
     {"A", "B", "C"}},
    {"current client destroyed in its own handler",
     [](BusClients& s) { s.b->onEvent = [&s](VxEvent&) { s.b.reset(); }; },
     {"A", "B", "C"}},
    {"nested send finishes before the outer pass goes on",
     [](BusClients& s) {
         // Only the outer stack-name event starts a nested send; the inner modify event returns
         // early, so nothing recurses. The order is A and B for the outer event, then A, B and C
         // for the inner one, then C for the outer one.
         s.b->onEvent = [&s](VxEvent& e) {
             if (e.getType() != VxStackNameEvent::Code) return;
             VxStackModifyEvent inner(nullptr);
             s.b->send(inner);
         };
     },
     {"A", "B", "A", "B", "C", "C"}},
    {"nested send that destroys a client keeps the outer position",
     [](BusClients& s) {
         s.b->onEvent = [&s](VxEvent& e) {
             if (e.getType() != VxStackNameEvent::Code) return;
             // C's new handler runs first inside the nested send and destroys A, which the outer
             // walk has already passed, so the outer walk still reaches C.
             s.c->onEvent = [&s](VxEvent&) { s.a.reset(); };
             VxStackModifyEvent inner(nullptr);
             s.b->send(inner);
         };
     },
     {"A", "B", "A", "B", "C", "C"}},
};

} // namespace

// Each case builds fresh clients, so handlers and log entries cannot carry over from one case to
// the next, and the sender must still read B after the walk.
TEST(VxEventClient, DeliveryReachesEveryRegisteredClientOnceInOrder)
{
    for (const auto& c : busDeliveryCases) {
        SCOPED_TRACE(c.name);
        BusClients s;
        c.arrange(s);
        VxStackNameEvent event(nullptr);
        RecordingClient* sender = s.b.get();
        sender->send(event);
        EXPECT_EQ(eventClients(s.log), c.expected);
        EXPECT_EQ(event.getSender(), sender);
    }
}

// broadcast leaves the sender as it is: a new event reaches everyone with a null sender, and after
// C sends it a second broadcast still reports C. This gives 3 plus 3 records.
TEST(VxEventClient, SendSetsTheSenderAndBroadcastKeepsIt)
{
    BusClients s;
    VxSliceNameEvent event(nullptr);
    EXPECT_EQ(event.getSender(), nullptr);
    VxEventClient::broadcast(event);
    ASSERT_EQ(s.log.size(), 3u);
    EXPECT_EQ(s.log[0].sender, nullptr);
    s.log.clear();
    s.c->send(event);
    VxEventClient::broadcast(event);
    ASSERT_EQ(s.log.size(), 6u);
    for (const auto& r : s.log) {
        EXPECT_EQ(r.sender, s.c.get());
        EXPECT_EQ(r.object, &event);
    }
}

// The codes run 0 to 25, one per event class; dispatch on a single client must call only the
// handler named for that code and pass the same event object.
TEST(VxEventClient, EachEventClassReachesItsOwnHandler)
{
    struct Row {
        std::unique_ptr<VxEvent> event;
        int code;
        const char* handler;
    };
    std::vector<Row> rows;
    auto add = [&rows](VxEvent* e, int code, const char* handler) {
        rows.push_back({std::unique_ptr<VxEvent>(e), code, handler});
    };
    add(new VxStackOpenEvent(nullptr), 0, "stackOpenEvent");
    add(new VxStackCloseEvent(nullptr), 1, "stackCloseEvent");
    add(new VxStackNameEvent(nullptr), 2, "stackNameEvent");
    add(new VxStackFileNameEvent(nullptr), 3, "stackFileNameEvent");
    add(new VxStackModifyEvent(nullptr), 4, "stackModifyEvent");
    add(new VxStackRegistrationEvent(nullptr), 5, "stackRegistrationEvent");
    add(new VxStackSliceSpacingEvent(nullptr), 6, "stackSliceSpacingEvent");
    add(new VxStackImageCalibrationEvent(nullptr), 7, "stackImageCalibrationEvent");
    add(new VxSliceAnnotationEvent(nullptr), 8, "sliceAnnotationEvent");
    add(new VxSliceLockEvent(nullptr), 9, "sliceLockEvent");
    add(new VxSliceNameEvent(nullptr), 10, "sliceNameEvent");
    add(new VxSliceSpacingEvent(nullptr), 11, "sliceSpacingEvent");
    add(new VxSliceImageCalibrationEvent(nullptr), 12, "sliceImageCalibrationEvent");
    add(new VxSliceItemSelectionEvent(nullptr), 13, "sliceItemSelectionEvent");
    add(new VxModelCreateEvent(nullptr), 14, "modelCreateEvent");
    add(new VxModelDeleteEvent(nullptr), 15, "modelDeleteEvent");
    add(new VxModelPropertiesEvent(nullptr), 16, "modelPropertiesEvent");
    add(new VxModelItemCreateEvent(nullptr), 17, "modelItemCreateEvent");
    add(new VxModelItemDeleteEvent(nullptr), 18, "modelItemDeleteEvent");
    add(new VxModelItemVertexEvent(nullptr), 19, "modelItemVertexEvent");
    add(new VxModelItemAttributeEvent(nullptr), 20, "modelItemAttributeEvent");
    add(new VxModelItemSelectEvent(nullptr), 21, "modelItemSelectEvent");
    add(new VxModelItemConvertEvent(nullptr), 22, "modelItemConvertEvent");
    add(new VxPoseCreateEvent(nullptr), 23, "poseCreateEvent");
    add(new VxPoseDeleteEvent(nullptr), 24, "poseDeleteEvent");
    add(new VxPreferencesEvent(), 25, "preferencesEvent");

    std::vector<EventRecord> log;
    RecordingClient client("A", log);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.handler);
        log.clear();
        // Checking the code first ties each number to its class, so a renumbering shows up here
        // rather than as a wrong handler.
        EXPECT_EQ(row.event->getType(), row.code);
        client.dispatch(*row.event);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].handler, row.handler);
        EXPECT_EQ(log[0].object, row.event.get());
    }
}

// A client that overrides one kind's handler and that kind's group handler.
class BusGroupClient : public VxEventClient {
public:
    std::vector<std::string> calls;
    void stackNameEvent(VxStackNameEvent&) override { calls.push_back("stackNameEvent"); }
    void stackEvent(VxStackEvent&) override { calls.push_back("stackEvent"); }
    void sliceActionEvent(VxSliceAction&) override { calls.push_back("sliceActionEvent"); }
};

// The name event reaches its own override, and the close event has none, so it falls to
// stackEvent. The slice name event meets no override and adds no entry, and the insertion-deletion
// action reaches sliceActionEvent.
TEST(VxEventClient, AKindsOwnHandlerTakesItsEventsAndTheGroupHandlerTheRestOfTheGroup)
{
    BusGroupClient client;
    VxStackNameEvent name(nullptr);
    VxStackCloseEvent close(nullptr);
    VxSliceNameEvent slice(nullptr);
    VxSliceInsertionDeletionAction change(nullptr);
    client.dispatch(name);
    client.dispatch(close);
    client.dispatch(slice);
    client.dispatchAction(change);
    EXPECT_EQ(client.calls,
              std::vector<std::string>({"stackNameEvent", "stackEvent", "sliceActionEvent"}));
}

// Codes outside 0 to 25 pass through broadcast without calling any handler or throwing. A known
// code on the wrong class makes dispatch throw std::bad_cast, as a dynamic_cast to a reference
// does.
TEST(VxEventClient, UnknownCodesReachNoHandlerAndMismatchedClassesThrow)
{
    BusClients s;
    for (int code : {26, -1, 1000}) {
        BusCodedEvent event(code);
        EXPECT_NO_THROW(VxEventClient::broadcast(event)) << code;
    }
    EXPECT_TRUE(s.log.empty());

    BusCodedEvent mismatched(VxStackFileNameEvent::Code);
    EXPECT_THROW(s.a->dispatch(mismatched), std::bad_cast);
}

// Closing with no open batch, or opening one twice, throws UsageError and leaves the state as it
// was; opening a batch sends nothing to the clients.
TEST(VxEventClient, BatchOpensAndClosesOnceAndEndsOnEveryClient)
{
    BusClients s;
    ASSERT_FALSE(VxEventClient::isEventBatchEnabled());
    voxira::testing::expectError<UsageError>([] { VxEventClient::enableEventBatch(false); },
                                             "void VxEventClient::enableEventBatch(const bool)",
                                             "There is no event sequence to end");
    EXPECT_FALSE(VxEventClient::isEventBatchEnabled());

    VxEventClient::enableEventBatch(true);
    EXPECT_TRUE(VxEventClient::isEventBatchEnabled());
    voxira::testing::expectError<UsageError>([] { VxEventClient::enableEventBatch(true); },
                                             "void VxEventClient::enableEventBatch(const bool)",
                                             "An event sequence is already open");
    EXPECT_TRUE(VxEventClient::isEventBatchEnabled());
    EXPECT_TRUE(s.log.empty());

    // Batch ends go through the same walk: a client created meanwhile gets one too.
    s.a->onBatchEnd = [&s] {
        if (s.extra.empty()) s.extra.push_back(std::make_unique<RecordingClient>("D", s.log));
    };
    // Closing the batch walks the clients like an event does, so D, created by A's batch-end
    // handler, is reached at the end of the same walk.
    VxEventClient::enableEventBatch(false);
    EXPECT_FALSE(VxEventClient::isEventBatchEnabled());
    EXPECT_EQ(eventTrail(s.log), std::vector<std::string>({"A:eventBatchEnd", "B:eventBatchEnd",
                                                           "C:eventBatchEnd", "D:eventBatchEnd"}));
}

// B's handler throws during a send from A, so C is never called and the exception reaches the
// caller, while the open batch stays open.
TEST(VxEventClient, ThrowingHandlerStopsThePassAndLeavesTheBusUsable)
{
    BusClients s;
    s.b->onEvent = [](VxEvent&) { throwError<ValueError>("where", "handler failed"); };
    VxEventClient::enableEventBatch(true);
    VxPoseCreateEvent event(nullptr);
    voxira::testing::expectError<ValueError>([&] { s.a->send(event); }, "where", "handler failed");
    EXPECT_EQ(eventClients(s.log), std::vector<std::string>({"A", "B"}));
    EXPECT_TRUE(VxEventClient::isEventBatchEnabled());
    VxEventClient::enableEventBatch(false);

    // No stale pass position is left behind: removals later move no phantom walk.
    s.b->onEvent = nullptr;
    s.log.clear();
    s.a.reset();
    VxEventClient::broadcast(event);
    EXPECT_EQ(eventClients(s.log), std::vector<std::string>({"B", "C"}));
}

// For a slice action, broadcastAction calls sliceActionEvent on all three clients, but a plain
// VxAction reaches no handler at all.
TEST(VxEventClient, SliceActionsReachEveryClientAndOtherActionsNone)
{
    BusClients s;
    VxSliceAction sliceAction(nullptr);
    VxEventClient::broadcastAction(sliceAction);
    EXPECT_EQ(eventTrail(s.log),
              std::vector<std::string>(
                  {"A:sliceActionEvent", "B:sliceActionEvent", "C:sliceActionEvent"}));
    EXPECT_EQ(s.log[0].object, &sliceAction);

    s.log.clear();
    VxAction plain;
    VxEventClient::broadcastAction(plain);
    EXPECT_TRUE(s.log.empty());
}

// Fresh events start unset: unlocked, with null models, with property sets holding no values, and
// with an empty selection.
TEST(VxEventClient, EventPayloadsStartEmptyAndKeepWhatIsSet)
{
    VxSliceLockEvent lock(nullptr);
    EXPECT_FALSE(lock.isLocked());
    lock.setLocked(true);
    EXPECT_TRUE(lock.isLocked());

    Model oldModel;
    Model newModel;
    VxModelItemConvertEvent convert(nullptr);
    EXPECT_EQ(convert.getOldModel(), nullptr);
    EXPECT_EQ(convert.getNewModel(), nullptr);
    convert.setOldModel(&oldModel);
    convert.setNewModel(&newModel);
    EXPECT_EQ(convert.getOldModel(), &oldModel);
    EXPECT_EQ(convert.getNewModel(), &newModel);

    VxModelPropertiesEvent properties(&newModel);
    EXPECT_EQ(&properties.getModel(), &newModel);
    EXPECT_FALSE(properties.getProperties().hasPrimitive());
    EXPECT_FALSE(properties.getItemProperties().hasThickness());
    ModelProperties values;
    values.setPrimitive(1);
    ModelItemProperties itemValues;
    itemValues.setThickness(2.5f);
    properties.setProperties(values);
    properties.setItemProperties(itemValues);
    EXPECT_EQ(properties.getProperties().getPrimitive(), 1);
    EXPECT_EQ(properties.getItemProperties().getThickness(), 2.5f);

    VxSliceItemSelectionEvent selection(nullptr);
    EXPECT_TRUE(selection.getSelection().isEmpty());
}

// getModel throws ProgramError when the event was built with a null model, rather than returning a
// null reference.
TEST(VxEventClient, ModelEventWithoutModelThrowsOnAccess)
{
    VxModelCreateEvent event(nullptr);
    voxira::testing::expectError<ProgramError>([&] { event.getModel(); },
                                               "Model& VxModelEvent::getModel()", "Model is null");
}
