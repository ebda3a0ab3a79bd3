#pragma once

#include <functional>
#include <map>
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

// The handler of the client that an event of the code reaches, as a record names it.
inline std::string eventHandlerName(int code)
{
    static const std::map<int, std::string> names = {
        {VxStackOpenEvent::Code, "stackOpenEvent"},
        {VxStackCloseEvent::Code, "stackCloseEvent"},
        {VxStackNameEvent::Code, "stackNameEvent"},
        {VxStackFileNameEvent::Code, "stackFileNameEvent"},
        {VxStackModifyEvent::Code, "stackModifyEvent"},
        {VxStackRegistrationEvent::Code, "stackRegistrationEvent"},
        {VxStackSliceSpacingEvent::Code, "stackSliceSpacingEvent"},
        {VxStackImageCalibrationEvent::Code, "stackImageCalibrationEvent"},
        {VxSliceAnnotationEvent::Code, "sliceAnnotationEvent"},
        {VxSliceLockEvent::Code, "sliceLockEvent"},
        {VxSliceNameEvent::Code, "sliceNameEvent"},
        {VxSliceSpacingEvent::Code, "sliceSpacingEvent"},
        {VxSliceImageCalibrationEvent::Code, "sliceImageCalibrationEvent"},
        {VxSliceItemSelectionEvent::Code, "sliceItemSelectionEvent"},
        {VxModelCreateEvent::Code, "modelCreateEvent"},
        {VxModelDeleteEvent::Code, "modelDeleteEvent"},
        {VxModelPropertiesEvent::Code, "modelPropertiesEvent"},
        {VxModelItemCreateEvent::Code, "modelItemCreateEvent"},
        {VxModelItemDeleteEvent::Code, "modelItemDeleteEvent"},
        {VxModelItemVertexEvent::Code, "modelItemVertexEvent"},
        {VxModelItemAttributeEvent::Code, "modelItemAttributeEvent"},
        {VxModelItemSelectEvent::Code, "modelItemSelectEvent"},
        {VxModelItemConvertEvent::Code, "modelItemConvertEvent"},
        {VxPoseCreateEvent::Code, "poseCreateEvent"},
        {VxPoseDeleteEvent::Code, "poseDeleteEvent"},
        {VxPreferencesEvent::Code, "preferencesEvent"},
    };
    const auto found = names.find(code);
    return found != names.end() ? found->second : "unknownEvent";
}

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

    // Every event reaches a group's handler: the recorder overrides no kind's own handler.
    void stackEvent(VxStackEvent& e) override { record(e); }
    void sliceEvent(VxSliceEvent& e) override { record(e); }
    void modelEvent(VxModelEvent& e) override { record(e); }
    void modelItemEvent(VxModelItemEvent& e) override { record(e); }
    void poseEvent(VxPoseEvent& e) override { record(e); }
    void preferencesEvent(VxPreferencesEvent& e) override { record(e); }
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
    void record(VxEvent& e)
    {
        const auto* stackChange = dynamic_cast<const VxStackEvent*>(&e);
        log_.push_back({name_, eventHandlerName(e.getType()), e.getType(), &e, e.getSender(),
                        stackChange ? stackChange->getStack() : nullptr});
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
