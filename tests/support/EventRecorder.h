#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxSliceAction.h"

namespace voxira::testing {

// One call of a handler, as seen by a RecordingClient.
struct EventRecord {
    std::string client;
    std::string handler;
    int code = -1;
    const void* object = nullptr; // the event or the action (only valid while it lives)
    VxEventClient* sender = nullptr;
    const VxStack* stack = nullptr; // the target of a stack event

    bool operator==(const EventRecord&) const = default;
};

// An event client that appends every handler call to a shared log and then runs its hook
// (which may send, create or destroy clients, or throw).
class RecordingClient : public VxEventClient {
public:
    RecordingClient(std::string name, std::vector<EventRecord>& log)
        : name_(std::move(name)), log_(log)
    {
    }

    std::function<void(VxEvent&)> onEvent;
    std::function<void()> onBatchEnd;

    void stackOpenEvent(VxStackOpenEvent& e) override { record("stackOpenEvent", e); }
    void stackCloseEvent(VxStackCloseEvent& e) override { record("stackCloseEvent", e); }
    void stackNameEvent(VxStackNameEvent& e) override { record("stackNameEvent", e); }
    void stackFileNameEvent(VxStackFileNameEvent& e) override { record("stackFileNameEvent", e); }
    void stackModifyEvent(VxStackModifyEvent& e) override { record("stackModifyEvent", e); }
    void stackRegistrationEvent(VxStackRegistrationEvent& e) override
    {
        record("stackRegistrationEvent", e);
    }
    void stackSliceSpacingEvent(VxStackSliceSpacingEvent& e) override
    {
        record("stackSliceSpacingEvent", e);
    }
    void stackImageCalibrationEvent(VxStackImageCalibrationEvent& e) override
    {
        record("stackImageCalibrationEvent", e);
    }
    void sliceAnnotationEvent(VxSliceAnnotationEvent& e) override
    {
        record("sliceAnnotationEvent", e);
    }
    void sliceLockEvent(VxSliceLockEvent& e) override { record("sliceLockEvent", e); }
    void sliceNameEvent(VxSliceNameEvent& e) override { record("sliceNameEvent", e); }
    void sliceSpacingEvent(VxSliceSpacingEvent& e) override { record("sliceSpacingEvent", e); }
    void sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& e) override
    {
        record("sliceImageCalibrationEvent", e);
    }
    void sliceItemSelectionEvent(VxSliceItemSelectionEvent& e) override
    {
        record("sliceItemSelectionEvent", e);
    }
    void modelCreateEvent(VxModelCreateEvent& e) override { record("modelCreateEvent", e); }
    void modelDeleteEvent(VxModelDeleteEvent& e) override { record("modelDeleteEvent", e); }
    void modelPropertiesEvent(VxModelPropertiesEvent& e) override
    {
        record("modelPropertiesEvent", e);
    }
    void modelItemCreateEvent(VxModelItemCreateEvent& e) override
    {
        record("modelItemCreateEvent", e);
    }
    void modelItemDeleteEvent(VxModelItemDeleteEvent& e) override
    {
        record("modelItemDeleteEvent", e);
    }
    void modelItemVertexEvent(VxModelItemVertexEvent& e) override
    {
        record("modelItemVertexEvent", e);
    }
    void modelItemAttributeEvent(VxModelItemAttributeEvent& e) override
    {
        record("modelItemAttributeEvent", e);
    }
    void modelItemSelectEvent(VxModelItemSelectEvent& e) override
    {
        record("modelItemSelectEvent", e);
    }
    void modelItemConvertEvent(VxModelItemConvertEvent& e) override
    {
        record("modelItemConvertEvent", e);
    }
    void poseCreateEvent(VxPoseCreateEvent& e) override { record("poseCreateEvent", e); }
    void poseDeleteEvent(VxPoseDeleteEvent& e) override { record("poseDeleteEvent", e); }
    void preferencesEvent(VxPreferencesEvent& e) override { record("preferencesEvent", e); }
    void sliceActionEvent(VxSliceAction& a) override
    {
        log_.push_back({name_, "sliceActionEvent", -1, &a, nullptr, nullptr});
    }
    void eventBatchEnd() override
    {
        log_.push_back({name_, "eventBatchEnd", -1, nullptr, nullptr, nullptr});
        if (onBatchEnd) onBatchEnd();
    }

    const std::string& name() const { return name_; }

private:
    void record(const char* handler, VxEvent& e)
    {
        const auto* stackEvent = dynamic_cast<const VxStackEvent*>(&e);
        log_.push_back({name_, handler, e.getType(), &e, e.getSender(),
                        stackEvent ? stackEvent->getStack() : nullptr});
        if (onEvent) onEvent(e);
    }

    std::string name_;
    std::vector<EventRecord>& log_;
};

// "client:handler" of every record, for compact comparisons.
inline std::vector<std::string> eventTrail(const std::vector<EventRecord>& log)
{
    std::vector<std::string> trail;
    for (const auto& r : log)
        trail.push_back(r.client + ":" + r.handler);
    return trail;
}

// "client" of every record.
inline std::vector<std::string> eventClients(const std::vector<EventRecord>& log)
{
    std::vector<std::string> names;
    for (const auto& r : log)
        names.push_back(r.client);
    return names;
}

} // namespace voxira::testing
