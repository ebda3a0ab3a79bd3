#pragma once

namespace voxira {

class VxEvent;
class VxAction;
class VxModelCreateEvent;
class VxModelDeleteEvent;
class VxModelEvent;
class VxModelItemAttributeEvent;
class VxModelItemConvertEvent;
class VxModelItemCreateEvent;
class VxModelItemDeleteEvent;
class VxModelItemEvent;
class VxModelItemSelectEvent;
class VxModelItemVertexEvent;
class VxModelPropertiesEvent;
class VxPoseCreateEvent;
class VxPoseDeleteEvent;
class VxPoseEvent;
class VxPreferencesEvent;
class VxSliceAction;
class VxSliceAnnotationEvent;
class VxSliceEvent;
class VxSliceImageCalibrationEvent;
class VxSliceInsertionDeletionAction;
class VxSliceItemSelectionEvent;
class VxSliceLockEvent;
class VxSliceNameEvent;
class VxSliceSpacingEvent;
class VxStackCloseEvent;
class VxStackEvent;
class VxStackFileNameEvent;
class VxStackImageCalibrationEvent;
class VxStackModifyEvent;
class VxStackNameEvent;
class VxStackOpenEvent;
class VxStackRegistrationEvent;
class VxStackSliceSpacingEvent;

// Base of every GUI object that reacts to changes of the open stacks. A client enters one
// process-wide list when constructed and leaves it when destroyed; an event sent on the bus
// reaches the handler for its kind on every client, in registration order, before the send
// returns. A client overrides the handler of one kind, or the handler of its whole group: by
// default each kind's handler passes the event on to its group's (stackEvent, sliceEvent,
// modelEvent, modelItemEvent, poseEvent), which does nothing unless overridden; so does
// every other handler.
class VxEventClient {
public:
    VxEventClient();
    virtual ~VxEventClient();
    VxEventClient(const VxEventClient&) = delete;
    VxEventClient& operator=(const VxEventClient&) = delete;

    // Sets this client as the sender, then broadcasts the event.
    void send(VxEvent& event);
    // Delivers to every client (the sender, if any, at its own place in the list).
    static void broadcast(VxEvent& event);
    // Delivers an undo action to every client through dispatchAction.
    static void broadcastAction(VxAction& action);

    // Calls the handler of the event's kind; unknown codes are ignored. An event whose
    // class does not match its code throws std::bad_cast.
    void dispatch(VxEvent& event);
    // Passes a slice action to sliceActionEvent; other actions are ignored.
    void dispatchAction(VxAction& action);

    // Opens (true) or closes (false) an event sequence; closing calls eventBatchEnd on
    // every client. Throws UsageError when the sequence is already in that state.
    static void enableEventBatch(const bool enable);
    static bool isEventBatchEnabled();
    static void endEventBatch();

    // The groups: every event of the group reaches its handler unless the client overrides
    // the handler of the event's own kind.
    virtual void stackEvent(VxStackEvent& event);
    virtual void sliceEvent(VxSliceEvent& event);
    virtual void modelEvent(VxModelEvent& event);
    virtual void modelItemEvent(VxModelItemEvent& event);
    virtual void poseEvent(VxPoseEvent& event);

    virtual void stackOpenEvent(VxStackOpenEvent& event);
    virtual void stackCloseEvent(VxStackCloseEvent& event);
    virtual void stackFileNameEvent(VxStackFileNameEvent& event);
    virtual void stackNameEvent(VxStackNameEvent& event);
    virtual void stackModifyEvent(VxStackModifyEvent& event);
    virtual void stackRegistrationEvent(VxStackRegistrationEvent& event);
    virtual void stackSliceSpacingEvent(VxStackSliceSpacingEvent& event);
    virtual void stackImageCalibrationEvent(VxStackImageCalibrationEvent& event);
    virtual void sliceAnnotationEvent(VxSliceAnnotationEvent& event);
    virtual void sliceActionEvent(VxSliceAction& action);
    virtual void sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action);
    virtual void sliceLockEvent(VxSliceLockEvent& event);
    virtual void sliceNameEvent(VxSliceNameEvent& event);
    virtual void sliceSpacingEvent(VxSliceSpacingEvent& event);
    virtual void sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event);
    virtual void sliceItemSelectionEvent(VxSliceItemSelectionEvent& event);
    virtual void modelCreateEvent(VxModelCreateEvent& event);
    virtual void modelDeleteEvent(VxModelDeleteEvent& event);
    virtual void modelPropertiesEvent(VxModelPropertiesEvent& event);
    virtual void modelItemCreateEvent(VxModelItemCreateEvent& event);
    virtual void modelItemDeleteEvent(VxModelItemDeleteEvent& event);
    virtual void modelItemVertexEvent(VxModelItemVertexEvent& event);
    virtual void modelItemAttributeEvent(VxModelItemAttributeEvent& event);
    virtual void modelItemSelectEvent(VxModelItemSelectEvent& event);
    virtual void modelItemConvertEvent(VxModelItemConvertEvent& event);
    virtual void poseCreateEvent(VxPoseCreateEvent& event);
    virtual void poseDeleteEvent(VxPoseDeleteEvent& event);
    virtual void preferencesEvent(VxPreferencesEvent& event);
    virtual void eventBatchEnd();
};

} // namespace voxira
