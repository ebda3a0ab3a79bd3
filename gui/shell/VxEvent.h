#pragma once

namespace voxira {

class VxEventClient;

// A change to the open stacks, announced synchronously to every event client. Events are
// built as local objects by their sender; the bus neither copies nor keeps them.
class VxEvent {
public:
    VxEvent() = default;
    virtual ~VxEvent();

    virtual int getType() const = 0;

    // The client that sent the event; null for an event broadcast without a sender.
    VxEventClient* getSender() const { return sender_; }
    void setSender(VxEventClient* sender) { sender_ = sender; }

private:
    VxEventClient* sender_ = nullptr;
};

} // namespace voxira
