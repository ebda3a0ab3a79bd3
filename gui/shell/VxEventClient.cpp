/*
 * Keeps one process-wide list of event clients and delivers each event, undo action or
 * end-of-sequence notice to every listed client in list order before returning. A client enters
 * the list in its constructor and leaves it in its destructor. Delivery walks the list by index,
 * and a stack of open pass positions lets a destructor that runs during delivery shift every pass,
 * so no client is skipped or repeated. dispatch maps an event code to its per-kind virtual
 * handler, whose default forwards to the group handler. The batch flag is the only other shared
 * state.
 */
#include "gui/shell/VxEventClient.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/foundation/Exception.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxSliceAction.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"

namespace voxira {

namespace {

// The process-wide state of the bus. A function-local static, so it exists before the first
// client (the static stack server) is built and is destroyed after it.
struct EventBus {
    std::vector<VxEventClient*> clients;
    // The next position of every delivery pass in progress, innermost last.
    std::vector<std::size_t*> passes;
    // Whether an event sequence is open; only enableEventBatch changes it, and it refuses to set
    // the value it already has.
    bool batch = false;
};

EventBus& bus()
{
    static EventBus instance;
    return instance;
}

// Walks the client list by position. Removing a client in front of a pass's position moves
// that position back with the list, so every client that stays registered is reached
// exactly once; clients appended meanwhile are reached at the end of the pass.
template <class F> void deliver(F&& f)
{
    EventBus& b = bus();
    std::size_t position = 0;
    // Registered before the loop so that a destructor run by a handler can adjust this pass. The
    // guard pops it on every exit, including a handler's exception, so passes stays a stack that
    // matches the live calls.
    b.passes.push_back(&position);
    struct PassGuard {
        EventBus& b;
        ~PassGuard() { b.passes.pop_back(); }
    } guard{b};
    // The size is read again on each round because handlers may add or remove clients.
    while (position < b.clients.size()) {
        VxEventClient* client = b.clients[position];
        // Advanced before the call, so a destructor sees the client being served as already behind
        // the position. Example: clients A, B, C with B being served (position 2). If B is
        // destroyed, index 1 is below 2, so position becomes 1, and C, now at index 1, comes next.
        ++position;
        f(*client);
    }
}

const char* const EnableBatchWhere = "void VxEventClient::enableEventBatch(const bool)";
const char* const BatchOpenMessage = "An event sequence is already open";
const char* const NoBatchMessage = "There is no event sequence to end";

} // namespace

VxEventClient::VxEventClient()
{
    EventBus& b = bus();
    // The lookup keeps a client listed once, so it is called once per pass.
    if (std::find(b.clients.begin(), b.clients.end(), this) == b.clients.end())
        b.clients.push_back(this);
}

VxEventClient::~VxEventClient()
{
    EventBus& b = bus();
    // Walks backwards so that erasing index i leaves the indices still to visit valid; every
    // occurrence is removed.
    for (std::size_t i = b.clients.size(); i-- > 0;) {
        if (b.clients[i] != this) continue;
        b.clients.erase(b.clients.begin() + static_cast<std::ptrdiff_t>(i));
        // Every open pass, nested ones included, whose position lies beyond the erased index moves
        // back by one. If the erased index equals the position, the client sliding into it has not
        // been served yet and is served next.
        for (std::size_t* position : b.passes)
            if (i < *position) --*position;
    }
}

void VxEventClient::send(VxEvent& event)
{
    // The sender is recorded on the event before delivery, and the sender receives the event like
    // any other client.
    event.setSender(this);
    broadcast(event);
}

void VxEventClient::broadcast(VxEvent& event)
{
    deliver([&event](VxEventClient& client) { client.dispatch(event); });
}

void VxEventClient::broadcastAction(VxAction& action)
{
    deliver([&action](VxEventClient& client) { client.dispatchAction(action); });
}

void VxEventClient::dispatch(VxEvent& event)
{
    // Selects by the numeric code, then downcasts by reference. An object of the wrong class makes
    // the cast throw std::bad_cast, which leaves deliver, so later clients do not receive the
    // event. Codes without a case are dropped.
    switch (event.getType()) {
    case VxStackOpenEvent::Code:
        stackOpenEvent(dynamic_cast<VxStackOpenEvent&>(event));
        break;
    case VxStackCloseEvent::Code:
        stackCloseEvent(dynamic_cast<VxStackCloseEvent&>(event));
        break;
    case VxStackNameEvent::Code:
        stackNameEvent(dynamic_cast<VxStackNameEvent&>(event));
        break;
    case VxStackFileNameEvent::Code:
        stackFileNameEvent(dynamic_cast<VxStackFileNameEvent&>(event));
        break;
    case VxStackModifyEvent::Code:
        stackModifyEvent(dynamic_cast<VxStackModifyEvent&>(event));
        break;
    case VxStackRegistrationEvent::Code:
        stackRegistrationEvent(dynamic_cast<VxStackRegistrationEvent&>(event));
        break;
    case VxStackSliceSpacingEvent::Code:
        stackSliceSpacingEvent(dynamic_cast<VxStackSliceSpacingEvent&>(event));
        break;
    case VxStackImageCalibrationEvent::Code:
        stackImageCalibrationEvent(dynamic_cast<VxStackImageCalibrationEvent&>(event));
        break;
    case VxSliceAnnotationEvent::Code:
        sliceAnnotationEvent(dynamic_cast<VxSliceAnnotationEvent&>(event));
        break;
    case VxSliceLockEvent::Code:
        sliceLockEvent(dynamic_cast<VxSliceLockEvent&>(event));
        break;
    case VxSliceNameEvent::Code:
        sliceNameEvent(dynamic_cast<VxSliceNameEvent&>(event));
        break;
    case VxSliceSpacingEvent::Code:
        sliceSpacingEvent(dynamic_cast<VxSliceSpacingEvent&>(event));
        break;
    case VxSliceImageCalibrationEvent::Code:
        sliceImageCalibrationEvent(dynamic_cast<VxSliceImageCalibrationEvent&>(event));
        break;
    case VxSliceItemSelectionEvent::Code:
        sliceItemSelectionEvent(dynamic_cast<VxSliceItemSelectionEvent&>(event));
        break;
    case VxModelCreateEvent::Code:
        modelCreateEvent(dynamic_cast<VxModelCreateEvent&>(event));
        break;
    case VxModelDeleteEvent::Code:
        modelDeleteEvent(dynamic_cast<VxModelDeleteEvent&>(event));
        break;
    case VxModelPropertiesEvent::Code:
        modelPropertiesEvent(dynamic_cast<VxModelPropertiesEvent&>(event));
        break;
    case VxModelItemCreateEvent::Code:
        modelItemCreateEvent(dynamic_cast<VxModelItemCreateEvent&>(event));
        break;
    case VxModelItemDeleteEvent::Code:
        modelItemDeleteEvent(dynamic_cast<VxModelItemDeleteEvent&>(event));
        break;
    case VxModelItemVertexEvent::Code:
        modelItemVertexEvent(dynamic_cast<VxModelItemVertexEvent&>(event));
        break;
    case VxModelItemAttributeEvent::Code:
        modelItemAttributeEvent(dynamic_cast<VxModelItemAttributeEvent&>(event));
        break;
    case VxModelItemSelectEvent::Code:
        modelItemSelectEvent(dynamic_cast<VxModelItemSelectEvent&>(event));
        break;
    case VxModelItemConvertEvent::Code:
        modelItemConvertEvent(dynamic_cast<VxModelItemConvertEvent&>(event));
        break;
    case VxPoseCreateEvent::Code:
        poseCreateEvent(dynamic_cast<VxPoseCreateEvent&>(event));
        break;
    case VxPoseDeleteEvent::Code:
        poseDeleteEvent(dynamic_cast<VxPoseDeleteEvent&>(event));
        break;
    // Preferences have no group handler; their own handler is the only place to react.
    case VxPreferencesEvent::Code:
        preferencesEvent(dynamic_cast<VxPreferencesEvent&>(event));
        break;
    default:
        break;
    }
}

void VxEventClient::dispatchAction(VxAction& action)
{
    // A pointer cast, so a non-slice action gives null and is ignored instead of throwing.
    if (auto* sliceAction = dynamic_cast<VxSliceAction*>(&action)) sliceActionEvent(*sliceAction);
}

void VxEventClient::enableEventBatch(const bool enable)
{
    EventBus& b = bus();
    // Opening twice, or closing when nothing is open, throws before any state changes.
    if (enable == b.batch)
        throwError<UsageError>(EnableBatchWhere, enable ? BatchOpenMessage : NoBatchMessage);
    // The flag is cleared before the notice goes out, so eventBatchEnd handlers already see
    // isEventBatchEnabled() return false.
    b.batch = enable;
    if (!enable) endEventBatch();
}

bool VxEventClient::isEventBatchEnabled()
{
    return bus().batch;
}

void VxEventClient::endEventBatch()
{
    // Ignores the flag: calling it directly notifies every client without closing a sequence.
    deliver([](VxEventClient& client) { client.eventBatchEnd(); });
}

// Empty group handlers, reached from the per-kind handlers below unless a client overrides the
// per-kind one.
void VxEventClient::stackEvent(VxStackEvent&) {}
void VxEventClient::sliceEvent(VxSliceEvent&) {}
void VxEventClient::modelEvent(VxModelEvent&) {}
void VxEventClient::modelItemEvent(VxModelItemEvent&) {}
void VxEventClient::poseEvent(VxPoseEvent&) {}

// Passes the event on as its group's base type; overriding this handler cuts that path for this
// kind only.
void VxEventClient::stackOpenEvent(VxStackOpenEvent& event)
{
    stackEvent(event);
}
void VxEventClient::stackCloseEvent(VxStackCloseEvent& event)
{
    stackEvent(event);
}
void VxEventClient::stackFileNameEvent(VxStackFileNameEvent& event)
{
    stackEvent(event);
}
void VxEventClient::stackNameEvent(VxStackNameEvent& event)
{
    stackEvent(event);
}
void VxEventClient::stackModifyEvent(VxStackModifyEvent& event)
{
    stackEvent(event);
}
void VxEventClient::stackRegistrationEvent(VxStackRegistrationEvent& event)
{
    stackEvent(event);
}
void VxEventClient::stackSliceSpacingEvent(VxStackSliceSpacingEvent& event)
{
    stackEvent(event);
}
void VxEventClient::stackImageCalibrationEvent(VxStackImageCalibrationEvent& event)
{
    stackEvent(event);
}

void VxEventClient::sliceAnnotationEvent(VxSliceAnnotationEvent& event)
{
    sliceEvent(event);
}
void VxEventClient::sliceLockEvent(VxSliceLockEvent& event)
{
    sliceEvent(event);
}
void VxEventClient::sliceNameEvent(VxSliceNameEvent& event)
{
    sliceEvent(event);
}
void VxEventClient::sliceSpacingEvent(VxSliceSpacingEvent& event)
{
    sliceEvent(event);
}
void VxEventClient::sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event)
{
    sliceEvent(event);
}
void VxEventClient::sliceItemSelectionEvent(VxSliceItemSelectionEvent& event)
{
    sliceEvent(event);
}

