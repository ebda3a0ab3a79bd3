#pragma once

#include "gui/shell/VxEvent.h"

namespace voxira {

// Sent to every client when the preferences change.
class VxPreferencesEvent : public VxEvent {
public:
    static constexpr int Code = 25;

    VxPreferencesEvent() = default;

    int getType() const override { return Code; }
};

} // namespace voxira