void VxEventClient::sliceActionEvent(VxSliceAction& action)
{
    // Only insertion/deletion actions have their own handler; any other slice action stops here.
    if (auto* change = dynamic_cast<VxSliceInsertionDeletionAction*>(&action))
        sliceInsertionDeletionActionEvent(*change);
}
void VxEventClient::sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction&) {}

void VxEventClient::modelCreateEvent(VxModelCreateEvent& event)
{
    modelEvent(event);
}
void VxEventClient::modelDeleteEvent(VxModelDeleteEvent& event)
{
    modelEvent(event);
}
void VxEventClient::modelPropertiesEvent(VxModelPropertiesEvent& event)
{
    modelEvent(event);
}

void VxEventClient::modelItemCreateEvent(VxModelItemCreateEvent& event)
{
    modelItemEvent(event);
}
void VxEventClient::modelItemDeleteEvent(VxModelItemDeleteEvent& event)
{
    modelItemEvent(event);
}
void VxEventClient::modelItemVertexEvent(VxModelItemVertexEvent& event)
{
    modelItemEvent(event);
}
void VxEventClient::modelItemAttributeEvent(VxModelItemAttributeEvent& event)
{
    modelItemEvent(event);
}
void VxEventClient::modelItemSelectEvent(VxModelItemSelectEvent& event)
{
    modelItemEvent(event);
}
void VxEventClient::modelItemConvertEvent(VxModelItemConvertEvent& event)
{
    modelItemEvent(event);
}

void VxEventClient::poseCreateEvent(VxPoseCreateEvent& event)
{
    poseEvent(event);
}
void VxEventClient::poseDeleteEvent(VxPoseDeleteEvent& event)
{
    poseEvent(event);
}

void VxEventClient::preferencesEvent(VxPreferencesEvent&) {}
// Empty by default; reached on each client whenever a sequence closes or endEventBatch is called.
void VxEventClient::eventBatchEnd() {}

} // namespace voxira
